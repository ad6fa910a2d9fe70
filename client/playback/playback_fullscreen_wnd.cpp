/*
 * Lays out the borrowed media windows in a full-screen grid and moves one toolbar to wherever the
 * mouse calls for it. The body's SetPos sizes the panes, and each pane's SetPos in turn places its
 * media window. InitWindow hooks three callbacks into the tab, bringing in pane refreshes, mouse
 * moves and Escape; OnFinalMessage unhooks them. On exit the media windows must go back to their
 * former parent before this window closes, since destroying a parent window destroys its children.
 */
#include "client/playback/playback_fullscreen_wnd.h"

#include <cstdio>
#include <cstring>

#include "client/playback/playback_page_wnd.h"
#include "client/playback/rec_media_wnd.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kStripHeight = 31, kModeBarWidth = 134, kModeBarHeight = 26;

// Right and bottom edges are outside: with left 0 and right 10, x = 9 is a hit and x = 10 is not.
bool Holds(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

LPVOID CPlaybackFullScreenBodyUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PlaybackFullScreenBody") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// A maximised pane fills the body; otherwise an n x n grid of cells two pixels short of
// their steps, row by row, the panes beyond it hidden.
void CPlaybackFullScreenBodyUI::SetPos(RECT rc, bool needInvalidate) {
    // The base control's SetPos is called instead of the horizontal layout's, which would line the
    // panes up side by side.
    CControlUI::SetPos(rc, needInvalidate);
    // A cell count other than 1, 4, 9 or 16 gives 0, and without a maximised pane the panes then
    // stay where they are.
    const int n = m_nLayout == 16 ? 4 : m_nLayout == 9 ? 3 : m_nLayout == 4 ? 2 : m_nLayout == 1 ? 1 : 0;
    if (!m_nMaxPane && !n) return;
    // A maximised pane is allowed with n = 0, hence the guard against dividing by zero.
    const int stepX = n ? (rc.right - rc.left) / n : 0, stepY = n ? (rc.bottom - rc.top) / n : 0;
    for (int p = 1; p <= 16; ++p) {
        char name[40];
        std::snprintf(name, sizeof name, "playbackfullscreenpane%d", p);
        CControlUI* pane = nullptr;
        for (int i = 0; i < GetCount() && !pane; ++i)
            if (GetItemAt(i)->GetName() == name) pane = GetItemAt(i);
        if (!pane) continue;
        bool shown;
        RECT r{rc.left, rc.top, rc.left, rc.top};
        if (m_nMaxPane) {
            shown = p == m_nMaxPane;
            if (shown) r = rc;
        } else if (n == 1) {
            shown = p == 1;
            if (shown) r = rc;
        } else {
            shown = p <= n * n;
            if (shown) {
                // With n = 3 in a 1920 x 1080 body at the origin the steps are 640 and 360; pane 5
                // gets row 1, column 1, so it starts at 640, 360 and measures 638 x 358.
                const int row = (p - 1) / n, col = (p - 1) % n;
                r = RECT{rc.left + col * stepX, rc.top + row * stepY, 0, 0};
                r.right = r.left + stepX - 2, r.bottom = r.top + stepY - 2;
            }
        }
        // Visibility must be set before the position: the pane's SetPos calls PlaceMediaWnd, which
        // shows or hides the media window by the pane's visibility.
        pane->SetVisible(shown);
        pane->SetPos(r, needInvalidate);
    }
}

LPVOID CPlaybackFullScreenPaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, "PlaybackFullScreenPane") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CPlaybackFullScreenPaneUI::SetPos(RECT rc, bool needInvalidate) {
    // The rectangle is stored first because PlaceMediaWnd reads it.
    m_rcItem = rc;
    PlaceMediaWnd();
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
}

