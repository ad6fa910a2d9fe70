// Record search results: month lists, day query replies, the paged batches of records,
// alarm events and tags, tag storing, the intelligent search and the synopsis spans and
// objects of the playback scale.
#include <cstring>
#include <string>

#include "client/core/nclib_msg_record.h"
#include "client/core/nclib_msg_record_bytes.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"

using namespace ncrec;

namespace {

// The three kinds of a day query's batches.
struct TBatchKind {
    // The owner number follows directly after the last item, so a wrong size here would not only
    // garble the items but also send the batch to the wrong owner.
    uint32_t itemSize;
    uint8_t bit;       // in the kinds-received set
    uint8_t nextKind;  // kind byte of the request for the next batch
    const char* tooMany;
};
// The index is the kind that the three query handlers pass to OnBatch: 0 for records, 1 for
// alarms, 2 for tags.
const TBatchKind kKinds[3] = {
    {42, 1, 0, "错误,查询录像获取数目 %d 大于总数 %d!\n"},
    {18, 2, 30, "错误,查询录像告警获取数目 %d 大于总数 %d!\n"},
    {39, 4, 1, "错误,查询录像标签获取数目 %d 大于总数 %d!\n"},
};
constexpr uint8_t kAllKinds = 7;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

// Bit 0 of the mask stands for day 1, so day 15 tests bit 14. The range is checked first because
// day 0 would give a negative shift.
bool HasDay(uint32_t mask, const TNcRecDate& d) { return d.byDay >= 1 && d.byDay <= 31 && (mask >> (d.byDay - 1)) & 1; }

}  // namespace

// Returns a pointer into lstDownload, so changes reach the stored task; it must not be kept once
// that entry is removed. Null means that no task has this id.
TNcRecDownloadTask* TNcPlaybackContext::FindDownloadTask(uint32_t taskId) {
    for (TNcRecDownloadTask& t : lstDownload)
        if (t.dwTaskId == taskId) return &t;
    return nullptr;
}

void CNclibMsgNVRRecordHandle::SendQuery(uint16_t ins, const uint8_t query[15], uint16_t owner) {
    if (INVRRecord* record = m_pLink->Record(ins)) record->QueryDvsEvent30(query, owner);
}

// The row of a task whose day is known: a range over the whole day, less one pixel of the
// manager's scale, shown and selected.
void CNclibMsgNVRRecordHandle::ShowTaskRow(TNcRecDownloadTask& task) {
    INcPlaybackTab* tab = Tab();
    INcRecDownloadMgrWnd* mgr = tab->DownloadMgrWnd();
    const uint32_t dayStart = tab->MakeNvrTime(task.tDate);
    task.dwStart = dayStart;
    // With 60 seconds per pixel the range ends 60 seconds before the last second of the day.
    // Without a manager window nothing is taken off, and only the two times are stored.
    task.dwEnd = dayStart + kDaySeconds - 1 - (mgr ? mgr->SecondsPerPixel() : 0);
    if (!mgr) return;
    mgr->ShowTaskRow(task);
    mgr->ClearUnifiedTime();
    mgr->RefreshTaskTimeBars(task);
}

