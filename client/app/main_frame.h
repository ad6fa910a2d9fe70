// CMainFrame: the client's main window. It owns the data centre, the client library's
// result path and the handler objects of the result messages, starts and stops the
// libraries, logs the operator in at start, keeps the NVR auto-connect list, and runs the
// close sequence that ends the program.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/app/auto_connect.h"
#include "client/app/dev_tree_queues.h"
#include "client/app/gb_attr_owner.h"
#include "client/app/main_alarm_sign.h"
#include "client/app/main_device_files.h"
#include "client/app/main_frame_drop.h"
#include "client/app/main_group_tree.h"
#include "client/app/main_page_frames.h"
#include "client/app/main_ptz_panel.h"
#include "client/app/main_screen_lock.h"
#include "client/app/main_split_wnds.h"
#include "client/app/main_tree_cmds.h"
#include "client/app/main_keyboards.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/main_live_page.h"
#include "client/app/nclib_msg_handles.h"
#include "client/app/nvr_alarm_data.h"
#include "client/core/nc_emap_sink.h"
#include "client/emap/emap_page.h"
#include "client/intelligent/face_page.h"
#include "client/intelligent/tracking/it_tracking_page.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_key_owner.h"
#include "client/monitor/monitor_ptz_owner.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/playback/playback_auto_download.h"
#include "client/playback/playback_main_page.h"
#include "client/summary/summary_page.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/subject.h"
#include "client/uikit/wnd_base.h"

class CNcLocalDataCenter;
class CNcResultPath;
class CCpuSampler;
class CPlaybackPageWnd;
class CMonitorListUI;
class CPlaybackListUI;

// Private messages of the main window.
constexpr UINT WM_NC_QUIT_REQ = 1911;
constexpr UINT WM_NC_MKB_READ_ERROR = 6128;

// Timers of the main window.
enum : UINT {
    TIMER_ALARM_BLINK = 1008,
    TIMER_ALARM_WATCH = 1009,
    TIMER_AUTO_CONNECT = 1010,
    TIMER_LOGIN_ENABLE = 1011,
    TIMER_KEYBOARDS = 1013,
    TIMER_EMAP_SEARCH = 1016,  // once: the e-map device list searches again
    TIMER_STARTUP = 1021,
    TIMER_SCREEN_LOCK = 1026,
    TIMER_RESORT_BY_ID = 1018,
    TIMER_DEC_GROUP_REFRESH = 1019,
    TIMER_RESORT_BY_NAME = 1022,
    TIMER_RESORT_BY_DEVID = 1024,
    TIMER_FACE_AUTO_START = 4001,  // once: the face page's automatic monitoring start
    TIMER_CLOSE_REPEAT = 4660,
    TIMER_EXIT_QUESTION = 8500,
    TIMER_AUTO_DOWNLOAD = 1030,            // once a minute: the automatic record download
    TIMER_KEYBOARD_REOPEN_BASE = 2000,     // + COM port number
    TIMER_EMAP_ALARM_DAMPING_BASE = 5000,  // + NVR instance
    TIMER_ALARM_DAMPING_BASE = 6000,       // + NVR instance
};
constexpr UINT KEYBOARD_REOPEN_MS = 300000;

// The web-mode target that the hosted start stores before the window exists.
struct TWebTarget {
    bool bWebMode = false;
    uint32_t dwNvrIp = 0;  // network order
    HWND hParent = nullptr;
    uint16_t wHttpPort = 0;
    uint16_t wNvrPort = 0;
    std::string strHost;
};

// The monitor windows of the client: the main window first, then the split windows.
TMonitorWndRegistry* NcMonitorWnds();
// Every monitor window of the list other than the main window gets its pre-close call and
// then WM_CLOSE with wParam 1 when its window still exists.
void MonitorWndsCloseExtra(TMonitorWndRegistry* reg);