void CPlaybackFullScreenPaneUI::PlaceMediaWnd() {
    if (!m_pMediaWnd) return;
    const RECT& p = m_rcItem;
    // One pixel is left free on each side of the pane.
    RECT r{p.left + 1, p.top + 1, p.right - 1, p.bottom - 1};
    // PaneNo counts from 1, the tab's panes from 0.
    const int index = m_pMediaWnd->PaneNo() - 1;
    if (index >= 0 && index < CPlaybackTab::kPanes) {
        const uint8_t state = m_pTab->View(index).byState;
        // Only in states 3 and 4 is the area fitted to the decoder's picture size; otherwise the
        // media window takes the whole inner area.
        if (state == 3 || state == 4) {
            const CRecPlaybackDecoder& d = m_pTab->Decoder(index);
            r = PictureRect(r, d.m_nPicWidth, d.m_nPicHeight, m_pTab->ScreenMode());
        }
    }
    HWND h = m_pMediaWnd->GetHWND();
    ::MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // The native window does not follow the control's visibility by itself, so it is matched here,
    // and only when the two differ.
    const bool shown = IsVisible();
    if (shown != (::IsWindowVisible(h) != FALSE)) ::ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
}

void CPlaybackFullScreenPaneUI::DoEvent(TEventUI& e) {
    if (m_pWnd && ::IsWindow(m_pWnd->GetHWND())) {
        if (e.Type == UIEVENT_MOUSEMOVE) m_pWnd->MoveFloatToolbar(e.ptMouse.x, e.ptMouse.y);
        // The double click ends here and is not passed to the layout.
        if (e.Type == UIEVENT_DBLCLICK) return m_pWnd->ExitFullScreen();
    }
    CHorizontalLayoutUI::DoEvent(e);
}

CControlUI* CPlaybackFullScreenWnd::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "PlaybackFullScreenBody") == 0) return new CPlaybackFullScreenBodyUI;
    if (std::strcmp(pstrClass, "PlaybackFullScreenPane") == 0) return new CPlaybackFullScreenPaneUI(m_pTab, this);
    return nullptr;
}

// Takes the pane number from 1; null when the skin has no such control or it is of another class.
CPlaybackFullScreenPaneUI* CPlaybackFullScreenWnd::Pane(int n) {
    char name[40];
    std::snprintf(name, sizeof name, "playbackfullscreenpane%d", n);
    CControlUI* c = m_PaintManager.FindControl(name);
    return c ? static_cast<CPlaybackFullScreenPaneUI*>(c->GetInterface("PlaybackFullScreenPane")) : nullptr;
}

void CPlaybackFullScreenWnd::SetPaneMediaWnd(CRecMediaWnd* wnd, int paneIndex) {
    if (!wnd) return;
    if (CPlaybackFullScreenPaneUI* p = Pane(paneIndex + 1)) {
        // Only the pointer is kept; the media window is neither re-parented nor owned here.
        p->SetMediaWnd(wnd);
        p->PlaceMediaWnd();
    }
}

void CPlaybackFullScreenWnd::SetBodyLayout(int cells, int maxPane) {
    CControlUI* c = m_PaintManager.FindControl("playerFullScreenBody");
    auto* body = c ? static_cast<CPlaybackFullScreenBodyUI*>(c->GetInterface("PlaybackFullScreenBody")) : nullptr;
    if (!body) return;
    body->SetLayout(cells);
    body->SetMaxPane(maxPane);
    // The setters just store numbers; the panes move when the body is next laid out.
    m_PaintManager.NeedUpdate();
}

