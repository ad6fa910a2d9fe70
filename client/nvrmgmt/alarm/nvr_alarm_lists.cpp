// The current-alarm and history panes of the alarm window: pages of 20 alarms that the NVR
// answers by start index, the end of a current alarm sent back to the NVR, and the history
// search by class, type, source and time range.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/nvrmgmt/alarm/nvr_alarm_source_text.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr int kPage = 20;
constexpr uint16_t kCallerCurrent = 1, kCallerHistory = 2;
// Each flag tells which filter of the query is in use and is set together with the bytes it
// belongs to, for example kQuerySource with byte 12.
constexpr uint16_t kQueryAlways = 0x40, kQueryTime = 0x01, kQuerySource = 0x20, kQueryService = 0x08,
                   kQueryServiceType = 0x10, kQueryDevice = 0x02, kQueryDeviceType = 0x04;
// The last two fields, start index at 22 and page size at 26, take four bytes each and end exactly
// at 30.
constexpr size_t kQueryLen = 30;
// TNvrAlarmInfo: state, source, start, end, linked cameras.
constexpr size_t kEndAt = 0, kOriginAt = 10, kStartAt = 13, kEndTimeAt = 17, kRecInfoAt = 21, kRecInfoLen = 6,
                 kRecInfos = 128;
// A row adds the NVR id in bits 16..23 and its buffer index in bits 8..15, so index 3 of NVR 2 is
// 0x030203FF. CloseCurAlarm and PlayHisAlarmRecord read the index back.
constexpr uint32_t kRowTagBase = 0x030000FFu;
constexpr int kIconBandFrom = 12, kIconBandTo = 28;
constexpr int kDayHours = 24, kHourSeconds = 3600;

// Start index of the last page: 45 alarms give 40, 40 give 20. A total of 0 gives -20, so a caller
// must rule out an empty list or clamp the result.
int LastPageStart(int total) { return total % kPage ? total / kPage * kPage : total - kPage; }

// The type texts of the alarms' type codes; a code the window does not know shows " ".
struct TAlarmTypeText {
    int code;
    CTextNo text;
};
constexpr TAlarmTypeText kAlarmTypeTexts[] = {
    {0, TextNo(50408)},  {1, TextNo(50410)},  {2, TextNo(10512)},  {3, TextNo(50409)},  {4, TextNo(50451)},
    {5, TextNo(50455)},  {6, TextNo(50456)},  {7, TextNo(50457)},  {8, TextNo(50458)},  {9, TextNo(50459)},
    {10, TextNo(50460)}, {11, TextNo(50462)}, {12, TextNo(50492)}, {13, TextNo(41168)}, {14, TextNo(41169)},
    {15, TextNo(50461)}, {16, TextNo(41175)}, {17, TextNo(41178)}, {50, TextNo(50527)}, {51, TextNo(50528)},
    {52, TextNo(50529)}, {53, TextNo(50530)}, {54, TextNo(50531)}, {55, TextNo(50532)}, {56, TextNo(50533)},
    {57, TextNo(50534)}, {58, TextNo(50535)}, {59, TextNo(50536)}, {60, TextNo(50537)}, {61, TextNo(273)},
    {71, TextNo(50538)}};

const char* AlarmTypeText(int code) {
    for (const TAlarmTypeText& t : kAlarmTypeTexts)
        if (t.code == code) return LangStrOf(t.text);
    return " ";
}

using alarmsrc::TypeCodeOf;

// Looks through the 128 linked-camera records for a device id other than 0 and 255, the two values
// that count as no camera here.
bool HasPlayableCamera(const uint8_t* alarm) {
    for (size_t i = 0; i < kRecInfos; ++i) {
        const uint8_t dev = alarm[kRecInfoAt + i * kRecInfoLen];
        if (dev != 0 && dev != 255) return true;
    }
    return false;
}

// Rounds the page count up: 45 alarms starting at 40 show "3 / 3". Capping is for the current
// alarms, whose total falls when one is closed: at start 20 a total going from 21 to 20 would
// otherwise read "2 / 1".
std::string PageLabel(int start, int total, bool capped) {
    if (total == 0) return "1 / 1";
    const int pages = (total + kPage - 1) / kPage;
    int page = start / kPage + 1;
    if (capped && page > pages) page = pages;
    char text[32];
    std::snprintf(text, sizeof(text), "%d / %d", page, pages);
    return text;
}

}  // namespace

