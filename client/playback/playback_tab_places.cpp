// The playback places outside the sixteen panes: the alarm-record pane of the alarm window,
// the synopsis pane of the synopsis view and the four tracking panes of the tracking view,
// which play as one group. They send the panes' requests and commands with their own user
// data and play channels, and the client core's reply handling drives them the same way.
#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

namespace {

// Drives recorded playback for the alarm and synopsis views through shared helpers that take a
// TPlaybackPlace, and for the tracking panes as one group with a single task. A place's start runs
// through PreparePlaceStart and SendPlaceStart, which marks the view pending; later commands take
// the task id, play type and speed step from the view's progress data. The group keeps its state
// in byTrackState, where 5 is set as a start or stop goes out and holds back a new
// PlaybackStartITPlay. The range functions turn a place's record list into playable limits and
// counts of recorded seconds.
constexpr uint16_t kAlarmOwner = 2003, kSummaryOwner = 2022, kTrackOwner = 2028;
constexpr int kAlarmPlayChn = 84, kSummaryPlayChn = 86, kTrackPlayChnBase = 124;
constexpr uint8_t kNormalStep = 50;
constexpr uint32_t kAlarmLead = 33;
constexpr int kNoReadyPaneText = 50058;
constexpr int kNoAlarmRecordText = 9312;

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }
// Play types 12 and 24 take a seek but no pause or speed change, so this test and TakesSeek differ
// on purpose. The tracking group uses this stricter one for its seek as well.
bool TakesPause(uint8_t t) { return t == 11 || t == 13 || t == 14; }
bool TakesSeek(uint8_t t) { return (t >= 11 && t <= 14) || t == 24; }
uint8_t PlayTypeOf(const uint32_t* progress) { return static_cast<uint8_t>(progress[0]); }
// The speed step sits in bits 16 to 23 of the first progress word, above the play type in the low
// byte. A step of 0 reads as normal speed, 50.
uint8_t StepOf(const uint32_t* progress) {
    const uint8_t s = static_cast<uint8_t>(progress[0] >> 16);
    return s ? s : kNormalStep;
}

// The record items of a place clipped to [lo, hi], sorted and merged into disjoint spans of
// whole seconds (both ends recorded).
std::vector<std::pair<uint32_t, uint32_t>> RecordedSpans(const TRecDayOwner& place, uint32_t lo, uint32_t hi) {
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const TRecDayInfo& d : place.m_vecDay)
        for (const TNvrRecItem& r : d.m_vecRec) {
            const uint32_t rs = r.dwStart, re = r.dwEnd;  // copies: the record is packed
            const uint32_t s = std::max(rs, lo), e = std::min(re, hi);
            // A record outside the window ends up with s past e and is dropped: 50 to 80 against a
            // window from 100 gives s = 100 and e = 80.
            if (s <= e) spans.emplace_back(s, e);
        }
    // The merge below compares a span with the last merged one alone, which works only on spans
    // ordered by their start.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    for (const auto& sp : spans) {
        // The + 1 joins spans that touch, since both ends are recorded seconds: 10 to 20 and 21 to
        // 30 become 10 to 30. Overlapping records are merged too, so no second is counted twice.
        if (!merged.empty() && sp.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, sp.second);
        else
            merged.push_back(sp);
    }
    return merged;
}

}  // namespace

// Reads the alarm's raw bytes, because the fields lie at unaligned offsets. With 1000 at offset
// 13, 1010 at 17 and 30 at 793 the window is 967 to 1040.
void AlarmRecordWindow(const TNvrAlarmInfo& alarm, uint32_t* start, uint32_t* end) {
    const auto* rec = reinterpret_cast<const uint8_t*>(&alarm);
    *start = LoadLe32(rec + 13) - kAlarmLead;
    *end = LoadLe32(rec + 17) + LoadLe32(rec + 793);
}