void CPlaybackFullScreenWnd::InitWindow() {
    m_pToolbar = std::make_unique<CPlaybackFloatToolbar>(m_pTab);
    m_pToolbar->Create(m_hWnd, "RecPlaybackFloatToolbarWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       0, 0, 0, 0, 0);
    ::ShowWindow(m_pToolbar->GetHWND(), SW_HIDE);
    // A refreshed pane: its picture placed again, and the toolbar when it is bound to it.
    m_pTab->m_fnFullScreenRefresh = [this](int index) {
        if (CPlaybackFullScreenPaneUI* p = Pane(index + 1)) p->PlaceMediaWnd();
        if (::IsWindowVisible(m_hWnd) && m_pToolbar && m_pToolbar->m_nPaneIndex == index) m_pToolbar->UpdateCtrls();
    };
    // The media windows pass on their mouse moves and Escape while this window shows.
    m_pTab->m_fnFullScreenMouseMove = [this](POINT screen) {
        // The point arrives in screen coordinates, while the strips are tested in client
        // coordinates.
        if (!::IsWindowVisible(m_hWnd)) return;
        ::ScreenToClient(m_hWnd, &screen);
        MoveFloatToolbar(screen.x, screen.y);
    };
    m_pTab->m_fnFullScreenEscape = [this] {
        if (::IsWindowVisible(m_hWnd)) ExitFullScreen();
    };
}

void CPlaybackFullScreenWnd::SetToolbar(int pane, RECT place, bool shown) {
    m_nToolbarPane = pane;
    // Hiding keeps the last place, so ToolbarRect still reports it.
    if (shown) m_rcToolbar = place;
    m_bToolbarShown = shown;
    if (!m_pToolbar) return;
    m_pToolbar->m_nPaneIndex = pane;
    // Binding and refreshing come before showing, so the toolbar does not appear with the previous
    // pane's buttons.
    m_pToolbar->UpdateCtrls();
    HWND h = m_pToolbar->GetHWND();
    if (!shown) {
        if (::IsWindowVisible(h)) ::ShowWindow(h, SW_HIDE);
        return;
    }
    ::MoveWindow(h, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    // The toolbar is raised above the media windows only when it appears, not on each mouse move.
    if (!::IsWindowVisible(h)) {
        ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::ShowWindow(h, SW_SHOW);
    }
}

void CPlaybackFullScreenWnd::MoveFloatToolbar(int x, int y) {
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n) {
        CPlaybackFullScreenPaneUI* p = Pane(n);
        if (!p || !p->IsVisible()) continue;
        const RECT r = p->GetPos();
        // For a pane whose bottom is 358 the strip runs from 327 up to 357, leaving the last pixel
        // row free.
        const RECT strip{r.left + 1, r.bottom - kStripHeight, r.right - 1, r.bottom - 1};
        if (Holds(strip, x, y))
            return SetToolbar(n - 1, RECT{r.left + 1, r.bottom - kStripHeight, r.right - 1, r.bottom - 1}, true);
    }
    if (CControlUI* body = m_PaintManager.FindControl("playerFullScreenBody")) {
        const RECT b = body->GetPos();
        // The whole width of the top band calls up the mode bar, though the bar is narrower: in a
        // body 1920 wide from 0 it spans 893 to 1027. Pane strips were tested earlier and win
        // where they overlap.
        if (Holds(RECT{b.left, b.top, b.right, b.top + kModeBarHeight}, x, y)) {
            const int left = (b.right - b.left - kModeBarWidth) / 2;
            return SetToolbar(-1, RECT{left, b.top, left + kModeBarWidth, b.top + kModeBarHeight}, true);
        }
    }
    SetToolbar(-1, m_rcToolbar, false);
}

void CPlaybackFullScreenWnd::RestoreMediaWnds() {
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n) {
        CPlaybackFullScreenPaneUI* p = Pane(n);
        if (!p || !p->MediaWnd()) continue;
        ::SetParent(p->MediaWnd()->GetHWND(), m_hRestoreParent);
        if (m_fnHideFloatToolbars) m_fnHideFloatToolbars();
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    // The page is laid out last, when the media windows are back under their parent.
    if (m_fnRelayoutBody) m_fnRelayoutBody();
}

void CPlaybackFullScreenWnd::ExitFullScreen() {
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) m_pTab->UpdatePlaybackPaneCtrls(i);
    RestoreMediaWnds();
    // The close is posted, not sent, so the key or mouse handler that led here can finish before
    // OnFinalMessage deletes the object.
    if (OnPreClose() && ::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}

LRESULT CPlaybackFullScreenWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) ExitFullScreen();
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CPlaybackFullScreenWnd::OnFinalMessage(HWND hWnd) {
    // These callbacks captured this window and would otherwise be called on a deleted object.
    m_pTab->m_fnFullScreenRefresh = nullptr;
    m_pTab->m_fnFullScreenMouseMove = nullptr;
    m_pTab->m_fnFullScreenEscape = nullptr;
    CWndBase::OnFinalMessage(hWnd);
    // The owner is told before the delete, because the callback is itself a member. The object
    // deletes itself, so it must be allocated with new and not be held by a smart pointer.
    if (m_fnDestroyed) m_fnDestroyed();
    delete this;
}
