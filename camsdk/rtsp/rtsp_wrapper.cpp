/*
 * Drives RTSP sessions as a state machine fed by the stack's events. Start opens a session, puts
 * its object into a map keyed by the handle and sends DESCRIBE; after that OnEvent, reached
 * through Dispatch, sends the next request for each answer: one SETUP per track, then PLAY. nState
 * records the step that is pending, and g_lock guards the map but not the fields of the objects in
 * it. Stop takes the object out of the map, ends its timer and clears the callback before the
 * object is destroyed, because the stack and the timer hold plain pointers to it.
 */
#include "camsdk/rtsp/rtsp_wrapper.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "camsdk/base_thread.h"
#include "camsdk/trace.h"

namespace camsdk {

namespace {

// Track kind codes by the position of the present media among the four descriptions.
const uint8_t kLiveKinds[4] = {2, 3, 1, 3};
// Differs from kLiveKinds at index 0 alone: 3 instead of 2.
const uint8_t kMetaKinds[4] = {3, 3, 1, 3};

struct CRtspWrapper {
    uint32_t dwHandle = 0;
    TRsForward tForward{};
    std::string baseUrl;
    // Index of the next track to set up; equal to wTrackNum once a SETUP has gone out for the last
    // one.
    uint8_t byCursor = 0;
    uint16_t wTrackNum = 0;
    uint8_t abyKind[4] = {};
    uint16_t awChannel[4] = {};
    std::string control[4];
    std::atomic<int> nState{6};  // read by callers while the receive thread sets it
    int nAuthTries = 0;
    bool bMeta = false;
    CBaseThread worker;  // the keep-alive timer

