// The simulated NVR's disks: four disks in bays 1 to 4 with their partitions, the partition
// format and the partition creation with their success notices, the record-use switch of a
// partition and the RAID recovery.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_disks.h"

namespace nvrsim {

namespace {

struct TSimPart {
    uint8_t id, fsType, state, recording;
    uint32_t totalMb, freeMb;
};
struct TSimDisk {
    uint8_t id, state;
    uint32_t capacityMb, unpartitionedMb;
    std::vector<TSimPart> parts;
    uint32_t hours;  // how long the disk has run, as its use-time answer gives it
};

// Disk 1: 2 TB in two recording partitions, both free for a record-use change (state 3), the
// first one busy, run for 410 days; disk 2: 1 TB in two, 259 days; disk 3: 4 TB in one, full,
// 91 days; disk 4: 500 GB not yet partitioned, never run.
std::vector<TSimDisk> StartDisks() {
    return {{1, 1, 1907729, 0, {{1, 2, 3, 1, 953864, 402112}, {2, 2, 3, 1, 953865, 953865}}, 9840},
            {2, 1, 953869, 0, {{3, 2, 1, 1, 476934, 120500}, {4, 2, 1, 0, 476935, 476935}}, 6216},
            {3, 2, 3815447, 0, {{5, 2, 1, 1, 3815447, 0}}, 2184},
            {4, 1, 476940, 476940, {}, 0}};
}

// A 16-bay chassis: an 8 TB disk in bay 16 in one free partition, 2 TB and 4 TB disks in bays
// 1 and 2 recording, a new 1 TB disk in bay 5 and a 4 TB extended disk 20 not recording.
std::vector<TSimDisk> LargeChassisDisks() {
    return {{1, 1, 1907729, 0, {{1, 2, 1, 1, 1907729, 800000}}, 8760},
            {2, 1, 3815447, 0, {{2, 2, 1, 1, 3815447, 3000000}}, 4380},
            {5, 1, 953869, 953869, {}, 0},
            {16, 1, 7630885, 0, {{3, 2, 1, 0, 7630885, 7630885}}, 720},
            {20, 1, 3815447, 0, {{4, 2, 1, 0, 3815447, 3815447}}, 48}};
}

std::mutex g_mutex;
std::vector<TSimDisk> g_disks = StartDisks();

std::vector<uint8_t> PartEntry(const TSimDisk& d, const TSimPart& p) {
    std::vector<uint8_t> e(kSimPartRecLen, 0);
    e[0] = p.id;
    e[1] = p.fsType;
    e[2] = d.id;
    e[3] = p.state;
    StoreLe32(&e[133], p.totalMb);
    StoreLe32(&e[137], p.freeMb);
    e[145] = p.recording;
    return e;
}

void OnFdiskPartition(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> entry;
    const bool known = r.body.size() >= 2 && SimFormatPartition(r.body[0], r.body[1], &entry);
    const uint8_t code[2] = {0, 0};
    sim.Reply(s, known ? NVR_NC_FDISK_PARTITION_ACK : NVR_NC_FDISK_PARTITION_NACK, code, sizeof code, r.wValue);
    if (known) sim.Reply(s, NVR_NC_FDISK_PTSUCCCESS_NTY, entry.data(), (uint32_t)entry.size(), r.wValue);
}

// The creation: the disk (32 bits) and one 32-bit size in MB per partition, all little-endian.
// The request is acknowledged; a notice then tells whether the disk's partitions were replaced
// by new ones (numbered after the highest in use) or the sizes did not fit the disk.
void OnCreatePartition(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const size_t count = r.body.size() >= 4 ? (r.body.size() - 4) / 4 : 0;
    const uint32_t disk = r.body.size() >= 4 ? LoadLe32(r.body.data()) : 0;
    std::vector<uint32_t> sizes;
    for (size_t i = 0; i < count; ++i) sizes.push_back(LoadLe32(&r.body[4 + 4 * i]));
    sim.Reply(s, NVR_NC_CREATE_PARTITION_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    const uint8_t done = uint8_t(disk);
    const bool made = SimCreatePartitions(disk, sizes);
    // The changed tables go out before the success, as the NVR does.
    if (made) {
        const std::vector<uint8_t> disks = SimDiskTable(), parts = SimPartitionTable();
        sim.Notify(NVR_NC_CHANGED_HDSTATUS_NTY, disks.data(), (uint32_t)disks.size());
        sim.Notify(NVR_NC_CHANGED_PARTITIONTABLE_NTY, parts.data(), (uint32_t)parts.size());
    }
    sim.Reply(s, made ? NVR_NC_CREATE_PTSUCCESS_NTY : NVR_NC_CREATE_PTFAIL_NTY, &done, 1, r.wValue);
}

// The SMART data of a disk: a 108-byte record (a valid flag, model and serial number of 33
// bytes each, temperature, a 32-bit fault word, the name of the report file in the FTP
// folder) with the caller value of the request; disk 3 reports a fault. An unknown disk is
// refused.
void OnGetSmartInfo(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr uint16_t kNoSuchDisk = 53002;
    const uint8_t disk = r.body.empty() ? 0 : r.body[0];
    const bool known = disk >= 1 && disk <= 4;
    if (!known) {
        const uint8_t code[2] = {0, 0};
        sim.Reply(s, NVR_NC_GET_SMARTINFO_NACK, code, sizeof code, r.wValue, kNoSuchDisk);
        return;
    }
    std::vector<uint8_t> rec(108, 0);
    rec[0] = 1;
    const std::string model = "SIMDISK-" + std::to_string(disk), serial = "SIM00" + std::to_string(disk) + "A7";
    std::memcpy(&rec[1], model.data(), model.size());
    std::memcpy(&rec[34], serial.data(), serial.size());
    rec[67] = uint8_t(34 + disk);
    StoreLe32(&rec[68], disk == 3 ? 1u : 0u);
    const std::string report = SimSmartReportName(disk);
    std::memcpy(&rec[76], report.data(), report.size());
    sim.Reply(s, NVR_NC_GET_SMARTINFO_ACK, rec.data(), (uint32_t)rec.size(), r.wValue);
}

// Whether a partition is busy: the 32-bit partition number; the first partition is.
void OnGetPtIsBusy(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const uint32_t part = r.body.size() >= 4 ? LoadLe32(r.body.data()) : 0;
    uint8_t reply[8] = {};
    StoreLe32(reply + 4, part == 1 ? 1u : 0u);
    sim.Reply(s, NVR_NC_GET_PTISBUSY_ACK, reply, sizeof reply, r.wValue);
}

// The record-use switch: the 151-byte partition entry with the new flag at byte 145. The
// entry is echoed and the changed partition table follows as a notice.
void OnModifyPartition(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const bool known = r.body.size() >= kSimPartRecLen && SimSetRecordUse(r.body[0], r.body[145]);
    const uint8_t code[2] = {0, 0};
    if (!known) {
        sim.Reply(s, NVR_NC_MODIFY_PARTITION_NACK, code, sizeof code, r.wValue, kSimNoSuchPartition);
        return;
    }
    sim.Reply(s, NVR_NC_MODIFY_PARTITION_ACK, r.body.data(), kSimPartRecLen, r.wValue);
    const std::vector<uint8_t> table = SimPartitionTable();
    sim.Notify(NVR_NC_CHANGED_PARTITIONTABLE_NTY, table.data(), (uint32_t)table.size());
}

// The RAID recovery: acknowledged, then its end as a notice (32-bit state 1: done).
void OnRaidRecover(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    sim.Reply(s, NVR_NC_RAID_RECOVER_ACK, nullptr, 0, r.wValue);
    uint8_t done[4] = {};
    StoreLe32(done, 1);
    sim.Reply(s, NVR_NC_RAID_RECOVER_NTY, done, sizeof done, r.wValue);
}

// A disk's use time in hours (4 bytes); a disk the NVR does not have is refused.
void OnGetDiskHours(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    constexpr uint16_t kNoDisk = 2;
    bool found = false;
    uint8_t hours[4] = {};
    {
        std::lock_guard<std::mutex> g(g_mutex);
        for (const TSimDisk& d : g_disks)
            if (!r.body.empty() && d.id == r.body[0]) {
                StoreLe32(hours, d.hours);
                found = true;
            }
    }
    if (found)
        sim.Reply(s, NVR_NC_GET_DISK_HOURS_ACK, hours, sizeof hours, r.wValue);
    else
        sim.Reply(s, NVR_NC_GET_DISK_HOURS_NACK, nullptr, 0, r.wValue, kNoDisk);
}

const CSimReplyTable kDiskReplies{
    {NC_NVR_GET_DISK_HOURS_REQ, OnGetDiskHours},      {NC_NVR_GET_PTISBUSY_REQ, OnGetPtIsBusy},
    {NC_NVR_MODIFY_PARTITION_REQ, OnModifyPartition}, {NC_NVR_RAID_RECOVER_REQ, OnRaidRecover},
    {NC_NVR_GET_SMARTINFO_REQ, OnGetSmartInfo},       {NC_NVR_FDISK_PARTITION_REQ, OnFdiskPartition},
    {NC_NVR_CREATE_PARTITION_REQ, OnCreatePartition},
};

}  // namespace

std::vector<uint8_t> SimDiskTable() {
    std::lock_guard<std::mutex> g(g_mutex);
    std::vector<uint8_t> t(kSimDiskTableLen, 0);
    t[0] = (uint8_t)g_disks.size();
    for (size_t k = 0; k < g_disks.size(); ++k) {
        const TSimDisk& d = g_disks[k];
        uint8_t* rec = &t[1 + k * kSimDiskRecLen];
        rec[0] = d.id;
        rec[2] = d.state;
        StoreLe32(rec + 4, d.capacityMb);
        StoreLe32(rec + 8, d.unpartitionedMb);
        for (size_t i = 0; i < d.parts.size() && i < 64; ++i) rec[44 + i] = d.parts[i].id;
    }
    return t;
}

std::vector<uint8_t> SimPartitionTable() {
    std::lock_guard<std::mutex> g(g_mutex);
    std::vector<uint8_t> t(kSimPartTableLen, 0);
    size_t n = 0;
    for (const TSimDisk& d : g_disks)
        for (const TSimPart& p : d.parts) {
            if (n == 64) break;
            const std::vector<uint8_t> e = PartEntry(d, p);
            std::memcpy(&t[2 + n * kSimPartRecLen], e.data(), e.size());
            ++n;
        }
    t[0] = (uint8_t)n;
    return t;
}

bool SimFormatPartition(uint8_t partId, uint8_t fsType, std::vector<uint8_t>* out) {
    std::lock_guard<std::mutex> g(g_mutex);
    for (TSimDisk& d : g_disks)
        for (TSimPart& p : d.parts)
            if (p.id == partId && partId) {
                p.freeMb = p.totalMb;
                p.fsType = fsType == 7 ? 7 : 2;
                if (out) *out = PartEntry(d, p);
                return true;
            }
    return false;
}

bool SimCreatePartitions(uint32_t diskId, const std::vector<uint32_t>& sizesMb) {
    std::lock_guard<std::mutex> g(g_mutex);
    if (sizesMb.empty() || sizesMb.size() > 6) return false;
    uint64_t sum = 0;
    for (uint32_t mb : sizesMb) {
        if (mb == 0) return false;
        sum += mb;
    }
    uint8_t next = 0;
    for (const TSimDisk& d : g_disks)
        for (const TSimPart& p : d.parts) next = std::max(next, p.id);
    for (TSimDisk& d : g_disks) {
        if (d.id != diskId || diskId == 0) continue;
        if (sum > d.capacityMb) return false;
        d.parts.clear();
        for (uint32_t mb : sizesMb) d.parts.push_back({++next, 2, 1, 0, mb, mb});
        d.unpartitionedMb = d.capacityMb - uint32_t(sum);
        return true;
    }
    return false;
}

std::string SimSmartReportName(uint8_t disk) { return "smart_disk" + std::to_string(disk) + ".txt"; }

bool SimSetRecordUse(uint8_t partId, uint8_t recording) {
    std::lock_guard<std::mutex> g(g_mutex);
    for (TSimDisk& d : g_disks)
        for (TSimPart& p : d.parts)
            if (p.id == partId && partId) {
                p.recording = recording == 1 ? 1 : 0;
                return true;
            }
    return false;
}

void ResetSimDisks() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_disks = StartDisks();
}

void UseLargeChassisDisks() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_disks = LargeChassisDisks();
}

}  // namespace nvrsim
