/*
 * Works directly on the raw bytes of the two tables, so bytes that no function here sets stay as
 * they came. The functions that change a group go through GetDiskGroup, which also stamps the
 * group's number, while the getters use the const Group and change nothing. On the quota side
 * QuotaEntry decodes one entry and OthersMb sums the decoded entries; FitQuotaGb, QuotaFreeText
 * and NormaliseQuotas work out the room left from that sum.
 */
#include "client/nvrmgmt/disk/disk_groups.h"

#include <cstdio>

#include "base/byte_order.h"

namespace {

// kModeAt counts from the start of the table, the others from the start of a group. The 128 slots
// of 3 bytes from offset 2 end at 386, where the disk mask begins, and 16 groups of 405 bytes end
// at 6480.
constexpr size_t kModeAt = 6480, kSlotsAt = 2, kMaskAt = 386, kTotalAt = 390, kFreeAt = 394;
constexpr size_t kQuotaTotalAt = 2944, kQuotaModeAt = 2948;
constexpr size_t kRecordAt = 3, kPictureAt = 7, kRecUsedAt = 11, kPicUsedAt = 15;
constexpr uint32_t kGb = 1024, kMinRecordGb = 4;

bool GroupInRange(int n) { return n >= 1 && n <= int(kDiskGroups); }
bool DeviceInRange(int d) { return d >= 1 && d <= int(kGroupDevices); }
// Makes no range check: n must have passed GroupInRange, since 0 would point before the table.
const uint8_t* Group(const TNvrDiskGroupTable& t, int n) { return t.data() + kDiskGroupLen * size_t(n - 1); }
uint8_t* Entry(TNvrDiskQuotaTable& t, int index) { return t.data() + kDiskQuotaLen * size_t(index); }
const uint8_t* Entry(const TNvrDiskQuotaTable& t, int index) { return t.data() + kDiskQuotaLen * size_t(index); }

// Both quotas of every used entry whose device is not `device`.
uint64_t OthersMb(const TNvrDiskQuotaTable& t, int device) {
    uint64_t sum = 0;
    for (size_t i = 0; i < kQuotaEntries; ++i) {
        const TQuotaEntry e = QuotaEntry(t, int(i));
        // A device byte of 0 marks an unused entry, so passing device 0 leaves out no used entry;
        // QuotaFreeText relies on this.
        if (e.device && e.device != device) sum += uint64_t(e.recordMb) + e.pictureMb;
    }
    return sum;
}

// The even number of whole GB of the room left, in MB.
uint32_t EvenGbFitting(uint64_t total, uint64_t others) {
    // Guards the unsigned subtraction below, which would wrap when the quotas exceed the total.
    if (total <= others) return 0;
    uint64_t gb = (total - others) / kGb;
    // With a total of 10240 MB and 5120 taken, 5 GB are left and 4096 is returned.
    if (gb % 2) --gb;
    return uint32_t(gb * kGb);
}

}  // namespace

uint32_t GroupStorageMode(const TNvrDiskGroupTable& t) { return LoadLe32(t.data() + kModeAt); }
void SetGroupStorageMode(TNvrDiskGroupTable& t, uint32_t mode) { StoreLe32(t.data() + kModeAt, mode); }

uint8_t* GetDiskGroup(int n, TNvrDiskGroupTable& t) {
    if (!GroupInRange(n)) return nullptr;
    uint8_t* g = t.data() + kDiskGroupLen * size_t(n - 1);
    g[0] = uint8_t(n);
    return g;
}
uint8_t GroupPolicy(const TNvrDiskGroupTable& t, int n) { return GroupInRange(n) ? Group(t, n)[1] : 0; }
void SetGroupPolicy(TNvrDiskGroupTable& t, int n, uint8_t policy) {
    if (uint8_t* g = GetDiskGroup(n, t)) g[1] = policy;
}
uint32_t GroupDiskMask(const TNvrDiskGroupTable& t, int n) {
    return GroupInRange(n) ? LoadLe32(Group(t, n) + kMaskAt) : 0;
}
uint32_t GroupTotalMb(const TNvrDiskGroupTable& t, int n) {
    return GroupInRange(n) ? LoadLe32(Group(t, n) + kTotalAt) : 0;
}
uint32_t GroupFreeMb(const TNvrDiskGroupTable& t, int n) {
    return GroupInRange(n) ? LoadLe32(Group(t, n) + kFreeAt) : 0;
}
uint8_t GroupMember(const TNvrDiskGroupTable& t, int n, int device) {
    if (!GroupInRange(n) || !DeviceInRange(device)) return 0;
    // A slot is 3 bytes and its place follows from the device number: device 5 is at offset 14 of
    // the group.
    return Group(t, n)[kSlotsAt + 3 * size_t(device - 1)];
}