    std::string TrackUrl(int i) const {
        const std::string& c = control[i];
        if (c.rfind("rtsp://", 0) == 0) return c;
        return baseUrl + (baseUrl.empty() || baseUrl.back() == '/' ? "" : "/") + c;
    }
    void OnEvent(TRsMsgHandle msg, const void* data, uint32_t len);
};

constexpr unsigned kKeepAliveMs = 30000;
std::atomic<unsigned> g_keepAliveMs{kKeepAliveMs};

std::mutex g_lock;
// Allocated once and not freed, so no destructor runs on it at program exit. Callers hold g_lock
// for as long as they use the map or an iterator into it.
std::map<uint32_t, std::unique_ptr<CRtspWrapper>>& Map() {
    static auto* m = new std::map<uint32_t, std::unique_ptr<CRtspWrapper>>();
    return *m;
}

void Dispatch(TRsMsgHandle msg, const void* data, uint32_t len, uintptr_t context) {
    // The session is this wrapper's own (each session has its own event function).
    reinterpret_cast<CRtspWrapper*>(context)->OnEvent(msg, data, len);
}

void CRtspWrapper::OnEvent(TRsMsgHandle msg, const void* data, uint32_t len) {
    switch (msg.byEvent) {
        case RTSP_EVENT_DESCRIBE_RSP: {
            nState = 6;
            // nState is already 6 here, so a payload of the wrong size leaves the session with
            // nothing pending.
            if (!data || len != sizeof(TRsDescribeInfo)) {
                TraceError("RTSP 回传参数错误！");
                return;
            }
            TRsDescribeInfo info;
            memcpy(&info, data, sizeof info);
            byCursor = 0;
            wTrackNum = 0;
            // Absent media leave no gap in the tracks, but the kind still follows the position i:
            // with live media 0 and 2 present, tracks 0 and 1 get kinds 2 and 1.
            for (uint32_t i = 0; i < 4 && i < info.dwMediaNum; ++i) {
                if (info.atMedia[i].dwMediaType == 0) continue;
                control[wTrackNum] = info.atMedia[i].achControl;
                // Channels go in steps of two (0, 2, 4, 6), which leaves the odd number after each
                // for the track's RTCP.
                awChannel[wTrackNum] = uint16_t(2 * wTrackNum);
                abyKind[wTrackNum] = (bMeta ? kMetaKinds : kLiveKinds)[i];
                ++wTrackNum;
            }
            if (wTrackNum == 0) return;
            const uint32_t rc = rtsp_send_setup(TrackUrl(0).c_str(), dwHandle, awChannel[0]);
            TraceInfo("RTSP(RTSP_EVENT_DESCRIBE_RSP):rtsp_send_setup.nRet == RTSP_OK ? %d. url = %s\n", rc == RTSP_OK,
                      TrackUrl(0).c_str());
            byCursor = 1;
            if (rc == RTSP_OK) nState = 2;
            return;
        }
        case RTSP_EVENT_SETUP_RSP:
            if (byCursor < wTrackNum) {
                const int i = byCursor++;
                const uint32_t rc = rtsp_send_setup(TrackUrl(i).c_str(), dwHandle, awChannel[i]);
                TraceInfo("RTSP(RTSP_EVENT_SETUP_RSP):rtsp_send_setup.nRet == RTSP_OK ? %d. url = %s\n", rc == RTSP_OK,
                          TrackUrl(i).c_str());
                // The kind is that of the track just answered, not of the one now requested: with
                // i = 1 the state becomes abyKind[0].
                nState = rc == RTSP_OK ? int(abyKind[i - 1]) : 6;
                return;
            }
            {
                const uint32_t rc = rtsp_send_play(dwHandle, &tForward);
                TraceInfo("RTSP(RTSP_EVENT_SETUP_RSP):rtsp_send_play.nRet == RTSP_OK ? %d\n", rc == RTSP_OK);
                nState = rc == RTSP_OK ? 4 : 6;
            }
            return;
        case RTSP_EVENT_STATUS_ERR:
            // State 1 means the third description's track is set up and the SETUP of the fourth is
            // out. If that one is refused, PLAY starts with the tracks already there.
            if (nState == 1) {
                nState = rtsp_send_play(dwHandle, &tForward) == RTSP_OK ? 4 : 6;
                return;
            }
            // A metadata wrapper keeps its state and sends nothing on an error status.
            if (!bMeta) nState = rtsp_send_teardown(dwHandle) == RTSP_OK ? 5 : 6;
            return;
        case RTSP_EVENT_DESCRIBE_AUTH:
            nState = 6;
            // One answer to a challenge: a camera that refuses the credentials too is not asked
            // again and again.
            if (++nAuthTries > 1) {
                TraceError("RTSP authentication refused, handle %d", int(dwHandle));
                return;
            }
            if (rtsp_send_describe(dwHandle, baseUrl.c_str(), msg.byAuthType) == RTSP_OK) nState = 0;
            return;
        default: nState = 6;
    }
}

}  // namespace

namespace rtspwrap {

bool Start(const TRtspStartArgs& a, uint32_t* pHandle) {
    auto w = std::make_unique<CRtspWrapper>();
    uint32_t handle = 0;
    const uint32_t rc = open_session(&handle, htonl(a.dwCameraIp), a.wRtspPort);
    if (pHandle) *pHandle = handle;
    if (rc != RTSP_OK) return false;
    w->dwHandle = handle;
    if (rtsp_set_user(handle, a.user.c_str(), a.password.c_str()) != RTSP_OK) {
        rtsp_close_session(handle);
        return false;
    }
    TRsForward& f = w->tForward;
    w->bMeta = a.bMeta;
    if (!a.bMeta) {
        f.wRtpPort[0] = a.wVideoRtp, f.wRtcpPort[0] = a.wVideoRtcp;
        f.wRtpPort[1] = a.wAudioRtp, f.wRtcpPort[1] = a.wAudioRtcp;
        if (a.wAudio2Rtp) f.wRtpPort[2] = a.wAudio2Rtp, f.wRtcpPort[2] = a.wAudio2Rtcp;
        for (int i = 0; i < 3; ++i) f.dwIp[i] = a.dwLocalIp;
    } else {
        // Media entries first (with the media flag), the metadata entry after them.
        int next = 0;
        // Fills the slots without gaps: video alone takes slot 0 and the metadata then takes slot
        // 1.
        auto add = [&](uint16_t rtp, uint16_t rtcp) {
            f.wRtpPort[next] = rtp, f.wRtcpPort[next] = rtcp, f.dwIp[next] = a.dwLocalIp;
            ++next;
        };
        if (a.bMedia) {
            add(a.wVideoRtp, a.wVideoRtcp);
            if (a.url.find("audio") != std::string::npos) add(a.wAudioRtp, a.wAudioRtcp);
            if (a.wAudio2Rtp) add(a.wAudio2Rtp, a.wAudio2Rtcp);
        }
        // The metadata ports are derived from the audio port: 40010 gives 40014 for RTP and 40015
        // for RTCP.
        add(uint16_t(a.wAudioRtp + 4), uint16_t(a.wAudioRtp + 5));
    }
    w->baseUrl = a.url;
    CRtspWrapper* raw = w.get();
    rtsp_set_callback(handle, Dispatch, reinterpret_cast<uintptr_t>(raw));
    {
        // Must happen before DESCRIBE is sent, since the failure path below relies on Stop finding
        // the object here.
        std::lock_guard<std::mutex> lk(g_lock);
        Map()[handle] = std::move(w);
    }
    // Set before the request goes out; set afterwards, it could overwrite the state an early
    // answer had already produced.
    raw->nState = 0;
    if (rtsp_send_describe(handle, a.url.c_str(), 0) != RTSP_OK) {
        Stop(handle);
        return false;
    }
    raw->worker.BeginThread([raw](CBaseThread& t) {
        if (!t.WaitStop(g_keepAliveMs)) rtsp_send_getparm(raw->dwHandle);
    });
    return true;
}

// The object is moved out under the lock and ended outside it, so State and other sessions don't
// wait for the timer or the network calls. The stack calls are made for an unknown handle too.
bool Stop(uint32_t handle) {
    std::unique_ptr<CRtspWrapper> w;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = Map().find(handle);
        if (it != Map().end()) {
            w = std::move(it->second);
            Map().erase(it);
        }
    }
    if (w) w->worker.Exit();
    rtsp_send_teardown(handle);
    rtsp_set_callback(handle, nullptr, 0);
    rtsp_close_session(handle);
    return w != nullptr;
}

int State(uint32_t handle) {
    std::lock_guard<std::mutex> lk(g_lock);
    auto it = Map().find(handle);
    return it == Map().end() ? -1 : it->second->nState.load();
}

void SetKeepAlivePeriod(unsigned ms) { g_keepAliveMs = ms ? ms : kKeepAliveMs; }

void StopAll() {
    // The handles are copied first because Stop locks g_lock itself, which is not recursive, and
    // erases from the map.
    std::vector<uint32_t> handles;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        for (auto& kv : Map()) handles.push_back(kv.first);
    }
    for (uint32_t h : handles) Stop(h);
}

}  // namespace rtspwrap
}  // namespace camsdk
