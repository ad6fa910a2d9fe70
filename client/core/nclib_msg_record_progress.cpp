// The play position of a running record playback: progress displays, the end of the record,
// the A-B loop of a pane, and the stop of a playback that no view plays.
#include <algorithm>
#include <cstring>

#include "client/core/nclib_msg_record.h"
#include "client/core/nclib_msg_record_bytes.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace ncrec;

namespace {

constexpr uint16_t kOrphanOwner = 24464;

bool Playing(const TNcRecPlayView& v) { return v.HasCamera() && (v.byState == 3 || v.byState == 4); }
// The first progress word packs three values: the kind in bits 0 to 7, the speed step in bits 16
// to 23 and the end flag in bits 24 to 31. For example 0x0132000B gives kind 11, speed step 50 and
// the end flag set.
uint8_t PlayKind(uint32_t w) { return w & 0xFF; }
uint8_t SpeedStep(uint32_t w) { return (w >> 16) & 0xFF; }
bool EndFlag(uint32_t w) { return ((w >> 24) & 0xFF) != 0; }
bool IsVcrKind(uint8_t k) { return k == 11 || k == 13 || k == 14; }

void Store(uint32_t dst[3], const uint32_t src[3]) { std::memcpy(dst, src, 12); }

// The VCR command of the record protocol: task, command, a byte 1, speed step, position.
void SendVcr(INVRRecord* record, uint32_t taskId, uint8_t command, uint8_t speed, uint32_t at) {
    if (!record) return;
    uint8_t cmd[11] = {};
    StoreLe32(cmd, taskId);
    cmd[4] = command;
    cmd[5] = 1;
    cmd[6] = speed;
    StoreLe32(cmd + 7, at);
    record->PlayRecVcrCtrl30(cmd, 0);
}

// The loop of two bars: from A to B (at least 5 seconds past A), or from B to A when B
// lies before A.
void LoopWindow(uint32_t a, uint32_t b, uint32_t* from, uint32_t* to) {
    // Comparing first keeps the unsigned b - a from wrapping. Bars at 100 and 103 give a window of
    // 100 to 108, while bars at 100 and 106 stay as they are.
    if (b >= a) {
        *from = a;
        *to = b - a > 5 ? b : b + 5;
    } else {
        *from = b;
        *to = a;
    }
}

}  // namespace

void CNclibMsgNVRRecordHandle::StopOrphanPlayback(uint16_t ins, uint32_t taskId, uint32_t word0, uint32_t now) {
    if (ins < 1 || ins > 128 || !m_pLink->HasNvr(ins)) return;
    INVRRecord* record = m_pLink->Record(ins);
    if (!record) return;
    SendVcr(record, taskId, 1, SpeedStep(word0), now);
    record->StopPlayRec30(taskId, kOrphanOwner);
}

