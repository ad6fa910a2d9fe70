// The playback page of the main window: the playback tab with its environment, the page's
// native window in the skin's "playback" host, the device list "playbacklist" beside it, the
// download manager, the time tip over the page's scales and the page's detached window. The
// page reaches the window that holds it only through IPlaybackPageFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/core/nc_page_msgs.h"
#include "client/core/nc_playback_sink.h"
#include "client/core/nc_sink_slot.h"
#include "compat/win32/win32_types.h"

class CControlUI;
class CMenuWnd;
class CNcLocalDataCenter;
class CPaintManagerUI;
class CPlaybackListUI;
class CPlaybackPageWnd;
class CPlaybackTab;
class CRecPlaybackDownloadMgrWnd;
class CRecScaleTimeTipWnd;
class INCLibData;
class IPlaybackTabEnv;
struct TNotifyUI;
struct TPlaybackEnvHooks;
struct TreeNode;
struct TSummaryMotionObj;

// A report of the tab's record download to the main window, which the page takes from it.
constexpr UINT WM_NC_RECDOWNLOAD_EVENT = 6201;

// What the page asks of the main window.
class IPlaybackPageFrame {
public:
    virtual ~IPlaybackPageFrame() = default;
    // The window the page's windows are owned by, and its controls.
    virtual HWND PlaybackHostWnd() = 0;
    virtual CPaintManagerUI* PlaybackPaintManager() = 0;
    virtual CNcLocalDataCenter* PlaybackDataCenter() = 0;
    // The window shows its live page (the page went into its detached window).
    virtual void PlaybackSwitchToLive() = 0;
};

class CPlaybackPage : public INcPlaybackSink {
public:
    explicit CPlaybackPage(IPlaybackPageFrame* frame);
    ~CPlaybackPage() override;
    CPlaybackPage(const CPlaybackPage&) = delete;
    CPlaybackPage& operator=(const CPlaybackPage&) = delete;