class CMainFrame : public CMonitorWndBase, public CObserver, public INcMainFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return "NCMainFrame"; }
    LPCSTR GetSkinFile() override { return "MainFrame.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    // The live page's pane world, shared by the full-screen windows of this window.
    IPaneEnv* PaneEnv() override { return m_pLivePage ? &m_pLivePage->Env() : CMonitorWndBase::PaneEnv(); }
    void InitWindow() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // The close ends the client's every window: each modal window run since this window was
    // made ends first, over whichever window it runs (a page, a split or detached window, a
    // tool window). A host's own loop, older than the embedded client, is left alone.
    std::vector<CWindowWnd*> ModalsBeforeClose() const override { return ModalsSince(m_uFirstModalRun); }
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    LRESULT OnSysCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    void Update(CObserver* sender, uint32_t event, uint32_t value1, uint32_t value2) override;
    // The timer dispatcher: every WM_TIMER of the main window.
    virtual void OnTimerEx(UINT_PTR id, LPARAM lParam);

    // Library start-up and shut-down, and the start-up timer.
    bool InitLibs();
    bool PostInitWindow();
    // Runs after the window and its object are gone: the libraries are process-wide.
    static bool UninitLibs();

    void OnStartupTick();
    // Sets m_bCpuCoreI7 from the processor's name.
    void DetectCpuKind();
    void InitLogin();
    // The local login window in `mode` (0 start-up, 1 log-out); a user who logs in takes
    // over, any other answer ends the client.
    void RunLocalLogin(BYTE mode);
    // The local login window in `mode`, centred and modal: its result, or -1 when it could
    // not be made or when the main window closed while it waited (its object is gone then).
    int ShowLocalLoginWnd(BYTE mode);
    void PostLoginSteps();
    // Web mode after the login: the hosted NVR, the first row of the tree, connects with its
    // kept user and password when it is marked for automatic connection, or asks for them.
    void ConnectWebModeNvr();
    // The caption's edition pictures at start-up: the product icon and the customer logo.
    void ShowEditionIcons();
    // The login at start is through: the loading tip and the live page's start-up picture go.
    void LoginDone();
    // The user the profile names ([LoginUsers] "defuser") takes over the monitor windows and
    // the alarm watch starts; false when that user cannot be loaded.
    bool ApplyLocalUserLogin();

    // The device-list file and the asset list.
    CMainDeviceFiles* DeviceFiles() const { return m_pDeviceFiles.get(); }

    // The NVR auto-connect list.
    CAutoConnectList* AutoConnect() const { return m_pAutoConnect.get(); }

    // The screen lock and its lock pane.
    CMainScreenLock* ScreenLock() const { return m_pScreenLock.get(); }

    // The caption's alarm sign and its alarm list.
    CMainAlarmSign* AlarmSign() const { return m_pAlarmSign.get(); }

    void RequestExit(bool ask);
    // Quits without asking: the login window's cancel and the start-up failures.
    void RequestQuit();
    // Marks the window as leaving and runs its close preparation; the close comes after.
    void PrepareQuit();
    void OnCloseMainFrame();
    void DisconnectAllNvrs();
    void OnNvrDisconnect(uint16_t insId) override;
    // The data centre is about to delete an NVR object: the pages that keep it let it go.
    void OnNvrRemoving(uint16_t insId);
    // The pages that list the NVR by name (TV wall, playback, e-map, synopsis) show its new name.
    void FollowNvrRename(uint16_t insId, const std::string& name);
    // The GB/T 28181 camera attribute window of an NVR.
    CGbAttrOwner* GbAttr() const { return m_pGbAttr.get(); }

    // Serial control keyboards: one per COM port, each bound to one NVR.
    CMainKeyboards* Keyboards() const { return m_pKeyboards.get(); }
    // What the client settings window's keyboard page is given as its owner.
    IMonitorKeyOwner* MonitorKeyOwner() { return m_pKeyOwner.get(); }

    // The window base's handling of a message, for the handler objects.
    LRESULT CallWndBase(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return CWndBase::HandleMessage(uMsg, wParam, lParam);
    }
    // Replaces the handler object of a slot (the frame owns it).
    void SetMsgHandler(int slot, CNclibMsgHandleBase* handler);

    CNcLocalDataCenter* DataCenter() const { return m_pDataCenter; }

    // What the result handlers ask of the main window.
    CNcLocalDataCenter* DataCenter() override { return m_pDataCenter; }
    HWND MainWnd() override { return m_hWnd; }
    void ShowInfoTips(const std::string& text, bool show) override { ShowInfoTips(text, show, false); }
    // A long notice stays ten minutes, another eight seconds (control timer 2014).
    void ShowInfoTips(const std::string& text, bool show, bool longTip);
    void QueueEncListRefresh(UINT msg, WPARAM wParam) override { m_pTreeQueues->QueueDevTreeResort(msg, wParam); }
    void QueueDecListRefresh(WPARAM wParam) override { m_pTreeQueues->QueueDevTreeRefresh(wParam); }
    void SyncNetPortConfig(uint16_t insId) override;
    void FaceSetCurrentNvr(uint16_t insId) override;
    // Deferred device-tree work: re-sorts and decoder-group refreshes, one per timer tick.
    CDevTreeQueues* DevTreeQueues() const { return m_pTreeQueues.get(); }
    // One queued re-sort: the NVR's encoder lists in every monitor window in the profile's
    // order (with `refresh`, the panes showing its cameras browse again), then its level of
    // the trees, the TV-wall group, the playback list, the e-map lists and the tracking view.
    void ResortQueuedNvr(uint16_t insId, int refresh);
    // NVR alarm bookkeeping: the library's alarm notice is damped per NVR (100 ms, timer
    // 6000 + instance) and then puts the NVR's last alarm into the data centre's alarm list or
    // takes it out.
    void OnAlarmLinkageNty(WPARAM wParam) override { m_pAlarmData->OnNvrAlarmDataNty(wParam); }
    // The NVR's all-alarm notice puts its alarm on the e-map, damped per NVR.
    void OnAllAlarmNty(WPARAM wParam, LPARAM) override { m_pEMapAlarmDamping->OnNotice(wParam); }
    // The playback page's automatic record download, stepped by timer 1030.
    CPlaybackAutoDownload* AutoDownload() const { return m_pAutoDownload.get(); }
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void MonitorWndsOnUserInfoChanged(WPARAM wParam) override;
    CNcNvrData* FindNvrTreeItem(uint16_t insId) override;
    void MonitorWndsSetNvrItemText(uint16_t insId, const std::string& text) override;
    void MonitorWndsRebuildNvrTree(uint16_t insId) override;
    void MonitorWndsRebrowseNvrPanes(uint16_t insId) override;
    // The NVR's whole device list changed: its encoder lists in every monitor window are sorted
    // by `by`, and its level of the main window's tree built again.
    void MonitorWndsSortEnc(ESortBy by, uint16_t insId) override;
    // Every NVR was closed at log-out: the alarm watch stops, the group tree empties and the
    // client's own tool windows close.
    void OnAllNvrsClosed();
    // A local user's data was applied to the monitor windows: the reconnect list starts over,
    // the window is repainted and the live page takes page browsing from the settings.
    void OnLocalUserApplied();
    // At the end of an NVR's synchronisation: its level in every tree in the profile's order.
    void MonitorWndsSortEncOnSync(ESortBy by, uint16_t insId) override;
    void MonitorWndsToggleNvrConnection(uint16_t insId) override;
    // The broadcast replies and ends change the NVR row's picture in the trees of every open
    // monitor window: the services with the current list of trees, and the services as they
    // are.
    TMonitorConnectEnv* BroadcastServices();
    TMonitorConnectEnv* ServicesEnv() { return m_pServicesEnv.get(); }
    // The reconnect list as the result handlers know it: a refused login takes the NVR off
    // it, a timed-out or lost one waits for its next try (0), a logged-in one is done (3).
    void RemoveDefaultPwdCheck(uint16_t insId) override { m_pAutoConnect->RemoveAutoConnect(insId); }
    void SetDefaultPwdCheckState(uint16_t insId, int state) override {
        m_pAutoConnect->SetAutoConnectState(insId, uint32_t(state));
    }
    // The client core's hooks into this window (global object, data centre); the global
    // object's are let go when the window ends.
    void BindCoreHooks();
    void UnbindCoreHooks();
    // The alarm linkage scheme became the current scheme: the live page shows it and the
    // panes of the involved NVRs take their views from it.
    void ApplyAlarmView(const std::vector<uint16_t>& insIds);
    TMonitorWndRegistry* Registry() const { return m_pRegistry; }
    int NvrMessageBox(const std::string& text, const std::string& caption, uint32_t style, bool overMain,
                      bool single) override;
    // The result handlers' calls on the NVRs and the program's boxes (main_frame_nvr_link.cpp):
    // the box that closes with its NVR, the answer to the NVR's keep-alive ping, and work run
    // after its delay from a timer of the main window.
    void CloseAutoCloseMsgBox(uint16_t insId) override;
    void PingNvr(uint16_t insId) override;
    void Later(int ms, std::function<void()> work) override;
    // A channel's record parameters changed (lParam: device in the low, channel in the high 16
    // bits): its record-mode mark in every device tree follows.
    void MonitorWndsUpdateRecMode(LPARAM lParam, WPARAM wParam) override;
    // The NVR put another device in a device's place (lParam bits 0-7: the device): the panes
    // of every monitor window that show it stop their view.
    void MonitorWndsOnDevReplaced(WPARAM wParam, LPARAM lParam) override;
    // A device-configuration notice (lParam: the record): the PTZ panel takes it.
    void PtzOnDevInfoChanged(LPARAM lParam, WPARAM wParam) override;
    void PtzOnCamComResult(uint32_t code) override;
    void SendMsg2IpcCtrl(const char* insText, uint8_t type, const uint8_t* data, uint16_t length) override;
    bool CallOwnerMessageBox(const std::string& text) override;
    // The playback page.
    CPlaybackPage* PlaybackPage() const { return m_pPlaybackPage.get(); }
    // An NVR restored its factory settings: it is let go, with a tip.
    void OnRestoreNty(WPARAM wParam) override;
    // An NVR goes to sleep: it is let go, its tree rows reset, with a tip.
    void OnNvrSleepNty(WPARAM wParam) override;
    void OnNvrRebootNty(WPARAM wParam) override;
    // The NVR repeats a disk notice: its address and the text of the event number in a box
    // (main_frame_disk_notice.cpp).
    void OnDiskInfoRepeatNty(WPARAM wParam) override;
    // A connected NVR that leaves (sleep, restart): its cache emptied, disconnected, its
    // tree rows reset and the tip "NVR(name)text" shown.
    void LetNvrGoWithTip(WPARAM wParam, const char* text);
    LRESULT OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The device trees of the open monitor windows, the main window's first.
    std::vector<CMonitorListUI*> MonitorTrees();
    // Fills the main window's device tree with the current user's areas and NVRs, the device
    // level of every ready NVR with them.
    void BuildDevTree();
    // The logged-in local user takes over the monitor windows (device and group trees, panes,
    // saved folding, full screen at start).
    void ApplyLoggedInUser();
    // The NVRs that are logged in (connection state 4), in the order of their rows in the
    // main window's device tree.
    std::vector<uint16_t> GetLoggedInNvrs();
    // The cameras (instance, device and channel bytes) under an NVR row of the main
    // window's device tree, in tree order.
    std::vector<uint32_t> NvrTreeChannels(uintptr_t nvrKey);
    // The live page's pane grid.
    CMainLivePage* LivePage() const { return m_pLivePage.get(); }

    // Notification dispatch: by type, and clicks by the sender's name.
    void OnClickNotify(TNotifyUI& msg);
    // A part of a live pane took the focus: its pane becomes the focus pane.
    void OnPaneSetFocus(TNotifyUI& msg);
    // The PTZ panel "MonitorPtz" of the device column (null until the skin made it).
    CMonitorPtz* PtzPanel() const { return m_ptz.Panel(); }
    CMainPtzPanel& Ptz() { return m_ptz; }
    // A double click on a row of the device tree: an NVR connects or disconnects, a camera
    // plays in the focus pane.
    void OnDevTreeItemActivate(CControlUI* row);
    // Page switching of the tab layout "switch" (0 live, 1 playback, 2 e-map, 3 TV wall,
    // 4 synopsis, 5 tracking, 6 face recognition).
    void SwitchPage(TNotifyUI& msg);
    void SwitchToLivePage();
    void SwitchToEMapPage();
    int CurrentPage();
    // Control timers of the main window ("ctrln_timer"); 2020 is the playback page's ready
    // timer, set once at the first switch to it.
    static constexpr UINT TIMER_PLAYBACK_READY = 2020;
    // 2014 hides the status bar's tip some seconds after it was shown.
    static constexpr UINT TIMER_INFO_TIPS = 2014;
    void OnControlTimer(TNotifyUI& msg);
    bool m_bPlaybackReady = false;
    // The e-map page, and what the client core asks of it.
    CEMapPage* EMap() const { return m_pEMap.get(); }
    // After logging in to an NVR that still has its factory password: the prompt, then the
    // forced password change; 2 when the operator declined or cancelled.
    int RunDefaultPwdTips(uint16_t insId, const uint8_t* user) override;
    int RunDefaultPwdModify(uint16_t insId, const std::string& name, const uint8_t* user) override;
    // The prompts of the NVR that are up close as declined (the NVR is gone).
    void CloseDefaultPwdWnds(uint16_t insId);
    // Asks, then signs the local user out: views and connections end, the trees empty.
    void OnLocalUserSignOut();
    // Web mode: the client download button, hidden for NVR kinds that offer none.
    void UpdateDeskDownButton(uint16_t insId, bool show) override;
    // After NVRs were added: the live page and the trees of those NVRs.
    void ShowLiveAndRebuildTrees(std::vector<uint16_t> insIds);
    // The NVR's alarm, as its cache's alarm block holds it, onto the e-map.
    void ShowNvrAlarmOnEMap(uint16_t insId);
    // The camera and browse state of the focus pane; false when it shows none. While the
    // e-map (its page or its own window) is shown, its active video window answers first.
    bool GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state) override;
    // The device trees' item commands.
    CMainTreeCommands* TreeCommands() const { return m_pTreeCmds.get(); }
    // Drops on the main window (its drop target is registered with the window).
    CMainDropTarget* Drop() const { return m_pDrop.get(); }
    // The TV-wall page's record playback on the wall's outputs.
    CTvWallPage* TvWallPage() const { return m_pTvWallPage.get(); }
    // The face-recognition, tracking and synopsis pages.
    CFacePage* Face() const { return m_pFace.get(); }
    CITTrackingPage* Tracking() const { return m_pTracking.get(); }
    CSummaryPage* Synopsis() const { return m_pSynopsis.get(); }
    // The playback tab's task button: the synopsis page comes up on its finished tasks.
    void ShowSynopsisFromPlayback();
    // Device tree and group tree tabs, and the channel groups of the current local user.
    // The name windows of the trees over the main window, each made once, belong to it too.
    CMainGroupTree* Groups() const { return m_pGroups.get(); }
    // The window foundation's host services, installed while this window lives.
    std::unique_ptr<class CDeskUikitHost> m_pUikitHost;
    // The split monitor windows.
    CMainSplitWnds* SplitWnds() const { return m_pSplitWnds.get(); }
    // "nvrskinbtn": the background chooser below the button.
    void ShowSkinWnd(CControlUI* button);
    // "nvrsettingbtn" and the monitor windows' command "SystemSetting": the client settings
    // window, one at a time.
    void OpenSystemSetting();
    // What the settings window is given of the client (also for tests of its pages' effects).
    struct TSysSettingEnv SystemSettingEnv();
    class CNvrSystemSetting* SystemSettingWnd() const {
        return m_pSystemSetting;
    }

    TWebTarget m_tWebTarget;
    bool m_bStartupDone = false;
    std::atomic<bool> m_bThreadQuit{false};
    bool m_bQuitting = false;
    // The log-out saved the tree's unfolded areas before it emptied the tree for the close.
    bool m_bTreeExpandSaved = false;
    bool m_bCpuCoreI7 = false;