int CNclibMsgNVRRecordHandle::OnGetRecMonthListRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t result = ResultOf(wParam);
    const uint16_t ins = InsOf(wParam);
    if (result == kTimeout || result == kRefused) {
        // A failed answer carries the error code and the owner in its first four bytes. A
        // successful one has the day mask there and the owner at offset 12, so the result must be
        // checked before anything is read.
        const uint16_t code = LoadLe16(rec);
        const uint16_t owner = LoadLe16(rec + 2);
        if (IsTaskOwner(owner)) {
            if (TNcRecDownloadTask* t = ctx.FindDownloadTask(owner)) t->bPending = false;
            return 0;
        }
        if (TNcRecPlayView* v = ViewOf(ctx, owner); v && owner != kSummaryOwner) v->byPending = 0;
        if (IsPaneOwner(owner)) ShowError(owner, code);
        return 0;
    }
    if (result != 0) return 0;
    const uint32_t mask = LoadLe32(rec);
    const uint16_t owner = LoadLe16(rec + 12);
    // These owners only want the mask of a pane refreshed; no day query follows. The NVR number is
    // compared because the pane may have been given another camera since the request.
    if (owner >= 1001 && owner <= 1016) {
        TNcRecPlayView& v = ctx.aPanes[owner - 1001];
        if (v.wInsId == ins) v.dwMonthDayMask = mask;
        return 0;
    }
    if (IsTaskOwner(owner)) {
        TNcRecDownloadTask* t = ctx.FindDownloadTask(owner);
        if (!t || t->wInsId != ins) return 0;
        t->dwMonthDayMask = mask;
        if (HasDay(mask, t->tDate)) {
            const uint32_t dayStart = tab->MakeNvrTime(t->tDate);
            uint8_t q[15];
            MakeDayQuery(q, t->byChnType, t->byChn, 31, dayStart, dayStart + kDaySeconds - 1, 0);
            // Cleared before the query goes out, since bits left from an earlier day would make
            // the new one look complete too soon.
            t->byKinds = 0;
            SendQuery(ins, q, owner);
        } else if (t->bPending) {
            t->bPending = false;
            if (INcRecDownloadMgrWnd* mgr = tab->DownloadMgrWnd()) mgr->OnTaskRemoved(owner);
        } else {
            ShowTaskRow(*t);
        }
        return 0;
    }
    const bool pane = IsPaneOwner(owner);
    if (!pane && owner != kAlarmOwner) return 0;
    // The test above lets only panes and the alarm view through, which is what allows the result
    // of ViewOf to be used without a null check.
    TNcRecPlayView& v = *ViewOf(ctx, owner);
    if (v.wInsId != ins) return 0;
    v.dwMonthDayMask = mask;
    const uint32_t dayStart = tab->MakeNvrTime(v.tShownDate);
    if (HasDay(mask, v.tShownDate)) {
        // A view that is playing keeps its state, so a fresh list does not make it look idle. Here
        // byPending stays set until BatchOfView has seen all three kinds.
        if (!Playing(v)) v.byState = 1;
        SendDayQuery(v, owner, dayStart, dayStart + kDaySeconds - 1);
    } else {
        v.byPending = 0;
        if (!Playing(v)) v.byState = 2;
        if (pane) {
            tab->RedrawPlaybackScale(owner);
            // One second before the start of the shown day falls into the day before, so the
            // search goes on backwards. This call counts panes from 0, the redraw above it from 1.
            tab->QueryPaneDayRecords(owner - 1, dayStart - 1);
        } else if (INcRecAlarmWnd* a = tab->AlarmWnd()) {
            a->ShowRecPlayTip(NcFormatLangText(TextNo(9312), {}), 1);
        }
    }
    if (pane) {
        tab->UpdatePlaybackDateIndex(owner - 1);
        tab->UpdatePlaybackPaneCtrls(owner - 1);
    } else if (INcRecAlarmWnd* a = tab->AlarmWnd()) {
        a->UpdateRecPlayWnd();
    }
    return 0;
}

int CNclibMsgNVRRecordHandle::OnQueryDvsEventRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t result = ResultOf(wParam);
    if (result == kRefused) {
        const uint16_t code = LoadLe16(rec);
        const uint16_t owner = LoadLe16(rec + 2);
        if (IsTaskOwner(owner)) {
            if (TNcRecDownloadTask* t = ctx.FindDownloadTask(owner)) t->bPending = false;
            return 0;
        }
        TNcRecPlayView* v = ViewOf(ctx, owner);
        if (!v) return 0;
        v->byPending = 0;
        // No batch comes after a refusal, so nothing else would take the waiting window down.
        if (owner == kSummaryOwner) tab->ShowPlaybackWaitWnd(0);
        if (owner != kAlarmOwner) ShowError(owner, code);
        return 0;
    }
    if (result != 0) return 0;
    const uint16_t owner = LoadLe16(rec + 15);
    // Offset 11 is where askNext stores the start of a page. An answer to a later page must leave
    // the kinds collected so far alone.
    if (LoadLe16(rec + 11) != 0) return 0;
    // No batch follows: the owner starts over with no kind received.
    if (IsTaskOwner(owner)) {
        if (TNcRecDownloadTask* t = ctx.FindDownloadTask(owner)) t->byKinds = 0;
    } else if (TNcRecPlayView* v = ViewOf(ctx, owner)) {
        v->byKinds = 0;
    }
    return 0;
}