bool AddDeviceToGroup(TNvrDiskGroupTable& t, int group, int device, uint8_t channel) {
    uint8_t* g = GetDiskGroup(group, t);
    if (!g || !DeviceInRange(device)) return false;
    uint8_t* slot = g + kSlotsAt + 3 * size_t(device - 1);
    slot[0] = uint8_t(device);
    slot[1] = channel;
    slot[2] = 0;
    return true;
}

bool RemoveDeviceFromGroup(TNvrDiskGroupTable& t, int device, int group) {
    uint8_t* g = GetDiskGroup(group, t);
    if (!g || !DeviceInRange(device)) return false;
    uint8_t* slot = g + kSlotsAt + 3 * size_t(device - 1);
    slot[0] = slot[1] = slot[2] = 0;
    return true;
}

void MoveDeviceToGroup(TNvrDiskGroupTable& t, int group, int device, uint8_t channel) {
    // Joining comes first, so a group or device out of range returns here with the old memberships
    // intact.
    if (!AddDeviceToGroup(t, group, device, channel)) return;
    for (int n = 1; n <= int(kDiskGroups); ++n)
        if (n != group) RemoveDeviceFromGroup(t, device, n);
}

bool MoveDiskToGroup(TNvrDiskGroupTable& t, int disk, int group) {
    if (disk < 1 || disk > int(kGroupDisks) || !GroupInRange(group)) return false;
    const uint32_t bit = 1u << (disk - 1);
    for (int n = 1; n <= int(kDiskGroups); ++n) {
        uint8_t* g = GetDiskGroup(n, t);
        const uint32_t mask = LoadLe32(g + kMaskAt);
        // Setting the bit in one group and clearing it in the others leaves the disk in exactly
        // one mask; disk 3 is the bit of value 4.
        StoreLe32(g + kMaskAt, n == group ? mask | bit : mask & ~bit);
    }
    return true;
}

int GroupOfDisk(const TNvrDiskGroupTable& t, int disk) {
    if (disk >= 1 && disk <= int(kGroupDisks))
        for (int n = 1; n <= int(kDiskGroups); ++n)
            if (GroupDiskMask(t, n) & (1u << (disk - 1))) return n;
    // Also the answer for a disk number out of range, so a caller cannot tell it from a disk
    // really held by group 1.
    return 1;
}

std::string GroupDiskNumbers(uint32_t mask) {
    std::string out;
    // A mask of 5 gives "1 3 ", with the trailing space.
    for (uint32_t n = 1; n <= kGroupDisks; ++n)
        if (mask & (1u << (n - 1))) out += std::to_string(n) + " ";
    return out;
}

std::string GroupSizeText(uint64_t mb) {
    char buf[64];
    if (mb >= kGb)
        std::snprintf(buf, sizeof buf, "%lluMB (%.2fGB)", (unsigned long long)mb, double(mb) / kGb);
    else
        std::snprintf(buf, sizeof buf, "%lluMB", (unsigned long long)mb);
    return buf;
}

uint32_t QuotaStorageMode(const TNvrDiskQuotaTable& t) { return LoadLe32(t.data() + kQuotaModeAt); }
void SetQuotaStorageMode(TNvrDiskQuotaTable& t, uint32_t mode) { StoreLe32(t.data() + kQuotaModeAt, mode); }
uint32_t QuotaTotalMb(const TNvrDiskQuotaTable& t) { return LoadLe32(t.data() + kQuotaTotalAt); }