private:
    const uint64_t m_uFirstModalRun = CWindowWnd::NextModalRun();
    // The factory-password prompts running over the window, each with its NVR (a prompt for
    // another NVR may open inside the loop of the first).
    std::vector<std::pair<uint16_t, CWindowWnd*>> m_vecDefaultPwdWnds;
    // The NVR's level of every tree, built again from the cache in that order.
    void RebuildNvrLevel(uint16_t insId, EEncOrder order);
    void OnCloseRepeatTick();
    void QuitWithBox();
    bool TryAutoLogin();
    void LoggedIn(const std::string& user);
    void SetControlText(const char* name, const char* text);
    void ShowControl(const char* name, bool show);
    void EnableControl(const char* name, bool enable);
    void ToggleDeviceList(bool mouseDown, LPARAM lParam);

    void OnConnectNvrNty(WPARAM wParam, LPARAM lParam);
    struct TMonitorConnectEnv ConnectEnv(class IMonitorMainHooks* hooks);
    CControlUI* PageControl(int tab);
    void LeavePage(int tab);
    // The live page is chosen: its focus pane plays its sound again.
    void StartFocusPaneAudio();
    // Message 6126: the e-map moved into its own window (0: the live page comes forward and
    // the e-map's tab goes) or back (5: the tab comes back).
    void OnEMapPlacement(WPARAM code);
    void SelectPageTab(int tab);

    std::unique_ptr<CMainAlarmSign> m_pAlarmSign;
    std::unique_ptr<CMainDeviceFiles> m_pDeviceFiles;
    std::unique_ptr<CMainScreenLock> m_pScreenLock;
    std::unique_ptr<CGbAttrOwner> m_pGbAttr;
    // What the monitor base's tree commands and menu commands use of this window (its
    // m_pServices): data centre, global object, window and the connect hooks.
    std::unique_ptr<IMonitorMainHooks> m_pMainHooks;
    std::unique_ptr<CMainDropTarget> m_pDrop;
    std::unique_ptr<CMainTreeCommands> m_pTreeCmds;
    std::unique_ptr<CMainSplitWnds> m_pSplitWnds;
    CMainPtzPanel m_ptz{this};
    std::unique_ptr<TMonitorConnectEnv> m_pServicesEnv;
    std::unique_ptr<CMonitorKeyOwner> m_pKeyOwner;
    class CNvrSystemSetting* m_pSystemSetting = nullptr;

    std::unique_ptr<CMainLivePage> m_pLivePage;
    // What the TV-wall and playback pages ask of this window (made before them).
    std::unique_ptr<CMainPageFrames> m_pPageFrames;
    std::unique_ptr<CTvWallPage> m_pTvWallPage;
    std::unique_ptr<CPlaybackPage> m_pPlaybackPage;
    std::unique_ptr<CPlaybackAutoDownload> m_pAutoDownload;
    std::unique_ptr<CEMapPage> m_pEMap;
    std::unique_ptr<CITTrackingPage> m_pTracking;
    std::unique_ptr<CFacePage> m_pFace;
    std::unique_ptr<CSummaryPage> m_pSynopsis;
    std::unique_ptr<CDevTreeQueues> m_pTreeQueues;
    std::unique_ptr<CNvrAlarmData> m_pAlarmData;
    std::unique_ptr<CNoticeDamping> m_pEMapAlarmDamping;
    CNcLocalDataCenter* m_pDataCenter = nullptr;
    std::unique_ptr<CCpuSampler> m_pCpuSampler;
    std::unique_ptr<CNclibMsgHandleBase> m_apHandlers[NCH_COUNT];
    // The management windows, as the NVR and picture handlers reach them while they are open.
    std::unique_ptr<INcMgmtWnds> m_pMgmtWnds;
    std::unique_ptr<CAutoConnectList> m_pAutoConnect;
    std::unique_ptr<CMainGroupTree> m_pGroups;
    std::unique_ptr<CMainKeyboards> m_pKeyboards;
};

