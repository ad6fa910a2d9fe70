/*
 * Turns the raw disk and partition tables into records and these into what the panes show. The
 * parsers' records feed the other functions; CountPaneRows decides both which disks PlanDiskPanes
 * places and whether PaneRows adds a row for free space. PlanDiskPanes packs its result into one
 * tag per pane and takes the previous tags, so that a pane keeps its view across a refresh. The
 * rest maps sizes, states and types to texts, colours and icons, and nothing is remembered between
 * calls.
 */
#include "client/nvrmgmt/disk/disk_panes.h"

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

constexpr char kIconErr[] = "file='nvr_disk_status_err.png' dest='2,2,18,18'";
constexpr char kIconRaid[] = "file='nvr_disk_status_raid.png' dest='2,2,18,18'";
constexpr char kIconInfo[] = "file='nvr_disk_status_info.png' dest='2,2,18,18'";

// Small chassis, page 1: odd disks fill the upper row of bays, even ones the lower.
int SmallPaneOfDisk(uint8_t id) { return id % 2 ? (id - 1) / 2 : (id - 1) / 2 + 4; }
// Numbers the bays down the columns of a 4 by 4 grid: pane 1 is bay 5 and pane 4 is bay 2.
int LargeBayOfPane(int h) { return h / 4 + (h % 4) * 4 + 1; }

void Append(std::string* out, const char* fmt, double v) {
    char b[32];
    std::snprintf(b, sizeof b, fmt, v);
    *out += b;
}

// 1572864 MB gives "1.50T", 2048 gives "2G" and 512 gives "512M"; the G form is rounded to a whole
// number.
std::string PartMb(uint32_t mb) {
    std::string s;
    if (mb >= 1048576)
        Append(&s, "%.2fT", mb / 1048576.0);
    else if (mb >= 1024)
        Append(&s, "%.0fG", mb / 1024.0);
    else if (mb > 0)
        s = std::to_string(mb) + "M";
    else
        s = "0";
    return s;
}

}  // namespace

std::vector<TDiskRec> ParseDiskTable(const std::vector<uint8_t>& t) {
    std::vector<TDiskRec> out;
    if (t.empty()) return out;
    const size_t n = std::min<size_t>(t[0], kDiskTableRecs);
    // The table's count byte is not enough by itself: a record is read only when all its 108 bytes
    // lie inside the table, so a table cut short gives fewer disks.
    for (size_t k = 0; k < n && 1 + (k + 1) * kDiskRecLen <= t.size(); ++k) {
        const uint8_t* r = &t[1 + k * kDiskRecLen];
        TDiskRec d;
        d.byId = r[0];
        d.byState = r[2];
        d.dwCapacityMb = LoadLe32(r + 4);
        d.dwUnpartitionedMb = LoadLe32(r + 8);
        std::memcpy(d.abyPartRefs.data(), r + 44, 64);
        out.push_back(d);
    }
    return out;
}

std::array<uint8_t, kDiskRecLen> DiskRecordBytes(const std::vector<uint8_t>& t, uint8_t id) {
    std::array<uint8_t, kDiskRecLen> rec{};
    // Id 0 means no disk, so a record whose id byte is 0 is not returned for it.
    if (t.empty() || id == 0) return rec;
    const size_t n = std::min<size_t>(t[0], kDiskTableRecs);
    for (size_t k = 0; k < n && 1 + (k + 1) * kDiskRecLen <= t.size(); ++k)
        if (t[1 + k * kDiskRecLen] == id) {
            std::memcpy(rec.data(), &t[1 + k * kDiskRecLen], kDiskRecLen);
            break;
        }
    return rec;
}

bool CanUnmountDisk(const std::vector<TDiskRec>& disks, const std::vector<TPartRec>& parts, uint8_t id) {
    const TDiskRec disk = FindDisk(disks, id);
    // FindDisk answers a missing disk, or id 0, with a blank record whose id is 0.
    if (disk.byId == 0) return false;
    const uint8_t s = disk.byState;
    if (s == 1 || s == 7 || s == 8 || (s >= 11 && s <= 15)) return false;
    // The partition table decides here, not the disk's own abyPartRefs that CountPaneRows counts.
    for (const TPartRec& p : parts)
        if (p.byDiskId == id) return true;
    return false;
}

std::vector<TPartRec> ParsePartitionTable(const std::vector<uint8_t>& t) {
    std::vector<TPartRec> out;
    if (t.empty()) return out;
    const size_t n = std::min<size_t>(t[0], kPartTableRecs);
    // Records start at byte 2 here, not at byte 1 as in the disk table; the same bound keeps each
    // read inside the table.
    for (size_t k = 0; k < n && 2 + (k + 1) * kPartRecLen <= t.size(); ++k) {
        const uint8_t* r = &t[2 + k * kPartRecLen];
        TPartRec p;
        p.byId = r[0];
        p.byFsType = r[1];
        p.byDiskId = r[2];
        p.byState = r[3];
        p.dwTotalMb = LoadLe32(r + 133);
        p.dwFreeMb = LoadLe32(r + 137);
        p.byRecording = r[145];
        out.push_back(p);
    }
    return out;
}