// Finds the earliest and latest recorded second inside the window; gaps between records stay in
// the result. Records 90 to 110 and 130 to 150 in a window of 100 to 140 give 100 to 140. On false
// the outputs are left untouched.
bool RecordRangeIn(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t* start, uint32_t* end) {
    uint32_t s = 0, e = 0;
    for (const TRecDayInfo& d : place.m_vecDay)
        for (const TNvrRecItem& r : d.m_vecRec) {
            const uint32_t rs = r.dwStart, re = r.dwEnd;  // copies: the record is packed
            if (re < lo || rs > hi) continue;
            const uint32_t cs = std::max(rs, lo), ce = std::min(re, hi);
            // A start of 0 means that no record has been taken yet, so the first match sets it and
            // later ones can only lower it.
            s = s == 0 ? cs : std::min(s, cs);
            e = std::max(e, ce);
        }
    // A range of a single second counts as no range, because the start must lie before the end.
    if (s == 0 || e == 0 || s >= e) return false;
    *start = s;
    *end = e;
    return true;
}

// Counts recorded seconds from lo through until, leaving gaps out. With spans 100 to 109 and 120
// to 129, until = 124 gives 10 + 5 = 15. A time outside the window gives 0.
uint32_t RecordedSecondsUntil(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t until) {
    if (until < lo || until > hi) return 0;
    uint32_t n = 0;
    for (const auto& [s, e] : RecordedSpans(place, lo, until)) n += e - s + 1;
    return n;
}

// The inverse of RecordedSecondsUntil over the same window. A count of 0 gives lo, and a count
// beyond what is recorded gives hi.
uint32_t TimeAtRecordedSeconds(const TRecDayOwner& place, uint32_t lo, uint32_t hi, uint32_t count) {
    if (count == 0) return lo;
    uint32_t n = 0;
    for (const auto& [s, e] : RecordedSpans(place, lo, hi)) {
        // The wanted second lies in this span once the running total reaches count. For count 15
        // and spans 100 to 109 and 120 to 129, n is 10 at the second span, so the result is 120 +
        // (15 - 10 - 1) = 124.
        if (n + (e - s + 1) >= count) return s + (count - n - 1);
        n += e - s + 1;
    }
    return hi;
}

TPlaybackPlace CPlaybackTab::AlarmPlace() {
    return {&m_tCore.tAlarm, &m_tCtx.m_tAlarmPane, m_pAlarmDecoder.get(), kAlarmOwner, kAlarmPlayChn};
}

TPlaybackPlace CPlaybackTab::SummaryPlace() {
    return {&m_tCore.tSummary, &m_tCtx.m_tSummaryPane, m_pSummaryDecoder.get(), kSummaryOwner, kSummaryPlayChn};
}

// The owner number tells the places apart: the alarm window is redrawn directly, while the
// synopsis view is reached through its callback, which may be unset.
void CPlaybackTab::RefreshPlace(const TPlaybackPlace& p) {
    if (p.owner == kAlarmOwner) {
        if (INcRecAlarmWnd* w = AlarmWnd()) w->UpdateRecPlayWnd();
    } else if (m_fnRefreshSummaryView) {
        m_fnRefreshSummaryView();
    }
}

// The full id is tested against 128 before the narrowed one is trusted as an NVR number; otherwise
// an id of 257 would be cut to 1 and reach the wrong NVR. Callers must handle null.
INVRRecord* CPlaybackTab::PlaceRecord(const TNcRecPlayView& v) {
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    return v.wInsId <= 128 && ValidNvr(nvr) ? m_pEnv->Record(nvr) : nullptr;
}

// The codes used by the callers here are 1 for pause, 2 for resume, 3 for a speed change and 4 for
// a seek. Without a record interface the command is dropped silently.
void CPlaybackTab::SendPlaceVcr(const TNcRecPlayView& v, uint32_t taskId, uint8_t code, uint8_t step, uint32_t t) {
    INVRRecord* rec = PlaceRecord(v);
    if (!rec) return;
    uint8_t cmd[11];
    BuildVcrCmd(cmd, taskId, code, step, t);
    rec->PlayRecVcrCtrl30(cmd, 0);
}

