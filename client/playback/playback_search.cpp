// Searches across a pane's day groups: previous and next event, size estimates, synopsis
// segments, and the download queue of the context.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "client/playback/playback_records.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The searches below work only in play states 3 and 4; in any other state they return 0, the same
// answer as for no candidate.
bool Navigable(int state) { return state == 3 || state == 4; }

// The first record of the day that holds t decides; the candidate counts when one does.
bool InDayRecord(const TRecDayInfo& d, uint32_t t) {
    // Both ends belong to the record, so a record from 100 to 200 holds 100 as well as 200.
    for (const auto& r : d.m_vecRec)
        if (r.dwStart <= t && t <= r.dwEnd) return true;
    return false;
}

// Keeps the candidate nearest to position c on one side, whatever order they are offered in.
// Backwards it wants the largest t with t + 6 < c, forwards the smallest t above c + after. With c
// = 1000 and after = 3, the previous one is at most 993 and the next at least 1004. The gaps stop
// a step from landing again on the place just reached. best stays 0 until something fits, so 0
// also means nothing was found.
struct Pick {
    bool prev;
    uint32_t c;
    uint32_t best = 0;
    uint32_t after = 3;  // a next candidate must lie more than this after the position
    void Offer(uint32_t t) {
        if (prev) {
            // The 64-bit sum keeps a t near the top of the 32-bit range from wrapping to a small
            // value and passing as earlier than c.
            if (static_cast<uint64_t>(t) + 6 < c && t > best) best = t;
        } else if (t > static_cast<uint64_t>(c) + after && (best == 0 || t < best)) {
            best = t;
        }
    }
};

// Events and tags compete for one result. Each is tested against the records of its own day group
// only, unlike the two searches further down, which accept a record of any group.
uint32_t EventSearch(const TPlaybackPlayerInfo& p, bool prev) {
    if (!Navigable(p.m_nPlayState)) return 0;
    Pick pick{prev, p.m_tPlayStatus.m_dwPlayTime};
    for (const auto& d : p.m_vecDay) {
        for (const auto& e : d.m_vecEvent) {
            // The place offered is 33 before the event's start, and it is this earlier time that
            // must lie in a record. An event starting at 1000 gives 967; once the position is 967,
            // the same event no longer counts as the next one, because 967 is not above 967 + 3.
            uint32_t t = e.m_dwStartTime - 33;
            if (InDayRecord(d, t)) pick.Offer(t);
        }
        for (const auto& g : d.m_vecTag)
            if (InDayRecord(d, TagTime(g))) pick.Offer(TagTime(g));
    }
    return pick.best;
}

// A candidate tested against every day group (search results, motion objects).
bool InAnyDay(const TPlaybackPlayerInfo& p, uint32_t t) {
    for (const auto& d : p.m_vecDay)
        if (InDayRecord(d, t)) return true;
    return false;
}

// The results hang on one group filed under the kSearch date, not on the groups of their own days.
// So each time is tested against the records of every group. Without that group the search returns
// 0.
uint32_t SearchResultSearch(const TPlaybackPlayerInfo& p, bool prev) {
    if (!Navigable(p.m_nPlayState)) return 0;
    Pick pick{prev, p.m_tPlayStatus.m_dwPlayTime};
    const TRecDayInfo* r = p.FindDayInfo(kSearchYear, kSearchMonth, kSearchDay);
    if (!r) return 0;
    for (const auto& s : r->m_vecSearch)
        if (InAnyDay(p, s.m_dwTime)) pick.Offer(s.m_dwTime);
    return pick.best;
}

// The context's list mixes the objects of all cameras, so the three ids pick out this pane's
// camera first. after matters only when searching forwards: stepping passes 3, while
// NextMotionObjStart passes 0 and so accepts an object that starts just 1 after the position.
uint32_t MotionSearch(const TPlaybackPlayerInfo& p, const TPlaybackContext& ctx, bool prev, uint32_t after) {
    if (!Navigable(p.m_nPlayState)) return 0;
    Pick pick{prev, p.m_tPlayStatus.m_dwPlayTime};
    pick.after = after;
    for (const auto& o : ctx.m_vecMotionObj) {
        if (o.m_byNvrId != p.m_byNvrId || o.m_byChnType != p.m_byChnType || o.m_byChnId != p.m_byChnId) continue;
        if (InAnyDay(p, o.m_dwStartTime)) pick.Offer(o.m_dwStartTime);
    }
    return pick.best;
}

