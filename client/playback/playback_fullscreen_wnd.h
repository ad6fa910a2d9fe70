// Full-screen playback: the sixteen panes of the tab in a popup over one monitor's work
// area. The panes' media windows are borrowed (re-parented in, and back out on exit); the
// window lays the panes out like the page, keeps each picture fitted to its pane, binds
// the floating toolbar to the pane under the mouse, and closes on Escape or a double click.
#pragma once

#include <functional>
#include <memory>

#include "client/playback/playback_float_toolbar.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/wnd_base.h"

class CRecMediaWnd;

class CPlaybackFullScreenBodyUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "PlaybackFullScreenBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetLayout(int cells) { m_nLayout = cells; }
    void SetMaxPane(int pane) { m_nMaxPane = pane; }
    int Layout() const { return m_nLayout; }
    int MaxPane() const { return m_nMaxPane; }

private:
    int m_nLayout = 16;
    int m_nMaxPane = 0;
};

class CPlaybackFullScreenWnd;

class CPlaybackFullScreenPaneUI : public CHorizontalLayoutUI {
public:
    CPlaybackFullScreenPaneUI(CPlaybackTab* tab, CPlaybackFullScreenWnd* wnd) : m_pTab(tab), m_pWnd(wnd) {}
    const char* GetClass() const override { return "PlaybackFullScreenPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetMediaWnd(CRecMediaWnd* wnd) { m_pMediaWnd = wnd; }
    CRecMediaWnd* MediaWnd() const { return m_pMediaWnd; }
    // Puts the media window over the pane's picture area without laying the pane out.
    void PlaceMediaWnd();

private:
    CPlaybackTab* m_pTab;
    CPlaybackFullScreenWnd* m_pWnd;
    CRecMediaWnd* m_pMediaWnd = nullptr;
};

class CPlaybackFullScreenWnd : public CWndBase {
public:
    explicit CPlaybackFullScreenWnd(CPlaybackTab* tab) : m_pTab(tab) {}
    const char* GetWindowClassName() const override { return "PlaybackFullScreenWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackFullScreenWnd.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI&) override {}
    CControlUI* CreateControl(const char* pstrClass) override;

    void SetPaneMediaWnd(CRecMediaWnd* wnd, int paneIndex);
    // The owner's pane count and maximised pane (0 for none).
    void SetBodyLayout(int cells, int maxPane);
    // Binds the floating toolbar to the pane whose bottom strip holds the point (client
    // coordinates), to the display-mode view in the body's top strip, or hides it.
    void MoveFloatToolbar(int x, int y);
    void ExitFullScreen();
    void RestoreMediaWnds();

    // The floating toolbar's state: its pane index (-1 unbound), place and visibility.
    int ToolbarPane() const { return m_nToolbarPane; }
    RECT ToolbarRect() const { return m_rcToolbar; }
    bool ToolbarShown() const { return m_bToolbarShown; }

    CPlaybackFloatToolbar* Toolbar() const { return m_pToolbar.get(); }

    // What the owner supplies: the window the media windows go back to (the detached
    // window while it is in use, else the main window); hiding the floating pane toolbars
    // there; laying the page out again; and the end of the window (the owner forgets it).
    HWND m_hRestoreParent = nullptr;
    std::function<void()> m_fnHideFloatToolbars;
    std::function<void()> m_fnRelayoutBody;
    std::function<void()> m_fnDestroyed;

private:
    CPlaybackFullScreenPaneUI* Pane(int n);
    void SetToolbar(int pane, RECT place, bool shown);

    CPlaybackTab* m_pTab;
    std::unique_ptr<CPlaybackFloatToolbar> m_pToolbar;
    int m_nToolbarPane = -1;
    RECT m_rcToolbar{};
    bool m_bToolbarShown = false;
};