TQuotaEntry QuotaEntry(const TNvrDiskQuotaTable& t, int index) {
    if (index < 0 || index >= int(kQuotaEntries)) return {};
    const uint8_t* e = Entry(t, index);
    return {e[0], LoadLe32(e + kRecordAt), LoadLe32(e + kPictureAt), LoadLe32(e + kRecUsedAt),
            LoadLe32(e + kPicUsedAt)};
}

void SetDeviceQuota(TNvrDiskQuotaTable& t, int device, bool picture, uint32_t mb) {
    if (!DeviceInRange(device)) return;
    uint8_t* e = Entry(t, device - 1);
    StoreLe32(e + (picture ? kPictureAt : kRecordAt), mb);
    // An entry that already names a device keeps it. The byte must not stay 0, or OthersMb would
    // skip the entry and its quota would not count.
    if (!e[0]) e[0] = uint8_t(device);
}

uint32_t FitQuotaGb(const TNvrDiskQuotaTable& t, int device, bool picture, uint64_t gb) {
    if (!DeviceInRange(device)) return 0;
    const TQuotaEntry e = QuotaEntry(t, device - 1);
    // The device's present quota of the kind being set is left out, because the new value replaces
    // it.
    const uint64_t held = OthersMb(t, device) + (picture ? e.recordMb : e.pictureMb);
    const uint64_t total = QuotaTotalMb(t);
    // With 10000 MB in total, 3000 held and 10 GB asked for, 10240 + 3000 is too much, so 7000 /
    // 1024 gives 6 GB.
    if (gb * kGb + held > total) gb = total > held ? (total - held) / kGb : 0;
    return uint32_t(gb);
}

std::string QuotaFreeText(const TNvrDiskQuotaTable& t) {
    const uint64_t sum = OthersMb(t, 0), total = QuotaTotalMb(t);
    return sum > total ? "0MB" : GroupSizeText(total - sum);
}

TNvrDiskQuotaTable NormaliseQuotas(const TNvrDiskQuotaTable& t) {
    TNvrDiskQuotaTable n = t;
    // With the copy's quotas at 0, the sums over n below count only what has already been placed,
    // so earlier entries get their room first. The device bytes stay, as OthersMb needs them.
    for (size_t i = 0; i < kQuotaEntries; ++i) {
        StoreLe32(Entry(n, int(i)) + kRecordAt, 0);
        StoreLe32(Entry(n, int(i)) + kPictureAt, 0);
    }
    const uint64_t total = QuotaTotalMb(t);
    for (size_t i = 0; i < kQuotaEntries; ++i) {
        const TQuotaEntry e = QuotaEntry(t, int(i));
        uint8_t* out = Entry(n, int(i));
        if (uint32_t r = e.recordMb) {
            // This bit is set when the number of whole GB is odd: 5120 MB becomes 4096. The flag
            // is kept because 1024 drops to 0 and must still be told from a quota below 1 GB.
            const bool oddGb = r & kGb;
            if (oddGb) r -= kGb;
            const uint64_t others = OthersMb(n, e.device) + LoadLe32(out + kPictureAt);
            if (others + r > total) r = EvenGbFitting(total, others);
            uint32_t gb = r / kGb;
            // Given enough room, 1024 and 2048 MB both end as 4096, while 500 ends as 0.
            if ((gb > 0 && gb < kMinRecordGb) || (gb == 0 && oddGb)) gb = kMinRecordGb;
            StoreLe32(out + kRecordAt, gb * kGb);
        }
        if (uint32_t p = e.pictureMb) {
            if (p & kGb) p -= kGb;
            // This entry's recording quota is already placed and takes room before its picture
            // quota. No minimum applies to pictures, so 1024 MB becomes 0.
            const uint64_t others = OthersMb(n, e.device) + LoadLe32(out + kRecordAt);
            if (others + p > total) p = EvenGbFitting(total, others);
            StoreLe32(out + kPictureAt, p);
        }
    }
    return n;
}