// The estimate of one record's share of lo..hi in megabytes; 64-bit throughout so that a
// large record cannot wrap to a small estimate.
uint64_t Share(uint32_t s, uint32_t e, uint64_t z, uint32_t lo, uint32_t hi) {
    // Relies on Counts having accepted the record: the unsigned subtraction needs a real overlap
    // and the division a length other than 0. For a record from 100 to 200 of size 10240 and a
    // range from 150 to 300, the overlap is 50 and the part 0.5, v becomes 5632 with the tenth
    // added, and the result is 11. A v below 512 gives 0.
    uint32_t overlap = std::min(e, hi) - std::max(s, lo);
    double part = static_cast<double>(overlap) / static_cast<double>(e - s);
    auto v = static_cast<uint64_t>(part * static_cast<double>(z) * 1.1);
    return (2 * v) / 1024;
}

// A record that only touches the range does not count. For a range from 100 to 200, records 50 to
// 100 and 200 to 250 are left out, while 50 to 101 counts. Records of no length are refused, as
// Share divides by the length.
bool Counts(uint32_t s, uint32_t e, uint32_t lo, uint32_t hi) {
    return ((s >= lo && (e <= hi || s < hi)) || (s < lo && e > lo)) && e != s;
}

// Adds up the shares of the records that reach into the range. Each share is rounded down on its
// own before it is added.
uint64_t RangeSize(const std::vector<TRecDayInfo>& days, uint32_t lo, uint32_t hi, bool useRate) {
    uint64_t sum = 0;
    uint32_t rate = 0;
    bool found = false;
    for (const auto& d : days) {
        for (const auto& r : d.m_vecRec) {
            uint32_t s = r.dwStart, e = r.dwEnd;
            uint64_t z = RecSize(r) & 0x0FFFFFFF;
            // Stands before the Counts test, so a sized record outside the range can supply the
            // rate too. The first one scanned sets it for good: a size of 1000 over a length of
            // 100 gives 10.
            if (useRate && rate == 0 && z != 0 && e > s) rate = static_cast<uint32_t>(z / (e - s));
            if (!Counts(s, e, lo, hi)) continue;
            if (z == 0 && useRate) z = static_cast<uint64_t>(std::min(e, hi) - std::max(s, lo)) * rate;
            sum += Share(s, e, z, lo, hi);
            found = true;
        }
    }
    // A range that has records never reports 0, even when all shares rounded down to nothing.
    // PrepareQueuedTasks depends on this, because it takes 0 to mean that there is nothing to
    // download.
    return found && sum == 0 ? 1 : sum;
}

}  // namespace

uint32_t TPlaybackPlayerInfo::PrevEventTime() const { return EventSearch(*this, true); }
uint32_t TPlaybackPlayerInfo::NextEventTime() const { return EventSearch(*this, false); }
uint32_t TPlaybackPlayerInfo::PrevSearchResultTime() const { return SearchResultSearch(*this, true); }
uint32_t TPlaybackPlayerInfo::NextSearchResultTime() const { return SearchResultSearch(*this, false); }
uint32_t TPlaybackPlayerInfo::PrevMotionObjTime(const TPlaybackContext& ctx) const {
    return MotionSearch(*this, ctx, true, 3);
}
uint32_t TPlaybackPlayerInfo::NextMotionObjTime(const TPlaybackContext& ctx) const {
    return MotionSearch(*this, ctx, false, 3);
}
uint32_t TPlaybackPlayerInfo::NextMotionObjStart(const TPlaybackContext& ctx) const {
    return MotionSearch(*this, ctx, false, 0);
}

uint64_t TPlaybackPlayerInfo::EstimateRangeSize(uint32_t lo, uint32_t hi) const {
    return RangeSize(m_vecDay, lo, hi, true);
}
// Works without a rate, so records of size 0 add nothing to the sum; a range holding only such
// records still gives 1.
uint64_t TRecDownloadTask::GetTotalSize(uint32_t lo, uint32_t hi) const { return RangeSize(m_vecDay, lo, hi, false); }

