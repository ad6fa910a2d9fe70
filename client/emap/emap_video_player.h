// The live video of one map camera: it asks the camera's NVR for the stream, sets up the play
// window's decoder when the NVR announces it, keeps the picture at its aspect ratio with the
// tool bar on its lower edge while the pointer is over it, shows the state in its title,
// retries after failures and stops the stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/emap/emap_video_env.h"
#include "compat/uitk/container.h"
#include "nvrlink/core/msg/dev_records.h"

class CEMapMediaCtrlUI;
class CEMapViewToolbarUI;
class CNCDataEMapManagerEx;

// What the title reports.
enum EEMapShowState {
    EMAP_SHOW_NORMAL = 0,
    EMAP_SHOW_NO_DEVICE = 2,
    EMAP_SHOW_OFFLINE = 3,
    EMAP_SHOW_REFUSED = 4,
    EMAP_SHOW_STOPPED = 5,
    EMAP_SHOW_FAILED = 6,
    EMAP_SHOW_LOW_BANDWIDTH = 7,
    EMAP_SHOW_NO_RIGHT = 9,
};

struct TEMapChn {
    uint8_t byNvr = 0, byDev = 0, byChn = 0;
    bool operator==(const TEMapChn& o) const { return byNvr == o.byNvr && byDev == o.byDev && byChn == o.byChn; }
};

// The video back port of a stream (transfer 1 through the NVR, 2 from the device) and the
// audio back port, by NVR version and its connection port base.
uint16_t EMapVideoBackPort(uint8_t transfer, uint16_t version, uint16_t base, uint8_t dev, uint8_t chn);
uint16_t EMapAudioBackPort(uint16_t version, uint16_t base, uint8_t dev);
// The play window's place in a control of that size: the video keeps `aspect` (width to
// height; 0 or less fills the control) and is centred.
RECT EMapFitVideo(const RECT& control, double aspect);

// Talk-back runs through the play window's call (CEMapMediaCtrlUI::StartCall).
class CEMapVideoPlayerUI : public CVerticalLayoutUI {
public:
    static constexpr UINT kTimerRetry = 1, kTimerToolbarWait = 2, kTimerHover = 3;
    static constexpr UINT kRetryMs = 2000, kToolbarWaitMs = 500, kHoverMs = 50;

    CEMapVideoPlayerUI(CNCDataEMapManagerEx* manager, TEMapVideoEnv env);
    ~CEMapVideoPlayerUI() override;
    const char* GetClass() const override { return "EmapVideoPlayerUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoInit() override { m_bInitDone = 1; }
    void PaintText(CUiCanvas* dc) override;

    // The camera shown: its NVR, device and channel.
    void GetChannel(uint8_t out[3]);

    // The play window and the tool bar as children of the host window.
    bool CreateWindows(HWND host);
    bool Play(uint8_t ins, uint8_t dev, uint8_t chn);
    void Close();
    int OnNclibMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    int StopPlayReq();
    void UpdateHover();
    void UpdateTitle();
    void FitVideo(int width, int height);
    void PlaceToolbar();
    void StopLocalPlay();
    // A hook of the host for 7001: the play window's new picture size refits the video.
    void OnVideoResolution(WPARAM wParam, LPARAM lParam);

    uint16_t m_wViewId = 0;
    double m_dAspect = 4.0 / 3.0;
    uint32_t m_bRestartAfterStop = 0;

    bool IsPlaying() const { return m_bPlaying != 0; }
    int ShowState() const { return m_nShowState; }
    const std::string& Title() const { return m_sTitle; }
    const std::string& Status() const { return m_sStatus; }
    const TEMapChn& CurChn() const { return m_tCurChn; }
    uint8_t ExchangeMode() const { return m_byExchangeMode; }
    CEMapMediaCtrlUI* PlayWnd() const { return m_pPlay.get(); }
    CEMapViewToolbarUI* Toolbar() const { return m_pToolbar.get(); }
    bool ToolbarHover() const { return m_bToolbarHover != 0; }

private:
    void TryStartPlay();
    int StartPlayReq(const TEMapChn& chn, uint32_t quality);
    void OnStartPlayNtf(uint8_t ins, const TBrowseParam* nty);
    void StartPlay(const TBrowseParam& nty);
    void SetShowState(int state);
    void RetryLater();
    void RegisterHost(uint8_t ins, bool on);
    bool CursorInside() const;

    CNCDataEMapManagerEx* m_pData;
    TEMapVideoEnv m_env;
    std::unique_ptr<CEMapMediaCtrlUI> m_pPlay;
    std::unique_ptr<CEMapViewToolbarUI> m_pToolbar;
    HWND m_hHost = nullptr;
    TEMapChn m_tCurChn, m_tWantChn;
    uint8_t m_byRegistered = 0;
    uint32_t m_bPlaying = 0;
    int m_nShowState = EMAP_SHOW_NORMAL;
    uint8_t m_byExchangeMode = 1;
    std::string m_sTitle, m_sStatus;
    uint32_t m_bToolbarHover = 0;
    uint32_t m_bInitDone = 0;
};