TDiskRec FindDisk(const std::vector<TDiskRec>& disks, uint8_t id) {
    // Without the test of id, asking for 0 could match a record whose id byte is 0.
    for (const TDiskRec& d : disks)
        if (d.byId == id && id) return d;
    return TDiskRec{};
}

int CountPaneRows(const TDiskRec& d) {
    int rows = 0;
    for (uint8_t ref : d.abyPartRefs) rows += ref != 0;
    // The limit itself gives no row: a disk outside a RAID needs 101 MB, a RAID disk 2049.
    if (d.dwUnpartitionedMb > (IsRaidState(d.byState) ? 2048u : 100u)) ++rows;
    return rows;
}

std::vector<TPartRec> PaneRows(const TDiskRec& d, const std::vector<TPartRec>& parts) {
    std::vector<TPartRec> rows;
    for (const TPartRec& p : parts)
        if (p.byDiskId == d.byId && rows.size() < kPanePartitions) rows.push_back(p);
    const int count = std::min(CountPaneRows(d), kPaneRows);
    // Two partitions and 500 MB unpartitioned count as 3 rows against 2 found, so the free row is
    // added. With four partitions the pane is full and the free space gets none.
    if (count == int(rows.size()) + 1 && rows.size() < kPanePartitions) {
        TPartRec free;
        // The free row keeps partition id 0 and is not recording, so PartShownFree gives 0 for it.
        free.byState = 1;
        free.byDiskId = d.byId;
        free.dwTotalMb = d.dwUnpartitionedMb;
        rows.push_back(free);
    }
    return rows;
}

bool IsLargeDiskChassis(int32_t typeCode, uint16_t version) {
    // The four model families built with 16 bays.
    static constexpr ENvrTypeTest kLargeFamilies[] = {kNvrTest_IsNvrClass08, kNvrTest_IsNvrClass46,
                                                      kNvrTest_IsNvrClass67, kNvrTest_IsNvrClass53};
    for (ENvrTypeTest t : kLargeFamilies)
        if (NvrTypeTest(t, typeCode, version)) return true;
    return false;
}

TPanePlan PlanDiskPanes(const std::vector<TDiskRec>& disks, bool large, uint32_t curPage,
                        const std::array<uint32_t, kDiskPanes>& oldTags, bool reset, uint8_t insId) {
    TPanePlan plan;
    int extended = 0;
    for (const TDiskRec& d : disks) extended += d.byId > 16;
    // Disks with ids above 16 are the extended ones. The small chassis has room for 8 of them on
    // page 1, so the ninth opens page 2; the large one has none there, so the first does.
    plan.dwPageCount = (large ? extended > 0 : extended >= 9) ? 2 : 1;
    // Clamps the page, as the page count may have shrunk since it was chosen: 0 becomes 1, and 2
    // becomes 1 when one page is left.
    plan.dwCurPage = curPage < 1 ? 1 : curPage > plan.dwPageCount ? plan.dwPageCount : curPage;
    const bool first = plan.dwCurPage == 1;
    for (int h = 0; h < kDiskPanes; ++h) {
        int bay;
        if (large)
            bay = first ? LargeBayOfPane(h) : h + 17;
        else
            bay = first ? (h < 8 ? h / 4 + (h % 4) * 2 + 1 : h % 8 + 17) : h + 25;
        // Only the view byte survives from the old tag; bay, instance and disk id are built anew,
        // so a removed disk leaves no id behind.
        const uint32_t view = reset ? 0 : oldTags[size_t(h)] & 0xFF000000u;
        plan.adwTags[size_t(h)] = view | uint32_t(insId) << 16 | uint32_t(bay & 0xFF);
        // On page 1 the local bays show even when empty; other panes stay hidden until place puts
        // a disk in them.
        plan.abVisible[size_t(h)] = first && (large || h < 8);
    }
    auto place = [&plan](int h, uint8_t id, bool setBay) {
        uint32_t& tag = plan.adwTags[size_t(h)];
        // Keeps view and instance and fills in the disk id. Disk 3 placed in bay 3 turns
        // 0x01020003 into 0x01020303; an extended disk also replaces the bay with its own id.
        tag = (tag & 0xFFFF0000u) | uint32_t(id) << 8 | (setBay ? id : TagBay(tag));
        plan.abVisible[size_t(h)] = true;
    };
    int next = 0, extSeen = 0;
    for (const TDiskRec& d : disks) {
        if (CountPaneRows(d) == 0 || d.byId == 0) continue;
        if (large) {
            if (first && d.byId <= 16) {
                // Searches for the pane whose bay equals the disk id, so this stays in step with
                // the bays set above.
                for (int h = 0; h < kDiskPanes; ++h)
                    if (LargeBayOfPane(h) == d.byId) place(h, d.byId, false);
            } else if (!first && d.byId > 16 && next < kDiskPanes) {
                place(next++, d.byId, true);
            }
            continue;
        }
        if (d.byId <= 8) {
            if (first) place(SmallPaneOfDisk(d.byId), d.byId, false);
        } else if (d.byId > 16) {
            // Counted on both pages, since the position among the extended disks decides the page:
            // the first goes to pane 8 of page 1, the ninth to pane 0 of page 2.
            ++extSeen;
            if (first && extSeen <= 8) place(7 + extSeen, d.byId, true);
            if (!first && extSeen > 8 && extSeen - 9 < kDiskPanes) place(extSeen - 9, d.byId, true);
        }
    }
    return plan;
}

