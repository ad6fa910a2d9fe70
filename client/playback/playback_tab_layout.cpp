// The tab's shape: the current pane (border, calendar, scale and sound follow it), the
// independent and synchronous modes with their questions, closing all panes, the display
// mode and the pinned or floating pane toolbars.
#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"

#include "compat/uitk/paint_manager.h"

namespace {

constexpr int kAskMultiText = 50056, kAskSyncText = 50057, kAskCaption = 10732;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

void CPlaybackTab::SelectPlaybackPane(int pane) {
    if (pane < 1 || pane > kPanes) return;
    const int index = pane - 1;
    // A pane the core has emptied gives up its records too.
    if (!m_tCore.aPanes[index].HasCamera()) m_tCtx.m_atPane[index].Reset();
    if (m_fnPaneBorder) m_fnPaneBorder(index, true);
    // The current pane is the tab's; the client core's copy follows it, also where the core
    // moved its copy alone.
    const int prev = m_tCtx.m_nCurPane;
    m_tCore.nSelPane = pane;
    if (pane != prev) {
        if (m_fnPaneBorder && prev >= 1 && prev <= kPanes) m_fnPaneBorder(prev - 1, false);
        m_tCtx.m_nCurPane = pane;
        UpdatePlaybackDateIndex(index);
        const TNcRecPlayView& v = m_tCore.aPanes[index];
        if (m_tCore.byMode == 0 && v.tShownDate.wYear != 0) {
            const uint32_t t = MakeNvrTime(v.tShownDate.wYear, v.tShownDate.byMonth, v.tShownDate.byDay, 0, 0, 0,
                                           static_cast<uint8_t>(v.wInsId)) -
                               ScaleHalfSpan(pane);
            if (!Playing(v)) MoveScaleTo(pane, t);
        }
        if (m_fnScrollScaleIntoView) m_fnScrollScaleIntoView(pane);
    }
    SetPlaybackAudioPane(pane);
}

void CPlaybackTab::SetPlaybackAudioPane(int pane) {
    for (int i = 0; i < kPanes; ++i) {
        CRecPlaybackDecoder& dec = *m_apDecoder[i];
        if (!dec.HasCodec()) continue;
        if (i == pane - 1)
            dec.PlayAudio();
        else
            dec.PauseAudio();
    }
}

int ScaleScrollTarget(int pane, int scrollPos) {
    constexpr int kRow = 28, kShown = 112;
    const int y = (pane - 1) * kRow;
    return y < scrollPos || y >= scrollPos + kShown ? y : -1;
}

bool CPlaybackTab::AskSwitch(const char* question) {
    const char* caption = LangStr(kAskCaption);
    // Without its texts the switch goes on unasked.
    return !*question || !*caption || m_pEnv->AskQuestion(question, caption);
}

void CPlaybackTab::SwitchToPlaybackMultiMode() {
    if (m_tCore.byMode == 0) return;
    const bool groupRuns = m_tCore.tSync.byState == 3 || m_tCore.tSync.byState == 4;
    if (groupRuns && !AskSwitch(LangStr(kAskMultiText))) return;
    if (m_fnModeButtons) m_fnModeButtons(0);
    if (groupRuns) {
        // The stop reply finishes the switch.
        m_tCore.tSync.byPending = kGroupLeaveSync;
        StopSyncPlayback();
    } else {
        for (int p = 1; p <= kPanes; ++p) ResetPlaybackPane(p);
        SetPlayMode(0);
    }
}

void CPlaybackTab::SwitchToPlaybackSyncMode() {
    if (m_tCore.byMode == 1) return;
    bool anyPlays = false;
    for (const TNcRecPlayView& v : m_tCore.aPanes) anyPlays |= Playing(v);
    if (anyPlays && !AskSwitch(LangStr(kAskSyncText))) return;
    SetPlayMode(1);
    // At most four panes in synchronous mode.
    if (m_fnPaneCount && m_fnSetPaneCount && m_fnPaneCount() > 4) m_fnSetPaneCount(4);
    if (m_fnModeButtons) m_fnModeButtons(1);
    // The current pane's date and NVR, taken before the panes are emptied.
    const int cur = m_tCore.nSelPane >= 1 && m_tCore.nSelPane <= kPanes ? m_tCore.nSelPane : 1;
    TNcRecDate date = m_tCore.aPanes[cur - 1].tShownDate;
    // A pane that was never given a day shows today in the calendar: the group takes that day.
    if (date.wYear == 0 || date.byMonth == 0 || date.byDay == 0) date = SplitNvrTime(m_pEnv->Now(), nullptr);
    const uint32_t t = MakeNvrTime(date.wYear, date.byMonth, date.byDay, 0, 0, 0,
                                   static_cast<uint8_t>(m_tCore.aPanes[cur - 1].wInsId)) -
                       43200;
    for (int p = 1; p <= kPanes; ++p) ResetPlaybackPane(p);
    for (int p = 1; p <= kPanes; ++p) {
        CPlaybackScaleUI& scale = *m_apScale[p - 1];
        if (scale.ViewStart() != t || scale.Level() != 1) {
            scale.SetView(t, 1);
            RedrawPlaybackScale(p);
        }
        m_tCore.aPanes[p - 1].tShownDate = date;
        m_tCore.aPanes[p - 1].tPlayDate = TNcRecDate();
    }
    m_tCore.tSync.tShownDate = date;
    m_tCore.tSync.tPlayDate = TNcRecDate();
    m_nSyncYear = date.wYear, m_nSyncMonth = date.byMonth, m_nSyncDay = date.byDay;
    UpdatePlaybackDateIndex(0);
}

void CPlaybackTab::CloseAllPlaybackPanes() {
    if (m_tCore.byMode == 1 && (m_tCore.tSync.byState == 3 || m_tCore.tSync.byState == 4)) {
        m_tCore.tSync.byPending = kGroupCloseAll;
        StopSyncPlayback();
        return;
    }
    for (int p = 1; p <= kPanes; ++p) {
        if (INcRecMediaWnd* media = m_tCore.aPanes[p - 1].pMedia) media->HideErrorTag();
        ResetPlaybackPane(p);
    }
}

void CPlaybackTab::SetPlaybackScreenMode(int mode) {
    if (mode < 0 || mode > 2 || mode == m_nScreenLayout) return;
    m_nScreenLayout = mode;
    if (m_fnScreenMode) m_fnScreenMode(mode);
}

void CPlaybackTab::TogglePlaybackToolbarFloat(const CNcDataProfile& profile) {
    m_bToolbarPinned = m_bToolbarPinned ? 0 : 1;
    profile.SetInt("floatstatus", "nvrplaybacktoolbarstatus", m_bToolbarPinned);
    if (m_fnToolbarFloat) m_fnToolbarFloat(m_bToolbarPinned);
}
