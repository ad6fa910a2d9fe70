// The tab's toolbar on the playback page: independent and synchronous mode, the pane
// layouts, the display modes and "close all"; and the looks the tab asks of the page (the
// current pane's border, the selected mode and display-mode buttons) and the cycle-time
// window it runs for a pane.
#include "client/playback/playback_page_wnd.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/playback/cycle_time_wnd.h"

namespace {

constexpr DWORD kSelectedBk = 0xFF1DB2E3, kCurrentBorder = 0xFFFFFF00, kPaneBorder = 0xFF24272A;

// A layout button of either copy lays out both.
void SetLayoutOfBoth(CPlaybackPageWnd& p, CPlaybackTab& t, int panes) {
    if (t.m_fnSetPaneCount)
        t.m_fnSetPaneCount(panes);
    else
        p.SetPaneLayout(panes);
}

struct TTabCommand {
    const char* name;
    void (*run)(CPlaybackPageWnd& page, CPlaybackTab& tab);
};
const TTabCommand kTabCommands[] = {
    {"playbacktoolbarbtnmulti", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.SwitchToPlaybackMultiMode(); }},
    {"playbacktoolbarbtnsync", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.SwitchToPlaybackSyncMode(); }},
    {"playbacktoolbarbtnstyle1", [](CPlaybackPageWnd& p, CPlaybackTab& t) { SetLayoutOfBoth(p, t, 1); }},
    {"playbacktoolbarbtnstyle4", [](CPlaybackPageWnd& p, CPlaybackTab& t) { SetLayoutOfBoth(p, t, 4); }},
    {"playbacktoolbarbtnstyle9", [](CPlaybackPageWnd& p, CPlaybackTab& t) { SetLayoutOfBoth(p, t, 9); }},
    {"playbacktoolbarbtnstyle16", [](CPlaybackPageWnd& p, CPlaybackTab& t) { SetLayoutOfBoth(p, t, 16); }},
    {"playbacktoolbarbtnscreen1", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.SetPlaybackScreenMode(0); }},
    {"playbacktoolbarbtnscreen2", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.SetPlaybackScreenMode(1); }},
    {"playbacktoolbarbtnscreen3", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.SetPlaybackScreenMode(2); }},
    {"playbacktoolbarbtndeleteall", [](CPlaybackPageWnd&, CPlaybackTab& t) { t.CloseAllPlaybackPanes(); }},
    {"playbacktoolbarbtnsetting", [](CPlaybackPageWnd& p, CPlaybackTab&) { p.ShowPlaybackSettingWnd(); }},
    {"playbacktoolbarbtnfullscreen", [](CPlaybackPageWnd& p, CPlaybackTab&) { p.ShowPlaybackFullScreen(); }},
    {"playbacktoolbarbtnsingle", [](CPlaybackPageWnd& p, CPlaybackTab&) { p.ShowPlaybackExpandWnd(); }},
    {"playbackbtn_toolbar_float",
     [](CPlaybackPageWnd& p, CPlaybackTab& t) { t.TogglePlaybackToolbarFloat(p.Profile()); }},
};

// A selected toggle button shows the blue background pair instead of the button image.
void SetSelectedLook(CControlUI* c, bool selected) {
    if (!c) return;
    c->SetBkColor(selected ? kSelectedBk : 0);
    c->SetAttribute("bkcolor2", selected ? "#FF308DFF" : "#00000000");
    if (auto* b = dynamic_cast<CButtonUI*>(c)) {
        b->SetNormalImage(selected ? "" : "file='button_normal.png' corner='4,4,4,4'");
        b->SetAttribute("textcolor", selected ? "#FFFFFFFF" : "#FF1E2630");
    }
}

}  // namespace

bool CPlaybackPageWnd::DispatchTabCommand(const std::string& name) {
    for (const TTabCommand& c : kTabCommands)
        if (name == c.name) {
            c.run(*this, *m_pTab);
            return true;
        }
    return false;
}

bool CPlaybackPageWnd::RunRangeWnd(std::unique_ptr<CPlaybackRangeSettingWnd> w, const char* name, int index,
                                   uint32_t from, uint32_t to) {
    w->m_nPaneIndex = index;
    w->m_dwRangeStart = from;
    w->m_dwRangeEnd = to;
    if (!w->Create(m_hWnd, name, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER, 0, 0, 0, 360,
                   200))
        return false;
    CentreOver(w->GetHWND(), m_hWnd);
    w->ShowModal();
    return w->Result() == 1;
}