int CNclibMsgNVRRecordHandle::OnQueryDvsRecNty(WPARAM wParam, const uint8_t* rec) { return OnBatch(wParam, rec, 0); }
int CNclibMsgNVRRecordHandle::OnQueryAlarmNty(WPARAM wParam, const uint8_t* rec) { return OnBatch(wParam, rec, 1); }
int CNclibMsgNVRRecordHandle::OnQueryTagNty(WPARAM wParam, const uint8_t* rec) { return OnBatch(wParam, rec, 2); }

// One batch of a day query: stored with its owner, the next page asked for, and the owner's
// next step once all three kinds have arrived.
int CNclibMsgNVRRecordHandle::OnBatch(WPARAM wParam, const uint8_t* rec, int kind) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const TBatchKind& k = kKinds[kind];
    const uint16_t ins = InsOf(wParam);
    const uint32_t n = LoadLe32(rec);
    const uint8_t* query = rec + 4;
    const uint32_t first = LoadLe16(rec + 15);
    uint32_t total = LoadLe32(rec + 19);
    const uint8_t* items = rec + 23;
    // The owner has no fixed offset: three alarm items of 18 bytes put it at 23 + 54 = 77.
    const uint16_t owner = LoadLe16(items + n * k.itemSize);
    if (n > total) NcLogError(k.tooMany, static_cast<int>(n), static_cast<int>(total));
    // A record page that is not full is the last one, whatever total was announced. If a page held
    // 100 items, 40 items from 200 on with a total of 300 would lower the total to 240 and end the
    // kind.
    if (kind == 0 && n < kPageSize && first + n < total) total = first + n;
    // An alarm total of 801 is not used as a count: the size of this batch replaces it, so the
    // kind ends here and no further page is asked for.
    if (kind == 1 && total == 801) total = n;
    if (owner == 0) return 0;
    // A batch that reaches (or, when the NVR miscounts, passes) the total ends its kind;
    // otherwise the next page is asked for with the same owner.
    const bool complete = first + n >= total;
    // The copy keeps the channel and the time range of the answered query; only the kind byte and
    // the page start change. The start moves on by a full page, not by the number of items
    // received.
    auto askNext = [&] {
        uint8_t q[15];
        std::memcpy(q, query, 15);
        q[2] = k.nextKind;
        StoreLe16(q + 11, static_cast<uint16_t>(first + kPageSize));
        SendQuery(ins, q, owner);
    };
    const uint32_t start = LoadLe32(query + 3);
    // True for the first page only: a repeated query then replaces the items of the day, and later
    // pages add to them.
    const bool clear = first == 0;

    // Taken before the lookups of tasks and views. Only the records matter here, and neither the
    // kind bits nor the paging below are used.
    if (owner == kAutoDownloadOwner) {
        if (kind == 0) AutoDownload(ins, query, items, n);
        return 0;
    }
    if (IsTaskOwner(owner)) {
        TNcRecDownloadTask* t = ctx.FindDownloadTask(owner);
        if (!t || t->wInsId != ins) return 0;
        tab->AddDayItems(static_cast<int>(owner), kind, tab->SplitNvrTime(start), items, n, clear);
        if (!complete) {
            askNext();
            return 0;
        }
        // The kinds may arrive in any order: records and tags give 1 | 4 = 5 and wait, and the
        // alarms then bring it to 7.
        t->byKinds |= k.bit;
        if (t->byKinds != kAllKinds) return 0;
        if (INcRecDownloadMgrWnd* mgr = tab->DownloadMgrWnd()) mgr->RedrawTimeScale(owner);
        ShowTaskRow(*t);
        return 0;
    }
    // A pane's queries in the background (refresh, lock range, download range): the day is
    // stored and paged; only the download range goes on once its day is complete.
    int pane = 0;
    // All three ranges lead back to panes 1 to 16; owner 1203, for example, is pane 3.
    if (owner >= 1001 && owner <= 1016)
        pane = owner - 1000;
    else if (owner >= 1101 && owner <= 1116)
        pane = owner - 1100;
    else if (owner >= 1201 && owner <= 1216)
        pane = owner - 1200;
    if (pane) {
        TNcRecPlayView& v = ctx.aPanes[pane - 1];
        if (v.wInsId != ins) return 0;
        tab->AddDayItems(pane, kind, tab->SplitNvrTime(start), items, n, clear);
        if (!complete) askNext();
        // The other background queries leave byKinds alone, because the foreground query of the
        // same pane counts its own answers in that field.
        if (owner >= 1201) {
            if (complete) v.byKinds |= k.bit;
            if (complete && v.byKinds == kAllKinds) {
                tab->QueuePaneRecDownload(pane);
                // Set to false first so that the toggle starts from the same mode whatever the
                // pane was showing.
                v.bSummaryMode = false;
                tab->TogglePaneSummaryMode(pane);
            }
        }
        tab->RedrawPlaybackScale(pane);
        return 0;
    }
    TNcRecPlayView* v = ViewOf(ctx, owner);
    if (!v || v->wInsId != ins) return 0;
    if (owner == kSummaryOwner) {
        const TNcRecDate from = tab->SplitNvrTime(start);
        const TNcRecDate to = tab->SplitNvrTime(LoadLe32(query + 7));
        tab->AddDayItems(owner, kind, from, items, n, clear);
        // A span that crosses midnight belongs to two days, so the same batch is filed under both
        // the first and the last one.
        if (!(to == from)) tab->AddDayItems(owner, kind, to, items, n, clear);
        if (kind == 0) v->byState = total > 0 ? 1 : 2;
    } else {
        tab->AddDayItems(owner, kind, tab->SplitNvrTime(start), items, n, clear);
    }
    if (complete)
        v->byKinds |= k.bit;
    else
        askNext();
    BatchOfView(*v, owner, kind, n);
    return 0;
}

