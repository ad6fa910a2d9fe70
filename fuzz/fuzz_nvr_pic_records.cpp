// Feeds arbitrary bytes to what the picture windows read from an NVR: the picture record
// (its folder and file name joined into the remote path), the FTP account and the tag names.
// The client core hands every record over at its full size, so the bytes are cut or padded
// with zeros to each record's size as the dispatcher does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/nvrmgmt/picture/nvr_pic_records.h"

namespace {

template <size_t N>
void Fill(uint8_t (&rec)[N], const uint8_t* data, size_t size) {
    std::memset(rec, 0, N);
    std::memcpy(rec, data, std::min(size, N));
}

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Clean(const std::string& text, size_t limit) {
    return text.size() <= limit && text.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nvrpic;
    TNvrGrabPicInfo pic;
    Fill(pic.abyData, data, size);
    const std::string path = RemotePathOf(pic);
    Check(Clean(path, 2 * kPathLen) && path.find("//") == std::string::npos);

    uint8_t account[kFtpInfoLen];
    Fill(account, data, size);
    const TNvrFtpAccount login = FtpAccountOf(account);
    Check(Clean(login.user, kFtpFieldLen) && Clean(login.password, kFtpFieldLen));

    uint8_t tags[kTagLen];
    Fill(tags, data + std::min(size, size_t(1)), size ? size - 1 : 0);
    for (const std::string& name : TagNamesOf(tags)) Check(Clean(name, kTagNameLen));
    return 0;
}
