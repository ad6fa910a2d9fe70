#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"

#include <cstdio>
#include <utility>

#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/uikit/uikit_host.h"

namespace vidout {

namespace {

using Range = std::pair<int, int>;
using G = ESysMgrGroup;

// Each group: a group of the page plan, or its own type codes.
struct TGroupDef {
    G shared;
    std::vector<Range> codes;
};
const TGroupDef kGroups[size_t(EVoGroup::Count)] = {
    /*A*/ {G::A, {}},
    /*A2*/ {G::A2, {}},
    /*B*/ {G::B, {}},
    /*F*/ {G::F, {}},
    /*G*/ {G::G, {}},
    /*H*/ {G::H, {}},
    /*I*/ {G::I, {}},
    /*J*/ {G::J, {}},
    /*L*/ {G::L, {}},
    /*N*/ {G::N, {}},
    /*R*/ {G::R, {}},
    /*S*/ {G::S, {}},
    /*U*/ {G::U, {}},
    /*V*/ {G::V, {}},
    /*W*/ {G::W, {}},
    /*X*/ {G::Count, {{37, 37}, {43, 45}}},
    /*Y*/ {G::Count, {{36, 36}, {40, 40}, {46, 46}}},
    /*Z*/ {G::Count, {{38, 38}, {41, 41}}},
    /*AA*/ {G::Count, {{39, 39}, {42, 42}}},
    /*AB*/ {G::Count, {{100, 100}, {125, 125}}},
    /*AC*/ {G::Count, {{101, 101}, {126, 126}}},
    /*AD*/ {G::Count, {{102, 102}, {111, 111}, {127, 127}}},
    /*AE*/
    {G::Count,
     {{96, 96},
      {128, 128},
      {135, 135},
      {139, 139},
      {142, 142},
      {145, 145},
      {149, 150},
      {160, 160},
      {162, 162},
      {175, 175},
      {178, 178},
      {188, 188},
      {190, 190}}},
    /*AF*/
    {G::Count,
     {{97, 97},
      {129, 129},
      {136, 136},
      {140, 140},
      {143, 143},
      {146, 146},
      {151, 151},
      {153, 153},
      {157, 157},
      {161, 161},
      {163, 163},
      {166, 166},
      {176, 176},
      {179, 179},
      {189, 189},
      {191, 191}}},
    /*AG*/
    {G::Count,
     {{98, 98},
      {130, 130},
      {137, 137},
      {141, 141},
      {144, 144},
      {147, 147},
      {152, 152},
      {154, 154},
      {158, 158},
      {164, 164},
      {167, 167},
      {177, 177},
      {180, 180},
      {192, 192}}},
    /*AH*/ {G::Count, {{108, 108}, {120, 120}}},
    /*AI*/ {G::Count, {{105, 105}, {114, 114}, {123, 123}}},
    /*AJ*/ {G::Count, {{109, 109}, {124, 124}}},
    /*AK*/ {G::Count, {{110, 110}}},
    /*AL*/
    {G::Count, {{138, 138}, {148, 148}, {155, 156}, {159, 159}, {165, 165}, {168, 168}, {193, 193}}},
    /*AM*/ {G::Count, {{175, 180}, {185, 205}}},
};
const std::vector<Range> kAnCodes = {{95, 102},  {105, 105}, {108, 111}, {114, 114}, {120, 120},
                                     {123, 130}, {135, 168}, {175, 180}, {185, 205}};
constexpr uint16_t kAnVersion = 12817;

bool InRanges(const std::vector<Range>& ranges, int code) {
    for (const Range& r : ranges)
        if (code >= r.first && code <= r.second) return true;
    return false;
}

constexpr uint64_t kMainLowest = 1024 * 768, kMinorLowest = 800 * 600;
constexpr long kSupportedBit = long(int32_t(0x80000000u));
constexpr long kRateSupported = 0x1000000, kRateUnsupported = 0x2000000;
const char kResOn[] = "{x 1}{i sysmgr_screen_on.png}{x 1}{c #0000FF00}%s ";
const char kResOff[] = "{x 1}{i sysmgr_screen_off.png}{x 1}{c #00FF0000}%s ";
const char kRateOn[] = "{c #0000FF00}%s";
const char kRateOffMain[] = "{c #00FF0000}%s ";
const char kRateOffMinor[] = "{c #00FF0000}%s";

bool Is5060(uint16_t rate) { return rate == 50 || rate == 59 || rate == 60; }

std::string Format(const char* fmt, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, s.c_str());
    return buf;
}
std::string SizeText(uint16_t w, uint16_t h) { return std::to_string(w) + " * " + std::to_string(h); }
std::string RateText(uint16_t r) { return std::to_string(r) + "Hz"; }

bool Listed(const TListResult& r, const std::string& text) {
    for (const TListItem& i : r.items)
        if (i.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

bool TVoKind::In(EVoGroup g) const {
    if (g >= EVoGroup::Count) return false;
    const TGroupDef& d = kGroups[size_t(g)];
    return d.shared != G::Count ? IsTypeInGroup(d.shared, typeCode) : InRanges(d.codes, typeCode);
}

bool TVoKind::CoreDual() const {
    for (EVoGroup g = EVoGroup::AB; g <= EVoGroup::AL; g = EVoGroup(int(g) + 1))
        if (In(g)) return true;
    return false;
}

bool TVoKind::AN() const { return AB() && version > kAnVersion && InRanges(kAnCodes, typeCode); }

void ComputeCounters(TScreenModes& s) {
    for (int i = 0; i < kModes; ++i) {
        const TScrModeCap& c = s.caps[i];
        s.counters[i] = 0;
        if (!Is5060(c.wRate)) continue;
        for (int j = 0; j < kModes; ++j) {
            const TScrModeCap& o = s.caps[j];
            if (o.wX && o.wY && o.wX == c.wX && o.wY == c.wY && Is5060(o.wRate)) s.counters[i]++;
        }
    }
}

void ClearSupport(TScreenModes& s) {
    for (TScrModeCap& c : s.caps) c.dwSupport = 0;
}

TListResult BuildResolutionList(const TVoKind& kind, TScreenModes& s, const TResolutionArgs& a) {
    const bool main = a.screen == EScreen::Main;
    const uint64_t lowest = main ? kMainLowest : kMinorLowest;
    const uint64_t limit = uint64_t(a.maxWidth) * a.maxHeight;
    uint64_t target = uint64_t(a.width) * a.height;
    if (limit < target || target < lowest) {
        target = limit;
        if (!main) UikitLogInfo("超出指定范围\n");
    }
    TListResult r;
    const bool marks = kind.Supports() && (main || a.screenType != 0);
    s.noSupported = true;
    const auto usable = [&](int i) {
        const TMinorScrMode& m = s.modes[i];
        const uint64_t px = uint64_t(m.wX) * m.wY;
        if (!m.wX || !m.wY || !Encodable(m.wY) || px > limit || px < lowest) {
            if (!main && (!m.wX || !m.wY)) UikitLogInfo("无效数据\n");
            return false;
        }
        if (kind.HI() && s.counters[i] == 0) return false;
        if (main && m.wX >= 3840 && m.wY >= 2160 && a.mainOutputType == kOutputHdmi2) return false;
        if (Listed(r, SizeText(m.wX, m.wY))) {
            if (!main) UikitLogInfo("重复的分辨率\n");
            return false;
        }
        return true;
    };
    const auto add = [&](int i, bool supported) {
        const TMinorScrMode& m = s.modes[i];
        const long value = long(uint32_t(m.wY) << 16 | m.wX) | (supported ? kSupportedBit : 0);
        r.items.push_back({Format(supported ? kResOn : kResOff, SizeText(m.wX, m.wY)), value, supported});
    };
    std::vector<int> unsupported;
    for (int i = 0; i < kModes; ++i) {
        if (!usable(i)) continue;
        if (!marks) {
            add(i, true);
        } else if (s.caps[i].dwSupport == 1) {
            add(i, true);
            s.noSupported = false;
        } else {
            unsupported.push_back(i);
        }
    }
    bool leaveOut = a.supportedOnly;
    if (kind.Supports() && a.supportedOnly && s.noSupported) {
        // Nothing the monitor supports: the box gives way and every mode shows, in red.
        if (main || a.screenType == 1 || a.screenType == 3) {
            r.uncheck = true;
            leaveOut = false;
        }
    }
    if (!leaveOut)
        for (int i : unsupported)
            if (usable(i)) add(i, false);
    for (size_t k = 0; k < r.items.size(); ++k) {
        const long v = r.items[k].value;
        if (uint64_t(ItemWidth(v)) * ItemHeight(v) == target) {
            r.selected = int(k);
            break;
        }
    }
    if (r.selected < 0 && !r.items.empty()) r.selected = 0;
    return r;
}

TListResult BuildRefreshList(const TVoKind& kind, const TScreenModes& s, EScreen screen, uint16_t width,
                             uint16_t height, uint16_t rate) {
    TListResult r;
    std::vector<int> unsupported;
    bool noted = false;
    for (int i = 0; i < kModes; ++i) {
        const TMinorScrMode& m = s.modes[i];
        if (!m.wX || !m.wY || m.wX != width || m.wY != height) continue;  // empty entries offer no rate
        if (kind.HI() && (s.counters[i] == 0 || !Is5060(m.wRate))) continue;
        const std::string text = RateText(m.wRate);
        if (Listed(r, text)) continue;
        if (!kind.Supports())
            r.items.push_back({Format(kRateOn, text), long(m.wRate), true});
        else if (s.caps[i].dwSupport == 1)
            r.items.push_back({Format(kRateOn, text), long(m.wRate) | kRateSupported, true});
        else
            unsupported.push_back(i);
        if (m.wRate == rate) noted = true;
        if (screen != EScreen::Main && kind.Supports() && s.caps[i].dwSupport != 1)
            UikitLogInfo("更新辅屏刷新率%s\n", text.c_str());
    }
    for (int i : unsupported) {
        const std::string text = RateText(s.modes[i].wRate);
        if (Listed(r, text)) continue;
        r.items.push_back({Format(screen == EScreen::Main ? kRateOffMain : kRateOffMinor, text),
                           long(s.modes[i].wRate) | kRateUnsupported, false});
    }
    for (size_t k = 0; noted && k < r.items.size(); ++k)
        if (ItemRate(r.items[k].value) == rate) {
            r.selected = int(k);
            break;
        }
    if (r.selected < 0 && !r.items.empty()) r.selected = 0;
    return r;
}

}  // namespace vidout
