// The batch pane of the download window: cameras become batch tasks (dropped, or the
// cameras of a tracking hit), a task is chosen and its range typed or applied to all, and
// the batch is queued. The month and day replies of the tasks' queries come back through
// the tab (IPlaybackBatchWnd).
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "client/playback/playback_date_fields.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/uikit/local_time.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/list.h"

namespace {

constexpr uint32_t kTrackHalfWidth = 120;
constexpr int kRangeOrderText = 50224;
constexpr uint64_t kBatchReserveMb = 500, kTaskReserveMb = 300;

// Free space that is unknown, below the size or less than `reserve` above it.
bool Short(bool known, uint64_t free, uint64_t size, uint64_t reserve) {
    return !known || free < size || free - size < reserve;
}

}  // namespace

std::string CRecPlaybackDownloadMgrWnd::NvrDate(const TRecDownloadTask& t, uint32_t v) {
    int y, mo, d, h, mi, s;
    m_pTab->SplitNvrTime(v, t.m_byNvrId, &y, &mo, &d, &h, &mi, &s);
    char b[40];
    std::snprintf(b, sizeof b, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s);
    return b;
}

void CRecPlaybackDownloadMgrWnd::AddDroppedCamera(uint32_t packed) {
    CListUI* batch = BatchList();
    if (!batch || !batch->IsVisible()) return;
    const uint8_t nvr = static_cast<uint8_t>(packed >> 16), type = static_cast<uint8_t>(packed >> 8),
                  chn = static_cast<uint8_t>(packed);
    if (nvr < 1 || nvr > 254 || type == 0) return;
    const int cur = m_pTab->Context().nSelPane;
    TNcRecDate date = cur >= 1 && cur <= CPlaybackTab::kPanes ? m_pTab->View(cur - 1).tShownDate : TNcRecDate{};
    if (date.wYear == 0) date = m_pTab->SplitNvrTime(m_pTab->Env()->Now(), nullptr);
    TakeCamera(nvr, type, chn, date.wYear, date.byMonth, date.byDay, nullptr);
}

void CRecPlaybackDownloadMgrWnd::AddTrackingCameras(uint8_t nvr, const uint8_t chnTypes[4], uint32_t t) {
    CListUI* batch = BatchList();
    if (!batch || !batch->IsVisible() || nvr < 1 || nvr > 254) return;
    int y, mo, d;
    m_pTab->SplitNvrTime(t, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
    const uint32_t range[2] = {t - kTrackHalfWidth, t + kTrackHalfWidth};
    for (int i = 0; i < 4; ++i) {
        if (chnTypes[i] == 0) continue;
        if (!m_pTab->Env()->Record(nvr)) return;
        TakeCamera(nvr, chnTypes[i], 0, y, mo, d, range);
    }
}

// A camera for the batch on a query day: its batch task (one a camera) asks for the day's
// records, or, with the month known to hold none that day, is shown at once. `range`
// (tracking hits) is a range the task keeps whatever records arrive.
void CRecPlaybackDownloadMgrWnd::TakeCamera(uint8_t nvr, uint8_t type, uint8_t chn, int y, int mo, int d,
                                            const uint32_t* range) {
    TPlaybackContext& ctx = m_pTab->Records();
    TRecDownloadTask* task = nullptr;
    for (TRecDownloadTask& t : ctx.m_vecDownloadTask)
        if (t.m_nState == 0 && t.m_byNvrId == nvr && t.m_byChnType == type && t.m_byChnId == chn) task = &t;
    if (!task) {
        TRecDownloadTask t;
        t.m_byNvrId = nvr, t.m_byChnType = type, t.m_byChnId = chn;
        t.m_nYear = y, t.m_nMonth = mo, t.m_nDay = d;
        t.m_dwTaskId = ctx.m_dwNextDownloadId++;
        if (range) t.m_dwStartTime = range[0], t.m_dwEndTime = range[1], t.m_bKeepRange = 1;
        ctx.m_vecDownloadTask.push_back(t);
        m_pTab->SendTaskMonthQuery(ctx.m_vecDownloadTask.back());
        return;
    }
    task->m_nYear = y, task->m_nMonth = mo, task->m_nDay = d;
    if (range) task->m_dwStartTime = range[0], task->m_dwEndTime = range[1], task->m_bKeepRange = 1;
    uint32_t mask = 0;
    if (!task->GetMonthDays(y, mo, &mask)) return m_pTab->SendTaskMonthQuery(*task);
    if (mask >> (d - 1) & 1) return m_pTab->SendTaskDayQuery(*task);
    if (RowOfTask(BatchList(), task->m_dwTaskId) >= 0) m_pTab->ShowBatchTask(*task);
}

// The row of a task whose records arrived: it takes the place of the task's row (or is
// appended), is selected and its task shown.
int CRecPlaybackDownloadMgrWnd::PutBatchRow(uint32_t taskId) {
    CListUI* batch = BatchList();
    if (!batch || !m_pTab->Records().FindDownloadTask(taskId)) return -1;
    auto* row = new CListTextElementUI;
    row->SetTag(taskId);
    int at = RowOfTask(batch, taskId);
    if (at >= 0) {
        batch->RemoveAt(at);
        batch->AddAt(row, at);
    } else {
        batch->Add(row);
        at = batch->GetCount() - 1;
        batch->EnsureVisible(at);
    }
    return at;
}

void CRecPlaybackDownloadMgrWnd::ShowBatchTaskRow(uint32_t taskId) {
    const int at = PutBatchRow(taskId);
    if (at < 0) return;
    ClearUnifiedTime();
    BatchList()->SelectItem(at);
    RefreshTaskTimeBars(taskId);
}

void CRecPlaybackDownloadMgrWnd::ShowTaskRow(const TNcRecDownloadTask& task) {
    // The range the client core gave the task's day, unless the task keeps its own.
    if (TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(task.dwTaskId); t && !t->m_bKeepRange) {
        t->m_dwStartTime = task.dwStart;
        t->m_dwEndTime = task.dwEnd;
    }
    const int at = PutBatchRow(task.dwTaskId);
    if (at >= 0) BatchList()->SelectItem(at);
}

void CRecPlaybackDownloadMgrWnd::OnTaskRemoved(uint32_t taskId) {
    if (CListUI* batch = BatchList()) {
        const int at = RowOfTask(batch, taskId);
        if (at >= 0) batch->RemoveAt(at);
    }
    // A task still in the batch goes with its row; a queued one stays the queue's.
    if (const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId); t && t->m_nState == 0)
        m_pTab->Records().RemoveDownloadTask(taskId);
    if (taskId == m_dwShownTask) ClearShownTask();
}

