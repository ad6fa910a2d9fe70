// CMainFrame: the viewer's main window. Its title band, the map page in the web browser
// "ie" under which the alarm list lies, the device tree on the left and the browser control
// "nvr" on the right, through which every NVR is reached. It owns the local data centre
// the NVRs come from, the control's event listener, the NVR sessions with their poll and the
// alarm store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/uikit/player_profile.h"
#include "client/uikit/wnd_base.h"
#include "mapdesk/app/emap_alarms.h"
#include "mapdesk/app/emap_browser.h"
#include "mapdesk/app/emap_event_sink.h"
#include "mapdesk/app/emap_instance.h"
#include "mapdesk/app/emap_poll_worker.h"
#include "mapdesk/app/emap_sessions.h"

class CNcGlobal;
class CNcLocalDataCenter;
class CNcNvrData;
class CMonitorListUI;
struct TDevTreeNode;
class IConnectionPoint;

namespace mapdesk {

// The skin of the main window, in the skin folder.
constexpr char kMainFrameSkin[] = "EMapMainFrame.xml";
// The map page inside the instance path.
constexpr char kMapPage[] = "map/html/Map.html";
// The local user whose NVRs the viewer shows.
constexpr char kEmapUser[] = "admin";
// Messages of the frame to itself: the alarm store changed; an NVR was lost (wParam its id);
// the window closes as by its close button (SIGTERM and SIGINT of the program); a poll's
// reading came back (lParam a TEmapPollResult the message hands over).
constexpr UINT WM_NC_EMAP_ALARM_CHANGED = 8192;
constexpr UINT WM_NC_EMAP_NVR_LOST = 8193;
constexpr UINT WM_NC_EMAP_CLOSE_REQ = 8194;
constexpr UINT WM_NC_EMAP_POLL_READ = 8195;
// The poll of the logged-in NVRs, one per tick.
constexpr UINT kPollTimer = 4096, kPollMs = 1000;
// Texts of the viewer's boxes: the database that cannot be opened and the box's title.
constexpr int kStrInitDbFailed = 84, kStrErrorInfo = 85, kStrTitle = 1;

class CMainFrame : public CWndBase, public IListCallbackUI {
public:
    // The profile (which may be null) takes the language and skin chosen here.
    CMainFrame(std::string instancePath, const localplayer::CNcDataProfile* profile);
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return kMainFrameClass; }
    LPCSTR GetSkinFile() override { return kMainFrameSkin; }
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    // The window has gone: the frame goes with it, and its going ends the message loop.
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Maximised or restored by any road (the start maximises the window directly): the
    // caption shows the button that undoes it.
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Neither Enter nor Escape closes the window.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return FALSE; }
    // IListCallbackUI: the alarm list's cells.
    const char* GetItemText(CControlUI* row, int item, int subItem) override;

    CWebBrowserUIEx* Browser() const { return m_pBrowser; }
    CMonitorListUI* Tree() const { return m_pTree; }
    CListUI* AlarmList() const { return m_pAlarmList; }
    // The control's dispatch, null while the viewer runs without one.
    IDispatch* Control() const { return m_pOcx; }
    const CEmapSessions* Sessions() const { return m_pSessions.get(); }

private:
    void OnClick(TNotifyUI& msg);
    void OnTreeNotify(TNotifyUI& msg);
    void ShowMaximisedButtons();
    void ShowLanguageMenu(TNotifyUI& msg);
    void ShowSkinChooser(TNotifyUI& msg);
    void ShowBox(const std::string& text, int captionNumber);

    // The data centre and the tree (main_frame_tree.cpp).
    bool LoadUserNvrs();
    void BuildDeviceTree();
    void ToggleNodeExpanded(CControlUI* row);
    bool FindNvrItem(int nvrId, TDevTreeNode** node, CControlUI** row) const;
    void FillNvrDevices(TEmapNvr& nvr, const std::vector<TEmapDevice>& records);
    void RefreshNvrDevices(TEmapNvr& nvr, const std::vector<TEmapDevice>& records);
    void ResetNvr(int nvrId);
    TEmapNvr* NvrOfRow(CControlUI* row);
    TEmapNvr* NvrById(int nvrId);
    CNcNvrData* NvrDataOf(const TEmapNvr& nvr) const;
    std::string StoredPassword(const TEmapNvr& nvr) const;

    // The control and its events (main_frame_ocx.cpp).
    void ConnectControl();
    void DisconnectControl();
    TEmapSessionEnv SessionEnv();
    TEmapSinkEnv SinkEnv();
    std::string CallControl(DISPID method, const corvane::com::CVariant& arg);
    // The poll's calls, on the poll worker's threads: they leave the window's call state alone.
    std::string CallControlForPoll(DISPID method, int number) const;
    void StartPollWorker();
    void StopPollWorker();
    void OnPagePreview(const std::string& pageText);

    // The alarm list (main_frame_alarms.cpp).
    void RefillAlarmList();

    std::string m_strInstancePath;
    const localplayer::CNcDataProfile* m_pProfile = nullptr;
    std::unique_ptr<CNcGlobal> m_pGlobal;
    std::unique_ptr<CNcLocalDataCenter> m_pDataCenter;
    CWebBrowserUIEx* m_pBrowser = nullptr;
    CMonitorListUI* m_pTree = nullptr;
    CListUI* m_pAlarmList = nullptr;
    IDispatch* m_pOcx = nullptr;
    std::unique_ptr<CNvrOcxEventListener> m_pSink;
    IConnectionPoint* m_pEventPoint = nullptr;
    DWORD m_dwCookie = 0;
    std::unique_ptr<CEmapSessions> m_pSessions;
    std::unique_ptr<CEmapPollWorker> m_pPoll;
    // The viewer's part of each NVR of the tree, by its data centre object.
    std::map<const CNcNvrData*, TEmapNvr> m_mapNvrs;
    // The user's area names, in the order of its record.
    std::vector<std::string> m_vecAreas;
    CEmapAlarmStore m_alarms;
    std::vector<TEmapListedAlarm> m_vecRows;
    std::string m_strCell;
    bool m_bInCall = false;
};

}  // namespace mapdesk
