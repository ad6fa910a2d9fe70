#include "client/playback/playback_tab.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/statvfs.h>

#include "base/byte_order.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/playback/rec_query_msgs.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

using namespace rec_query_msgs;
constexpr uint16_t kNclibTimeout = 1;
constexpr uint16_t kNclibError = 51;
constexpr uint32_t kSpaceReserveMb = 300;

// Reply flags of a day query: records, alarm events, tags.
constexpr int kGotRecords = 1, kGotEvents = 2, kGotTags = 4, kGotDay = 7;

constexpr uint32_t kWindowSpan = 3369600;  // 39 days
constexpr uint8_t kNormalStep = 50;

// The refusal of a second reverse-playing pane: the other pane's number, and its caption.
constexpr int kOtherPaneReversesText = 50080;
constexpr int kReverseCaption = 37999;

// Play types that take pause, speed and the group seek; seek; drag.
bool TakesPause(uint8_t t) { return t == 11 || t == 13 || t == 14; }
bool TakesSeek(uint8_t t) { return (t >= 11 && t <= 14) || t == 24 || t == 26; }
bool TakesDrag(uint8_t t) { return (t >= 11 && t <= 14) || t == 24; }

constexpr TSpeedStep kSpeedSteps[] = {
    {10, 2, 0.0625f}, {20, 2, 0.125f}, {30, 2, 0.25f}, {40, 2, 0.5f},  {50, 2, 1.0f},
    {60, 2, 2.0f},    {70, 3, 4.0f},   {80, 3, 8.0f},  {90, 1, 16.0f},
};

bool Playing(const TNcRecPlayView& v) { return v.byState == 3 || v.byState == 4; }

}  // namespace

uint32_t IPlaybackTabEnv::Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// The free space of the file system that holds the folder (or, while it is not made yet,
// its nearest existing parent); false when none can be asked.
bool IPlaybackTabEnv::FreeSpaceMb(const std::string& folder, uint32_t* mb) {
    std::string path = folder;
    struct statvfs st {};
    while (!path.empty() && statvfs(path.c_str(), &st) != 0) {
        while (!path.empty() && path.back() == '/') path.pop_back();
        const size_t cut = path.find_last_of('/');
        path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    }
    if (path.empty()) return false;
    *mb =
        static_cast<uint32_t>(std::min<uint64_t>((static_cast<uint64_t>(st.f_bavail) * st.f_frsize) >> 20, UINT32_MAX));
    return true;
}

TSpeedStep SpeedOfStep(uint8_t step) {
    for (const TSpeedStep& s : kSpeedSteps)
        if (s.step == step) return s;
    return {step, 2, 1.0f};
}

uint8_t FasterStep(uint8_t step, bool cycleRange) {
    if (step == 60 && cycleRange) return 50;
    if (step == 90) return 50;
    if (step >= 10 && step <= 80 && step % 10 == 0) return static_cast<uint8_t>(step + 10);
    return 50;
}

uint8_t SlowerStep(uint8_t step) {
    if (step == 10) return 50;
    if (step >= 20 && step <= 90 && step % 10 == 0) return static_cast<uint8_t>(step - 10);
    return 50;
}

void FillSingleStart(uint8_t info[59], uint8_t chnType, uint8_t chn, uint32_t from, uint32_t to, uint32_t pos) {
    info[5] = chnType;
    info[10] = chn;
    StoreLe32(info + 37, from);
    StoreLe32(info + 41, to);
    info[45] = 3;
    info[47] = 1;
    info[48] = kNormalStep;
    StoreLe32(info + 54, pos);
}

void BuildVcrCmd(uint8_t out[11], uint32_t taskId, uint8_t code, uint8_t speed, uint32_t param) {
    StoreLe32(out, taskId);
    out[4] = code;
    out[5] = 1;
    out[6] = speed;
    StoreLe32(out + 7, param);
}

CPlaybackTab::CPlaybackTab(IPlaybackTabEnv* env) : m_pEnv(env) {
    for (int i = 0; i < kPanes; ++i) {
        m_apDecoder[i] = std::make_unique<CRecPlaybackDecoder>();
        m_apDecoder[i]->m_nPaneNo = i;
        m_apScale[i] = std::make_unique<CPlaybackScaleUI>(&m_tCtx, i + 1);
        // The size a pane's scale has until its control lays it out.
        m_apScale[i]->SetPos(0, 0, CPlaybackScaleUI::kMargin + 800, 40);
        m_tCore.aPanes[i].pDecoder = m_apDecoder[i].get();
        m_tCtx.m_atPane[i].m_nIndex = i;
    }
    // The decoders of the places outside the panes: 17 the alarm-record pane, 18 the
    // synopsis pane, 19 to 22 the tracking panes.
    m_pAlarmDecoder = std::make_unique<CRecPlaybackDecoder>();
    m_pAlarmDecoder->m_nPaneNo = 17;
    m_tCore.tAlarm.pDecoder = m_pAlarmDecoder.get();
    m_pSummaryDecoder = std::make_unique<CRecPlaybackDecoder>();
    m_pSummaryDecoder->m_nPaneNo = 18;
    m_tCore.tSummary.pDecoder = m_pSummaryDecoder.get();
    for (int i = 0; i < kTrackPanes; ++i) {
        m_apTrackDecoder[i] = std::make_unique<CRecPlaybackDecoder>();
        m_apTrackDecoder[i]->m_nPaneNo = 19 + i;
        m_tCore.aTracking[i].pDecoder = m_apTrackDecoder[i].get();
    }
    for (int i = 0; i < kPanes; ++i) m_apDecoder[i]->m_fnResetSummary = [this, i] { EndPaneSummarySelection(i); };
    // The scales follow the play position across days: a playback that reaches a day the pane
    // does not hold asks for that day, and one that stays in a gap of its day asks it again.
    m_tCore.bMerge = true;
}

CPlaybackTab::~CPlaybackTab() {
    for (auto& d : m_apDecoder) d->StopDecoding();
    for (auto& d : m_apTrackDecoder) d->StopDecoding();
    m_pAlarmDecoder->StopDecoding();
    m_pSummaryDecoder->StopDecoding();
}

void CPlaybackTab::SetMediaWnd(int index, INcRecMediaWnd* wnd, HWND hwnd) {
    m_tCore.aPanes[index].pMedia = wnd;
    m_apDecoder[index]->SetPlayWnd(hwnd);
}

void CPlaybackTab::ReadPlaybackSettings(const CNcDataProfile& profile) {
    m_tCtx.m_dwEventShow = static_cast<uint32_t>(profile.GetInt("PlaybackEventShow", "PlayBackSetting", 15));
    m_tCtx.m_bAutoPlay = profile.GetInt("PlaybackAutoPlay", "PlayBackSetting", 1) == 1 ? 1 : 0;
    m_b4KPlay = profile.GetInt("Playback4KPlay", "PlayBackSetting", 0);
}

int CPlaybackTab::ReadToolbarFloat(const CNcDataProfile& profile) {
    m_bToolbarPinned = profile.GetInt("floatstatus", "nvrplaybacktoolbarstatus", 0) != 0 ? 1 : 0;
    return m_bToolbarPinned;
}

// ---- time values

uint32_t CPlaybackTab::MakeNvrTime(int y, int mo, int d, int h, int mi, int s, uint8_t nvr) {
    int64_t t = MakeTime64(std::clamp(y, 1970, 2037), mo, d, h, mi, s);
    if (ValidNvr(nvr) && m_pEnv) t += 3600LL * m_pEnv->TimeZoneBias(nvr);
    return static_cast<uint32_t>(t);
}

int CPlaybackTab::SplitNvrTime(uint32_t t, uint8_t nvr, int* y, int* mo, int* d, int* h, int* mi, int* s) {
    int64_t v = t;
    if (ValidNvr(nvr) && m_pEnv) v -= 3600LL * m_pEnv->TimeZoneBias(nvr);
    std::time_t tt = static_cast<std::time_t>(v);
    std::tm tm{};
    localtime_r(&tt, &tm);
    *y = tm.tm_year + 1900;
    *mo = tm.tm_mon + 1;
    *d = tm.tm_mday;
    if (h) *h = tm.tm_hour;
    if (mi) *mi = tm.tm_min;
    if (s) *s = tm.tm_sec;
    return 1;
}

uint32_t CPlaybackTab::MakeNvrTime(const TNcRecDate& d) { return MakeNvrTime(d.wYear, d.byMonth, d.byDay, 0, 0, 0, 0); }

// ---- camera placement and day records

INVRRecord* CPlaybackTab::RecordOf(int index) {
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    return ValidNvr(nvr) && m_pEnv ? m_pEnv->Record(nvr) : nullptr;
}

void CPlaybackTab::SetPaneDate(int index, int year, int month, int day) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    v.tShownDate = {static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const bool moved = p.m_nYear != year || p.m_nMonth != month || p.m_nDay != day;
    p.m_nYear = year, p.m_nMonth = month, p.m_nDay = day;
    const uint32_t t = MakeNvrTime(year, month, day, 0, 0, 0, static_cast<uint8_t>(v.wInsId));
    m_apScale[index]->SetView(t - m_apScale[index]->Span() / 2, m_apScale[index]->Level());
    // The synopsis marks shown belong to the day.
    if (moved) QueryPaneSummaryInfo(index);
}

void CPlaybackTab::PlaceCamera(int index, uint16_t nvr, uint8_t chnType, uint8_t chn) {
    if (index < 0 || index >= kPanes) return;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    v.wInsId = nvr;
    v.byChnType = chnType;
    v.byChn = chn;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.ResetRecords();
    p.m_byNvrId = static_cast<uint8_t>(nvr), p.m_byChnType = chnType, p.m_byChnId = chn;
    if (v.tShownDate.wYear == 0) {
        int y, mo, d;
        SplitNvrTime(m_pEnv ? m_pEnv->Now() : 0, static_cast<uint8_t>(nvr), &y, &mo, &d, nullptr, nullptr, nullptr);
        SetPaneDate(index, y, mo, d);
    }
    v.byState = 1;
    if (m_tCore.byMode == 0) m_tCore.nSelPane = m_tCtx.m_nCurPane = index + 1;
    GetMonthList(v, static_cast<uint16_t>(index + 1));
}

