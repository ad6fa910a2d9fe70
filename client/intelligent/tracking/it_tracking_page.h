// The intelligent-tracking page of the main window: its view, what it asks of the NVRs, its
// image-load and download threads, the routing of the NVR's query and monitor results to it,
// and its record playback (the media windows of its four panes, the playback tab's tracking
// group that plays into them and the record controls). The page reaches the window that
// holds it only through TITPageHost.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_page_msgs.h"
#include "client/core/nc_sink_slot.h"
#include "client/core/nc_tracking_sink.h"
#include "compat/win32/win32_types.h"

class CControlUI;
class CITDownloadWorker;
class CITImageLoader;
class CNcLocalDataCenter;
class CPaintManagerUI;
class CPlaybackTab;
class CRecMediaWnd;
class CSliderUI;
class CUIITPlaybackBody;
class CUIIntelligentTracking;
class CWndFloatWait;
struct TITEnv;

// What the image-load and download threads post to the main window when they ended a page or
// a copy job (wParam), and when the load thread has decoded pictures waiting for their panes.
constexpr UINT WM_NC_IT_IMAGES_LOADED = 6129;
constexpr UINT WM_NC_IT_DOWNLOAD_DONE = 6130;
constexpr UINT WM_NC_IT_IMAGES_DECODED = 6131;

// What the page asks of the main window.
struct TITPageHost {
    std::function<HWND()> wnd;
    CPaintManagerUI* paintManager = nullptr;
    std::function<CNcLocalDataCenter*()> dataCenter;
    // The program's cfg.ini.
    std::function<std::string()> cfgIni;
    // The main window's floating wait window, and its hiding.
    std::function<CWndFloatWait*()> waitWnd;
    std::function<void()> hideWait;
    // The playback page's record tab, or null.
    std::function<CPlaybackTab*()> playbackTab;
};

class CITTrackingPage : public INcTrackingSink {
public:
    explicit CITTrackingPage(TITPageHost host);
    ~CITTrackingPage() override;
    CITTrackingPage(const CITTrackingPage&) = delete;
    CITTrackingPage& operator=(const CITTrackingPage&) = delete;

    // The page's view ("IntelligentTracking" of the skin), made once; null for other classes.
    CControlUI* CreateTrackingControl(const char* cls);
    CUIIntelligentTracking* View() const { return m_pTracking; }
    TITEnv TrackingEnv();
    // The threads run from the skin's first "windowinit" until the close sequence.
    void StartTrackingLoader();
    void StopTrackingLoader();
    bool TrackingShown() const;
    // A key the main window did not use: while the page shows, the arrow keys move the result
    // grid's selection and Page Up/Down turn its pages; false for other keys and other pages.
    bool OnTrackingKey(WPARAM key);
    // The NVR's query results and the threads' ends (WM_NC_IT_*), which the page takes from
    // the main window's messages.
    void OnTrackingMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The NVR's device list changed: the camera list follows when the page shows that NVR.
    void RefreshTrackingIfCurrentNvr(uint16_t insId) override;
    void TrackingOnSyncEnd(uint16_t insId) override;
    void OnTrackingPageShown();
    void OnTrackingNvrLost(uint16_t ins);
    // An NVR was renamed: both NVR lists show its new name at once, in view or not.
    void OnTrackingNvrRenamed(uint16_t ins);

    void CreateITPlaybackWindows();
    void AddTrackingPlayback(TITEnv* env);
    void UpdateITRecPlayButtons();
    void FocusITPlaybackPane(int pane);
    CPlaybackTab* TrackingTab() const;
    CUIITPlaybackBody* TrackingBody() const;
    CSliderUI* TrackingSlider() const;

private:
    TITPageHost m_host;
    CUIIntelligentTracking* m_pTracking = nullptr;  // owned by the main window's controls
    std::array<std::unique_ptr<CRecMediaWnd>, 4> m_apITMedia;
    int m_nITFocusedPane = 0;
    bool m_bITSliderDragging = false;
    std::unique_ptr<CITImageLoader> m_pITLoader;
    std::unique_ptr<CITDownloadWorker> m_pITDownloader;
    // The handlers and the main window find the page here while it lives.
    CNcSinkSlot<INcTrackingSink>::Registration m_sinkReg{this};
    CNcPageMsgs::Registration m_msgReg;
};
