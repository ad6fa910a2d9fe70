// The records of the record and snapshot page and what the page decides on them, apart from
// its controls: the weekly schedule of up to 128 encoder channels (seven days of four time
// segments), its checks and its copy to other days and channels, the set request of one
// channel, the NVR-wide record parameter, the snapshot space list and the edit limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sysmgr_recsnap {

constexpr int kMaxChannels = 128, kDays = 7, kSegs = 4;
constexpr size_t kSegLen = 5, kDayLen = kSegLen * kSegs, kWeekLen = kDayLen * kDays;
constexpr size_t kChnRecLen = 145, kWeekAt = 5, kChnReqLen = 153, kChnReqHeadLen = 8;
constexpr size_t kGlobalLen = 9, kGlobalExtLen = 526, kGrabLen = 12, kGrabSetLen = 8;
constexpr int kKeepDevices = 129;
// Start hour, start minute, end hour, end minute and enable of one segment.
constexpr size_t kStartHour = 0, kStartMin = 1, kEndHour = 2, kEndMin = 3, kEnable = 4;
// Copy choices of the copy window: every day (day choice 0), every channel.
constexpr int kEveryDay = 0, kEveryChannel = 255;
constexpr int kIntervalMin = 5, kIntervalMax = 60, kCountMin = 1, kCountMax = 10;
constexpr int kAfterAlarmMax = 300;

// Device and channel number of a channel combo item's tag.
inline uint8_t TagDevice(uint32_t tag) { return uint8_t(tag >> 8); }
inline uint8_t TagChannel(uint32_t tag) { return uint8_t(tag); }

// A segment that fails the time check: entry, day (0 to 6) and segment (0 to 3).
struct TSegFault {
    int entry = -1, day = -1, seg = -1;
};

class CRecSchedule {
public:
    CRecSchedule();
    // Takes the channel records (each kChnRecLen bytes) as loaded; clears the marks.
    void Load(const std::vector<std::vector<uint8_t>>& records);
    int Count() const { return m_nCount; }

    // The first entry whose device and channel match the item tag; -1 when none.
    int FindChannelIndex(uint32_t tag) const;
    uint8_t* Seg(int entry, int day, int seg) { return m_abyWeek[entry][day][seg]; }
    const uint8_t* Seg(int entry, int day, int seg) const { return m_abyWeek[entry][day][seg]; }
    void Mark(int entry) { m_abChanged[entry] = true; }
    bool Marked(int entry) const { return m_abChanged[entry]; }

    // Two checked segments (bit s of `checked`) of that day with equal times.
    bool HasDuplicateSegment(int entry, int day, unsigned checked) const;
    // The first enabled segment of any entry that does not end after it starts.
    TSegFault CheckSegments() const;
    // Copies the four segments of the source day to the targets of a copy window choice.
    void CopyDay(int srcEntry, int srcDay, int dayChoice, int channelChoice);

    // Writes the working schedule back into the channel records.
    void StoreWeeks();
    bool RecordsChanged() const;
    bool WeeksChanged() const;
    // The set request of one entry, from its channel record.
    std::vector<uint8_t> ChannelRequest(int entry) const;
    // The entry was written: its loaded copies take its current record and week, its mark
    // is cleared.
    void Saved(int entry);
    const uint8_t* Record(int entry) const { return m_abyRec[entry]; }

private:
    int m_nCount = 0;
    uint8_t m_abyRec[kMaxChannels][kChnRecLen];
    uint8_t m_abyLoadedRec[kMaxChannels][kChnRecLen];
    uint8_t m_abyWeek[kMaxChannels][kDays][kSegs][kSegLen];
    uint8_t m_abyLoadedWeek[kMaxChannels][kDays][kSegs][kSegLen];
    bool m_abChanged[kMaxChannels];
};

// One item of the snapshot space combo.
struct TSpaceItem {
    std::string text;
    uint32_t megabytes;
};
// The space items for a maximum space; the small list starts at 5M.
std::vector<TSpaceItem> SnapSpaceItems(uint32_t maxSpace, bool smallList);
// The item index selected for a stored space (raised to the list's least value); 0 when no
// item matches, -1 when the list is empty.
int SnapSpacePick(const std::vector<TSpaceItem>& items, uint32_t space, bool smallList);
// The small list is used when block 8 holds 280 at byte 20, or on NVRs of group D.
bool SnapSmallList(const uint8_t* block8, size_t len, bool groupD);

// An edit's number held to its limit: above it (or negative) gives the limit.
int ClampEdit(int value, int limit);
bool IntervalValid(int interval);
bool CountValid(int count);

// Keep time of a device in seconds from days and hours (each taken modulo 256), and back.
uint32_t KeepSeconds(int days, int hours);
uint8_t KeepDays(uint32_t seconds);
uint8_t KeepHours(uint32_t seconds);

// The NVR-wide record parameter: kept word, time after alarm, full-disk policy, restore.
struct TGlobalRec {
    uint16_t kept = 0;
    uint16_t afterAlarm = 0;
    uint32_t fullPolicy = 0;
    uint8_t restore = 0;
};
TGlobalRec ParseGlobalRec(const uint8_t* buf);
void PackGlobalRec(const TGlobalRec& rec, uint8_t* buf);
// The extended form: the 9 bytes, the keep-by-time switch and 129 keep times in seconds by
// device number (index 0 unused).
struct TGlobalRecExt {
    TGlobalRec base;
    uint8_t keepByTime = 0;
    uint32_t keep[kKeepDevices] = {};
};
TGlobalRecExt ParseGlobalRecExt(const uint8_t* buf);
void PackGlobalRecExt(const TGlobalRecExt& rec, uint8_t* buf);
// The extended form is read and sent from version 12841 on, except on groups A and B.
bool UsesExtendedGlobal(uint16_t version, bool groupAorB);

// The snapshot set request: space, interval and count.
void PackGrabSet(uint32_t space, uint16_t interval, uint16_t count, uint8_t out[kGrabSetLen]);

}  // namespace sysmgr_recsnap
