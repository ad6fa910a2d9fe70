// The table operations of the disk-group and quota records.
#include <cstring>

#include "sdk/records/sdk_disk_records.h"

namespace NORV_RECSDK {
namespace {

constexpr uint8_t kAdded = 1, kNotAdded = 2, kNotDeleted = 4, kDeleted = 5;

bool DeviceNumber(uint8_t id) { return id >= 1 && id <= 128; }
bool GroupNumber(uint8_t id) { return id >= 1 && id <= 16; }
uint32_t DiskBit(uint8_t disk) { return 1u << ((disk - 1u) % 32u); }

}  // namespace

TSDK_NVRDiskGroupInfo::TSDK_NVRDiskGroupInfo() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

int TSDK_NVRDiskGroupInfo::SetDskGrpRecMode(uint32_t mode) {
    if (mode > 255) return 0;
    byRecMode = static_cast<uint8_t>(mode);
    return 1;
}

int TSDK_NVRDiskGroupInfo::SetDskGrpDskList(uint8_t disk, uint32_t op) {
    if (disk == 0 || op >= 255) return 0;
    const uint32_t shift = (disk - 1u) % 32u;
    dwDiskMask = (dwDiskMask & ~DiskBit(disk)) | (op << shift);
    return 1;
}

int TSDK_NVRDiskGroupInfo::HasDskIdValid(uint8_t disk) const { return (dwDiskMask & DiskBit(disk)) != 0; }

int TSDK_NVRDiskGroupInfo::SetDskGrpUsedStat(uint32_t state) {
    byUsedStat = static_cast<uint8_t>(state);
    return 1;
}

uint8_t TSDK_NVRDiskGroupInfo::AddDvsToDvsTab(const TSDK_NVRDiskDevice& dev) {
    if (!DeviceNumber(dev.byDvsId)) return kNotAdded;
    atDvs[dev.byDvsId - 1] = dev;
    return kAdded;
}

uint8_t TSDK_NVRDiskGroupInfo::DelDvsFrmDvsTab(uint8_t dvsId) {
    if (!DeviceNumber(dvsId)) return kNotDeleted;
    atDvs[dvsId - 1] = TSDK_NVRDiskDevice();
    return kDeleted;
}

TSDK_NVRDiskDevice* TSDK_NVRDiskGroupInfo::GetDvsEleInfo(uint8_t dvsId) {
    return DeviceNumber(dvsId) ? &atDvs[dvsId - 1] : nullptr;
}

int TSDK_NVRDiskGroupInfo::DvsEleEmpty() const {
    for (const TSDK_NVRDiskDevice& d : atDvs)
        if (d.byDvsId != 0) return 0;
    return 1;
}

uint8_t TSDK_NVRDiskGroupTable::AddEleToDskGrpTab(const TSDK_NVRDiskGroupInfo& group) {
    if (!GroupNumber(group.byGroupId)) return kNotAdded;
    std::memcpy(static_cast<void*>(&atGroup[group.byGroupId - 1]), &group, sizeof(group));
    return kAdded;
}

uint8_t TSDK_NVRDiskGroupTable::DelEleFrmDskGrpTab(uint8_t groupId) {
    if (!GroupNumber(groupId)) return kNotDeleted;
    atGroup[groupId - 1] = TSDK_NVRDiskGroupInfo();
    return kDeleted;
}

TSDK_NVRDiskGroupInfo* TSDK_NVRDiskGroupTable::GetDskGrpInfoFrmTab(uint8_t groupId) {
    if (!GroupNumber(groupId)) return nullptr;
    atGroup[groupId - 1].byGroupId = groupId;
    return &atGroup[groupId - 1];
}

int TSDK_NVRDiskGroupTable::HasDvsInDskGrp(uint8_t dvsId) {
    if (!DeviceNumber(dvsId)) return 0;
    for (uint8_t g = 1; g <= 16; g++) {
        atGroup[g - 1].byGroupId = g;
        if (atGroup[g - 1].atDvs[dvsId - 1].byDvsId != 0) return 1;
    }
    return 0;
}

int TSDK_NVRDiskGroupTable::SetStorMode(uint32_t mode) {
    if (mode > 2) return 0;
    dwStorMode = mode;
    return 1;
}

TSDK_NVRDiskQuotaInfo* TSDK_NVRDiskQuotaTable::GetQuotaInfo(uint8_t dvsId) {
    return DeviceNumber(dvsId) ? &atQuota[dvsId - 1] : nullptr;
}

int TSDK_NVRDiskQuotaTable::SetQuotaInfo(const TSDK_NVRDiskQuotaInfo& quota) {
    if (!DeviceNumber(quota.byDvsId)) return 0;
    atQuota[quota.byDvsId - 1] = quota;
    return 1;
}

int TSDK_NVRDiskQuotaTable::RemoveQuotaInfo(uint8_t dvsId) {
    if (!DeviceNumber(dvsId)) return 0;
    atQuota[dvsId - 1] = TSDK_NVRDiskQuotaInfo();
    return 1;
}

int TSDK_NVRDiskQuotaTable::HasQuotaTabEmpty() const {
    for (const TSDK_NVRDiskQuotaInfo& q : atQuota)
        if (q.byDvsId != 0) return 0;
    return 1;
}

}  // namespace NORV_RECSDK
