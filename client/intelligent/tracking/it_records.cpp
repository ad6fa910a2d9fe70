/*
 * Converts between the tracking view's values and the bytes and texts exchanged with the NVR.
 * Outgoing forms become fixed-layout records and a plate field; incoming result files,
 * announcement entries and picture names are split into paths, kinds, plates, colours and shown
 * dates. The functions keep no state between calls, and text of an unexpected form yields false, a
 * default or the unchanged name.
 */
#include "client/intelligent/tracking/it_records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"

namespace {

// Writes seven bytes: two for the year, then one each for month to second. A start time at byte 4
// therefore ends at byte 10, and the end time follows at 11.
void PutTime(TITRecord& r, size_t at, const TITTime& t) {
    StoreLe16(r.data() + at, uint16_t(t.year));
    const int rest[] = {t.month, t.day, t.hour, t.minute, t.second};
    for (int i = 0; i < 5; ++i) r[at + 2 + i] = uint8_t(rest[i]);
}

// Bytes 34 to 37 and 50 to 53 belong to no field and stay zero from the record's initialisation.
// The tail takes bytes 54 to 57, the last four of the 58.
constexpr size_t kStartAt = 4, kEndAt = 11, kDevAt = 18, kObjectAt = 22, kColourAt = 26, kDirectionAt = 30,
                 kSpeedAt = 38, kRegionAt = 42, kHumanAt = 46, kTailAt = 54;
constexpr size_t kMaxLine = 256;
constexpr size_t kPlateChars = 19;

struct TColourRow {
    uint32_t code;
    CTextNo text;
};
constexpr TColourRow kColours[] = {{1, TextNo(60034)},   {2, TextNo(60030)},  {4, TextNo(60035)},  {8, TextNo(60026)},
                                   {16, TextNo(60031)},  {32, TextNo(60027)}, {64, TextNo(60032)}, {128, TextNo(60028)},
                                   {256, TextNo(60033)}, {512, TextNo(60131)}};
constexpr int kOtherColour = 60132;

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TITRecord ITPackRecord(const TITQueryParam& p) {
    TITRecord r{};
    StoreLe32(r.data(), p.flags);
    // Without the query flag bytes 4 to 17 stay zero, so a monitor record carries no times even if
    // the caller filled them in.
    if (p.flags & kITFlagQuery) {
        PutTime(r, kStartAt, p.start);
        PutTime(r, kEndAt, p.end);
    }
    StoreLe32(r.data() + kDevAt, p.device);
    StoreLe32(r.data() + kObjectAt, p.objectMask);
    StoreLe32(r.data() + kColourAt, p.colourMask);
    StoreLe32(r.data() + kDirectionAt, p.directionMask);
    StoreLe32(r.data() + kSpeedAt, p.speedMask);
    StoreLe32(r.data() + kRegionAt, p.regionMask);
    StoreLe32(r.data() + kHumanAt, p.humanMask);
    StoreLe32(r.data() + kTailAt, 0xFFFFFFFFu);
    return r;
}

TITRecord ITStopRecord(uint32_t device) {
    TITRecord r{};
    StoreLe32(r.data() + kDevAt, device);
    return r;
}

std::array<uint32_t, 5> ITPlateField(const std::string& text) {
    char bytes[20] = {};
    // Copying at most 19 bytes keeps byte 19 zero, so the field stays terminated. "ABCD" gives
    // 0x44434241 as the first number and zero for the rest.
    std::memcpy(bytes, text.data(), std::min(text.size(), kPlateChars));
    std::array<uint32_t, 5> out{};
    for (int i = 0; i < 5; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes + 4 * i);
        out[i] = LoadLe32(b);
    }
    return out;
}

std::vector<std::string> ITParseResultText(const std::string& base, const std::string& text,
                                           std::vector<std::string>* invalid) {
    std::vector<std::string> out;
    std::string folder;
    // The last line counts also without its line feed: the NVR may end the file without one.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() >= kMaxLine) continue;
        // A folder line applies to all picture lines after it until the next one. With base "\\h",
        // the line "path=/a/b" and then "1 x.jpg" gives "\\h\a\b\x.jpg"; the part up to the first
        // blank is dropped. The folder test comes first, so a folder whose name contains ".jpg" is
        // still read as a folder.
        if (line.find("path=") != std::string::npos) {
            std::string rest = line.substr(line.find('=') + 1);
            for (char& c : rest)
                if (c == '/') c = '\\';
            folder = base + rest + "\\";
        } else if (line.find(".jpg") != std::string::npos) {
            const size_t blank = line.find(' ');
            if (blank != std::string::npos) out.push_back(folder + line.substr(blank + 1));
        } else if (invalid) {
            invalid->push_back(line);
        }
    }
    return out;
}

bool ITParseMonitorEntry(const char* text, size_t size, TITMonitorEntry* out) {
    // The length is bounded by the buffer, so an entry that fills it without a terminating zero is
    // read no further than its end.
    const std::string entry(text, strnlen(text, size));
    if (entry.empty()) return false;
    *out = TITMonitorEntry{};
    // "a.jpg#2#XY12#8" gives file "a.jpg", kind 2, plate "XY12" and colour 8. An entry may stop
    // after any part, and the parts that are absent keep their defaults; "a.jpg#2#" has a plate,
    // but an empty one.
    const size_t first = entry.find('#');
    out->file = entry.substr(0, first);
    if (first == std::string::npos) return true;
    const size_t second = entry.find('#', first + 1);
    out->kind = std::atoi(
        entry.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1).c_str());
    if (second == std::string::npos) return true;
    const size_t third = entry.find('#', second + 1);
    out->hasPlate = true;
    out->plate = entry.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    if (third != std::string::npos) out->colour = uint32_t(std::strtoul(entry.c_str() + third + 1, nullptr, 10));
    return true;
}

CTextNo ITColourText(uint32_t code) {
    // Matches one exact code: 8 finds its row, while 9, a sum of two codes, gets the text for
    // other colours.
    for (const TColourRow& row : kColours)
        if (row.code == code) return row.text;
    return TextNo(kOtherColour);
}

std::string ITImageName(const std::string& path) {
    const std::string name = FileNameOf(path);
    size_t unders = 0;
    for (char c : name) unders += c == '_';
    const size_t last = name.find_last_of('_'), dot = name.find_last_of('.');
    // Exactly two underscores and a dot after the last one mark a name that carries a time.
    // "12_car_86400.jpg" shows as "1970-01-02 00:00:00" where local time is UTC.
    if (unders != 2 || dot == std::string::npos || dot < last) return name;
    const time_t seconds = time_t(std::strtoll(name.substr(last + 1, dot - last - 1).c_str(), nullptr, 10));
    struct tm t {};
    if (!localtime_r(&seconds, &t)) return name;
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

bool ITImageKey(const std::string& path, uint32_t* key) {
    const std::string name = FileNameOf(path);
    const size_t under = name.find('_');
    if (under == std::string::npos || under == 0) return false;
    // Each character before the first underscore must be a digit: "7_car_99.jpg" gives 7,
    // "x7_car_99.jpg" is refused. strtoul can then read the whole name, as it stops at the
    // underscore.
    for (size_t i = 0; i < under; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    *key = uint32_t(std::strtoul(name.c_str(), nullptr, 10));
    return true;
}
