// Trace functions and the debug commands of the library.
#include "camsdk/trace.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "platform/osapi/osapi.h"
#include "base/build_stamp.h"

namespace {

std::atomic<uint32_t> g_dwTraceSwitch{1};
std::atomic<uint8_t> g_byTraceLevel{0};

bool On(uint8_t level) { return g_dwTraceSwitch.load() != 0 && g_byTraceLevel.load() >= level; }

int Print(const char* fmt, va_list ap) {
    char buf[23000];
    vsnprintf(buf, sizeof buf, fmt, ap);
    return OsApi_Printf(int(g_dwTraceSwitch.load()), 0, "%s", buf);
}

bool IsSecretName(const std::string& name) {
    std::string n;
    for (char c : name) n += char(tolower(static_cast<unsigned char>(c)));
    return n.find("password") != std::string::npos || n.find("passwd") != std::string::npos || n == "pwd" ||
           n == "netpassword";
}

}  // namespace

namespace camsdk {

uint8_t TraceLevel() { return g_byTraceLevel.load(); }

std::string MaskPasswords(const std::string& text) {
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find('<', pos)) != std::string::npos) {
        size_t nameStart = pos + 1;
        size_t nameEnd = nameStart;
        while (nameEnd < out.size() && (isalnum(static_cast<unsigned char>(out[nameEnd])) || out[nameEnd] == '_'))
            ++nameEnd;
        std::string name = out.substr(nameStart, nameEnd - nameStart);
        size_t close = out.find('>', nameEnd);
        if (name.empty() || close == std::string::npos) {
            pos = nameStart;
            continue;
        }
        if (IsSecretName(name) && out[close - 1] != '/') {
            size_t endTag = out.find("</" + name, close + 1);
            if (endTag == std::string::npos) endTag = out.size();
            for (size_t i = close + 1; i < endTag; ++i) out[i] = '*';
            pos = endTag;
        } else {
            pos = close + 1;
        }
    }
    return out;
}

}  // namespace camsdk

CAMSDK_API int TraceError(const char* szFormat, ...) {
    if (!On(1)) return 0;
    va_list ap;
    va_start(ap, szFormat);
    int r = Print(szFormat, ap);
    va_end(ap);
    return r;
}

CAMSDK_API int TraceDebug(const char* szFormat, ...) {
    if (!On(2)) return 0;
    va_list ap;
    va_start(ap, szFormat);
    int r = Print(szFormat, ap);
    va_end(ap);
    return r;
}

CAMSDK_API int TraceInfo(const char* szFormat, ...) {
    if (!On(3)) return 0;
    va_list ap;
    va_start(ap, szFormat);
    int r = Print(szFormat, ap);
    va_end(ap);
    return r;
}

CAMSDK_API int TraceCgiInfo(const char* szText) {
    if (!On(4) || !szText) return 0;
    std::string masked = camsdk::MaskPasswords(szText);
    return OsApi_Printf(int(g_dwTraceSwitch.load()), 0, "%s", masked.c_str());
}

CAMSDK_API void sdkver() {
    OsApi_Printf(1, 0, "\nOPTIKIT:\n");
    OsApi_Printf(1, 0, "OPTIKIT: %s compile time: %s %s\n", "v7.1.0", BuildStampDate(), BuildStampTime());
}

CAMSDK_API void sdkhelp() {
    sdkver();
    OsApi_Printf(1, 1, "sdkhelp:\n");
    OsApi_Printf(1, 0, "* sdkver       ------- 显示sdk版本号\n");
    OsApi_Printf(1, 0, "* sdkhelp      ------- 显示sdk调试帮助信息(当前显示的信息)\n");
    OsApi_Printf(1, 0, "* sdklogon nLevel,nType   ------- 打开sdk调试信息输出,\n");
    OsApi_Printf(
        1, 0, "*                         nLevel为输出ID号,如果要打开调试信息输出,可将各ID相加值传入。具体含意如下：\n");
    OsApi_Printf(1, 0, "*                         nType 为打印模块，255为所有。具体含意如下：\n");
    OsApi_Printf(1, 0, "*nLevel=   %3d ------- %s\n", 255, "open all print level");
    OsApi_Printf(1, 0, "*nLevel=   %3d  ------- %s\n", 1, "open error print level");
    OsApi_Printf(1, 0, "*nLevel=   %3d  ------- %s\n", 2, "open debug print level");
    OsApi_Printf(1, 0, "*nLevel=   %3d  ------- %s\n", 3, "open info print level");
}

CAMSDK_API void sdklogon(intptr_t nLevel, intptr_t /*nType*/) {
    g_dwTraceSwitch = 1;
    g_byTraceLevel = uint8_t(nLevel & 0xFF);
    sdkhelp();
}

CAMSDK_API void sdklogoff() {
    g_dwTraceSwitch = 0;
    g_byTraceLevel = 0;
}