// n counts panes from 1, while aPanes and the calls given n - 1 count from 0; mixing the two would
// touch the neighbouring pane.
void CNclibMsgNVRRecordHandle::ProgressOfPane(int n, const uint32_t words[3]) {
    INcPlaybackTab* tab = Tab();
    TNcPlaybackContext& ctx = tab->Context();
    TNcRecPlayView& v = ctx.aPanes[n - 1];
    const uint32_t now = words[1];
    Store(v.adwProgress, words);
    tab->UpdatePaneProgress(n, now, EndFlag(words[0]));
    if (tab->ExpandedPaneShown() == n) tab->RefreshExpandedPane(n);
    // An ended playback must leave here: the loop and segment steps below could otherwise seek in
    // a pane that StopPane has just reset.
    if (EndFlag(words[0])) {
        StopPane(v);
        tab->UpdatePlaybackPaneCtrls(n - 1);
        if (ctx.nSelPane == n) tab->UpdatePlaybackDateIndex(n - 1);
        return;
    }
    if (ctx.bMerge) {
        if (tab->PaneHasDayInfo(n, now)) {
            // Only misses in a row count: nine misses and then a hit start again from zero, while
            // the tenth asks for the day's records again. The count runs on progress messages, not
            // on seconds.
            if (tab->PaneHasRecordAt(n, now)) {
                v.byMissCount = 0;
            } else if (++v.byMissCount >= 10) {
                v.byMissCount = 0;
                tab->RefreshPaneDayRecords(n, now);
            }
        } else {
            tab->LoadPaneDayAt(n, now);
        }
    }
    if (v.bLoop) {
        if (IsVcrKind(PlayKind(words[0])) && SpeedStep(words[0]) > 60) {
            SendVcr(m_pLink->Record(v.wInsId), v.TaskId(), 3, 50, now);
            if (v.pDecoder) v.pDecoder->SetNormalSpeed();
        }
        const uint32_t a = tab->LoopBarA(n);
        const uint32_t b = tab->LoopBarB(n);
        if (a && b) {
            uint32_t from, to;
            LoopWindow(a, b, &from, &to);
            const uint32_t recEnd = tab->PaneRecordsEnd(n);
            // The window also ends 5 seconds before the last record does. With to at 1000 and
            // recEnd at 903, last is 898; a recEnd below 5 gives 0 instead of wrapping round.
            const uint32_t last = std::min(to, recEnd >= 5 ? recEnd - 5 : 0);
            // A position up to 5 seconds before from still counts as inside, so with from at 600 a
            // report of 595 causes no seek and 594 does.
            const bool inside = now + 5 >= from && now <= last;
            const bool recordsBefore = tab->PaneRecordsStart(n) < from && recEnd < from;
            if (!inside && !recordsBefore) tab->SeekPaneToTime(n, from);
        }
    }
    // Merged segments: a time between the camera's segments jumps once to the next segment.
    if (ctx.bSegMerge && v.bJump && !tab->FindCameraSegment(now, v.wInsId, v.byChnType, v.byChn)) {
        uint32_t next = tab->NextCameraSegmentStart(now, v.wInsId, v.byChnType, v.byChn);
        // 0 means that no later segment was found, and bar A then serves as the target. bJump is
        // cleared even when both are 0, so the search is not repeated on the next message.
        if (next == 0) next = tab->LoopBarA(n);
        if (next != 0) tab->SeekPaneToTime(n, next);
        v.bJump = false;
        tab->RefreshScaleSummaryMarks(n);
    }
}

// The synopsis playback stays inside the span selected on its scale.
void CNclibMsgNVRRecordHandle::SummaryKeepInSpan(const uint32_t words[3]) {
    INcPlaybackTab* tab = Tab();
    TNcRecPlayView& v = tab->Context().tSummary;
    uint32_t a = 0, b = 0;
    if (!tab->SummarySpan(&a, &b) || !a || !b) return;
    const uint32_t now = words[1];
    if (IsVcrKind(PlayKind(words[0])) && SpeedStep(words[0]) > 60) {
        SendVcr(m_pLink->Record(v.wInsId), v.TaskId(), 3, 50, now);
        if (v.pDecoder) v.pDecoder->SetNormalSpeed();
    }
    uint32_t from, to;
    LoopWindow(a, b, &from, &to);
    // Unlike the loop of a pane, this check does not look at where the records end. With a span of
    // 500 to 800 the positions 494 and 801 both go back to 500, while 495 plays on.
    if (now + 5 < from || now > to) tab->SeekSummaryPlayback(from);
}