// The menus of the caption: the language menu's resource by language number, the system
// menu's by the edition switches (A, C, B, D in that order) and web mode, and its distance
// from the window's right edge by language.
int LanguageMenuResource(int language);
int SystemMenuResource(const struct TEditionSwitches& sw, bool webMode);
int SystemMenuOffset(int language);
// The caption's popup menus over the main window: languages below the sending button, and
// the system menu at the window's top right with the current language marked.
void ShowLanguageMenu(HWND owner, const TNotifyUI& msg);
class CMenuWnd* ShowSystemMenu(HWND owner, bool webMode);

// The program's "cfg.ini" beside it.
std::string DeskCfgIniPath();

// The re-sort timer of a profile sort type (0 name, 1 and 3 ID, 2 device ID), 0 for none.
UINT ResortTimerOfSortType(int sortType);

// Web mode: NVRs of these device-type codes offer no client download.
bool HidesDeskDownload(int code);

// What a drag of a tree row carries: the data object's text, the kind of the row and the
// node's data (the NVR object or the device key). False when the row starts no drag.
struct TTreeDrag {
    const char* tag = nullptr;
    int kind = 0;
    void* data = nullptr;
};
bool TreeDragOf(const char* treeName, CControlUI* row, TTreeDrag* out);

// The name a camera channel shows in the device tree.
std::string NcEncChnName(class CNCLibData* lib, uint8_t dev, uint8_t chn);

// The one main window of the process, or null.
CMainFrame* NcMainFrame();
