// What a pane's controls show, worked out from the pane's state: which commands are offered
// (playing or paused, and not restricted by synchronous mode or reverse play), which toggles
// are lit, the range and lock commands of the pane's selection mode, and the modes that a
// pane leaves when it stops playing.
#include "client/playback/playback_tab.h"

namespace {

constexpr uint16_t kLockVersion = 12818;

}  // namespace

bool CPlaybackTab::PaneRestricted(int index) const {
    return m_tCore.byMode == 1 || m_apDecoder[index]->m_bReversePlay != 0;
}

bool CPlaybackTab::PaneLockOffered(int index) const {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (v.wInsId > 128 || !ValidNvr(nvr) || !m_pEnv->Record(nvr)) return false;
    return m_pEnv->NvrVersion(nvr) >= kLockVersion;
}

std::vector<TPaneCtrlState> CPlaybackTab::PaneCtrlStates(int index) const {
    std::vector<TPaneCtrlState> out;
    if (index < 0 || index >= kPanes) return out;
    const uint8_t state = m_tCore.aPanes[index].byState;
    if (state > 4) return out;
    const bool plays = state == 3 || state == 4;
    const bool free = plays && !PaneRestricted(index);
    const CRecPlaybackDecoder& dec = *m_apDecoder[index];
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const bool grid = dec.m_bSearchGrid != 0, zoom = dec.m_bZoomMode != 0;
    auto row = [&](const char* pattern, bool show, int lit = -1) { out.push_back({pattern, show, lit}); };
    for (const char* n : {"playbackctrlstop%d", "playbackctrlsnap%d", "playbackctrlinfo%d"}) row(n, plays);
    for (const char* n : {"playbackctrlslow%d", "playbackctrlfast%d", "playbackctrloneframe%d",
                          "playbackctrllastevent%d", "playbackctrlnextevent%d", "playbackctrltag%d"})
        row(n, free);
    row("playbackctrlcycle%d", free, free ? p.m_bRangeSet != 0 : -1);
    row("playbackctrlautosearch%d", free, free ? grid : -1);
    for (const char* n : {"playbackctrlsearchstart%d", "playbackctrlsearchclear%d", "playbackscalerecsearchstart%d",
                          "playbackscalerecsearchclear%d"})
        row(n, free && grid);
    row("playbackctrlzoom%d", plays, plays ? zoom : -1);
    row("playbacktoolbareptzzoom%d", plays && zoom, plays && zoom ? dec.m_nZoomTool == 1 : -1);
    row("playbacktoolbareptzdrag%d", plays && zoom, plays && zoom ? dec.m_nZoomTool == 0 : -1);
    row("playbackctrlcolor%d", plays, plays && dec.GetSharpen());
    row("playbackctrlCameraSmart%d", plays, plays && dec.GetIntelligentInfo());
    row("playbackctrldownload%d", plays);
    // The selection block: the first mode set decides.
    const bool select = state == 1 || plays;
    const int mode = !select ? -1 : p.m_bRangeActive ? 0 : p.m_bSummarySelect ? 2 : p.m_bRangeBarShown ? 1 : 2;
    const bool offered = select && PaneLockOffered(index);
    row("playbackctrlfilelock%d", offered, offered ? mode == 1 : -1);
    for (const char* n :
         {"playbackctrlstartrecloading%d", "playbackscalestartrecloading%d", "playbackscalerecloadingtimeset%d"})
        row(n, mode == 0);
    for (const char* n : {"playbackscalestartrecfilelock%d", "playbackscalestartrecfileunlock%d"}) row(n, mode == 1);
    row("playbackscalestartsummary%d", false);
    return out;
}

// The modes a pane leaves with its playback, and the ones a restricted pane cannot keep.
void CPlaybackTab::ApplyRefreshResets(int index) {
    const uint8_t state = m_tCore.aPanes[index].byState;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    if (state == 0 || state == 2) {
        p.m_bRangeActive = 0;
        p.m_nRangeKind = 0;
        p.m_bRangeBarShown = 0;
        p.ClearSummarySelection();
    }
    if (state <= 2) {
        p.m_bRangeSet = 0;
        if (dec.m_bSearchGrid) dec.SetSearchGrid(0);
        m_apScale[index]->SetSearchBarsShown(false);
        if (dec.m_bZoomMode) dec.SetZoomMode(0);
    } else if ((state == 3 || state == 4) && PaneRestricted(index)) {
        p.m_bRangeSet = 0;
    }
}
