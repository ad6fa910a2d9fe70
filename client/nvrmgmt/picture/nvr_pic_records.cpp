#include "client/nvrmgmt/picture/nvr_pic_records.h"

#include <cstring>

namespace nvrpic {

std::string FieldText(const uint8_t* field, size_t len) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, len));
}

std::string RemotePathOf(const TNvrGrabPicInfo& pic) {
    std::string path = FieldText(pic.abyData + kFolderAt, kPathLen) + FieldText(pic.abyData + kFileAt, kPathLen);
    for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at)) path.replace(at, 2, "/");
    return path;
}

TNvrFtpAccount FtpAccountOf(const uint8_t (&rec)[kFtpInfoLen]) {
    return {FieldText(rec, kFtpFieldLen), FieldText(rec + kFtpFieldLen, kFtpFieldLen)};
}

std::array<std::string, kTagCount> TagNamesOf(const uint8_t (&rec)[kTagLen]) {
    std::array<std::string, kTagCount> names;
    for (size_t i = 0; i < kTagCount; ++i) names[i] = FieldText(rec + i * kTagNameLen, kTagNameLen);
    return names;
}

}  // namespace nvrpic
