// The detached playback window: the whole playback page in a top-level window of its own,
// over the same tab. It holds no playback logic: it borrows the page's media windows and
// floating toolbars while it is open (and gives them back when it closes), its controls run
// the same tab operations as the page's, and the page passes every refresh of the tab on to
// it, so both copies show the same panes. At most one exists; it deletes itself when it ends.
#pragma once

#include <functional>

#include "client/playback/playback_page_wnd.h"

class CPlaybackListUI;
class INCLibData;

class CPlaybackSingleExpandWnd : public CPlaybackPageWnd {
public:
    CPlaybackSingleExpandWnd(CPlaybackTab* tab, CPlaybackPageWnd* main) : CPlaybackPageWnd(tab, main) {}
    const char* GetWindowClassName() const override { return "PlaybackSingleExpandWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackSingleExpandWnd.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void OnFinalMessage(HWND hWnd) override;

    // The window's device list (filled by the main window like its own) and its play
    // marks, refreshed with every pane refresh.
    CPlaybackListUI* PlaybackList();
    void RefreshListPlayMarks() override;

private:
    // Gives the media windows and the toolbars back to the page, which takes its panes,
    // scales and layout again.
    void GiveBackToPage();
    void OnListItemActivate(CControlUI* sender);
    void OnListItemClick(CControlUI* sender, POINT mouse);
    bool m_bGivenBack = false;
};
