// The full-screen monitor windows: one shows the panes of the window that opened it, the
// other that window's focus pane. They own no panes: they borrow the pool's play windows of
// what they show and give them back when they close.
#pragma once

#include "client/monitor/monitor_wnd_base.h"

class CWndMulMonitorFullScr : public CMonitorWndBase {
public:
    explicit CWndMulMonitorFullScr(CMonitorWndBase* opener);
    const char* GetWindowClassName() const override { return "WndMulMonitorFullScr"; }
    LPCSTR GetSkinFile() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // The close and caption buttons, and the panes' own notifications.
    void Notify(TNotifyUI& msg) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Escape closes the window (and gives the panes back).
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return CWndBase::ResponseDefaultKeyEvent(wParam); }
    // The opener takes its panes back; the opener forgets this window.
    void GivePanesBack();

    CMonitorWndBase* m_pOpener;
    bool m_bFilled = false;
};

class CWndSingleMonitorFullScr : public CMonitorWndBase {
public:
    explicit CWndSingleMonitorFullScr(CMonitorWndBase* opener);
    const char* GetWindowClassName() const override { return "WndSingleMonitorFullScr"; }
    LPCSTR GetSkinFile() override;
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return CWndBase::ResponseDefaultKeyEvent(wParam); }
    // The opener's pane whose play window this window shows; null also drops the range.
    void SetBorrowedPane(CMonitorBodyPaneUI* pane);
    void GivePaneBack();

    CMonitorWndBase* m_pOpener;
    CMonitorBodyPaneUI* m_pBorrowedPane = nullptr;
};
