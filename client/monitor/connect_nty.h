// The result of an NVR connect (message 5001) spread over the device trees of every open
// monitor window: the NVR item's label, the main window's information tip and the
// default-password check state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_list.h"
#include "compat/win32/win32_window.h"

class CMonitorWndBase;
class CNcLocalDataCenter;
class CNcNvrData;

// Result codes of message 5001.
enum : int { NVR_CONNECT_OK = 0, NVR_CONNECT_FAILED = 1, NVR_CONNECT_P2P_FAILED = 51 };
constexpr int P2P_ERR_ACCOUNT_UNKNOWN = -1004;

// What the main window does for the fan-out.
class IMonitorMainHooks {
public:
    virtual ~IMonitorMainHooks() = default;
    virtual void ShowInfoTips(const std::string& text) = 0;
    // 1 while the default-password check watches the NVR.
    virtual int DefaultPwdWatchFlag(const CNcNvrData* nvr) = 0;
    virtual void SetDefaultPwdCheckState(const CNcNvrData* nvr, int state) = 0;
    virtual int GetLanguage() = 0;
    // The connection property window in its log-in mode, owned by the asking window.
    virtual void ShowLoginProperty(CNcNvrData* nvr) = 0;
    virtual void AddDefaultPwdCheck(const CNcNvrData* nvr) = 0;
    virtual void RemoveDefaultPwdCheck(const CNcNvrData* nvr) = 0;
    // The message box with "IDS_NVR_PARAM_MAGANER_DISCONNECT_FAIL".
    virtual void ShowDisconnectFailed() = 0;
    // Log-out of every NVR: the main window's part after the trees were emptied (its
    // synchronisation timers and progress, its tool windows, the local login window).
    virtual void OnNvrDisconnect(uint16_t insId) { (void)insId; }
    virtual void OnAllNvrsClosed() {}
    // NVRs were added: the main window turns to its live page, divides the panes among the
    // monitor windows again and rebuilds the NVRs' subtrees in each.
    virtual void ShowLiveAndRebuildTrees(std::vector<uint16_t> insIds) { (void)insIds; }
    // The monitor windows' command "SystemSetting": the main window's client settings window.
    virtual void OpenSystemSetting() {}
    // The play windows waiting for a call reply are dropped; with `tell` the first hears that
    // its call is over.
    virtual void ResetPendingCallWnds(bool tell) { (void)tell; }
    // Play-window calls that wait for a broadcast to end (each a `CPaneVoiceCall`, started
    // with volume 255 once the broadcast stop is confirmed).
    virtual bool HasPendingCallWnds() { return false; }
    virtual void AddPendingCallWnd(void* call) { (void)call; }
    // Broadcasts that wait for a voice call to end before they start.
    virtual bool HasPendingBroadcast() { return false; }
    virtual void AddPendingBroadcast(void* wnd, CNcNvrData* nvr) {
        (void)wnd;
        (void)nvr;
    }
    // A local user was loaded: the main window restarts its default-password check, refreshes
    // itself and takes page browsing from the settings.
    virtual void OnLocalUserApplied() {}
    // The local login window (change of user), modal; 1 when a user logged in, -1 when the
    // main window closed meanwhile (nothing of it may be touched then).
    virtual int RunLocalLogin() { return 0; }
    // The main window prepares to leave (its close preparation) before it is told to close.
    virtual void PrepareQuit() {}
    // Split windows: the main window's split buttons follow the number of registered
    // windows; a newly opened split window is set up by the main window; a split window
    // closed by its close button lowers the main window's count of split windows.
    virtual void UpdateSplitWndButtons(int registered) { (void)registered; }
    virtual void InitSplitMonitorWnd(CMonitorWndBase* wnd) { (void)wnd; }
    // A desktop scheme wants `count` monitor windows: the main window opens the missing
    // split windows on its displays and registers them; false when it opened none itself.
    // no owner: the list opens them itself, each on the display of its screen index
    virtual bool CreateSplitMonitorWnds(int count) {
        (void)count;
        return false;
    }
    virtual void OnSplitWndClosed() {}
    // The scheme roll selected saved scheme `id` into the current view: the main window
    // applies the view to its panes and shows the scheme in its scheme manager.
    virtual void OnDesktopSchemeRolled(uint8_t id) { (void)id; }
    // The screen lock over `owner`, shown modally: its result (1 unlocked), or -1 when the
    // client shows none. `unlocked` runs the moment the password is confirmed: the window
    // takes its own state back then, also while a lock shown later over another window still
    // holds the modal run.
    virtual int RunScreenLock(HWND owner, std::function<void()> unlocked) {
        (void)owner;
        (void)unlocked;
        return -1;
    }
};

struct TMonitorConnectEnv {
    CNcLocalDataCenter* center = nullptr;
    CNcGlobal* global = nullptr;
    HWND mainWnd = nullptr;
    IMonitorMainHooks* main = nullptr;
    // The device trees of the open monitor windows, the main window's first.
    std::vector<CMonitorListUI*> trees;
    // The client runs for one NVR of a hosting page; NVRs of `ddnsDomain` (the setting of
    // CNcGlobal::GetDdnsDomain) and all NVRs in web mode connect after a delay, under the
    // wait window `showWait` shows.
    bool webMode = false;
    std::string ddnsDomain = kDefaultDdnsDomain;
    std::function<void()> showWait;  // no owner: empty, the tree shows the client's wait window
    // Message boxes of the tree's commands (the program's message box when empty).
    TMonitorBox box;
    // The folders the help file is looked for in (the program's and the system's).
    std::string programDir, systemDir;
};

void MonitorWndsSetNvrItemText(const TMonitorConnectEnv& env, const char* suffix, uint16_t insId, bool nameOnly);

// Message 5001: `code` the result, `type` the error type, `insId` the instance.
void MonitorWndsOnConnectNvrNty(const TMonitorConnectEnv& env, int type, uint16_t insId, int code);

// The connect/disconnect button of an NVR item in `askingTree`: connects a disconnected NVR
// (or asks for its log-in), disconnects a ready one, ignores one in between.
void MonitorWndsToggleNvrConnection(const TMonitorConnectEnv& env, CMonitorListUI* askingTree, uint16_t insId);
