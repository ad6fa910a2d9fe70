// The create-partition plan of one disk: the sizes proposed when the operator picks how many
// partitions to make, a typed size kept within the disk, and the check before the creation
// is sent. Sizes are in MB; the editable rows hold whole GB.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kPlanRows = 4;
// The smallest partition the NVR creates.
constexpr int64_t kMinPartitionMb = 32768;

struct TPartitionPlan {
    int nCount = 1;                          // partitions, 1..4; the last of them takes the rest
    std::array<int64_t, kPlanRows> sizes{};  // MB of each row; rows from nCount on are 0
};

// The proposal for countIndex 0..3 (1..4 partitions): the first rows equal whole GB of the
// capacity split evenly, the last row the remainder.
TPartitionPlan SplitPartitionSizes(uint32_t capacityMb, int countIndex);
// Row `row` (0-based, an editable row) typed as `typed` GB: clamped to what fits beside the
// other editable rows and to at least 1 GB; the last row takes the rest. Returns the GB the
// row holds after clamping.
int64_t SetPlanRow(TPartitionPlan& plan, uint32_t capacityMb, int row, int64_t typed);
// 0 when the plan can be sent; otherwise the 1-based row that cannot be created (below
// kMinPartitionMb, or the last row left with nothing because the others take the whole disk).
int CheckPartitionPlan(const TPartitionPlan& plan, uint32_t capacityMb);
// The last row's size text: "%.2fGB", "%dMB" or "0MB" (a negative rest shows as "0MB").
std::string PlanSizeText(int64_t mb);
