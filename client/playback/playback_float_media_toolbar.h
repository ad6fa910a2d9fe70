// The floating pane toolbars: while the pane toolbars are not pinned inside the panes, a top
// and a bottom toolbar float over the pane under the mouse and carry that pane's title row
// and playback buttons. Like the full-screen toolbar it keeps no playback state: each button
// runs the tab's operation for the bound pane, each refresh reads the pane.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/wnd_base.h"

class CPlaybackPageWnd;

class CPlaybackFloatMediaToolbar : public CWndBase {
public:
    // The page runs the pane commands that open windows (decoder status, tags); null leaves
    // them out.
    CPlaybackFloatMediaToolbar(CPlaybackTab* tab, CPlaybackPageWnd* page, bool topBar)
        : m_bTopBar(topBar ? 1 : 0), m_pTab(tab), m_pPage(page) {}
    const char* GetWindowClassName() const override { return "PlaybackFloatMediaToolbar"; }
    LPCSTR GetSkinFile() override { return "PlaybackFloatMediaToolbar.xml"; }
    void Notify(TNotifyUI& msg) override;

    void UpdateCtrls();
    void UpdateBackPlayCtrl();
    void UpdatePlayTime();
    void SetBtnState(const char* name, bool show, bool styled, bool lit);
    void SetCtrlImageOrText(const char* name, const char* value, bool asImage, bool alsoToolTip);
    // The width the bottom bar's shown buttons (and the volume slider, when it shows) take.
    int ShownButtonsWidth();

    int m_nPaneIndex = -1;
    int m_bTopBar;

private:
    // The NVR of the bound pane when the client holds it (0 otherwise).
    uint8_t PaneNvr() const;
    void ApplyStateBlock(int state);
    void ApplyResets(int state);
    void ShowLabel(const char* name, bool show);
    void SetTip(const char* name, const char* text);

    CPlaybackTab* m_pTab;
    CPlaybackPageWnd* m_pPage;
};
