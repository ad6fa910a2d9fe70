// Backup folder names come from removable disks: any bytes as a folder name.
#include <cstdint>
#include <string>

#include "recplayer/app/backup_folder_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    TBackupFolderName name;
    if (ParseBackupFolderName(path, &name)) {
        if (name.nChannel < 1 || name.nChannel > 9999) __builtin_trap();
        if (name.nTimeZoneHours < -12 || name.nTimeZoneHours > 14) __builtin_trap();
        if (name.strCameraName.size() >= path.size()) __builtin_trap();
    }
    return 0;
}
