/*
 * Keeps the media window lined up with its pane. Place asks m_fnView for the play state and
 * picture size, has PlaceInPane work out the rectangle, then moves the window and matches its
 * visibility to the pane's. SetPos does this for a new pane rectangle, LayoutMediaWnd for the
 * present one.
 */
#include "recplayer/app/player_pane.h"

#include <cstring>

#include "compat/win32/win32.h"

RECT PlaceInPane(const RECT& pane, const TPaneView& view) {
    RECT r{pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1};
    const bool running = view.nPlayState == 2 || view.nPlayState == 3;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!running || view.nPicWidth <= 0 || view.nPicHeight <= 0 || w <= 0 || h <= 0) return r;
    // A picture wider than the pane fills the width: 1920 by 1080 in an inside of 800 by 600
    // becomes 800 by 450, starting 75 below the top. The products are 64-bit so that they cannot
    // overflow.
    if (double(view.nPicWidth) / view.nPicHeight > double(w) / h) {
        const int height = int(int64_t(w) * view.nPicHeight / view.nPicWidth);
        r.top = (r.top + r.bottom) / 2 - height / 2;
        r.bottom = r.top + height;
    } else {
        const int width = int(int64_t(h) * view.nPicWidth / view.nPicHeight);
        r.left = (r.left + r.right) / 2 - width / 2;
        r.right = r.left + width;
    }
    return r;
}

LPVOID CPlayerPaneUI::GetInterface(const char* name) {
    if (strcmp(name, "PlayerPane") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CPlayerPaneUI::Place(const RECT& rc) {
    // Without a media window, as during full screen, nothing is moved.
    if (!m_hMedia) return;
    const RECT r = PlaceInPane(rc, m_fnView ? m_fnView() : TPaneView{});
    MoveWindow(m_hMedia, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    const bool shown = IsWindowVisible(m_hMedia) != FALSE;
    if (IsVisible() && !shown) ShowWindow(m_hMedia, SW_SHOW);
    if (!IsVisible() && shown) ShowWindow(m_hMedia, SW_HIDE);
}

void CPlayerPaneUI::SetPos(RECT rc, bool needInvalidate) {
    Place(rc);
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
}

void CPlayerPaneUI::LayoutMediaWnd() { Place(GetPos()); }

void CPlayerPaneUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && m_hMedia && m_fnDoubleClick) m_fnDoubleClick();
    CHorizontalLayoutUI::DoEvent(event);
}
