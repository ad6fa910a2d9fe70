// The native play window of one global pane: owns the pane's decoder adapter, hands it the
// receive set-up the pane computed, and starts and stops decoding into its window. It is a
// skinned window of class "MonitorPanePlayWnd" (no controls); the 64 of them are made once
// and lent to whichever monitor window shows their pane.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_digital_zoom.h"
#include "client/liveview/pane_env.h"
#include "client/liveview/pane_loss_watch.h"
#include "client/liveview/pane_play_fit.h"
#include "client/liveview/pane_play_overlay.h"
#include "client/liveview/pane_voice_call.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/wnd_base.h"
#include "compat/win32/win32_types.h"

constexpr UINT WM_PANE_REDUCE_DUE = 6067;
constexpr UINT TIMER_ID_EXPLORER_GUARD = 1020;
constexpr UINT TIMER_ID_LOSS_SAMPLE = 1023;
constexpr UINT TIMER_ID_ZOOM_ANIMATE = 1002;

class CPanePtzSender;
class CPaneMousePtz;
class CPlayPtzEnv;
class IPtzEnv;

class CWndMonitorCallVolume;

class CMonitorWndPanePlay : public CWndBase,
                            public IPanePlayWnd,
                            public IVideoAddDraw,
                            public IBtnMouseEvent,
                            public ICallVolumeHost,
                            public IMDLDropWnd {
public:
    // `wnd`, when given, is a window made elsewhere that this object takes over (its
    // messages come here until the object goes); otherwise `Create` makes the window.
    explicit CMonitorWndPanePlay(int index, HWND wnd = nullptr);
    ~CMonitorWndPanePlay() override;
    CMonitorWndPanePlay(const CMonitorWndPanePlay&) = delete;
    CMonitorWndPanePlay& operator=(const CMonitorWndPanePlay&) = delete;

    // The window: "MonitorWndPanePlay", a child of `parent`.
    HWND Create(HWND parent);
    const char* GetWindowClassName() const override { return "MonitorPanePlayWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinPanePlay>(); }
    // The window procedure (sizes, cursor, timers, 6067 and 7001), then the base's.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Escape never closes a play window; Return is not handled.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // Keys go to the monitor window that hosts the play window.
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI&) override {}
    // A device drag dropped on the window goes to its pane.
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) override;
    void SetKeyTarget(CWndBase* wnd) { m_pKeyTarget = wnd; }
    CWndBase* KeyTarget() const { return m_pKeyTarget; }
    // The window over the pane's play region (nothing without a pane).
    void FitToPlayRegion();

    int Index() const override { return m_nIndex; }
    bool HasDecoder() const override { return m_pDecoder != nullptr; }
    int CreateDecoder() override;
    void ReleaseDecoder() override;
    void SetDecodeAllFrames() override;
    void SetStreamStopped(bool stopped) override { m_bStreamStopped = stopped; }
    int SetNetParam(const TMediaRcvAddr& addr) override;
    void SetAudioVideo(bool both) override { m_bAudioVideo = both; }
    void SetAudioMute(bool mute) override;
    void SetAudioVolume(int volume) override;
    bool StartPlay() override;
    void StopPlay() override;
    bool IsPlaying() const override { return m_bPlaying; }
    void ClearWindow() override;
    // The voice call of the pane (its cookie is the pane number): the world it talks to is
    // set once; without it every call request does nothing.
    void SetCallEnv(ICallEnv* env) { m_call.SetEnv(env); }
    CPaneVoiceCall& Call() { return m_call; }
    void RequestVoiceCall() override { m_call.RequestVoiceCall(); }
    int StartVoiceCall(uint8_t volume) { return m_call.StartVoiceCall(volume); }
    int StopVoiceCall(uint16_t ins) override { return m_call.StopVoiceCall(ins); }
    void EndVoiceCall(uint16_t ins) override { m_call.EndVoiceCall(ins); }
    int DropVoiceCall(uint16_t ins) override { return m_call.DropVoiceCall(ins); }
    void OnStartCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply) {
        m_call.OnStartCallRes(wParam, lParam, reply);
    }
    void OnStopCallRes(uint32_t wParam, uint32_t lParam, const TNcCallRec* reply, bool anyCookie) {
        m_call.OnStopCallRes(wParam, lParam, reply, anyCookie);
    }
    bool IsCalling() const override { return m_call.IsCalling(); }
    // The call-volume window of the hosting monitor window over the pane's call button.
    void ShowCallVolume() override;
    void HideCallVolume() override;
    bool CallVolumeVisible() const override;
    void ForgetCallVolume() override { m_pCallVolume = nullptr; }
    CWndMonitorCallVolume* CallVolume() const { return m_pCallVolume; }
    // Mouse enter, move and leave of a call button.
    void OnBtnMouseEvent(TEventUI& event) override;

    // Mouse PTZ and digital zoom. `env` is the hosting window's PTZ world (rights, speed,
    // the camera dispatcher); the window steers its own camera through it. Without it mouse
    // PTZ sends nothing.
    void SetPtzEnv(IPtzEnv* env);
    CPanePtzSender* PtzSender() const { return m_pSender.get(); }
    bool PtzControl(uint8_t code, const int32_t* params);
    // The NVR's display margins that the digital zoom widens (from its data cache).
    void SetNvrMargins(const TShowMargins& m) { m_tNvrMargins = m; }
    // New NVR margins reach the decoder at once (widened by a running zoom).
    void SetShowMargins(const TShowMargins& m) override;
    const CPaneDigitalZoom& DigitalZoom() const { return m_zoom; }
    bool Panning() const { return m_bPanning; }
    bool ZoomRectDrawing() const { return m_bZoomRect; }
    const RECT& MiniMapFrame() const { return m_rcMiniFrame; }
    // The decoder's margins of the last applied zoom.
    const TShowMargins& AppliedMargins() const { return m_tApplied; }
    void SetTarget(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t minor) override;
    void Repaint() override;
    void SetPane(void* pane) override { m_pPane = pane; }
    // The pane (`CMonitorBodyPaneUI`) the window plays for, or null.
    void* PaneHandle() const { return m_pPane; }
    void Place(const RECT* rc, bool fourPanes = false) override;
    void LeavePtzAndZoom() override;
    bool IsTransferring() const override { return m_pDecoder && m_pDecoder->m_bTransfer; }
    bool StartTransfer(uint16_t port) override;
    void StopTransfer() override;
    bool DecoderSize(uint32_t* width, uint32_t* height) const override;
    void SetRecordMark(bool on) override;
    // Frame drawing follows the overlay; switching it off only clears the flag.
    void SetSensorOverlay(bool on) override;
    bool SensorOverlayOn() const override { return m_overlay.Get().bSensor; }
    void SetSensorText(const std::vector<std::string>& lines) override;
    void SetMouseMode(int mode) override;
    int MouseMode() const override { return m_nMouseMode; }
    void SetZoomDrag(bool drag) override { m_bZoomDrag = drag; }
    bool ZoomDragOn() const override { return m_bZoomDrag; }
    int AudioVolume() const override;
    bool SetSharpen(bool on) override;
    bool IsSharpened() const override;
    bool SetIntelligentCallBack(bool on) override;
    bool IntelligentCallBackOn() const override { return m_bIntelligent; }
    bool IsMuted() const override { return m_bMuted; }
    // The snapshot button: the picture goes into `folder` and the folder is shown, at most
    // once in two seconds (`SetFolderOpener` replaces how it is shown).
    void Snapshot(const std::string& folder, const std::string& chnName) override;
    void SetFolderOpener(std::function<void(const std::string&)> open) { m_fnOpenFolder = std::move(open); }
    // Whether a top-level window titled `title` shows the picture folder `folder`.
    static bool PicFolderWindowMatches(const std::string& title, const std::string& folder);
    void ReductionDue() override { HandleMessage(WM_PANE_REDUCE_DUE, 0, 0); }
    bool RecordMark() const { return m_overlay.Get().bRecordMark; }

    // Overlays: the decoder calls OnVideoDraw on its drawing thread after every frame while
    // frame drawing is on.
    void OnVideoDraw(uintptr_t value) override;
    void DrawOverFrame(corvane::draw::DrawContext* dc);
    bool EnableFrameDraw(bool on);
    CPaneOverlay& Overlay() { return m_overlay; }

    // The lost-frame sample of timer 1023 (re-arming the timer), returning the watch's verdict.
    CPaneLossWatch::EAction OnLossTimer();
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    int VideoWidth() const { return m_nVideoW; }
    int VideoHeight() const { return m_nVideoH; }
    CPaneLossWatch& LossWatch() { return m_loss; }
    CMonitorLoaclRecoder* Recorder() override { return &m_recorder; }

    HWND Hwnd() const { return m_hWnd; }
    bool ExplorerGuard() const { return m_bExplorerGuard; }
    // The decoder's receive and decode counters; false without a decoder.
    bool GetStatis(TDecoderStatis* statis) const;
    bool StreamStopped() const { return m_bStreamStopped; }
    // The decoder's counters when the pane started playing.
    const TDecoderStatis& BaseStatis() const { return m_tBaseStatis; }
    // Writes the last decoded picture as "<channel name>_<local time>.jpg" into `folder`
    // (made when missing); on success `folder` becomes the full path. Only while playing.
    bool SnapshotToFolder(std::string* folder, const std::string& chnName, time_t now);
    // The snapshot file name: the nine characters Windows forbids in names become "_".
    static std::string SnapshotFileName(const std::string& chnName, time_t now);

    uint16_t m_wNvrInsId = 0xFFFB;
    uint8_t m_byDevId = 255;
    uint8_t m_byChnId = 255;
    uint8_t m_byMinor = 0;

