// CWndSplitMonitor: an extra monitor window for another screen, with its own device tree,
// tool bar and up to 32 panes. The monitor-window list opens these windows when the desktop
// scheme asks for more screens; a closing one hands its panes back and the panes are
// divided again among the windows left.
#pragma once

#include "client/monitor/monitor_ptz_owner.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/uikit/mdl_drop_target.h"

class CDropSource;

// The screen lock of a split window: armed with the profile's lock time while the lock
// setting is on (never in web mode), re-armed by the mouse.
constexpr UINT TIMER_ID_SPLIT_LOCK_SCREEN = 1026;
// A minimised window locked by the timer shows the lock this soon after it is restored.
constexpr UINT SPLIT_LOCK_AFTER_RESTORE_MS = 5;
// The tree's header strip that folds the tree: its height, and the width left out on the
// right (where the header's buttons sit).
constexpr int SPLIT_TREE_HEADER_HEIGHT = 22;
constexpr int SPLIT_TREE_HEADER_RIGHT = 80;

// What a press on a row of the split window's tree drags: 1 a ready NVR (not on its tool
// icons), 2 a device (3 on its first state icon, 4 on its second), 0 nothing.
int SplitTreeDragKind(CControlUI* row);

class CWndSplitMonitor : public CMonitorWndBase {
public:
    CWndSplitMonitor();
    ~CWndSplitMonitor() override;

    const char* GetWindowClassName() const override { return "NCWndSplitMonitor"; }
    LPCSTR GetSkinFile() override;
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Return in the search box searches and selects the text; Escape does nothing.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void Notify(TNotifyUI& msg) override;
    // The pane controls, the device tree and the window's PTZ panel "MonitorPtz".
    CControlUI* CreateControl(const char* pstrClass) override;
    CMonitorPtz* PtzPanel() const { return m_pPtz; }

    // Hands the panes back, leaves the monitor-window list and lets the other windows divide
    // the panes again; runs once (close button or destruction, whichever comes first).
    void TearDown();
    // Arms the lock timer again with the profile's lock time (nothing in web mode or while
    // the lock setting is off).
    void RearmScreenLock();
    bool LockSettingOn() const;

    bool m_bIconicAtLock = false;

private:
    void OnClick(TNotifyUI& msg);
    void OnTreeItemClick(TNotifyUI& msg, bool areaItem);
    void OnTreeDragStart(TNotifyUI& msg);
    void OnLockTimer();
    // The tree's header: a click in the strip of the shown tree folds it, a click on the
    // folded header shows it again.
    void TreeHeaderClick(POINT pt);
    void ShowControl(const char* name, bool show);

    CDropSource* m_pDropSource = nullptr;
    // The drop target of the window: device drags reach the pane play windows under the cursor.
    CMDLDropTarget* m_pDropTarget = nullptr;
    bool m_bTornDown = false;
    // The PTZ panel steers the camera of this window's focus pane through its own sender.
    CMonitorPtzOwner m_ptzOwner{this};
    CMonitorPtz* m_pPtz = nullptr;
};
