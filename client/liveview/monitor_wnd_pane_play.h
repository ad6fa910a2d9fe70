// The native play window of one global pane: owns the pane's decoder adapter, hands it the
// receive set-up the pane computed, and starts and stops decoding into its window.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_env.h"
#include "client/liveview/pane_loss_watch.h"
#include "client/liveview/pane_play_fit.h"
#include "client/liveview/pane_play_overlay.h"
#include "compat/win32/win32_types.h"

class CMonitorWndPanePlay : public IPanePlayWnd, public IVideoAddDraw {
public:
    CMonitorWndPanePlay(int index, HWND wnd) : m_nIndex(index), m_hWnd(wnd) {}
    ~CMonitorWndPanePlay() override;
    CMonitorWndPanePlay(const CMonitorWndPanePlay&) = delete;
    CMonitorWndPanePlay& operator=(const CMonitorWndPanePlay&) = delete;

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
    void LeavePtzAndZoom() override {}
    bool IsTransferring() const override { return m_pDecoder && m_pDecoder->m_bTransfer; }
    bool StartTransfer(uint16_t port) override;
    void StopTransfer() override;
    bool DecoderSize(uint32_t* width, uint32_t* height) const override;
    void SetRecordMark(bool on) override;
    void ReductionDue() override { HandleMessage(6067, 0, 0); }
    bool RecordMark() const { return m_overlay.Get().bRecordMark; }

    // Overlays: the decoder calls OnVideoDraw on its drawing thread after every frame while
    // frame drawing is on.
    void OnVideoDraw(uintptr_t value) override;
    void DrawOverFrame(corvane::draw::DrawContext* dc);
    bool EnableFrameDraw(bool on);
    CPaneOverlay& Overlay() { return m_overlay; }

    // Messages of the window: 6067 a frame-rate reduction is due, 7001 the picture size
    // changed (lParam: width in the low word, height in the high word), WM_TIMER 1023 the
    // lost-frame sample. Returns the loss watch's verdict of a sample.
    CPaneLossWatch::EAction HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    int VideoWidth() const { return m_nVideoW; }
    int VideoHeight() const { return m_nVideoH; }
    CPaneLossWatch& LossWatch() { return m_loss; }
    CMonitorLoaclRecoder* Recorder() override { return &m_recorder; }

    HWND Hwnd() const { return m_hWnd; }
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
    int m_nIndex;
    HWND m_hWnd;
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
