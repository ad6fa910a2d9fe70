// The ranges a pane's scale can mark: the cycle range that playback stays in, the download
// bars with their provisional download task, and the lock bars whose records the NVR locks
// or unlocks.
#include <cstring>

#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// Switches a pane's marked ranges on and off and carries out what they stand for. The download and
// lock modes share the scale's two bars and exclude each other: entering one clears the flag of
// the other. The cycle range is independent, with its own limits in the pane and a loop flag in
// the view. An open download mode owns a provisional task, linked by the id in m_nRangeKind, which
// the commit code picks up later.
constexpr int kNoRecordInRangeText = 50083;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

// Switching off clears both the pane's flag and the view's loop flag, which must agree; the stored
// limits stay but are no longer reported. Switching on needs a playing or paused pane.
void CPlaybackTab::ToggleCycleBars(int index) {
    if (index < 0 || index >= kPanes || !Playing(m_tCore.aPanes[index])) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    if (p.m_bRangeSet) {
        p.m_bRangeSet = 0;
        m_tCore.aPanes[index].bLoop = false;
        UpdatePlaybackPaneCtrls(index);
        RedrawPlaybackScale(index + 1);
        return;
    }
    uint32_t from = 0, to = 0;
    m_apScale[index]->GetDefaultCycleRange(&from, &to);
    // The cycle-time window writes the chosen range into the pane when it ends with OK.
    if (m_fnCycleTimeWnd && m_fnCycleTimeWnd(index, from, to)) {
        // The flags are set only when the chosen range holds a record. Otherwise playback goes on
        // without a cycle.
        if (p.HasRecordInRange(p.m_dwRangeStart, p.m_dwRangeEnd)) {
            // The record handler keeps the playback inside the range from now on.
            p.m_bRangeSet = 1;
            m_tCore.aPanes[index].bLoop = true;
        } else if (const char* text = LangStr(kNoRecordInRangeText); *text) {
            ShowPlaybackTaskInfoTips(text, 1);
        }
    }
    UpdatePlaybackPaneCtrls(index);
    RedrawPlaybackScale(index + 1);
}

// Pane numbers start at 1 here. A result of 0 means that no cycle is set or the pane does not
// exist.
uint32_t CPlaybackTab::LoopBarA(int pane) {
    const TPlaybackPlayerInfo* p = pane >= 1 && pane <= kPanes ? &m_tCtx.m_atPane[pane - 1] : nullptr;
    return p && p->m_bRangeSet ? p->m_dwRangeStart : 0;
}

uint32_t CPlaybackTab::LoopBarB(int pane) {
    const TPlaybackPlayerInfo* p = pane >= 1 && pane <= kPanes ? &m_tCtx.m_atPane[pane - 1] : nullptr;
    return p && p->m_bRangeSet ? p->m_dwRangeEnd : 0;
}

