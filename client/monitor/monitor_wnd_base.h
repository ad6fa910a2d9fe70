// CMonitorWndBase: what every monitor window shares (the main window, the split monitor
// windows and the full-screen windows): its kind, its screen, the range of global panes it
// shows and the pane play windows it hosts. The windows are made by their owners; tests
// make them directly.
#pragma once

#include <vector>

#include "client/monitor/dev_tree_build.h"

#include "client/monitor/pane_split.h"
#include "client/uikit/wnd_base.h"

class CMonitorListUI;
struct TMonitorConnectEnv;
struct TMonitorWndRegistry;

class CMonitorWndBase : public CWndBase {
public:
    CMonitorWndBase(int kind, TMonitorWndRegistry* registry);
    ~CMonitorWndBase() override;

    const char* GetWindowClassName() const override { return "MonitorWndBase"; }
    LPCSTR GetSkinFile() override;
    void Notify(TNotifyUI& msg) override { HandleTreeNotify(msg); }
    // The device tree's notifications this window acts on itself; true when handled.
    virtual bool HandleTreeNotify(TNotifyUI& msg);
    // The skin's "MonitorList" class is the device tree.
    CControlUI* CreateControl(const char* pstrClass) override;
    // The device tree "MonitorDeviceTree", null before the skin is loaded.
    CMonitorListUI* GetDevTree();
    // The builders' view of the client's services, with this window owning the boxes.
    TDevTreeEnv TreeEnv();
    // Rebuilds the device tree from the data centre.
    void BuildDevTree();
    // Menu clicks of the tree's menus and the client menu (the click record is freed here).
    LRESULT OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuNotify(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // The search box's step over the device tree.
    void DoDevTreeSearch();

    // Takes over the global panes first..last: their play windows move into this window,
    // in range order.
    virtual void ResetPaneRange(int first, int last, int refresh, int keepFocus);

    int m_nKind;
    int m_nScreenIndex = -1;
    int m_nFirstPane = -1;
    int m_nLastPane = -1;
    std::vector<HWND> m_vecHostedPlayWnds;
    std::vector<TDevTreeNode*> m_vecNvrNodes;
    TMonitorWndRegistry* m_pRegistry;
    // The client's services the tree's commands use (data centre, main window); not owned.
    TMonitorConnectEnv* m_pServices = nullptr;
};

// A new sort order of the encoder lists in every registered window (or the asking one alone).
void MonitorWndsApplyDevSortType(CMonitorWndBase* asking, int sortType);

// Puts a monitor window onto display `monitorIndex` (enumeration order), filling it; with
// fewer displays it is centred on the first. False without any display.
bool PlaceMonitorWndOnMonitor(CMonitorWndBase* wnd, int monitorIndex);
