/*
 * Sorts NVR models into groups and builds the resolution and refresh lists of a screen from its
 * table of modes. TVoKind answers which group a type code belongs to, and the builders use that to
 * decide whether support marks apply and which modes are left out. For kinds where HI() holds,
 * ComputeCounters must have run first, as both builders skip modes whose counter is 0.
 * BuildResolutionList also writes noSupported back into the screen's modes. The arrays modes, caps
 * and counters are read with one index, so entry i must describe the same mode in each.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"

#include <cstdio>

#include "client/uikit/uikit_host.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_code_group.h"

namespace vidout {

namespace {

// Each group letter of the output pages is one of the NVR cache's model sets or type tests (the
// letters the page plan shares name the same lists there).
const TSysMgrCodeGroup kGroups[size_t(EVoGroup::Count)] = {
    BySet(kNvrSet_IsModelSetA),     // A
    BySet(kNvrSet_IsModelSetC),     // A2
    BySet(kNvrSet_IsModelSetB),     // B
    BySet(kNvrSet_IsModelSetH),     // F
    BySet(kNvrSet_IsModelSetJ),     // G
    BySet(kNvrSet_IsModelSetZK),    // H
    BySet(kNvrSet_IsModelSetZA),    // I
    BySet(kNvrSet_IsModelSetD),     // J
    BySet(kNvrSet_IsModelSetZQ),    // L
    BySet(kNvrSet_IsModelSetZC),    // N
    BySet(kNvrSet_IsModelSetI),     // R
    BySet(kNvrSet_IsModelSetW),     // S
    BySet(kNvrSet_IsModelSetF),     // U
    BySet(kNvrSet_IsModelSetG),     // V
    BySet(kNvrSet_IsModelSetZ),     // W
    BySet(kNvrSet_IsModelSetZN),    // X
    ByTest(kNvrTest_IsNvrClass13),  // Y
    ByTest(kNvrTest_IsNvrClass15),  // Z
    ByTest(kNvrTest_IsNvrClass16),  // AA
    BySet(kNvrSet_IsModelSetK),     // AB
    BySet(kNvrSet_IsModelSetL),     // AC
    BySet(kNvrSet_IsModelSetM),     // AD
    BySet(kNvrSet_IsModelSetN),     // AE
    BySet(kNvrSet_IsModelSetO),     // AF
    BySet(kNvrSet_IsModelSetP),     // AG
    BySet(kNvrSet_IsModelSetQ),     // AH
    BySet(kNvrSet_IsModelSetR),     // AI
    BySet(kNvrSet_IsModelSetS),     // AJ
    BySet(kNvrSet_IsModelSetT),     // AK
    BySet(kNvrSet_IsModelSetU),     // AL
    BySet(kNvrSet_IsModelSetE),     // AM
};

// Lower bounds in pixels, 786432 and 480000, so a size is judged by its area and not by its width
// or height.
constexpr uint64_t kMainLowest = 1024 * 768, kMinorLowest = 800 * 600;
// The cast through int32_t makes this a negative number whether long has 32 or 64 bits, so the low
// 32 bits of an item value are the same in both cases.
constexpr long kSupportedBit = long(int32_t(0x80000000u));
// Both marks lie above the 16 bits of a rate: a supported 60 is stored as 16777276, which is
// 0x1000000 + 60. Read such a value through ItemRate, not directly.
constexpr long kRateSupported = 0x1000000, kRateUnsupported = 0x2000000;
const char kResOn[] = "{x 1}{i sysmgr_screen_on.png}{x 1}{c #0000FF00}%s ";
const char kResOff[] = "{x 1}{i sysmgr_screen_off.png}{x 1}{c #00FF0000}%s ";
const char kRateOn[] = "{c #0000FF00}%s";
const char kRateOffMain[] = "{c #00FF0000}%s ";
const char kRateOffMinor[] = "{c #00FF0000}%s";

// A rate of 59 is grouped with 50 and 60.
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

// The group's value is the row in kGroups, so the rows must keep the order of the enum. Count
// itself is no group and is refused before it can index past the table.
bool TVoKind::In(EVoGroup g) const {
    if (g >= EVoGroup::Count) return false;
    return kGroups[size_t(g)].Holds(typeCode);
}

// Steps through the enum values from AB to AL, so a group inserted between those two would be
// included as well.
bool TVoKind::CoreDual() const {
    for (EVoGroup g = EVoGroup::AB; g <= EVoGroup::AL; g = EVoGroup(int(g) + 1))
        if (In(g)) return true;
    return false;
}

// Unlike the group tests, this one depends on the version too, so a TVoKind built with a dummy
// version is not enough here.
bool TVoKind::AN() const { return NvrTypeTest(kNvrTest_IsNvrClass64, typeCode, version) != 0; }

// Counts, for each mode at 50, 59 or 60, the entries of the same size at one of those rates,
// itself included. A size listed at 60, 50 and 75 gets the counters 2, 2 and 0. Entries of zero
// size also end at 0.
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

// With every mark gone, a list that shows support treats all modes as unsupported.
void ClearSupport(TScreenModes& s) {
    for (TScrModeCap& c : s.caps) c.dwSupport = 0;
}

// Adds the supported sizes first, then the unsupported ones unless they are filtered out, and
// selects the size whose pixel count equals the wanted one. Without marks every usable size is
// listed as supported.
TListResult BuildResolutionList(const TVoKind& kind, TScreenModes& s, const TResolutionArgs& a) {
    const bool main = a.screen == EScreen::Main;
    const uint64_t lowest = main ? kMainLowest : kMinorLowest;
    const uint64_t limit = uint64_t(a.maxWidth) * a.maxHeight;
    uint64_t target = uint64_t(a.width) * a.height;
    // A wanted size outside the range is replaced by the maximum. On the main screen 800 x 600 has
    // 480000 pixels, below the lower bound of 786432, so the list looks for the largest allowed
    // size instead.
    if (limit < target || target < lowest) {
        target = limit;
        if (!main) UikitLogInfo("超出指定范围\n");
    }
    TListResult r;
    const bool marks = kind.Supports() && (main || a.screenType != 0);
    // Turns false only when a mode is marked as supported, so it stays true whenever marks are not
    // in use.
    s.noSupported = true;
    // Looks into r as it stands at the time of the call, so the answer for one mode can change
    // from true to false once its size has been added.
    const auto usable = [&](int i) {
        const TMinorScrMode& m = s.modes[i];
        const uint64_t px = uint64_t(m.wX) * m.wY;
        if (!m.wX || !m.wY || !Encodable(m.wY) || px > limit || px < lowest) {
            if (!main && (!m.wX || !m.wY)) UikitLogInfo("无效数据\n");
            return false;
        }
        if (kind.HI() && s.counters[i] == 0) return false;
        // The main screen does not list 3840 x 2160 or larger when its output is HDMI2.
        if (main && m.wX >= 3840 && m.wY >= 2160 && a.mainOutputType == kOutputHdmi2) return false;
        if (Listed(r, SizeText(m.wX, m.wY))) {
            if (!main) UikitLogInfo("重复的分辨率\n");
            return false;
        }
        return true;
    };
    const auto add = [&](int i, bool supported) {
        const TMinorScrMode& m = s.modes[i];
        // The height goes in the upper half and the width in the lower: 1024 x 768 gives
        // 0x03000400, and 0x83000400 with the supported bit.
        const long value = long(uint32_t(m.wY) << 16 | m.wX) | (supported ? kSupportedBit : 0);
        r.items.push_back({Format(supported ? kResOn : kResOff, SizeText(m.wX, m.wY)), value, supported});
        if (!main) return;
        const std::string size = SizeText(m.wX, m.wY);
        if (!supported)
            UikitLogInfo(" 不支持 分辨率   = [%s]  ItemData = [%d]  dwItemData &= 0x7fffffff;\t// 置0\n", size.c_str(),
                         int(value));
        else if (!kind.Supports())
            UikitLogInfo(" 支持 分辨率   = [%s]  ItemData = [%d]  低版本直接显示为支持\n", size.c_str(), int(value));
        else
            UikitLogInfo(" 支持 分辨率   = [%s]  ItemData = [%d] >= NVR_VERSION_5011\n", size.c_str(), int(value));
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
            // Held back until all supported sizes are in, so that they come first and take
            // precedence over an unsupported entry of the same size.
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
    // An unmatched target selects the first item, which is a supported one if there is any. Only
    // an empty list is returned without a selection.
    if (r.selected < 0 && !r.items.empty()) r.selected = 0;
    return r;
}

// Lists the rates of exactly width x height in the same order, supported before unsupported, and
// selects `rate` if the size has it, else the first item.
TListResult BuildRefreshList(const TVoKind& kind, const TScreenModes& s, EScreen screen, uint16_t width,
                             uint16_t height, uint16_t rate) {
    TListResult r;
    std::vector<int> unsupported;
    bool noted = false;
    for (int i = 0; i < kModes; ++i) {
        const TMinorScrMode& m = s.modes[i];
        if (!m.wX || !m.wY || m.wX != width || m.wY != height) continue;  // empty entries offer no rate
        // These kinds show nothing but 50, 59 and 60, even if the size has other rates.
        if (kind.HI() && (s.counters[i] == 0 || !Is5060(m.wRate))) continue;
        const std::string text = RateText(m.wRate);
        if (Listed(r, text)) continue;
        if (!kind.Supports())
            r.items.push_back({Format(kRateOn, text), long(m.wRate), true});
        else if (s.caps[i].dwSupport == 1)
            r.items.push_back({Format(kRateOn, text), long(m.wRate) | kRateSupported, true});
        else
            unsupported.push_back(i);
        // Set for unsupported rates too, so the current rate is selected again even when it ends
        // up in the second part of the list.
        if (m.wRate == rate) noted = true;
        if (screen != EScreen::Main && kind.Supports() && s.caps[i].dwSupport != 1)
            UikitLogInfo("更新辅屏刷新率%s\n", text.c_str());
    }
    for (int i : unsupported) {
        const std::string text = RateText(s.modes[i].wRate);
        // The same rate may have been added as supported from a later entry, or as unsupported
        // from an earlier one.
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