// Points into the day's own record list, so the pointer must not be kept while records are added,
// as the list may move. Null means the day is unknown or empty.
uint8_t* CPlaybackTab::LastDayRecItem(int pane, uint32_t t) {
    if (pane < 1 || pane > kPanes) return nullptr;
    int y, mo, d;
    SplitNvrTime(t, static_cast<uint8_t>(m_tCore.aPanes[pane - 1].wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    TRecDayInfo* day = m_tCtx.m_atPane[pane - 1].FindDayInfo(y, mo, d);
    return day && !day->m_vecRec.empty() ? reinterpret_cast<uint8_t*>(&day->m_vecRec.back()) : nullptr;
}

// The day comes from t, not from the item's own start. The item must hold a full TNvrRecItem; it
// is copied first because the raw bytes may be unaligned.
void CPlaybackTab::AddDayRecItem(int pane, uint32_t t, const uint8_t* item) {
    if (pane < 1 || pane > kPanes || !item) return;
    int y, mo, d;
    SplitNvrTime(t, static_cast<uint8_t>(m_tCore.aPanes[pane - 1].wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    TNvrRecItem r;
    std::memcpy(&r, item, sizeof r);
    m_tCtx.m_atPane[pane - 1].AddDayRecords(y, mo, d, &r, 1, 0);
}

// A pane without a channel passes, as there is no right to check.
bool CPlaybackTab::PaneRangeRight(int index) {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    return v.byChnType == 0 || m_pEnv->CheckChnRight(static_cast<uint8_t>(v.wInsId), v.byChnType, v.byChn);
}

void CPlaybackTab::ToggleRecDownloadBars(int index) {
    if (index < 0 || index >= kPanes || !PaneRangeRight(index)) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.ClearSummarySelection();
    p.m_bRangeBarShown = 0;
    // The old id is kept in a local, because the pane's link is cleared before the closing branch
    // needs it to find the task.
    const uint32_t provisional = p.m_nRangeKind;
    p.m_nRangeKind = 0;
    p.m_bRangeActive = !p.m_bRangeActive;
    UpdatePlaybackPaneCtrls(index);
    // A task that was queued has state 1 and survives the closing, so the commit code can call
    // this method to put the bars away.
    if (!p.m_bRangeActive) {
        // A task not committed yet leaves the list again.
        if (TRecDownloadTask* t = m_tCtx.FindDownloadTask(provisional); t && t->m_nState == 0)
            m_tCtx.RemoveDownloadTask(provisional);
        ShowPaneRangeSize(index + 1, false);
        return;
    }
    CPlaybackScaleUI& scale = *m_apScale[index];
    // The bars must be placed before their times are read below, because the task takes its range
    // from them.
    scale.PlaceRangeBars();
    if (m_fnFlyIn)
        m_fnFlyIn(index + 1,
                  {"playbackctrlstartrecloading%d", "playbackscalestartrecloading%d",
                   "playbackscalerecloadingtimeset%d", "playbackrecdownloadbara%d", "playbackrecdownloadbarb%d"});
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    TRecDownloadTask t;
    t.m_byNvrId = static_cast<uint8_t>(v.wInsId), t.m_byChnType = v.byChnType, t.m_byChnId = v.byChn;
    // Ids start at kFirstDownloadId because AddDayItems takes view numbers from there up as
    // download tasks and lower ones as panes.
    t.m_dwTaskId = std::max(m_tCtx.m_dwNextDownloadId++, kFirstDownloadId);
    t.m_nYear = v.tShownDate.wYear, t.m_nMonth = v.tShownDate.byMonth, t.m_nDay = v.tShownDate.byDay;
    // The bars may stand in either order, so 500 and 300 become a range of 300 to 500.
    const uint32_t a = scale.GetDownloadBarATime(), b = scale.GetDownloadBarBTime();
    t.m_dwStartTime = std::min(a, b);
    t.m_dwEndTime = std::max(a, b);
    p.m_nRangeKind = t.m_dwTaskId;
    m_tCtx.m_vecDownloadTask.push_back(std::move(t));
    ShowPaneRangeSize(index + 1, true);
}

// Opens or closes the lock bars and leaves download mode either way. No task is created;
// LockPaneRecords reads the bars when the user decides.
void CPlaybackTab::ToggleRecFileLockBars(int index) {
    if (index < 0 || index >= kPanes || !PaneRangeRight(index)) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.ClearSummarySelection();
    // The download mode ends; its provisional task stays listed.
    p.m_bRangeActive = 0;
    p.m_nRangeKind = 0;
    p.m_bRangeBarShown = !p.m_bRangeBarShown;
    UpdatePlaybackPaneCtrls(index);
    if (!p.m_bRangeBarShown) return;
    m_apScale[index]->PlaceRangeBars();
    if (m_fnFlyIn)
        m_fnFlyIn(index + 1, {"playbackscalestartrecfilelock%d", "playbackscalestartrecfileunlock%d",
                              "playbackrecdownloadbara%d", "playbackrecdownloadbarb%d"});
}

// Layout: channel type at 1, channel at 2, start at 3 and end at 7, with the rest zero. The times
// are copied bytewise because their offsets are unaligned, and the earlier one goes first
// whichever bar it came from.
void BuildRecLockRequest(uint8_t out[15], uint8_t dev, uint8_t chn, uint32_t a, uint32_t b) {
    std::memset(out, 0, 15);
    out[1] = dev;
    out[2] = chn;
    const uint32_t start = std::min(a, b), end = std::max(a, b);
    std::memcpy(out + 3, &start, 4);
    std::memcpy(out + 7, &end, 4);
}

// Returns -1 when no request could be sent, the NVR's own code when it refuses, and 0 on success.
// After a refusal the bars stay open with their range.
int CPlaybackTab::LockPaneRecords(int index, bool lock) {
    if (index < 0 || index >= kPanes) return -1;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byChnType == 0) return -1;
    CPlaybackScaleUI& scale = *m_apScale[index];
    uint8_t req[15];
    BuildRecLockRequest(req, v.byChnType, v.byChn, scale.GetDownloadBarATime(), scale.GetDownloadBarBTime());
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    INVRRecord* rec = nvr != 0 && nvr != 255 ? m_pEnv->Record(nvr) : nullptr;
    if (!rec) return -1;
    const int rc = lock ? rec->StartRecFileLock(req) : rec->StopRecFileLock(req);
    if (rc != 0) {
        ShowPlaybackTaskInfoTips(m_pEnv->ResultText(static_cast<uint32_t>(rc)), 1);
        return rc;
    }
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.m_bRangeBarShown = !p.m_bRangeBarShown;
    UpdatePlaybackPaneCtrls(index);
    // The records again, so that their lock marks show: the view's one or two days.
    const uint32_t vs = scale.ViewStart(), ve = scale.GetViewEndTime();
    int y1, m1, d1, y2, m2, d2;
    SplitNvrTime(vs, nvr, &y1, &m1, &d1, nullptr, nullptr, nullptr);
    SplitNvrTime(ve, nvr, &y2, &m2, &d2, nullptr, nullptr, nullptr);
    // In the background: a load of the pane's own day would play a ready pane on auto-play.
    if (y1 == y2 && m1 == m2 && d1 == d2) {
        RequeryPaneDayRecords(index, vs);
    } else {
        QueryPaneRangeDayRecords(index, vs, vs);
        QueryPaneRangeDayRecords(index, ve, ve);
    }
    return 0;
}
