// The NVR's picture records as the picture windows read them: the 524-byte picture record,
// the 66-byte FTP account and the 99-byte tag names, each exchanged as it lies in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "nvrlink/core/msg/disp_records.h"

using TNvrGrabPicInfo = TNvrPicRec;

namespace nvrpic {

constexpr size_t kPicLen = sizeof(TNvrGrabPicInfo);
constexpr size_t kConnAt = 4, kDevAt = 8, kChnAt = 13, kTypeAt = 16, kFolderAt = 17, kFileAt = 267;
constexpr size_t kPathLen = 250, kTimeAt = 517, kTakenAt = 521, kTagsAt = 522;
constexpr uint8_t kTypeManualSnapshot = 4;
constexpr size_t kFtpInfoLen = 66, kFtpFieldLen = 33;
constexpr size_t kTagLen = 99, kTagNameLen = 33, kTagCount = 3;
static_assert(kPicLen == 524, "picture record");

// A zero-terminated text field of at most `len` bytes.
std::string FieldText(const uint8_t* field, size_t len);
// The picture's path on the NVR: its folder followed by its file name, every "//" made "/".
std::string RemotePathOf(const TNvrGrabPicInfo& pic);

// The FTP account record: the user name, then the password, each in a 33-byte field.
struct TNvrFtpAccount {
    std::string user, password;
};
TNvrFtpAccount FtpAccountOf(const uint8_t (&rec)[kFtpInfoLen]);
// The three tag names of the tag record, each in a 33-byte field.
std::array<std::string, kTagCount> TagNamesOf(const uint8_t (&rec)[kTagLen]);

}  // namespace nvrpic
