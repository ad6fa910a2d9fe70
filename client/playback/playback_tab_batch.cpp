// The record queries of the batch download window's tasks: each carries the task id as its
// owner, and the replies file the task's months and days and show the task in the window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint32_t kDaySeconds = 86400;

bool DayBit(uint32_t mask, int day) { return day >= 1 && day <= 31 && (mask >> (day - 1) & 1); }

}  // namespace

void CPlaybackTab::SendTaskMonthQuery(const TRecDownloadTask& task) {
    INVRRecord* rec = ValidNvr(task.m_byNvrId) ? m_pEnv->Record(task.m_byNvrId) : nullptr;
    if (!rec) return;
    uint8_t req[8] = {task.m_byNvrId, task.m_byChnType, task.m_byChnId, 0};
    StoreLe16(req + 4, static_cast<uint16_t>(task.m_nYear));
    req[6] = static_cast<uint8_t>(task.m_nMonth);
    rec->GetRecMonthList30(req, static_cast<uint16_t>(task.m_dwTaskId));
}

void CPlaybackTab::SendTaskDayQuery(const TRecDownloadTask& task) {
    INVRRecord* rec = ValidNvr(task.m_byNvrId) ? m_pEnv->Record(task.m_byNvrId) : nullptr;
    if (!rec) return;
    const uint32_t dayStart = MakeNvrTime(task.m_nYear, task.m_nMonth, task.m_nDay, 0, 0, 0, task.m_byNvrId);
    uint8_t q[15] = {task.m_byChnType, task.m_byChnId, 31};
    StoreLe32(q + 3, dayStart);
    StoreLe32(q + 7, dayStart + kDaySeconds - 1);
    StoreLe16(q + 13, 512);
    rec->QueryDvsEvent30(q, static_cast<uint16_t>(task.m_dwTaskId));
}

void CPlaybackTab::ShowBatchTask(TRecDownloadTask& task) {
    if (!m_pBatchWnd) return;
    if (!task.m_bKeepRange) {
        const uint32_t dayStart = MakeNvrTime(task.m_nYear, task.m_nMonth, task.m_nDay, 0, 0, 0, task.m_byNvrId);
        task.m_dwStartTime = dayStart;
        task.m_dwEndTime = dayStart + kDaySeconds - 1 - m_pBatchWnd->GetScaleBarMargin();
    }
    m_pBatchWnd->ShowBatchTaskRow(task.m_dwTaskId);
}

// The month list of a task: its day mask filed, then the query day asked for, the scale
// repainted (a query of the scale's movement found nothing) or the task shown.
void CPlaybackTab::OnTaskMonthList(uint32_t taskId, uint16_t result, const uint8_t* rec, uint32_t len) {
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(taskId);
    if (!task) return;
    if (result != 0 || len < 14) {
        task->m_bQueryPending = 0;
        return;
    }
    const uint32_t mask = LoadLe32(rec);
    task->SetMonthDays(task->m_nYear, task->m_nMonth, mask);
    if (DayBit(mask, task->m_nDay)) {
        SendTaskDayQuery(*task);
    } else if (task->m_bQueryPending) {
        task->m_bQueryPending = 0;
        if (m_pBatchWnd) m_pBatchWnd->RedrawTimeScale(taskId);
    } else {
        ShowBatchTask(*task);
    }
}

// A page of a task's day records (the layout of the panes' pages); with the last page the
// task is shown, or only its scale repainted when the scale's movement asked.
void CPlaybackTab::OnTaskDayRecords(uint32_t taskId, const uint8_t* rec, uint32_t len) {
    constexpr uint32_t kHead = 4 + 19;
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(taskId);
    if (!task || len < kHead + 2) return;
    const uint32_t count = std::min<uint32_t>(LoadLe32(rec), (len - kHead - 2) / sizeof(TNvrRecItem));
    std::vector<TNvrRecItem> items(count);
    if (count) std::memcpy(items.data(), rec + kHead, count * sizeof(TNvrRecItem));
    for (const TNvrRecItem& it : items) {
        int y, mo, d;
        SplitNvrTime(it.dwStart, task->m_byNvrId, &y, &mo, &d, nullptr, nullptr, nullptr);
        task->AddDayRecords(y, mo, d, &it, 1, 0);
    }
    if (!IsLastDayRecordPage(rec, count)) return;
    if (task->m_bQueryPending) {
        task->m_bQueryPending = 0;
        if (m_pBatchWnd) m_pBatchWnd->RedrawTimeScale(taskId);
        return;
    }
    ShowBatchTask(*task);
}

// The tracking group's cameras, with the time a record start of the first tracking pane
// with a camera plus the group's half width.
void CPlaybackTab::DownloadITRecord() {
    const uint8_t s = m_tCore.byTrackState;
    if (!m_fnDownloadITRecord) return;
    uint8_t types[kTrackPanes] = {};
    for (int i = 0; i < kTrackPanes; ++i) types[i] = m_tCore.aTracking[i].byChnType;
    if (s != 1 && s != 3 && s != 4) return m_fnDownloadITRecord(0, types, 0);
    for (int i = 0; i < kTrackPanes; ++i) {
        if (m_tCore.aTracking[i].byChnType == 0) continue;
        uint32_t first = 0, last = 0;
        m_tCtx.m_atTrackPane[i].GetRecordTimeRange(&first, &last);
        return m_fnDownloadITRecord(static_cast<uint8_t>(m_tCore.aTracking[i].wInsId), types, first + TrackHalfWidth());
    }
    m_fnDownloadITRecord(0, types, 0);
}
