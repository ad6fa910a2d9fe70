/*
 * Keeps the record, event, tag and search lists of each date and answers the time questions that
 * panes and download tasks ask of them. Pages come in through the Add calls, which get their group
 * from DayGroup, and the queries then scan those groups linearly in the order of arrival. A date
 * should have a single group, because FindDayInfo stops at the first match. Pointers and
 * references into the lists last only until the list they point into grows or is cleared.
 */
#include "client/playback/playback_records.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_set>

namespace {

// A view of the item's raw bytes, not a copy: the item must stay in place while the view is in
// use.
std::string_view Bytes(const TNvrRecItem& item) { return {reinterpret_cast<const char*>(&item), sizeof(item)}; }

// Both ends are inclusive, so 100..200 meets 200..300. The last clause catches a record that
// encloses the window, such as 50..400 around 100..200, where neither end of the record lies
// inside.
bool Overlaps(uint32_t s, uint32_t e, uint32_t lo, uint32_t hi) {
    return (lo <= s && s <= hi) || (lo <= e && e <= hi) || (s <= lo && e >= hi);
}

}  // namespace

uint32_t MakeLocalDate(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = std::clamp(year, 1970, 2037) - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // Midnight of 1 January 1970 is negative east of Greenwich (-28800 at UTC+8) and would wrap to
    // a huge unsigned time; it becomes 0, as does mktime's failure value of -1.
    return t < 0 ? 0 : static_cast<uint32_t>(t);
}

bool CompareRecStart(const TNvrRecItem& a, const TNvrRecItem& b) { return a.dwStart < b.dwStart; }

void TRecDayOwner::SetMonthDays(int year, int month, uint32_t dayMask) {
    // Dropping the old entry first keeps one mask per month, so GetMonthDays can't return an
    // outdated one.
    std::erase_if(m_vecMonth, [&](const TRecMonthInfo& m) { return m.m_nYear == year && m.m_nMonth == month; });
    m_vecMonth.push_back({year, month, dayMask});
}

// Leaves `dayMask` untouched when the month is not held; a held month with no days returns 1 and a
// mask of 0.
int TRecDayOwner::GetMonthDays(int year, int month, uint32_t* dayMask) const {
    for (const auto& m : m_vecMonth) {
        if (m.m_nYear == year && m.m_nMonth == month) {
            *dayMask = m.m_dwDayMask;
            return 1;
        }
    }
    return 0;
}

TRecDayInfo* TRecDayOwner::FindDayInfo(int year, int month, int day) {
    for (auto& d : m_vecDay)
        if (d.Is(year, month, day)) return &d;
    return nullptr;
}

const TRecDayInfo* TRecDayOwner::FindDayInfo(int year, int month, int day) const {
    return const_cast<TRecDayOwner*>(this)->FindDayInfo(year, month, day);
}

// Finds the date's group or appends an empty one. Appending may move all groups, so a reference
// from an earlier call must not be used after it.
TRecDayInfo& TRecDayOwner::DayGroup(int year, int month, int day, bool* created) {
    if (TRecDayInfo* d = FindDayInfo(year, month, day)) {
        *created = false;
        return *d;
    }
    *created = true;
    TRecDayInfo& d = m_vecDay.emplace_back();
    d.m_nYear = year;
    d.m_nMonth = month;
    d.m_nDay = day;
    return d;
}

void TRecDayOwner::AddDayRecordsInRange(uint32_t lo, uint32_t hi, int year, int month, int day,
                                        const TNvrRecItem* items, int count, int clear) {
    bool created = false;
    TRecDayInfo& d = DayGroup(year, month, day, &created);
    // Clearing comes before the check for an empty page, so an empty answer with `clear` set still
    // empties the day, and a new date gets its group even without records.
    if (!created && clear) d.m_vecRec.clear();
    if (count <= 0 || items == nullptr) return;
    // One hash set per page keeps filing linear however many pages a day has.
    std::unordered_set<std::string_view> held;
    held.reserve(d.m_vecRec.size() + static_cast<size_t>(count));
    for (const auto& r : d.m_vecRec) held.insert(Bytes(r));
    // New records wait here because appending to the day's list inside the loop could reallocate
    // it and leave the views in `held` dangling.
    std::vector<TNvrRecItem> fresh;
    for (int i = 0; i < count; ++i) {
        const TNvrRecItem& r = items[i];
        if (!Overlaps(r.dwStart, r.dwEnd, lo, hi)) continue;
        // The views go into the same set, so repeats within the page are dropped as well.
        if (!held.insert(Bytes(r)).second) continue;
        fresh.push_back(r);
    }
    // The set points into the day's list and the caller's page; it is not used past here.
    d.m_vecRec.insert(d.m_vecRec.end(), fresh.begin(), fresh.end());
}