private:
    void OnResolutionChanged(WPARAM wParam, LPARAM lParam);
    // The call buttons of the pane and of the float tool bar showing it.
    void SetCallButtonReceiver(IBtnMouseEvent* receiver);
    // The volume window shown for the call button's mouse, or taken away.
    void DecideCallVolume();
    // Modes 1 and 2 of the mouse messages; true when the message ends here.
    bool OnModeMouse(UINT msg, WPARAM wParam, POINT pt);
    void OnZoomButtonDown(POINT pt);
    void OnZoomButtonUp(POINT pt);
    void OnZoomMouseMove(POINT pt);
    void ApplyZoom();
    HCURSOR ModeCursor() const;
    // Zones and mini map from the client rectangle; the mouse flags ended (new video size).
    void UpdateMouseAreas();
    void EndMouseActions();

    int m_nIndex;
    bool m_bTakenOver = false;  // the window was made elsewhere
    bool m_bFitting = false;
    CWndBase* m_pKeyTarget = nullptr;
    int m_nMouseMode = 0;
    bool m_bZoomDrag = false;
    bool m_bIntelligent = false;
    bool m_bMuted = false;
    bool m_bExplorerGuard = false;
    std::function<void(const std::string&)> m_fnOpenFolder;
    CNcVxvDecoderAdapter* m_pDecoder = nullptr;
    void* m_pPane = nullptr;
    bool m_bStreamStopped = false;
    bool m_bAudioVideo = false;
    bool m_bPlaying = false;
    TDecoderStatis m_tBaseStatis{};
    CPaneOverlay m_overlay;
    CPaneLossWatch m_loss;
    int m_nDisplayMode = PANE_DISPLAY_FILL;
    int m_nVideoW = 352, m_nVideoH = 288;
    RECT m_rcRegion{};
    bool m_bFourPanes = false;
    CMonitorLoaclRecoder m_recorder;
    CPaneVoiceCall m_call;
    CWndMonitorCallVolume* m_pCallVolume = nullptr;

    std::unique_ptr<CPlayPtzEnv> m_pPtzEnv;
    std::unique_ptr<CPanePtzSender> m_pSender;
    std::unique_ptr<CPaneMousePtz> m_pMousePtz;
    CPaneDigitalZoom m_zoom;
    bool m_bPanning = false;
    bool m_bZoomRect = false;
    POINT m_ptZoomStart{}, m_ptZoomNow{};
    RECT m_rcClient{};
    RECT m_rcMiniFrame{}, m_rcMiniInner{};
    TShowMargins m_tNvrMargins{}, m_tApplied{};
};
