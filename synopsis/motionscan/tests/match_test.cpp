// Matching blobs of two frames into tracklets: groups, direct links, colour assignment,
// relations of splits and merges, and the work buffer's limits.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "synopsis/motionscan/tests/match_fixture.h"

using motionscan_test::kBlue;
using motionscan_test::kRed;
using motionscan_test::TMatchScene;

namespace {

// Each scene is painted, matched once and judged by what the matcher leaves in the track: link
// counts, tracklet ids and relations. A linked current blob has l32PredCnt 1 and carries the
// previous blob's tracklet id, while an unlinked one takes the next free id after the existing
// tracklets. Relations joins the per-group lists in their stored order, so a test can index them
// as one list.
std::vector<TTrackletRelation> Relations(const TObjTrack& t) {
    std::vector<TTrackletRelation> v;
    for (const auto& g : t.tRelations) v.insert(v.end(), g.begin(), g.end());
    return v;
}

}  // namespace

TEST(MotionScanMatch, WithoutPreviousBlobsEveryBlobStartsATrackletInBlobOrder) {
    TMatchScene s;
    // Five existing tracklets occupy ids 0 to 4, so the three blobs must get 5, 6 and 7 and leave
    // 8 as the next id.
    s.track.tTracklets.resize(5);
    s.Cur({2, 2, 6, 6}, 10);
    s.Cur({20, 2, 6, 6}, 11);
    s.Cur({40, 2, 6, 6}, 12);
    EXPECT_EQ(s.Match(), 0);
    ASSERT_EQ(s.track.tCurBlobs.size(), 3u);
    for (l32 k = 0; k < 3; ++k) {
        EXPECT_EQ(s.track.tCurBlobs[size_t(k)].l32TrackletID, 5 + k);
        EXPECT_EQ(s.track.tCurBlobs[size_t(k)].l32ChainID, 5 + k);
        EXPECT_EQ(s.track.tCurBlobs[size_t(k)].l32PredCnt, 0);
    }
    EXPECT_EQ(s.track.l32NextTrackletID, 8);
    EXPECT_TRUE(s.track.tRelations.empty());
}

TEST(MotionScanMatch, WithoutCurrentBlobsEveryTrackletEndsAndForgetsItsRelations) {
    TMatchScene s;
    s.Prev({2, 2, 6, 6}, 10);
    s.Prev({20, 2, 6, 6}, 11);
    // A non-zero count is planted so that the later check for 0 proves a reset and not just an
    // untouched default.
    s.track.tTracklets[0].l32RelationCnt = 3;
    s.track.tTracklets[1].vInsts.resize(1);  // one sighting: dropped by the ending
    s.Match();
    EXPECT_EQ(s.track.tPrevBlobs[0].l32SuccCnt, 0);
    EXPECT_EQ(s.track.tPrevBlobs[1].l32SuccCnt, 0);
    // Prev gives ten sightings, so the last one has index 9.
    EXPECT_EQ(s.track.tPrevBlobs[0].l32LastInstIdx, 9);
    EXPECT_EQ(s.track.tTracklets[0].l32RelationCnt, 0);
    EXPECT_EQ(s.track.tTracklets[0].l32Group, 1) << "kept";
    EXPECT_EQ(s.track.tTracklets[0].tMotion.l32FirstArea, 36) << "ended with its motion summary";
    EXPECT_EQ(s.track.tTracklets[1].l32Group, 0) << "dropped";
    EXPECT_TRUE(s.track.tTracklets[1].vInsts.empty());
}

// The previous blob has area 100, and the larger area must stay strictly below ten times the
// smaller one. An 11 x 1 blob passes since 10 x 11 = 110 exceeds 100, while 1 x 10 fails since 10
// x 10 only equals it.
TEST(MotionScanMatch, OneToOnePairsLinkUnderATenfoldAreaChange) {
    struct {
        TVSRect cur;
        bool linked;
    } cases[] = {
        {{0, 0, 37, 27}, true},   // 999 < 10 x 100
        {{0, 0, 40, 25}, false},  // 1000: resolved by appearance, where the area test fails
        {{2, 2, 11, 1}, true},    // 10 x 11 > 100
        {{2, 2, 1, 10}, false},
    };
    for (const auto& c : cases) {
        TMatchScene s;
        s.Prev({0, 0, 10, 10}, 10);
        s.Cur(c.cur, 20);
        s.Match();
        const TVSBlob& b = s.track.tCurBlobs[0];
        EXPECT_EQ(b.l32PredCnt, c.linked ? 1 : 0) << c.cur.l32Width;
        EXPECT_EQ(b.l32TrackletID, c.linked ? 0 : 1);
        EXPECT_EQ(s.track.tPrevBlobs[0].l32SuccCnt, c.linked ? 1 : 0);
        // The overlap is counted whether or not the pair links.
        EXPECT_EQ(b.l32OverlapCnt, 1);
        const auto rel = Relations(s.track);
        ASSERT_EQ(rel.size(), c.linked ? 0u : 1u);
        if (!c.linked) {
            // The unlinked blob starts tracklet 1, and the relation names where it came from:
            // tracklet 0 at its last sighting, index 9.
            EXPECT_EQ(rel[0].l32TrackletID, 0);
            EXPECT_EQ(rel[0].l32InstIdx, 9);
            EXPECT_EQ(rel[0].l32BlobIdx, 0);
            EXPECT_EQ(rel[0].l32PredCnt, 0);
            EXPECT_EQ(s.track.tTracklets[0].l32RelationCnt, 1);
        }
    }
}

