// The playback page's host: the skin's "playback" control hosts the playback tab's page, a native child window of the main window made at the first switch to the
// page, placed over the control and shown only while the control shows.
#pragma once

#include <functional>
#include <memory>

#include "compat/uitk/wnd_host.h"

class CPlaybackPageWnd;
class CPlaybackTab;

class CMainPlaybackHostUI : public CWndHostUI {
public:
    CMainPlaybackHostUI();
    ~CMainPlaybackHostUI() override;
    const char* GetClass() const override { return "MainPlaybackHostUI"; }

    // Makes the page for the tab once, as a child of `parent`; false when it cannot be made.
    bool CreatePage(HWND parent, CPlaybackTab* tab);
    CPlaybackPageWnd* Page() const { return m_pPage.get(); }
    // Told once the page is made.
    std::function<void(CPlaybackPageWnd*)> m_fnPageMade;
    // The page goes before its tab does.
    void DestroyPage();

private:
    std::unique_ptr<CPlaybackPageWnd> m_pPage;
};
