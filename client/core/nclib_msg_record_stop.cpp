// The end of a record playback: stop results, the pending actions a stop carries out, the
// play position and the orphaned playbacks no view plays.
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nclib_msg_record.h"
#include "client/core/nclib_msg_record_bytes.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"

using namespace ncrec;

namespace {

bool HasDay(const TNcRecPlayView& v) {
    return v.tShownDate.byDay >= 1 && v.tShownDate.byDay <= 31 && (v.dwMonthDayMask >> (v.tShownDate.byDay - 1)) & 1;
}

// A different task id is only logged; the stop is still carried out for the view that the owner
// number names.
void CheckTask(const TNcRecPlayView& v, uint32_t taskId) {
    if (v.TaskId() != taskId) NcLogError("错误，停止放像时taskid不一致！");
}

bool Playing(const TNcRecPlayView& v) { return v.HasCamera() && (v.byState == 3 || v.byState == 4); }

}  // namespace

// Only a refusal is handled here, and clearing byPending drops the action that was to follow the
// stop. An accepted stop goes on in OnStopPlayRecNty, which carries that action out.
int CNclibMsgNVRRecordHandle::OnStopPlayRecRes(WPARAM wParam, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if ((wParam & 0xFFFF) != kRefused || !tab) return 0;
    const uint16_t code = LoadLe16(rec + 4);
    const uint16_t owner = LoadLe16(rec + 8);
    if (owner >= 1 && owner <= 16) ShowError(owner, code);
    if (TNcRecPlayView* view = ViewOf(tab->Context(), owner)) view->byPending = 0;
    // The synopsis record area waits for no stop that will not come, and says why.
    if (owner == kSummaryOwner) {
        tab->ShowPlaybackWaitWnd(0);
        ShowError(owner, code);
    }
    return 0;
}

// Serves both a playback that ran to its end and a stop that was asked for. It leaves the group's
// byPending untouched, because StopGroupNty reads it afterwards.
void CNclibMsgNVRRecordHandle::StopSyncGroup(INcPlaybackTab* tab, TNcPlaybackContext& ctx) {
    for (int i = 0; i < 16; ++i) {
        TNcRecPlayView& v = ctx.aPanes[i];
        if (!Playing(v)) continue;
        StopPane(v);
        tab->RelayoutPlaybackPane(i);
        tab->UpdatePlaybackPaneCtrls(i);
        tab->UpdatePlaybackDateIndex(i);
    }
    ctx.tSync.byState = 0;
    ctx.tSync.tPlayDate = TNcRecDate();
    tab->UpdatePlaybackDateIndex(0);
}

// Resets the local side only and sends nothing to the NVR. byPending and tShownDate are kept,
// since StopViewNty still needs both after this call.
void CNclibMsgNVRRecordHandle::StopPane(TNcRecPlayView& view) {
    if (INcRecDecoder* dec = view.pDecoder) {
        dec->StopDecode();
        dec->SetPicSize(352, 288);
        dec->SetAudioFlag(0);
        dec->SetMute(true);
        dec->SetVolume(255);
        if (dec->HasCodec()) dec->PauseAudio();
    }
    if (view.pMedia) view.pMedia->StopPlayBtnAnimation();
    view.tPlayDate = TNcRecDate();
    view.byState = 1;
}

// A new day query of a view: no kind of its answer has arrived yet.
void CNclibMsgNVRRecordHandle::SendDayQuery(TNcRecPlayView& view, uint16_t owner, uint32_t start, uint32_t end) {
    INVRRecord* record = m_pLink->Record(view.wInsId);
    if (!record) return;
    // Must precede the request, so that BatchOfView counts only the answers to this query. Without
    // a record interface the function returns earlier and the old bits stay.
    view.byKinds = 0;
    uint8_t req[15];
    MakeDayQuery(req, view.byChnType, view.byChn, 31, start, end, 0);
    record->QueryDvsEvent30(req, owner);
}

