// The NVR's two ways of spreading recording over its disks, as the tables it reads and
// writes: up to 16 disk groups, each front-end device recording into one of them, or a
// recording and picture quota per device. Sizes are in MB; both tables are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr size_t kDiskGroupLen = 405, kDiskGroups = 16, kGroupDevices = 128;
constexpr size_t kDiskGroupTableLen = 6484, kDiskQuotaLen = 23, kQuotaEntries = 128, kDiskQuotaTableLen = 2952;
constexpr uint32_t kModeDiskGroups = 1, kModeQuotas = 2;
constexpr uint32_t kGroupDisks = 32;

using TNvrDiskGroupTable = std::array<uint8_t, kDiskGroupTableLen>;
using TNvrDiskQuotaTable = std::array<uint8_t, kDiskQuotaTableLen>;

// The group table's fields.
uint32_t GroupStorageMode(const TNvrDiskGroupTable& t);
void SetGroupStorageMode(TNvrDiskGroupTable& t, uint32_t mode);
// Group n (1..16) with its number byte set to n; null outside 1..16.
uint8_t* GetDiskGroup(int n, TNvrDiskGroupTable& t);
uint8_t GroupPolicy(const TNvrDiskGroupTable& t, int n);
void SetGroupPolicy(TNvrDiskGroupTable& t, int n, uint8_t policy);
uint32_t GroupDiskMask(const TNvrDiskGroupTable& t, int n);
uint32_t GroupTotalMb(const TNvrDiskGroupTable& t, int n);
uint32_t GroupFreeMb(const TNvrDiskGroupTable& t, int n);
// The device number in device d's slot of group n (0: not a member).
uint8_t GroupMember(const TNvrDiskGroupTable& t, int n, int device);
// Device d (1..128) joins group n with its channel byte, or leaves it; false for a device
// or group out of range.
bool AddDeviceToGroup(TNvrDiskGroupTable& t, int group, int device, uint8_t channel);
bool RemoveDeviceFromGroup(TNvrDiskGroupTable& t, int device, int group);
// Device d joins group n and leaves every other group, so it records into one group only.
void MoveDeviceToGroup(TNvrDiskGroupTable& t, int group, int device, uint8_t channel);
// Disk n (1..32) leaves every group and joins group `group`; false out of range.
bool MoveDiskToGroup(TNvrDiskGroupTable& t, int disk, int group);
// The first group holding disk n, else group 1.
int GroupOfDisk(const TNvrDiskGroupTable& t, int disk);
// The numbers of the disks in a mask, each "%d " in ascending order.
std::string GroupDiskNumbers(uint32_t mask);
// "%dMB (%.2fGB)" from 1024 MB on, "%dMB" below, "0MB" for nothing.
std::string GroupSizeText(uint64_t mb);

// The quota table's fields; entry i (0-based) belongs to device i + 1.
uint32_t QuotaStorageMode(const TNvrDiskQuotaTable& t);
void SetQuotaStorageMode(TNvrDiskQuotaTable& t, uint32_t mode);
uint32_t QuotaTotalMb(const TNvrDiskQuotaTable& t);
struct TQuotaEntry {
    uint8_t device;
    uint32_t recordMb, pictureMb, recordUsedMb, pictureUsedMb;
};
TQuotaEntry QuotaEntry(const TNvrDiskQuotaTable& t, int index);
// Sets the recording (or picture) quota of device d, giving an unused entry the device.
void SetDeviceQuota(TNvrDiskQuotaTable& t, int device, bool picture, uint32_t mb);
// A quota of `gb` GB typed for device d, cut to the largest whole GB that fits beside the
// other devices' quotas and the device's other quota; returns the GB kept.
uint32_t FitQuotaGb(const TNvrDiskQuotaTable& t, int device, bool picture, uint64_t gb);
// The capacity the quotas leave: "0MB" when they exceed the total, else its size text.
std::string QuotaFreeText(const TNvrDiskQuotaTable& t);
// The table as it is written: quotas in even GB that fit in order of the entries, a
// recording quota of at least 4 GB.
TNvrDiskQuotaTable NormaliseQuotas(const TNvrDiskQuotaTable& t);