// The first owner of the task id takes the message, tried in the order tracking group, synchronous
// group, panes, alarm view, synopsis view. Id 0 matches none of them, and an id without an owner
// ends in StopOrphanPlayback.
int CNclibMsgNVRRecordHandle::OnPlayProgressNty(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    const uint32_t taskId = LoadLe32(rec);
    uint32_t words[3] = {LoadLe32(rec + 4), LoadLe32(rec + 8), LoadLe32(rec + 12)};
    // Kind 26 is handled as 11 with the other bits kept: 0x0032001A becomes 0x0032000B, which
    // passes IsVcrKind.
    if (PlayKind(words[0]) == 26) words[0] = (words[0] & ~0xFFu) | 11;
    const bool end = EndFlag(words[0]);
    const uint32_t now = words[1];

    if (taskId != 0 && taskId == ctx.tTrack.TaskId()) {
        Store(ctx.tTrack.adwProgress, words);
        if (!end) {
            tab->MoveITProgress(now);
            return 0;
        }
        for (TNcRecPlayView& v : ctx.aTracking)
            if (Playing(v)) StopPane(v);
        ctx.byTrackState = 1;
        tab->UpdateITRecPlayButtons();
        return 0;
    }
    if (ctx.byMode == 1 && taskId != 0 && taskId == ctx.tSync.TaskId()) {
        Store(ctx.tSync.adwProgress, words);
        for (int n = 1; n <= 16; ++n) {
            TNcRecPlayView& v = ctx.aPanes[n - 1];
            if (!Playing(v)) continue;
            Store(v.adwProgress, words);
            tab->UpdatePaneProgress(n, now, end);
        }
        if (!end) {
            // One pane that knows the day is enough to hold back the loading; only when none does
            // are the days of the panes with a camera loaded.
            bool anyDay = false;
            for (int n = 1; n <= 16; ++n) anyDay = anyDay || tab->PaneHasDayInfo(n, now);
            if (ctx.bMerge && !anyDay)
                for (int n = 1; n <= 16; ++n)
                    if (ctx.aPanes[n - 1].HasCamera()) tab->LoadPaneDayAt(n, now);
            for (int n = 1; n <= 16; ++n) {
                TNcRecPlayView& v = ctx.aPanes[n - 1];
                // A pane whose day is not loaded gets no tip, because a missing record cannot yet
                // be told from a missing list.
                if (!tab->PaneHasDayInfo(n, now) || !v.pMedia) continue;
                v.pMedia->ShowTextTip(tab->PaneHasRecordAt(n, now) ? std::string()
                                                                   : NcFormatLangText(TextNo(50064), {}));
            }
            if (tab->ExpandedPaneShown() != 0) tab->RefreshExpandedPane(0);
            return 0;
        }
        StopSyncGroup(tab, ctx);
        return 0;
    }
    for (int n = 1; n <= 16; ++n) {
        if (taskId == 0 || ctx.aPanes[n - 1].TaskId() != taskId || !ctx.aPanes[n - 1].HasCamera()) continue;
        ProgressOfPane(n, words);
        return 0;
    }
    if (taskId != 0 && taskId == ctx.tAlarm.TaskId()) {
        Store(ctx.tAlarm.adwProgress, words);
        INcRecAlarmWnd* alarm = tab->AlarmWnd();
        if (alarm) alarm->UpdateRecPlayProgress();
        if (end) {
            StopPane(ctx.tAlarm);
            if (alarm) alarm->UpdateRecPlayWnd();
        }
        return 0;
    }
    if (taskId != 0 && taskId == ctx.tSummary.TaskId()) {
        Store(ctx.tSummary.adwProgress, words);
        tab->SummaryShowPlayTime(now);
        if (!end) SummaryKeepInSpan(words);
        if (end) {
            StopPane(ctx.tSummary);
            tab->RefreshSummaryView();
        }
        return 0;
    }
    StopOrphanPlayback(ins, taskId, words[0], now);
    return 0;
}

// A record still being written grew: the newest item of the day follows it, or a new growing
// item is added after it.
int CNclibMsgNVRRecordHandle::OnRpRecProgressNty(WPARAM, const uint8_t* rec) {
    constexpr uint32_t kGrowingMark = 99999999;
    constexpr int kItemSize = 42;
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint32_t taskId = LoadLe32(rec);
    const uint8_t chnType = rec[5];
    const uint8_t chn = rec[6];
    const uint32_t start = LoadLe32(rec + 8);
    const uint32_t end = LoadLe32(rec + 12);
    int view = 0;
    for (int n = 1; n <= 16 && !view; ++n) {
        const TNcRecPlayView& v = ctx.aPanes[n - 1];
        // The panes of a synchronous playback share the group's task id, so there the channel type
        // and number pick the pane; otherwise the pane's own task id does.
        const bool sync = ctx.byMode == 1 && taskId == ctx.tSync.TaskId();
        if (sync ? v.HasCamera() && v.byChnType == chnType && v.byChn == chn : taskId != 0 && v.TaskId() == taskId)
            view = n;
    }
    if (!view) return 0;
    uint8_t* last = tab->LastDayRecItem(view, start);
    // A start inside the newest item, both ends included, belongs to that item, and only its end
    // moves. With an item of 100 to 160, a start of 160 extends it and a start of 161 opens a new
    // one.
    if (last && start >= LoadLe32(last + 12) && start <= LoadLe32(last + 16)) {
        StoreLe32(last + 16, end);
    } else {
        // The mark moves on to the item added below, so the previous one gives it up first and
        // does not stay marked as growing.
        if (last && LoadLe32(last) == kGrowingMark) StoreLe32(last, 0);
        uint8_t item[kItemSize] = {};
        StoreLe32(item, kGrowingMark);
        item[4] = chnType;
        item[5] = chn;
        StoreLe32(item + 12, start);
        StoreLe32(item + 16, end);
        tab->AddDayRecItem(view, start, item);
    }
    tab->RedrawPlaybackScale(view);
    return 0;
}
