/*
 * Turns a raw alarm record into the words that tell where the alarm came from. The record is read
 * at fixed byte offsets up to 12 with no length check, so a caller must pass at least 13 bytes.
 * TypeCodeOf picks the case for both public text functions: NvrSourceText builds the base text,
 * and WithPortSuffix takes such a text and adds a port number when the model and alarm type allow
 * it. Nothing is kept between calls, and the fixed words come from the language table.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_source_text.h"

#include <cstdio>

#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"

namespace alarmsrc {

namespace {

// TNvrAlarmInfo: the device-alarm flag, the type, the detail and the byte after it.
constexpr size_t kIsDevAt = 1, kTypeAt = 2, kDetailAt = 11, kParamAt = 12;
constexpr int kTypeInput = 3, kTypeDiskError = 6, kTypeSpaceFull = 10;
// The device alarms of a network port: the port's index is the second detail byte of an
// address or MAC conflict and the detail byte of a broken cable or dropped network.
constexpr int kTypeIpConflict = 7, kTypeCableBreak = 8, kTypeNetDrop = 9, kTypeMacConflict = 15;
// These are ids into the language table, not texts; they must match its entries.
constexpr int kDiskText = 50493, kBayText = 50494, kSystemDiskText = 50495, kAliasMark = 50496, kUnnamedText = 50498,
              kDiskErrorText = 428, kBayErrorText = 429, kSpaceFullText = 41173, kDiskSpaceFullText = 41174,
              kPortText = 50499;
// Disks 1 to 24 get a plain letter, 'C' to 'Z', since 'B' + 24 is 'Z'. The values 254 and 255 are
// markers, not disk numbers.
constexpr int kSystemDisk = 0, kLastLetteredDisk = 24, kAnyDisk = 255, kBayDisk = 254, kDisksPerLetter = 24;
// Disk K carries the letter 'B' + K: 'C' for the first data disk.
constexpr char kDiskLetterBase = 'B';

// Appends the alias in brackets after the alias mark; an empty alias leaves the name untouched.
std::string Named(const std::string& name, const std::string& alias) {
    return alias.empty() ? name : name + "(" + std::string(LangStr(kAliasMark)) + alias + ")";
}

std::string DiskErrorText(int disk, int bay) {
    char text[200];
    const std::string nvr = "NVR", diskText = LangStr(kDiskText), bayText = LangStr(kBayText);
    // The two markers must be tested before the ranges: both are above 24 and would otherwise get
    // a letter and number in the last branch. Disk 3 gives the letter E; disk 26 gives D1, from 26
    // % 24 = 2 and 26 / 24 = 1.
    if (disk == kAnyDisk) return LangStr(kDiskErrorText);
    if (disk == kBayDisk) return FormatLangInt(LangStr(kBayErrorText), bay);
    if (disk == kSystemDisk)
        std::snprintf(text, sizeof text, "%s (%s)(%s %d)", nvr.c_str(), LangStr(kSystemDiskText), bayText.c_str(), bay);
    else if (disk <= kLastLetteredDisk)
        std::snprintf(text, sizeof text, "%s (%s %c)(%s %d)", nvr.c_str(), diskText.c_str(),
                      char(kDiskLetterBase + disk), bayText.c_str(), bay);
    else
        std::snprintf(text, sizeof text, "%s (%s %c%d)(%s %d)", nvr.c_str(), diskText.c_str(),
                      char(kDiskLetterBase + disk % kDisksPerLetter), disk / kDisksPerLetter, bayText.c_str(), bay);
    return text;
}

// The meaning of `param` depends on `what`: unused for 0, a disk number for 1, a camera's device
// id for 2. Other values give an empty string.
std::string SpaceFullText(int what, int param, const std::string& alias, const std::vector<TAlarmChannel>& channels) {
    if (what == 0) return "NVR " + std::string(LangStr(kSpaceFullText));
    if (what == 1) return "NVR " + std::string(LangStr(kDiskSpaceFullText)) + ":" + std::to_string(param);
    if (what != 2) return {};
    std::string name;
    // There is no break, so the last entry with this device id and channel 0 supplies the name. No
    // match, or an empty name there, falls back to the unnamed text.
    for (const TAlarmChannel& c : channels)
        if (c.byDevId == param && c.byChn == 0) name = c.name;
    if (name.empty()) name = LangStr(kUnnamedText);
    return alias.empty() ? "NVR IPC:" + name : Named(name, alias);
}

// The port number of port index `x`, or -1 for no port.
int PortNumber(int x, const TAlarmNvrModel& m) {
    // Set D is tested first, so a model in both D and Z is numbered as D. Index 3 is port 3 on D
    // and port 1 on Z; indexes 0 and 1 are the reverse, port 1 on D and 3 on Z.
    const bool setD = InSet(m, kNvrSet_IsModelSetD);
    if (setD || InSet(m, kNvrSet_IsModelSetZ)) {
        if (x >= 4) return -1;
        if (x == 2) return 2;
        if (x == 3) return setD ? 3 : 1;
        return setD ? 1 : 3;
    }
    if (InSet(m, kNvrSet_IsModelSetZC)) return x != 0 ? 2 : 1;
    if (InSet(m, kNvrSet_IsModelSetZA) || InSet(m, kNvrSet_IsModelSetZB)) return x == 2 ? 2 : 1;
    return x == 2 ? 1 : 0;
}

}  // namespace

// A flag byte above 1 yields type 0, which no case in the switches below handles, so such a record
// reads as plain "NVR" and gets no port.
int TypeCodeOf(const uint8_t* alarm) { return alarm[kIsDevAt] <= 1 ? alarm[kTypeAt] : 0; }

std::string NvrSourceText(const uint8_t* alarm, const std::string& alias, const std::vector<TAlarmChannel>& channels) {
    switch (TypeCodeOf(alarm)) {
        // The input byte counts from zero, so 0 shows as "NVR-input1". The sum is an int, so 255
        // gives 256 and does not wrap.
        case kTypeInput: return Named("NVR-input" + std::to_string(alarm[kDetailAt] + 1), alias);
        case kTypeDiskError: return DiskErrorText(alarm[kDetailAt], alarm[kParamAt]);
        case kTypeSpaceFull: return SpaceFullText(alarm[kDetailAt], alarm[kParamAt], alias, channels);
        default: return "NVR";
    }
}

std::string WithPortSuffix(const std::string& source, const uint8_t* alarm, const TAlarmNvrModel& model) {
    // The flag must be exactly 1 here, while TypeCodeOf also accepts 0. Membership of set G
    // overrides membership of set F.
    if (alarm[kIsDevAt] != 1 || !InSet(model, kNvrSet_IsModelSetF) || InSet(model, kNvrSet_IsModelSetG)) return source;
    int x = 0;
    switch (TypeCodeOf(alarm)) {
        case kTypeIpConflict:
        case kTypeMacConflict: x = alarm[kParamAt]; break;
        case kTypeCableBreak:
        case kTypeNetDrop: x = alarm[kDetailAt]; break;
        default: return source;
    }
    const int port = PortNumber(x, model);
    if (port < 0) return source;
    return source + " " + std::string(LangStr(kPortText)) + std::to_string(port);
}

}  // namespace alarmsrc
