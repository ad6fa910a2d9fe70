// Committing a pane's marked range as a download: the provisional task of the download bars
// takes copies of the pane's months and records, is checked against the free space of the
// download drive, and joins the queue; records of unknown size in the range are asked of the
// NVR first. The badge beside the tab button counts the commits.
#include <algorithm>
#include <cstring>

#include "client/playback/playback_tab.h"

namespace {

constexpr uint32_t kSizeMask = 0x0FFFFFFF;
constexpr uint16_t kDownloadDayOwner = 1200;

// The badge's size and its inset from the download manager button's top right corner.
constexpr int kBadgeWidth = 22, kBadgeHeight = 13, kBadgeInset = 4;

bool Overlaps(const TNvrRecItem& r, uint32_t lo, uint32_t hi) {
    return (r.dwStart >= lo && r.dwStart <= hi) || (r.dwEnd >= lo && r.dwEnd <= hi) ||
           (r.dwStart <= lo && r.dwEnd >= hi);
}

}  // namespace

RECT RecDownloadCountRect(const RECT& button) {
    const int right = button.right - kBadgeInset, top = button.top + kBadgeInset;
    return RECT{right - kBadgeWidth, top, right, top + kBadgeHeight};
}

int CPlaybackTab::CommitDownloadTask(TRecDownloadTask* task, const TPlaybackPlayerInfo& pane, bool sorted) {
    task->m_vecMonth.clear();
    task->m_vecDay.clear();
    task->CopyRecordsFrom(pane, sorted);
    if (task->GetTotalSize(task->m_dwStartTime, task->m_dwEndTime) == 0) return 0;
    return 1;
}

void CPlaybackTab::QueueCommittedTask(TRecDownloadTask* task, bool badge, int spaceConfirmed) {
    task->m_nState = 1;
    task->m_strCameraName = m_pEnv->CameraName(task->m_byNvrId, task->m_byChnType, task->m_byChnId);
    ++m_tCtx.m_nNewTaskCount;
    if (badge) ShowRecDownloadCount(true);
    if (m_fnDownloadMgrCount) m_fnDownloadMgrCount();
    StartNextRecDownload(spaceConfirmed);
}

int CPlaybackTab::StartPaneRecDownload(int index, int hideBars) {
    if (index < 0 || index >= kPanes) return 1;
    ShowPaneRangeSize(index + 1, false);
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(p.m_nRangeKind);
    if (!task || task->m_nState != 0) return 1;
    const uint32_t lo = task->m_dwStartTime, hi = task->m_dwEndTime;
    // Records whose size the NVR has not told yet: their day is asked for first.
    const TNvrRecItem* unsized = nullptr;
    for (const TRecDayInfo& d : p.m_vecDay)
        for (const TNvrRecItem& r : d.m_vecRec)
            if ((RecSize(r) & kSizeMask) == 0 && Overlaps(r, lo, hi)) unsized = &r;
    if (unsized) {
        TNcRecPlayView& v = m_tCore.aPanes[index];
        const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
        int y, mo, d;
        SplitNvrTime(unsized->dwStart, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        m_atDownloadDay[index] =
            TNcRecDate{static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d)};
        v.byKinds = 0;
        SendDayQuery(index, MakeNvrTime(y, mo, d, 0, 0, 0, nvr), static_cast<uint16_t>(kDownloadDayOwner + index + 1));
        return 0;
    }
    if (CommitDownloadTask(task, p, true)) {
        // The space question comes once the task holds its records and so its size.
        if (SpaceShort(task->GetTotalSize(lo, hi)) && !m_pEnv->AskLowSpace()) return 1;
        QueueCommittedTask(task, true, 1);
    }
    if (hideBars) ToggleRecDownloadBars(index);
    return 1;
}

void CPlaybackTab::ContinuePaneRecDownload(int index) {
    if (index < 0 || index >= kPanes) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(p.m_nRangeKind);
    m_atDownloadDay[index] = TNcRecDate{};
    if (!task || task->m_nState != 0) return;
    const uint32_t lo = task->m_dwStartTime, hi = task->m_dwEndTime;
    CommitDownloadTask(task, p, true);
    const uint64_t size = task->GetTotalSize(lo, hi);
    // Here the question comes before the size is looked at; a "no" leaves everything as it is.
    if (SpaceShort(size) && !m_pEnv->AskLowSpace()) return;
    if (size != 0) {
        QueueCommittedTask(task, true, 0);
    }
    ToggleRecDownloadBars(index);
}

void CPlaybackTab::StartPaneSummaryDownload(int index) {
    if (index < 0 || index >= kPanes) return;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(p.m_nRangeKind);
    if (!task) return;
    task->m_nSummaryMark = 1;
    if (CommitDownloadTask(task, p, false)) {
        QueueCommittedTask(task, false, 0);
    }
    ToggleSummarySelection(index);
}