std::string CNVRAlarmManagerWnd::NvrTimeText(uint32_t t) {
    const int zone = m_env.timeZone ? m_env.timeZone(m_byNvrInsId) : 0;
    // Takes the NVR's zone hours off before the time is split up; QueryHisAlarms adds the same
    // hours, so the two must keep opposite signs.
    const struct tm f = TimeGetLocalTm(int64_t(t) - int64_t(zone) * kHourSeconds);
    char text[48];
    std::snprintf(text, sizeof(text), " %.4d-%.2d-%.2d %.2d:%.2d:%.2d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string CNVRAlarmManagerWnd::GetAlarmSourceText(const uint8_t* alias, const uint8_t* alarm) {
    const std::string a = alias ? alarmrec::AliasText(alias) : std::string();
    // Puts a non-empty alias in brackets after the name; without one the name stands alone.
    auto named = [&](const std::string& name) { return a.empty() ? name : name + "(" + LangStr(50496) + a + ")"; };
    const TAlarmNvrModel model = Model();
    // The limit is the highest origin that counts as a device number, and the ranges tested below
    // move with it.
    const int limit = InSet(model, kNvrSet_IsModelSetA) || InSet(model, kNvrSet_IsModelSetB) ? 64 : 128;
    const int origin = alarm[kOriginAt];
    auto source = [&]() -> std::string {
        // Must come before the test for origins above 128, since 255 would otherwise be looked up
        // as a decoder. With a limit of 64, origin 65 takes this branch too.
        if (origin == 255 || (limit == 64 && origin == limit + 1)) return named(LangStr(269));
        if (origin >= 1 && origin <= limit)
            return named(m_env.deviceName ? m_env.deviceName(m_byNvrInsId, uint8_t(origin)) : std::string());
        // Reached only with the limit of 64, for origins 66 to 128; with 128 the range is empty.
        if (origin > limit + 1 && origin <= 128) return LangStr(50498);
        if (origin > 128) {
            // A decoder's alarm: the decoder's name.
            std::string name;
            // The last decoder with a matching id gives the name, and no match leaves it empty.
            for (const TAlarmDecoder& d : m_env.decoders ? m_env.decoders(m_byNvrInsId) : std::vector<TAlarmDecoder>{})
                if (d.byId == origin) name = d.name;
            return named(name);
        }
        // Only origin 0 is left at this point. The alias is handed over as it is, without going
        // through named().
        return alarmsrc::NvrSourceText(alarm, a,
                                       m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{});
    };
    return alarmsrc::WithPortSuffix(source(), alarm, model);
}

void CNVRAlarmManagerWnd::QueryCurAlarms() {
    m_nCurAlarmCount = 0;
    // Clears the stored records and the count at once, while the rows on screen stay until
    // RefreshCurAlarmList runs.
    for (auto& r : m_atCurAlarm) r.fill(0);
    for (auto& a : m_atCurAlarmAlias) a.fill(0);
    QueryCurAlarmPage(0);
}

// Sends the request and returns without waiting for alarms; SetCurrentAlarms later takes in a
// page. Without a connection to the NVR nothing is sent.
void CNVRAlarmManagerWnd::QueryCurAlarmPage(int start) {
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!disp) return;
    uint8_t query[kQueryLen] = {};
    StoreLe16(query, kQueryAlways);
    StoreLe32(query + 22, uint32_t(start));
    StoreLe32(query + 26, kPage);
    disp->QueryAlarmData20(query, kCallerCurrent);
}

void CNVRAlarmManagerWnd::CurAlarmFirstPage() {
    if (m_nCurAlarmStart == 0) return;
    m_nCurAlarmStart = 0;
    QueryCurAlarmPage(0);
}

void CNVRAlarmManagerWnd::CurAlarmPrevPage() {
    if (m_nCurAlarmStart == 0 || m_nCurAlarmStart - kPage < 0) return;
    m_nCurAlarmStart -= kPage;
    // The total may have shrunk since this page was loaded. With start 60 and a total of 30, the
    // step back gives 40, which is past the end, so the first page is asked for.
    if (m_nCurAlarmStart >= m_nCurAlarmTotal) m_nCurAlarmStart = 0;
    QueryCurAlarmPage(m_nCurAlarmStart);
}

