// The disk page's model: the NVR's disk and partition tables as records, which bay and disk
// each of the 16 panes shows on the current page, and the size and state texts of a pane.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/uikit/lang_str.h"

constexpr int kDiskPanes = 16;
constexpr size_t kDiskRecLen = 108, kDiskTableLen = 3457, kDiskTableRecs = 32;
constexpr size_t kPartRecLen = 151, kPartTableLen = 9730, kPartTableRecs = 64;
constexpr int kPanePartitions = 4, kPaneRows = 7;

// One disk of the disk table.
struct TDiskRec {
    uint8_t byId = 0;
    uint8_t byState = 0;
    uint32_t dwCapacityMb = 0;
    uint32_t dwUnpartitionedMb = 0;
    std::array<uint8_t, 64> abyPartRefs{};
};

// One entry of the partition table.
struct TPartRec {
    uint8_t byId = 0;
    uint8_t byFsType = 0;
    uint8_t byDiskId = 0;
    uint8_t byState = 0;
    uint32_t dwTotalMb = 0;
    uint32_t dwFreeMb = 0;
    uint8_t byRecording = 0;
};

std::vector<TDiskRec> ParseDiskTable(const std::vector<uint8_t>& table);
std::vector<TPartRec> ParsePartitionTable(const std::vector<uint8_t>& table);
TDiskRec FindDisk(const std::vector<TDiskRec>& disks, uint8_t id);
// The disk's record as the disk table holds it (zeroed when the table lacks the disk).
std::array<uint8_t, kDiskRecLen> DiskRecordBytes(const std::vector<uint8_t>& table, uint8_t id);
// Whether the disk may be unmounted: it is in the table, not in use as a normal, RAID or
// broken disk (states 1, 7, 8, 11 to 15), and has a partition.
bool CanUnmountDisk(const std::vector<TDiskRec>& disks, const std::vector<TPartRec>& parts, uint8_t id);

// The pane tag: bay in bits 0-7, disk id in 8-15, NVR instance in 16-23, view in 24-31.
enum EPaneView : uint8_t { kViewInfo = 0, kViewSmart = 1, kViewCreatePt = 2, kViewFormat = 3, kViewRecord = 4 };
inline uint8_t TagBay(uint32_t tag) { return uint8_t(tag & 0xFF); }
inline uint8_t TagDisk(uint32_t tag) { return uint8_t(tag >> 8 & 0xFF); }
inline uint8_t TagView(uint32_t tag) { return uint8_t(tag >> 24 & 0xFF); }
inline uint32_t WithView(uint32_t tag, uint8_t view) { return (tag & 0x00FFFFFFu) | uint32_t(view) << 24; }

// The rows a disk takes in its pane: its partitions, and one more for unpartitioned space
// above the threshold of its kind (2048 MB for RAID disks, else 100 MB).
int CountPaneRows(const TDiskRec& disk);
// The disk's partitions in table order, at most four, with the unpartitioned space as a
// further row when the disk's row count says so.
std::vector<TPartRec> PaneRows(const TDiskRec& disk, const std::vector<TPartRec>& parts);

// Whether an NVR of the type code has the 16-bay chassis (its first page shows 16 local
// bays; the others show 8 and their extended disks).
bool IsLargeDiskChassis(int32_t typeCode, uint16_t version);

// Which bay and disk each pane shows on the current page.
struct TPanePlan {
    std::array<uint32_t, kDiskPanes> adwTags{};
    std::array<bool, kDiskPanes> abVisible{};
    uint32_t dwPageCount = 1;
    uint32_t dwCurPage = 1;
};
TPanePlan PlanDiskPanes(const std::vector<TDiskRec>& disks, bool largeChassis, uint32_t curPage,
                        const std::array<uint32_t, kDiskPanes>& oldTags, bool reset, uint8_t insId);

// "%.2fGB", "%dMB" or "0MB" of a size in MB.
std::string DiskSizeText(uint32_t mb);
// A disk's capacity in its pane: as DiskSizeText, except that NVRs of register kind 16 give
// capacities from 600 GB up in whole terabytes.
std::string DiskCapacityText(uint32_t mb, bool registerKind16);
// "free/total" of a partition row, each as "%.2fT", "%.0fG", "%dM" or "0"; "0/0" without total.
std::string PartSizeText(uint32_t freeMb, uint32_t totalMb);
// The free part a partition row shows: its free size for a picture partition or a recording
// one, the whole size for a recording one when the NVR overwrites its records when full.
uint32_t PartShownFree(const TPartRec& part, bool overwrite);
// "YAFFS", "EXT3", "FAT32", "XFS" or "" of a file-system type.
const char* FsTypeText(uint8_t type);
// The drive letter of partition number n (from 1): "C" for 1, "Z" for 24, "C1" for 25.
std::string DriveLetter(int n);

// How a disk state shows: its text (a string number, or a fixed text) and its status icon.
struct TDiskStateLook {
    CTextNo text = {};           // the table text, none for a fixed text
    const char* literal = "";    // fixed text (RAID levels)
    const char* icon = nullptr;  // null keeps the normal icon
};
TDiskStateLook DiskStateLook(uint8_t state);
// The states of a disk in a RAID array.
bool IsRaidState(uint8_t state);
// A partition row's text (string number) and colour.
struct TPartLook {
    CTextNo text = {};
    uint32_t dwColour = 0;
};
TPartLook PartLook(const TPartRec& part);
