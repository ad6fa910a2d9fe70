// AVPrintf: one levelled print line to the print hook, the console and "osbase.log".
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "osbase/env_global.h"

namespace osbase {
namespace {

constexpr size_t kLineSize = 2048;  // including the terminating NUL

// What follows the last '\' or '/'; the first character never counts as a separator.
const char* BaseName(const char* pchFile) {
    const char* pchBase = pchFile;
    if (pchFile[0] == '\0') return pchBase;
    for (const char* p = pchFile + 1; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') pchBase = p + 1;
    }
    return pchBase;
}

// snprintf-style result clamped to what the buffer holds.
size_t Clamp(int n, size_t room) {
    return n < 0 ? 0 : (static_cast<size_t>(n) >= room ? room - 1 : static_cast<size_t>(n));
}

}  // namespace
}  // namespace osbase

using namespace osbase;

extern "C" OSBASE_API s32 AVPrintf(s32 l32Level, const char* pchFile, s32 l32Line, const char* pchFunc,
                                   const char* pchFormat, ...) {
    CEnvGlobal& env = Env();
    CEnvLock tLock(env.GetLock());
    if (pchFormat == nullptr) return 0;

    char achLine[kLineSize];
    size_t len = 0;
    if (l32Level != static_cast<s32>(AV_PRINT_CMD)) {
        if (pchFile == nullptr || pchFunc == nullptr) return 0;
        if ((static_cast<u32>(l32Level) & env.PrintMask()) == 0) return 0;
        len = Clamp(std::snprintf(achLine, kLineSize, "%s(%d)/%s: ", BaseName(pchFile), l32Line, pchFunc), kLineSize);
    }
    achLine[len] = '\0';
    va_list args;
    va_start(args, pchFormat);
    std::vsnprintf(achLine + len, kLineSize - len, pchFormat, args);  // longer lines are cut
    va_end(args);

    TAVPrintFunc pfPrint = env.GetPrintFunc();
    s32 l32Result = pfPrint ? pfPrint(achLine) : 0;
    std::fputs(achLine, stdout);  // the text itself, never used as a format again
    env.WriteLog(achLine);
    return l32Result;
}