TEST(MotionScanMatch, ARejectedBlobUsesAnIdAndLeavesTheRelationsCountingWithoutIt) {
    // A previous blob splits into two halves; a rejected blob stands before them.
    TMatchScene s;
    s.Prev({10, 4, 20, 10}, 10);
    // This blob has no area, so the matcher removes it from tCurBlobs, but only after it has used
    // up an id.
    s.Cur({0, 0, 0, 0}, 19);
    s.Cur({10, 4, 10, 10}, 20);
    s.Cur({20, 4, 10, 10}, 21);
    s.Match();
    ASSERT_EQ(s.track.tCurBlobs.size(), 2u);
    EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 2) << "the rejected blob took id 1";
    EXPECT_EQ(s.track.tCurBlobs[1].l32TrackletID, 3);
    EXPECT_EQ(s.track.tPrevBlobs[0].l32SuccCnt, 0) << "halves fail the area test";
    const auto rel = Relations(s.track);
    ASSERT_EQ(rel.size(), 2u);
    // The indices must refer to the list after the removal, giving 0 and 1 in either order.
    // Counted with the rejected blob they would be 1 and 2, with a sum of 3.
    EXPECT_EQ(rel[0].l32BlobIdx + rel[1].l32BlobIdx, 0 + 1);
    EXPECT_EQ(rel[0].l32PredCnt, 0);
    EXPECT_EQ(rel[1].l32PredCnt, 0);
    EXPECT_EQ(s.track.tTracklets[0].l32RelationCnt, 2);
}

TEST(MotionScanMatch, TheForestMustFitTheWorkBuffer) {
    // The forest takes 8 bytes for each blob of both frames, so one previous and one current blob
    // need exactly 16.
    for (l32 size : {16, 15}) {
        TMatchScene s;
        s.Prev({0, 0, 10, 10}, 10);
        s.Cur({1, 1, 10, 10}, 20);
        s.Match(size);
        if (size == 16) {
            ASSERT_EQ(s.track.tCurBlobs.size(), 1u);
            EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 0);
        } else {
            // When the forest does not fit, the current blobs are cleared and no link is made, yet
            // the stale successor count of 7 is still reset.
            EXPECT_TRUE(s.track.tCurBlobs.empty());
            EXPECT_EQ(s.track.tPrevBlobs[0].l32SuccCnt, 0);
            EXPECT_EQ(s.track.tTracklets[0].tMotion.l32FirstArea, 0) << "the ending did not run";
        }
    }
}

TEST(MotionScanMatch, SplitsAndMergesAreResolvedByAreaAndColour) {
    {  // a split: the part of its own size and colour continues, the small part starts
        TMatchScene s;
        s.Prev({10, 4, 20, 10}, 10);
        s.Cur({10, 4, 18, 10}, 20);
        // Columns 28 to 31 reach only two columns into the previous blob, which ends at 29. That
        // is enough to join the group, but 40 pixels against 200 is too small to continue it.
        s.Cur({28, 4, 4, 10}, 21);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 0);
        EXPECT_EQ(s.track.tCurBlobs[1].l32TrackletID, 1);
        const auto rel = Relations(s.track);
        ASSERT_EQ(rel.size(), 1u);
        EXPECT_EQ(rel[0].l32BlobIdx, 1);
        EXPECT_EQ(rel[0].l32PredCnt, 0);
    }
    {  // a merge: the large one continues, the small one ends into it
        TMatchScene s;
        s.Prev({10, 4, 20, 10}, 10);
        // The blue blob touches the merged one only in column 31. The merged area of 220 is close
        // to red's 200 and far from blue's 40.
        s.Prev({31, 4, 4, 10}, 11, kBlue);
        s.Cur({10, 4, 22, 10}, 20);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 0);
        EXPECT_EQ(s.track.tPrevBlobs[1].l32SuccCnt, 0);
        const auto rel = Relations(s.track);
        ASSERT_EQ(rel.size(), 1u);
        EXPECT_EQ(rel[0].l32TrackletID, 1);
        // A count of 1 marks a tracklet ending into a blob that another tracklet already
        // continues; 0 marks a blob that starts a new tracklet.
        EXPECT_EQ(rel[0].l32PredCnt, 1);
        EXPECT_EQ(s.track.tTracklets[1].l32RelationCnt, 1);
    }
    // area bounds in a split group: 130 against 100 never links, 129 may
    for (auto [pw, ph, linked] : {std::tuple{13, 10, false}, std::tuple{43, 3, true}}) {
        TMatchScene s;
        s.Prev({0, 0, pw, ph}, 10);
        s.Cur({0, 0, 10, 10}, 20);
        // This second blob makes the case a split. Alone, 130 against 100 would be a one-to-one
        // pair and link under the tenfold limit.
        s.Cur({11, 0, 2, 2}, 21);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32PredCnt, linked ? 1 : 0) << pw;
    }
}