void TRecDayOwner::AddDayRecords(int year, int month, int day, const TNvrRecItem* items, int count, int clear) {
    AddDayRecordsInRange(0, UINT32_MAX, year, month, day, items, count, clear);
}

// Unlike records, events are not compared with those held: filing the same page twice without
// `clear` doubles them.
void TRecDayOwner::AddDayEvents(int year, int month, int day, const TNvrRecEvent* events, int count, int clear) {
    bool created = false;
    TRecDayInfo& d = DayGroup(year, month, day, &created);
    if (!created && clear) d.m_vecEvent.clear();
    if (count > 0 && events) d.m_vecEvent.insert(d.m_vecEvent.end(), events, events + count);
}

void TRecDayOwner::AddDayTags(int year, int month, int day, const TRecTagInfo* tags, int count, int clear) {
    bool created = false;
    TRecDayInfo& d = DayGroup(year, month, day, &created);
    if (!created && clear) d.m_vecTag.clear();
    if (count > 0 && tags) d.m_vecTag.insert(d.m_vecTag.end(), tags, tags + count);
}

// A group without records counts as no information, while a lone live record is enough for 1;
// HasDayRecords differs on that.
int TRecDayOwner::HasDayInfo(int year, int month, int day) const {
    for (const auto& d : m_vecDay)
        if (d.Is(year, month, day) && !d.m_vecRec.empty()) return 1;
    return 0;
}

TNvrRecItem* TRecDayOwner::FindLiveRecord(int year, int month, int day) {
    for (auto& d : m_vecDay) {
        if (!d.Is(year, month, day)) continue;
        for (auto& r : d.m_vecRec)
            if (r.dwId == kLiveRecId) return &r;
    }
    return nullptr;
}

// Spans the records of all days: 100..200 and 150..400 give 100..400. Zero stands for "not set
// yet", and the outputs are written only when 1 is returned.
int TRecDayOwner::GetRecordTimeRange(uint32_t* start, uint32_t* end) const {
    uint32_t lo = 0, hi = 0;
    for (const auto& d : m_vecDay) {
        for (const auto& r : d.m_vecRec) {
            if (lo == 0 || lo > r.dwStart) lo = r.dwStart;
            if (hi == 0 || hi < r.dwEnd) hi = r.dwEnd;
        }
    }
    if (lo == 0 || hi == 0 || lo >= hi) return 0;
    *start = lo;
    *end = hi;
    return 1;
}

TPlaybackPlayerInfo::TPlaybackPlayerInfo() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    m_nYear = tm.tm_year + 1900;
    m_nMonth = tm.tm_mon + 1;
    m_nDay = tm.tm_mday;
    m_dwDayStart = MakeLocalDate(m_nYear, m_nMonth, m_nDay);
}

// Replaces the earlier results, so a count of 0 empties them.
void TPlaybackPlayerInfo::SetSearchResults(const TRecSearchResult* items, int count) {
    bool created = false;
    TRecDayInfo& d = DayGroup(kSearchYear, kSearchMonth, kSearchDay, &created);
    d.m_vecSearch.clear();
    if (count > 0 && items) d.m_vecSearch.assign(items, items + count);
}

int TPlaybackPlayerInfo::HasSearchResults() const {
    for (const auto& d : m_vecDay)
        if (!d.m_vecSearch.empty()) return 1;
    return 0;
}

int TPlaybackPlayerInfo::HasDayRecords(int year, int month, int day) const {
    for (const auto& d : m_vecDay) {
        if (!d.Is(year, month, day) || d.m_vecRec.empty()) continue;
        // A day whose sole record is the live one counts as having none; the live one plus another
        // gives 1.
        return d.m_vecRec.size() == 1 && d.m_vecRec[0].dwId == kLiveRecId ? 0 : 1;
    }
    return 0;
}

