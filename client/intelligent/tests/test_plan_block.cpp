// The area plan's block: what adding, deleting, filling and saving areas make of its bytes,
// against a block written out by hand, and a short answer of the NVR read no further.
#include <gtest/gtest.h>

#include <utility>

#include "client/intelligent/plan/plan_block.h"

namespace {

// Two unloading areas (cameras 3 and 5, time 30), the second deleted again; two refuelling
// areas (cameras 7 and 8 in slots 0 and 1, time 60), the second deleted again; then saved.
TEST(PlanBlock, AreasAddedDeletedAndSavedGiveTheHandWrittenBlock) {
    CPlanBlock plan;
    EXPECT_EQ(plan.AddUnloadArea(30), 0);
    plan.RenumberUnloadAreas({3});
    EXPECT_EQ(plan.AddUnloadArea(30), 1);
    plan.RenumberUnloadAreas({3, 5});
    plan.SetRefuelTime(60);
    EXPECT_EQ(plan.AddRefuelArea(), 4);
    plan.StoreRefuelArea(4, 60, {7, 8, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(plan.AddRefuelArea(), 5);
    plan.StoreRefuelArea(5, 60, {9, 0, 0, 0, 0, 0, 0, 0});
    plan.DeleteRefuelArea(5);
    plan.DeleteUnloadArea(5);
    plan.MarkUnloadEntries();

    CPlanBlock::TBytes golden{};
    const std::pair<size_t, uint8_t> set[] = {
        {0, 1},    {1, 1},                          // refuelling and unloading flags
        {2, 1},    {3, 1},    {4, 30},   {8, 3},    // entry 0: in use, area 1, time 30, camera 3
        {72, 1},   {74, 30},                        // entry 1: in use, deleted, its time kept
        {142, 1},  {212, 1},                        // entries 2 and 3: marked on saving
        {283, 5},  {284, 60}, {288, 7},  {296, 8},  // entry 4: area 5, time 60, cameras 7 and 8
        {354, 60}, {424, 60}, {494, 60},            // entries 5 to 7: the refuelling time only
    };
    for (const auto& [at, value] : set) golden[at] = value;
    EXPECT_EQ(plan.Bytes(), golden);
    EXPECT_EQ(plan.UnloadAreas(), std::vector<int>{0});
    EXPECT_EQ(plan.RefuelAreas(), std::vector<int>{4});
}

// A block read with its flags off may hold four numbered areas of a kind the window does not
// show: a new area of that kind takes the kind's first entry again, and deleting touches only
// the entries, the flags being the window's.
TEST(PlanBlock, WithFourNumberedEntriesANewAreaTakesTheFirstOneAgain) {
    CPlanBlock plan;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.AddUnloadArea(1), i);
        EXPECT_EQ(plan.AddRefuelArea(), 4 + i);
    }
    plan.SetFlags(false, false);
    EXPECT_EQ(plan.AddUnloadArea(9), 0);
    EXPECT_EQ(plan.Time(0), 9);
    EXPECT_EQ(plan.AddRefuelArea(), 4);
    EXPECT_TRUE(plan.UnloadFlag() && plan.RefuelFlag());
    for (int i = 4; i < 8; ++i) plan.DeleteRefuelArea(i);
    plan.DeleteUnloadArea(0);  // no camera in any of them: the first goes, the others stay
    EXPECT_EQ(plan.UnloadAreas(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(plan.RefuelAreas().empty());
    EXPECT_TRUE(plan.UnloadFlag() && plan.RefuelFlag());
}

TEST(PlanBlock, AShortAnswerFillsOnlyTheStart) {
    const uint8_t answer[4] = {1, 1, 1, 1};
    CPlanBlock plan;
    plan.Load(answer, sizeof answer);
    EXPECT_TRUE(plan.RefuelFlag());
    EXPECT_EQ(plan.AreaNumber(0), 1);
    EXPECT_EQ(plan.Time(0), 0);
    EXPECT_EQ(plan.Bytes()[561], 0);
}

}  // namespace
