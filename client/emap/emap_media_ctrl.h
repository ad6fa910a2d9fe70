// The play window of a map camera's live video: the decoder draws into it; the pointer over it
// makes it the map's hovered video, a press the active one, and in PTZ mode its edges, drags,
// double clicks and the wheel steer the camera.
#pragma once

#include <atomic>
#include <cstdint>

#include "client/core/nclib_msg_handle.h"
#include "client/emap/emap_body_media.h"
#include "client/emap/emap_video_env.h"
#include "client/liveview/pane_voice_call.h"

class CEMapVideoPlayerUI;
class CNCDataEMapManagerEx;
namespace corvane::draw {
struct DrawContext;
}

// The four edge zones of a client rectangle and the zone of a point in them.
struct TEMapEdgeZones {
    RECT rcLeft{}, rcRight{}, rcTop{}, rcBottom{};
    int nBottomTop = 0;  // the top edge of the bottom zone's hit test
};
enum EEMapZone { EMAP_ZONE_CENTRE = 0, EMAP_ZONE_LEFT, EMAP_ZONE_RIGHT, EMAP_ZONE_TOP, EMAP_ZONE_BOTTOM };
TEMapEdgeZones EMapEdgeZones(const RECT& client);
int EMapZoneAt(const TEMapEdgeZones& zones, POINT pt);
// The zoom-to-rectangle command of a drag from `from` to `to` in `client`: 46 forward (from
// the top-left corner), 47 backward; 0 when the drag is too small. `params` gets x, y, x + w, y + h.
uint8_t EMapDragZoom(const RECT& client, POINT from, POINT to, int32_t params[4]);
// The centre-on-point parameters of a double click.
void EMapPointCentre(const RECT& client, POINT pt, int32_t params[2]);
// The box of a zoom drag over the picture: a dotted green frame from `from` to `to`.
void EMapDrawDragBox(corvane::draw::DrawContext* dc, POINT from, POINT to);

// PTZ commands the play window sends.
constexpr uint8_t EMAP_PTZ_UP = 1, EMAP_PTZ_DOWN = 2, EMAP_PTZ_LEFT = 3, EMAP_PTZ_RIGHT = 4, EMAP_PTZ_STOP = 6,
                  EMAP_PTZ_ZOOM_IN = 7, EMAP_PTZ_ZOOM_OUT = 8, EMAP_PTZ_ZOOM_STOP = 9, EMAP_PTZ_CENTRE = 45,
                  EMAP_PTZ_ZOOM_RECT_IN = 46, EMAP_PTZ_ZOOM_RECT_OUT = 47;
// Zoom states of the wheel.
constexpr uint8_t EMAP_ZOOM_NONE = 10, EMAP_ZOOM_IN_SENT = 11, EMAP_ZOOM_OUT_SENT = 12;

class CEMapMediaCtrlUI : public CEMapBodyMediaBase, public IVideoAddDraw, public INcCallWnd {
public:
    static constexpr UINT kTimerWheel = 3, kWheelStopMs = 400;

    CEMapMediaCtrlUI(CEMapVideoPlayerUI* owner, CNCDataEMapManagerEx* manager, TEMapVideoEnv env)
        : m_pOwner(owner), m_pManager(manager), m_env(std::move(env)) {}
    ~CEMapMediaCtrlUI() override;
    const char* GetWindowClassName() const override { return "VideoBrowser"; }
    LPCSTR GetSkinFile() override { return "EMapPlayWnd.xml"; }
    void InitWindow() override { m_bDrawing = 1; }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    void OnVideoDraw(uintptr_t dc) override;
    void OnFinalMessage(HWND) override {}

    void SetChannel(uint8_t nvr, uint8_t dev, uint8_t chn, uint16_t view);
    uint8_t Nvr() const { return m_byNvr; }
    uint8_t Dev() const { return m_byDev; }
    uint8_t Chn() const { return m_byChn; }
    uint16_t ViewNumber() const { return m_wView; }
    // The click-to-zoom (PTZ) mode of the tool bar, and the wheel's zoom state it resets.
    void SetPtzMode(bool on) { m_bPtzMode = on ? 1 : 0; }
    bool PtzMode() const { return m_bPtzMode != 0; }
    void SetZoomState(uint8_t state) { m_byZoomState = state; }
    uint8_t ZoomState() const { return m_byZoomState; }
    const TEMapEdgeZones& Zones() const { return m_tZones; }

    // The voice call to the camera's device (emap_media_call.cpp): 1 when the request went out.
    int StartCall(uint8_t volume);
    int StopCall();
    // The NVR's call is this window's; the NVR broadcasts; the window can call at all.
    bool Calling();
    bool NvrBroadcasts();
    bool CanCall();
    // The window goes: a call it holds ends with it.
    void EndCall();
    // The talk-back of a call the NVR agreed to, on this window's own sender: a fresh encoder
    // sending to `to` at `volume`; true when it sends. Stopped with the call.
    bool StartTalk(const TEMapTalkParam& to, uint8_t volume);
    void StopTalk();
    // The call's volume, given at once to a sending encoder (unmuted); 1.
    int SetCallVolume(uint8_t volume);
    // The call state changed: the tool bar shows it.
    void UpdateCallLook();
    // The NVR's replies to the call's start and stop.
    void OnStartCallRes(WPARAM wParam, LPARAM lParam) override;
    void OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) override;
    uint8_t ChannelNo() override { return uint8_t(m_wView); }
    CPaneVoiceCall* VoiceCall() { return m_pCall.get(); }
    bool Hovered() const { return m_bHover != 0; }

private:
    bool Selected() const;
    bool PtzReady() const { return Selected() && m_bPtzMode; }
    // The cursor over the video: the PTZ zone's while PTZ-ready, else the arrow.
    LPCSTR PtzCursor() const;
    void Ptz(uint8_t cmd, const int32_t* params = nullptr, int count = 0);
    void OnPointerMove();
    void OnButtonDown(POINT pt);
    void OnButtonUp(POINT pt);
    void OnCaptureLost();
    // Event 439 for the window that holds this NVR's call, so that its tool bar follows.
    void NotifyCallHolder();
    void OnWheel(int delta);
    void OnLeave();

    CEMapVideoPlayerUI* m_pOwner;
    CNCDataEMapManagerEx* m_pManager;
    TEMapVideoEnv m_env;
    uint8_t m_byNvr = 0, m_byDev = 0, m_byChn = 0;
    uint16_t m_wView = 0;
    TEMapEdgeZones m_tZones;
    uint32_t m_bMoving = 0, m_bPtzMode = 0, m_bHover = 0, m_bDrawing = 0;
    uint8_t m_byZoomState = EMAP_ZOOM_NONE;
    // Read by the decoder's drawing thread: the start is set before the flag.
    std::atomic<uint32_t> m_bDragging{0};
    std::atomic<int32_t> m_nDragStartX{0}, m_nDragStartY{0};
    POINT m_ptDragNow{};  // the drawing thread's own
    // Made with the camera: the call's identifier carries the window's number.
    std::unique_ptr<ICallEnv> m_pCallEnv;
    std::unique_ptr<CPaneVoiceCall> m_pCall;
};
