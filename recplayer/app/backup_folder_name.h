// The name of an NVR's backup folder: "????ZZZ_YYYYMMDDhhmmss?YYYYMMDDhhmmss?C_name", the
// NVR's time zone code, the span backed up (in the NVR's local time), the channel counted
// from 1 and the camera's name.
#pragma once

#include <cstdint>
#include <string>

struct TBackupFolderName {
    int nTimeZoneHours = 0;  // east of UTC
    int64_t llStart = 0;     // seconds since 1970 UTC, as written in the name
    int64_t llEnd = 0;
    unsigned nChannel = 0;  // 1 and up
    std::string strCameraName;
};

// Hours east of UTC of a time zone code: 0 is +8, 1 to 99 that many hours, 100 is UTC,
// above 100 that many hours west of 100 (101 is -1). False for a code past -12 or +14.
bool BackupTimeZoneHours(int code, int* hours);
// Reads the last component of `path`; false when it is no backup folder name (any field
// of the wrong length, not decimal or out of its range).
bool ParseBackupFolderName(const std::string& path, TBackupFolderName* out);
bool IsBackupFolderName(const std::string& path);
