/*
 * Checks how OAMakePlayBgIds shares the play frames among the backgrounds by the activity recorded
 * under them. The helpers fill the background and histogram vectors, and Ids copies the result out
 * for comparison. The three vectors live in one pool, so destroying it is the only cleanup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "synopsis/condenser/oa_playbg.h"
#include "synopsis/condenser/oa_records.h"

using namespace condenser;

namespace {

struct PlayBg : ::testing::Test {
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAVector* bgs = OAVectorCreate(pool, 0, sizeof(TOABgInfo));
    TOAVector* hist = OAVectorCreate(pool, 0, 4);
    TOAVector* ids = OAVectorCreate(pool, 0, 4);
    void TearDown() override { OADestroyMemPool(pool); }
    void Bg(int32_t firstHistTime, int32_t lastHistTime) {
        // The seven words are laid out as one TOABgInfo: two for the 64-bit offset, then the first
        // and last frame.
        int32_t w[7] = {0, 0, firstHistTime, lastHistTime, 0, 0, 0};
        OAVectorPushBack(bgs, w);
    }
    void Hist(std::vector<uint32_t> v) {
        for (uint32_t c : v) OAVectorPushBack(hist, &c);
    }
    std::vector<int32_t> Ids() {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < OAVectorGetActualSize(ids); ++i)
            v.push_back(*static_cast<int32_t*>(OAVectorAt(ids, i)));
        return v;
    }
};

}  // namespace

TEST_F(PlayBg, OneBackgroundGivesZeros) {
    Bg(0, 99);
    Hist({5, 5});
    EXPECT_EQ(OAMakePlayBgIds(bgs, ids, hist, 50, 4), 4);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(PlayBg, FramesFollowTheActivityOfEachBackground) {
    Bg(0, 49);             // bins 0 and 1 at bin length 25
    Bg(50, 99);            // bins 2 and 3
    Hist({0, 0, 10, 10});  // all activity under the second background
    ASSERT_EQ(OAMakePlayBgIds(bgs, ids, hist, 25, 10), 10);
    auto v = Ids();
    // The second background holds 20 of the 20 counts, so it gets the 10 frames.
    EXPECT_EQ(std::count(v.begin(), v.end(), 1), 10);
    OAVectorReserve(hist, 4);  // empties it: now the activity is spread evenly
    Hist({10, 10, 10, 10});
    ASSERT_EQ(OAMakePlayBgIds(bgs, ids, hist, 25, 8), 8);
    v = Ids();
    // Each background now holds 20 of 40 counts, half of the 8 frames. Four ones also show that
    // the ten from the first call are gone.
    EXPECT_EQ(std::count(v.begin(), v.end(), 0), 4);
    EXPECT_EQ(std::count(v.begin(), v.end(), 1), 4);
}

TEST_F(PlayBg, EmptyHistogramEndsWithTheFramesAskedFor) {
    Bg(0, 49);
    Bg(50, 99);
    Hist({0, 0, 0});
    EXPECT_EQ(OAMakePlayBgIds(bgs, ids, hist, 25, 6), 6);
    EXPECT_EQ(OAVectorGetActualSize(ids), 6);
    EXPECT_EQ(OAMakePlayBgIds(bgs, ids, hist, 25, 0), -1);
    EXPECT_EQ(OAMakePlayBgIds(nullptr, ids, hist, 25, 3), -1);
}