// Checks that a start may go out and fills the request's head and play channel record. Null means
// no start, either because a request is still pending or because the NVR or its play channel
// cannot be used.
INVRRecord* CPlaybackTab::PreparePlaceStart(const TPlaybackPlace& p, uint8_t req[60]) {
    const TNcRecPlayView& v = *p.view;
    INVRRecord* rec = PlaceRecord(v);
    if (v.byPending != 0 || !rec) return nullptr;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    const uint16_t ver = m_pEnv->NvrVersion(nvr);
    // Versions 5120 to 12812 are refused outright. Below 5120 the play channel may be 23 at most,
    // which the alarm and synopsis channels 84 and 86 exceed, so these two places start only on
    // versions above 12812.
    if (ver >= 5120 && ver <= 12812) {
        NcLogError("PlaybackStartPlaybyIndex 获取放像通道错误!\n");
        return nullptr;
    }
    std::memset(req, 0, 60);
    req[0] = 1;
    if ((ver < 5120 && p.playChn > 23) || !m_pEnv->PlayChnRecord(nvr, p.playChn, req + 1 + 21)) {
        NcLogError("CBodyPlayerMgrNew::RecordPlay 单路回放 获取tOppChn错误!\n");
        return nullptr;
    }
    return rec;
}

// Expects a request from PreparePlaceStart, whose play channel record is already in place, and
// adds the channel and time range behind the leading byte.
void CPlaybackTab::SendPlaceStart(const TPlaybackPlace& p, INVRRecord* rec, uint8_t req[60], uint32_t from,
                                  uint32_t to) {
    TNcRecPlayView& v = *p.view;
    FillSingleStart(req + 1, v.byChnType, v.byChn, from, to, from);
    // While this is set, PreparePlaceStart refuses a second start and StopPlace sends no stop. The
    // view's byState is not changed here.
    v.byPending = 2;
    if (p.owner == kSummaryOwner) ShowPlaybackWaitWnd(1);
    rec->StartPlayRec30(req, 60, p.owner);
}

// Does not test the state itself; the start methods call it when the view is paused, byState 4.
// The decoder gets the rate of the stored step again, so playback goes on at the speed it had
// before the pause.
void CPlaybackTab::ResumePlace(const TPlaybackPlace& p) {
    TNcRecPlayView& v = *p.view;
    const uint8_t step = StepOf(v.adwProgress);
    const TSpeedStep s = SpeedOfStep(step);
    p.dec->SetPlayRate(s.mode, s.rate);
    if (!PlaceRecord(v)) return;
    v.byState = 3;
    RefreshPlace(p);
    SendPlaceVcr(v, v.TaskId(), 2, step, v.adwProgress[1]);
}

// The local state is switched and redrawn before the command goes out, without waiting for an
// answer. The record interface is checked first, so a view is not shown as paused when no command
// can be sent.
void CPlaybackTab::PausePlace(const TPlaybackPlace& p) {
    TNcRecPlayView& v = *p.view;
    if (v.byState != 3 || !TakesPause(PlayTypeOf(v.adwProgress)) || !PlaceRecord(v)) return;
    v.byState = 4;
    RefreshPlace(p);
    SendPlaceVcr(v, v.TaskId(), 1, StepOf(v.adwProgress), v.adwProgress[1]);
}

// Needs a running or paused view with a task id and no pending request. The view keeps its state
// here; this method only sends the stop.
void CPlaybackTab::StopPlace(const TPlaybackPlace& p) {
    TNcRecPlayView& v = *p.view;
    INVRRecord* rec = PlaceRecord(v);
    if (!Playing(v) || v.byPending != 0 || !rec || v.TaskId() == 0) return;
    rec->StopPlayRec30(v.TaskId(), p.owner);
}

