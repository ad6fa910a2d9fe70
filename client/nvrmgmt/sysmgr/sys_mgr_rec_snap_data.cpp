#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap_data.h"

#include <cstring>

#include "base/byte_order.h"

namespace sysmgr_recsnap {

namespace {

constexpr uint32_t kSmallListMark = 280;
constexpr size_t kSmallListAt = 20;
constexpr uint32_t kSmallSizes[] = {5, 10, 20};
constexpr uint32_t kDefaultSpace = 50, kSmallLeast = 5;
constexpr uint32_t kMega = 1024;
constexpr uint16_t kExtendedVersion = 12841;
constexpr uint8_t kReqHead[kChnReqHeadLen] = {0, 2, 0, 0, 1, 0, 0, 0};
constexpr size_t kReqDevAt = 0, kReqChnAt = 5;
static_assert(kGlobalLen + 1 + 4 * kKeepDevices == kGlobalExtLen, "extended record size");
constexpr uint32_t kSecondsPerDay = 86400, kSecondsPerHour = 3600;

}  // namespace

CRecSchedule::CRecSchedule() { Load({}); }

void CRecSchedule::Load(const std::vector<std::vector<uint8_t>>& records) {
    std::memset(m_abyRec, 0, sizeof m_abyRec);
    m_nCount = int(records.size() < size_t(kMaxChannels) ? records.size() : size_t(kMaxChannels));
    for (int i = 0; i < m_nCount; ++i)
        std::memcpy(m_abyRec[i], records[i].data(), records[i].size() < kChnRecLen ? records[i].size() : kChnRecLen);
    std::memcpy(m_abyLoadedRec, m_abyRec, sizeof m_abyRec);
    for (int i = 0; i < kMaxChannels; ++i) std::memcpy(m_abyWeek[i], m_abyRec[i] + kWeekAt, kWeekLen);
    std::memcpy(m_abyLoadedWeek, m_abyWeek, sizeof m_abyWeek);
    std::memset(m_abChanged, 0, sizeof m_abChanged);
}

int CRecSchedule::FindChannelIndex(uint32_t tag) const {
    for (int i = 0; i < kMaxChannels; ++i)
        if (m_abyRec[i][0] == TagDevice(tag) && m_abyRec[i][1] == TagChannel(tag)) return i;
    return -1;
}

bool CRecSchedule::HasDuplicateSegment(int entry, int day, unsigned checked) const {
    if (entry < 0 || entry >= kMaxChannels || day < 0 || day >= kDays) return false;
    for (int j = 0; j < kSegs; ++j)
        for (int k = j + 1; k < kSegs; ++k)
            if ((checked >> j & 1) && (checked >> k & 1) && std::memcmp(Seg(entry, day, j), Seg(entry, day, k), 4) == 0)
                return true;
    return false;
}

TSegFault CRecSchedule::CheckSegments() const {
    for (int e = 0; e < kMaxChannels; ++e)
        for (int d = 0; d < kDays; ++d)
            for (int s = 0; s < kSegs; ++s) {
                const uint8_t* g = Seg(e, d, s);
                if (!g[kEnable]) continue;
                const bool before = g[kEndHour] < g[kStartHour];
                const bool notAfter = g[kEndHour] == g[kStartHour] && g[kEndMin] <= g[kStartMin];
                if (before || notAfter) return {e, d, s};
            }
    return {};
}

void CRecSchedule::CopyDay(int srcEntry, int srcDay, int dayChoice, int channelChoice) {
    if (srcEntry < 0 || srcEntry >= kMaxChannels || srcDay < 0 || srcDay >= kDays) return;
    if (dayChoice < kEveryDay || dayChoice > kDays) return;
    uint8_t source[kSegs][kSegLen];
    std::memcpy(source, m_abyWeek[srcEntry][srcDay], sizeof source);
    const auto copyTo = [&](int e, int d) {
        if (e == srcEntry && d == srcDay) return;
        std::memcpy(m_abyWeek[e][d], source, sizeof source);
    };
    int first = 0, last = kMaxChannels - 1;
    if (channelChoice != kEveryChannel) {
        first = last = FindChannelIndex(uint32_t(channelChoice));
        if (first < 0) return;
        if (dayChoice != kEveryDay && first == srcEntry && dayChoice - 1 == srcDay) return;
    }
    for (int e = first; e <= last; ++e) {
        if (dayChoice == kEveryDay)
            for (int d = 0; d < kDays; ++d) copyTo(e, d);
        else
            copyTo(e, dayChoice - 1);
        m_abChanged[e] = true;
    }
}

void CRecSchedule::StoreWeeks() {
    for (int i = 0; i < kMaxChannels; ++i) std::memcpy(m_abyRec[i] + kWeekAt, m_abyWeek[i], kWeekLen);
}

bool CRecSchedule::RecordsChanged() const { return std::memcmp(m_abyRec, m_abyLoadedRec, sizeof m_abyRec) != 0; }
bool CRecSchedule::WeeksChanged() const { return std::memcmp(m_abyWeek, m_abyLoadedWeek, sizeof m_abyWeek) != 0; }

std::vector<uint8_t> CRecSchedule::ChannelRequest(int entry) const {
    std::vector<uint8_t> req(kChnReqLen, 0);
    std::memcpy(req.data(), kReqHead, kChnReqHeadLen);
    req[kReqDevAt] = m_abyRec[entry][0];
    req[kReqChnAt] = m_abyRec[entry][1];
    std::memcpy(req.data() + kChnReqHeadLen, m_abyRec[entry], kChnRecLen);
    return req;
}

void CRecSchedule::Saved(int entry) {
    // Only what the NVR took becomes "as loaded": a later entry that is refused stays changed,
    // so the next save sends it again.
    std::memcpy(m_abyLoadedRec[entry], m_abyRec[entry], kChnRecLen);
    std::memcpy(m_abyLoadedWeek[entry], m_abyWeek[entry], kWeekLen);
    m_abChanged[entry] = false;
    // Entries past the channel count stand for no channel and are never sent: a copy to
    // every channel reaches them, and they count as written with the first entry that is.
    for (int i = m_nCount; i < kMaxChannels; ++i) {
        std::memcpy(m_abyLoadedRec[i], m_abyRec[i], kChnRecLen);
        std::memcpy(m_abyLoadedWeek[i], m_abyWeek[i], kWeekLen);
        m_abChanged[i] = false;
    }
}

std::vector<TSpaceItem> SnapSpaceItems(uint32_t maxSpace, bool smallList) {
    std::vector<TSpaceItem> items;
    const auto add = [&](uint32_t mb, const std::string& text) {
        if (mb <= maxSpace) items.push_back({text, mb});
    };
    if (smallList) {
        for (uint32_t mb : kSmallSizes) add(mb, std::to_string(mb) + "M");
        add(kDefaultSpace, "50M");
    } else {
        items.push_back({"50M", kDefaultSpace});
    }
    for (uint32_t mb = 100; mb <= 900; mb += 100) add(mb, std::to_string(mb) + "M");
    for (uint32_t g = 1; g <= 10; ++g) add(g * kMega, std::to_string(g) + "G");
    return items;
}

int SnapSpacePick(const std::vector<TSpaceItem>& items, uint32_t space, bool smallList) {
    if (items.empty()) return -1;
    const uint32_t least = smallList ? kSmallLeast : kDefaultSpace;
    if (space < least) space = least;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].megabytes == space) return int(i);
    return 0;
}