// The step of a foreground view after one of its batches.
void CNclibMsgNVRRecordHandle::BatchOfView(TNcRecPlayView& v, uint16_t owner, int kind, uint32_t count) {
    INcPlaybackTab* tab = Tab();
    TNcPlaybackContext& ctx = tab->Context();
    // An empty record batch is reported at once, without waiting for the alarms and tags.
    if (owner == kSummaryOwner && kind == 0 && count == 0)
        tab->ShowSummaryScreenTip(NcFormatLangText(TextNo(51414), {}), 1);
    if (v.byKinds != kAllKinds) return;
    if (IsPaneOwner(owner)) {
        const int i = owner - 1;
        tab->RedrawPlaybackScale(owner);
        v.byPending = 0;
        // Automatic play ends the step here. Otherwise the day before is queried next, so the
        // search moves back by one day for each completed answer.
        if (ctx.bAutoPlay && ctx.byMode != 1 && v.byState == 1) {
            tab->PlaybackStartPlaybyIndex(i);
            return;
        }
        if (ctx.byMode == 1) {
            tab->UpdatePlaybackDateIndex(i);
            tab->UpdatePlaybackPaneCtrls(i);
        }
        tab->QueryPaneDayRecords(i, tab->MakeNvrTime(v.tShownDate) - 1);
    } else if (owner == kAlarmOwner) {
        // The month list and the day's records have been answered: nothing is pending
        // any more, and the start is refused while something is.
        v.byPending = 0;
        tab->PlaybackStartAlarmPlay();
    } else if (owner == kSummaryOwner) {
        v.byPending = 0;
        // The search is over either way: a day without records takes the waiting window
        // down too, so the operator reads the screen's "no records" text, not a search.
        const int waited = tab->ShowPlaybackWaitWnd(0);
        // The value returned by closing the window tells what it was waiting for; 2 starts the
        // playback here, while StopViewNty acts on 1 and 3.
        if (v.byState == 1 && waited == 2) tab->PlaybackStartSummaryPlay();
        if (tab->SummaryView()) tab->SummaryRefreshForPage();
    }
}