// Works while playing and while paused, and leaves the state as it is. A time of 0 is ignored.
void CPlaybackTab::SeekPlace(const TPlaybackPlace& p, uint32_t t) {
    TNcRecPlayView& v = *p.view;
    if (t == 0 || !Playing(v) || !TakesSeek(PlayTypeOf(v.adwProgress))) return;
    SendPlaceVcr(v, v.TaskId(), 4, StepOf(v.adwProgress), t);
}

// Changes speed while playing, not while paused. The new step is sent but not stored in the view
// here, so the next call starts from the step that adwProgress holds by then.
void CPlaybackTab::StepPlaceSpeed(const TPlaybackPlace& p, bool faster) {
    TNcRecPlayView& v = *p.view;
    if (v.byState != 3 || !TakesPause(PlayTypeOf(v.adwProgress))) return;
    const uint8_t step = faster ? FasterStep(StepOf(v.adwProgress), false) : SlowerStep(StepOf(v.adwProgress));
    const TSpeedStep s = SpeedOfStep(step);
    p.dec->SetPlayRate(s.mode, s.rate);
    // From step 80 up the adapter runs in its fast play mode, and a slower step switches that off
    // again. The adapter may not exist yet.
    if (p.dec->m_pAdapter) p.dec->m_pAdapter->SetFastPlayMode(step >= 80 ? 1 : 0);
    SendPlaceVcr(v, v.TaskId(), 3, step, v.adwProgress[1]);
}

void CPlaybackTab::TogglePlaceMute(const TPlaybackPlace& p) {
    if (!Playing(*p.view)) return;
    p.dec->SetMuteFlag(!p.dec->m_bMute);
    RefreshPlace(p);
}

// ---- the alarm-record pane

void CPlaybackTab::PlaybackStartAlarmPlay() {
    const TPlaybackPlace p = AlarmPlace();
    // One entry serves as a play and pause switch: a playing pane pauses, a paused one resumes,
    // and a new start needs state 1. Other states do nothing.
    if (p.view->byState == 3) return PausePlace(p);
    if (p.view->byState == 4) return ResumePlace(p);
    if (p.view->byState != 1) return;
    uint8_t req[60];
    INVRRecord* rec = PreparePlaceStart(p, req);
    if (!rec) return;
    INcRecAlarmWnd* w = AlarmWnd();
    uint32_t from = 0, to = 0;
    // The playable range is cut to the alarm's window, so playback cannot run into records before
    // the lead or after the tail. This comes after PreparePlaceStart, so a pending start shows no
    // tip about missing records.
    if (!w || !RecordRangeIn(*p.rec, w->AlarmStart() - kAlarmLead, w->AlarmEndWithTail(), &from, &to)) {
        if (w) w->ShowRecPlayTip(LangStr(kNoAlarmRecordText), 1);
        return;
    }
    SendPlaceStart(p, rec, req, from, to);
}

void CPlaybackTab::PauseAlarmRecPlayback() { PausePlace(AlarmPlace()); }
void CPlaybackTab::StopAlarmRecPlayback() { StopPlace(AlarmPlace()); }
void CPlaybackTab::SeekAlarmRecPlayback(uint32_t t) { SeekPlace(AlarmPlace(), t); }
void CPlaybackTab::FastAlarmRecPlayback() { StepPlaceSpeed(AlarmPlace(), true); }
void CPlaybackTab::SlowAlarmRecPlayback() { StepPlaceSpeed(AlarmPlace(), false); }
void CPlaybackTab::ToggleAlarmRecMute() { TogglePlaceMute(AlarmPlace()); }

void CPlaybackTab::ToggleAlarmRecSharpen() {
    const TPlaybackPlace p = AlarmPlace();
    if (!Playing(*p.view)) return;
    // The flag lives in the decoder's adapter, so without one there is nothing to switch.
    // Sharpening and the D1 frame setting follow the same flag and must change together.
    if (CVxmDecAdapter* a = p.dec->m_pAdapter) {
        a->m_bSharpen = !a->m_bSharpen;
        a->SetSharpen(a->m_bSharpen);
        a->SetD1Frame(a->m_bSharpen);
    }
    RefreshPlace(p);
}