// At the end it asks for the last page again instead of doing nothing: with 45 alarms, start 20
// moves to 40 and start 40 stays at 40.
void CNVRAlarmManagerWnd::CurAlarmNextPage() {
    m_nCurAlarmStart =
        m_nCurAlarmStart + kPage < m_nCurAlarmTotal ? m_nCurAlarmStart + kPage : LastPageStart(m_nCurAlarmTotal);
    // An empty list makes LastPageStart return -20, which must not go into the query as an
    // unsigned start.
    if (m_nCurAlarmStart < 0) m_nCurAlarmStart = 0;
    QueryCurAlarmPage(m_nCurAlarmStart);
}

void CNVRAlarmManagerWnd::CurAlarmLastPage() {
    // Returns when a partly filled last page is already shown. Passing this test also means the
    // total is at least 20, so LastPageStart cannot be negative.
    if (m_nCurAlarmStart + kPage > m_nCurAlarmTotal) return;
    m_nCurAlarmStart = LastPageStart(m_nCurAlarmTotal);
    QueryCurAlarmPage(m_nCurAlarmStart);
}

void CNVRAlarmManagerWnd::RefreshCurAlarmList() {
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl("nvralarmcurstatuslist"));
    if (list) {
        list->RemoveAll();
        for (int i = 0; i < m_nCurAlarmCount; ++i) {
            const uint8_t* alarm = m_atCurAlarm[size_t(i)].data();
            // Ended alarms are left out, so a row's place in the list can differ from its place in
            // the buffer. The tag therefore carries the buffer index i.
            if (alarm[kEndAt] != 0) continue;
            auto* row = new CListTextElementUI;
            row->SetTag(kRowTagBase | uint32_t(m_byNvrInsId) << 16 | uint32_t(i) << 8);
            list->Add(row);
            // A record with neither start nor end time is shown with blank texts instead of a date
            // made from 0.
            const bool empty = LoadLe32(alarm + kStartAt) == 0 && LoadLe32(alarm + kEndTimeAt) == 0;
            row->SetText(0, " <i nvr_alarm_mode_current.png>");
            row->SetText(1, empty ? "" : (std::string(" ") + AlarmTypeText(TypeCodeOf(alarm))).c_str());
            row->SetText(2, empty ? "" : NvrTimeText(LoadLe32(alarm + kStartAt)).c_str());
            row->SetText(3,
                         empty ? "" : (" " + GetAlarmSourceText(m_atCurAlarmAlias[size_t(i)].data(), alarm)).c_str());
            row->SetText(4, "  <i RecPlayerClose.png>");
        }
    }
    // A negative total leaves the page label as it is.
    if (m_nCurAlarmTotal >= 0)
        SetTextOf("nvrcuralarm_page_num", PageLabel(m_nCurAlarmStart, m_nCurAlarmTotal, true).c_str());
}

// Ends the alarm locally first, then sends the changed record to the NVR and redraws. The record
// stays in the buffer and the count is unchanged, so the indices in the other rows' tags remain
// right; the redraw skips it by its state.
void CNVRAlarmManagerWnd::CloseCurAlarm(UINT_PTR tag) {
    const size_t index = tag >> 8 & 0xFF;
    if (index >= kPageRows || int(index) >= m_nCurAlarmCount) return;
    uint8_t* alarm = m_atCurAlarm[index].data();
    if (alarm[kEndAt] == 0) alarm[kEndAt] = 1;
    --m_nCurAlarmTotal;
    if (INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr) disp->SendNvrAlarmNty(alarm);
    RefreshCurAlarmList();
}

