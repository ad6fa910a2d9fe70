/*
 * Runs recorded playback for the TV-wall's play tasks by sending requests to a task's recorder and
 * moving the task on when the replies come in. Choosing a camera leads to a month list, then to
 * the records of the shown day, then to a start, by hand or automatically; each reply handler
 * takes the next step. The task's m_nReqState marks a pending month, start or stop request and
 * holds back actions that would clash with it, and after a stop it also says what to do next.
 * State lives in the task record, while the view is updated just for the task it is showing.
 */
#include "client/tvwall/tv_wall_play_ctrl.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "client/tvwall/tv_wall_roll_parts.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

uint16_t UserData(int task) { return uint16_t(kTvWallPlayUserData + task); }

std::string Format(const char* fmt, int a, int b, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Bit 0 stands for day 1, so mask 5 means days 1 and 3. The range test comes first because a shift
// by a negative count or by 32 and more is undefined.
bool DayBit(uint32_t mask, int d) { return d >= 1 && d <= 31 && (mask >> (d - 1)) & 1u; }

}  // namespace

void TvWallToday(int ymd[3]) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    ymd[0] = tm.tm_year + 1900;
    ymd[1] = tm.tm_mon + 1;
    ymd[2] = tm.tm_mday;
}

// A month outside 1 to 12 gives 30, so a caller clamping a day still has a usable limit. February
// has 29 days in 2000 and 2024 but 28 in 1900.
int DaysOfMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 30;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

int FirstWeekdayOfMonth(int y, int m) {
    // Zeller-like count on the proleptic Gregorian calendar, 0 = Sunday.
    static constexpr int kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 =
    // 5, a Friday.
    if (m < 3) --y;
    return (y + y / 4 - y / 100 + y / 400 + kOffset[m - 1] + 1) % 7;
}

// Null for a task number out of range or when no lookup is set, so every caller tests the result
// before use.
TRecPlayTaskInfo* CTvWallPlayCtrl::TaskInfo(int task) const {
    if (task < 0 || task >= kTvWallPlayTasks || !m_tEnv.fnTask) return nullptr;
    return m_tEnv.fnTask(task);
}

INVRRecord* CTvWallPlayCtrl::Record(const TRecPlayTaskInfo& t) const {
    if (t.m_byNvrId < 1 || t.m_byNvrId > 128 || !m_tEnv.fnRecord) return nullptr;
    return m_tEnv.fnRecord(t.m_byNvrId);
}

// Midnight is asked for by recorder id; without a converter the result is 0.
uint32_t CTvWallPlayCtrl::DayStart(const TRecPlayTaskInfo& t, int y, int m, int d) const {
    return m_tEnv.fnMakeNvrTime ? m_tEnv.fnMakeNvrTime(y, m, d, 0, 0, 0, t.m_byNvrId) : 0;
}

std::string CTvWallPlayCtrl::CameraName(const TRecPlayTaskInfo& t) const {
    return m_tEnv.fnChnName ? m_tEnv.fnChnName(t.m_byNvrId, t.m_byDevId, t.m_byChnId) : std::string();
}

// ---- camera and date ----------------------------------------------------------------------

void CTvWallPlayCtrl::SelectCamera(int task, uint32_t tag) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || t->m_nReqState != kReqNone) return;
    // The tag packs recorder, device and channel in its three low bytes: 0x030201 is recorder 3,
    // device 2, channel 1.
    const uint8_t nvr = uint8_t(tag >> 16), dev = uint8_t(tag >> 8), chn = uint8_t(tag);
    if (t->IsActive() && t->m_dwPlayTaskId) {
        t->m_byNvrId = nvr;
        t->m_byDevId = dev;
        t->m_byChnId = chn;
        // The new camera waits in the task until playback has ended; this code makes OnStopReply
        // go on with its month query.
        t->m_nReqState = kReqStopCamera;
        if (INVRRecord* rec = Record(*t)) rec->StopPlayRec30(t->m_dwPlayTaskId, UserData(task));
        return;
    }
    t->Reset();
    QueryMonthRecords(task, nvr, dev, chn);
}

