// The page's animations: the fly-in of the pane controls a range, lock or search mode shows,
// and the flash of a snapshot over the pane's camera tag. While the detached copy is open
// they play there only.
#include <cstdio>
#include <cstring>

#include "client/playback/playback_anim.h"
#include "client/playback/playback_page_wnd.h"

namespace {

RECT PosOf(CPaintManagerUI& pm, const char* pattern, int paneNo) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, paneNo);
    CControlUI* c = pm.FindControl(name);
    return c ? c->GetPos() : RECT{0, 0, 0, 0};
}

RECT Square(LONG left, LONG top) { return RECT{left, top, left + 20, top + 20}; }

}  // namespace

// A control not laid out yet flies in from a 20-pixel square of its pane: the search and
// zoom buttons at their places in the pane's title row, the scale's buttons at the scale's
// corner, the others at the pane's top right.
RECT CPlaybackPageWnd::FlyInFallback(const std::string& pattern, int paneNo) {
    const RECT pane = PosOf(m_PaintManager, "playbackplayer%d", paneNo);
    const bool ranged = m_pTab->Records().m_atPane[paneNo - 1].m_bRangeActive != 0;
    if (pattern == "playbackctrlsearchstart%d") return Square(pane.right - (ranged ? 221 : 201), pane.top + 1);
    if (pattern == "playbackctrlsearchclear%d") return Square(pane.right - (ranged ? 201 : 181), pane.top + 1);
    if (pattern == "playbacktoolbareptzzoom%d") return Square(pane.right - (ranged ? 221 : 201), pane.top + 1);
    if (pattern == "playbacktoolbareptzdrag%d") return Square(pane.right - (ranged ? 201 : 181), pane.top + 1);
    const RECT scale = PosOf(m_PaintManager, "scale%d", paneNo);
    if (pattern == "playbackscalerecsearchstart%d") return Square(scale.left + 40, scale.top);
    if (pattern == "playbackscalerecsearchclear%d") return Square(scale.left + 60, scale.top);
    if (pattern.rfind("playbackscale", 0) == 0) return Square(scale.left, scale.top);
    return Square(pane.right - 21, pane.top + 1);
}

void CPlaybackPageWnd::FlyInPaneCtrls(int paneNo, const std::vector<std::string>& patterns) {
    if (paneNo < 1 || paneNo > CPlaybackTab::kPanes) return;
    char name[64];
    for (const std::string& p : patterns) {
        // The detached copy leaves the scale's search buttons still.
        if (m_pMain && p.rfind("playbackscalerecsearch", 0) == 0) continue;
        std::snprintf(name, sizeof name, p.c_str(), paneNo);
        FlyInControl(&m_PaintManager, name, FlyInFallback(p, paneNo));
    }
}

void CPlaybackPageWnd::FlashSnapshot(int index) {
    const int n = index + 1;
    char player[32], tag[40];
    std::snprintf(player, sizeof player, "playbackplayer%d", n);
    std::snprintf(tag, sizeof tag, "playbacktoolbarcameratag%d", n);
    CControlUI* p = m_PaintManager.FindControl(player);
    CControlUI* t = m_PaintManager.FindControl(tag);
    if (!p || !t) return;
    const RECT tr = t->GetPos(), pr = p->GetPos();
    const bool laidOut = tr.left || tr.top || tr.right || tr.bottom;
    PlayPlaybackFlyIn(&m_PaintManager,
                      laidOut ? Square(tr.left, tr.top) : RECT{pr.left + 20, pr.top + 1, pr.left + 40, pr.top + 21});
}

void CPlaybackPageWnd::BindAnimations() {
    m_pTab->m_fnFlyIn = [this](int paneNo, const std::vector<std::string>& patterns) {
        (m_pTwin ? m_pTwin : this)->FlyInPaneCtrls(paneNo, patterns);
    };
    m_pTab->m_fnSnapshotFlash = [this](int index) {
        if (m_pTab->m_bToolbarPinned) (m_pTwin ? m_pTwin : this)->FlashSnapshot(index);
    };
}