bool CPlaybackTab::GetAlarmPaneRecordRange(const TNvrAlarmInfo& alarm, uint32_t* start, uint32_t* end) const {
    uint32_t lo, hi;
    AlarmRecordWindow(alarm, &lo, &hi);
    return RecordRangeIn(m_tCtx.m_tAlarmPane, lo, hi, start, end);
}

// Passing the window's end as the limit counts the whole window.
uint32_t CPlaybackTab::CountAlarmPaneRecordSeconds(const TNvrAlarmInfo& alarm) const {
    uint32_t lo, hi;
    AlarmRecordWindow(alarm, &lo, &hi);
    return RecordedSecondsUntil(m_tCtx.m_tAlarmPane, lo, hi, hi);
}

uint32_t CPlaybackTab::CountAlarmPaneSecondsUntil(const TNvrAlarmInfo& alarm, uint32_t t) const {
    uint32_t lo, hi;
    AlarmRecordWindow(alarm, &lo, &hi);
    return RecordedSecondsUntil(m_tCtx.m_tAlarmPane, lo, hi, t);
}

// Maps a count of recorded seconds back to a clock time, with the same window as
// CountAlarmPaneSecondsUntil, so the two stay inverse to each other.
uint32_t CPlaybackTab::AlarmPaneTimeAtSeconds(const TNvrAlarmInfo& alarm, uint32_t count) const {
    uint32_t lo, hi;
    AlarmRecordWindow(alarm, &lo, &hi);
    return TimeAtRecordedSeconds(m_tCtx.m_tAlarmPane, lo, hi, count);
}

// ---- the synopsis pane

void CPlaybackTab::PlaybackStartSummaryPlay() {
    const TPlaybackPlace p = SummaryPlace();
    // The same play and pause switch as in the alarm pane, but the range comes from the stored
    // synopsis start and end and is not checked against the records.
    if (p.view->byState == 3) return PausePlace(p);
    if (p.view->byState == 4) return ResumePlace(p);
    if (p.view->byState != 1) return;
    uint8_t req[60];
    if (INVRRecord* rec = PreparePlaceStart(p, req))
        SendPlaceStart(p, rec, req, m_dwSummaryPlayStart, m_dwSummaryPlayEnd);
}

void CPlaybackTab::PauseSummaryPlayback() { PausePlace(SummaryPlace()); }
void CPlaybackTab::StopSummaryPlayback() { StopPlace(SummaryPlace()); }
void CPlaybackTab::SeekSummaryPlayback(uint32_t t) { SeekPlace(SummaryPlace(), t); }
void CPlaybackTab::FastSummaryPlayback() { StepPlaceSpeed(SummaryPlace(), true); }
void CPlaybackTab::SlowSummaryPlayback() { StepPlaceSpeed(SummaryPlace(), false); }
void CPlaybackTab::ToggleSummaryMute() { TogglePlaceMute(SummaryPlace()); }

void CPlaybackTab::LimitSummarySpeed() {
    const TPlaybackPlace p = SummaryPlace();
    TNcRecPlayView& v = *p.view;
    // Steps up to 60 are left alone; a faster one, such as 70, is brought back to normal speed in
    // both the decoder and the NVR.
    if (v.byState != 3 || !TakesPause(PlayTypeOf(v.adwProgress)) || StepOf(v.adwProgress) <= 60) return;
    p.dec->SetPlayRate(2, 1.0f);
    SendPlaceVcr(v, v.TaskId(), 3, kNormalStep, v.adwProgress[1]);
}

// ---- the tracking group

uint32_t CPlaybackTab::TrackHalfWidth() const { return m_fnTrackLiveMonitor && m_fnTrackLiveMonitor() ? 5 : 120; }