void CTvWallPlayCtrl::QueryMonthRecords(int task, uint8_t nvr, uint8_t dev, uint8_t chn) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || t->m_nReqState != kReqNone) return;
    t->m_byNvrId = nvr;
    t->m_byDevId = dev;
    t->m_byChnId = chn;
    INVRRecord* rec = Record(*t);
    if (!rec) return;
    // The year goes low byte first: 2024 is 0x07E8, sent as E8 07.
    const uint8_t req[8] = {nvr, dev, chn, 0, uint8_t(t->m_nYear), uint8_t(t->m_nYear >> 8), uint8_t(t->m_nMonth), 0};
    // Set after the recorder is known to exist, so a missing one does not leave the task waiting
    // for a reply that cannot come.
    t->m_nReqState = kReqMonthList;
    rec->GetRecMonthList30(req, UserData(task));
}

void CTvWallPlayCtrl::SendDayRequest(int task, int y, int m, int d) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t) return;
    INVRRecord* rec = Record(*t);
    if (!rec || !m_tEnv.fnMakeNvrTime) return;
    const uint32_t lo = m_tEnv.fnMakeNvrTime(y, m, d, 0, 0, 0, t->m_byNvrId);
    const uint32_t hi = m_tEnv.fnMakeNvrTime(y, m, d, 23, 59, 59, t->m_byNvrId);
    // The layout is device, channel, a constant, start time at byte 3, end time at byte 7 and
    // another constant at byte 14, with zeros between. m_nReqState is left alone, so a day request
    // does not block other actions.
    uint8_t req[15] = {t->m_byDevId, t->m_byChnId, 31};
    std::memcpy(req + 3, &lo, 4);
    std::memcpy(req + 7, &hi, 4);
    req[14] = 2;
    t->m_byKinds = 0;
    rec->QueryDvsEvent30(req, UserData(task));
}

void CTvWallPlayCtrl::ShowDate(int y, int m, int d) {
    TRecPlayTaskInfo* t = TaskInfo(m_nTask);
    if (!t) return;
    t->m_nYear = y;
    t->m_nMonth = m;
    t->m_nDay = d;
    m_pView->UpdateDateIndex();
    m_pView->SetScaleStart(DayStart(*t, y, m, d));
}

void CTvWallPlayCtrl::SelectDate(int y, int m, int d) {
    TRecPlayTaskInfo* t = TaskInfo(m_nTask);
    if (!t) return;
    // Moving from day 31 to a shorter month lands on its last day, such as 28 for February 2023.
    d = std::clamp(d, 1, DaysOfMonth(y, m));
    switch (t->m_nPlayState) {
        case kPlayNoCamera: ShowDate(y, m, d); break;
        case kPlayDayHasRecords:
        case kPlayDayEmpty:
            if (t->m_nReqState != kReqNone) return;
            ShowDate(y, m, d);
            QueryMonthRecords(m_nTask, t->m_byNvrId, t->m_byDevId, t->m_byChnId);
            break;
        default:
            ShowDate(y, m, d);
            // ShowDate has already stored the new date, so the month query that OnStopReply makes
            // for kReqStopDate asks for the new month.
            StopPlayFor(m_nTask, kReqStopDate);
            break;
    }
}

void CTvWallPlayCtrl::SelectDateCell(int day) {
    TRecPlayTaskInfo* t = TaskInfo(m_nTask);
    if (!t || day < 1 || day == t->m_nDay) return;
    const int y = t->m_nYear, m = t->m_nMonth;
    switch (t->m_nPlayState) {
        case kPlayNoCamera:
            ShowDate(y, m, day);
            m_pView->SetScaleCurTime(DayStart(*t, y, m, day), true);
            break;
        case kPlayPlaying:
        case kPlayPaused:
            // The month stays the same, so after the stop OnStopReply can decide from the month's
            // day mask without a new month list. It also moves the scale to the new day.
            StopPlayFor(m_nTask, kReqStopDay);
            t->m_nDay = day;
            break;
        default: {
            uint32_t mask = 0;
            if (!t->GetMonthDaysEx(y, m, &mask) || !DayBit(mask, day)) {
                ShowDate(y, m, day);
                t->m_nPlayState = kPlayDayEmpty;
                UpdatePlayState(m_nTask);
            } else {
                // A day with records needs a request and is refused while another is pending; an
                // empty day above needs none and is shown at once.
                if (t->m_nReqState != kReqNone) return;
                ShowDate(y, m, day);
                t->m_nPlayState = kPlayDayHasRecords;
                UpdatePlayState(m_nTask);
                SendDayRequest(m_nTask, y, m, day);
            }
            m_pView->SetScaleCurTime(DayStart(*t, y, m, day), true);
            break;
        }
    }
}

