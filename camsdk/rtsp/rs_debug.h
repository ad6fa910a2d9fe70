// The RTSP stack's log formatter and debug commands (also exported by name).
#ifndef CAMSDK_RTSP_RS_DEBUG_H
#define CAMSDK_RTSP_RS_DEBUG_H

#include <cstdint>

namespace camsdk {
// Printed when `level` is at least the threshold (4 at start) and `category` is the selected
// one (2 at start) or 4; the line begins with the local date and time.
void RsLog(uint32_t level, uint32_t category, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Registers the commands in the OS layer's command table.
void RsRegisterCommands();
}  // namespace camsdk

extern "C" {
void rtsp_debug(uint32_t level);
void rtsp_ver();
void rtsp_type(uint32_t category);
void rtsp_help();
void rtsp_status();
void rtsp_session_status();
void rtsp_dev_status();
void rtsp_sock_status();
void rtsp_media_status();
void set_speed();
}

#endif
