// The full-screen monitor windows: one shows the panes of the window that opened it, the
// other that window's focus pane. They own no panes: they borrow the pool's play windows of
// what they show and give them back when they close.
#pragma once

#include "client/monitor/monitor_wnd_base.h"

// What the two share: the skin, the close and caption buttons, escape, and giving back what
// was borrowed when the window closes.
class CMonitorFullScrBase : public CMonitorWndBase {
public:
    LPCSTR GetSkinFile() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    // The close and caption buttons, and the panes' own notifications.
    void Notify(TNotifyUI& msg) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Escape closes the window (and gives the panes back).
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return CWndBase::ResponseDefaultKeyEvent(wParam); }

    CMonitorWndBase* m_pOpener;

protected:
    explicit CMonitorFullScrBase(CMonitorWndBase* opener);
    // The opener takes back what the window shows; the opener forgets this window.
    virtual void GiveBack() = 0;
};

class CWndMulMonitorFullScr : public CMonitorFullScrBase {
public:
    explicit CWndMulMonitorFullScr(CMonitorWndBase* opener) : CMonitorFullScrBase(opener) {}
    const char* GetWindowClassName() const override { return "WndMulMonitorFullScr"; }
    // The opener takes its panes back; the opener forgets this window.
    void GivePanesBack();

    bool m_bFilled = false;

private:
    void GiveBack() override { GivePanesBack(); }
};

class CWndSingleMonitorFullScr : public CMonitorFullScrBase {
public:
    explicit CWndSingleMonitorFullScr(CMonitorWndBase* opener);
    const char* GetWindowClassName() const override { return "WndSingleMonitorFullScr"; }
    void InitWindow() override;
    // The opener's pane whose play window this window shows; null also drops the range.
    void SetBorrowedPane(CMonitorBodyPaneUI* pane);
    void GivePaneBack();

    CMonitorBodyPaneUI* m_pBorrowedPane = nullptr;

private:
    void GiveBack() override { GivePaneBack(); }
};