void CPlaybackTab::GetMonthList(const TNcRecPlayView& view, uint16_t owner) {
    INVRRecord* rec =
        ValidNvr(static_cast<uint8_t>(view.wInsId)) ? m_pEnv->Record(static_cast<uint8_t>(view.wInsId)) : nullptr;
    if (!rec) return;
    uint8_t req[8] = {static_cast<uint8_t>(view.wInsId), view.byChnType, view.byChn, 0};
    StoreLe16(req + 4, view.tShownDate.wYear);
    req[6] = view.tShownDate.byMonth;
    if (owner >= 1 && owner <= kPanes) m_tCore.aPanes[owner - 1].byPending = 1;
    rec->GetRecMonthList30(req, owner);
    // A pane asks for a camera's month when it takes the camera (or another month): the
    // synopsis marks shown follow.
    if (owner >= 1 && owner <= kPanes) QueryPaneSummaryInfo(owner - 1);
}

void CPlaybackTab::SendDayQuery(int index, uint32_t dayStart, uint16_t owner) {
    INVRRecord* rec = RecordOf(index);
    if (!rec) return;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    // The day's last second: a day the clock is put back or forward on is not 24 hours long.
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    int y, mo, d;
    SplitNvrTime(dayStart, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
    uint8_t q[15] = {v.byChnType, v.byChn, 31};
    StoreLe32(q + 3, dayStart);
    StoreLe32(q + 7, MakeNvrTime(y, mo, d, 23, 59, 59, nvr));
    StoreLe16(q + 13, kDayRecordPageItems);
    if (owner == index + 1) m_anReplyFlags[index] = 0;
    rec->QueryDvsEvent30(q, owner);
}

bool CPlaybackTab::QueryHeldMonthDay(int index, uint32_t t, bool unlessHeld, uint16_t ownerBase) {
    if (index < 0 || index >= kPanes) return false;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState < 1 || v.byState > 4) return false;
    int y, mo, d;
    SplitNvrTime(t, static_cast<uint8_t>(v.wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t mask = 0;
    if ((unlessHeld && p.HasDayRecords(y, mo, d)) || !p.GetMonthDays(y, mo, &mask)) return false;
    SendDayQuery(index, MakeNvrTime(y, mo, d, 0, 0, 0, static_cast<uint8_t>(v.wInsId)),
                 static_cast<uint16_t>(ownerBase + index + 1));
    return true;
}

void CPlaybackTab::QueryPaneDayRecords(int index, uint32_t t) { QueryHeldMonthDay(index, t, true, 1000); }
void CPlaybackTab::RequeryPaneDayRecords(int index, uint32_t t) { QueryHeldMonthDay(index, t, false, 1000); }
// The range's end does not widen the request: the caller asks for a second day itself.
void CPlaybackTab::QueryPaneRangeDayRecords(int index, uint32_t start, uint32_t) {
    QueryHeldMonthDay(index, start, false, 1100);
}

int CPlaybackTab::OnRecordQueryMsg(uint16_t msg, uint16_t result, const uint8_t* rec, uint32_t len) {
    if (!rec || len < 2) return 0;
    const uint16_t owner = LoadLe16(rec + len - 2);
    // The automatic download's search is the client core's to turn into a task.
    if (owner == kAutoDownloadOwner) return 0;
    switch (msg) {
        case kMonthListRes: OnMonthList(owner, result, rec, len); return 1;
        case kDayQueryRes: {
            const int pane = owner >= 1 && owner <= kPanes ? owner : 0;
            // The echo of a new query (first index 0, u16 at 11): none of its kinds has come yet.
            if (pane && len >= 13 && LoadLe16(rec + 11) == 0) m_anReplyFlags[pane - 1] = 0;
            return 1;
        }
        case kDayRecordsNty: OnDayRecords(rec, len); return 1;
        case kDayAlarmsNty: OnDayEventsOrTags(1, rec, len); return 1;
        case kDayTagsNty: OnDayEventsOrTags(2, rec, len); return 1;
        case kDownloadStartRes: OnDownloadStartRes(result, rec, len); return 1;
        default: return 0;
    }
}

void CPlaybackTab::OnMonthList(int owner, uint16_t result, const uint8_t* rec, uint32_t len) {
    if (owner >= static_cast<int>(kFirstDownloadId))
        return OnTaskMonthList(static_cast<uint32_t>(owner), result, rec, len);
    const bool paneOwner = owner >= 1 && owner <= kPanes;
    const bool maskOnly = owner >= 1001 && owner <= 1000 + kPanes;
    if (!paneOwner && !maskOnly) return;
    const int index = (paneOwner ? owner : owner - 1000) - 1;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    if (result != 0 || len < 14) {
        if (paneOwner) v.byPending = 0;
        return;
    }
    const uint32_t mask = LoadLe32(rec);
    const int year = v.tShownDate.wYear, month = v.tShownDate.byMonth;
    p.SetMonthDays(year, month, mask);
    // The view keeps the mask too: the stop that a day click waits for reads it there.
    v.dwMonthDayMask = mask;
    if (maskOnly) return;
    v.byPending = 0;
    const bool plays = Playing(v);
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    // Bit d-1 of the month's mask stands for day d; a pane showing no day has none.
    const int day = v.tShownDate.byDay;
    if (day >= 1 && day <= 31 && (mask >> (day - 1) & 1)) {
        if (!plays) v.byState = 1;
        SendDayQuery(index, MakeNvrTime(year, month, v.tShownDate.byDay, 0, 0, 0, nvr),
                     static_cast<uint16_t>(index + 1));
    } else {
        if (!plays) v.byState = 2;
        RedrawPlaybackScale(index + 1);
        QueryPaneDayRecords(index, MakeNvrTime(year, month, v.tShownDate.byDay, 0, 0, 0, nvr) - 1);
    }
    UpdatePlaybackDateIndex(index);
    UpdatePlaybackPaneCtrls(index);
}

namespace {

// A page whose count is above the day's total is logged, and still filed.
constexpr const char* kDayRecordsTooMany = "错误,查询录像获取数目 %d 大于总数 %d!\n";
constexpr const char* kDayEventsTooMany = "错误,查询录像告警获取数目 %d 大于总数 %d!\n";
constexpr const char* kDayTagsTooMany = "错误,查询录像标签获取数目 %d 大于总数 %d!\n";

void LogOverCount(const char* text, const uint8_t* rec) {
    constexpr uint32_t kTotalAt = 4 + 15;
    const uint32_t count = LoadLe32(rec), total = LoadLe32(rec + kTotalAt);
    if (count > total) NcLogError(text, static_cast<int>(count), static_cast<int>(total));
}

}  // namespace

// The page head of a day's records holds the day query as sent, with the page's first index
// at 11, then the u32 total of the day's records: the page that reaches the total is the
// day's last, and so is a short page (under 512 items) that an NVR sends below its total.
bool IsLastDayRecordPage(const uint8_t* rec, uint32_t count) {
    constexpr uint32_t kHeadAt = 4, kFirstIndexAt = kHeadAt + 11, kTotalAt = kHeadAt + 15;
    const uint64_t reached = uint64_t(LoadLe16(rec + kFirstIndexAt)) + count;
    return reached >= LoadLe32(rec + kTotalAt) || count < kDayRecordPageItems;
}

// A page of records: u32 count, the 19-byte page head (the day query with the page's first
// index, the day's total), the 42-byte items, and the caller value. A page short of the
// total asks for the next one with the same caller; the last completes the day.
void CPlaybackTab::OnDayRecords(const uint8_t* rec, uint32_t len) {
    constexpr uint32_t kHead = 4 + 19, kQueryAt = 4, kQueryLen = 15;
    if (len < kHead + 2) return;
    const uint16_t owner = LoadLe16(rec + len - 2);
    if (owner >= kFirstDownloadId) return OnTaskDayRecords(owner, rec, len);
    int index = -1;
    if (owner >= 1 && owner <= kPanes)
        index = owner - 1;
    else if (owner >= 1001 && owner <= 1000 + kPanes)
        index = owner - 1001;
    if (index < 0) return;
    LogOverCount(kDayRecordsTooMany, rec);
    const uint32_t count = std::min<uint32_t>(LoadLe32(rec), (len - kHead - 2) / sizeof(TNvrRecItem));
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    std::vector<TNvrRecItem> items(count);
    if (count) std::memcpy(items.data(), rec + kHead, count * sizeof(TNvrRecItem));
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    // The first page replaces what the query's day held, so that a day asked for again
    // (a record still growing) keeps no earlier copy of a record beside the new one.
    if (LoadLe16(rec + kQueryAt + 11) == 0) {
        int y, mo, d;
        SplitNvrTime(LoadLe32(rec + kQueryAt + 3), nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        p.AddDayRecords(y, mo, d, nullptr, 0, 1);
    }
    // Each record is filed into the NVR day it starts on.
    for (const TNvrRecItem& it : items) {
        int y, mo, d;
        SplitNvrTime(it.dwStart, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        p.AddDayRecords(y, mo, d, &it, 1, 0);
    }
    if (!IsLastDayRecordPage(rec, count)) {
        INVRRecord* record = RecordOf(index);
        if (!record) return;
        uint8_t q[kQueryLen];
        std::memcpy(q, rec + kQueryAt, kQueryLen);
        q[2] = 0;  // the next page of records alone
        StoreLe16(q + 11, static_cast<uint16_t>(LoadLe16(q + 11) + kDayRecordPageItems));
        record->QueryDvsEvent30(q, owner);
        return;
    }
    if (owner == index + 1) return OnDayKindDone(index, kGotRecords);
    RedrawPlaybackScale(index + 1);
}

namespace {

// The alarm-event total an NVR sends when it does not count the day's events: the page in
// hand is then all there is.
constexpr uint32_t kUncountedEventTotal = 801;

// Where a page of a day's alarm events or tags leaves its kind. Unlike records, a short page
// says nothing: the kind is done once the first index and the page's count reach the total
// (or pass it, when an NVR miscounts), and the next page is asked for while they are below.
bool IsLastDayEventOrTagPage(int kind, const uint8_t* rec, uint32_t count) {
    constexpr uint32_t kHeadAt = 4, kFirstIndexAt = kHeadAt + 11, kTotalAt = kHeadAt + 15;
    uint32_t total = LoadLe32(rec + kTotalAt);
    if (kind == 1 && total == kUncountedEventTotal) total = count;
    return uint64_t(LoadLe16(rec + kFirstIndexAt)) + count >= total;
}

}  // namespace

// A page of a pane's alarm events (kind 1, 18-byte items) or tags (kind 2, 39 bytes), laid
// out as a page of records: each item goes into the NVR day it starts on, the first page of
// a kind replaces what the query's day held, and a page short of the total asks for the next.
void CPlaybackTab::OnDayEventsOrTags(int kind, const uint8_t* rec, uint32_t len) {
    constexpr uint32_t kHead = 4 + 19, kQueryAt = 4, kQueryLen = 15;
    constexpr uint32_t kItemSize[3] = {0, sizeof(TNvrRecEvent), sizeof(TRecTagInfo)};
    constexpr uint8_t kNextKind[3] = {0, 30, 1};
    if (len < kHead + 2) return;
    const uint16_t owner = LoadLe16(rec + len - 2);
    int index = -1;
    if (owner >= 1 && owner <= kPanes)
        index = owner - 1;
    else if (owner >= 1001 && owner <= 1000 + kPanes)
        index = owner - 1001;
    if (index < 0) return;
    LogOverCount(kind == 1 ? kDayEventsTooMany : kDayTagsTooMany, rec);
    const uint32_t count = std::min<uint32_t>(LoadLe32(rec), (len - kHead - 2) / kItemSize[kind]);
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[index].wInsId);
    int y, mo, d;
    if (LoadLe16(rec + kQueryAt + 11) == 0) {
        SplitNvrTime(LoadLe32(rec + kQueryAt + 3), nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
        if (kind == 1) p.AddDayEvents(y, mo, d, nullptr, 0, 1);
        if (kind == 2) p.AddDayTags(y, mo, d, nullptr, 0, 1);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = rec + kHead + i * kItemSize[kind];
        if (kind == 1) {
            TNvrRecEvent e;
            std::memcpy(&e, at, sizeof e);
            SplitNvrTime(e.m_dwStartTime, nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
            p.AddDayEvents(y, mo, d, &e, 1, 0);
        } else {
            TRecTagInfo g;
            std::memcpy(&g, at, sizeof g);
            SplitNvrTime(TagTime(g), nvr, &y, &mo, &d, nullptr, nullptr, nullptr);
            p.AddDayTags(y, mo, d, &g, 1, 0);
        }
    }
    if (!IsLastDayEventOrTagPage(kind, rec, count)) {
        INVRRecord* record = RecordOf(index);
        if (!record) return;
        uint8_t q[kQueryLen];
        std::memcpy(q, rec + kQueryAt, kQueryLen);
        q[2] = kNextKind[kind];
        StoreLe16(q + 11, static_cast<uint16_t>(LoadLe16(q + 11) + kDayRecordPageItems));
        record->QueryDvsEvent30(q, owner);
        return;
    }
    if (owner == index + 1) return OnDayKindDone(index, kind == 1 ? kGotEvents : kGotTags);
    RedrawPlaybackScale(index + 1);
}

// A kind of the pane's day query is complete; the day counts as loaded once the records, the
// alarm events and the tags have all come.
void CPlaybackTab::OnDayKindDone(int index, int kind) {
    const bool was = m_anReplyFlags[index] == kGotDay;
    m_anReplyFlags[index] |= kind;
    if (was || m_anReplyFlags[index] != kGotDay) return RedrawPlaybackScale(index + 1);
    OnDayQueryDone(index);
}

void CPlaybackTab::OnDayQueryDone(int index) {
    RedrawPlaybackScale(index + 1);
    TNcRecPlayView& v = m_tCore.aPanes[index];
    // A month's day query (1), or the day a stop was to load once it came (5), is answered.
    if (v.byPending == 1 || v.byPending == 5) v.byPending = 0;
    if (m_tCore.byMode == 0 && m_tCtx.m_bAutoPlay && v.byState == 1) {
        PlaybackStartPlaybyIndex(index);
        UpdatePlaybackPaneCtrls(index);
        return;
    }
    if (m_tCore.byMode == 1) UpdatePlaybackDateIndex(index);
    UpdatePlaybackPaneCtrls(index);
    // The day before is loaded too, for a play that runs back over midnight.
    const TNcRecDate& d = v.tShownDate;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    QueryPaneDayRecords(index, MakeNvrTime(d.wYear, d.byMonth, d.byDay, 0, 0, 0, nvr) - 1);
}

// ---- pane commands of the client core (pane numbers 1..16)

void CPlaybackTab::SetPlaybackPaneCamera(int pane, uint16_t nvr, uint8_t chnType, uint8_t chn) {
    PlacePaneCamera(pane - 1, nvr, chnType, chn);
}

void CPlaybackTab::ClearPaneRecLists(int pane) {
    if (pane >= 1 && pane <= kPanes) m_tCtx.m_atPane[pane - 1].ResetRecords();
}

void CPlaybackTab::ResetPlaybackPane(int pane) { ResetPane(pane - 1, false); }

void CPlaybackTab::RestartPaneOnDay(int pane) {
    if (pane < 1 || pane > kPanes) return;
    const int index = pane - 1;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (!v.HasCamera() || (v.byState != 1 && v.byState != 2)) return;
    const TNcRecDate d = v.tShownDate;
    uint32_t mask = 0;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (m_tCtx.m_atPane[index].GetMonthDays(d.wYear, d.byMonth, &mask) && (mask >> (d.byDay - 1) & 1)) {
        v.byState = 1;
        SendDayQuery(index, MakeNvrTime(d.wYear, d.byMonth, d.byDay, 0, 0, 0, nvr), static_cast<uint16_t>(pane));
    } else {
        v.byState = 2;
    }
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::ClearPane(int index, bool select) {
    INcRecMediaWnd* media = m_tCore.aPanes[index].pMedia;
    m_tCore.aPanes[index].Reset();
    m_tCtx.m_atPane[index].Reset();
    m_tCtx.m_atPane[index].m_nIndex = index;
    if (media) media->HideErrorTag();
    // The closed pane becomes the current one, with its border, as a pane the core closes.
    if (select) SelectPlaybackPane(index + 1);
    UpdatePlaybackDateIndex(index);
    UpdatePlaybackPaneCtrls(index);
    RedrawPlaybackScale(index + 1);
}

void CPlaybackTab::ResetPane(int index, bool close) {
    if (index < 0 || index >= kPanes) return;
    TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    const bool noNvr = nvr == 0 || nvr == 255;
    INVRRecord* rec = RecordOf(index);
    if (v.byState <= 2) return ClearPane(index, close);
    if (!Playing(v)) return;
    if (v.byPending == 0) {
        if (noNvr) return close ? void() : ClearPane(index, close);
        if (!rec) return;
        if (v.TaskId() != 0) {
            v.byPending = 3;
            rec->StopPlayRec30(v.TaskId(), static_cast<uint16_t>(index + 1));
            return;
        }
        return ClearPane(index, close);
    }
    // A request is pending.
    if (close) {
        if (!noNvr) {
            if (!rec) return;
            if (v.TaskId() != 0) rec->StopPlayRec30(v.TaskId(), static_cast<uint16_t>(index + 1));
        }
    } else if (v.TaskId() != 0 || noNvr || !rec) {
        return;
    }
    v.byPending = 0;
    ClearPane(index, close);
}

void CPlaybackTab::ClosePlaybackPane(int index) {
    if (index < 0 || index >= kPanes) return;
    if (m_tCore.byMode == 1) {
        const uint8_t g = m_tCore.tSync.byState;
        if (g == 3 || g == 4) {
            m_tCore.tSync.byPending = static_cast<uint8_t>(kGroupClosePane + index);
            StopSyncPlayback();
            return;
        }
        if (g == 0) ClearPane(index, true);
        return;
    }
    ResetPane(index, true);
}

// ---- calendar

void CPlaybackTab::CalendarOf(int index, TNcRecDate* shown, TNcRecDate* playing, uint32_t* mask) {
    *mask = 0;
    if (m_tCore.byMode == 1) {
        *shown = m_tCore.tSync.tShownDate;
        *playing = m_tCore.tSync.tPlayDate;
        for (const TPlaybackPlayerInfo& p : m_tCtx.m_atPane) {
            uint32_t m = 0;
            if (p.GetMonthDays(shown->wYear, shown->byMonth, &m)) *mask |= m;
        }
        return;
    }
    if (index < 0 || index >= kPanes) index = 0;
    *shown = m_tCore.aPanes[index].tShownDate;
    *playing = m_tCore.aPanes[index].tPlayDate;
    m_tCtx.m_atPane[index].GetMonthDays(shown->wYear, shown->byMonth, mask);
}

void CPlaybackTab::UpdatePlaybackDateIndex(int index) {
    if (m_fnUpdateCalendar) m_fnUpdateCalendar(index);
}

void CPlaybackTab::DayClickOfPane(int index, int day) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    const TNcRecDate d = v.tShownDate;
    if (day < 1 || (m_tCore.byMode == 0 && day == d.byDay)) return;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    const uint32_t t = MakeNvrTime(d.wYear, d.byMonth, day, 0, 0, 0, nvr);
    uint32_t mask = 0;
    const bool hasMonth = m_tCtx.m_atPane[index].GetMonthDays(d.wYear, d.byMonth, &mask) != 0;
    const bool dayHas = hasMonth && (mask >> (day - 1) & 1);
    switch (v.byState) {
        case 0: SetPaneDate(index, d.wYear, d.byMonth, day); break;
        case 1:
        case 2:
            if (!dayHas) {
                SetPaneDate(index, d.wYear, d.byMonth, day);
                v.byState = 2;
                UpdatePlaybackPaneCtrls(index);
                if (m_tCore.byMode == 1) QueryPaneDayRecords(index, t - 1);
            } else if (v.byPending == 0) {
                SetPaneDate(index, d.wYear, d.byMonth, day);
                if (!RecordOf(index)) break;
                v.byState = 1;
                UpdatePlaybackPaneCtrls(index);
                SendDayQuery(index, t, static_cast<uint16_t>(index + 1));
            }
            break;
        case 3:
        case 4:
            if (m_tCore.byMode == 0) StopPanePlaybackThen(index, 5);
            SetPaneDate(index, d.wYear, d.byMonth, day);
            break;
        default: return;
    }
    m_apScale[index]->SetCurTime(t, 0);
    RedrawPlaybackScale(index + 1);
}

void CPlaybackTab::OnPaneDayClick(int day) {
    if (m_tCore.byMode == 1) {
        // The stop reply loads the chosen day into every pane.
        if (m_tCore.tSync.byState == 3 || m_tCore.tSync.byState == 4) {
            m_tCore.tSync.byPending = kGroupReloadDay;
            StopSyncPlayback();
        }
        const TNcRecDate& s = m_tCore.tSync.tShownDate;
        m_tCore.tSync.tShownDate = {s.wYear, s.byMonth, static_cast<uint8_t>(day)};
        m_nSyncDay = day;
        for (int i = 0; i < kPanes; ++i) DayClickOfPane(i, day);
        UpdatePlaybackDateIndex(0);
        return;
    }
    const int index = m_tCore.nSelPane - 1;
    if (index < 0 || index >= kPanes) return;
    DayClickOfPane(index, day);
    UpdatePlaybackDateIndex(index);
}

void CPlaybackTab::OnPlaybackStepMonth(int delta) {
    const int index = m_tCore.byMode == 1 ? 0 : m_tCore.nSelPane - 1;
    if (index < 0 || index >= kPanes) return;
    const TNcRecDate d = m_tCore.byMode == 1 ? m_tCore.tSync.tShownDate : m_tCore.aPanes[index].tShownDate;
    int y = d.wYear, mo = d.byMonth + delta;
    if (mo < 1) mo = 12, --y;
    if (mo > 12) mo = 1, ++y;
    if (y < 1990) return;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    OnPlaybackCalendarDatePicked(y, mo, std::min<int>(d.byDay, kDays[mo - 1] + (mo == 2 && leap)));
}

// A month step or a date chosen in the calendar's date button: the pane (every pane in
// synchronous mode) moves to the date and asks for what it needs there.
void CPlaybackTab::OnPlaybackCalendarDatePicked(int y, int mo, int day) {
    const int index = m_tCore.byMode == 1 ? 0 : m_tCore.nSelPane - 1;
    if (index < 0 || index >= kPanes || y < 1990 || mo < 1 || mo > 12 || day < 1 || day > 31) return;
    auto step = [&](int i) {
        TNcRecPlayView& v = m_tCore.aPanes[i];
        if (Playing(v)) {
            SetPaneDate(i, y, mo, day);
            if (m_tCore.byMode == 0) StopPanePlaybackThen(i, 6);
            return;
        }
        if ((v.byState == 1 || v.byState == 2) && v.byPending) return;
        SetPaneDate(i, y, mo, day);
        if (v.HasCamera()) PlaceCamera(i, v.wInsId, v.byChnType, v.byChn);
    };
    if (m_tCore.byMode == 1) {
        SetSyncDate(y, mo, day);
        if (m_tCore.tSync.byState == 3 || m_tCore.tSync.byState == 4) {
            // The stop reply asks every camera for the new month.
            m_tCore.tSync.byPending = kGroupAskMonth;
            StopSyncPlayback();
            return;
        }
        for (int i = 0; i < kPanes; ++i) step(i);
    } else {
        step(index);
    }
    UpdatePlaybackDateIndex(index);
}

// ---- pane playback

uint8_t CPlaybackTab::PlayType(int index) const { return static_cast<uint8_t>(m_tCore.aPanes[index].adwProgress[0]); }
uint8_t CPlaybackTab::SpeedStep(int index) const {
    const uint8_t s = static_cast<uint8_t>(m_tCore.aPanes[index].adwProgress[0] >> 16);
    return s ? s : kNormalStep;
}
uint32_t CPlaybackTab::PlayTime(int index) const { return m_tCore.aPanes[index].adwProgress[1]; }

void CPlaybackTab::SendVcr(int index, uint8_t code, uint8_t speed, uint32_t param, uint32_t fastFlag) {
    INVRRecord* rec = RecordOf(index);
    if (!rec) return;
    uint8_t cmd[11];
    BuildVcrCmd(cmd, m_tCore.aPanes[index].TaskId(), code, speed, param);
    rec->PlayRecVcrCtrl30(cmd, fastFlag);
}

bool CPlaybackTab::FillPlayChn(uint8_t nvr, int index, uint8_t* out16) {
    const uint16_t ver = m_pEnv->NvrVersion(nvr);
    if (ver >= 5120 && ver <= 12812 && index > 3) {
        NcLogError("PlaybackStartPlaybyIndex 获取放像通道错误!\n");
        return false;
    }
    const int chn = index + kPlayChnBase;
    if ((ver < 5120 && chn > 23) || !m_pEnv->PlayChnRecord(nvr, chn, out16)) {
        NcLogError("CBodyPlayerMgrNew::RecordPlay 单路回放 获取tOppChn错误!\n");
        return false;
    }
    return true;
}

uint32_t CPlaybackTab::StartPosition(int index, uint32_t dayStart) {
    CPlaybackScaleUI& scale = *m_apScale[index];
    const uint32_t c = scale.GetCentreTime();
    uint32_t f = 0, l = 0;
    if (c == 0 || !m_tCtx.m_atPane[index].GetRecordTimeRange(&f, &l)) return 0;
    if (f <= c && c < l) return c;
    if (dayStart <= f) return f;
    if (scale.ViewStart() > dayStart) scale.SetView(dayStart, scale.Level());
    return dayStart;
}

void CPlaybackTab::PlaybackStartPlaybyIndex(int index) {
    if (index < 0 || index >= kPanes) return;
    if (m_tCore.byMode == 1) {
        PlaybackStartSyncPlay();
        return;
    }
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState == 3) {
        PausePanePlayback(index);
        return;
    }
    if (v.byState == 4) {
        const uint8_t step = SpeedStep(index);
        const TSpeedStep s = SpeedOfStep(step);
        m_apDecoder[index]->SetPlayRate(s.mode, s.rate);
        if (!RecordOf(index)) return;
        v.byState = 3;
        UpdatePlaybackPaneCtrls(index);
        SendVcr(index, 2, step, PlayTime(index), 0);
        PauseReverseDraw(index, 0);
        return;
    }
    if (v.byState != 1) return;
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (!m_pEnv->CheckChnRight(nvr, v.byChnType, v.byChn)) {
        // The pane cannot play, so its download range ends too.
        TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
        if (p.m_bRangeActive) {
            p.m_bRangeActive = 0;
            p.m_nRangeKind = 0;
            UpdatePlaybackPaneCtrls(index);
        }
        return;
    }
    INVRRecord* rec = RecordOf(index);
    if (v.byPending != 0 || !rec) return;
    uint8_t req[60] = {1};
    uint8_t* info = req + 1;
    if (!FillPlayChn(nvr, index, info + 21)) return;
    // The window: 39 days up to one day after today's end, or after the play date's end
    // when that lies outside.
    const TNcRecDate& d = v.tShownDate;
    const uint32_t t0 = MakeNvrTime(d.wYear, d.byMonth, d.byDay, 0, 0, 0, nvr);
    const uint32_t t1 = MakeNvrTime(d.wYear, d.byMonth, d.byDay, 23, 59, 59, nvr);
    int ty, tm, td;
    SplitNvrTime(m_pEnv->Now(), nvr, &ty, &tm, &td, nullptr, nullptr, nullptr);
    uint32_t end = MakeNvrTime(ty, tm, td, 23, 59, 59, nvr) + 86400;
    if (t1 < end - kWindowSpan || t1 > end) end = t1 + 86400;
    const uint32_t start = end - kWindowSpan;
    uint32_t pos = StartPosition(index, t0);
    if (pos == 0) pos = start;
    FillSingleStart(info, v.byChnType, v.byChn, start, end, pos);
    v.byPending = 2;
    m_adwStartSent[index] = m_pEnv->Now();
    rec->StartPlayRec30(req, sizeof req, static_cast<uint16_t>(index + 1));
}

void CPlaybackTab::CheckStartTimeouts() {
    const uint32_t now = m_pEnv->Now();
    for (int i = 0; i < kPanes; ++i) {
        TNcRecPlayView& v = m_tCore.aPanes[i];
        if (v.byPending != 2 || v.byState != 1 || now - m_adwStartSent[i] < kStartTimeoutSec) continue;
        NcLogWarning("pane %d: no answer to the playback start, the start may be tried again\n", i + 1);
        v.byPending = 0;
        UpdatePlaybackPaneCtrls(i);
    }
}

void CPlaybackTab::PausePanePlayback(int index) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState != 3 || !TakesPause(PlayType(index)) || !RecordOf(index)) return;
    v.byState = 4;
    UpdatePlaybackPaneCtrls(index);
    SendVcr(index, 1, SpeedStep(index), PlayTime(index), 0);
    PauseReverseDraw(index, 1);
}

void CPlaybackTab::PauseReverseDraw(int index, int pause) {
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    if (dec.m_bReversePlay && dec.m_pAdapter) dec.m_pAdapter->SetReversePause(pause);
}

void CPlaybackTab::StopPanePlayback(int index) {
    if (m_tCore.byMode == 1) {
        StopSyncPlayback();
        return;
    }
    StopPanePlaybackThen(index, 0);
}

void CPlaybackTab::StopPanePlaybackThen(int index, uint8_t reqState) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    INVRRecord* rec = RecordOf(index);
    if (!Playing(v) || v.byPending != 0 || !rec || v.TaskId() == 0) return;
    v.byPending = reqState;
    rec->StopPlayRec30(v.TaskId(), static_cast<uint16_t>(index + 1));
}

void CPlaybackTab::SeekPaneToTime(int pane, uint32_t t) { SeekPane(pane - 1, t); }

uint32_t CPlaybackTab::SeekStartTime(int index, uint32_t t, bool* playsOn) const {
    if (playsOn) *playsOn = false;
    if (index < 0 || index >= kPanes || t == 0 || !Playing(m_tCore.aPanes[index])) return 0;
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t f = 0, l = 0;
    if (p.m_bRangeSet && p.GetRecordTimeRange(&f, &l) && l != 0 && t >= l) return 0;
    if (const uint32_t from = p.RecordTimeAtOrAfter(t)) return from;
    int y = 0, m = 0, d = 0;
    const_cast<CPlaybackTab*>(this)->SplitNvrTime(t, static_cast<uint8_t>(m_tCore.aPanes[index].wInsId), &y, &m, &d,
                                                  nullptr, nullptr, nullptr);
    if (!p.HasDayRecords(y, m, d) && !(m_pEnv && t > m_pEnv->Now())) return t;
    if (playsOn) *playsOn = true;
    return PlayTime(index);
}

void CPlaybackTab::SeekPane(int index, uint32_t t) {
    // A time without a record plays from the next record; with none after it (past the
    // day's last record, or in the future) the pane plays on where it was and its scale
    // goes back there. A day whose records are not held yet is left to the NVR.
    bool playsOn = false;
    const uint32_t from = SeekStartTime(index, t, &playsOn);
    if (from == 0) return;
    // The scale stands at the time the pane plays from, also under the operator's pointer.
    if (playsOn) {
        m_apScale[index]->CentreView(from);
        RedrawPlaybackScale(index + 1);
        return;
    }
    if (!TakesSeek(PlayType(index))) return;
    SendVcr(index, 4, SpeedStep(index), from, 0);
    m_apScale[index]->CentreView(from);
    RedrawPlaybackScale(index + 1);
}

void CPlaybackTab::BeginPaneScaleDrag(int index) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState == 4 || m_abDragging[index]) return;
    if (m_apDecoder[index]->m_bReversePlay) {
        if (v.byState != 3 || !RecordOf(index)) return;
        BackPlayPane(index);
    }
    if (v.byState == 3 && TakesDrag(PlayType(index))) {
        SendVcr(index, 6, SpeedStep(index), 1, 0);
        m_abDragging[index] = true;
    }
}

