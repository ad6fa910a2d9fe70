// The picture alone on the whole screen: a pop-up as large as the desktop whose pane takes
// the media window while full screen lasts and keeps the picture's shape there. Escape or a
// double click on the pane ends it; the window closes itself then and the next entry makes
// a new one.
#pragma once

#include <functional>

#include "client/uikit/wnd_base.h"
#include "recplayer/app/player_pane.h"

namespace localplayer {

class CPlaybackFullScreenPaneUI : public CPlayerPaneUI {
public:
    const char* GetClass() const override { return "PlaybackFullScreenPaneUI"; }
    LPVOID GetInterface(const char* name) override;
};

class CPlaybackFullScreenBodyUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "PlaybackFullScreenBodyUI"; }
    LPVOID GetInterface(const char* name) override;
};

class CPlaybackFullScreenWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "PlaybackFullScreenWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackFullScreenWnd.xml"; }
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    CControlUI* CreateControl(const char* pstrClass) override;
    void Notify(TNotifyUI&) override {}
    void InitWindow() override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return FALSE; }
    // Closed from outside while it holds the media window: full screen ends first, so that
    // the media window is not destroyed with it.
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    CPlaybackFullScreenPaneUI* Pane();
    // Takes the media window into the pane; `view` tells the picture's shape.
    void TakeMediaWnd(HWND media, std::function<TPaneView()> view);
    // Gives the media window back to `owner` and hides; the window then closes itself.
    void RestoreMediaWnd(HWND owner);
    void ExitFullScreen(HWND owner);

    // Asked to end full screen (Escape, a double click on the pane).
    std::function<void()> m_fnExit;
    // The window is gone.
    std::function<void(CPlaybackFullScreenWnd*)> m_fnClosed;
};

}  // namespace localplayer
