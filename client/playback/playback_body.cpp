#include "client/playback/playback_body.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

LPVOID CPlaybackBodyUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "PlaybackBody") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CPlaybackBodyUI::Pane(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "playbackplayer%d", n);
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* c = GetItemAt(i); c && c->GetName() == name) return c;
    return nullptr;
}

void CPlaybackBodyUI::SetLayout(int cells) {
    if (cells != 1 && cells != 4 && cells != 9 && cells != 16) return;
    m_nLayout = cells;
    SetPos(m_rcItem);
}

void CPlaybackBodyUI::SetMaxPane(int pane) {
    if (pane < 0 || pane > 16) return;
    m_nMaxPane = pane;
    SetPos(m_rcItem);
}

void CPlaybackBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    const int side = m_nLayout == 1 ? 1 : m_nLayout == 4 ? 2 : m_nLayout == 9 ? 3 : 4;
    const int gap = m_iChildPadding;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    for (int n = 1; n <= 16; ++n) {
        CControlUI* p = Pane(n);
        if (!p) continue;
        const bool shown = m_nMaxPane ? n == m_nMaxPane : n <= m_nLayout;
        p->SetVisible(shown);
        if (!shown) continue;
        if (m_nMaxPane) {
            p->SetPos(rc, needInvalidate);
            continue;
        }
        const int row = (n - 1) / side, col = (n - 1) % side;
        const int cw = (w - gap * (side - 1)) / side, ch = (h - gap * (side - 1)) / side;
        RECT cell{rc.left + col * (cw + gap), rc.top + row * (ch + gap), 0, 0};
        cell.right = col == side - 1 ? rc.right : cell.left + cw;
        cell.bottom = row == side - 1 ? rc.bottom : cell.top + ch;
        p->SetPos(cell, needInvalidate);
    }
    if (m_fnPlaced) m_fnPlaced();
}

LPVOID CPlaybackPaneUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "PlaybackPane") == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

namespace {

// A pane narrower than its toolbar's buttons would leave the last buttons past its right
// edge, clipped and under the next pane, where a click never reaches them. The row's shown
// children then share the row's width in proportion to their widths, with no gaps between
// them, so that every button stays inside the pane.
void FitRowInPane(CContainerUI* row) {
    const RECT pos = row->GetPos();
    const RECT inset = row->GetInset();
    const int left = pos.left + inset.left, right = pos.right - inset.right;
    std::vector<CControlUI*> shown;
    int total = 0, end = left;
    for (int i = 0; i < row->GetCount(); ++i) {
        CControlUI* c = row->GetItemAt(i);
        if (!c->IsVisible() || c->IsFloat()) continue;
        shown.push_back(c);
        const RECT r = c->GetPos();
        total += r.right - r.left;
        end = std::max<int>(end, r.right);
    }
    if (end <= right || total <= 0 || right <= left) return;
    const int room = right - left;
    int x = left, used = 0;
    for (CControlUI* c : shown) {
        const RECT r = c->GetPos();
        used += r.right - r.left;
        const int next = left + int(int64_t(used) * room / total);
        c->SetPos(RECT{x, r.top, next, r.bottom}, false);
        x = next;
    }
}

}  // namespace

void CPlaybackPaneUI::SetPos(RECT rc, bool needInvalidate) {
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    for (int i = 0; i < GetCount(); ++i)
        if (auto* row = static_cast<CContainerUI*>(GetItemAt(i)->GetInterface("HorizontalLayout"));
            row && row->IsVisible())
            FitRowInPane(row);
}

int CPlaybackPaneUI::PaneNo() const {
    int n = 0;
    return std::sscanf(GetName().GetData(), "playbackplayer%d", &n) == 1 && n >= 1 && n <= 16 ? n : 0;
}

void CPlaybackPaneUI::DoEvent(TEventUI& event) {
    if (const int n = PaneNo()) {
        if (event.Type == UIEVENT_BUTTONDOWN && m_fnPressed) m_fnPressed(n);
        if (event.Type == UIEVENT_DBLCLICK && m_fnDoubleClicked) m_fnDoubleClicked(n);
    }
    CVerticalLayoutUI::DoEvent(event);
}
