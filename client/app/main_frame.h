// CMainFrame: the client's main window. It owns the data centre, the client library's
// result path and the handler objects of the result messages, starts and stops the
// libraries, logs the operator in at start, keeps the NVR auto-connect list, and runs the
// close sequence that ends the program.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/app/nclib_msg_handles.h"
#include "client/uikit/subject.h"
#include "client/uikit/wnd_base.h"

class CNcLocalDataCenter;
class CNcResultPath;
class CCpuSampler;

// Private messages of the main window.
constexpr UINT WM_NC_QUIT_REQ = 1911;
constexpr UINT WM_NCLIB_CONNECTNVR_NTY = 5001;
constexpr UINT WM_NCLIB_ITMONITOR_RESULT_NTY = 5854;
constexpr UINT WM_NC_RECORDER_STATE = 6064;
constexpr UINT WM_NC_EMAP_VIEW_REG = 6125;
constexpr UINT WM_NC_EMAP_PAGE_STATE = 6126;
constexpr UINT WM_NC_PTZ_REFRESH = 6127;
constexpr UINT WM_NC_MKB_READ_ERROR = 6128;
constexpr UINT WM_NC_RECDOWNLOAD_EVENT = 6201;

// Timers of the main window.
enum : UINT {
    TIMER_ALARM_BLINK = 1008,
    TIMER_ALARM_WATCH = 1009,
    TIMER_AUTO_CONNECT = 1010,
    TIMER_LOGIN_ENABLE = 1011,
    TIMER_KEYBOARDS = 1013,
    TIMER_STARTUP = 1021,
    TIMER_SCREEN_LOCK = 1026,
    TIMER_CLOSE_REPEAT = 4660,
    TIMER_EXIT_QUESTION = 8500,
};

// The web-mode target that the hosted start stores before the window exists.
struct TWebTarget {
    bool bWebMode = false;
    uint32_t dwNvrIp = 0;      // network order
    HWND hParent = nullptr;
    uint16_t wHttpPort = 0;
    uint16_t wNvrPort = 0;
    std::string strHost;
};

struct TAutoConnectEntry {
    uint32_t dwInsId;
    uint32_t dwTick;
    int32_t nCount;
    uint32_t dwState;
    bool bLookup;
};

class CMainFrame : public CWndBase, public CObserver {
public:
    CMainFrame();
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return "NCMainFrame"; }
    LPCSTR GetSkinFile() override { return "MainFrame.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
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
    void PostLoginSteps();

    // The device-list file (the address book of the current local user).
    bool ExportDeviceList(const char* path);
    void ImportDeviceList(const char* path);

    // Web mode: the NVR's download pages in the browser.
    void OpenSetupDownload();
    void OpenMobileClientDownload();
    void SetBrowsePageMode(bool on);

    void StartAutoConnect();
    void StopAutoConnect();
    void AddAutoConnect(uint16_t insId);
    bool RemoveAutoConnect(uint16_t insId);
    void SetAutoConnectState(uint16_t insId, uint32_t state);
    int GetAutoConnectCount(uint16_t insId) const;

    // Kills timer 1026 and sets it with the profile's LockTime minutes.
    void RestartLockTimer();
    void OnScreenLockTick();

    void StartAlarmWatch();
    void StopAlarmWatch();

    void RequestExit(bool ask);
    // Quits without asking: the login window's cancel and the start-up failures.
    void RequestQuit();
    void OnCloseMainFrame();
    void DisconnectAllNvrs();
    void OnNvrDisconnect(uint16_t insId);

    // The window base's handling of a message, for the handler objects.
    LRESULT CallWndBase(UINT uMsg, WPARAM wParam, LPARAM lParam) { return CWndBase::HandleMessage(uMsg, wParam, lParam); }
    // Replaces the handler object of a slot (the frame owns it).
    void SetMsgHandler(int slot, CNclibMsgHandleBase* handler);

    CNcLocalDataCenter* DataCenter() const { return m_pDataCenter; }
    const std::vector<TAutoConnectEntry>& AutoConnectList() const { return m_vecAutoConnect; }

    TWebTarget m_tWebTarget;
    bool m_bStartupDone = false;
    std::atomic<bool> m_bThreadQuit{false};
    bool m_bQuitting = false;
    bool m_bAlarmWatch = false, m_bAlarmBlink = false, m_bAlarmSound = false;
    int m_nAlarmFrame = 331;
    COptionUI* m_pAlarmIcon = nullptr;
    bool m_bAutoConnect = false;
    size_t m_nAutoConnectPos = 0;
    bool m_bLockPending = false;
    bool m_bCpuCoreI7 = false;
    class CNcLockPane* m_pLockPane = nullptr;

private:
    void OnAutoConnectTick();
    void OnAlarmWatchTick();
    void OnAlarmBlinkTick();
    void OnCloseRepeatTick();
    void QuitWithBox();
    bool TryAutoLogin();
    void LoggedIn(const std::string& user);
    void SetControlText(const char* name, const char* text);
    void ShowControl(const char* name, bool show);
    void EnableControl(const char* name, bool enable);
    void ToggleDeviceList(bool mouseDown, LPARAM lParam);
    void RestartScreenLock();
    std::string CfgIniPath() const;

    std::vector<std::pair<uint16_t, int>> m_vecSortRequests;
    std::vector<std::pair<uint16_t, int>> m_vecDecGroupRequests;
    CNcLocalDataCenter* m_pDataCenter = nullptr;
    std::unique_ptr<CCpuSampler> m_pCpuSampler;
    std::unique_ptr<CNclibMsgHandleBase> m_apHandlers[NCH_COUNT];
    std::vector<TAutoConnectEntry> m_vecAutoConnect;
    std::recursive_mutex m_frameLock;
};

// The one main window of the process, or null.
CMainFrame* NcMainFrame();
