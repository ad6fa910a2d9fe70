/* The records of the NVR's storage: disks and their SMART data, partitions, disk groups with
 * the devices recorded on each, and per-device quotas. Packed to one byte; the layout is the
 * interface. Fields named dwAttrN / byAttrN / wAttrN carry the NVR's values unchanged. */
#ifndef SDK_RECORDS_SDK_DISK_RECORDS_H
#define SDK_RECORDS_SDK_DISK_RECORDS_H

#include "sdk/records/sdk_records.h"

#ifdef __cplusplus
namespace NORV_RECSDK {
#define RECSDK_CTOR_DISK(T) T();
#else
#define RECSDK_CTOR_DISK(T)
#endif

#pragma pack(push, 1)

typedef struct RECSDK_RECORD TSDK_NVRDiskInfo {
    uint8_t byAttr0;
    uint8_t byAttr1;
    uint8_t byAttr2;
    uint8_t byAttr3;
    uint32_t dwAttr4;
    uint32_t dwAttr8;
    char achText12[32];
    char achText44[64];
    RECSDK_CTOR_DISK(TSDK_NVRDiskInfo)
} TSDK_NVRDiskInfo;

/* Byte 0 the number of disks, byte 1 the number the model holds (8 or 16). */
typedef struct RECSDK_RECORD TSDK_NVRDiskTable {
    uint8_t byDiskNum;
    uint8_t byMaxDisk;
    TSDK_NVRDiskInfo atDisk[32];
    RECSDK_CTOR_DISK(TSDK_NVRDiskTable)
} TSDK_NVRDiskTable;

typedef struct RECSDK_RECORD TSDK_NVRDiskSmartInfo {
    char achText0[33];
    char achText33[33];
    uint8_t byAttr66;
    uint32_t dwAttr67;
    uint32_t dwAttr71;
    RECSDK_CTOR_DISK(TSDK_NVRDiskSmartInfo)
} TSDK_NVRDiskSmartInfo;

/* One partition: byte 0 its number, the name at 5; byte 145 asks for a busy check first
 * (1) when the settings are changed. */
typedef struct RECSDK_RECORD TSDK_NVRPartitionInfo {
    uint8_t byPtId;
    uint8_t byAttr1;
    uint8_t byAttr2;
    uint8_t byAttr3;
    uint8_t byAttr4;
    char achName[128];
    uint32_t dwAttr133;
    uint32_t dwAttr137;
    uint32_t dwAttr141;
    uint8_t byAttr145;
    uint8_t byAttr146;
    uint32_t dwAttr147;
    RECSDK_RECORD_METHODS(TSDK_NVRPartitionInfo)
} TSDK_NVRPartitionInfo;

typedef struct RECSDK_RECORD TSDK_NVRPartitionTable {
    uint8_t byAttr0;
    uint8_t byAttr1;
    TSDK_NVRPartitionInfo atPartition[64];
    uint8_t abyAttr9666[64];
    RECSDK_CTOR_DISK(TSDK_NVRPartitionTable)
} TSDK_NVRPartitionTable;

/* A new partition: the number of values used (at most 6), then the values. */
typedef struct RECSDK_RECORD TSDK_NVRCreateDiskPartition {
    uint8_t byCount;
    uint32_t adwValue[6];
    RECSDK_RECORD_METHODS(TSDK_NVRCreateDiskPartition)
} TSDK_NVRCreateDiskPartition;

/* A device recorded on a disk group (device number 1-128; 0 an empty entry). */
typedef struct RECSDK_RECORD TSDK_NVRDiskDevice {
    uint8_t byDvsId;
    uint8_t byAttr1;
    uint8_t byAttr2;
    RECSDK_CTOR_DISK(TSDK_NVRDiskDevice)
} TSDK_NVRDiskDevice;

typedef struct RECSDK_RECORD TSDK_NVRDiskGroupInfo {
    uint8_t byGroupId;
    uint8_t byRecMode;
    TSDK_NVRDiskDevice atDvs[128]; /* entry i holds device i + 1 */
    uint32_t dwDiskMask;           /* bit n for disk n + 1 */
    uint32_t dwAttr390;
    uint32_t dwAttr394;
    uint16_t wAttr398;
    uint8_t byUsedStat;
    uint32_t dwAttr401;
#ifdef __cplusplus
    TSDK_NVRDiskGroupInfo();
    int SetDskGrpRecMode(uint32_t mode);
    uint8_t GetDskGrpRecMode() const { return byRecMode; }
    int SetDskGrpDskList(uint8_t disk, uint32_t op);
    int HasDskIdValid(uint8_t disk) const;
    int SetDskGrpUsedStat(uint32_t state);
    uint8_t AddDvsToDvsTab(const TSDK_NVRDiskDevice& dev);
    uint8_t DelDvsFrmDvsTab(uint8_t dvsId);
    TSDK_NVRDiskDevice* GetDvsEleInfo(uint8_t dvsId);
    int DvsEleEmpty() const;
#endif
} TSDK_NVRDiskGroupInfo;

typedef struct RECSDK_RECORD TSDK_NVRDiskGroupTable {
    TSDK_NVRDiskGroupInfo atGroup[16]; /* group n in entry n - 1 */
    uint32_t dwStorMode;               /* 0 to 2, 1 by default */
#ifdef __cplusplus
    RECSDK_RECORD_METHODS(TSDK_NVRDiskGroupTable)
    uint8_t AddEleToDskGrpTab(const TSDK_NVRDiskGroupInfo& group);
    uint8_t DelEleFrmDskGrpTab(uint8_t groupId);
    TSDK_NVRDiskGroupInfo* GetDskGrpInfoFrmTab(uint8_t groupId);
    int HasDvsInDskGrp(uint8_t dvsId);
    int SetStorMode(uint32_t mode);
    uint32_t GetStorMode() const { return dwStorMode; }
#endif
} TSDK_NVRDiskGroupTable;

typedef struct RECSDK_RECORD TSDK_NVRDiskQuotaInfo {
    uint8_t byDvsId;
    uint8_t byAttr1;
    uint8_t byAttr2;
    uint32_t dwAttr3;
    uint32_t dwAttr7;
    uint32_t dwAttr11;
    uint32_t dwAttr15;
    uint32_t dwAttr19;
    RECSDK_CTOR_DISK(TSDK_NVRDiskQuotaInfo)
} TSDK_NVRDiskQuotaInfo;

typedef struct RECSDK_RECORD TSDK_NVRDiskQuotaTable {
    TSDK_NVRDiskQuotaInfo atQuota[128]; /* device n in entry n - 1 */
    uint32_t dwAttr2944;                /* 0 by default */
    uint32_t dwAttr2948;                /* 1 by default */
#ifdef __cplusplus
    RECSDK_RECORD_METHODS(TSDK_NVRDiskQuotaTable)
    TSDK_NVRDiskQuotaInfo* GetQuotaInfo(uint8_t dvsId);
    int SetQuotaInfo(const TSDK_NVRDiskQuotaInfo& quota);
    int RemoveQuotaInfo(uint8_t dvsId);
    int HasQuotaTabEmpty() const;
#endif
} TSDK_NVRDiskQuotaTable;

#pragma pack(pop)

enum {
    SDK_TYPE_CREATEDISKPARTITION = 25,
    SDK_TYPE_PARTITIONINFO = 26,
    SDK_TYPE_DISKGROUPTABLE = 27,
    SDK_TYPE_DISKQUOTATABLE = 28
};

#ifdef __cplusplus
static_assert(sizeof(TSDK_NVRDiskInfo) == 108 && sizeof(TSDK_NVRDiskTable) == 3458 &&
                  sizeof(TSDK_NVRDiskSmartInfo) == 75,
              "disk records");
static_assert(sizeof(TSDK_NVRPartitionInfo) == 151 && __builtin_offsetof(TSDK_NVRPartitionInfo, byAttr145) == 145 &&
                  sizeof(TSDK_NVRPartitionTable) == 9730 &&
                  __builtin_offsetof(TSDK_NVRPartitionTable, abyAttr9666) == 9666 &&
                  sizeof(TSDK_NVRCreateDiskPartition) == 25,
              "partition records");
static_assert(sizeof(TSDK_NVRDiskGroupInfo) == 405 && __builtin_offsetof(TSDK_NVRDiskGroupInfo, dwDiskMask) == 386 &&
                  __builtin_offsetof(TSDK_NVRDiskGroupInfo, byUsedStat) == 400 &&
                  sizeof(TSDK_NVRDiskGroupTable) == 6484,
              "disk group records");
static_assert(sizeof(TSDK_NVRDiskQuotaInfo) == 23 && sizeof(TSDK_NVRDiskQuotaTable) == 2952, "quota records");
}  // namespace NORV_RECSDK
#endif

#endif
