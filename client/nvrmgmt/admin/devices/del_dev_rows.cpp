/*
 * Turns the cached NVR data into the rows of the delete page. CollectDelDevRows makes three
 * passes: the selected tree devices, the owners of grouped decoder channels, then decoders without
 * channels. Lists of ids already taken keep a device with several channels to one row.
 * GroupedDecoderChannels also serves the in-use check made before a decoder is deleted, so a
 * change to it affects both. Nothing is kept between calls; each one reads the cache again.
 */
#include "client/nvrmgmt/admin/devices/del_dev_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/msg/dev_records.h"

namespace {

// A text that fills its whole field has no terminator, so the length is bounded by the field size.
std::string FixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

TDelDevRow MakeRow(uint8_t devId, const TDevInfo& dev, CTextNo stateText) {
    TDelDevRow row;
    row.byDevId = devId;
    row.strAlias = FixedText(dev.achAlias, sizeof(dev.achAlias));
    row.strType = FixedText(dev.achTypeName, sizeof(dev.achTypeName));
    row.strIp = DelDevIpText(dev.dwIpAddr);
    row.nStateText = stateText;
    return row;
}

// An encoder counts as online when the NVR says so and holds its first channel.
CTextNo EncStateText(const INCLibData& cache, uint8_t devId, const TDevFullInfo& full) {
    // The index is only an out parameter here; the state depends on whether the lookup succeeds.
    uint16_t index = 0;
    const bool hasChn = cache.GetEncChnIndex(&index, devId, 0) != 0;
    return full.bOnline && hasChn ? TextNo(kDelDevTxtOnline) : TextNo(kDelDevTxtOffline);
}

CTextNo DecStateText(const TDevFullInfo& full) {
    if (!full.bOnline) return TextNo(kDelDevTxtOffline);
    return full.bInUse ? TextNo(kDelDevTxtDecInUse) : TextNo(kDelDevTxtDecIdle);
}

// A decoder bound to a channel group: offline, or idle, or showing on the wall when its
// channel's flag says so.
CTextNo GroupedDecStateText(const TDevFullInfo& full, bool chnFlag) {
    if (!full.bOnline) return TextNo(kDelDevTxtDecOffline);
    return chnFlag ? TextNo(kDelDevTxtDecInUse) : TextNo(kDelDevTxtDecIdle);
}

// Layout of the decoder channel records and of the channel group table.
constexpr size_t kChnOwnerAt = 0, kChnFlagAt = 23, kChnGroupAt = 73, kChnNoAt = 74;
// Group 16 is valid, so the arrays indexed by group need 17 entries.
constexpr uint8_t kMaxGroupNo = 16;
constexpr size_t kGroupEntries = 16, kGroupEntryLen = 34;

bool Contains(const std::vector<uint8_t>& ids, uint8_t id) {
    for (uint8_t i : ids)
        if (i == id) return true;
    return false;
}

}  // namespace

std::vector<TDelDevGroupChn> GroupedDecoderChannels(const INCLibData& cache) {
    bool present[kMaxGroupNo + 1] = {};
    uint8_t table[NCLIB_GROUP_TABLE_LEN] = {};
    // A failed read leaves no group marked present, so every channel is skipped and the result is
    // empty.
    if (cache.GetGroupTable(table)) {
        // The count byte is capped at 16 entries, which makes the highest offset read 1 + 15 * 34
        // = 511.
        const size_t count = table[0] < kGroupEntries ? table[0] : kGroupEntries;
        for (size_t i = 0; i < count; i++) {
            const uint8_t group = table[1 + i * kGroupEntryLen];
            if (group <= kMaxGroupNo) present[group] = true;
        }
    }
    std::vector<TDelDevGroupChn> byGroup[kMaxGroupNo + 1];
    const uint16_t channels = cache.GetDecChnCount();
    for (uint16_t i = 0; i < channels; i++) {
        uint8_t rec[NCLIB_DECCHN_ITEM] = {};
        if (!cache.GetDecChnInfoByIndex(i, rec)) continue;
        const uint8_t group = rec[kChnGroupAt];
        // The range test must come first, because the group number comes from the record and
        // indexes the array.
        if (group > kMaxGroupNo || !present[group]) continue;
        byGroup[group].push_back({rec[kChnNoAt], rec[kChnOwnerAt], rec[kChnFlagAt] != 0});
    }
    std::vector<TDelDevGroupChn> out;
    for (auto& list : byGroup) {
        // Channels with equal numbers keep their cache order.
        std::stable_sort(list.begin(), list.end(),
                         [](const TDelDevGroupChn& a, const TDelDevGroupChn& b) { return a.byChnNo < b.byChnNo; });
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

std::string DelDevIpText(uint32_t ip) {
    char text[16];
    // The buffer holds the longest text, 15 characters and the terminator. 0x04030201 gives the
    // octets 1, 2, 3 and 4 in that order.
    snprintf(text, sizeof(text), "%u.%u.%u.%u", ip & 0xff, (ip >> 8) & 0xff, (ip >> 16) & 0xff, ip >> 24);
    return text;
}

std::vector<TDelDevRow> CollectDelDevRows(const INCLibData& cache, const TDelDevSel& sel) {
    std::vector<TDelDevRow> rows;
    // The tree shows a device of several channels once per channel; it gets one row.
    std::vector<uint8_t> listed;
    // With the largest count, 255, the byte counter stops at 255 and does not wrap.
    for (uint8_t i = 0; i < sel.byNum; i++) {
        const uint8_t devId = sel.abyDevId[i];
        TDevFullInfo full;
        if (Contains(listed, devId) || !cache.GetDvsInfo(devId, &full)) continue;
        // The id is noted before the virtual camera test, so further channels of such a camera are
        // dropped without another lookup.
        listed.push_back(devId);
        if (FixedText(full.tInfo.achTypeName, sizeof(full.tInfo.achTypeName)) == kVirtualCameraType) continue;
        rows.push_back(MakeRow(devId, full.tInfo, EncStateText(cache, devId, full)));
    }
    // Decoders bound to channel groups, by group and channel; then the other decoders.
    std::vector<uint8_t> grouped;
    for (const TDelDevGroupChn& chn : GroupedDecoderChannels(cache)) {
        TDevFullInfo full;
        // The first channel met, by group and then channel number, gives the owner's row its
        // state; later channels of that owner are passed over.
        if (Contains(grouped, chn.byOwner) || !cache.GetDecInfo(chn.byOwner, &full)) continue;
        grouped.push_back(chn.byOwner);
        rows.push_back(MakeRow(chn.byOwner, full.tInfo, GroupedDecStateText(full, chn.bFlag)));
    }
    const uint16_t decoders = cache.GetDecCount();
    for (uint16_t i = 0; i < decoders; i++) {
        uint8_t devId = 0;
        TDevFullInfo full;
        // Id 0 stands for no device and gets no row.
        if (!cache.GetDecIdByIndex(&devId, i) || devId == 0) continue;
        if (cache.CountDecChnOfDev(devId) > 0 || Contains(grouped, devId) || !cache.GetDecInfo(devId, &full)) continue;
        rows.push_back(MakeRow(devId, full.tInfo, DecStateText(full)));
    }
    return rows;
}
