#include "client/nvrmgmt/alarm/nvr_alarm_source_text.h"

#include <cstdio>

#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"

namespace alarmsrc {

namespace {

// TNvrAlarmInfo: the device-alarm flag, the type, the detail and the byte after it.
constexpr size_t kIsDevAt = 1, kTypeAt = 2, kDetailAt = 11, kParamAt = 12;
constexpr int kTypeInput = 3, kTypeDiskError = 6, kTypeSpaceFull = 10;
constexpr int kDiskText = 50493, kBayText = 50494, kSystemDiskText = 50495, kAliasMark = 50496, kUnnamedText = 50498,
              kDiskErrorText = 428, kBayErrorText = 429, kSpaceFullText = 41173, kDiskSpaceFullText = 41174;
constexpr int kSystemDisk = 0, kLastLetteredDisk = 24, kAnyDisk = 255, kBayDisk = 254, kDisksPerLetter = 24;
// Disk K carries the letter 'B' + K: 'C' for the first data disk.
constexpr char kDiskLetterBase = 'B';

std::string Text(int number) {
    const char* t = LangStr(number);
    return t ? t : "";
}

std::string Named(const std::string& name, const std::string& alias) {
    return alias.empty() ? name : name + "(" + Text(kAliasMark) + alias + ")";
}

std::string DiskErrorText(int disk, int bay) {
    char text[200];
    const std::string nvr = "NVR", diskText = Text(kDiskText), bayText = Text(kBayText);
    if (disk == kAnyDisk) return Text(kDiskErrorText);
    if (disk == kBayDisk) return FormatLangInt(kBayErrorText, bay);
    if (disk == kSystemDisk)
        std::snprintf(text, sizeof text, "%s (%s)(%s %d)", nvr.c_str(), Text(kSystemDiskText).c_str(), bayText.c_str(),
                      bay);
    else if (disk <= kLastLetteredDisk)
        std::snprintf(text, sizeof text, "%s (%s %c)(%s %d)", nvr.c_str(), diskText.c_str(),
                      char(kDiskLetterBase + disk), bayText.c_str(), bay);
    else
        std::snprintf(text, sizeof text, "%s (%s %c%d)(%s %d)", nvr.c_str(), diskText.c_str(),
                      char(kDiskLetterBase + disk % kDisksPerLetter), disk / kDisksPerLetter, bayText.c_str(), bay);
    return text;
}

std::string SpaceFullText(int what, int param, const std::string& alias, const std::vector<TAlarmChannel>& channels) {
    if (what == 0) return "NVR " + Text(kSpaceFullText);
    if (what == 1) return "NVR " + Text(kDiskSpaceFullText) + ":" + std::to_string(param);
    if (what != 2) return {};
    std::string name;
    for (const TAlarmChannel& c : channels)
        if (c.byDevId == param && c.byChn == 0) name = c.name;
    if (name.empty()) name = Text(kUnnamedText);
    return alias.empty() ? "NVR IPC:" + name : Named(name, alias);
}

}  // namespace

int TypeCodeOf(const uint8_t* alarm) { return alarm[kIsDevAt] <= 1 ? alarm[kTypeAt] : 0; }

std::string NvrSourceText(const uint8_t* alarm, const std::string& alias, const std::vector<TAlarmChannel>& channels) {
    switch (TypeCodeOf(alarm)) {
        case kTypeInput: return Named("NVR-input" + std::to_string(alarm[kDetailAt] + 1), alias);
        case kTypeDiskError: return DiskErrorText(alarm[kDetailAt], alarm[kParamAt]);
        case kTypeSpaceFull: return SpaceFullText(alarm[kDetailAt], alarm[kParamAt], alias, channels);
        default: return "NVR";
    }
}

}  // namespace alarmsrc