// Fills the filters and sets the range to the last 24 hours. It is called when the history pane is
// first opened, so later visits keep what the operator entered.
void CNVRAlarmManagerWnd::InitHisAlarmPane() {
    if (auto* kinds = dynamic_cast<CComboUI*>(m_PaintManager.FindControl("nvrhisalarm_combo"))) {
        kinds->RemoveAll();
        const struct {
            const char* text;
            uint32_t code;
        } items[] = {{LangStr(50500), 0}, {LangStr(50501), 1}, {LangStr(50502), 2}};
        for (const auto& it : items) {
            auto* item = new CListLabelElementUI;
            item->SetText(it.text ? it.text : "");
            // The class code sits in bits 8..15 of the tag: 0, 1 or 2. Codes 1 and 2 correspond to
            // the kinds QueryHisAlarmPage tests for.
            item->SetTag(0x06000000u | uint32_t(m_byNvrInsId) << 16 | it.code << 8);
            kinds->Add(item);
        }
        kinds->SelectItem(0, false);
    }
    FillHisTypes(0);
    FillHisSources(kHisSrcEvery);
    const int64_t now = GetCurrentTime64();
    const struct {
        const char* date;
        const char* time;
        int64_t t;
    } ends[] = {{"nvrhisalarm_startdate_ctrl", "nvrhisalarm_starttime_ctrl", now - kDayHours * kHourSeconds},
                {"nvrhisalarm_enddate_ctrl", "nvrhisalarm_endtime_ctrl", now}};
    for (const auto& e : ends) {
        const struct tm f = TimeGetLocalTm(e.t);
        char date[40];
        std::snprintf(date, sizeof(date), "%.4d-%.2d-%.2d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday);
        SetTextOf(e.date, date);
        // The time control gets the full timestamp, but QueryHisAlarms uses just its hour, minute
        // and second and takes the day from the date text.
        if (auto* ctl = dynamic_cast<CDuiTimeCtrl*>(m_PaintManager.FindControl(e.time))) ctl->SetTime(e.t);
    }
}

void CNVRAlarmManagerWnd::QueryHisAlarms() {
    // The range from the date and time controls, in the NVR's time.
    auto read = [this](const char* date, const char* time, uint32_t* out) {
        int y = 0, mo = 0, d = 0;
        auto* ctl = dynamic_cast<CDuiTimeCtrl*>(m_PaintManager.FindControl(time));
        // All three numbers of the date must parse and the time control must exist, otherwise the
        // range counts as invalid.
        if (std::sscanf(TextOf(date).c_str(), "%d-%d-%d", &y, &mo, &d) != 3 || !ctl) return false;
        const int64_t t = ctl->GetTime();
        const int64_t local = MakeTime64(y, mo, d, TimeGetHour(t), TimeGetMinute(t), TimeGetSecond(t));
        if (local < 0) return false;
        // Adds the zone hours that NvrTimeText takes off: a zone of 8 moves the entered time by
        // 28800 seconds.
        const int zone = m_env.timeZone ? m_env.timeZone(m_byNvrInsId) : 0;
        *out = uint32_t(local + int64_t(zone) * kHourSeconds);
        return true;
    };
    uint32_t start = 0, end = 0;
    // Equal start and end are refused as well. This check comes before the reset below, so a bad
    // range leaves the previous results and their paging intact.
    if (!read("nvrhisalarm_startdate_ctrl", "nvrhisalarm_starttime_ctrl", &start) ||
        !read("nvrhisalarm_enddate_ctrl", "nvrhisalarm_endtime_ctrl", &end) || start >= end) {
        ShowHistoryTip(LangStr(50523), true);
        return;
    }
    m_nHisAlarmTotal = m_nHisAlarmCount = m_nHisAlarmStart = 0;
    for (auto& r : m_atHisAlarm) r.fill(0);
    for (auto& a : m_atHisAlarmAlias) a.fill(0);
    ReadHisFilters();
    // The range is held in members because the paging buttons go straight to QueryHisAlarmPage;
    // changing the controls afterwards does not alter the search being paged through.
    m_dwHisQueryStart = start;
    m_dwHisQueryEnd = end;
    QueryHisAlarmPage(0);
}

// Builds the whole query anew from the stored filters for each page. The list is emptied and the
// start stored before the connection is looked up, so both happen even when nothing can be sent.
void CNVRAlarmManagerWnd::QueryHisAlarmPage(int start) {
    if (auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl("nvralarmhisstatuslist"))) list->RemoveAll();
    m_nHisAlarmStart = start;
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp(m_byNvrInsId) : nullptr;
    if (!disp) return;
    uint8_t query[kQueryLen] = {};
    uint16_t flags = kQueryAlways | kQueryTime;
    query[2] = 1;
    // The value -1 means no filter, for the source here and for the type below; then neither flag
    // nor value is set.
    if (m_nHisQuerySrc != -1) {
        flags |= kQuerySource;
        query[12] = uint8_t(m_nHisQuerySrc);
    }
    // Kind 1 with type 5 and no source gives the flags 0x40 | 0x01 | 0x08 | 0x10 = 0x59, with the
    // 5 stored at byte 4.
    if (m_nHisQueryKind == 1) flags |= kQueryService | (m_nHisQueryType != -1 ? kQueryServiceType : 0);
    if (m_nHisQueryKind == 2) {
        flags |= kQueryDevice | (m_nHisQueryType != -1 ? kQueryDeviceType : 0);
        query[3] = 1;
    }
    if ((m_nHisQueryKind == 1 || m_nHisQueryKind == 2) && m_nHisQueryType != -1)
        StoreLe32(query + 4, uint32_t(m_nHisQueryType));
    StoreLe16(query, flags);
    StoreLe32(query + 14, m_dwHisQueryStart);
    StoreLe32(query + 18, m_dwHisQueryEnd);
    StoreLe32(query + 22, uint32_t(start));
    StoreLe32(query + 26, kPage);
    disp->QueryAlarmData20(query, kCallerHistory);
}

