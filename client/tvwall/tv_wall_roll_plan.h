// The NVR's scheme roll plans: each names up to 16 wall schemes in roll order with a dwell time
// per scheme. The record is exchanged unchanged with the TV dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct TTwProjCyclePlan {
    uint32_t dwPlanId;      // compared as a byte with the NVR's running plan id
    char achName[33];       // NUL-terminated, at most 32 characters
    uint16_t awDwell[16];   // seconds per slot; 0: the slot's scheme does not take part
    uint8_t abyScheme[16];  // scheme number of each slot
};
#pragma pack(pop)
static_assert(sizeof(TTwProjCyclePlan) == 85 && offsetof(TTwProjCyclePlan, awDwell) == 37 &&
                  offsetof(TTwProjCyclePlan, abyScheme) == 69,
              "the roll plan record");

constexpr int kMaxRollPlans = 16;
constexpr int kRollSlots = 16;

// One line of the plan's scheme list.
struct TRollRow {
    uint8_t byScheme;
    bool bChecked;
};

// The lines of a plan: the slots that take part in slot order, then the others in slot order.
std::vector<TRollRow> RollPlanRows(const TTwProjCyclePlan& plan);
// The slot that holds scheme number `scheme`, -1 when none does.
int RollPlanSlot(const TTwProjCyclePlan& plan, uint8_t scheme);
// The plan rebuilt from its lines: the checked lines in order with their slots' dwell times,
// then the unchecked ones with 0; lines whose scheme is not in the plan are skipped.
TTwProjCyclePlan RollPlanFromRows(const TTwProjCyclePlan& plan, const std::vector<TRollRow>& rows);
// The plan table of the NVR's reply (a count byte, then the records). A count of 0 or above 16
// or a reply shorter than its count leaves the table empty; returns the count taken.
int ParseRollPlans(const uint8_t* reply, size_t len, TTwProjCyclePlan (&plans)[kMaxRollPlans]);
