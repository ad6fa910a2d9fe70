// The own-mode tracking step's bookkeeping: the link lists filled from a frame's split and
// merge relations, and the tracklets given back to the handle's lists after the step.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_objtrack.h"

namespace {

TTracklet Tracklet(l32 id, int sightings, s64 step = 40) {
    TTracklet t{};
    t.l32TrackletID = id;
    t.l32ObjID = 100 + id;
    for (int k = 0; k < sightings; ++k) {
        TTrackInst i{};
        i.s64Time = k * step;
        i.l32FrameNo = k;
        i.l32X = 10 + 2 * k, i.l32Y = 10, i.l32W = 8 + id, i.l32H = 8;
        i.l32Area = i.l32W * i.l32H;
        t.vInsts.push_back(i);
    }
    return t;
}

TVSBlob Blob(l32 tracklet, l32 succ = 0) {
    TVSBlob b;
    b.tRect = TVSRect{10, 10, 8, 8};
    b.l32TrackletID = tracklet;
    b.l32SuccCnt = succ;
    return b;
}

}  // namespace

TEST(MotionScanObjTrack, ANewTrackletOfASplitOrMergeMayContinueItsRelationGroup) {
    TObjTrack t;
    // 0 and 1 merged into the blob of new tracklet 3; 0 itself may continue 2 (a link
    // without its flag, copied as it is); 4 goes on from 1 and is no new tracklet.
    for (l32 id = 0; id < 5; ++id) t.tTracklets.push_back(Tracklet(id, id == 3 ? 1 : 12));
    t.tTracklets[0].vLinks = {2, -1};
    t.tTracklets[0].vLinkFlags = {0, 1};
    t.tCurBlobs = {Blob(3), Blob(4)};
    t.tRelations = {{{0, 11, 0, 0}, {1, 11, 0, 0}}, {{1, 11, 1, 1}}};
    VSFillRelationLinks(&t);
    VSFillRelationLinks(&t);
    EXPECT_EQ(t.tTracklets[3].vLinks, (std::vector<l32>{0, 2, 1}));
    EXPECT_EQ(t.tTracklets[3].vLinkFlags, (std::vector<l32>{1, 0, 1}));
    EXPECT_TRUE(t.tTracklets[4].vLinks.empty());
    // A tracklet that is not new any more takes no links.
    t.tTracklets[3].vLinks.clear();
    t.tTracklets[3].vInsts.push_back(t.tTracklets[3].vInsts[0]);
    VSFillRelationLinks(&t);
    EXPECT_TRUE(t.tTracklets[3].vLinks.empty());
}

TEST(MotionScanObjTrack, TrackletsGoBackActiveOrEndedAfterTheStep) {
    TVSHandle h;
    h.l32WorkW = 64, h.l32WorkH = 32;
    TObjTrack* t = VSTracker(&h);
    ASSERT_NE(t, nullptr);
    TAlgFrame frame{};
    h.vEnded = {Tracklet(0, 12)};
    h.vActive = {Tracklet(4, 12), Tracklet(1, 12), Tracklet(2, 3), Tracklet(3, 12)};
    h.vActive[2].ptBestFrame = &frame;
    h.l32NextTrackletID = 6;
    VSTrackTake(&h);
    EXPECT_TRUE(h.vActive.empty() && h.vEnded.empty());
    ASSERT_EQ(t->tTracklets.size(), 6u);
    EXPECT_EQ(t->tTracklets[3].vInsts.size(), 12u);
    // 4 goes on, 5 is new; 1 and 2 lost their blob to a rejected one after linking (the keep
    // test keeps 1 and drops the 80 ms of 2); 3 was ended by the matcher.
    t->tTracklets[5] = Tracklet(5, 1);
    t->tCurBlobs = {Blob(5), Blob(4)};
    t->tPrevBlobs = {Blob(4, 1), Blob(1, 1), Blob(2, 1), Blob(3, 0)};
    t->tTracklets[3].tMotion.l32FirstArea = 50;
    VSTrackGive(&h);
    ASSERT_EQ(h.vActive.size(), 2u);
    EXPECT_EQ(h.vActive[0].l32TrackletID, 4);
    EXPECT_EQ(h.vActive[1].l32TrackletID, 5);
    ASSERT_EQ(h.vEnded.size(), 3u);
    EXPECT_EQ(h.vEnded[0].l32TrackletID, 0);
    EXPECT_EQ(h.vEnded[1].l32TrackletID, 1);  // first area 72 before 50
    EXPECT_EQ(h.vEnded[1].tMotion.l32FirstArea, 72);
    EXPECT_EQ(h.vEnded[2].l32TrackletID, 3);
    EXPECT_EQ(h.vReleaseList, (std::vector<TAlgFrame*>{&frame}));
    EXPECT_TRUE(t->tTracklets[4].vInsts.empty());
    EXPECT_EQ(t->tPrevBlobs.size(), 2u);
}