void CPlaybackPageWnd::BindTabToolbar() {
    m_pTab->m_fnPaneCount = [this] { return Body() ? Body()->Layout() : 16; };
    m_pTab->m_fnSetPaneCount = [this](int n) {
        SetPaneLayout(n);
        if (m_pTwin) m_pTwin->SetPaneLayout(n);
    };
    m_pTab->m_fnPaneBorder = [this](int index, bool current) {
        char n[32];
        std::snprintf(n, sizeof n, "playbackplayer%d", index + 1);
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (CControlUI* c = p ? p->m_PaintManager.FindControl(n) : nullptr)
                c->SetBorderColor(current ? kCurrentBorder : kPaneBorder);
    };
    m_pTab->m_fnScrollScaleIntoView = [this](int pane) {
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (p) p->ScrollScaleIntoView(pane);
    };
    m_pTab->m_fnModeButtons = [this](int mode) {
        UpdateModeButtons(mode);
        if (m_pTwin) m_pTwin->UpdateModeButtons(mode);
    };
    // The cycle-time and download-time windows run modally over the page in front (the
    // detached window while it is open) with the range.
    m_pTab->m_fnCycleTimeWnd = [this](int index, uint32_t from, uint32_t to) {
        return Front()->RunRangeWnd(std::make_unique<CPlaybackCycleTimeSettingWnd>(m_pTab), "PlaybackCycleTimeSetting",
                                    index, from, to);
    };
    m_pTab->m_fnDownloadTimeWnd = [this](int index, uint32_t from, uint32_t to) {
        return Front()->RunRangeWnd(std::make_unique<CPlaybackDownloadTimeSettingWnd>(m_pTab),
                                    "PlaybackDownloadTimeSetting", index, from, to);
    };
    m_pTab->m_fnScreenMode = [this](int mode) {
        for (CPlaybackPageWnd* p : {this, m_pTwin})
            if (p) {
                p->UpdateScreenButtons(mode);
                p->PlaceMediaWnds();
            }
    };
    UpdateModeButtons(m_pTab->Context().byMode);
    UpdateScreenButtons(m_pTab->ScreenMode());
    m_pTab->m_fnPaneBorder(m_pTab->Context().nSelPane - 1, true);
}

// The scale rows lie one below the other in their scrolled box: a row above the box's view, or
// not wholly in it, becomes its top row.
void CPlaybackPageWnd::ScrollScaleIntoView(int pane) {
    char name[32];
    std::snprintf(name, sizeof name, "playbackscalerow%d", pane);
    auto* body = static_cast<CContainerUI*>(m_PaintManager.FindControl("playbackscalebody"));
    CControlUI* row = m_PaintManager.FindControl(name);
    if (!body || !row || !row->IsVisible()) return;
    const int scroll = body->GetScrollPos().cy;
    const int y = row->GetPos().top - body->GetPos().top + scroll;
    const int height = body->GetPos().bottom - body->GetPos().top;
    if (y < scroll || y + (row->GetPos().bottom - row->GetPos().top) > scroll + height) body->SetScrollPos(SIZE{0, y});
}

void CPlaybackPageWnd::SetPaneLayout(int panes) {
    CPlaybackBodyUI* body = Body();
    if (!body) return;
    body->SetLayout(panes);
    m_PaintManager.NeedUpdate();
    PlaceMediaWnds();
}

void CPlaybackPageWnd::TogglePlaybackPaneMaximize(int pane) {
    CPlaybackBodyUI* body = Body();
    if (!body || pane < 1 || pane > CPlaybackTab::kPanes) return;
    // The pane count stays; only the maximised pane comes and goes.
    body->SetMaxPane(body->MaxPane() == 0 ? pane : 0);
    m_PaintManager.NeedUpdate();
    PlaceMediaWnds();
}

void CPlaybackPageWnd::UpdateModeButtons(int mode) {
    SetSelectedLook(m_PaintManager.FindControl("playbacktoolbarbtnmulti"), mode == 0);
    SetSelectedLook(m_PaintManager.FindControl("playbacktoolbarbtnsync"), mode == 1);
    // Synchronous mode shows at most four panes: no 9- and 16-pane buttons.
    for (const char* n : {"playbacksyncstyle9_btnpos", "playbacksyncstyle9_ctrlpos", "playbacksyncstyle16_btnpos",
                          "playbacksyncstyle16_ctrlpos"})
        if (CControlUI* c = m_PaintManager.FindControl(n)) c->SetVisible(mode == 0);
}

void CPlaybackPageWnd::UpdateScreenButtons(int mode) {
    char n[40];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(n, sizeof n, "playbacktoolbarbtnscreen%d", i + 1);
        SetSelectedLook(m_PaintManager.FindControl(n), i == mode);
    }
}
