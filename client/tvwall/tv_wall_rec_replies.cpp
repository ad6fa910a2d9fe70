#include "client/tvwall/tv_wall_rec_replies.h"

#include <cstring>

#include "base/byte_order.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint16_t kTimeout = 1, kRefused = 51;
constexpr uint16_t kPageSize = 512;
constexpr uint32_t kDayQueryLen = 15;
constexpr uint8_t kAllKinds = 7;

// The three kinds of a day query's batches: item size, bit in the kinds received, kind byte
// of the request for the next page.
struct TBatchKind {
    uint32_t itemSize;
    uint8_t bit;
    uint8_t nextKind;
};
constexpr TBatchKind kKinds[3] = {{42, 1, 0}, {18, 2, 30}, {39, 4, 1}};

// Offsets in the records of the record dispatcher.
constexpr int kMonthYearAt = 8, kMonthMonthAt = 10, kMonthOwnerAt = 12;  // mask at 0
constexpr int kErrCodeAt = 0, kErrOwnerAt = 2;                           // refused or timed out
constexpr int kDayFirstAt = 11, kDayOwnerAt = 15;                        // the day query echoed
constexpr int kStartResCodeAt = 8, kStartResOwnerAt = 12;
constexpr int kStartInfoAt = 1, kStartRefusedAt = 60, kStartOwnerAt = 61, kStartCodeAt = 61, kStartRefOwnerAt = 63;
constexpr int kStartDragTimeAt = kStartInfoAt + 54;
constexpr int kStopResCodeAt = 4, kStopResOwnerAt = 8;
constexpr uint16_t kResumeVersion = 12801;

uint16_t ResultOf(uintptr_t w) { return uint16_t(w & 0xFFFF); }
uint8_t InsOf(uintptr_t w) { return uint8_t((w >> 16) & 0xFF); }
int TaskOf(uint16_t owner) {
    return owner >= kTvWallPlayUserData && owner < kTvWallPlayUserData + kTvWallPlayTasks ? owner - kTvWallPlayUserData
                                                                                          : -1;
}

}  // namespace

// The play logic of the replies while no window is open. Its task is -1, and the logic draws
// only for its own task, so none of these is ever called: the replies change the task table
// and the wall pane titles alone, and the window shows the tasks as they are when it opens.
class CTvWallRecReplies::CNoView : public ITvWallPlayView {
public:
    void UpdateDateIndex() override {}                // no owner: no window, no date cells
    void ResetScale() override {}                     // no owner: no window, no scale
    void SetScaleStart(uint32_t) override {}          // no owner: no window, no scale
    void SetScaleCurTime(uint32_t, bool) override {}  // no owner: no window, no scale
    uint32_t ScaleProgressTime() override { return 0; }
    void UpdateCameraListIcons(uint8_t) override {}     // no owner: no window, no camera list
    void ShowPlayControls(int) override {}              // no owner: no window, no play bar
    void SetCameraText(const std::string&) override {}  // no owner: no window, no play bar
    void SetDateText(const std::string&) override {}    // no owner: no window, no play bar
    void SetTimeText(const std::string&) override {}    // no owner: no window, no play bar
};

CTvWallRecReplies::CTvWallRecReplies(TTvWallReplyEnv env)
    : m_tEnv(std::move(env)), m_pNoView(std::make_unique<CNoView>()), m_idleCtrl(m_tEnv.play, m_pNoView.get()) {
    m_idleCtrl.SetTarget(0, -1);
}

CTvWallRecReplies::~CTvWallRecReplies() = default;

CTvWallPlayCtrl& CTvWallRecReplies::Ctrl() {
    CTvWallPlaybackWnd* w = m_tEnv.fnWnd ? m_tEnv.fnWnd() : nullptr;
    return w ? w->Ctrl() : m_idleCtrl;
}

void CTvWallRecReplies::ShowError(int task, uint16_t code) {
    CTvWallPlaybackWnd* w = m_tEnv.fnWnd ? m_tEnv.fnWnd() : nullptr;
    TRecPlayTaskInfo* t = Task(task);
    if (code == 0 || !w || !t || !m_tEnv.fnErrorText) return;
    w->ShowErrorTip(t->m_byNvrId, task, m_tEnv.fnErrorText(code), true);
}