void CNVRAlarmManagerWnd::HisAlarmFirstPage() {
    if (m_nHisAlarmStart != 0) QueryHisAlarmPage(0);
}
void CNVRAlarmManagerWnd::HisAlarmPrevPage() {
    if (m_nHisAlarmStart != 0 && m_nHisAlarmStart - kPage >= 0) QueryHisAlarmPage(m_nHisAlarmStart - kPage);
}
void CNVRAlarmManagerWnd::HisAlarmNextPage() {
    // Unlike the current-alarm pane, this does nothing on the last page: with 45 alarms, start 40
    // fails the test as 60 is not below 45.
    if (m_nHisAlarmStart + kPage < m_nHisAlarmTotal) QueryHisAlarmPage(m_nHisAlarmStart + kPage);
}
void CNVRAlarmManagerWnd::HisAlarmLastPage() {
    // A total of at least start + 20 is never 0, so LastPageStart gives a valid start here.
    if (m_nHisAlarmTotal >= m_nHisAlarmStart + kPage) QueryHisAlarmPage(LastPageStart(m_nHisAlarmTotal));
}

void CNVRAlarmManagerWnd::RefreshHisAlarmList() {
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl("nvralarmhisstatuslist"));
    if (list) {
        list->RemoveAll();
        for (int i = 0; i < m_nHisAlarmCount; ++i) {
            const uint8_t* alarm = m_atHisAlarm[size_t(i)].data();
            // Lists ended alarms only, the opposite of the current pane; the tag again carries the
            // buffer index.
            if (alarm[kEndAt] != 1) continue;
            auto* row = new CListTextElementUI;
            row->SetTag(kRowTagBase | uint32_t(m_byNvrInsId) << 16 | uint32_t(i) << 8);
            list->Add(row);
            row->SetText(0, " <i nvr_alarm_mode_current.png>");
            row->SetText(1, (std::string(" ") + AlarmTypeText(TypeCodeOf(alarm))).c_str());
            row->SetText(2, NvrTimeText(LoadLe32(alarm + kStartAt)).c_str());
            row->SetText(3, NvrTimeText(LoadLe32(alarm + kEndTimeAt)).c_str());
            row->SetText(4, (" " + GetAlarmSourceText(m_atHisAlarmAlias[size_t(i)].data(), alarm)).c_str());
            row->SetText(5, HasPlayableCamera(alarm) ? "  <i playback_download_flag_play.png>" : "");
        }
    }
    if (m_nHisAlarmTotal >= 0)
        SetTextOf("nvrhisalarm_page_num", PageLabel(m_nHisAlarmStart, m_nHisAlarmTotal, false).c_str());
}

