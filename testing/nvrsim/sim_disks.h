// The simulated NVR's drive bays: its disk table (a count, then 32 records of 108 bytes) and
// its partition table (a count, then up to 64 entries of 151 bytes from byte 2), kept for the
// whole process so that a format shows in the next read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nvrsim {

constexpr uint32_t kSimDiskRecLen = 108, kSimDiskTableLen = 3457;
constexpr uint32_t kSimPartRecLen = 151, kSimPartTableLen = 9730;

// The tables as the NVR answers them.
std::vector<uint8_t> SimDiskTable();
std::vector<uint8_t> SimPartitionTable();
// Formats a partition: its free size becomes its total; false for an unknown partition.
// `out` receives the partition's entry.
bool SimFormatPartition(uint8_t partId, uint8_t fsType, std::vector<uint8_t>* out);
// Back to the four disks the simulator starts with.
// Replaces the disk's partitions by new ones of these sizes; false when the disk is unknown or
// the sizes are none, more than six, zero or more than the disk holds.
bool SimCreatePartitions(uint32_t diskId, const std::vector<uint32_t>& sizesMb);
void ResetSimDisks();
// The bays of a 16-bay chassis instead: disks in bays 1, 2, 5 and 16 and an extended disk 20.
void UseLargeChassisDisks();
// Back to the two target portals and two targets of the iSCSI storage.
void ResetSimIpSan();
// The name of a disk's SMART report in the FTP folder, as the SMART answer gives it.
std::string SimSmartReportName(uint8_t disk);
// Sets whether a partition is used for recording; false for an unknown partition.
bool SimSetRecordUse(uint8_t partId, uint8_t recording);
// The NVR's code for a partition it does not know.
constexpr uint16_t kSimNoSuchPartition = 53003;

}  // namespace nvrsim
