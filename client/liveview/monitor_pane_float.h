// The float title and float tool bar of a monitor window: child windows that jump onto the
// pane the mouse is over and act for it, while the window's panes hide their own bars.
#pragma once

#include "client/uikit/wnd_base.h"
#include "client/uikit/skin_files.h"

class CMonitorBodyPaneUI;

class CWndMonitorPaneFloatBase : public CWndBase {
public:
    ~CWndMonitorPaneFloatBase() override;
    // A hidden child of the monitor window.
    HWND Create(HWND monitor);
    CControlUI* CreateControl(const char* cls) override;
    CMonitorBodyPaneUI* Pane() const { return m_pPane; }
    // Hides the window and lets its pane go (the pane forgets it).
    void Detach();
    // Shows the window over a pane that may take it, the pane's window hiding its own.
    void AttachToPane(CMonitorBodyPaneUI* pane);
    // Follows its pane to the pane's new place.
    void Reposition(CMonitorBodyPaneUI* pane);
    virtual void Refresh() = 0;
    // Return and Escape belong to the monitor window under the bar: it takes the keyboard
    // back and the key (a full-screen window closes), and the bar itself never closes.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

protected:
    // A visible pane of a monitor window that is not the current one already.
    bool CanAttach(CMonitorBodyPaneUI* pane) const;
    void Put(const RECT& rc);
    void ShowOnTop();
    void SetText(const char* name, const std::string& text);
    virtual void Forget(CMonitorBodyPaneUI* pane) = 0;
    // The pane takes this window as its own.
    virtual void Adopt(CMonitorBodyPaneUI* pane) = 0;
    // The window's place over the pane, as it attaches or follows.
    virtual RECT PlaceOn(CMonitorBodyPaneUI* pane, bool attaching) const = 0;

    CMonitorBodyPaneUI* m_pPane = nullptr;
};

class CWndMonitorPaneFloatTitle : public CWndMonitorPaneFloatBase {
public:
    ~CWndMonitorPaneFloatTitle() override;
    const char* GetWindowClassName() const override { return "WndMonitorPaneFloatTitle"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinPaneFloatTitle>(); }
    void Notify(TNotifyUI& msg) override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void Refresh() override;

private:
    void Forget(CMonitorBodyPaneUI* pane) override;
    void Adopt(CMonitorBodyPaneUI* pane) override;
    RECT PlaceOn(CMonitorBodyPaneUI* pane, bool attaching) const override;
    LRESULT ForwardKey(UINT uMsg, WPARAM wParam, BOOL& bHandled);
};

class CWndMonitorPaneFloatToolbar : public CWndMonitorPaneFloatBase {
public:
    ~CWndMonitorPaneFloatToolbar() override;
    const char* GetWindowClassName() const override { return "WndMonitorPaneFloatToolbar"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinPaneFloatToolbar>(); }
    void Notify(TNotifyUI& msg) override;

    void Refresh() override;

private:
    void Forget(CMonitorBodyPaneUI* pane) override;
    void Adopt(CMonitorBodyPaneUI* pane) override;
    RECT PlaceOn(CMonitorBodyPaneUI* pane, bool attaching) const override;
};
