#include "media/codec/codec_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/osp/osp.h"

std::atomic<int32_t> g_nDecDebugLevel{0};

void DecPrintf(int32_t nLevel, const char* format, ...) {
    if (nLevel != 0 && nLevel != g_nDecDebugLevel) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    OspPrintf(1, 0, "%s", text);
}
