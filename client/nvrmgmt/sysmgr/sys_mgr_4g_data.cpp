/*
 * Turns raw values of the 4G records into the texts and the image name that the page shows. The
 * functions keep no state and can be called in any order. Where a `chinese` flag is taken, it
 * chooses between a language string and the plain name.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_4g_data.h"

#include <cstdio>
#include <cstring>

#include "client/uikit/lang_str.h"

namespace sysmgr_4g {

namespace {

constexpr int kLevels = 5, kUnknown = 20834, kLte = 20842;

struct TNetType {
    uint32_t bits;
    const char* name;
    CTextNo chinese;  // language string shown in Chinese
};
// Several rows may share a language string, as the LTE kinds do. FDDLTE covers two bits.
const TNetType kNetTypes[] = {
    {1, "GSM", TextNo(20837)},      {2, "CDMA", TextNo(20838)},          {4, "WCDMA", TextNo(20839)},
    {8, "CDMA2000", TextNo(20840)}, {16, "TDSCDMA", TextNo(20841)},      {32, "LTE", TextNo(kLte)},
    {64, "TDLTE", TextNo(kLte)},    {128 | 256, "FDDLTE", TextNo(kLte)},
};

}  // namespace

std::string SignalImage(uint8_t strength) {
    // Rounds up in steps of 20: 0 gives 0, 1 to 20 give 1, 21 gives 2; 255 gives 13, cut to 5.
    int level = (strength + 19) / 20;
    if (level > kLevels) level = kLevels;
    return "nvr_4g_signalstreng" + std::to_string(level) + ".png";
}

std::string NetTypeText(uint32_t type, bool chinese) {
    // 128 or 256 alone is FDDLTE, but 384 has two bits and is unknown.
    for (const TNetType& t : kNetTypes)
        if (type != 0 && (type & (type - 1)) == 0 && (type & t.bits))  // one bit, of this kind
            return chinese ? LangStrOf(t.chinese) : t.name;
    return LangStr(kUnknown);
}

std::string SupportTypesText(uint32_t types, bool chinese) {
    std::string out;
    bool lteShown = false;
    for (const TNetType& t : kNetTypes) {
        if (!(types & t.bits)) continue;
        if (chinese && t.chinese == TextNo(kLte)) {
            if (lteShown) continue;
            lteShown = true;
        }
        if (!out.empty()) out += "/";
        // Types 33 give " GSM / LTE " outside Chinese.
        out += std::string(" ") + (chinese ? LangStrOf(t.chinese) : t.name) + " ";
    }
    return out;
}

std::string VendorText(const char* name, size_t size, bool chinese) {
    const std::string s(name, strnlen(name, size));
    if (!chinese) return s;
    const struct {
        const char* part;
        CTextNo text;
    } kCarriers[] = {{"unicom", TextNo(20843)}, {"telecom", TextNo(20844)}, {"mobile", TextNo(20845)}};
    // The search is case-sensitive and the first match wins.
    for (const auto& c : kCarriers)
        if (s.find(c.part) != std::string::npos) return LangStrOf(c.text);
    return LangStr(kUnknown);
}

std::string SpeedText(uint32_t s) {
    char buf[32];
    // The bounds are exclusive: 1024 stays "1024B/s", 1536 becomes "1.50KB/s".
    if (s > 1048576u)
        std::snprintf(buf, sizeof buf, "%.2fMB/s", s / 1048576.0);
    else if (s > 1024u)
        std::snprintf(buf, sizeof buf, "%.2fKB/s", s / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%dB/s", int(s));
    return buf;
}

std::string RemainText(uint32_t totalMB, uint32_t usedMB) {
    // Widened to 64 bits so that the difference cannot overflow.
    const int64_t left = int64_t(int32_t(totalMB)) - int64_t(int32_t(usedMB));
    return left > 0 ? std::to_string(left) + "MB" : "0M";
}

std::string IpText(uint32_t addr) {
    // Bytes are taken in memory order, so no swap is needed.
    const auto* b = reinterpret_cast<const uint8_t*>(&addr);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

}  // namespace sysmgr_4g
