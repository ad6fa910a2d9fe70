/*
 * Holds the logic of a record-play task: searching its day and month lists, choosing event jumps,
 * and building the byte records that start and steer a playback. Both event searches share one
 * walk over the day groups, which passes on a point only if a held record covers it, so a jump
 * lands inside recorded time. The speed helpers need no task; they work on steps 10 to 90 around
 * the normal 50.
 */
#include "client/tvwall/tv_wall_play_task.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

// The play state and request state go back to the values FindFreeRecPlayTask looks for, so the
// task can be handed out again unless a pane still holds it.
void TRecPlayTaskInfo::Reset() {
    m_nPlayYear = m_nPlayMonth = m_nPlayDay = 0;
    m_byNvrId = m_byDevId = m_byChnId = 0;
    m_dwPlayTaskId = 0;
    m_byPlayType = m_bySpeedStep = 0;
    m_dwCurTime = 0;
    m_byKinds = 0;
    m_nPlayState = kPlayNoCamera;
    m_nReqState = kReqNone;
    m_vecMonth.clear();
    m_vecDay.clear();
}

// Writes the outputs only when a record is found; on false the caller's variables are untouched.
bool TRecPlayTaskInfo::GetFirstLastRecord(uint32_t* first, uint32_t* last) const {
    bool any = false;
    for (const TRecDayInfo& d : m_vecDay) {
        // The group under the special search date is left out of the range, although IsInRecord
        // does count its records.
        if (d.Is(kSearchYear, kSearchMonth, kSearchDay)) continue;
        for (const TNvrRecItem& r : d.m_vecRec) {
            const uint32_t s = r.dwStart, e = r.dwEnd;
            // The test of `any` comes first, so the caller's possibly unset value is never
            // compared.
            if (!any || s < *first) *first = s;
            if (!any || e > *last) *last = e;
            any = true;
        }
    }
    return any;
}

bool TRecPlayTaskInfo::GetMonthDaysEx(int year, int month, uint32_t* mask) const {
    for (const TRecMonthInfo& m : m_vecMonth)
        if (m.m_nYear == year && m.m_nMonth == month) {
            *mask = m.m_dwDayMask;
            return true;
        }
    return false;
}

// Both ends of a record count as inside it.
bool TRecPlayTaskInfo::IsInRecord(uint32_t t) const {
    for (const TRecDayInfo& d : m_vecDay)
        for (const TNvrRecItem& r : d.m_vecRec)
            if (t >= r.dwStart && t <= r.dwEnd) return true;
    return false;
}

namespace {

// Calls `f` with every candidate point: 33 s before each alarm event, and each tag.
template <class F>
void ForEachEventPoint(const TRecPlayTaskInfo& task, F f) {
    for (const TRecDayInfo& d : task.m_vecDay) {
        for (const TNvrRecEvent& e : d.m_vecEvent) {
            const uint32_t start = e.m_dwStartTime;
            // The check for 33 keeps the unsigned subtraction from wrapping. An event at 1000
            // gives the point 967.
            if (start >= 33 && task.IsInRecord(start - 33)) f(start - 33);
        }
        for (const TRecTagInfo& g : d.m_vecTag) {
            const uint32_t t = TagTime(g);
            if (task.IsInRecord(t)) f(t);
        }
    }
}

}  // namespace

// The 6 s margin skips points just passed: at 1000 the limit is 994, so 993 qualifies and 994 does
// not.
uint32_t TRecPlayTaskInfo::FindPrevEvent() const {
    if (!IsActive() || m_dwCurTime < 6) return 0;
    const uint32_t limit = m_dwCurTime - 6;
    uint32_t best = 0;
    ForEachEventPoint(*this, [&](uint32_t p) {
        if (p < limit && p > best) best = p;
    });
    return best;
}

uint32_t TRecPlayTaskInfo::FindNextEvent() const {
    if (!IsActive()) return 0;
    // At position 1000 the limit is 1003, so 1004 is the earliest point taken.
    const uint32_t limit = m_dwCurTime + 3;
    uint32_t best = 0;
    ForEachEventPoint(*this, [&](uint32_t p) {
        if (p > limit && (best == 0 || p < best)) best = p;
    });
    return best;
}

int FindFreeRecPlayTask(const TRecPlayTaskInfo* tasks, int count) {
    for (int i = 0; i < count; ++i)
        if (!tasks[i].m_bBound && tasks[i].m_nPlayState == kPlayNoCamera && tasks[i].m_nReqState == kReqNone) return i;
    return -1;
}

std::array<uint8_t, 11> TvWallVcrCmd(uint32_t taskId, uint8_t cmd, uint8_t speed, uint32_t param) {
    std::array<uint8_t, 11> c{};
    // The numbers are copied bytewise in the PC's byte order, since the one at offset 7 is not
    // aligned.
    std::memcpy(&c[0], &taskId, 4);
    c[4] = cmd;
    c[5] = 1;
    c[6] = speed;
    std::memcpy(&c[7], &param, 4);
    return c;
}

std::array<uint8_t, 60> TvWallStartReq(const TRecPlayTaskInfo& task, uint32_t searchStart, uint32_t searchEnd,
                                       uint32_t playStart) {
    // All bytes not set below stay zero.
    std::array<uint8_t, 60> r{};
    r[0] = 3;
    r[6] = task.m_byDevId;
    r[11] = task.m_byChnId;
    r[22] = task.m_byDecDev;
    r[27] = task.m_byDecChn;
    std::memcpy(&r[38], &searchStart, 4);
    std::memcpy(&r[42], &searchEnd, 4);
    r[46] = 3;
    r[48] = 1;
    r[49] = kNormalSpeed;
    std::memcpy(&r[55], &playStart, 4);
    return r;
}

namespace {

bool IsOneOf(uint8_t step, std::initializer_list<uint8_t> steps) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

// One step up or down; from the ends of the range and from steps off the scale back to normal.
uint8_t TvWallFasterStep(uint8_t step) {
    // 40 is absent because the fallback to 50 is already its next step; 90 also falls back to 50.
    return IsOneOf(step, {10, 20, 30, 50, 60, 70, 80}) ? uint8_t(step + 10) : kNormalSpeed;
}

uint8_t TvWallSlowerStep(uint8_t step) {
    return IsOneOf(step, {20, 30, 40, 50, 70, 80, 90}) ? uint8_t(step - 10) : kNormalSpeed;
}

bool IsNormalPlayType(uint8_t t) { return t == 11 || t == 13 || t == 14; }
bool IsFramePlayType(uint8_t t) { return t == 12 || t == 24; }

CTextNo TvWallSpeedTextNum(uint8_t playType, uint8_t step) {
    if (IsFramePlayType(playType)) return TextNo(51413);
    if (!IsNormalPlayType(playType)) return TextNo(51406);
    // Speed steps 10 to 90 in order.
    static constexpr CTextNo kText[9] = {TextNo(51411), TextNo(51409), TextNo(51404), TextNo(51405), TextNo(51406),
                                         TextNo(51407), TextNo(51408), TextNo(51410), TextNo(51412)};
    // Keeps the table index in range: step 10 reads entry 0 and step 90 entry 8.
    if (step % 10 != 0 || step < 10 || step > 90) return TextNo(51406);
    return kText[step / 10 - 1];
}
