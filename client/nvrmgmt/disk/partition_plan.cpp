/*
 * Splits a disk's megabytes into up to four rows, the last of which absorbs what the whole-GB rows
 * leave. SplitPartitionSizes makes the plan and SetPlanRow edits one row, both keeping the sum
 * equal to the capacity. CheckPartitionPlan then names the first row too small to create.
 */
#include "client/nvrmgmt/disk/partition_plan.h"

#include <algorithm>
#include <cstdio>

TPartitionPlan SplitPartitionSizes(uint32_t capacityMb, int countIndex) {
    TPartitionPlan plan;
    plan.nCount = std::clamp(countIndex, 0, kPlanRows - 1) + 1;
    // For 476940 MB in two, 476940 / 2048 gives 232, so the first row gets 237568 MB and the last
    // 239372.
    const int64_t each = (int64_t(capacityMb) / (1024 * plan.nCount)) * 1024;
    int64_t rest = capacityMb;
    for (int r = 0; r + 1 < plan.nCount; ++r) {
        plan.sizes[size_t(r)] = each;
        rest -= each;
    }
    plan.sizes[size_t(plan.nCount - 1)] = rest;
    return plan;
}

int64_t SetPlanRow(TPartitionPlan& plan, uint32_t capacityMb, int row, int64_t typed) {
    const int last = plan.nCount - 1;
    if (row < 0 || row >= last) return 0;
    int64_t others = 0;
    for (int r = 0; r < last; ++r)
        if (r != row) others += plan.sizes[size_t(r)];
    const int64_t fits = (int64_t(capacityMb) - others) / 1024;
    // The floor of 1 wins over fits, so the last row can go negative; CheckPartitionPlan then
    // refuses the plan.
    const int64_t gb = std::max<int64_t>(std::min(typed, fits), 1);
    plan.sizes[size_t(row)] = gb * 1024;
    plan.sizes[size_t(last)] = int64_t(capacityMb) - gb * 1024 - others;
    return gb;
}

int CheckPartitionPlan(const TPartitionPlan& plan, uint32_t capacityMb) {
    int64_t sum = 0;
    for (int r = 0; r < plan.nCount; ++r) {
        if (plan.sizes[size_t(r)] < kMinPartitionMb) return r + 1;
        sum += plan.sizes[size_t(r)];
    }
    return sum > int64_t(capacityMb) ? plan.nCount : 0;
}

std::string PlanSizeText(int64_t mb) {
    char buf[32];
    if (mb >= 1024)
        std::snprintf(buf, sizeof buf, "%.2fGB", double(mb) / 1024.0);
    else if (mb > 0)
        std::snprintf(buf, sizeof buf, "%dMB", int(mb));
    else
        std::snprintf(buf, sizeof buf, "0MB");
    return buf;
}
