/*
 * Reads the last component of a path by fixed column positions, field by field: the zone code
 * comes first, because both times need its hours to become UTC seconds. The result is built in a
 * local record and handed over only when the last check has passed, so a refused name leaves the
 * caller's record untouched.
 */
#include "recplayer/app/backup_folder_name.h"

#include <ctime>

namespace {

// The shortest name is 41 characters: 38 before the channel, then for instance one digit, '_' and
// one letter. The characters at 22 and 37, behind the two times, are not checked.
constexpr size_t kZonePos = 4, kZoneLen = 3, kZoneSep = 7, kStartPos = 8, kEndPos = 23, kTimeLen = 14, kChannelPos = 38,
                 kMinLength = 41;
constexpr unsigned kMaxChannel = 9999;

bool Digits(const std::string& s, size_t pos, size_t len, int* value) {
    if (pos + len > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// "YYYYMMDDhhmmss" at `pos`, read as a time of the zone `hours` east of UTC.
bool ReadTime(const std::string& s, size_t pos, int hours, int64_t* out) {
    struct {
        size_t at, len;
        int lo, hi;
    } const kFields[] = {{0, 4, 1970, 2099}, {4, 2, 1, 12},  {6, 2, 1, 31},
                         {8, 2, 0, 23},      {10, 2, 0, 59}, {12, 2, 0, 59}};
    int v[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!Digits(s, pos + kFields[i].at, kFields[i].len, &v[i]) || v[i] < kFields[i].lo || v[i] > kFields[i].hi)
            return false;
    struct tm t {};
    t.tm_year = v[0] - 1900;
    t.tm_mon = v[1] - 1;
    t.tm_mday = v[2];
    t.tm_hour = v[3];
    t.tm_min = v[4];
    t.tm_sec = v[5];
    *out = int64_t(timegm(&t)) - int64_t(hours) * 3600;
    return true;
}

}  // namespace

bool BackupTimeZoneHours(int code, int* hours) {
    // Code 0 gives 8, 5 gives 5, 100 gives 0 and 108 gives -8.
    int h = code == 0 ? 8 : code < 100 ? code : 100 - code;
    if (h < -12 || h > 14) return false;
    *hours = h;
    return true;
}

bool ParseBackupFolderName(const std::string& path, TBackupFolderName* out) {
    const size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() < kMinLength || name[kZoneSep] != '_') return false;
    TBackupFolderName r;
    int code = 0;
    if (!Digits(name, kZonePos, kZoneLen, &code) || !BackupTimeZoneHours(code, &r.nTimeZoneHours)) return false;
    if (!ReadTime(name, kStartPos, r.nTimeZoneHours, &r.llStart) ||
        !ReadTime(name, kEndPos, r.nTimeZoneHours, &r.llEnd))
        return false;
    const size_t bar = name.find('_', kChannelPos);
    // The channel ends at the first '_' from position 38 on and has one to four digits; later
    // underscores stay in the camera name.
    if (bar == std::string::npos || bar == kChannelPos || bar - kChannelPos > 4) return false;
    int channel = 0;
    if (!Digits(name, kChannelPos, bar - kChannelPos, &channel) || channel < 1 || unsigned(channel) > kMaxChannel)
        return false;
    r.nChannel = unsigned(channel);
    r.strCameraName = name.substr(bar + 1);
    if (out) *out = std::move(r);
    return true;
}

bool IsBackupFolderName(const std::string& path) { return ParseBackupFolderName(path, nullptr); }
