#include "nvrlink/core/nclib_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/osp/osp.h"

uint32_t g_dwNcLibPrintMask = 0;
int g_bNcLibDebug = 0;
uint8_t g_byNcLogLevel = NCLOG_INFO;

namespace {
const char* const kTags[] = {"[Error] ", "[Warning] ", "[Info] ", "[Event] ", "[Debug] "};
}

void NcLogWrite(uint8_t level, const char* format, ...) {
    if (level > g_byNcLogLevel || level > NCLOG_DEBUG) return;
    char text[2048];
    time_t now = time(nullptr);
    struct tm t{};
    localtime_r(&now, &t);
    int n = snprintf(text, sizeof(text), "%d-%d-%d %d:%d:%d :%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                     t.tm_hour, t.tm_min, t.tm_sec, kTags[level]);
    va_list ap;
    va_start(ap, format);
    vsnprintf(text + n, sizeof(text) - n, format, ap);
    va_end(ap);
    OspPrintf(1, 0, "%s", text);
}

void NcLibConsole(const char* format, ...) {
    char text[2048];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    OspPrintf(1, 0, "%s", text);
}
