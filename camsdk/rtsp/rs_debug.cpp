#include "camsdk/rtsp/rs_debug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "camsdk/camsdk_export.h"
#include "camsdk/rtsp/rs_session.h"
#include "platform/osapi/osapi.h"
#include "base/build_stamp.h"

namespace camsdk {

namespace {
std::atomic<uint32_t> g_threshold{4};
std::atomic<uint32_t> g_category{2};
const char kVersion[] = "RTSP 0.0.1 20091202";
}  // namespace

void RsLog(uint32_t level, uint32_t category, const char* fmt, ...) {
    if (level < g_threshold || (category != g_category && category != 4)) return;
    char msg[8192];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    if (n <= 0 || n > 8190) return;
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    OsApi_Printf(1, 0, "%d-%d-%d %2d:%2d:%2d %s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                 t.tm_sec, msg);
}

void RsRegisterCommands() {
    OsApi_RegCommand(
        "rtspdbg", [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_debug(uint32_t(a)); }, "");
    OsApi_RegCommand(
        "rtspver", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_ver(); }, "");
    OsApi_RegCommand(
        "rtsptype", [](intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_type(uint32_t(a)); }, "");
    OsApi_RegCommand(
        "rtsphelp", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_help(); }, "");
    OsApi_RegCommand(
        "rtstack", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_status(); }, "");
    OsApi_RegCommand(
        "rtsession", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_session_status(); }, "");
    OsApi_RegCommand(
        "rtdev", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_dev_status(); }, "");
    OsApi_RegCommand(
        "rtsock", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_sock_status(); }, "");
    OsApi_RegCommand(
        "rtmedia", [](intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { rtsp_media_status(); }, "");
}

}  // namespace camsdk

using namespace camsdk;

CAMSDK_API void rtsp_debug(uint32_t level) { g_threshold = level; }
CAMSDK_API void rtsp_ver() {
    OsApi_Printf(1, 0, "%s", kVersion);
    OsApi_Printf(1, 0, " compile time: %s,%s \n", BuildStampTime(), BuildStampDate());
}
CAMSDK_API void rtsp_type(uint32_t category) { g_category = category; }
CAMSDK_API void rtsp_help() { OsApi_Printf(1, 0, "%s", kVersion); }
CAMSDK_API void rtsp_status() {
    OsApi_Printf(1, 0, "++++++++stack status+++++++++\n\n");
    OsApi_Printf(1, 0, "rtsp CB fun %x\n", unsigned(reinterpret_cast<uintptr_t>(rtsp_event_function())));
    OsApi_Printf(1, 0, "rtsp discorver local port %d\n", 4022);
    OsApi_Printf(1, 0, "rtsp discorver remote port %d\n", 4022);
}
CAMSDK_API void rtsp_session_status() {
    OsApi_Printf(1, 0, "++++++++ rtsp session status +++++++++++\n\n");
    rtsp_print_sessions();
}
CAMSDK_API void rtsp_dev_status() {
    OsApi_Printf(1, 0, "++++++++ rtsp dev status +++++++++++\n\n");
    OsApi_Printf(1, 0, "rtsp dev num %d\n", 0);
}
CAMSDK_API void rtsp_sock_status() {}
CAMSDK_API void rtsp_media_status() {}
CAMSDK_API void set_speed() {}
