#include "client/app/main_playback_page.h"

#include "client/playback/playback_page_wnd.h"

CMainPlaybackHostUI::CMainPlaybackHostUI() = default;

CMainPlaybackHostUI::~CMainPlaybackHostUI() {
    if (m_pPage && IsWindow(m_pPage->GetHWND())) DestroyWindow(m_pPage->GetHWND());
}

bool CMainPlaybackHostUI::CreatePage(HWND parent, CPlaybackTab* tab) {
    if (m_pPage) return true;
    if (!parent || !tab) return false;
    auto page = std::make_unique<CPlaybackPageWnd>(tab);
    const RECT rc = GetPos();
    if (!page->Create(parent, "PlaybackPage", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rc.left, rc.top,
                      rc.right - rc.left, rc.bottom - rc.top))
        return false;
    m_pPage = std::move(page);
    PlacePage();
    return true;
}

void CMainPlaybackHostUI::SetPos(RECT rc, bool needInvalidate) {
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    PlacePage();
}

void CMainPlaybackHostUI::SetVisible(bool visible) {
    CVerticalLayoutUI::SetVisible(visible);
    PlacePage();
}

void CMainPlaybackHostUI::SetInternVisible(bool visible) {
    CVerticalLayoutUI::SetInternVisible(visible);
    PlacePage();
}

void CMainPlaybackHostUI::PlacePage() {
    HWND wnd = m_pPage ? m_pPage->GetHWND() : nullptr;
    if (!wnd || !IsWindow(wnd)) return;
    const RECT rc = GetPos();
    const bool shown = IsVisible() && rc.right > rc.left && rc.bottom > rc.top;
    if (shown) {
        SetWindowPos(wnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pPage->PlaceMediaWnds();
    }
    ShowWindow(wnd, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}