void CTvWallPlayCtrl::OnScaleDayChanged(int task, uint32_t time) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !m_tEnv.fnSplitNvrTime) return;
    int v[6] = {};
    m_tEnv.fnSplitNvrTime(time, t->m_byNvrId, v);
    const int y = v[0], m = v[1], d = v[2];
    // The scale can report many times within one day; just a change of day goes further.
    if (y == t->m_nYear && m == t->m_nMonth && d == t->m_nDay) return;
    const bool mine = IsMine(task);
    auto store = [&] {
        t->m_nYear = y;
        t->m_nMonth = m;
        t->m_nDay = d;
        if (mine) m_pView->UpdateDateIndex();
    };
    // A playing or paused task keeps its state while the scale moves; setState acts on a stopped
    // one.
    const bool ready = t->m_nPlayState == kPlayDayHasRecords || t->m_nPlayState == kPlayDayEmpty;
    auto setState = [&](int s) {
        if (!ready) return;
        t->m_nPlayState = s;
        UpdatePlayState(task);
    };
    if (t->m_nPlayState == kPlayNoCamera) {
        store();
        UpdatePlayState(task);
        return;
    }
    uint32_t mask = 0;
    const bool held = t->GetMonthDaysEx(y, m, &mask);
    // This has to be compared before store() overwrites the month. The day's records are not asked
    // for here, since OnMonthListReply does that once the mask is known.
    if (!held && m != t->m_nMonth) {
        store();
        if (INVRRecord* rec = Record(*t)) {
            const uint8_t req[8] = {t->m_byNvrId, t->m_byDevId,    t->m_byChnId, 0,
                                    uint8_t(y),   uint8_t(y >> 8), uint8_t(m),   0};
            rec->GetRecMonthList30(req, UserData(task));
            t->m_nReqState = kReqMonthList;
        }
        return;
    }
    if (held && DayBit(mask, d)) {
        if (t->HasDayInfo(y, m, d)) {
            store();
            if (mine) m_pView->ResetScale();
            setState(kPlayDayHasRecords);
        } else {
            // Leaving before store() keeps the old date, so a later report for this day still
            // passes the same-day test above and tries again.
            if (t->m_nReqState != kReqNone) return;
            store();
            SendDayRequest(task, y, m, d);
            setState(kPlayDayHasRecords);
        }
        return;
    }
    store();
    setState(kPlayDayEmpty);
}

// Fetches a day's records for the scale without changing the chosen date or the play state. Days
// already loaded or known to be empty cause no request.
void CTvWallPlayCtrl::OnScaleDayQuery(int task, uint32_t time) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || t->m_nPlayState == kPlayNoCamera || t->m_nReqState != kReqNone || !m_tEnv.fnSplitNvrTime) return;
    int v[6] = {};
    m_tEnv.fnSplitNvrTime(time, t->m_byNvrId, v);
    uint32_t mask = 0;
    if (t->GetMonthDaysEx(v[0], v[1], &mask) && DayBit(mask, v[2]) && !t->HasDayInfo(v[0], v[1], v[2]))
        SendDayRequest(task, v[0], v[1], v[2]);
}

// ---- play control -------------------------------------------------------------------------

void CTvWallPlayCtrl::SendVcr(TRecPlayTaskInfo& t, uint8_t cmd, uint8_t speed, uint32_t param) {
    if (INVRRecord* rec = Record(t)) {
        const std::array<uint8_t, 11> c = TvWallVcrCmd(t.m_dwPlayTaskId, cmd, speed, param);
        rec->PlayRecVcrCtrl30(c.data(), 0);
    }
}

uint32_t CTvWallPlayCtrl::PlayStartTime(const TRecPlayTaskInfo& t, uint32_t searchStart) const {
    const uint32_t p = m_pView->ScaleProgressTime();
    uint32_t first = 0, last = 0;
    // With no position on the scale or no records loaded, playback starts where the search does.
    if (p == 0 || !t.GetFirstLastRecord(&first, &last)) return searchStart;
    if (p >= first && p < last) return p;
    // A position outside the records falls back to the start of the chosen day or the first
    // record, whichever is later. With records from 10:00 to 18:00 and the scale at 20:00,
    // playback starts at 10:00.
    return std::max(DayStart(t, t.m_nYear, t.m_nMonth, t.m_nDay), first);
}

