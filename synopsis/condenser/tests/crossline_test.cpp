/*
 * Builds object tracks as lists of boxes in a memory pool, asks the crossing test for a verdict on
 * each and compares it with a table. The fixture makes a fresh pool for each test and, once the
 * test body is done, checks the pool's free list before destroying it, so temporary memory that a
 * call kept shows up as a failure. The median filter and the check of line end points are tested
 * directly, the latter without a pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/condenser/oa_crossline.h"

using namespace condenser;

namespace {

struct Box {
    int32_t x, y, w, h;
};

struct CrossLine : ::testing::Test {
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    void TearDown() override {
        EXPECT_EQ(pool->tFreeList.l32ListLen, 1);  // every vector was given back
        OADestroyMemPool(pool);
    }
    int32_t Crosses(const std::vector<Box>& boxes, TOAPoint s, TOAPoint e) {
        TOAList* l = OAListCreate(pool);
        for (const Box& b : boxes) {
            TOAObjInst i{};
            i.l32X = b.x, i.l32Y = b.y, i.l32Width = b.w, i.l32Height = b.h;
            OAListPushBackCopy(l, &i, sizeof i);
        }
        const int32_t r = OAIsObjCrossLine(pool, l, s, e);
        OAListDestory(l);
        return r;
    }
};

// Both ends are included and a negative step walks upwards: 40 to 160 in steps of 10 gives 13
// boxes, 70 to 110 gives five.
std::vector<Box> Vertical(int32_t x, int32_t y0, int32_t y1, int32_t step) {
    std::vector<Box> v;
    for (int32_t y = y0; step > 0 ? y <= y1 : y >= y1; y += step) v.push_back({x, y, 10, 10});
    return v;
}

}  // namespace

TEST_F(CrossLine, DirectionBoxAndLengthDecide) {
    const TOAPoint a{0, 100}, b{200, 100};  // positive above the line, negative below
    const struct {
        const char* name;
        std::vector<Box> track;
        TOAPoint s, e;
        int32_t want;
    } cases[] = {
        {"downwards through the line", Vertical(50, 40, 160, 10), a, b, 1},
        {"upwards through the line", Vertical(50, 160, 40, -10), a, b, 0},
        {"past the line's end", Vertical(50, 40, 160, 10), a, {20, 100}, 0},
        {"five instances", Vertical(50, 70, 110, 10), a, b, 0},
        {"six instances", Vertical(50, 70, 120, 10), a, b, 1},
        {"straddling, corner sums falling", Vertical(50, 91, 99, 1), a, b, 1},
        {"straddling, corner sums rising", Vertical(50, 99, 91, -1), a, b, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Crosses(c.track, c.s, c.e), c.want) << c.name;
}

TEST_F(CrossLine, MedianFilterRemovesASingleJitter) {
    TOAVector* v = OAVectorCreate(pool, 9, 4);
    for (int32_t s : {1, 1, 1, 1, -1, 1, 1, 1, 1}) OAVectorPushBack(v, &s);
    ASSERT_EQ(MedianFilterSpecial(pool, v), 0);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(*static_cast<int32_t*>(OAVectorAt(v, i)), 1) << i;
    OAVectorDestroy(v);
}

TEST(CrossLineCheck, PointsMustLieInThePicture) {
    TOAFilterTerms t{};
    t.l32CrossLineNum = 2;
    t.atCrossLine[0] = {{0, 0}, {351, 287}};
    // In a picture 352 wide the last column is 351, so an x of 352 is already outside.
    t.atCrossLine[1] = {{10, 10}, {352, 10}};
    EXPECT_EQ(CheckCrossLine(&t, 352, 288), OA_E_CROSS_LINE);
    t.atCrossLine[1].tEnd.l32X = 351;
    EXPECT_EQ(CheckCrossLine(&t, 352, 288), 0);
    t.atCrossLine[1].tStart.l32Y = -1;
    EXPECT_EQ(CheckCrossLine(&t, 352, 288), OA_E_CROSS_LINE);
}