// Returns 0 with the segments filled in, or 1 when nothing is left. Segments are appended and the
// trimming then works on the whole list, so the caller should pass an empty one.
int TPlaybackPlayerInfo::BuildSummarySegments(uint32_t lo, uint32_t hi, TSegmentList* segments) const {
    std::vector<TNvrRecItem> items;
    for (const auto& d : m_vecDay)
        for (const auto& r : d.m_vecRec) {
            uint32_t s = r.dwStart, e = r.dwEnd;
            // Here touching is enough, unlike in Counts: with lo = 100, a record from 50 to 100
            // gets in. It shrinks to nothing in the trimming below and is erased there.
            if ((s >= lo && (e <= hi || s <= hi)) || (s < lo && e >= lo)) items.push_back(r);
        }
    if (items.empty()) return 1;
    // Both the comparison of neighbours and the trimming of just the first and last segment need
    // the records in start order.
    std::sort(items.begin(), items.end(), CompareRecStart);
    for (const auto& r : items)
        NcLogDebug("synopsis record: task %u, %u - %u\n", RecTask(r), uint32_t{r.dwStart}, uint32_t{r.dwEnd});
    // Neighbours in start order: of two records of one recording task the earlier goes; of
    // two with one start and different ends the longer goes. Earlier pairs never change
    // when a later item goes, so one pass over a stack gives the same list as rescanning.
    std::vector<TNvrRecItem> kept;
    kept.reserve(items.size());
    for (const auto& next : items) {
        bool dropNext = false;
        // Removing the top brings an older record next to the new one, so the comparison goes on
        // until a pair may stand or the new record loses. With task 7 at 100 to 200, task 7 at 150
        // to 300 and task 8 at 300 to 400, the second removes the first and the third stays beside
        // it.
        while (!kept.empty()) {
            const TNvrRecItem& top = kept.back();
            if (RecTask(top) == RecTask(next)) {
                kept.pop_back();
            } else if (top.dwStart == next.dwStart && top.dwEnd != next.dwEnd) {
                // For different tasks with one start, 100 to 300 on the stack gives way to a new
                // 100 to 200; the other way round the new record is dropped. Equal start and equal
                // end keep both.
                if (top.dwEnd > next.dwEnd) {
                    kept.pop_back();
                } else {
                    dropNext = true;
                    break;
                }
            } else {
                break;
            }
        }
        if (!dropNext) kept.push_back(next);
    }
    for (const auto& r : kept) {
        NcLogDebug("该录像分辨率为%d，起始时间从%d到%d\n", RecResolution(r), static_cast<int>(r.dwStart),
                   static_cast<int>(r.dwEnd));
        segments->emplace_back(uint32_t{r.dwStart}, uint32_t{r.dwEnd});
    }
    if (!segments->empty()) {
        // With lo = 100 and hi = 200, segments 50 to 120 and 180 to 250 become 100 to 120 and 180
        // to 200.
        if (segments->front().first < lo) segments->front().first = lo;
        if (segments->back().second > hi) segments->back().second = hi;
    }
    std::erase_if(*segments, [](const auto& p) { return p.first == p.second; });
    if (segments->empty()) return 1;
    for (const auto& p : *segments)
        NcLogDebug("摘要删除重复后总数=%d，开始时间 = %d, 结束时间 = %d\n", static_cast<int>(segments->size()),
                   static_cast<int>(p.first), static_cast<int>(p.second));
    return 0;
}

// The pointer leads into the context's own queue, so it must not be used after RemoveDownloadTask
// has taken that task out.
TRecDownloadTask* TPlaybackContext::FindDownloadTask(uint32_t taskId) {
    for (auto& t : m_vecDownloadTask)
        if (t.m_dwTaskId == taskId) return &t;
    return nullptr;
}

void TPlaybackContext::RemoveDownloadTask(uint32_t taskId) {
    auto it = std::find_if(m_vecDownloadTask.begin(), m_vecDownloadTask.end(),
                           [&](const TRecDownloadTask& t) { return t.m_dwTaskId == taskId; });
    if (it != m_vecDownloadTask.end()) m_vecDownloadTask.erase(it);
}

// State 0 marks a task that PrepareQueuedTasks has not yet judged; with several for one camera,
// the first in queue order is returned.
TRecDownloadTask* TPlaybackContext::FindQueuedTaskOfCamera(uint8_t nvr, uint8_t chnType, uint8_t chn) {
    for (auto& t : m_vecDownloadTask)
        if (t.m_byNvrId == nvr && t.m_byChnType == chnType && t.m_byChnId == chn && t.m_nState == 0) return &t;
    return nullptr;
}

int TPlaybackContext::HasQueuedTaskOfCamera(uint8_t nvr, uint8_t chnType, uint8_t chn) const {
    return const_cast<TPlaybackContext*>(this)->FindQueuedTaskOfCamera(nvr, chnType, chn) ? 1 : 0;
}

TRecDownloadTask* TPlaybackContext::FindDownloadingTask() {
    for (auto& t : m_vecDownloadTask)
        if (t.m_nState == 2) return &t;
    return nullptr;
}

int TPlaybackContext::HasDownloadingTask() const {
    return const_cast<TPlaybackContext*>(this)->FindDownloadingTask() ? 1 : 0;
}

// Lets one download run at a time: while a task is in state 2 nothing can start. Otherwise the
// first task in state 1 is next, so queue order decides.
TRecDownloadTask* TPlaybackContext::NextStartableTask() {
    if (HasDownloadingTask()) return nullptr;
    for (auto& t : m_vecDownloadTask)
        if (t.m_nState == 1) return &t;
    return nullptr;
}