// The list reports a click on the row as a whole, so the icon column is found from the cursor
// position: the row gives the vertical range and the column header the horizontal one.
void CNVRAlarmManagerWnd::OnListRowClick(TNotifyUI& msg, bool current) {
    CControlUI* row = msg.pSender;
    CControlUI* header = m_PaintManager.FindControl(current ? "nvrcuralarmclose" : "nvrhisalarmplay");
    if (!row || !header) return;
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const RECT r = row->GetPos(), h = header->GetPos();
    // The band is 16 pixels wide and excludes its right edge. With the header at x = 500 it takes
    // 512 to 527.
    if (pt.y < r.top || pt.y >= r.bottom || pt.x < h.left + kIconBandFrom || pt.x >= h.left + kIconBandTo) return;
    if (current)
        CloseCurAlarm(row->GetTag());
    else
        PlayHisAlarmRecord(row->GetTag());
}

void CNVRAlarmManagerWnd::PlayHisAlarmRecord(UINT_PTR tag) {
    const size_t index = tag >> 8 & 0xFF;
    // The index is tested against both the buffer size and the filled count, as the list may have
    // been reloaded with fewer alarms than when the tag was made.
    if (index >= kPageRows || int(index) >= m_nHisAlarmCount || !m_env.recPlay) return;
    // A player that is still visible is kept and the click ignored; a hidden one is destroyed
    // further down and replaced.
    if (m_pRecPlayWnd && ::IsWindowVisible(m_pRecPlayWnd->GetHWND())) return;
    std::array<uint8_t, kAlarmRecordLen> alarm = m_atHisAlarm[index];
    const auto channels = m_env.channels ? m_env.channels(m_byNvrInsId) : std::vector<TAlarmChannel>{};
    // The predicate reports whether the NVR currently has a given camera channel; with no camera
    // left there is nothing to play and no window is opened.
    const auto cams = AlarmRecCameras(alarm.data(), m_byNvrInsId, [&](uint8_t dev, uint8_t chn) {
        for (const TAlarmChannel& c : channels)
            if (c.byDevId == dev && c.byChn == chn) return true;
        return false;
    });
    if (cams.empty()) return;
    if (m_pRecPlayWnd) {
        ::DestroyWindow(m_pRecPlayWnd->GetHWND());
        m_pRecPlayWnd = nullptr;
    }
    TNvrAlarmRecPlayEnv env = m_env.recPlay();
    env.channels = m_env.channels;
    // The callback from the environment is kept and run after our own, so its owner still hears of
    // the closing.
    auto outer = env.closed;
    env.closed = [this, outer](CNVRAlarmRecPlayWnd* w) {
        // The comparison matters when an older player closes late: it must not clear the pointer
        // to a newer one.
        if (m_pRecPlayWnd == w) m_pRecPlayWnd = nullptr;
        if (outer) outer(w);
    };
    auto* wnd = new CNVRAlarmRecPlayWnd(std::move(env));
    wnd->m_byNvrInsId = m_byNvrInsId;
    // The NVR id and the alarm record go in before Create, so that they are in place while the
    // window is being set up.
    std::memcpy(wnd->m_tAlarm, alarm.data(), kAlarmRecordLen);
    // On failure the object is deleted here. m_pRecPlayWnd is set only after success, so it does
    // not point at a deleted player.
    if (!wnd->Create(m_hWnd, "NVRAlarmRecPlayWnd", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 820, 520)) {
        delete wnd;
        return;
    }
    m_pRecPlayWnd = wnd;
    CenterWindowOnOwner(wnd, m_hWnd);
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

// This and the next two calls pass through to the player and do nothing while none is open.
void CNVRAlarmManagerWnd::UpdateRecPlayWnd() {
    if (m_pRecPlayWnd) m_pRecPlayWnd->UpdateControls();
}

void CNVRAlarmManagerWnd::UpdateRecPlayProgress() {
    if (m_pRecPlayWnd) m_pRecPlayWnd->UpdateProgress();
}

void CNVRAlarmManagerWnd::ShowRecPlayTip(const std::string& text, int show) {
    if (m_pRecPlayWnd) m_pRecPlayWnd->ShowTip(m_byNvrInsId, text, show != 0);
}

// Returns 0 when no player is open, as does AlarmEndWithTail.
uint32_t CNVRAlarmManagerWnd::AlarmStart() { return m_pRecPlayWnd ? AlarmRecStartTime(m_pRecPlayWnd->m_tAlarm) : 0; }

uint32_t CNVRAlarmManagerWnd::AlarmEndWithTail() {
    return m_pRecPlayWnd ? AlarmRecEndWithTail(m_pRecPlayWnd->m_tAlarm) : 0;
}