bool SnapSmallList(const uint8_t* block8, size_t len, bool groupD) {
    if (groupD) return true;
    return block8 && len >= kSmallListAt + 4 && LoadLe32(block8 + kSmallListAt) == kSmallListMark;
}

int ClampEdit(int value, int limit) { return value > limit || value < 0 ? limit : value; }
bool IntervalValid(int interval) { return interval >= kIntervalMin && interval <= kIntervalMax; }
bool CountValid(int count) { return count >= kCountMin && count <= kCountMax; }

uint32_t KeepSeconds(int days, int hours) {
    return uint32_t(days & 0xff) * kSecondsPerDay + uint32_t(hours & 0xff) * kSecondsPerHour;
}
uint8_t KeepDays(uint32_t seconds) { return uint8_t(seconds / kSecondsPerDay); }
uint8_t KeepHours(uint32_t seconds) { return uint8_t(seconds % kSecondsPerDay / kSecondsPerHour); }

TGlobalRec ParseGlobalRec(const uint8_t* buf) {
    TGlobalRec r;
    r.kept = LoadLe16(buf);
    r.afterAlarm = LoadLe16(buf + 2);
    r.fullPolicy = LoadLe32(buf + 4);
    r.restore = buf[8];
    return r;
}

void PackGlobalRec(const TGlobalRec& rec, uint8_t* buf) {
    StoreLe16(buf, rec.kept);
    StoreLe16(buf + 2, rec.afterAlarm);
    StoreLe32(buf + 4, rec.fullPolicy);
    buf[8] = rec.restore;
}

TGlobalRecExt ParseGlobalRecExt(const uint8_t* buf) {
    TGlobalRecExt r;
    r.base = ParseGlobalRec(buf);
    r.keepByTime = buf[kGlobalLen];
    for (int i = 0; i < kKeepDevices; ++i) r.keep[i] = LoadLe32(buf + kGlobalLen + 1 + 4 * i);
    return r;
}

void PackGlobalRecExt(const TGlobalRecExt& rec, uint8_t* buf) {
    PackGlobalRec(rec.base, buf);
    buf[kGlobalLen] = rec.keepByTime;
    for (int i = 0; i < kKeepDevices; ++i) StoreLe32(buf + kGlobalLen + 1 + 4 * i, rec.keep[i]);
}

bool UsesExtendedGlobal(uint16_t version, bool groupAorB) { return version >= kExtendedVersion && !groupAorB; }

void PackGrabSet(uint32_t space, uint16_t interval, uint16_t count, uint8_t out[kGrabSetLen]) {
    StoreLe32(out, space);
    StoreLe16(out + 4, interval);
    StoreLe16(out + 6, count);
}

}  // namespace sysmgr_recsnap
