/*
 * Drops messages whose level does not match and formats the rest into a fixed buffer, printed
 * through "%s" so that percent signs in the finished text are not interpreted again.
 */
#include "media/codec/codec_log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/osp/osp.h"

std::atomic<int32_t> g_nDecDebugLevel{0};

void CodecVPrintf(int32_t nLevel, int32_t nActive, const char* format, va_list args) {
    if (nLevel != 0 && nLevel != nActive) return;
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, args);
    OspPrintf(1, 0, "%s", text);
}

void DecPrintf(int32_t nLevel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CodecVPrintf(nLevel, g_nDecDebugLevel, format, args);
    va_end(args);
}
