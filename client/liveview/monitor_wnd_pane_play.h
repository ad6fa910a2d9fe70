// The native play window of one global pane: owns the pane's decoder adapter, hands it the
// receive set-up the pane computed, and starts and stops decoding into its window. It is a
// skinned window of class "MonitorPanePlayWnd" (no controls); the 64 of them are made once
// and lent to whichever monitor window shows their pane.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_env.h"
#include "client/liveview/pane_loss_watch.h"
#include "client/liveview/pane_play_fit.h"
#include "client/liveview/pane_play_overlay.h"
#include "client/uikit/wnd_base.h"
#include "compat/win32/win32_types.h"

constexpr UINT WM_PANE_REDUCE_DUE = 6067;
constexpr UINT TIMER_ID_EXPLORER_GUARD = 1020;
constexpr UINT TIMER_ID_LOSS_SAMPLE = 1023;

class CMonitorWndPanePlay : public CWndBase, public IPanePlayWnd, public IVideoAddDraw {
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
    LPCSTR GetSkinFile() override { return MAKEINTRESOURCEA(284); }
    // The window procedure (sizes, cursor, timers, 6067 and 7001), then the base's.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    // Escape never closes a play window; Return is not handled.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // Keys go to the monitor window that hosts the play window.
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI&) override {}
    void SetKeyTarget(CWndBase* wnd) { m_pKeyTarget = wnd; }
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
    void EndVoiceCall(uint16_t) override {}
    void SetTarget(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t minor) override;
    void Repaint() override;
    void SetPane(void* pane) override { m_pPane = pane; }
    void Place(const RECT* rc, bool fourPanes = false) override;
    void LeavePtzAndZoom() override;
    bool IsTransferring() const override { return m_pDecoder && m_pDecoder->m_bTransfer; }
    bool StartTransfer(uint16_t port) override;
    void StopTransfer() override;
    bool DecoderSize(uint32_t* width, uint32_t* height) const override;
    void SetRecordMark(bool on) override;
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
};
