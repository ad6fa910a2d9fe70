// CRtspWrapper: one live RTSP session for the RTSP mode of the live-view exports. It opens the
// session, sends DESCRIBE, sets up each announced track and starts PLAY on the stack's events,
// answers one authentication challenge, and keeps the session alive with GET_PARAMETER every
// 30 seconds. The media goes from the stack straight to the caller's UDP ports.
#ifndef CAMSDK_RTSP_RTSP_WRAPPER_H
#define CAMSDK_RTSP_RTSP_WRAPPER_H

#include <cstdint>
#include <string>

#include "camsdk/rtsp/rs_session.h"

namespace camsdk {

struct TRtspStartArgs {
    uint32_t dwCameraIp;  // host order
    uint16_t wRtspPort;
    uint32_t dwLocalIp;  // network order
    uint16_t wAudioRtp, wAudioRtcp;
    uint16_t wAudio2Rtp, wAudio2Rtcp;
    uint16_t wVideoRtp, wVideoRtcp;
    std::string user, password, url;
    bool bMeta = false;  // the metadata wrapper: the metadata track, media only with bMedia
    bool bMedia = false;
};

namespace rtspwrap {
// Starts a live (or, with bMeta, a metadata) wrapper; true when DESCRIBE went out, the session
// handle in *pHandle.
bool Start(const TRtspStartArgs& args, uint32_t* pHandle);
// TEARDOWN, closes the session and ends the wrapper; false for a session no wrapper holds.
bool Stop(uint32_t handle);
// The wrapper's state (6 nothing pending, 4 PLAY sent ...), -1 for no wrapper.
int State(uint32_t handle);
// The time between two keep-alives of a session (0: the usual 30 s); wrappers started
// afterwards wait that long.
void SetKeepAlivePeriod(unsigned ms);
// Ends every wrapper (library shut-down).
void StopAll();
}  // namespace rtspwrap

}  // namespace camsdk

#endif