void CTvWallRecReplies::Title(int task) {
    if (m_tEnv.play.fnUpdatePlayTitle) m_tEnv.play.fnUpdatePlayTitle(task);
}

bool CTvWallRecReplies::Handle(uint32_t msg, uintptr_t wParam, const uint8_t* rec) {
    if (!rec) return false;
    switch (msg) {
        case WM_NCLIB30_GET_RECMONTHLIST_RES: return OnMonthList(wParam, rec);
        case WM_NCLIB30_QUERY_DVSEVENT_RES: return OnDayQuery(wParam, rec);
        case WM_NCLIB30_QUERY_DVSREC_NTY: return OnBatch(wParam, rec, 0);
        case WM_NCLIB30_QUERY_ALARM_NTY: return OnBatch(wParam, rec, 1);
        case WM_NCLIB30_QUERY_TAG_NTY: return OnBatch(wParam, rec, 2);
        case WM_NCLIB30_START_PLAYREC_RES: return OnStartRes(wParam, rec);
        case WM_NCLIB30_START_PLAYREC_NTY: return OnStartNty(wParam, rec);
        case WM_NCLIB30_STOP_PLAYREC_RES: return OnStopRes(wParam, rec);
        case WM_NCLIB30_STOP_PLAYREC_NTY: return OnStopNty(rec);
        case WM_NCLIB30_PLAY_PROGGRESS_NTY: return OnProgress(wParam, rec);
        case WM_NCLIB30_RPREC_PROGRESS_NTY: return OnGrowingRecord(wParam, rec);
        default: return false;
    }
}

bool CTvWallRecReplies::OnMonthList(uintptr_t wParam, const uint8_t* rec) {
    const uint16_t result = ResultOf(wParam);
    if (result == kTimeout || result == kRefused) {
        const int task = TaskOf(LoadLe16(rec + kErrOwnerAt));
        TRecPlayTaskInfo* t = Task(task);
        if (!t) return task >= 0;
        t->m_nReqState = kReqNone;
        ShowError(task, LoadLe16(rec + kErrCodeAt));
        return true;
    }
    const int task = TaskOf(LoadLe16(rec + kMonthOwnerAt));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    if (result != 0 || t->m_byNvrId != InsOf(wParam)) return true;
    Ctrl().OnMonthListReply(task, LoadLe16(rec + kMonthYearAt), rec[kMonthMonthAt], LoadLe32(rec));
    Title(task);
    return true;
}

bool CTvWallRecReplies::OnDayQuery(uintptr_t wParam, const uint8_t* rec) {
    const uint16_t result = ResultOf(wParam);
    if (result == kRefused) {
        const int task = TaskOf(LoadLe16(rec + kErrOwnerAt));
        TRecPlayTaskInfo* t = Task(task);
        if (!t) return task >= 0;
        if (t->m_nReqState == kReqMonthList) t->m_nReqState = kReqNone;
        ShowError(task, LoadLe16(rec + kErrCodeAt));
        return true;
    }
    const int task = result == 0 ? TaskOf(LoadLe16(rec + kDayOwnerAt)) : -1;
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    // No batch follows: the task starts over with no kind received.
    if (LoadLe16(rec + kDayFirstAt) == 0) t->m_byKinds = 0;
    return true;
}

