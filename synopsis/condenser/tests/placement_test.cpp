// Group placement: the window rules of the descent and the background sampling it reads.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/condenser/oa_pass.h"

using namespace condenser;

namespace {

struct Placement : ::testing::Test {
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    TOAFilterData data{};
    TOAPass pass{};
    void SetUp() override {
        ASSERT_EQ(OAFilterDataInit(&data, pool), 0);
        ASSERT_EQ(OAPassInit(&pass, &data), 0);
    }
    void TearDown() override { OADestroyMemPool(pool); }
    void Background(int32_t first, int32_t last, int32_t brightness) {
        TOABgInfo b{0, first, last, 1, brightness, 0};
        OAVectorPushBack(data.ptFilterBgInfoVector, &b);
    }
    // A group of one still box over len frames from frame start.
    void Group(int32_t start, int32_t len, int32_t bg, int32_t x) {
        auto* g = static_cast<TOAGroup*>(OAListPushBack(pass.pt3DFilterGroupsList, sizeof(TOAGroup)));
        *g = {start, OAListCreate(pool), bg, len, len};
        auto* o = static_cast<TOAObj*>(OAListPushBack(g->pt2DObjsList, sizeof(TOAObj)));
        *o = {};
        o->l32ObjStart = start;
        o->ptObjInstList = OAListCreate(pool);
        for (int32_t k = 0; k < len; ++k) {
            TOAObjInst i{};
            i.l32X = x, i.l32Y = 10, i.l32Width = 20, i.l32Height = 20;
            OAListPushBackCopy(o->ptObjInstList, &i, sizeof i);
        }
    }
    void Prepare(int32_t frames, std::vector<int32_t> bgIds) {
        pass.l32FilterGroupCnt = OAListGetLength(pass.pt3DFilterGroupsList);
        OAVectorReserve(pass.pl32BMShowFrameList, pass.l32FilterGroupCnt);
        for (int32_t i = 0, z = 0; i < pass.l32FilterGroupCnt; ++i) OAVectorPushBack(pass.pl32BMShowFrameList, &z);
        OAVectorReserve(pass.pl32BMBgIdsList, frames);
        for (int32_t i = 0; i < frames; ++i) OAVectorPushBack(pass.pl32BMBgIdsList, &bgIds[i * bgIds.size() / frames]);
    }
    int32_t Show(int32_t g) { return *static_cast<int32_t*>(OAVectorAt(pass.pl32BMShowFrameList, g)); }
};

}  // namespace

TEST_F(Placement, AShortWindowPutsEveryGroupAtItsStart) {
    Background(0, 99, 100);
    Group(0, 10, 0, 0);
    Group(0, 10, 0, 0);
    Prepare(60, {0});
    OptimizeGroupSegment(&pass, 0, 1, 35, 54, 500);  // 19 frames
    EXPECT_EQ(Show(0), 3);
    EXPECT_EQ(Show(1), 3);
}

TEST_F(Placement, BrightnessAndOverlapMoveGroupsApart) {
    // Group 0 was recorded on the dark background, group 1 on the bright one; the window
    // shows the bright background first and the dark one later.
    Background(0, 49, 40);
    Background(50, 99, 200);
    Group(0, 20, 0, 10);
    Group(60, 20, 1, 10);
    Group(10, 200, 0, 10);  // as long as the window: it stays where it is
    Prepare(200, {1, 0});
    OptimizeGroupSegment(&pass, 0, 2, 0, 199, 500);
    EXPECT_GE(Show(0), 10);  // into the dark half (frames 100 on)
    EXPECT_LT(Show(1), 10);  // into the bright half
    EXPECT_EQ(Show(2), 0);
}

TEST_F(Placement, BoxesThatNeverMeetCostNothing) {
    Background(0, 99, 100);
    Group(0, 30, 0, 0);
    Group(0, 30, 0, 100);
    auto* a = OAListFirst<TOAGroup>(pass.pt3DFilterGroupsList);
    auto* b = OAListNext(a);
    EXPECT_EQ(GroupOverlapCost(a, b, 0, nullptr, nullptr), 0.f);
    b = a;
    EXPECT_EQ(GroupOverlapCost(a, b, 10, nullptr, nullptr), 20.f * 400.f);  // 20 shared frames of 20 x 20
}

TEST_F(Placement, ManyGroupsArePlacedInWindowsOfTheirWeight) {
    Background(0, 999, 100);
    for (int32_t i = 0; i < 500; ++i) Group(i, 10, 0, (i * 7) % 300);
    pass.l32FilterGroupCnt = 500;
    OptimizeManyGroups(&pass, 1000);
    ASSERT_EQ(OAVectorGetActualSize(pass.pl32BMShowFrameList), 500);
    ASSERT_EQ(OAVectorGetActualSize(pass.pl32BMBgIdsList), 1000);
    // Equal weights: the first window covers the first frames, the last one the end.
    EXPECT_LT(Show(0), 30);
    EXPECT_GT(Show(499), 60);
    for (int32_t g = 0; g < 500; ++g) EXPECT_LT(Show(g), 100) << g;
}