int CNclibMsgNVRRecordHandle::OnSetRecTagContentRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    const uint16_t result = ResultOf(wParam);
    if (result == 0) {
        // On success the message is the tag item itself, 39 bytes with the owner behind it. It can
        // therefore be stored as one item of kind 2, without clearing the day's other tags.
        const uint16_t owner = LoadLe16(rec + 39);
        const TNcRecDate day = tab->SplitNvrTime(LoadLe32(rec + 2));
        if (IsPaneOwner(owner)) {
            tab->AddDayItems(owner, 2, day, rec, 1, false);
            tab->RedrawPlaybackScale(owner);
        } else {
            tab->AddDayItems(kSummaryOwner, 2, day, rec, 1, false);
            tab->ResetSummaryScaleCache();
        }
        return 0;
    }
    if (result != kRefused) return 0;
    // A tag already stands at that time: the same tag is sent again and overwrites it.
    const uint16_t code = LoadLe16(rec);
    // A refusal puts a two-byte code in front of the tag, which moves the owner from offset 39 to
    // 41.
    const uint16_t owner = LoadLe16(rec + 41);
    if (code != 55103 || !IsPaneOwner(owner)) return 0;
    TRecTagInfo tag;
    std::memcpy(tag.abyData, rec + 2, sizeof(tag.abyData));
    if (INVRRecord* record = m_pLink->Record(InsOf(wParam))) record->SetRecTagContent30(tag, owner);
    return 0;
}

int CNclibMsgNVRRecordHandle::OnIntelligentQueryRes(WPARAM wParam, LPARAM code) {
    INcPlaybackTab* tab = Tab();
    if (!tab || ResultOf(wParam) != kRefused || (code & 0xFFFF) == 0) return 0;
    tab->ShowPlaybackTaskInfoTips(ErrorText(static_cast<uint16_t>(code)), 1);
    return 0;
}

int CNclibMsgNVRRecordHandle::OnIntelligentQueryNty(WPARAM, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    if (rec[0] == 0) {
        tab->ShowPlaybackTaskInfoTips(NcFormatLangText(TextNo(9327), {}), 1);
        return 0;
    }
    const uint32_t hits = LoadLe32(rec + 1);
    const uint32_t pane = LoadLe32(rec + 5);
    if (!IsPaneOwner(pane)) return 0;
    const int n = static_cast<int>(pane);
    if (hits > 0) {
        tab->SetSearchResults(n, rec + 17, hits);
    } else {
        const std::string text = NcFormatLangText(TextNo(50044), {}) + " " + std::to_string(n) + ": " +
                                 NcFormatLangText(TextNo(50045), {}) + "!";
        tab->ShowPlaybackTaskInfoTips(text, 1);
        // A search without hits also replaces the earlier results, so old marks do not stay on the
        // scale.
        tab->SetSearchResults(n, nullptr, 0);
    }
    tab->RedrawPlaybackScale(n);
    return 0;
}

int CNclibMsgNVRRecordHandle::OnRecSummaryExtInfoNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    const uint32_t count = LoadLe32(rec + 22);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* item = rec + 30 + i * 14;
        // Both values are read as signed, so 0xFFFFFFFF counts as -1 and the span is skipped just
        // like one with 0. Spans are 14 bytes apart: the third starts at 30 + 28 = 58.
        if (static_cast<int32_t>(LoadLe32(item + 6)) > 0 && static_cast<int32_t>(LoadLe32(item + 10)) > 0)
            tab->AddSummarySpan(InsOf(wParam), item);
    }
    return 0;
}

int CNclibMsgNVRRecordHandle::OnRecSummaryMotionObjNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    const uint32_t count = LoadLe32(rec + 22);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* obj = rec + 30 + i * 31;
        if (static_cast<int32_t>(LoadLe32(obj + 19)) <= 0 || static_cast<int32_t>(LoadLe32(obj + 23)) <= 0) continue;
        // The list carries 31 bytes per object, while an entry takes 531; the rest stays zero.
        // OnSingleMotionObjNty passes on a whole entry of that size.
        uint8_t entry[531] = {};
        std::memcpy(entry, obj, 31);
        tab->AddSummaryObject(InsOf(wParam), entry);
    }
    return 0;
}

// The details of one motion object: one 531-byte entry of the message's NVR.
int CNclibMsgNVRRecordHandle::OnSingleMotionObjNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    tab->SetSummaryObject(InsOf(wParam), rec);
    tab->ShowObjectSnapshot(InsOf(wParam), rec);
    return 0;
}
