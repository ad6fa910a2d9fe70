// One cell of the live-view grid: the road from a camera chosen for the pane to decoded
// video. BrowseEncoder checks and books the request in the view table, StartPlayReq
// readies ports and decoder and asks the NVR for the stream, OnBeginViewNty binds the
// decoder to the ports and asks for a key frame; StopView, StopBrowse and ClearBrowse end
// a view. UI thread only.
#pragma once

#include <cstdint>

#include "client/liveview/pane_browse_info.h"
#include "client/liveview/pane_env.h"

class CMonitorBodyPaneUI {
public:
    explicit CMonitorBodyPaneUI(IPaneEnv* env) : m_pEnv(env) {}

    // Takes the play window and the browse record of its index (null when the registry
    // has none); window id = index + 4.
    void AttachPlayWnd(IPanePlayWnd* wnd, TPaneBrowseInfo* info);
    void DetachPlayWnd();

    uint16_t BrowseEncoder(uint16_t ins, uint16_t dev, uint16_t chn, bool major, bool changeAlways, bool delayActive,
                           bool keepDecoder, bool keepWantedStream);
    bool StartPlayReq(uint16_t ins, uint8_t dev, uint8_t chn, bool minor);
    int OnBeginViewNty(uint32_t wParam, const TBrowseParam* reply);
    bool StartPlay(const TBrowseParam& reply);
    // The NVR's begin-view result (message 5301): result in the low word of wParam; for
    // result 51 the NVR's error code is the high word of lParam.
    void OnBeginViewRes(uint32_t wParam, uint32_t lParam);
    void StopBrowse(bool pauseOnly, bool keepDecoder);
    void StopView(bool keepDecoder);
    void ClearBrowse(bool keepWantMajor = false);
    void SetBrowseTarget(uint16_t ins, uint8_t minor, uint8_t dev, uint8_t chn);
    void PauseBrowse();
    // Plays again after the pane became visible: re-binds a viewing pane (re-creating its
    // decoder when paused) or re-browses a pane that still has a target.
    void ResumeBrowse();
    void StopRendering();
    void StopOnNvrDisconnect(uint16_t ins);

    int PaneIndex() const { return m_nPaneIndex; }
    TPaneBrowseInfo* BrowseInfo() const { return m_pInfo; }
    IPanePlayWnd* PlayWnd() const { return m_pPlayWnd; }
    bool IsFocusPane() const { return m_bFocus; }
    void SetFocusPane(bool focus) { m_bFocus = focus; }

    // Time of the last start request of any pane (the 2-second rule of some NVR types).
    static uint32_t s_dwLastStartTick;

private:
    bool CreatePlayDecoder();
    bool StopNvrStream();
    bool SendKeyFrame(const char* who);
    void RefreshTitle() {}

    IPaneEnv* m_pEnv;
    IPanePlayWnd* m_pPlayWnd = nullptr;
    TPaneBrowseInfo* m_pInfo = nullptr;
    int m_nPaneIndex = -1;
    bool m_bFocus = false;
};
