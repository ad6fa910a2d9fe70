// The records of an NVR's monitor outputs and the rules that build the resolution and
// refresh-rate choices of its three screens (main, minor, third) from the modes the NVR
// offers and the attached monitor's verdict on each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vidout {

constexpr int kModes = 32;
// NVR versions: from 0x320B the NVR reports which modes the monitor supports.
constexpr uint16_t kSupportVersion = 0x320B;
constexpr uint32_t kBlockMain = 4, kBlockMinor = 16, kBlockThird = 42;

#pragma pack(push, 1)
struct TMainScrMode {
    uint8_t byOutputType = 0;  // 0 VGA (HDMI1/VGA), 3 HDMI (HDMI2), 4 HDMI1, 5 HDMI2
    uint8_t byKept1 = 0;
    uint8_t byTransparency = 0;
    uint8_t abyKept[16] = {};
    uint8_t byDoubleScreen = 0;  // 0 single, 1 dual, 3 three screens; 2, 4, 5 further dual modes
    uint16_t wX = 0, wY = 0, wRate = 0;
};
struct TMinorScrMode {
    uint16_t wX = 0, wY = 0, wRate = 0;
};
struct TScrModeCap {
    uint16_t wX = 0, wY = 0, wRate = 0;
    uint32_t dwSupport = 0;  // 1: the attached monitor shows the mode
};
#pragma pack(pop)
static_assert(sizeof(TMainScrMode) == 26 && sizeof(TMinorScrMode) == 6 && sizeof(TScrModeCap) == 10,
              "output mode records");

// The device-type groups the output pages tell NVRs apart by.
enum class EVoGroup {
    A,
    A2,
    B,
    F,
    G,
    H,
    I,
    J,
    L,
    N,
    R,
    S,
    U,
    V,
    W,
    X,
    Y,
    Z,
    AA,
    AB,
    AC,
    AD,
    AE,
    AF,
    AG,
    AH,
    AI,
    AJ,
    AK,
    AL,
    AM,
    Count
};

struct TVoKind {
    int typeCode = 0;
    uint16_t version = 0;
    bool In(EVoGroup g) const;
    // Any of AB to AL: the NVRs whose two screens are both full size.
    bool CoreDual() const;
    // Group A or B of a late version whose output type may be changed (group AN).
    bool AN() const;
    bool AB() const { return In(EVoGroup::A) || In(EVoGroup::B); }
    bool JN() const { return In(EVoGroup::J) || In(EVoGroup::N); }
    bool HI() const { return In(EVoGroup::H) || In(EVoGroup::I); }
    bool Supports() const { return version >= kSupportVersion; }
};

// One screen's offered modes: entry i of `modes` and of `caps` describe the same mode.
struct TScreenModes {
    TMinorScrMode modes[kModes];
    TScrModeCap caps[kModes];
    int counters[kModes] = {};
    bool noSupported = false;  // set by the last resolution list built: no supported mode listed
};
// The counters of the H and I NVRs: how many modes of 50, 59 or 60 Hz share an entry's size.
void ComputeCounters(TScreenModes& s);
// Clears every monitor verdict (the monitor is not connected).
void ClearSupport(TScreenModes& s);

struct TListItem {
    std::string text;
    long value = 0;  // the item's decimal user data
    bool supported = true;
};
struct TListResult {
    std::vector<TListItem> items;
    int selected = -1;
    bool uncheck = false;  // the "supported only" box unchecks itself
};

enum class EScreen { Main, Minor, Third };
struct TResolutionArgs {
    EScreen screen = EScreen::Main;
    uint16_t width = 0, height = 0;  // the screen's current mode
    uint32_t maxWidth = 0, maxHeight = 0;
    uint8_t mainOutputType = 0;  // of the main record: HDMI2 (5) offers no 4K
    int screenType = 0;          // value of the selected screen mode
    bool supportedOnly = false;  // the box "SupportResolution"
};
constexpr uint8_t kOutputHdmi2 = 5;

// The resolution list of a screen; sets the screen's no-supported-mode flag.
TListResult BuildResolutionList(const TVoKind& kind, TScreenModes& s, const TResolutionArgs& a);
// The refresh list of a screen for one resolution, preselecting `rate`.
TListResult BuildRefreshList(const TVoKind& kind, const TScreenModes& s, EScreen screen, uint16_t width,
                             uint16_t height, uint16_t rate);

// The size a resolution item stands for, and whether it is marked supported.
inline uint16_t ItemWidth(long v) { return uint16_t(uint32_t(v) & 0xFFFF); }
inline uint16_t ItemHeight(long v) { return uint16_t((uint32_t(v) >> 16) & 0x7FFF); }
inline bool ItemSupported(long v) { return (uint32_t(v) & 0x80000000u) != 0; }
inline uint16_t ItemRate(long v) { return uint16_t(uint32_t(v) & 0xFFFF); }
// A height an item value can carry: bit 31 is the support mark, so 15 bits.
inline bool Encodable(uint16_t height) { return height < 0x8000; }

// The largest mode the lists offer in a screen mode.
struct TLimit {
    uint32_t w, h;
    uint64_t Pixels() const { return uint64_t(w) * h; }
};
constexpr TLimit kLimitFull = {4096, 2160}, kLimitDual = {1280, 720};

}  // namespace vidout
