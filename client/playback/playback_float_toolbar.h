// The toolbar of full-screen playback: bound to a pane it carries that pane's playback
// buttons, unbound it carries the three display-mode buttons. It keeps no playback state:
// each button runs the tab's operation for the bound pane, each refresh reads the pane.
#pragma once

#include "client/playback/playback_tab.h"
#include "client/uikit/wnd_base.h"

// A toolbar's volume slider while its pane plays: hidden while muted, else shown (with the
// decoder's volume when it comes back).
void FollowVolumeSlider(CControlUI* slider, const CRecPlaybackDecoder& d);

class CPlaybackFloatToolbar : public CWndBase {
public:
    explicit CPlaybackFloatToolbar(CPlaybackTab* tab) : m_pTab(tab) {}
    const char* GetWindowClassName() const override { return "PlaybackFloatToolbar"; }
    LPCSTR GetSkinFile() override { return "PlaybackFloatToolbar.xml"; }
    void Notify(TNotifyUI& msg) override;

    void UpdateCtrls();
    void SetBtnState(const char* name, bool show, bool styled, bool lit);
    void SetBtnImage(const char* name, const char* image);
    int m_nPaneIndex = -1;

private:
    void SetTip(const char* name, const char* text);
    CPlaybackTab* m_pTab;
};
