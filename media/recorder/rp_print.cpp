#include "media/recorder/rp_print.h"

#include <cstdarg>
#include <cstdio>

#include "platform/osp/osp.h"

void RpPrintf(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OspPrintf(1, 0, "%s", line);
}