// A stop of one view, then the pending action it carries.
void CNclibMsgNVRRecordHandle::StopViewNty(TNcRecPlayView& v, int owner, uint32_t taskId) {
    INcPlaybackTab* tab = Tab();
    TNcPlaybackContext& ctx = tab->Context();
    CheckTask(v, taskId);
    const uint32_t dayStart = tab->MakeNvrTime(v.tShownDate);
    if (owner >= 1 && owner <= 16) {
        const int i = owner - 1;
        StopPane(v);
        tab->RelayoutPlaybackPane(i);
        if (v.bSummaryMode) {
            v.bSummaryMode = false;
            if (v.pDecoder) v.pDecoder->ResetSummaryDisplay();
        }
        tab->UpdatePlaybackPaneCtrls(i);
        if (ctx.nSelPane == owner) tab->UpdatePlaybackDateIndex(i);
        // The stop was the first half of these actions. Cases 4 and 5 can leave byPending set
        // because a query is still running; its answer clears it later.
        switch (v.byPending) {
            case 3:
                v.Reset();
                tab->SelectPlaybackPane(owner);
                tab->UpdatePlaybackDateIndex(i);
                tab->UpdatePlaybackPaneCtrls(i);
                tab->RedrawPlaybackScale(owner);
                v.byPending = 0;
                break;
            case 4:
                // The old mask is dropped before the new list is asked for, so days of the former
                // month are not taken for days with records.
                v.dwMonthDayMask = 0;
                tab->ClearPaneRecLists(owner);
                tab->GetMonthList(v, static_cast<uint16_t>(owner));
                break;
            case 5: {
                // With the day starting at 100000 and a half span of 3600, the scale is moved to
                // 96400.
                const uint32_t at = dayStart - tab->ScaleHalfSpan(owner);
                tab->UpdatePlaybackDateIndex(i);
                tab->MoveScaleTo(owner, at);
                if (HasDay(v)) {
                    v.byState = 1;
                    tab->UpdatePlaybackPaneCtrls(i);
                    SendDayQuery(v, static_cast<uint16_t>(owner), dayStart, dayStart + kDaySeconds - 1);
                } else {
                    // No query is sent for a day without records, so no answer would ever clear
                    // the pending action; it is ended here with state 2.
                    v.byPending = 0;
                    v.byState = 2;
                    tab->UpdatePlaybackPaneCtrls(i);
                }
                break;
            }
            case 6:
                // Cleared before the call, because clearing it afterwards would wipe out an action
                // that the new camera setup had made pending.
                v.byPending = 0;
                tab->SetPlaybackPaneCamera(owner, v.wInsId, v.byChnType, v.byChn);
                break;
            default: v.byPending = 0; break;
        }
        return;
    }
    if (owner == kAlarmOwner) {
        StopPane(v);
        INcRecAlarmWnd* alarm = tab->AlarmWnd();
        if (alarm) alarm->UpdateRecPlayWnd();
        // Copied because the branches below may change byPending, while the last window update
        // still depends on the action.
        const uint8_t action = v.byPending;
        if (action == 3) {
            v.Reset();
        } else if (action == 4) {
            tab->GetMonthList(v, kAlarmOwner);
        } else if (action == 5 && HasDay(v) && alarm) {
            v.byState = 1;
            // The query begins 33 seconds before the alarm: a start of 1000 gives 967.
            SendDayQuery(v, kAlarmOwner, alarm->AlarmStart() - 33, alarm->AlarmEndWithTail());
        } else {
            if (action == 5) v.byState = 2;
            v.byPending = 0;
        }
        if (action >= 3 && action <= 5 && alarm) alarm->UpdateRecPlayWnd();
        return;
    }
    if (owner == kSummaryOwner) {
        StopPane(v);
        const int wait = tab->ShowPlaybackWaitWnd(0);
        if (wait == 1)
            tab->ResetSummaryPane();
        else if (wait == 3)
            tab->UpdateSummaryRecPlayView();
        tab->RefreshSummaryView();
    }
}