void CRecPlaybackDownloadMgrWnd::RedrawTimeScale(uint32_t taskId) {
    if (taskId != m_dwShownTask) return;
    if (m_pScale) m_pScale->Redraw();
    if (CListUI* batch = BatchList(); batch && batch->IsVisible()) batch->Invalidate();
}

void CRecPlaybackDownloadMgrWnd::ClearShownTask() {
    m_dwShownTask = 0;
    if (m_pScale) m_pScale->ShowTask(0, 0, 0);
    RefreshLabels();
}

void CRecPlaybackDownloadMgrWnd::ClearUnifiedTime() {
    if (CControlUI* c = m_PaintManager.FindControl("recdownloadunifiedtime"))
        if (auto* b = static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")); b && b->GetCheck()) {
            b->SetCheck(false);
            b->Invalidate();
        }
    m_bUnifiedTime = 0;
}

void CRecPlaybackDownloadMgrWnd::RefreshTaskTimeBars(uint32_t taskId) {
    const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (taskId < CPlaybackTab::kFirstDownloadId || !t) return;
    m_dwShownTask = taskId;
    if (m_pScale) {
        m_pScale->ShowTask(t->m_dwStartTime, taskId, 1);
        m_pScale->PlaceBars(t->m_dwEndTime, t->m_dwStartTime);
    }
    RefreshLabels();
}

// The camera labels and the four date and time fields of the shown task (NVR time).
void CRecPlaybackDownloadMgrWnd::RefreshLabels() {
    const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(m_dwShownTask);
    CControlUI* flag = m_PaintManager.FindControl("playbackdownloadcameraflag");
    CControlUI* name = m_PaintManager.FindControl("playbackdownloadcameraname");
    if (flag) flag->SetVisible(t != nullptr);
    if (name) name->SetVisible(t != nullptr);
    if (!t) return;
    if (name) name->SetText(m_pTab->Env()->CameraName(t->m_byNvrId, t->m_byChnType, t->m_byChnId).c_str());
    auto asLocal = [&](uint32_t v) {
        int y, mo, d, h, mi, s;
        m_pTab->SplitNvrTime(v, t->m_byNvrId, &y, &mo, &d, &h, &mi, &s);
        return MakeTime64(y, mo, d, h, mi, s);
    };
    PutLocal(m_PaintManager, "recdownloadstartdate", "recdownloadstarttime", asLocal(t->m_dwStartTime));
    PutLocal(m_PaintManager, "recdownloadenddate", "recdownloadendtime", asLocal(t->m_dwEndTime));
}