// Looks only in the group of the given date, so `t` must be paired with the date its record was
// filed under.
int TPlaybackPlayerInfo::IsTimeInRecord(int year, int month, int day, uint32_t t) const {
    const TRecDayInfo* d = FindDayInfo(year, month, day);
    if (!d) return 0;
    for (const auto& r : d->m_vecRec)
        if (r.dwStart <= t && t <= r.dwEnd) return 1;
    return 0;
}

// The first record in filing order that holds `t` decides. A 0 may also mean that no record does.
uint8_t TPlaybackPlayerInfo::GetResolutionAt(int year, int month, int day, uint32_t t) const {
    const TRecDayInfo* d = FindDayInfo(year, month, day);
    if (!d) return 0;
    for (const auto& r : d->m_vecRec)
        if (r.dwStart <= t && t <= r.dwEnd) return RecResolution(r);
    return 0;
}

int TPlaybackPlayerInfo::HasRecordInRange(uint32_t lo, uint32_t hi) const {
    for (const auto& d : m_vecDay)
        for (const auto& r : d.m_vecRec) {
            uint32_t s = r.dwStart, e = r.dwEnd;
            if ((s <= lo && lo <= e) || (s <= hi && hi <= e) || (lo <= s && e <= hi)) return 1;
        }
    return 0;
}

// Records are unsorted, so the scan can't stop at the first later start. With 500..600 filed
// before 300..400, t = 350 first notes 500 and then returns 350; t = 450 returns 500.
uint32_t TPlaybackPlayerInfo::RecordTimeAtOrAfter(uint32_t t) const {
    uint32_t next = 0;
    for (const auto& d : m_vecDay)
        for (const auto& r : d.m_vecRec) {
            if (r.dwStart <= t && t <= r.dwEnd) return t;
            if (r.dwStart > t && (next == 0 || r.dwStart < next)) next = r.dwStart;
        }
    return next;
}

// The camera, the shown date, the play state and the marked range survive this; Reset also clears
// the camera and the play state, which makes the pane free for FindFreePane.
void TPlaybackPlayerInfo::ResetRecords() {
    ClearMonths();
    DeleteDays();
    m_nSelYear = m_nSelMonth = m_nSelDay = 0;
    m_dwPlayTaskId = 0;
    m_tPlayStatus = {};
    m_nPlayFlag = 0;
}

void TPlaybackPlayerInfo::Reset() {
    ResetRecords();
    m_byNvrId = m_byChnType = m_byChnId = 0;
    m_nPlayState = 0;
    m_nReqState = 0;
}

void SortRecItemsByStart(TNvrRecItem* items, size_t count) {
    if (items && count > 1) std::stable_sort(items, items + count, CompareRecStart);
}

// Months are replaced but days are appended, so the task's day list must be empty beforehand, or a
// date could end up with two groups.
void TRecDownloadTask::CopyRecordsFrom(const TRecDayOwner& source, bool sorted) {
    m_vecMonth = source.m_vecMonth;
    for (const auto& src : source.m_vecDay) {
        TRecDayInfo& d = m_vecDay.emplace_back();
        d.m_nYear = src.m_nYear;
        d.m_nMonth = src.m_nMonth;
        d.m_nDay = src.m_nDay;
        // The cut is made before sorting: of 25000 records the first 20000 received are kept, not
        // the 20000 earliest.
        size_t n = std::min(src.m_vecRec.size(), static_cast<size_t>(kMaxCopiedRecords));
        d.m_vecRec.assign(src.m_vecRec.begin(), src.m_vecRec.begin() + static_cast<std::ptrdiff_t>(n));
        if (sorted) SortRecItemsByStart(d.m_vecRec.data(), d.m_vecRec.size());
    }
}

// Returns an index from 0, whereas the scale numbers panes from 1 and subtracts 1 to reach them.
int TPlaybackContext::FindFreePane() const {
    for (int i = 0; i < kPaneCount; ++i)
        if (m_atPane[i].m_nPlayState == 0) return i;
    return -1;
}

int TPlaybackContext::FindPaneByCamera(uint8_t nvr, uint8_t chnType, uint8_t chn) const {
    for (int i = 0; i < kPaneCount; ++i) {
        const auto& p = m_atPane[i];
        if (p.m_byNvrId == nvr && p.m_byChnType == chnType && p.m_byChnId == chn) return i;
    }
    return -1;
}