void CNclibMsgNVRRecordHandle::StopGroupNty(uint32_t taskId) {
    INcPlaybackTab* tab = Tab();
    TNcPlaybackContext& ctx = tab->Context();
    if (taskId == ctx.tTrack.TaskId()) {
        for (TNcRecPlayView& v : ctx.aTracking)
            if (Playing(v)) StopPane(v);
        ctx.byTrackState = 1;
        tab->UpdateITRecPlayButtons();
        // Value 1 starts the tracking play with 0 and value 2 with 1. The field is cleared first
        // so that the next stop does not start it again.
        if (ctx.byTrackWaiting == 1 || ctx.byTrackWaiting == 2) {
            const int last = ctx.byTrackWaiting == 2 ? 1 : 0;
            ctx.byTrackWaiting = 0;
            tab->PlaybackStartITPlay(last);
        }
        return;
    }
    TNcRecGroup& g = ctx.tSync;
    if (taskId != g.TaskId()) NcLogError("错误，停止放像时taskid不一致！");
    StopSyncGroup(tab, ctx);
    // Taken after StopSyncGroup and cleared before it is carried out, so each action runs once.
    const uint8_t action = g.byPending;
    g.byPending = 0;
    if (action == 1) {
        for (int n = 1; n <= 16; ++n) tab->RestartPaneOnDay(n);
    } else if (action == 2) {
        for (int n = 1; n <= 16; ++n) {
            const TNcRecPlayView& v = ctx.aPanes[n - 1];
            if (v.HasCamera()) tab->SetPlaybackPaneCamera(n, v.wInsId, v.byChnType, v.byChn);
        }
    } else if (action == 3 || action == 4) {
        // All 16 panes are reset, with or without a camera. Action 4 does the same and then also
        // leaves the synchronous mode.
        for (int n = 1; n <= 16; ++n) {
            if (ctx.aPanes[n - 1].pMedia) ctx.aPanes[n - 1].pMedia->HideErrorTag();
            tab->ResetPlaybackPane(n);
        }
        if (action == 4) {
            ctx.byMode = 0;
            tab->SetPlayMode(0);
            tab->UpdateRecDownloadCount();
        }
    } else if (action >= 100 && action < 116) {
        // Actions 100 to 115 carry a pane index: 107 gives k = 7, which is pane 8 for the calls
        // that count from 1.
        const int k = action - 100;
        ctx.aPanes[k].Reset();
        tab->SelectPlaybackPane(k + 1);
        tab->UpdatePlaybackDateIndex(k);
        tab->UpdatePlaybackPaneCtrls(k);
        tab->RedrawPlaybackScale(k + 1);
    }
}

int CNclibMsgNVRRecordHandle::OnStopPlayRecNty(WPARAM, const uint8_t* rec) {
    INcPlaybackTab* tab = Tab();
    if (!tab) return 0;
    TNcPlaybackContext& ctx = tab->Context();
    const uint32_t taskId = LoadLe32(rec + 1);
    if (rec[0] == 2) {
        if (rec[162] == 0) StopGroupNty(taskId);
        return 0;
    }
    if (rec[0] != 1) return 0;
    const uint16_t owner = LoadLe16(rec + 61);
    // With this byte set the view is not reset: the operator gets a text, and the pending action
    // is dropped instead of being run on a playback that may still be going.
    if (rec[60] != 0) {
        const std::string text = NcFormatLangText(TextNo(9326), {});
        if (owner >= 1 && owner <= 16 && ctx.aPanes[owner - 1].pMedia)
            ctx.aPanes[owner - 1].pMedia->ShowTextTip(text);
        else if (owner == kSummaryOwner)
            tab->ShowSummaryScreenTip(text, 1);
        if (TNcRecPlayView* v = ViewOf(ctx, owner)) v->byPending = 0;
        return 0;
    }
    // An owner without a view is ignored, since there is nothing to reset and no pending action to
    // run.
    if (TNcRecPlayView* v = ViewOf(ctx, owner)) StopViewNty(*v, owner, taskId);
    return 0;
}
