// The RTSP client sessions: a table of 128 sessions, one TCP connection each, the requests that
// bring a stream up and keep it alive, and one receive thread that reads every session's
// replies and interleaved media, forwards the media to local UDP ports and reports each reply
// to the session's own event function.
#ifndef CAMSDK_RTSP_RS_SESSION_H
#define CAMSDK_RTSP_RS_SESSION_H

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "camsdk/rtsp/rs_types.h"

namespace camsdk {

enum ERsEvent : uint8_t {
    RTSP_EVENT_OPTIONS_RSP = 0,
    RTSP_EVENT_DESCRIBE_RSP = 1,
    RTSP_EVENT_SETUP_RSP = 2,
    RTSP_EVENT_PLAY_RSP = 3,
    RTSP_EVENT_PAUSE_RSP = 4,
    RTSP_EVENT_TEARDOWN_RSP = 5,
    RTSP_EVENT_SET_PARAMETER_RSP = 6,
    RTSP_EVENT_GET_PARAMETER_RSP = 7,
    RTSP_EVENT_STATUS_ERR = 8,
    RTSP_EVENT_BAD_FRAME = 9,
    RTSP_EVENT_LINK_BREAK = 11,
    RTSP_EVENT_OPTIONS_AUTH = 12,
    RTSP_EVENT_DESCRIBE_AUTH = 13,
};

enum : uint32_t {
    RTSP_OK = 0,
    RTSP_ERR_SOCKET = 7201,
    RTSP_ERR_BIND = 7202,
    RTSP_ERR_CONNECT = 7203,
    RTSP_ERR_HANDLE = 7205,
    RTSP_ERR_STATE = 7206,
    RTSP_ERR_SEND = 7207,
    RTSP_ERR_MEMORY = 7209,
};

constexpr uint32_t kRsMaxSession = 128;

struct TRsMsgHandle {
    uint32_t dwHandle;
    uint8_t byEvent;
    uint8_t byParmType;
    uint8_t byAuthType;
};

// Called on the receive thread with the session locked: it may send requests, never open or
// close sessions. `context` is the value given with the function.
using TRsEventCallback = void (*)(TRsMsgHandle msg, const void* data, uint32_t len, uintptr_t context);

// Where PLAY forwards the tracks: entry i for media description i.
struct TRsForward {
    uint16_t wRtpPort[4];
    uint16_t wRtcpPort[4];
    uint32_t dwIp[4];  // network byte order
};

// Forwarding counters of a session, for the debug commands and the benchmark.
struct TRsStats {
    uint64_t qwFrames;
    uint64_t qwForwarded;
    uint64_t qwDropped;
    uint32_t dwBadFrames;
};

uint32_t rtsp_init();
uint32_t rtsp_release();
// The remote address in network order; port 0 is 554.
uint32_t open_session(uint32_t* pHandle, uint32_t dwRemoteIp, uint16_t wRemotePort);
uint32_t rtsp_set_user(uint32_t handle, const char* szUser, const char* szPass);
uint32_t rtsp_set_callback(uint32_t handle, TRsEventCallback cb, uintptr_t context);
// Authentication type 0 sends no credentials (until a challenge was seen).
uint32_t rtsp_send_describe(uint32_t handle, const char* szUrl, uint8_t byAuthType);
uint32_t rtsp_send_setup(const char* szTrackUrl, uint32_t handle, uint16_t wInterleaved);
uint32_t rtsp_send_play(uint32_t handle, const TRsForward* pForward);
uint32_t rtsp_send_teardown(uint32_t handle);
uint32_t rtsp_send_getparm(uint32_t handle);
uint32_t rtsp_close_session(uint32_t handle);
uint32_t rtsp_session_state(uint32_t handle);
bool rtsp_session_stats(uint32_t handle, TRsStats* pStats);
// The picture size from an H.264 sequence parameter set (NAL header first): width and height
// in macroblocks times 16; false (both 0) for no set or one whose NAL type is not 7.
bool rs_parse_264head(const uint8_t* sps, size_t len, uint16_t* pWidth, uint16_t* pHeight);
// The picture size the PLAY reply derived for media socket 0 of a session.
bool rtsp_session_picture(uint32_t handle, uint16_t* pWidth, uint16_t* pHeight);

// Prints the sessions in use (debug command).
void rtsp_print_sessions();
// The event function registered last (each session keeps its own), for the stack's status.
TRsEventCallback rtsp_event_function();

}  // namespace camsdk

#endif