std::string DiskSizeText(uint32_t mb) {
    std::string s;
    if (mb >= 1024)
        Append(&s, "%.2fGB", mb / 1024.0);
    else
        s = std::to_string(mb) + "MB";
    return s;
}

std::string DiskCapacityText(uint32_t mb, bool registerKind16) {
    constexpr uint32_t kOneTb = 614400, kTwoTb = 1638400, kCountedTb = 2662400, kTbUnit = 1024000;
    if (!registerKind16 || mb < kOneTb) return DiskSizeText(mb);
    uint32_t tb = 1;
    // Counts in units of 1000 GB and rounds up from a remainder of 600 GB: 2861588 MB is 2 units
    // and 813588 over, so "3TB".
    if (mb >= kCountedTb)
        tb = mb / kTbUnit + (mb % kTbUnit >= kOneTb ? 1 : 0);
    else if (mb >= kTwoTb)
        tb = 2;
    return std::to_string(tb) + "TB";
}

std::string PartSizeText(uint32_t freeMb, uint32_t totalMb) {
    if (totalMb == 0) return "0/0";
    return PartMb(freeMb) + "/" + PartMb(totalMb);
}

uint32_t PartShownFree(const TPartRec& p, bool overwrite) {
    // Tested before the state, so a partition of type 7 shows its free size whatever its state or
    // recording flag.
    if (p.byFsType == 7) return p.dwFreeMb;
    const bool usable = p.byState == 1 || p.byState == 2 || p.byState == 3 || p.byState == 10;
    if (!usable || p.byRecording != 1) return 0;
    // A recording partition the NVR overwrites when full always has its whole size to give.
    return overwrite ? p.dwTotalMb : p.dwFreeMb;
}

const char* FsTypeText(uint8_t type) {
    static const char* const kNames[] = {"", "YAFFS", "EXT3", "FAT32", "", "XFS"};
    return type < 6 ? kNames[type] : "";
}

std::string DriveLetter(int n) {
    if (n < 25) return std::string(1, char('B' + n));
    return std::string(1, char('B' + n % 24)) + std::to_string(n / 24);
}

// DiskStateLook gives these same states the RAID icon, and CountPaneRows uses them to choose its
// limit; keep the three in step.
bool IsRaidState(uint8_t state) { return state == 7 || (state >= 11 && state <= 15); }

TDiskStateLook DiskStateLook(uint8_t s) {
    static const char* const kRaid[] = {"RAID0", "RAID1", "RAID6", "RAID10", "RAID01"};
    if (s == 0) return {CTextNo(), "", kIconErr};
    if (s == 7) return {CTextNo(), "RAID5", kIconRaid};
    if (s == 8 || s == 9) return {TextNo(50866), "", kIconErr};
    if (s == 10) return {TextNo(50867), "", kIconInfo};
    // The range must match the five names: state 13 takes index 2, "RAID6".
    if (s >= 11 && s <= 15) return {CTextNo(), kRaid[s - 11], kIconRaid};
    return {};
}

TPartLook PartLook(const TPartRec& p) {
    // A recording partition's row in the skin's success green, which reads on the white pane
    // (a light green there cannot be read).
    constexpr uint32_t kRecordingColour = 0xFF2E8B57;
    // The order sets the priority: type 7 wins over recording, and recording over the state, so a
    // recording partition in state 3 shows text 50815, not 50874.
    if (p.byFsType == 7) return {TextNo(60082), 0xFF2BA20B};
    if (p.byRecording == 1) return {TextNo(50815), kRecordingColour};
    switch (p.byState) {
        case 0: return {TextNo(50871), 0xFFFFA393};
        case 10: return {TextNo(50872), 0xFFD21092};
        case 13: return {TextNo(50873), 0xFFD21092};
        case 3: return {TextNo(50874), 0xFF56B4F1};
        default: return {CTextNo(), 0xFF0065BF};
    }
}