// One page of a day query: filed into the task's day, the next page asked for, and once all
// three kinds have arrived the play logic goes on with the day.
bool CTvWallRecReplies::OnBatch(uintptr_t wParam, const uint8_t* rec, int kind) {
    const TBatchKind& k = kKinds[kind];
    const uint32_t n = LoadLe32(rec);
    const uint8_t* query = rec + 4;
    const uint32_t first = LoadLe16(rec + 4 + kDayFirstAt);
    uint32_t total = LoadLe32(rec + 19);
    const uint8_t* items = rec + 23;
    const int task = TaskOf(LoadLe16(items + n * k.itemSize));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    const uint8_t ins = InsOf(wParam);
    if (t->m_byNvrId != ins || !m_tEnv.play.fnSplitNvrTime) return true;
    if (kind == 0 && n < kPageSize && first + n < total) total = first + n;
    if (kind == 1 && total == 801) total = n;
    int v[6] = {};
    m_tEnv.play.fnSplitNvrTime(LoadLe32(query + 3), ins, v);
    // The first page of each kind replaces what the day held.
    if (first == 0) {
        if (kind == 0) t->AddDayRecords(v[0], v[1], v[2], nullptr, 0, 1);
        if (kind == 1) t->AddDayEvents(v[0], v[1], v[2], nullptr, 0, 1);
        if (kind == 2) t->AddDayTags(v[0], v[1], v[2], nullptr, 0, 1);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* at = items + i * k.itemSize;
        if (kind == 0) {
            TNvrRecItem r;
            std::memcpy(&r, at, sizeof r);
            t->AddDayRecords(v[0], v[1], v[2], &r, 1, 0);
        } else if (kind == 1) {
            TNvrRecEvent e;
            std::memcpy(&e, at, sizeof e);
            t->AddDayEvents(v[0], v[1], v[2], &e, 1, 0);
        } else {
            TRecTagInfo g;
            std::memcpy(&g, at, sizeof g);
            t->AddDayTags(v[0], v[1], v[2], &g, 1, 0);
        }
    }
    if (first + n < total) {
        uint8_t q[kDayQueryLen];
        std::memcpy(q, query, sizeof q);
        q[2] = k.nextKind;
        StoreLe16(q + kDayFirstAt, uint16_t(first + kPageSize));
        if (INVRRecord* record = m_tEnv.play.fnRecord ? m_tEnv.play.fnRecord(ins) : nullptr)
            record->QueryDvsEvent30(q, uint16_t(kTvWallPlayUserData + task));
        return true;
    }
    t->m_byKinds |= k.bit;
    if (t->m_byKinds != kAllKinds) return true;
    if (t->m_nReqState == kReqMonthList) t->m_nReqState = kReqNone;
    Ctrl().OnDayReply(task, v[0], v[1], v[2]);
    return true;
}

bool CTvWallRecReplies::OnStartRes(uintptr_t wParam, const uint8_t* rec) {
    const int task = TaskOf(LoadLe16(rec + kStartResOwnerAt));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    if (ResultOf(wParam) != kRefused) return true;
    t->m_nReqState = kReqNone;
    ShowError(task, LoadLe16(rec + kStartResCodeAt));
    Ctrl().UpdatePlayState(task);
    return true;
}

// The NVR plays on its own output: the task takes the play task id and the NVR is told to
// begin at the chosen position; there is no local decoder.
bool CTvWallRecReplies::OnStartNty(uintptr_t wParam, const uint8_t* rec) {
    if (rec[0] != 1) return false;
    const bool refused = rec[kStartRefusedAt] != 0;
    const int task = TaskOf(LoadLe16(rec + (refused ? kStartRefOwnerAt : kStartOwnerAt)));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    // Either way the start is answered: the output takes new requests again, also when the
    // notice's NVR is gone or is not the one the output plays from.
    t->m_nReqState = kReqNone;
    if (refused) {
        ShowError(task, LoadLe16(rec + kStartCodeAt));
        Ctrl().UpdatePlayState(task);
        return true;
    }
    const uint8_t ins = InsOf(wParam);
    if (ins != t->m_byNvrId) return true;
    const uint32_t playTaskId = LoadLe32(rec + kStartInfoAt);
    INVRRecord* record = m_tEnv.play.fnRecord ? m_tEnv.play.fnRecord(ins) : nullptr;
    if (!record) return true;
    if (playTaskId != 0 && m_tEnv.fnNvrVersion && m_tEnv.fnNvrVersion(ins) >= kResumeVersion) {
        const std::array<uint8_t, 11> c =
            TvWallVcrCmd(playTaskId, kVcrResume, kNormalSpeed, LoadLe32(rec + kStartDragTimeAt));
        record->PlayRecVcrCtrl30(c.data(), 0);
    }
    t->m_nPlayYear = t->m_nYear;
    t->m_nPlayMonth = t->m_nMonth;
    t->m_nPlayDay = t->m_nDay;
    Ctrl().OnStartReply(task, playTaskId);
    CTvWallPlaybackWnd* w = m_tEnv.fnWnd ? m_tEnv.fnWnd() : nullptr;
    if (w && w->Ctrl().Task() == task) w->UpdateDateIndex();
    Title(task);
    return true;
}