// Sets up the panes around the hit time and starts them together. A hit at 1000 with a half width
// of 120 plays 880 to 1120. It does nothing while byTrackState is 5.
void CPlaybackTab::PlaybackStartITPlay(uint32_t hit, uint8_t nvr, const uint8_t chnTypes[4], int layout) {
    if (m_tCore.byTrackState == 5) return;
    const uint32_t h = TrackHalfWidth();
    for (int i = 0; i < kTrackPanes; ++i) {
        TNcRecPlayView& v = m_tCore.aTracking[i];
        TPlaybackPlayerInfo& p = m_tCtx.m_atTrackPane[i];
        p.Reset();
        // A type of 0 leaves the pane empty: with its channel type and state cleared, the group
        // methods pass over it.
        if (chnTypes[i] == 0) {
            v.wInsId = 0, v.byChnType = 0, v.byChn = 0, v.byState = 0;
            continue;
        }
        // The window is stored as a made-up record, filed under the NVR day of the hit.
        // ReplayITPlayback and SeekITPlayback later read the group's range back from it.
        TNvrRecItem item;
        item.dwStart = hit - h;
        item.dwEnd = hit + h;
        item.abyChn[0] = chnTypes[i];
        int y, mo, d;
        SplitNvrTime(hit, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        p.AddDayRecords(y, mo, d, &item, 1, 0);
        // State 1 marks the pane as ready, which StartTrackGroup requires before it takes a pane
        // into the request.
        v.wInsId = nvr, v.byChnType = chnTypes[i], v.byChn = 0, v.byState = 1;
        p.m_byNvrId = nvr, p.m_byChnType = chnTypes[i], p.m_byChnId = 0;
    }
    if (m_fnTrackLayout) m_fnTrackLayout(layout ? 1 : 0);
    StartTrackGroup(hit - h, hit + h);
}

void CPlaybackTab::ReplayITPlayback() {
    // The first pane in use supplies the range for the whole group, since PlaybackStartITPlay
    // gives its panes the same window.
    for (int i = 0; i < kTrackPanes; ++i) {
        if (m_tCore.aTracking[i].byChnType == 0) continue;
        uint32_t f = 0, l = 0;
        if (m_tCtx.m_atTrackPane[i].GetRecordTimeRange(&f, &l)) StartTrackGroup(f, l);
        return;
    }
}

// Builds one request for the ready panes and sends it to the NVR of the first of them, so the
// panes in use must belong to the same NVR.
void CPlaybackTab::StartTrackGroup(uint32_t from, uint32_t to) {
    int first = -1;
    for (int i = 0; i < kTrackPanes && first < 0; ++i)
        if (m_tCore.aTracking[i].byState == 1) first = i;
    // A missing right on one pane stops the whole group, and this is tested before the tip about
    // no ready pane.
    for (const TNcRecPlayView& v : m_tCore.aTracking)
        if (v.byChnType != 0 && !m_pEnv->CheckChnRight(static_cast<uint8_t>(v.wInsId), v.byChnType, v.byChn)) return;
    if (first < 0) {
        ShowPlaybackTaskInfoTips(LangStr(kNoReadyPaneText), 1);
        return;
    }
    const TNcRecPlayView& lead = m_tCore.aTracking[first];
    INVRRecord* rec = PlaceRecord(lead);
    if (!rec) return;
    const uint8_t nvr = static_cast<uint8_t>(lead.wInsId);
    // The leading 2 marks a group request, where a single place sends 1. The other bytes start as
    // zero, so entry slots of unused panes stay empty.
    uint8_t req[162] = {2};
    uint8_t* grp = req + 1;
    int taken = 0;
    TNcRecGroup::TEntryView entries[4];
    for (int i = 0; i < kTrackPanes && taken < 4; ++i) {
        const TNcRecPlayView& v = m_tCore.aTracking[i];
        if (v.byChnType == 0 || v.byState != 1) continue;
        // Entries are packed without holes, 34 bytes each, while the play channel follows the
        // pane's index. If panes 0 and 2 are ready, pane 2 takes the second entry at offset 47 but
        // keeps channel 126.
        uint8_t* e = grp + 13 + taken * 34;
        if (!m_pEnv->PlayChnRecord(nvr, kTrackPlayChnBase + i, e + 18)) {
            NcLogError("CBodyPlayerMgrNew::RecordPlay 同步回放 获取tOppChn错误!\n");
            return;
        }
        e[1] = 3;
        e[2] = v.byChnType;
        e[7] = v.byChn;
        entries[taken++] = {static_cast<uint8_t>(i + 1), v.wInsId, v.byChnType, v.byChn};
    }
    // Stored after the loop, so a failed channel lookup leaves the group's earlier entries as they
    // were.
    std::copy(std::begin(entries), std::end(entries), m_tCore.tTrack.atEntry);
    StoreLe32(grp + 5, from);
    StoreLe32(grp + 9, to);
    grp[150] = 1;
    grp[151] = kNormalStep;
    // Six seconds before the hit in the middle of the window.
    StoreLe32(grp + 157, from + TrackHalfWidth() - 6);
    m_tCore.byTrackState = 5;
    rec->StartPlayRec30(req, sizeof req, kTrackOwner);
}

// Returns the first pane in use whose state is a or b, or -1. Callers looking for a single state
// pass it twice.
int CPlaybackTab::FirstTrackPaneIn(uint8_t a, uint8_t b) const {
    for (int i = 0; i < kTrackPanes; ++i) {
        const uint8_t s = m_tCore.aTracking[i].byState;
        if (m_tCore.aTracking[i].byChnType != 0 && (s == a || s == b)) return i;
    }
    return -1;
}

void CPlaybackTab::PauseITPlayback() { SwitchTrackPause(true); }
void CPlaybackTab::ResumeITPlayback() { SwitchTrackPause(false); }

void CPlaybackTab::SwitchTrackPause(bool pause) {
    TNcRecGroup& g = m_tCore.tTrack;
    const uint8_t from = pause ? 3 : 4, to = pause ? 4 : 3;
    // A pause depends on the play type as well as the state; a resume needs only the paused state.
    if (m_tCore.byTrackState != from || (pause && !TakesPause(PlayTypeOf(g.adwProgress)))) return;
    const int first = FirstTrackPaneIn(from, from);
    // Checked before the states change, so the panes are not switched when no command can be sent.
    if (first < 0 || !PlaceRecord(m_tCore.aTracking[first])) return;
    const TNcRecPlayView& lead = m_tCore.aTracking[first];
    for (TNcRecPlayView& v : m_tCore.aTracking)
        if (v.byState == from) v.byState = to;
    m_tCore.byTrackState = to;
    SendPlaceVcr(lead, g.TaskId(), pause ? 1 : 2, StepOf(g.adwProgress), g.adwProgress[1]);
    UpdateITRecPlayButtons();
}

// The argument is an offset from the window's start, not a clock time. In a window of 880 to 1120,
// 30 seeks to 910, while 240 reaches the end and is refused.
void CPlaybackTab::SeekITPlayback(uint32_t seconds) {
    const TNcRecGroup& g = m_tCore.tTrack;
    for (int i = 0; i < kTrackPanes; ++i) {
        if (m_tCore.aTracking[i].byChnType == 0) continue;
        uint32_t f = 0, l = 0;
        m_tCtx.m_atTrackPane[i].GetRecordTimeRange(&f, &l);
        const uint32_t t = f + seconds;
        if (f >= l || t >= l || t == 0) return;
        if ((m_tCore.byTrackState != 3 && m_tCore.byTrackState != 4) || !TakesPause(PlayTypeOf(g.adwProgress))) return;
        const int lead = FirstTrackPaneIn(3, 4);
        if (lead >= 0) SendPlaceVcr(m_tCore.aTracking[lead], g.TaskId(), 4, StepOf(g.adwProgress), t);
        return;
    }
}

// Sends one stop for the group's task through the first playing or paused pane, and sets
// byTrackState to 5 so that PlaybackStartITPlay is held back meanwhile.
void CPlaybackTab::StopITPlayback() {
    const TNcRecGroup& g = m_tCore.tTrack;
    if ((m_tCore.byTrackState != 3 && m_tCore.byTrackState != 4) || g.TaskId() == 0) return;
    const int lead = FirstTrackPaneIn(3, 4);
    INVRRecord* rec = lead >= 0 ? PlaceRecord(m_tCore.aTracking[lead]) : nullptr;
    if (!rec) return;
    m_tCore.byTrackState = 5;
    rec->StopPlayRec30(g.TaskId(), kTrackOwner);
}

// The index must lie within the tracking panes, as it is used without a check. The decoder draws
// into hwnd, while wnd is kept for the pane's controls.
void CPlaybackTab::SetTrackMediaWnd(int i, INcRecMediaWnd* wnd, HWND hwnd) {
    m_tCore.aTracking[i].pMedia = wnd;
    m_apTrackDecoder[i]->SetPlayWnd(hwnd);
}

// Starts at once when the group is idle. When it is playing or paused, the request is saved and a
// stop goes out first; the one-argument PlaybackStartITPlay later starts from the saved values.
void CPlaybackTab::StartITRecordPlay(uint8_t nvr, const uint8_t devices[kTrackPanes], uint32_t time, bool modelFlag) {
    if (m_tCore.byTrackWaiting != 0) return;
    m_tITPending.nvr = nvr;
    std::copy(devices, devices + kTrackPanes, m_tITPending.devices);
    m_tITPending.time = time;
    if (m_tCore.byTrackState == 3 || m_tCore.byTrackState == 4) {
        // Keeps modelFlag as 2 or 1, because 0 means that nothing is waiting. While it is not 0,
        // further requests are ignored.
        m_tCore.byTrackWaiting = modelFlag ? 2 : 1;
        StopITPlayback();
        return;
    }
    for (int i = 0; i < kTrackPanes; ++i) {
        m_tCtx.m_atTrackPane[i].Reset();
        m_tCore.aTracking[i].tPlayDate = TNcRecDate{};
    }
    PlaybackStartITPlay(time, nvr, devices, modelFlag ? 1 : 0);
}

void CPlaybackTab::PlaybackStartITPlay(int last) {
    PlaybackStartITPlay(m_tITPending.time, m_tITPending.nvr, m_tITPending.devices, last);
}

void CPlaybackTab::MoveITProgress(uint32_t now) {
    uint32_t position = 0;
    std::string text;
    if (m_fnTrackProgress && ITRecProgress(now, &position, &text)) m_fnTrackProgress(position, text);
}

void CPlaybackTab::ResetITPanesForNvr(uint16_t nvr) {
    // A pane in use on another NVR keeps the whole group untouched; panes without an NVR do not
    // block the reset.
    for (const TNcRecPlayView& v : m_tCore.aTracking)
        if (v.byChnType != 0 && v.wInsId != 0 && v.wInsId != nvr) return;
    for (int i = 0; i < kTrackPanes; ++i) {
        TNcRecPlayView& v = m_tCore.aTracking[i];
        // The decoder is shut down just for playing or paused panes, while the pending mark and
        // the records are cleared on all of them. No stop command is sent to the NVR.
        if (v.byChnType != 0 && Playing(v)) {
            CRecPlaybackDecoder& dec = *m_apTrackDecoder[i];
            dec.StopDecoding();
            dec.SetMuteFlag(1);
            dec.SetVolumeByte(255);
            dec.PauseAudio();
            if (v.pMedia) v.pMedia->StopPlayBtnAnimation();
            v.tPlayDate = TNcRecDate{};
            v.byState = 0;
        }
        v.byPending = 0;
        m_tCtx.m_atTrackPane[i].Reset();
    }
    m_tCore.byTrackState = 0;
    UpdateITRecPlayButtons();
}
