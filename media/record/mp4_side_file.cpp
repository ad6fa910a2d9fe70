#include "media/record/mp4_side_file.h"

#include <fcntl.h>

#include <cstring>

namespace {

constexpr char kMoovEnding[] = "a=isma-compliance:2,2.0,2\r\n";  // and a zero byte
constexpr size_t kEndingSize = sizeof kMoovEnding;

bool SetLock(FILE* f, short type) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;  // the whole file, however long it grows
    l.l_pid = 0;  // required for locks of the open file
    return f && fcntl(fileno(f), F_OFD_SETLK, &l) == 0;
}

}  // namespace

bool Mp4TryLockSide(FILE* f, bool exclusive) { return SetLock(f, exclusive ? F_WRLCK : F_RDLCK); }

void Mp4UnlockSide(FILE* f) { SetLock(f, F_UNLCK); }

bool Mp4MoovCopyComplete(const u8* box, size_t size) {
    return box && size >= 8 + kEndingSize && std::memcmp(box + size - kEndingSize, kMoovEnding, kEndingSize) == 0;
}