void CPlaybackTab::ShowDownloadTimeSetting(int index) {
    if (index < 0 || index >= kPanes || !m_fnDownloadTimeWnd) return;
    const uint32_t id = m_tCtx.m_atPane[index].m_nRangeKind;
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(id);
    if (!task) return;
    const uint32_t oldStart = task->m_dwStartTime, oldEnd = task->m_dwEndTime;
    // The window writes the range it ends with into the task.
    if (!m_fnDownloadTimeWnd(index, oldStart, oldEnd)) return;
    task = m_tCtx.FindDownloadTask(id);
    if (!task) return;
    CPlaybackScaleUI& scale = *m_apScale[index];
    const uint32_t vs = scale.ViewStart(), ve = scale.GetViewEndTime();
    uint32_t s = task->m_dwStartTime, e = task->m_dwEndTime;
    if (e < vs || s > ve) {
        task->m_dwStartTime = oldStart;
        task->m_dwEndTime = oldEnd;
        return;
    }
    s = std::max(s, vs);
    e = std::min(e, ve);
    task->m_dwStartTime = s;
    task->m_dwEndTime = e;
    RedrawPlaybackScale(index + 1);
    if (s != oldStart || e != oldEnd) scale.SetDownloadBars(s, e);
}

void CPlaybackTab::ShowRecDownloadCount(bool animate) {
    if (m_tCtx.m_nNewTaskCount < 1) return HideRecDownloadCount();
    if (m_fnShowDownloadCount) m_fnShowDownloadCount(m_tCtx.m_nNewTaskCount, animate);
}

void CPlaybackTab::HideRecDownloadCount() {
    if (m_fnHideDownloadCount) m_fnHideDownloadCount();
}

void CPlaybackTab::AddDayItems(int view, int kind, const TNcRecDate& date, const uint8_t* items, uint32_t count,
                               bool clear) {
    TPlaybackPlayerInfo* p = nullptr;
    const TNcRecPlayView* v = nullptr;
    TNcRecDate cleared = date;
    if (view >= static_cast<int>(kFirstDownloadId)) {
        // The records an automatic download found, each into the NVR day it starts on.
        TRecDownloadTask* t = kind == 0 && items ? AutoDownloadTask(static_cast<uint32_t>(view)) : nullptr;
        for (uint32_t i = 0; t && i < count; ++i) {
            TNvrRecItem r;
            std::memcpy(&r, items + i * sizeof r, sizeof r);
            int y, mo, d;
            SplitNvrTime(r.dwStart, t->m_byNvrId, &y, &mo, &d, nullptr, nullptr, nullptr);
            t->AddDayRecords(y, mo, d, &r, 1, 0);
        }
        return;
    }
    if (view >= 1 && view <= kPanes) {
        p = &m_tCtx.m_atPane[view - 1], v = &m_tCore.aPanes[view - 1];
        // A pane's records come here for the day its download range waits for.
        cleared = m_atDownloadDay[view - 1];
    } else if (view == kAlarmView) {
        p = &m_tCtx.m_tAlarmPane, v = &m_tCore.tAlarm;
    } else if (view == kSummaryView) {
        p = &m_tCtx.m_tSummaryPane, v = &m_tCore.tSummary;
    }
    if (!p || !items || kind < 0 || kind > 2) return;
    const uint8_t nvr = static_cast<uint8_t>(v->wInsId);
    // The first page of each kind replaces what the day held, so records whose size was
    // unknown are not kept beside their sized copies.
    if (clear && cleared.wYear) {
        const TNcRecDate& w = cleared;
        if (kind == 0) p->AddDayRecords(w.wYear, w.byMonth, w.byDay, nullptr, 0, 1);
        if (kind == 1) p->AddDayEvents(w.wYear, w.byMonth, w.byDay, nullptr, 0, 1);
        if (kind == 2) p->AddDayTags(w.wYear, w.byMonth, w.byDay, nullptr, 0, 1);
    }
    static constexpr uint32_t kItemSize[3] = {sizeof(TNvrRecItem), sizeof(TNvrRecEvent), sizeof(TRecTagInfo)};
    // Each item goes into the NVR day it starts on.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = items + i * kItemSize[kind];
        int y, mo, d;
        if (kind == 0) {
            TNvrRecItem r;
            std::memcpy(&r, at, sizeof r);
            SplitNvrTime(r.dwStart, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
            p->AddDayRecords(y, mo, d, &r, 1, 0);
        } else if (kind == 1) {
            TNvrRecEvent e;
            std::memcpy(&e, at, sizeof e);
            SplitNvrTime(e.m_dwStartTime, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
            p->AddDayEvents(y, mo, d, &e, 1, 0);
        } else {
            TRecTagInfo g;
            std::memcpy(&g, at, sizeof g);
            SplitNvrTime(TagTime(g), nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
            p->AddDayTags(y, mo, d, &g, 1, 0);
        }
    }
}

TNcRecDate CPlaybackTab::SplitNvrTime(uint32_t t, uint32_t* secondsOfDay) {
    int y, mo, d, h, mi, sec;
    SplitNvrTime(t, 0, &y, &mo, &d, &h, &mi, &sec);
    if (secondsOfDay) *secondsOfDay = static_cast<uint32_t>(h * 3600 + mi * 60 + sec);
    return TNcRecDate{static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d)};
}