void CRecPlaybackDownloadMgrWnd::RewriteBatchRow(uint32_t taskId) {
    CListUI* batch = BatchList();
    const int row = RowOfTask(batch, taskId);
    if (row >= 0) batch->GetItemAt(row)->Invalidate();
}

void CRecPlaybackDownloadMgrWnd::ApplyRangeToAll(uint32_t start, uint32_t end) {
    CListUI* batch = BatchList();
    if (!batch) return;
    for (int i = 0; i < batch->GetCount(); ++i) {
        const uint32_t id = static_cast<uint32_t>(batch->GetItemAt(i)->GetTag());
        if (TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(id)) {
            t->m_dwStartTime = start, t->m_dwEndTime = end;
            RewriteBatchRow(id);
        }
    }
}

// Records of the day of `dayTime` for a task: the day asked for when its month shows
// records and the day is not held yet, else the month when it is not known.
void CRecPlaybackDownloadMgrWnd::QueryTaskDay(TRecDownloadTask& task, uint32_t dayTime) {
    if (task.m_byNvrId < 1 || task.m_byNvrId > 254 || task.m_byChnType == 0) return;
    int y, mo, d;
    m_pTab->SplitNvrTime(dayTime, task.m_byNvrId, &y, &mo, &d, nullptr, nullptr, nullptr);
    uint32_t mask = 0;
    if (task.GetMonthDays(y, mo, &mask)) {
        if (!(mask >> (d - 1) & 1) || task.HasDayInfo(y, mo, d)) return;
        task.m_nYear = y, task.m_nMonth = mo, task.m_nDay = d;
        task.m_bQueryPending = 1;
        return m_pTab->SendTaskDayQuery(task);
    }
    if (task.m_nYear != y || task.m_nMonth != mo) task.m_nYear = y, task.m_nMonth = mo, task.m_nDay = d;
    task.m_bQueryPending = 1;
    m_pTab->SendTaskMonthQuery(task);
}

// The typed range of the shown task. The fields show the task's NVR time, so they are read
// back in that clock.
void CRecPlaybackDownloadMgrWnd::ApplyTypedRange() {
    TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(m_dwShownTask);
    if (!t) return;
    auto read = [&](const char* date, const char* time) {
        const std::tm tm = TimeGetLocalTm(ComposeLocal(m_PaintManager, date, time));
        return m_pTab->MakeNvrTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                                   t->m_byNvrId);
    };
    const uint32_t start = read("recdownloadstartdate", "recdownloadstarttime");
    const uint32_t end = read("recdownloadenddate", "recdownloadendtime");
    if (start >= end) {
        return ShowErrorTip(LangStr(kRangeOrderText), true);
    }
    uint32_t viewStart = 0, viewEnd = 0xFFFFFFFFu;
    if (m_pScale) m_pScale->GetViewRange(&viewStart, &viewEnd);
    const uint32_t id = t->m_dwTaskId;
    uint32_t cut = end;
    if (start < viewStart || end > viewEnd) {
        // The view moves to the start; a range longer than the view ends where the view does.
        if (end - start > viewEnd - viewStart) {
            cut = viewEnd + (start - viewStart);
            int y, mo, d, h, mi, s;
            m_pTab->SplitNvrTime(cut, t->m_byNvrId, &y, &mo, &d, &h, &mi, &s);
            PutLocal(m_PaintManager, "recdownloadenddate", "recdownloadendtime", MakeTime64(y, mo, d, h, mi, s));
        }
        t->m_dwStartTime = start, t->m_dwEndTime = cut;
        QueryTaskDay(*t, start);
        if (TRecDownloadTask* again = m_pTab->Records().FindDownloadTask(id)) QueryTaskDay(*again, cut);
        if (m_pScale) m_pScale->SetView(start, m_pScale->Level());
    }
    if (TRecDownloadTask* again = m_pTab->Records().FindDownloadTask(id))
        again->m_dwStartTime = start, again->m_dwEndTime = cut;
    if (m_pScale) m_pScale->PlaceBars(cut, start);
    RewriteBatchRow(id);
    if (m_bUnifiedTime) ApplyRangeToAll(start, cut);
}