bool CTvWallRecReplies::OnStopRes(uintptr_t wParam, const uint8_t* rec) {
    const int task = TaskOf(LoadLe16(rec + kStopResOwnerAt));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    if (ResultOf(wParam) != kRefused) return true;
    ShowError(task, LoadLe16(rec + kStopResCodeAt));
    t->m_nReqState = kReqNone;
    return true;
}

bool CTvWallRecReplies::OnStopNty(const uint8_t* rec) {
    if (rec[0] != 1) return false;
    const int task = TaskOf(LoadLe16(rec + kStartOwnerAt));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return task >= 0;
    if (rec[kStartRefusedAt] != 0) {
        t->m_nReqState = kReqNone;
        return true;
    }
    Ctrl().OnStopReply(task);
    Title(task);
    return true;
}

int CTvWallRecReplies::TaskPlaying(uint32_t playTaskId, uint8_t ins) {
    for (int i = 0; i < kTvWallPlayTasks && playTaskId != 0; ++i) {
        const TRecPlayTaskInfo* t = Task(i);
        if (t && t->m_dwPlayTaskId == playTaskId && t->m_byNvrId == ins) return i;
    }
    return -1;
}

// A record still being written grew: the newest record of the segment's day is stretched
// when the segment starts inside it, else a growing record follows it and takes the mark.
bool CTvWallRecReplies::OnGrowingRecord(uintptr_t wParam, const uint8_t* rec) {
    const uint8_t ins = InsOf(wParam);
    const int task = TaskPlaying(LoadLe32(rec), ins);
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return false;
    if (!m_tEnv.play.fnSplitNvrTime) return true;
    const uint32_t start = LoadLe32(rec + 8), end = LoadLe32(rec + 12);
    int v[6] = {};
    m_tEnv.play.fnSplitNvrTime(start, ins, v);
    TRecDayInfo* day = t->FindDayInfo(v[0], v[1], v[2]);
    TNvrRecItem* last = day && !day->m_vecRec.empty() ? &day->m_vecRec.back() : nullptr;
    if (last && start >= last->dwStart && start <= last->dwEnd) {
        last->dwEnd = end;
    } else {
        if (last && last->dwId == kLiveRecId) last->dwId = 0;
        TNvrRecItem item;
        item.dwId = kLiveRecId;
        item.abyChn[0] = rec[5];
        item.abyChn[1] = rec[6];
        item.dwStart = start;
        item.dwEnd = end;
        t->AddDayRecords(v[0], v[1], v[2], &item, 1, 0);
    }
    CTvWallPlaybackWnd* w = m_tEnv.fnWnd ? m_tEnv.fnWnd() : nullptr;
    if (w && w->Ctrl().Task() == task) w->ResetScale();
    return true;
}

// The play position of a task's playback: play type, speed step and time; the end flag ends
// the playback (the day stays ready to play again).
bool CTvWallRecReplies::OnProgress(uintptr_t wParam, const uint8_t* rec) {
    const int task = TaskPlaying(LoadLe32(rec), InsOf(wParam));
    TRecPlayTaskInfo* t = Task(task);
    if (!t) return false;
    t->m_byPlayType = rec[4] == 26 ? 11 : rec[4];
    t->m_bySpeedStep = rec[6];
    t->m_dwCurTime = LoadLe32(rec + 8);
    CTvWallPlayCtrl& ctrl = Ctrl();
    if (rec[7] == 0) {
        ctrl.UpdatePlayProgress(task);
        return true;
    }
    t->m_nPlayState = kPlayDayHasRecords;
    t->m_nPlayYear = t->m_nPlayMonth = t->m_nPlayDay = 0;
    ctrl.UpdatePlayState(task);
    Title(task);
    return true;
}