// Moves each task out of state 0: to 1 when its range has records, to 4 when the estimate is 0.
// Returns how many reached state 1 in this call, so a second call with no new tasks returns 0.
int TPlaybackContext::PrepareQueuedTasks() {
    int n = 0;
    for (auto& t : m_vecDownloadTask) {
        if (t.m_nState != 0) continue;
        t.m_nState = t.GetTotalSize(t.m_dwStartTime, t.m_dwEndTime) != 0 ? 1 : 4;
        n += t.m_nState == 1;
    }
    return n;
}

// Both ends of the span count as inside; if spans overlap, the first in the list wins.
const TSummaryExtInfo* TPlaybackContext::FindSummaryExtInfo(uint32_t t, uint8_t nvr, uint8_t chnType,
                                                            uint8_t chn) const {
    for (const auto& s : m_vecSummaryExtInfo)
        if (s.m_byNvrId == nvr && s.m_byChnType == chnType && s.m_byChnId == chn && s.m_dwStartTime <= t &&
            t <= s.m_dwEndTime)
            return &s;
    return nullptr;
}

const TSummaryMotionObj* TPlaybackContext::FindCameraSegment(uint32_t t, uint8_t nvr, uint8_t chnType,
                                                             uint8_t chn) const {
    for (const auto& o : m_vecMotionObj)
        if (o.m_byNvrId == nvr && o.m_byChnType == chnType && o.m_byChnId == chn && o.m_dwStartTime <= t &&
            t <= o.m_dwEndTime)
            return &o;
    return nullptr;
}

namespace {

// The name begins where the folder's 250 bytes end, 31 + 250 = 281, and itself runs up to byte
// 531.
constexpr size_t kObjKey1At = 2, kObjKey2At = 6, kObjStartAt = 19, kObjEndAt = 23, kObjFolderAt = 31, kObjNameAt = 281,
                 kObjTextSize = 250;

// A text that fills its whole field has no terminating zero; the limit keeps the folder from
// running on into the name.
std::string ObjText(const uint8_t* at) {
    const char* s = reinterpret_cast<const char*>(at);
    return std::string(s, strnlen(s, kObjTextSize));
}

}  // namespace

// No length is passed, so the record must hold at least 531 bytes.
TSummaryMotionObj ReadMotionObj(uint8_t nvr, const uint8_t* record) {
    TSummaryMotionObj o;
    o.m_byNvrId = nvr;
    o.m_byChnType = record[0];
    o.m_byChnId = record[1];
    o.m_dwKey1 = LoadLe32(record + kObjKey1At);
    o.m_dwKey2 = LoadLe32(record + kObjKey2At);
    o.m_dwStartTime = LoadLe32(record + kObjStartAt);
    o.m_dwEndTime = LoadLe32(record + kObjEndAt);
    o.m_strFolder = ObjText(record + kObjFolderAt);
    o.m_strPicName = ObjText(record + kObjNameAt);
    return o;
}

// An object is already held when camera, second key, start and end agree. The first key is not
// compared, so a difference there alone still returns false and leaves the list as it was.
bool TPlaybackContext::AddMotionObj(uint8_t nvr, const uint8_t* object) {
    TSummaryMotionObj o = ReadMotionObj(nvr, object);
    for (const TSummaryMotionObj& held : m_vecMotionObj)
        if (held.m_byNvrId == o.m_byNvrId && held.m_byChnType == o.m_byChnType && held.m_byChnId == o.m_byChnId &&
            held.m_dwKey2 == o.m_dwKey2 && held.m_dwStartTime == o.m_dwStartTime && held.m_dwEndTime == o.m_dwEndTime)
            return false;
    m_vecMotionObj.push_back(std::move(o));
    return true;
}

// Finds the object by camera and both keys, not by its times, and replaces only the folder and
// picture name. Returns false, adding nothing, when no such object is held.
bool TPlaybackContext::UpdateMotionObj(uint8_t nvr, const uint8_t* object) {
    const TSummaryMotionObj o = ReadMotionObj(nvr, object);
    for (TSummaryMotionObj& held : m_vecMotionObj)
        if (held.m_byNvrId == nvr && held.m_byChnType == o.m_byChnType && held.m_byChnId == o.m_byChnId &&
            held.m_dwKey2 == o.m_dwKey2 && held.m_dwKey1 == o.m_dwKey1) {
            held.m_strFolder = o.m_strFolder;
            held.m_strPicName = o.m_strPicName;
            return true;
        }
    return false;
}