void CTvWallPlayCtrl::PlayOrPause(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!IsMine(task) || !t) return;
    INVRRecord* rec = Record(*t);
    if (!rec) return;
    if (t->m_nPlayState == kPlayDayHasRecords && t->m_nReqState == kReqNone && m_tEnv.fnMakeNvrTime) {
        // The search begins on the first of the month before the shown one, so January goes back
        // to December of the previous year: 2024-01-15 gives 2023-12-01. It ends with today or the
        // shown day, whichever is later.
        const int pm = t->m_nMonth == 1 ? 12 : t->m_nMonth - 1, py = t->m_nMonth == 1 ? t->m_nYear - 1 : t->m_nYear;
        const uint32_t searchStart = m_tEnv.fnMakeNvrTime(py, pm, 1, 0, 0, 0, t->m_byNvrId);
        int today[3] = {};
        (m_tEnv.fnToday ? m_tEnv.fnToday : TvWallToday)(today);
        const uint32_t searchEnd =
            std::max(m_tEnv.fnMakeNvrTime(today[0], today[1], today[2], 23, 59, 59, t->m_byNvrId),
                     m_tEnv.fnMakeNvrTime(t->m_nYear, t->m_nMonth, t->m_nDay, 23, 59, 59, t->m_byNvrId));
        const std::array<uint8_t, 60> req = TvWallStartReq(*t, searchStart, searchEnd, PlayStartTime(*t, searchStart));
        t->m_nReqState = kReqStart;
        rec->StartPlayRec30(req.data(), uint32_t(req.size()), UserData(task));
    } else if (t->m_nPlayState == kPlayPlaying) {
        PausePlay(task);
    } else if (t->m_nPlayState == kPlayPaused) {
        // Pause and resume change the state at once, without waiting for a reply; the start above
        // waits for OnStartReply.
        t->m_nPlayState = kPlayPlaying;
        UpdatePlayState(task);
        SendVcr(*t, kVcrResume, t->m_bySpeedStep, t->m_dwCurTime);
    }
}

void CTvWallPlayCtrl::PausePlay(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !Record(*t) || t->m_nPlayState != kPlayPlaying || !IsNormalPlayType(t->m_byPlayType)) return;
    t->m_nPlayState = kPlayPaused;
    UpdatePlayState(task);
    SendVcr(*t, kVcrPause, t->m_bySpeedStep, t->m_dwCurTime);
}

void CTvWallPlayCtrl::StepOneFrame(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !Record(*t) || !t->IsActive() || !IsFramePlayType(t->m_byPlayType)) return;
    UpdatePlayState(task);
    SendVcr(*t, kVcrFrame, t->m_bySpeedStep, t->m_dwCurTime);
}

void CTvWallPlayCtrl::PlayFaster(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !Record(*t) || t->m_nPlayState != kPlayPlaying || !IsNormalPlayType(t->m_byPlayType)) return;
    UpdatePlayState(task);
    // The new step goes into the command alone. m_bySpeedStep is not changed here, so the text
    // drawn just before still shows the old speed.
    SendVcr(*t, kVcrSpeed, TvWallFasterStep(t->m_bySpeedStep), t->m_dwCurTime);
}

void CTvWallPlayCtrl::PlaySlower(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !Record(*t) || t->m_nPlayState != kPlayPlaying || !IsNormalPlayType(t->m_byPlayType)) return;
    UpdatePlayState(task);
    SendVcr(*t, kVcrSpeed, TvWallSlowerStep(t->m_bySpeedStep), t->m_dwCurTime);
}

void CTvWallPlayCtrl::SeekPlay(int task, uint32_t time) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !t->IsActive()) return;
    const uint8_t type = t->m_byPlayType;
    if ((type >= 11 && type <= 14) || type == 24) SendVcr(*t, kVcrSeek, t->m_bySpeedStep, time);
}

void CTvWallPlayCtrl::SeekPrevEvent(int task) {
    // Zero means there is no such event, and then no seek is sent.
    if (const TRecPlayTaskInfo* t = TaskInfo(task))
        if (const uint32_t p = t->FindPrevEvent()) SeekPlay(task, p);
}

void CTvWallPlayCtrl::SeekNextEvent(int task) {
    if (const TRecPlayTaskInfo* t = TaskInfo(task))
        if (const uint32_t p = t->FindNextEvent()) SeekPlay(task, p);
}

