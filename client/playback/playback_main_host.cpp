/*
 * Creates the page window on first demand, attaches it to the host control and tears both down
 * together.
 */
#include "client/playback/playback_main_host.h"

#include "client/playback/playback_page_wnd.h"

CMainPlaybackHostUI::CMainPlaybackHostUI() = default;

CMainPlaybackHostUI::~CMainPlaybackHostUI() { DestroyPage(); }

void CMainPlaybackHostUI::DestroyPage() {
    HWND wnd = Detach();
    // The window goes before the page object that handles its messages; IsWindow covers one
    // already destroyed.
    if (wnd && IsWindow(wnd)) DestroyWindow(wnd);
    m_pPage.reset();
}

bool CMainPlaybackHostUI::CreatePage(HWND parent, CPlaybackTab* tab) {
    // Repeated calls succeed without making a second page or calling m_fnPageMade again.
    if (m_pPage) return true;
    if (!parent || !tab) return false;
    auto page = std::make_unique<CPlaybackPageWnd>(tab);
    if (!page->Create(parent, "PlaybackPage", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0))
        return false;
    m_pPage = std::move(page);
    if (!Attach(m_pPage->GetHWND())) return false;
    if (m_fnPageMade) m_fnPageMade(m_pPage.get());
    return true;
}
