// The NVR's channel roll plans: each names, for one output of one wall scheme, up to 128
// encoder channels in roll order with a dwell time per channel. The record is exchanged
// unchanged with the TV dispatcher and the NVR cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// A channel of a plan: device number, device type, 0, 0, valid flag, channel index, 0, 0.
struct TTwChnEntry {
    uint8_t byDev;
    uint8_t byDevType;
    uint8_t abyRes2[2];
    uint8_t byValid;
    uint8_t byChn;
    uint8_t abyRes6[2];
};

struct TTwChnCyclePlan {
    uint32_t dwPlanId;      // below 256; compared as a byte with the NVR's running plan id
    char achName[33];       // NUL-terminated, at most 32 characters
    uint32_t dwSchemeKey;   // the wall scheme the plan belongs to
    uint8_t byOutput;       // the pane's position in the scheme + 1
    uint8_t byCount;        // channels in the plan
    uint16_t awDwell[128];  // seconds per channel
    TTwChnEntry atChn[128];
};
#pragma pack(pop)
static_assert(sizeof(TTwChnEntry) == 8, "the plan's channel entry");
static_assert(sizeof(TTwChnCyclePlan) == 1323 && offsetof(TTwChnCyclePlan, dwSchemeKey) == 37 &&
                  offsetof(TTwChnCyclePlan, byOutput) == 41 && offsetof(TTwChnCyclePlan, byCount) == 42 &&
                  offsetof(TTwChnCyclePlan, awDwell) == 43 && offsetof(TTwChnCyclePlan, atChn) == 299,
              "the channel roll plan record");

constexpr int kMaxChnPlans = 16;
constexpr int kMaxPlanChannels = 128;

// One line of the channel list of the window: the channel and whether the plan holds it.
struct TChnRollRow {
    TTwChnEntry tChn;
    uint8_t byInPlan;
};

// The record saved for the plan from the list: the checked lines in list order with the
// dwell time of their line, the plan's id and name, the scheme key and the output.
TTwChnCyclePlan ChnPlanFromRows(const TTwChnCyclePlan& plan, const std::vector<TChnRollRow>& rows,
                                const std::vector<bool>& checked, uint32_t schemeKey, int pane);