TEST(MotionScanMatch, CrossingBlobsKeepTheirTrackletsByColour) {
    {  // red above blue before, blue left of red now: every pair overlaps, colour decides
        TMatchScene s;
        s.Prev({4, 2, 20, 6}, 10, kRed);
        s.Prev({4, 8, 20, 6}, 11, kBlue);
        // Every current blob covers 10 x 6 = 60 pixels of each previous one, and all areas are
        // 120, so neither position nor size can favour a pairing.
        s.Cur({4, 2, 10, 12}, 20, kBlue);
        s.Cur({14, 2, 10, 12}, 21, kRed);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 1);
        EXPECT_EQ(s.track.tCurBlobs[1].l32TrackletID, 0);
        EXPECT_EQ(s.track.tCurBlobs[0].l32ChainID, 1);
        EXPECT_EQ(s.track.tCurBlobs[0].l32OverlapCnt, 2);
        EXPECT_EQ(s.track.tPrevBlobs[0].l32OverlapCnt, 2);
        EXPECT_TRUE(s.track.tRelations.empty()) << "both tracklets go on";
    }
    {  // blue's blob lies mostly on red's old place; its colour gives it blue's tracklet
        TMatchScene s;
        s.Prev({4, 4, 10, 10}, 10, kRed);
        s.Prev({14, 4, 10, 10}, 11, kBlue);
        // Columns 6 to 15 share 80 pixels with old red and only 20 with old blue, so choosing by
        // overlap would give the wrong tracklet.
        s.Cur({6, 4, 10, 10}, 20, kBlue);
        // Starting at column 16, this blob misses old red, which ends at 13. Matching colour
        // cannot link a pair that does not overlap, so it starts tracklet 2.
        s.Cur({16, 4, 10, 10}, 21, kRed);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32TrackletID, 1);
        EXPECT_EQ(s.track.tCurBlobs[1].l32TrackletID, 2) << "red's new blob never touched red";
        EXPECT_EQ(s.track.tPrevBlobs[0].l32SuccCnt, 0);
        const auto rel = Relations(s.track);
        ASSERT_EQ(rel.size(), 2u);
        EXPECT_EQ(rel[0].l32PredCnt, 0) << "new tracklets first";
        // The new tracklet is related to blue's, the only old blob it overlaps, even though blue
        // itself goes on in blob 0.
        EXPECT_EQ(rel[0].l32TrackletID, 1);
        EXPECT_EQ(rel[0].l32BlobIdx, 1);
        EXPECT_EQ(rel[1].l32PredCnt, 1);
        EXPECT_EQ(rel[1].l32TrackletID, 0);
        EXPECT_EQ(rel[1].l32BlobIdx, 0);
    }
}

TEST(MotionScanMatch, WithoutRoomForTwoColourModelsNothingInAGroupLinks) {
    for (l32 rest : {2 * VS_COLOR_MODEL_BYTES, 2 * VS_COLOR_MODEL_BYTES - 1}) {
        TMatchScene s;
        s.Prev({10, 4, 20, 10}, 10);
        s.Cur({10, 4, 18, 10}, 20);
        s.Cur({28, 4, 4, 10}, 21);
        // The first 24 bytes hold the forest of three blobs and the rest is left for colour
        // models. One byte short of two models, the blobs survive but the pair that links in the
        // split test above stays unlinked.
        s.Match(8 * 3 + rest);
        // two current blobs: with two slices only the first gets a model, which is enough here
        EXPECT_EQ(s.track.tCurBlobs[0].l32PredCnt, rest == 2 * VS_COLOR_MODEL_BYTES ? 1 : 0) << rest;
    }
}

TEST(MotionScanMatch, APairLinksOnlyWhenMostOfItsColourStays) {
    // The previous blob is red; the larger part of its split keeps red but for a blue band.
    for (auto [band, linked] : {std::tuple{2, true}, std::tuple{12, false}}) {
        TMatchScene s;
        s.Prev({10, 4, 20, 10}, 10);
        s.Cur({10, 4, 18, 10}, 20);
        s.Cur({28, 4, 4, 10}, 21);
        // Painting directly with label 20 recolours part of the first blob without adding another.
        // It must follow Cur, whose red would otherwise cover the band. Of 18 columns, a band of 2
        // leaves 16 red and the pair links; a band of 12 leaves only 6 and it does not.
        s.Paint(s.curImg, s.curLabel, {10, 4, band, 10}, 20, kBlue);
        s.Match();
        EXPECT_EQ(s.track.tCurBlobs[0].l32PredCnt, linked ? 1 : 0) << band;
    }
}
