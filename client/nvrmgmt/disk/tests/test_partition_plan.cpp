// The create-partition plan: proposals per partition count, typed sizes kept within the disk,
// and the plans refused before anything is sent.
#include <gtest/gtest.h>

#include "client/nvrmgmt/disk/partition_plan.h"

namespace {

TEST(PartitionPlan, ProposalsSplitTheCapacityInWholeGigabytes) {
    const struct {
        uint32_t capacity;
        int index;
        int count;
        std::array<int64_t, kPlanRows> sizes;
        const char* lastText;
    } cases[] = {
        {1024000, 2, 3, {340992, 340992, 342016, 0}, "334.00GB"},
        {3000, 1, 2, {1024, 1976, 0, 0}, "1.93GB"},
        {3000, 3, 4, {0, 0, 0, 3000}, "2.93GB"},
        {953869, 0, 1, {953869, 0, 0, 0}, "931.51GB"},
        {1500, 0, 1, {1500, 0, 0, 0}, "1.46GB"},
        {0, 1, 2, {0, 0, 0, 0}, "0MB"},
        {700, 0, 1, {700, 0, 0, 0}, "700MB"},
    };
    for (const auto& c : cases) {
        const TPartitionPlan plan = SplitPartitionSizes(c.capacity, c.index);
        EXPECT_EQ(plan.nCount, c.count) << c.capacity << "/" << c.index;
        EXPECT_EQ(plan.sizes, c.sizes) << c.capacity << "/" << c.index;
        EXPECT_EQ(PlanSizeText(plan.sizes[size_t(plan.nCount - 1)]), c.lastText) << c.capacity << "/" << c.index;
    }
}

TEST(PartitionPlan, ATypedSizeIsKeptWithinTheDiskAndTheLastRowTakesTheRest) {
    const uint32_t capacity = 953869;  // 931 GB and 525 MB
    const struct {
        int index, row;
        int64_t typed, kept, last;
    } cases[] = {
        {1, 0, 100, 100, 953869 - 102400},                       // fits
        {1, 0, 0, 1, 953869 - 1024},                             // below 1 GB: 1
        {1, 0, 5000, 931, 953869 - 931 * 1024},                  // more than the disk: what fits
        {2, 1, 10, 10, 953869 - 310 * 1024 - 10240},             // the other row keeps its 310 GB
        {3, 2, 900, 467, 953869 - 2 * 232 * 1024 - 467 * 1024},  // two rows of 232 GB leave 467
    };
    for (const auto& c : cases) {
        TPartitionPlan plan = SplitPartitionSizes(capacity, c.index);
        EXPECT_EQ(SetPlanRow(plan, capacity, c.row, c.typed), c.kept) << c.index << "/" << c.row << "/" << c.typed;
        EXPECT_EQ(plan.sizes[size_t(c.row)], c.kept * 1024);
        EXPECT_EQ(plan.sizes[size_t(plan.nCount - 1)], c.last) << c.index << "/" << c.row << "/" << c.typed;
    }
    // The last row and a single partition are not editable.
    TPartitionPlan two = SplitPartitionSizes(capacity, 1);
    const TPartitionPlan before = two;
    EXPECT_EQ(SetPlanRow(two, capacity, 1, 5), 0);
    EXPECT_EQ(two.sizes, before.sizes);
}

TEST(PartitionPlan, PlansThatCannotBeCreatedAreRefusedByRow) {
    // 100 GB in three: two rows of 33 GB and the rest, all above 32 GB.
    EXPECT_EQ(CheckPartitionPlan(SplitPartitionSizes(102400, 2), 102400), 0);
    // 60 GB in two: 30 GB each, row 1 is too small.
    EXPECT_EQ(CheckPartitionPlan(SplitPartitionSizes(61440, 1), 61440), 1);
    // A disk below 3 GB proposes rows of 0 GB; once the other rows take the whole disk, the
    // 1 GB minimum leaves the last row negative.
    const uint32_t small = 3000;
    TPartitionPlan full = SplitPartitionSizes(small, 2);
    SetPlanRow(full, small, 0, 2);
    SetPlanRow(full, small, 1, 1);
    ASSERT_LT(full.sizes[2], 0);
    EXPECT_EQ(PlanSizeText(full.sizes[2]), "0MB");
    EXPECT_EQ(CheckPartitionPlan(full, small), 1);
    TPartitionPlan over{2, {40960, 40960, 0, 0}};
    EXPECT_EQ(CheckPartitionPlan(over, 61440), 2);
}

}  // namespace