void CTvWallPlayCtrl::StopPlayFor(int task, int code) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t || !t->IsActive() || t->m_nReqState != kReqNone || !t->m_dwPlayTaskId) return;
    INVRRecord* rec = Record(*t);
    if (!rec) return;
    // The code stays in m_nReqState until OnStopReply reads it to choose the next step. That is
    // why a stop is refused while another request is pending: it would overwrite that request's
    // mark.
    t->m_nReqState = code;
    rec->StopPlayRec30(t->m_dwPlayTaskId, UserData(task));
}

// With kReqNone the stop reply takes the default branch, and the task stays on its day, ready to
// play again.
void CTvWallPlayCtrl::StopPlay(int task) { StopPlayFor(task, kReqNone); }

void CTvWallPlayCtrl::ClosePlayer(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!IsMine(task) || !t) return;
    if (t->IsActive() && t->m_dwPlayTaskId) {
        // A playing task is reset in OnStopReply, once its playback has ended; a task with nothing
        // to stop is cleared at once below.
        if (t->m_nReqState == kReqNone) StopPlayFor(task, kReqStopClose);
    } else {
        t->m_nReqState = kReqNone;
        t->Reset();
        m_pView->UpdateDateIndex();
        UpdatePlayState(task);
        m_pView->ResetScale();
    }
    m_pView->UpdateCameraListIcons(m_byNvr);
}

void CTvWallPlayCtrl::UpdatePlayState(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!IsMine(task) || !t) return;
    m_pView->UpdateCameraListIcons(t->m_byNvrId);
    if (m_tEnv.fnUpdatePlayTitle) m_tEnv.fnUpdatePlayTitle(task);
    const int state = t->m_nPlayState;
    m_pView->ShowPlayControls(state);
    if (state == kPlayNoCamera) {
        m_pView->SetCameraText("");
        return;
    }
    // The play state is the index, so the entries follow the values of its constants. Playing
    // bypasses the table because its text depends on play type and speed.
    static constexpr CTextNo kStateText[5] = {{}, TextNo(9353), TextNo(9354), {}, TextNo(51413)};
    const CTextNo num =
        state == kPlayPlaying ? TvWallSpeedTextNum(t->m_byPlayType, t->m_bySpeedStep) : kStateText[state];
    m_pView->SetCameraText(CameraName(*t) + "(" + LangStrOf(num) + ")");
    if (!t->IsActive()) {
        m_pView->SetDateText(Format("%.4d-%.2d-%.2d", t->m_nYear, t->m_nMonth, t->m_nDay));
        return;
    }
    // Right after a start no play time is known yet, so the date and time texts stay as they are
    // until one arrives.
    if (state == kPlayPlaying && t->m_dwCurTime == 0) return;
    int v[6] = {};
    if (m_tEnv.fnSplitNvrTime) m_tEnv.fnSplitNvrTime(t->m_dwCurTime, t->m_byNvrId, v);
    m_pView->SetDateText(Format("%.4d-%.2d-%.2d", v[0], v[1], v[2]));
    m_pView->SetTimeText(Format("%.2d:%.2d:%.2d", v[3], v[4], v[5]));
}

void CTvWallPlayCtrl::UpdatePlayProgress(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!IsMine(task) || !t || !t->IsActive() || t->m_dwCurTime == 0) return;
    int v[6] = {};
    if (m_tEnv.fnSplitNvrTime) m_tEnv.fnSplitNvrTime(t->m_dwCurTime, t->m_byNvrId, v);
    // The date index is refreshed when playback enters another day, not at each step. OnStopReply
    // zeroes the stored day, so the first progress after a stop counts as a change.
    const bool changed = v[0] != t->m_nPlayYear || v[1] != t->m_nPlayMonth || v[2] != t->m_nPlayDay;
    t->m_nPlayYear = v[0];
    t->m_nPlayMonth = v[1];
    t->m_nPlayDay = v[2];
    if (changed) m_pView->UpdateDateIndex();
    m_pView->SetDateText(Format("%.4d-%.2d-%.2d", v[0], v[1], v[2]));
    m_pView->SetTimeText(Format("%.2d:%.2d:%.2d", v[3], v[4], v[5]));
    m_pView->SetScaleCurTime(t->m_dwCurTime, false);
    m_pView->SetCameraText(CameraName(*t) + "(" + LangStrOf(TvWallSpeedTextNum(t->m_byPlayType, t->m_bySpeedStep)) +
                           ")");
}

// ---- replies ------------------------------------------------------------------------------