void CPlaybackTab::OnPaneDragTimer(int index, uint32_t t) {
    if (t == 0 || !Playing(m_tCore.aPanes[index]) || !TakesDrag(PlayType(index))) return;
    const uint8_t code = t == PlayTime(index) ? 1 : PlayType(index) == 12 ? 2 : 4;
    SendVcr(index, code, SpeedStep(index), t, 0);
}

void CPlaybackTab::EndPaneScaleDrag(int index) {
    m_abDragging[index] = false;
    if (m_tCore.aPanes[index].byState != 3 || !TakesDrag(PlayType(index)) || !RecordOf(index)) return;
    SendVcr(index, 6, SpeedStep(index), 0, 0);
    if (PlayType(index) == 12) SendVcr(index, 2, SpeedStep(index), PlayTime(index), 0);
}

void CPlaybackTab::FastPlayPane(int index) {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState != 3 || !TakesPause(PlayType(index)) || v.wInsId < 1 || v.wInsId > 254) return;
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    const uint8_t step = FasterStep(SpeedStep(index), p.m_bRangeSet != 0);
    int y, mo, d;
    SplitNvrTime(PlayTime(index), static_cast<uint8_t>(v.wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    const uint8_t res = p.GetResolutionAt(y, mo, d, PlayTime(index));
    const TSpeedStep s = SpeedOfStep(step);
    int fast = step >= 80 ? 1 : 0;
    if (step == 60 || step == 70) {
        if (m_b4KPlay == 2)
            fast = 1;
        else if (m_b4KPlay == 0)
            fast = (res == 8 || res == 20 || res == 21) && !m_bProcessorI7 ? 1 : 0;
        else
            fast = 0;
    }
    m_apDecoder[index]->SetPlayRate(s.mode, s.rate);
    if (m_apDecoder[index]->m_pAdapter) m_apDecoder[index]->m_pAdapter->SetFastPlayMode(fast);
    if (!RecordOf(index)) return;
    UpdatePlaybackPaneCtrls(index);
    SendVcr(index, 3, step, PlayTime(index), (step == 60 || step == 70) && fast ? 1 : 0);
}

void CPlaybackTab::SlowPlayPane(int index) {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (v.byState != 3 || !TakesPause(PlayType(index)) || v.wInsId < 1 || v.wInsId > 254) return;
    const uint8_t step = SlowerStep(SpeedStep(index));
    const TSpeedStep s = SpeedOfStep(step);
    m_apDecoder[index]->SetPlayRate(s.mode, s.rate);
    if (m_apDecoder[index]->m_pAdapter) m_apDecoder[index]->m_pAdapter->SetFastPlayMode(step >= 80 ? 1 : 0);
    if (!RecordOf(index)) return;
    UpdatePlaybackPaneCtrls(index);
    SendVcr(index, 3, step, PlayTime(index), 0);
}

void CPlaybackTab::LimitCyclePaneSpeed(int index) {
    if (m_tCore.aPanes[index].byState != 3 || !TakesPause(PlayType(index)) || SpeedStep(index) <= 60) return;
    m_apDecoder[index]->SetPlayRate(2, 1.0f);
    SendVcr(index, 3, kNormalStep, PlayTime(index), 0);
}

int CPlaybackTab::ReversePane() const {
    for (int i = 0; i < kPanes; ++i)
        if (m_apDecoder[i]->m_bReversePlay) return i;
    return -1;
}

void CPlaybackTab::BackPlayPane(int index) {
    if (m_tCore.aPanes[index].byState != 3 || !RecordOf(index)) return;
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    u32 t = 0;
    if (!dec.m_bReversePlay) {
        const int other = ReversePane();
        if (other >= 0) {
            m_pEnv->ShowMessageBox(FormatLangInt(LangStr(kOtherPaneReversesText), other + 1), LangStr(kReverseCaption));
            return;
        }
        dec.m_bReversePlay = 1;
        if (dec.m_pAdapter) {
            dec.m_pAdapter->ResetPlayBuffer(0);
            dec.m_pAdapter->SetPlayTimeCallBack([](u32, uintptr_t) {}, reinterpret_cast<uintptr_t>(&dec));
            dec.m_pAdapter->SetReversePlay(1, &t, 1);
            // Reverse play ends by itself once the recorder has nothing older to send (the
            // record's start) and the pictures stored are shown.
            dec.m_pAdapter->SetReverseDataEnd();
            if (dec.m_bPlaying) dec.m_pAdapter->StopRcvAudio();
        }
        SendVcr(index, 10, SpeedStep(index), t, 0);
    } else {
        LeaveReversePlay(index);
    }
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::LeaveReversePlay(int index) {
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    u32 t = 0;
    dec.m_bReversePlay = 0;
    if (dec.m_pAdapter) {
        dec.m_pAdapter->ResetPlayBuffer(1);
        dec.m_pAdapter->SetPlayTimeCallBack(nullptr, reinterpret_cast<uintptr_t>(&dec));
        dec.m_pAdapter->SetReversePlay(0, &t, 1);
        dec.m_pAdapter->SetReverseDataEnd();
        if (dec.m_bPlaying) dec.m_pAdapter->StartRcvAudio();
    }
    SendVcr(index, 11, SpeedStep(index), t, 0);
}

// A pane whose decoder ended reverse play by itself (its data ran out at the record's start)
// plays forwards again from there.
void CPlaybackTab::FollowReverseEnd(int index) {
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    if (!dec.m_bReversePlay || !dec.m_pAdapter || dec.m_pAdapter->IsReversePlay()) return;
    if (m_tCore.aPanes[index].byState != 3 || !RecordOf(index)) return;
    LeaveReversePlay(index);
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::TogglePaneMute(int index) {
    if (!Playing(m_tCore.aPanes[index])) return;
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    dec.SetMuteFlag(!dec.m_bMute);
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::SetRecTagOnNvr(int index, uint8_t nvr, const TRecTagInfo& tag) {
    if (!ValidNvr(nvr)) return;
    if (INVRRecord* rec = m_pEnv->Record(nvr)) rec->SetRecTagContent30(tag, static_cast<uint16_t>(index + 1));
}

void CPlaybackTab::SetPaneRecTag(int index, const TRecTagInfo& tag) {
    if (index < 0 || index >= kPanes) return;
    SetRecTagOnNvr(index, static_cast<uint8_t>(m_tCore.aPanes[index].wInsId), tag);
}

void CPlaybackTab::SyncPaneRecord(int index) {
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.m_nPlayState = m_tCore.aPanes[index].byState;
    p.m_tPlayStatus.m_dwPlayTime = PlayTime(index);
}

// The previous or next search result, motion object or event of the pane, by what it holds.
void CPlaybackTab::SeekPaneEvent(int index, bool prev) {
    if (index < 0 || index >= kPanes) return;
    SyncPaneRecord(index);
    const TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    uint32_t t;
    if (p.HasSearchResults())
        t = prev ? p.PrevSearchResultTime() : p.NextSearchResultTime();
    else if (m_tCtx.m_bMotionObjMode)
        t = prev ? p.PrevMotionObjTime(m_tCtx) : p.NextMotionObjTime(m_tCtx);
    else
        t = prev ? p.PrevEventTime() : p.NextEventTime();
    if (t) SeekPane(index, t);
}

std::string CPlaybackTab::SnapshotPane(int index) {
    if (index < 0 || index >= kPanes) return std::string();
    if (m_fnSnapshotFlash) m_fnSnapshotFlash(index);
    const uint8_t t = PlayType(index);
    if (t == 25) return SnapshotView(m_tCore.aPanes[index], *m_apDecoder[index], true);
    return SnapshotView(m_tCore.aPanes[index], *m_apDecoder[index], false);
}

std::string CPlaybackTab::SnapshotAlarmPane() { return SnapshotView(m_tCore.tAlarm, *m_pAlarmDecoder, false); }
std::string CPlaybackTab::SnapshotSummaryPane() { return SnapshotView(m_tCore.tSummary, *m_pSummaryDecoder, false); }

std::string CPlaybackTab::SnapshotView(const TNcRecPlayView& v, CRecPlaybackDecoder& dec, bool extraType) {
    const uint8_t t = static_cast<uint8_t>(v.adwProgress[0]);
    if (!Playing(v) || !((t >= 11 && t <= 14) || t == 24 || extraType)) return std::string();
    const uint8_t nvr = static_cast<uint8_t>(v.wInsId);
    if (v.wInsId > 128 || !ValidNvr(nvr) || !m_pEnv->Record(nvr)) return std::string();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d%.2d%.2d%.2d.jpg", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::string folder = m_pEnv->PicPath();
    if (folder.empty()) return std::string();
    // The channel name comes from the NVR: it is made one safe file name.
    const std::string path = folder + SafeFileName(m_pEnv->CameraName(nvr, v.byChnType, v.byChn)) + "_" + stamp;
    if (!dec.SavePicture(path)) return std::string();
    if (m_fnOpenPicFolder && !FindPicFolderWnd(folder)) m_fnOpenPicFolder(folder);
    return path;
}

namespace {

// The folder's own name: between the last two separators (all before the last one when
// there is only one).
std::string PicFolderName(const std::string& folder) {
    const size_t last = folder.find_last_of("/\\");
    if (last == std::string::npos) return folder;
    const size_t prev = last ? folder.find_last_of("/\\", last - 1) : std::string::npos;
    return prev == std::string::npos ? folder.substr(0, last) : folder.substr(prev + 1, last - prev - 1);
}

struct TPicFolderFind {
    std::string name;
    bool driveRoot;
    HWND found = nullptr;
};

BOOL CALLBACK EnumPicFolderWndProc(HWND wnd, LPARAM lParam) {
    auto* f = reinterpret_cast<TPicFolderFind*>(lParam);
    if (::GetParent(wnd) || !::IsWindowVisible(wnd)) return TRUE;
    char title[261] = "";
    ::GetWindowTextA(wnd, title, sizeof title);
    const std::string t = title;
    static const char kDesktopCn[] = "\xe6\xa1\x8c\xe9\x9d\xa2";
    bool match;
    if (f->name == "Desktop" || f->name == kDesktopCn)
        match = t.find("Desktop") != std::string::npos || t.find(kDesktopCn) != std::string::npos;
    else if (f->driveRoot)
        match = t.find("(" + f->name + ")") != std::string::npos;
    else
        match = !f->name.empty() && t.find(f->name) != std::string::npos;
    if (!match) return TRUE;
    f->found = wnd;
    return FALSE;
}

}  // namespace

HWND FindPicFolderWnd(const std::string& folder) {
    TPicFolderFind f{PicFolderName(folder), false};
    f.driveRoot = f.name.size() == 2 && folder.size() == 3;
    ::EnumWindows(EnumPicFolderWndProc, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

void CPlaybackTab::StepPaneOneFrame(int index) {
    if (index < 0 || index >= kPanes) return;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    const uint8_t t = PlayType(index);
    if (!Playing(v) || (t != 12 && t != 24) || v.wInsId > 128 || !RecordOf(index)) return;
    UpdatePlaybackPaneCtrls(index);
    SendVcr(index, 5, SpeedStep(index), PlayTime(index), 0);
}

void CPlaybackTab::OnPaneOneFrame(int index) {
    if (index < 0 || index >= kPanes) return;
    // The first click on a playing pane only pauses it; the pause turns its play type to 12.
    PausePanePlayback(index);
    StepPaneOneFrame(index);
}

void CPlaybackTab::StopOrphanPlayTask(uint8_t nvr, uint32_t taskId, const TPlayStatus& status) {
    INVRRecord* rec = nvr <= 128 && ValidNvr(nvr) ? m_pEnv->Record(nvr) : nullptr;
    if (!rec) return;
    uint8_t cmd[11];
    BuildVcrCmd(cmd, taskId, 1, status.m_bySpeedStep, status.m_dwPlayTime);
    cmd[5] = 0;
    rec->PlayRecVcrCtrl30(cmd, 0);
    rec->StopPlayRec30(taskId, kOrphanStopOwner);
}

void CPlaybackTab::TogglePaneSharpen(int index) {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (!Playing(v) || v.wInsId < 1 || v.wInsId > 254) return;
    if (CVxmDecAdapter* a = m_apDecoder[index]->m_pAdapter) {
        a->m_bSharpen = !a->m_bSharpen;
        a->SetSharpen(a->m_bSharpen);
        a->SetD1Frame(a->m_bSharpen);
    }
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::TogglePaneIntelligentInfo(int index) {
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (!Playing(v) || v.wInsId < 1 || v.wInsId > 254) return;
    m_apDecoder[index]->ToggleIntelligentInfo();
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::TogglePaneDigitalZoom(int index) {
    if (!Playing(m_tCore.aPanes[index])) return;
    CRecPlaybackDecoder& dec = *m_apDecoder[index];
    dec.SetSearchGrid(0);
    m_apScale[index]->SetSearchBarsShown(false);
    // The synopsis selection ends, with the areas drawn for it.
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.ClearSummarySelection();
    p.m_nRangeKind = 0;
    if (m_fnClearSummaryAreas) m_fnClearSummaryAreas(index);
    dec.SetZoomMode(!dec.m_bZoomMode);
    UpdatePlaybackPaneCtrls(index);
    // Pinned, the pane's two zoom tools fly into its title row.
    if (dec.m_bZoomMode && m_bToolbarPinned && m_fnFlyIn)
        m_fnFlyIn(index + 1, {"playbacktoolbareptzzoom%d", "playbacktoolbareptzdrag%d"});
}

void CPlaybackTab::SetPaneZoomToolRect(int index) {
    if (!Playing(m_tCore.aPanes[index])) return;
    m_apDecoder[index]->m_nZoomTool = 1;
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::SetPaneZoomToolDrag(int index) {
    if (!Playing(m_tCore.aPanes[index])) return;
    m_apDecoder[index]->m_nZoomTool = 0;
    UpdatePlaybackPaneCtrls(index);
}

void CPlaybackTab::ClearPaneSearchResults(int index) {
    if (index < 0 || index >= kPanes) return;
    m_apDecoder[index]->ClearSearchMarks();
    m_tCtx.m_atPane[index].SetSearchResults(nullptr, 0);
    RedrawPlaybackScale(index + 1);
}

void CPlaybackTab::SetPaneVolume(int index, uint8_t volume) {
    if (Playing(m_tCore.aPanes[index])) m_apDecoder[index]->SetVolumeByte(volume);
}

// ---- synchronous group

void CPlaybackTab::SetSyncDate(int year, int month, int day) {
    m_nSyncYear = year, m_nSyncMonth = month, m_nSyncDay = day;
    m_tCore.tSync.tShownDate = {static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
    for (int i = 0; i < kPanes; ++i) SetPaneDate(i, year, month, day);
}

void CPlaybackTab::PlaybackStartSyncPlay() {
    TNcRecGroup& g = m_tCore.tSync;
    const uint8_t playType = static_cast<uint8_t>(g.adwProgress[0]);
    const uint8_t step =
        static_cast<uint8_t>(g.adwProgress[0] >> 16) ? static_cast<uint8_t>(g.adwProgress[0] >> 16) : kNormalStep;
    auto firstIn = [&](uint8_t a, uint8_t b) -> int {
        for (int i = 0; i < kPanes; ++i)
            if (m_tCore.aPanes[i].byState == a || m_tCore.aPanes[i].byState == b) return i;
        return -1;
    };
    if (g.byState == 3 || g.byState == 4) {
        const bool pause = g.byState == 3;
        if (pause && !TakesPause(playType)) return;
        const int first = firstIn(pause ? 3 : 4, pause ? 3 : 4);
        INVRRecord* rec = first >= 0 ? RecordOf(first) : nullptr;
        if (!rec) return;
        for (int i = 0; i < kPanes; ++i)
            if (m_tCore.aPanes[i].byState == (pause ? 3 : 4)) {
                m_tCore.aPanes[i].byState = pause ? 4 : 3;
                UpdatePlaybackPaneCtrls(i);
            }
        g.byState = pause ? 4 : 3;
        uint8_t cmd[11];
        BuildVcrCmd(cmd, g.TaskId(), pause ? 1 : 2, step, g.adwProgress[1]);
        rec->PlayRecVcrCtrl30(cmd, 0);
        return;
    }
    if (g.byState != 0) return;
    int ready = 0, second = -1;
    for (int i = 0; i < kPanes; ++i)
        if (m_tCore.aPanes[i].byState == 1 && ++ready == 2) second = i;
    if (ready < 2) {
        ShowPlaybackTaskInfoTips("StrNum='50058'", 1);
        return;
    }
    const uint8_t nvr = static_cast<uint8_t>(m_tCore.aPanes[second].wInsId);
    for (int i = 0; i < kPanes; ++i) {
        const TNcRecPlayView& v = m_tCore.aPanes[i];
        if (v.byChnType != 0 && !m_pEnv->CheckChnRight(static_cast<uint8_t>(v.wInsId), v.byChnType, v.byChn)) return;
    }
    INVRRecord* rec = ValidNvr(nvr) ? m_pEnv->Record(nvr) : nullptr;
    if (!rec) return;
    uint8_t req[162] = {2};
    uint8_t* grp = req + 1;
    int taken = 0;
    TNcRecGroup::TEntryView entries[4];
    for (int i = 0; i < kPanes && taken < 4; ++i) {
        const TNcRecPlayView& v = m_tCore.aPanes[i];
        if (v.byChnType == 0 || v.byState != 1) continue;
        uint8_t* e = grp + 13 + taken * 34;
        if (!FillPlayChn(nvr, i, e + 18)) return;
        e[1] = 3;
        e[2] = v.byChnType;
        e[7] = v.byChn;
        entries[taken++] = {static_cast<uint8_t>(i + 1), v.wInsId, v.byChnType, v.byChn};
    }
    std::copy(std::begin(entries), std::end(entries), g.atEntry);
    const int y = m_nSyncYear, mo = m_nSyncMonth, d = m_nSyncDay;
    const uint32_t windowStart =
        mo == 1 ? MakeNvrTime(y - 1, 12, 1, 0, 0, 0, nvr) : MakeNvrTime(y, mo - 1, 1, 0, 0, 0, nvr);
    int ty, tm, td;
    SplitNvrTime(m_pEnv->Now(), nvr, &ty, &tm, &td, nullptr, nullptr, nullptr);
    const uint32_t windowEnd =
        std::max(MakeNvrTime(ty, tm, td, 23, 59, 59, nvr), MakeNvrTime(y, mo, d, 23, 59, 59, nvr));
    const uint32_t t0 = MakeNvrTime(y, mo, d, 0, 0, 0, nvr);
    uint32_t pos = t0;
    const uint32_t c = m_apScale[0]->GetCentreTime();
    if (c != 0) {
        uint32_t f = UINT32_MAX, l = UINT32_MAX;
        bool any = false;
        for (const TPlaybackPlayerInfo& p : m_tCtx.m_atPane) {
            uint32_t a, b;
            if (!p.GetRecordTimeRange(&a, &b)) continue;
            any = true;
            f = std::min(f, a);
            l = std::min(l, b);
        }
        if (any) pos = f <= c && c < l ? c : std::max(t0, f);
    }
    StoreLe32(grp + 5, windowStart);
    StoreLe32(grp + 9, windowEnd);
    grp[150] = 1;
    grp[151] = kNormalStep;
    StoreLe32(grp + 157, pos);
    g.tShownDate = {static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d)};
    g.byState = 5;
    rec->StartPlayRec30(req, sizeof req, 0);
}

void CPlaybackTab::SeekSyncPlayback(uint32_t t) {
    TNcRecGroup& g = m_tCore.tSync;
    if (t == 0 || (g.byState != 3 && g.byState != 4) || !TakesPause(static_cast<uint8_t>(g.adwProgress[0]))) return;
    for (int i = 0; i < kPanes; ++i)
        if (Playing(m_tCore.aPanes[i])) {
            INVRRecord* rec = RecordOf(i);
            if (!rec) return;
            const uint8_t step = static_cast<uint8_t>(g.adwProgress[0] >> 16);
            uint8_t cmd[11];
            BuildVcrCmd(cmd, g.TaskId(), 4, step ? step : kNormalStep, t);
            rec->PlayRecVcrCtrl30(cmd, 0);
            return;
        }
}

void CPlaybackTab::StopSyncPlayback() {
    TNcRecGroup& g = m_tCore.tSync;
    if ((g.byState != 3 && g.byState != 4) || g.TaskId() == 0) return;
    for (int i = 0; i < kPanes; ++i)
        if (Playing(m_tCore.aPanes[i])) {
            if (INVRRecord* rec = RecordOf(i)) rec->StopPlayRec30(g.TaskId(), 0);
            return;
        }
}

// ---- INcPlaybackTab

void CPlaybackTab::UpdatePlaybackPaneCtrls(int index) {
    if (index < 0 || index >= kPanes) return;
    ApplyRefreshResets(index);
    if (m_fnUpdateListPlayMarks) m_fnUpdateListPlayMarks();
    ShowPaneSummarySelRect(index, m_tCore.aPanes[index].byState);
    ++m_anRefresh[index];
    if (m_fnRefreshPane) m_fnRefreshPane(index);
    if (m_fnPaneCtrlsRefreshed) m_fnPaneCtrlsRefreshed(index);
    if (m_fnFullScreenRefresh) m_fnFullScreenRefresh(index);
}

bool CPlaybackTab::PanePlaysCamera(uint8_t nvr, uint8_t dev, uint8_t chn) const {
    for (const TNcRecPlayView& v : m_tCore.aPanes)
        if ((v.byState == 3 || v.byState == 4) && v.wInsId == nvr && v.byChnType == dev && v.byChn == chn) return true;
    return false;
}

void CPlaybackTab::RedrawPlaybackScale(int pane) {
    if (pane >= 1 && pane <= kPanes && m_fnRedrawScale) m_fnRedrawScale(pane);
}

void CPlaybackTab::UpdatePaneProgress(int pane, uint32_t now, bool) {
    if (pane < 1 || pane > kPanes) return;
    FollowReverseEnd(pane - 1);
    FollowPlayDate(pane - 1, now);
    // In motion-object mode a playback inside one of its camera's motion objects jumps to the
    // next object once it has left this one.
    TNcRecPlayView& v = m_tCore.aPanes[pane - 1];
    if (m_tCore.bSegMerge && FindCameraSegment(now, v.wInsId, v.byChnType, v.byChn)) v.bJump = true;
    // In synchronous mode the group's time centres every scale of the tab, also those of
    // panes that do not play; a scale being dragged holds them all where they are.
    const bool hold = m_tCore.byMode == 1 && AnyScaleDragging();
    m_apScale[pane - 1]->SetCurTime(now, hold ? 1 : 0);
    RedrawPlaybackScale(pane);
    if (m_tCore.byMode == 1 && !hold) {
        const uint32_t viewStart = now - m_apScale[pane - 1]->Span() / 2;
        for (int i = 0; i < kPanes; ++i) {
            if (i == pane - 1) continue;
            m_apScale[i]->SetView(viewStart, m_apScale[i]->Level());
            RedrawPlaybackScale(i + 1);
        }
    }
    if (m_fnRefreshPane) m_fnRefreshPane(pane - 1);
    if (m_fnPaneProgress) m_fnPaneProgress(pane - 1);
}

// The calendar follows the date a pane plays (the scales are centred on the play time): the
// pane's date, or in synchronous mode the group's once it has one.
void CPlaybackTab::FollowPlayDate(int index, uint32_t now) {
    TNcRecPlayView& v = m_tCore.aPanes[index];
    if ((v.byState != 3 && v.byState != 4) || now == 0) return;
    int y, mo, d;
    SplitNvrTime(now, static_cast<uint8_t>(v.wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    const TNcRecDate date{static_cast<uint16_t>(y), static_cast<uint8_t>(mo), static_cast<uint8_t>(d)};
    if (m_tCore.byMode == 1) {
        TNcRecGroup& g = m_tCore.tSync;
        if (g.tPlayDate == date) return;
        if (g.tPlayDate.wYear && g.tPlayDate.byMonth && g.tPlayDate.byDay) {
            g.tPlayDate = date;
            g.tShownDate = date;
            m_nSyncYear = y, m_nSyncMonth = mo, m_nSyncDay = d;
        }
        UpdatePlaybackDateIndex(index);
        return;
    }
    if (v.tPlayDate == date) return;
    v.tPlayDate = date;
    v.tShownDate = date;
    TPlaybackPlayerInfo& p = m_tCtx.m_atPane[index];
    p.m_nSelYear = p.m_nYear = y;
    p.m_nSelMonth = p.m_nMonth = mo;
    p.m_nSelDay = p.m_nDay = d;
    UpdatePlaybackDateIndex(index);
    QueryPaneSummaryInfo(index);
}

bool CPlaybackTab::PaneHasDayInfo(int pane, uint32_t t) {
    if (pane < 1 || pane > kPanes) return false;
    const int index = pane - 1;
    int y, mo, d;
    SplitNvrTime(t, static_cast<uint8_t>(m_tCore.aPanes[index].wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    return m_tCtx.m_atPane[index].HasDayInfo(y, mo, d);
}

bool CPlaybackTab::PaneHasRecordAt(int pane, uint32_t t) {
    if (pane < 1 || pane > kPanes) return false;
    const int index = pane - 1;
    int y, mo, d;
    SplitNvrTime(t, static_cast<uint8_t>(m_tCore.aPanes[index].wInsId), &y, &mo, &d, nullptr, nullptr, nullptr);
    return m_tCtx.m_atPane[index].IsTimeInRecord(y, mo, d, t);
}

uint32_t CPlaybackTab::ScaleHalfSpan(int pane) {
    return pane >= 1 && pane <= kPanes ? m_apScale[pane - 1]->Span() / 2 : 0;
}

void CPlaybackTab::MoveScaleTo(int pane, uint32_t viewStart) {
    if (pane < 1 || pane > kPanes) return;
    m_apScale[pane - 1]->SetView(viewStart, m_apScale[pane - 1]->Level());
    RedrawPlaybackScale(pane);
}

void CPlaybackTab::SetPlaybackScaleView(int pane, uint32_t viewStart, int level) {
    if (pane < 1 || pane > kPanes) return;
    m_apScale[pane - 1]->SetView(viewStart, level);
    RedrawPlaybackScale(pane);
}

uint32_t CPlaybackTab::PaneRecordsStart(int pane) {
    uint32_t f = 0, l = 0;
    return pane >= 1 && pane <= kPanes && m_tCtx.m_atPane[pane - 1].GetRecordTimeRange(&f, &l) ? f : 0;
}

uint32_t CPlaybackTab::PaneRecordsEnd(int pane) {
    uint32_t f = 0, l = 0;
    return pane >= 1 && pane <= kPanes && m_tCtx.m_atPane[pane - 1].GetRecordTimeRange(&f, &l) ? l : 0xFFFFFFFFu;
}

void CPlaybackTab::ShowPlaybackTaskInfoTips(const std::string& text, int show) {
    if (m_fnTaskInfoTip) m_fnTaskInfoTip(text, show);
}

// ---- record downloads

uint32_t CPlaybackTab::QueuePaneRangeDownload(int index, uint32_t start, uint32_t end) {
    if (index < 0 || index >= kPanes || start == end) return 0;
    const TNcRecPlayView& v = m_tCore.aPanes[index];
    if (!v.HasCamera() || !m_pEnv->CheckChnRight(static_cast<uint8_t>(v.wInsId), v.byChnType, v.byChn)) return 0;
    TRecDownloadTask& t = m_tCtx.m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = std::max(m_tCtx.m_dwNextDownloadId++, kFirstDownloadId);
    t.m_byNvrId = static_cast<uint8_t>(v.wInsId);
    t.m_byChnType = v.byChnType;
    t.m_byChnId = v.byChn;
    t.m_dwStartTime = std::min(start, end);
    t.m_dwEndTime = std::max(start, end);
    t.m_nState = 1;
    t.m_strCameraName = m_pEnv->CameraName(t.m_byNvrId, t.m_byChnType, t.m_byChnId);
    t.CopyRecordsFrom(m_tCtx.m_atPane[index]);
    const uint32_t id = t.m_dwTaskId;
    StartNextRecDownload(0);
    if (m_fnDownloadProgress) m_fnDownloadProgress(id);
    return id;
}

void CPlaybackTab::StopNvrDownloadSession(const TRecDownloadTask& task, bool start) {
    INVRRecord* rec = m_pEnv->Record(task.m_byNvrId);
    if (!rec) return;
    TNvrDownloadHead head;
    std::string user, password;
    m_pEnv->NvrAccount(task.m_byNvrId, &user, &password);
    std::snprintf(head.achUser, sizeof head.achUser, "%s", user.c_str());
    std::snprintf(head.achPassword, sizeof head.achPassword, "%s", password.c_str());
    const TNvrRecItem params;
    rec->StopDownload30(head, &params);
    if (start) rec->StartDownload30(head, &params, static_cast<uint16_t>(task.m_dwTaskId));
}

bool CPlaybackTab::SpaceShort(uint64_t sizeMb) {
    // A free-space query that fails counts as no space: the operator is asked.
    uint32_t free = 0;
    if (!m_pEnv->FreeSpaceMb(m_pEnv->RecPath(), &free)) return true;
    return free < sizeMb || free - sizeMb < kSpaceReserveMb;
}

void CPlaybackTab::StartNextRecDownload(int confirmed) {
    AdoptAutoDownloads();
    for (;;) {
        // One download at a time, and one start request at a time: a task whose start the
        // NVR has not answered yet is not asked for again.
        if (m_tCtx.HasDownloadingTask() || m_dwStartPending) return;
        TRecDownloadTask* task = nullptr;
        for (TRecDownloadTask& t : m_tCtx.m_vecDownloadTask)
            if (t.m_nState == 1) {
                task = &t;
                break;
            }
        if (!task || !ValidNvr(task->m_byNvrId) || !m_pEnv->Record(task->m_byNvrId)) return;
        const bool enough = !SpaceShort(task->GetTotalSize(task->m_dwStartTime, task->m_dwEndTime));
        if (!enough && !confirmed && !m_pEnv->AskLowSpace()) {
            StopNvrDownloadSession(*task, false);
            task->m_nState = 5;
            confirmed = 0;
            continue;
        }
        m_dwStartPending = task->m_dwTaskId;
        StopNvrDownloadSession(*task, true);
        return;
    }
}

void CPlaybackTab::OnDownloadStartRes(uint16_t result, const uint8_t* rec, uint32_t len) {
    HandleDownloadStartRes(result, rec, len);
    if (m_fnDownloadProgress) m_fnDownloadProgress(0);
}

void CPlaybackTab::HandleDownloadStartRes(uint16_t result, const uint8_t* rec, uint32_t len) {
    if (len < 2) return;
    const uint16_t value = LoadLe16(rec + len - 2);
    // The caller value carries the low 16 bits of the task id.
    TRecDownloadTask* task = nullptr;
    for (TRecDownloadTask& t : m_tCtx.m_vecDownloadTask)
        if (t.m_dwTaskId >= kFirstDownloadId && static_cast<uint16_t>(t.m_dwTaskId) == value && t.m_nState == 1)
            task = &t;
    if (!task) return;
    m_dwStartPending = 0;
    if (result == kNclibTimeout || result == kNclibError) {
        task->m_nState = 5;
        // A refusal gives the NVR's reason (its code before the caller value).
        task->m_strFailText = result == kNclibTimeout ? "StrNum='9328'"
                              : len >= 4              ? m_pEnv->ResultText(LoadLe16(rec))
                                                      : "StrNum='9316'";
        StartNextRecDownload(0);
        return;
    }
    if (result != 0) return;
    StartTaskTransfer(task);
}

void CPlaybackTab::StartTaskTransfer(TRecDownloadTask* task) {
    task->m_nState = 2;
    m_cDownloadTool.m_dwTaskId = task->m_dwTaskId;
    // The NVR's addresses are asked for off the window thread; the transfer goes on when
    // they are in (reported like the receiver's events).
    const HWND notify = m_cDownloadTool.m_hNotifyWnd;
    if (notify && !m_pEnv->DownloadNvrKnown(task->m_byNvrId, [notify] {
            PostMessageA(notify, CRecPlaybackDownloadTool::kEventMessage, kRecDownloadAddressKnown, 0);
        })) {
        m_dwAddressPending = task->m_dwTaskId;
        return;
    }
    m_dwAddressPending = 0;
    TDownloadNvr nvr;
    const std::string path = m_pEnv->RecPath();
    // A start that fails fails the task, so that the queue moves on.
    if (!m_pEnv->DownloadNvr(task->m_byNvrId, task->m_byChnType, task->m_byChnId, &nvr) ||
        !m_cDownloadTool.PrepareDownload(m_tCtx, nvr, path) ||
        !m_cDownloadTool.StartFtpUdpDownload(m_tCtx, nvr, path)) {
        FailDownload(task, "StrNum='9316'", m_cDownloadTool.m_dwSsid);
    }
}

void CPlaybackTab::FailDownload(TRecDownloadTask* task, const std::string& text, uint32_t ssid) {
    if (ssid) m_cDownloadTool.StopFtpUdpDownloadBySsid(ssid);
    // What the stopped receiver had reported before it stopped no longer concerns the queue.
    if (ssid == m_cDownloadTool.m_dwSsid) m_cDownloadTool.m_dwSsid = 0;
    m_cDownloadTool.m_vecSegment.clear();
    if (task) {
        task->m_strFailText = text;
        task->m_nState = 5;
        StopNvrDownloadSession(*task, false);
    }
    StartNextRecDownload(0);
}

void CPlaybackTab::ResumeTaskTransfer() {
    const uint32_t id = m_dwAddressPending;
    m_dwAddressPending = 0;
    TRecDownloadTask* task = id ? m_tCtx.FindDownloadTask(id) : nullptr;
    // A task removed or stopped meanwhile is not started.
    if (task && task->m_nState == 2 && m_cDownloadTool.m_dwTaskId == id && m_cDownloadTool.m_dwSsid == 0)
        StartTaskTransfer(task);
}

void CPlaybackTab::OnRecDownloadEvent(uint32_t event, uint32_t ssid) {
    if (event == kRecDownloadAddressKnown) {
        const uint32_t waiting = m_dwAddressPending;
        ResumeTaskTransfer();
        if (m_fnDownloadProgress) m_fnDownloadProgress(waiting);
        return;
    }
    const uint32_t id = m_cDownloadTool.m_dwTaskId;
    HandleRecDownloadEvent(event, ssid);
    if (m_fnDownloadProgress) m_fnDownloadProgress(id);
}

void CPlaybackTab::SetDownloadProgress(TRecDownloadTask* task, uint32_t done) {
    const uint32_t total = m_cDownloadTool.m_dwTotalDuration;
    if (!task || total == 0) return;
    task->m_nProgress = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(done) * 100 / total, 100));
    if (task->m_nSummaryMark && m_fnSummaryWait) m_fnSummaryWait(task->m_nProgress);
}

void CPlaybackTab::HandleRecDownloadEvent(uint32_t event, uint32_t ssid) {
    CRecPlaybackDownloadTool& tool = m_cDownloadTool;
    // A report of a receiver that is no longer the task's (a failed one, stopped) is late:
    // its end must not finish the task, or the next one.
    if (ssid != tool.m_dwSsid) return;
    TRecDownloadTask* task = m_tCtx.FindDownloadTask(tool.m_dwTaskId);
    switch (event) {
        case 2:
            if (task) task->m_strFailText = "StrNum='9314'";
            return;
        case 3:
            // A frame could not be written (a full disk): the receiver ends the transfer, and
            // what it ends with is not the download asked for, so the task fails at once
            // instead of being shown finished by the end that follows.
            FailDownload(task, "StrNum='9315'", ssid);
            return;
        case 7:
            SetDownloadProgress(task, tool.m_dwFinishedSeconds + (tool.m_dwRecDownloadPos.load() - tool.m_dwCurStart));
            return;
        case 9:
        case 12:
            // The receiver gave up or the NVR refused: the task fails and the next one starts.
            FailDownload(task, "StrNum='9316'", ssid);
            return;
        case 11: break;
        default: return;
    }
    tool.m_dwFinishedSeconds += tool.m_dwCurEnd - tool.m_dwCurStart;
    if (!tool.m_vecSegment.empty()) {
        // A segment shorter than the receiver's report interval reports no progress of its
        // own: its end is where the download stands.
        SetDownloadProgress(task, tool.m_dwFinishedSeconds);
        TDownloadNvr nvr;
        if (!task || !m_pEnv->DownloadNvr(task->m_byNvrId, task->m_byChnType, task->m_byChnId, &nvr)) return;
        tool.StopFtpUdpDownloadBySsid(ssid);
        if (!tool.StartNextSegment(nvr)) FailDownload(task, "StrNum='9316'", 0);
        return;
    }
    if (task) {
        if (task->m_nSummaryMark) {
            task->m_nState = 2;
            task->m_nProgress = 100;
        } else if (task->m_nState != 5) {
            task->m_nState = 3;
            task->m_nProgress = 100;
        }
    }
    tool.StopFtpUdpDownloadBySsid(ssid);
    // The receiver ends its file as it stops; a file it could not end (a full disk) is gone.
    if (task && task->m_nState == 3 && !CRecPlaybackDownloadTool::FileExists(tool.SegmentFilePath())) {
        task->m_nState = 5;
        task->m_strFailText = "StrNum='9315'";
    }
    // A finished automatic range is noted, so that the hourly scan does not ask for it again.
    if (task && task->m_nState == 3 && task->m_bAutoDownload)
        m_pEnv->AddRecAutoDownload(task->m_byNvrId, task->m_byChnType, task->m_dwStartTime, task->m_dwEndTime, 1);
    if (task) {
        StopNvrDownloadSession(*task, false);
        if (task->m_nSummaryMark) return;
    }
    StartNextRecDownload(0);
}