    // The playback tab and its environment over the data centre; null once released.
    CPlaybackTab* Tab() const { return m_pPlaybackTab.get(); }
    INcPlaybackTab* PlaybackTab() override;
    IPlaybackTabEnv* Env() const { return m_pPlaybackEnv.get(); }
    // The tab's hooks into the window, once the window's skin is made: its record receivers
    // report to the window (message 6201), the download badge, the device lists.
    void Attach();
    // A record-query result (5544..5548, 5559) whose caller is the playback tab goes to the
    // tab; false leaves it to the record handler.
    bool OnRecordQueryMsg(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A report of the tab's record download (message 6201: event, session).
    void OnRecDownloadEvent(WPARAM wParam, LPARAM lParam);
    // What the playback tab's environment asks of the window: tips, boxes, questions and
    // result texts.
    TPlaybackEnvHooks PlaybackEnvHooks();

    // The device list "playbacklist": an NVR joins it when its login data are synchronised
    // (later synchronisations refresh its cameras) and leaves it with its connection. A
    // double click puts a camera into the first free pane, a click on an NVR's expander
    // folds it and a click elsewhere on a camera drags the camera's id, a right click on an
    // NVR opens its deleted-devices menu.
    CPlaybackListUI* PlaybackList();
    void RefreshPlayback(uint16_t insId) override;
    // Both device lists show the NVR under the name the operator gave it.
    void RenamePlaybackNvr(uint16_t insId, const std::string& name);
    void RefreshPlaybackList(uint16_t insId);
    void OnPlaybackListItemActivate(TNotifyUI& msg);
    void OnPlaybackListItemClick(TNotifyUI& msg);
    // The menu it opened, null when none.
    CMenuWnd* OnPlaybackListItemRClick(TNotifyUI& msg);
    // The deleted-devices menu's command; false for any other item.
    bool OnPlaybackListMenuCommand(const char* item, LPARAM lParam);
    // Find next in the device list by the text of "playback_search_edit"; a camera under a
    // folded NVR unfolds it and the search runs again on timer 2015.
    void OnPlaybackSearchEdit();
    static constexpr UINT TIMER_PLAYBACK_SEARCH = 2015;
    // The download manager over the window, made at its first use: opening it clears the
    // count of new downloads and hides their badge.
    void ShowPlaybackDownloadMgr();
    CRecPlaybackDownloadMgrWnd* DownloadMgr() const { return m_pDownloadMgr.get(); }

    // The skin's "playback" host of the page's window, found at the first switch to the
    // page; the page's window is made over it then.
    CControlUI* Host() const { return m_pHost; }
    void CreatePageWnd(CControlUI* host);
    // What the skin's "PlaybackHost" class makes.
    CControlUI* CreateHost();
    // The page's window once made, and the time tip over its scales (a child of the page's
    // window, which holds the scales).
    CPlaybackPageWnd* PageWnd();
    void OnScaleTimeTipShow(uint32_t t, int paneNo);
    void OnScaleTimeTipHide();
    CRecScaleTimeTipWnd* ScaleTip() const { return m_pScaleTip.get(); }
    // The page's detached window: open (its device list and the one of the main window
    // stay in step), and the page's full screen.
    bool IsPlaybackFullScreenWnd();
    CPlaybackListUI* ExpandPlaybackList();
    // The detached window's controls while it is open, else null.
    CPaintManagerUI* ExpandPaintManager();
    void ShowPlaybackFullScreen();
    // A mouse move of the window (client coordinates) while the page shows and its pane
    // toolbars float: to the page's floating toolbars.
    void OnPlaybackMouseMove(LPARAM lParam);
    // Leaving the page: every pane's audio pauses, also when the page was hidden.
    void PausePlaybackAudio();
    // The page's window, the tab and its environment go before the data centre does.
    void ReleasePlaybackTab();

private:
    void BindPlaybackHooks();
    void BindPlaybackBadge();
    void BindPlaybackPage(CPlaybackPageWnd* page);
    // Where the tab's relayouts and detached-window refreshes of a pane go.
    void BindPaneDisplays();
    void CreateScaleTip(CPlaybackPageWnd* page);
    // The tip over a motion object: its details asked of the NVR and the object handed to the
    // tip; false (nothing asked) without the NVR.
    bool ShowMotionObjectTip(const TSummaryMotionObj& obj, uint16_t insId);
    void FillPlaybackExpandWnd();
    void OnPlaybackExpandWndOpened();
    void OnPlaybackExpandWndClosed();
    void ShowControl(const char* name, bool show);
    // An NVR's library cache for the lists (null outside 1..128 or without one).
    const INCLibData* PlaybackLibOf(uint8_t nvr);

    IPlaybackPageFrame* m_pFrame;
    CControlUI* m_pHost = nullptr;  // owned by the window's controls
    std::unique_ptr<IPlaybackTabEnv> m_pPlaybackEnv;
    std::unique_ptr<CPlaybackTab> m_pPlaybackTab;
    std::unique_ptr<CRecPlaybackDownloadMgrWnd> m_pDownloadMgr;
    std::unique_ptr<CRecScaleTimeTipWnd> m_pScaleTip;
    // The handlers find the page here while it lives.
    CNcSinkSlot<INcPlaybackSink>::Registration m_sinkReg{this};
    CNcPageMsgs::Registration m_msgReg;
};

// The playback tab's record-query results: which messages they are, the length of their
// record as the library sends it (0 for none), and whether a caller value is the tab's.
bool IsRecordQueryMsg(UINT msg);
uint32_t RecordQueryLength(UINT msg, uint16_t result, const uint8_t* rec);
bool IsPlaybackTabCaller(UINT msg, uint16_t caller);
// The pane index a caller value of a pane's own or background query names, else -1.
int PaneOfCaller(uint16_t caller);
// The playback tab's environment over the data centre, with the NVRs' device types.
std::unique_ptr<IPlaybackTabEnv> CreateMainPlaybackEnv(CNcLocalDataCenter* dc, TPlaybackEnvHooks hooks);

// What a click at `x` pixels from a playback-list row's left edge does: fold or unfold an
// NVR in its expander, drag a camera anywhere on its row, nothing else.
enum class EPlaybackListClick { kNone, kToggle, kDrag };
// Whether a playback list has the row of an NVR.
bool PlaybackListHolds(CPlaybackListUI* list, uint8_t nvr);
EPlaybackListClick PlaybackListClickAction(const TreeNode* node, SIZE expander, int x);