// A playing or paused task keeps its state: the scale moved it into that month, and the shown
// day's records still come for the scale.
void CTvWallPlayCtrl::OnMonthListReply(int task, int year, int month, uint32_t mask) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t) return;
    t->SetMonthDays(year, month, mask);
    t->m_nReqState = kReqNone;
    uint32_t shown = 0;
    // The test uses the date now shown, not the month in the reply, as the two can differ.
    const bool has = t->GetMonthDaysEx(t->m_nYear, t->m_nMonth, &shown) && DayBit(shown, t->m_nDay);
    if (!t->IsActive()) t->m_nPlayState = has ? kPlayDayHasRecords : kPlayDayEmpty;
    if (IsMine(task)) {
        // With no records no day request follows, so the scale is reset here; otherwise OnDayReply
        // does it.
        if (!has) m_pView->ResetScale();
        m_pView->UpdateDateIndex();
    }
    UpdatePlayState(task);
    if (has) SendDayRequest(task, t->m_nYear, t->m_nMonth, t->m_nDay);
}

void CTvWallPlayCtrl::OnDayReply(int task, int y, int m, int d) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t) return;
    if (IsMine(task)) m_pView->ResetScale();
    const bool autoPlay = m_tEnv.fnAutoPlay ? m_tEnv.fnAutoPlay() : m_tEnv.bAutoPlay;
    // A late reply for a day no longer chosen does not start playback. The state test also keeps
    // PlayOrPause from acting as a pause.
    if (autoPlay && t->m_nPlayState == kPlayDayHasRecords && y == t->m_nYear && m == t->m_nMonth && d == t->m_nDay)
        PlayOrPause(task);
}

void CTvWallPlayCtrl::OnStartReply(int task, uint32_t playTaskId) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t) return;
    // Stop and control commands name the playback by this id, and StopPlayFor does nothing while
    // it is zero.
    t->m_dwPlayTaskId = playTaskId;
    t->m_bySpeedStep = kNormalSpeed;
    t->m_nPlayState = kPlayPlaying;
    t->m_nReqState = kReqNone;
    UpdatePlayState(task);
}

void CTvWallPlayCtrl::OnStopReply(int task) {
    TRecPlayTaskInfo* t = TaskInfo(task);
    if (!t) return;
    // Read first, because the branches below clear it.
    const int code = t->m_nReqState;
    t->m_nPlayYear = t->m_nPlayMonth = t->m_nPlayDay = 0;
    t->m_dwPlayTaskId = 0;
    t->m_nPlayState = kPlayDayHasRecords;
    UpdatePlayState(task);
    if (IsMine(task)) m_pView->UpdateDateIndex();
    if (m_tEnv.fnUpdatePlayTitle) m_tEnv.fnUpdatePlayTitle(task);
    switch (code) {
        case kReqStopClose:
            t->Reset();
            UpdatePlayState(task);
            if (IsMine(task)) m_pView->ResetScale();
            break;
        case kReqStopCamera: {
            t->m_nReqState = kReqNone;
            // The camera ids are copied before Reset so they can be handed to the query, which
            // also needs m_nReqState back at kReqNone or it would return at once.
            const uint8_t nvr = t->m_byNvrId, dev = t->m_byDevId, chn = t->m_byChnId;
            t->Reset();
            QueryMonthRecords(task, nvr, dev, chn);
            break;
        }
        case kReqStopDay: {
            t->m_nReqState = kReqNone;
            uint32_t mask = 0;
            // SelectDateCell has already stored the new day, so the month's mask decides between
            // an empty day and a request for its records.
            if (!t->GetMonthDaysEx(t->m_nYear, t->m_nMonth, &mask) || !DayBit(mask, t->m_nDay)) {
                t->m_nPlayState = kPlayDayEmpty;
            } else {
                SendDayRequest(task, t->m_nYear, t->m_nMonth, t->m_nDay);
                t->m_nPlayState = kPlayDayHasRecords;
            }
            UpdatePlayState(task);
            if (IsMine(task)) m_pView->SetScaleStart(DayStart(*t, t->m_nYear, t->m_nMonth, t->m_nDay));
            break;
        }
        case kReqStopDate:
            t->m_nReqState = kReqNone;
            QueryMonthRecords(task, t->m_byNvrId, t->m_byDevId, t->m_byChnId);
            break;
        default: t->m_nReqState = kReqNone; break;
    }
}