// The bars or the view moved: the shown task's range is the bars' (smaller time first);
// a dragged bar shows its time in the tip above it.
void CRecPlaybackDownloadMgrWnd::OnBarsMoved(CControlUI* draggedBar) {
    if (!m_pScale) return;
    if (draggedBar) {
        const bool isA = draggedBar->GetName() == "playbackdownloada";
        const std::tm tm = TimeGetLocalTm(isA ? m_pScale->GetBarATime() : m_pScale->GetBarBTime());
        if (CControlUI* tip = m_PaintManager.FindControl("playbackdownloadtimetip")) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
            tip->SetText(text);
            tip->SetVisible(true);
            const RECT b = draggedBar->GetPos();
            tip->SetPos(RECT{b.left - 34, b.top - 21, b.left + 46, b.top - 1});
        }
    }
    TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(m_dwShownTask);
    if (!t) return;
    const uint32_t a = m_pScale->GetBarATime(), b = m_pScale->GetBarBTime();
    t->m_dwStartTime = std::min(a, b), t->m_dwEndTime = std::max(a, b);
    RewriteBatchRow(t->m_dwTaskId);
    RefreshLabels();
    if (m_bUnifiedTime) ApplyRangeToAll(t->m_dwStartTime, t->m_dwEndTime);
}

// The view was dragged to another time: the records of the day that covers most of it.
void CRecPlaybackDownloadMgrWnd::QueryViewRecords() {
    TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(m_dwShownTask);
    if (!t || !m_pScale) return;
    uint32_t v0 = 0, v1 = 0;
    m_pScale->GetViewRange(&v0, &v1);
    int y0, m0, d0, y1, m1, d1;
    m_pTab->SplitNvrTime(v0, t->m_byNvrId, &y0, &m0, &d0, nullptr, nullptr, nullptr);
    m_pTab->SplitNvrTime(v1, t->m_byNvrId, &y1, &m1, &d1, nullptr, nullptr, nullptr);
    uint32_t chosen = v0;
    if (y0 != y1 || m0 != m1 || d0 != d1) {
        const uint32_t midnight = m_pTab->MakeNvrTime(y1, m1, d1, 0, 0, 0, t->m_byNvrId);
        if (v1 - midnight > midnight - v0) chosen = v1;
    }
    QueryTaskDay(*t, chosen);
}

// The batch queued: the space questions over all tasks and each task, the channel right of
// each, then every batch task waits (or, with no recorded data in its range, is dropped
// from view) and the queue goes on.
void CRecPlaybackDownloadMgrWnd::StartBatch() {
    IPlaybackTabEnv* env = m_pTab->Env();
    TPlaybackContext& ctx = m_pTab->Records();
    uint32_t free = 0;
    const bool known = env->FreeSpaceMb(env->RecPath(), &free);
    uint64_t sum = 0;
    for (const TRecDownloadTask& t : ctx.m_vecDownloadTask) sum += t.GetTotalSize(t.m_dwStartTime, t.m_dwEndTime);
    if (Short(known, free, sum, kBatchReserveMb) && !env->AskLowSpace()) return;
    for (const TRecDownloadTask& t : ctx.m_vecDownloadTask) {
        if (Short(known, free, t.GetTotalSize(t.m_dwStartTime, t.m_dwEndTime), kTaskReserveMb) && !env->AskLowSpace())
            return;
        if (t.m_byChnType != 0 && !env->CheckChnRight(t.m_byNvrId, t.m_byChnType, t.m_byChnId)) return;
    }
    const int queued = ctx.PrepareQueuedTasks();
    ctx.m_nNewTaskCount += queued;
    if (CListUI* batch = BatchList()) batch->RemoveAll();
    ClearShownTask();
    if (ctx.m_nNewTaskCount > 0 && queued > 0) UpdateTaskCount(ctx.m_nNewTaskCount);
    m_pTab->StartNextRecDownload(0);
}

// A click on a batch row: its remove icon (6 to 22 pixels from the row's left edge) deletes
// the task, elsewhere the row's task is shown.
void CRecPlaybackDownloadMgrWnd::OnBatchItemClick(TNotifyUI& msg) {
    const uint32_t id = static_cast<uint32_t>(msg.pSender->GetTag());
    const RECT row = msg.pSender->GetPos();
    const RECT remove{row.left + 6, row.top, row.left + 22, row.bottom};
    if (PtInRect(&remove, msg.ptMouse)) {
        msg.pSender->SetVisible(false);
        m_pTab->Records().RemoveDownloadTask(id);
        return ClearShownTask();
    }
    if (id != m_dwShownTask && m_pTab->Records().FindDownloadTask(id)) RefreshTaskTimeBars(id);
}
