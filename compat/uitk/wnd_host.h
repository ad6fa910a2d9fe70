// CWndHostUI: a control that holds a native child window (a video play window, say) and
// keeps it on the control: the window is re-parented into the control's window, moved and
// sized with the layout and shown or hidden with the control. The hosted window stays its
// owner's: it is handed back (not destroyed) when the control lets it go or is destroyed.
#pragma once

#include "compat/uitk/control.h"

class CWndHostUI : public CControlUI {
public:
    ~CWndHostUI() override;
    const char* GetClass() const override { return "WndHostUI"; }
    LPVOID GetInterface(const char* name) override;
    // Takes the window in; the previous one is let go first. False for a dead window or
    // while the control is in no window.
    bool Attach(HWND hwnd);
    // Lets the window go: it is re-parented to the window it had before and hidden.
    HWND Detach();
    HWND GetHostedWindow() const { return m_hHosted; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;

private:
    void Place();
    HWND m_hHosted = nullptr;
    HWND m_hOldParent = nullptr;
};
