// The controls inside a live pane: the title bar with its label, the play region over which
// the pane's play window lies, and the tool bar. The pane builds them from its own skin
// (`BuildPaneChildren`); the dialog builder makes them under their skin class names.
#pragma once

#include "compat/uitk/container.h"
#include "compat/uitk/label.h"

class CMonitorBodyPaneUI;
class IPanePlayWnd;

// "MonitorBodyPanePlayRgn": presses, drags and double clicks over the picture, and the
// play window follows the region's position.
class CMonitorBodyPanePlayRgnUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "MonitorBodyPanePlayRgnUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;

    void SetPlayWnd(IPanePlayWnd* wnd) { m_pPlayWnd = wnd; }
    IPanePlayWnd* PlayWnd() const { return m_pPlayWnd; }
    bool PressRemembered() const { return m_bPressed; }

private:
    CMonitorBodyPaneUI* Pane() const;

    IPanePlayWnd* m_pPlayWnd = nullptr;
    bool m_bPressed = false;
    POINT m_ptPress{};
};

class CMonitorBodyPaneTitleUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "MonitorBodyPaneTitleUI"; }
};

class CMonitorBodyPaneToolbarUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "MonitorBodyPaneToolbarUI"; }
};

// "PaneTitle": the tooltip is the label's text; the placeholder " " has none.
class CMonitorBodyPaneTitleLabelUI : public CLabelUI {
public:
    const char* GetClass() const override { return "MonitorBodyPaneTitleLabelUI"; }
    void SetText(const char* text) override;
};

// The active look of a pane's toggle button (two background colours, corners rounded 2 x 2),
// or none.
void SetPaneButtonActive(CControlUI* c, bool active);
// The pane's controls by skin class name, or null for a class of the toolkit.
CControlUI* CreatePaneControl(const char* cls);
// Builds the title bar, play region and tool bar into `pane`; false when the skin did not parse.
bool BuildPaneChildren(CMonitorBodyPaneUI* pane);
