/*
 * Copies alarm actions between cached records: between two devices of one linkage, between
 * linkages, and between whole days or video-loss settings built from linkages. CopyDay and CopyVl
 * both end in CopyLinkage, which also carries over a camera's actions on itself. The functions
 * work in place on the caller's buffers and do not set the modified mark, which is left to the
 * caller.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_copy.h"

#include <cstring>

namespace alarmcopy {

using namespace alarmrec;

namespace {

// The fields of a device entry a device-action copy moves: the action word, the TV-wall
// byte, the preset and the TV-wall window (all after device and channel).
constexpr size_t kActionFieldsAt = kDevActionAt, kActionFieldsLen = kDevLen - kDevActionAt;

uint8_t* Entry(uint8_t* link, size_t i) { return link + kLinkDevAt + i * kDevLen; }
const uint8_t* Entry(const uint8_t* link, size_t i) { return link + kLinkDevAt + i * kDevLen; }

// The first entry with that device id. Device 0 marks a free entry, so a search for 0 finds the
// next free place.
uint8_t* FindEntry(uint8_t* link, uint8_t dev) {
    for (size_t i = 0; i < kDevs; ++i)
        if (Entry(link, i)[kDevIdAt] == dev) return Entry(link, i);
    return nullptr;
}

// True only when the source is a camera, is the shown source and has a non-zero action word in its
// own entry. The first entry with its id decides.
bool SelfLinked(const uint8_t* link, int src, int shownSrc) {
    if (src <= 0 || src != shownSrc) return false;
    for (size_t i = 0; i < kDevs; ++i) {
        const uint8_t* e = Entry(link, i);
        if (e[kDevIdAt] == src) return LoadLe16(e + kDevActionAt) != 0;
    }
    return false;
}

}  // namespace

std::vector<int> DaysOfCode(int code) {
    if (code == kEveryDay) return {0, 1, 2, 3, 4, 5, 6};
    if (code >= 1 && code <= kDays) return {code - 1};
    return {};
}

bool CopyDevActions(uint8_t* link, uint8_t s, uint8_t t, uint8_t chn) {
    // Id 0 means a free entry, so it can be neither source nor target here.
    if (s == 0 || t == 0) return false;
    const uint8_t* from = FindEntry(link, s);
    uint8_t* to = FindEntry(link, t);
    if (!from) {
        if (!to) return false;
        std::memset(to + kActionFieldsAt, 0, kActionFieldsLen);
        return true;
    }
    if (!to) {
        to = FindEntry(link, 0);
        if (!to) return false;
        // Only a newly taken entry gets the channel; an entry the target already has keeps its
        // own.
        to[kDevIdAt] = t;
        to[kDevChnAt] = chn;
    }
    std::memmove(to + kActionFieldsAt, from + kActionFieldsAt, kActionFieldsLen);
    return true;
}

void CopyLinkage(const uint8_t* from, uint8_t* to, int fromSrc, int toSrc, int shownSrc) {
    // Source and target can be the same linkage, and memcpy must not be given overlapping ranges.
    if (from != to) std::memcpy(to, from, kLinkLen);
    if (!SelfLinked(from, fromSrc, shownSrc) || toSrc == fromSrc) return;
    // With source 3 copied to source 5, entry 3 becomes 5 and entry 5 becomes 3: camera 5 now acts
    // on itself, and camera 3 takes the actions 5 had. The else keeps an id just changed from
    // being changed back.
    for (size_t i = 0; i < kDevs; ++i) {
        uint8_t& dev = Entry(to, i)[kDevIdAt];
        if (dev == fromSrc)
            dev = uint8_t(toSrc);
        else if (dev == toSrc)
            dev = uint8_t(fromSrc);
    }
}

void CopyDay(const TSrvAlarmCfg& from, int fromDay, TSrvAlarmCfg& to, int toDay, int shownSrc) {
    if (fromDay < 0 || fromDay >= kDays || toDay < 0 || toDay >= kDays) return;
    for (int n = 0; n < kSlotsPerDay; ++n) {
        // Slots lie day by day, four to a day: day 2, slot 1 is index 2 x 4 + 1 = 9, both for the
        // times and for the linkages.
        const size_t src = size_t(fromDay * kSlotsPerDay + n), dst = size_t(toDay * kSlotsPerDay + n);
        std::memmove(to.sched.data() + kTimesAt + dst * kSlotLen, from.sched.data() + kTimesAt + src * kSlotLen,
                     kSlotLen);
        CopyLinkage(from.sched.data() + src * kLinkLen, to.sched.data() + dst * kLinkLen, from.bySrcId, to.bySrcId,
                    shownSrc);
    }
}

void CopyVl(const TSrvAlarmCfgVl& from, TSrvAlarmCfgVl& to, int shownSrc) {
    const uint8_t* f = from.handle.data();
    uint8_t* t = to.handle.data();
    // Moves the 8 bytes before the origin, that is the type and the word after it. The origin byte
    // is skipped so that the target still names its own source.
    std::memmove(t + kHandleTypeAt, f + kHandleTypeAt, kHandleOriginAt - kHandleTypeAt);
    t[kHandleDetailAt] = f[kHandleDetailAt];
    t[kHandleModeAt] = f[kHandleModeAt];
    CopyLinkage(f + kHandleLinkAt, t + kHandleLinkAt, from.bySrcId, to.bySrcId, shownSrc);
}

}  // namespace alarmcopy
