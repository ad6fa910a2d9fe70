// Object assembly on the tracker state: re-identification with rival claims, split lists,
// candidate groups and the ending at a part switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "synopsis/motionscan/tests/match_fixture.h"
#include "synopsis/motionscan/tests/track_fixture.h"
#include "synopsis/motionscan/vs_link.h"
#include "synopsis/motionscan/vs_tracklet.h"

using motionscan_test::Track;

namespace {

// n sightings from frame `start` on x = 10 + dx * frame (w x 16 boxes), 40 ms a frame, with
// a colour histogram of 40 in class 1 and `grey` in class 10. Object 100 + id.
TTracklet Make(l32 id, l32 start, l32 n, l32 dx = 2, l32 grey = 8, l32 w = 20) {
    TTracklet t{};
    t.l32TrackletID = id;
    t.l32ObjID = 100 + id;
    t.l32Group = 1 + id;
    t.l32StartFrame = start;
    t.vInsts = Track(n, 10 + dx * start, 50, dx, 0, w, w < 16 ? w : 16);
    for (l32 k = 0; k < n; ++k) {
        t.vInsts[size_t(k)].l32FrameNo = start + k;
        t.vInsts[size_t(k)].s64Time = 40 * s64(start + k);
    }
    t.tMotion = VSTrackletMotion(t.vInsts);
    t.al32ColorHist[1] = 40;
    t.al32ColorHist[10] = grey;
    return t;
}

void Link(TTracklet& t, l32 id, l32 flag = 1) {
    t.vLinks.push_back(id);
    t.vLinkFlags.push_back(flag);
}

TVSBlob BlobOf(l32 id, l32 succ) {
    TVSBlob b;
    b.l32TrackletID = id;
    b.l32SuccCnt = succ;
    return b;
}

}  // namespace

TEST(MotionScanLink, ReidentificationTakesAPredecessorOfTheSameWaySizeAndTime) {
    struct {
        const char* what;
        TTracklet P;
        l32 flag;
        bool joins;
    } cases[] = {
        {"same way, size and colours", Make(0, 0, 12), 1, true},
        {"moving the opposite way", Make(0, 0, 12, -2), 1, false},
        {"less than a tenth of the size", Make(0, 0, 12, 2, 8, 4), 1, false},
        {"not for re-identification", Make(0, 0, 12), 0, false},
        {"ending after T started", Make(0, 45, 12), 1, false},
    };
    for (auto& c : cases) {
        TObjTrack t;
        t.tTracklets = {c.P, Make(1, 50, 12), Make(2, 0, 40)};
        TTracklet& T = t.tTracklets[1];
        T.bCarried = true;
        Link(T, 0, c.flag);
        Link(t.tTracklets[2], 0, 0);  // another previous blob's link to P's object
        t.tPrevBlobs = {BlobOf(1, 0), BlobOf(2, 0)};
        EXPECT_EQ(VSReidTracklet(&t, T), c.joins) << c.what;
        EXPECT_EQ(T.l32ObjID, c.joins ? 100 : 101) << c.what;
        EXPECT_EQ(t.tTracklets[2].vLinks[0], c.joins ? -1 : 0) << c.what;
        EXPECT_EQ(T.vLinks[0], 0) << "T's own links stay";
    }
}

TEST(MotionScanLink, AStillTrackedTrackletWithACloserClaimKeepsThePredecessor) {
    for (bool rivalHasBetter : {false, true}) {
        TObjTrack t;
        // P ended; T (carried, lost now) and X (still tracked) both list it.
        t.tTracklets = {Make(0, 0, 12, 2, 8), Make(1, 50, 12, 2, 30), Make(2, 50, 12, 2, 12), Make(3, 0, 12, 2, 12)};
        TTracklet& T = t.tTracklets[1];
        TTracklet& X = t.tTracklets[2];
        T.bCarried = true;
        Link(T, 0);
        Link(X, 0);
        if (rivalHasBetter) Link(X, 3);  // X's own colours: X does not need P
        t.tPrevBlobs = {BlobOf(1, 0), BlobOf(2, 1)};
        VSEndLostTracklets(&t);
        EXPECT_EQ(T.l32ObjID, rivalHasBetter ? 100 : 101) << rivalHasBetter;
        EXPECT_EQ(X.l32ObjID, 102) << "the tracked tracklet is not ended";
    }
}

TEST(MotionScanLink, TheEndingDropsShortTrackletsAndGivesTheirPictureBack) {
    TObjTrack t;
    TAlgFrame frame{};
    t.tTracklets = {Make(0, 0, 6), Make(1, 0, 6), Make(2, 0, 1)};
    t.tTracklets[0].vInsts.back().s64Time = 199;
    t.tTracklets[0].ptBestFrame = &frame;
    t.tTracklets[1].vInsts.back().s64Time = 200;
    t.tTracklets[2].l32Successors = 1;
    t.tPrevBlobs = {BlobOf(0, 0), BlobOf(1, 0), BlobOf(2, 0)};
    VSEndLostTracklets(&t);
    EXPECT_EQ(t.tTracklets[0].l32Group, 0);
    EXPECT_TRUE(t.tTracklets[0].vInsts.empty());
    EXPECT_EQ(t.tTracklets[0].ptBestFrame, nullptr);
    ASSERT_EQ(t.vReleaseList.size(), 1u);
    EXPECT_EQ(t.vReleaseList[0], &frame);
    EXPECT_EQ(t.tTracklets[1].l32Group, 2);
    EXPECT_EQ(t.tTracklets[2].l32Group, 3) << "a successor keeps a single sighting";
}

TEST(MotionScanLink, APartSwitchEndsTheTrackedTrackletsOnly) {
    TObjTrack t;
    t.tTracklets = {Make(0, 0, 1), Make(1, 0, 12)};
    t.tPrevBlobs = {BlobOf(0, 1), BlobOf(1, 0)};
    std::vector<l32> ended;
    VSEndPartTracklets(&t, &ended);
    EXPECT_EQ(ended, std::vector<l32>{0});
    EXPECT_EQ(t.tTracklets[0].l32Successors, 2);
    EXPECT_EQ(t.tTracklets[0].l32Group, 1) << "kept with one sighting";
    EXPECT_EQ(t.tTracklets[1].l32Successors, 0);
    EXPECT_EQ(t.tTracklets[1].tMotion.l32FirstArea, 320) << "left as the matcher ended it";
}

TEST(MotionScanLink, SplitListsAreClearedForOwnMoversAndLinksAwayFromOtherWays) {
    {  // no successor: the split list goes
        TObjTrack t;
        t.tTracklets = {Make(0, 0, 12)};
        t.tTracklets[0].vSplits = {3};
        t.tTracklets[0].vSplitInsts = {1};
        VSPruneSplits(&t, t.tTracklets[0]);
        EXPECT_TRUE(t.tTracklets[0].vSplits.empty());
        EXPECT_TRUE(t.tTracklets[0].vSplitInsts.empty());
    }
    for (bool longSource : {false, true}) {  // a long mover keeps splits only from a long source
        TObjTrack t;
        t.tTracklets = {Make(0, 10, 120), longSource ? Make(1, 0, 120) : Make(1, 0, 20)};
        TTracklet& T = t.tTracklets[0];
        T.l32Successors = 1;
        T.vSplits = {1};
        T.vSplitInsts = {0};
        VSPruneSplits(&t, T);
        EXPECT_EQ(T.vSplits.size(), longSource ? 1u : 0u) << longSource;
    }
    {  // links to an object that went the other way go, with all of that object's tracklets
        TObjTrack t;
        t.tTracklets = {Make(0, 40, 12), Make(1, 0, 12, -2), Make(2, 14, 12), Make(3, 0, 12)};
        t.tTracklets[2].l32ObjID = 101;  // a later tracklet of the same object
        TTracklet& T = t.tTracklets[0];
        T.l32Successors = 1;
        Link(T, 1);
        Link(T, 2, 0);
        Link(T, 3);
        VSPruneSplits(&t, T);
        EXPECT_EQ(T.vLinks, (std::vector<l32>{-1, -1, 3}));
    }
}

TEST(MotionScanLink, ACandidateRecordsTheTrackletItSplitFromOnce) {
    TObjTrack t;
    t.tTracklets = {Make(0, 0, 400), Make(1, 399, 3), Make(2, 0, 10), Make(3, 0, 100), Make(4, 0, 400)};
    t.tTracklets[2].l32ObjID = 100;  // A's own object
    TTracklet &A = t.tTracklets[0], &B = t.tTracklets[1];
    Link(A, 2);  // same object as A
    Link(A, 3);  // ended 12 s before B's sighting
    Link(A, 4);  // ended just now
    VSLinkCandidate(&t, TTrackCand{0, 399, 1, 2});
    VSLinkCandidate(&t, TTrackCand{0, 399, 1, 2});
    EXPECT_EQ(B.vSplits, std::vector<l32>{0}) << "A ended here: A itself, once";
    VSLinkCandidate(&t, TTrackCand{0, 100, 1, 1});
    EXPECT_EQ(B.vSplits, (std::vector<l32>{0, 4}));
    EXPECT_EQ(B.vSplitInsts, (std::vector<l32>{2, 1}));
}

TEST(MotionScanLink, CandidateGroupsLinkSplitsAndMergeTheirGroups) {
    TObjTrack t;
    t.tTracklets = {Make(0, 0, 12), Make(1, 12, 1), Make(2, 12, 1), Make(3, 0, 12)};
    TVSBlob b1 = BlobOf(1, 0), b2 = BlobOf(2, 0);
    t.tCurBlobs = {b1, b2};
    t.tRelations = {{TTrackletRelation{0, 11, 0, 0}, TTrackletRelation{0, 11, 1, 0}}};
    VSLinkCandidateGroups(&t, true, {3});
    EXPECT_TRUE(t.tTracklets[3].bCarried);
    for (l32 k : {1, 2}) {
        EXPECT_EQ(t.tTracklets[size_t(k)].vSplits, std::vector<l32>{0}) << k;
        EXPECT_EQ(t.tTracklets[size_t(k)].vSplitInsts, std::vector<l32>{0}) << k;
        EXPECT_EQ(t.tTracklets[size_t(k)].l32Continued, 1) << "a new tracklet of one sighting";
    }
    EXPECT_EQ(t.tTracklets[1].l32Group, t.tTracklets[2].l32Group);
    EXPECT_EQ(t.tTracklets[0].l32Group, 1) << "the source keeps its group";
}

namespace {

// Frame-by-frame driver over the matcher: sightings for the current blobs (new tracklets get
// object 100 + id and a group of their own), then the candidate groups.
struct TSequence {
    motionscan_test::TMatchScene s;
    l32 frame = 0, nextGroup = 1;

    void Frame(const std::vector<std::pair<TVSRect, motionscan_test::TColour>>& blobs) {
        for (size_t k = 0; k < blobs.size(); ++k) s.Cur(blobs[k].first, l32(10 + k), blobs[k].second);
        s.Match();
        for (const TVSBlob& b : s.track.tCurBlobs) {
            if (size_t(b.l32TrackletID) >= s.track.tTracklets.size()) {
                s.track.tTracklets.resize(size_t(b.l32TrackletID) + 1);
                TTracklet& t = s.track.tTracklets.back();
                t.l32TrackletID = b.l32TrackletID, t.l32ObjID = 100 + b.l32TrackletID;
                t.l32Group = nextGroup++, t.l32StartFrame = frame;
            }
            TTrackInst i{};
            i.s64Time = 40 * s64(frame), i.l32FrameNo = frame;
            i.l32X = b.tRect.l32Left, i.l32Y = b.tRect.l32Top, i.l32W = b.tRect.l32Width, i.l32H = b.tRect.l32Height;
            i.l32Area = i.l32W * i.l32H;
            s.track.tTracklets[size_t(b.l32TrackletID)].vInsts.push_back(i);
        }
        VSLinkCandidateGroups(&s.track, false, {});
        s.prevImg = s.curImg, s.prevLabel = s.curLabel;
        std::fill(s.curImg.begin(), s.curImg.end(), 0);
        std::fill(s.curLabel.begin(), s.curLabel.end(), 0);
        s.track.tPrevBlobs = s.track.tCurBlobs;
        s.track.tCurBlobs.clear();
        ++frame;
    }
};

}  // namespace

TEST(MotionScanLink, ACrossingThroughAMergedBlobLeavesSplitRecordsAndOneGroupForItsParts) {
    using motionscan_test::kBlue;
    using motionscan_test::kRed;
    TSequence q;
    const auto& v = q.s.track.tTracklets;
    for (l32 k = 0; k < 8; ++k) q.Frame({{{4 + k, 4, 10, 10}, kRed}, {{40 - k, 4, 10, 10}, kBlue}});
    q.Frame({{{12, 4, 32, 10}, kRed}});  // the two as one blob
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].vSplits, (std::vector<l32>{0, 1})) << "the merged blob came from both";
    EXPECT_EQ(v[2].vSplitInsts, (std::vector<l32>{0, 0}));
    EXPECT_EQ(v[2].l32Continued, 2) << "a carried count for each candidate of its first sighting";
    for (l32 k = 1; k < 6; ++k) q.Frame({{{12, 4, 32, 10}, kRed}});
    q.Frame({{{12, 4, 10, 10}, kBlue}, {{34, 4, 10, 10}, kRed}});
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[3].vSplits, std::vector<l32>{2});
    EXPECT_EQ(v[4].vSplits, std::vector<l32>{2});
    EXPECT_EQ(v[3].l32Group, v[4].l32Group) << "the parts share a group";
    EXPECT_NE(v[3].l32Group, v[2].l32Group);
    EXPECT_TRUE(v[2].vSplits.empty()) << "ended without a successor";
    for (l32 k = 1; k < 8; ++k) q.Frame({{{12 - k, 4, 10, 10}, kBlue}, {{34 + k, 4, 10, 10}, kRed}});
    q.Frame({});
    for (const TTracklet& t : v) {
        EXPECT_NE(t.l32Group, 0) << "every tracklet lasted long enough to be kept";
        EXPECT_GT(t.tMotion.l32FirstArea, 0) << "ended with its summary";
        EXPECT_TRUE(t.vSplits.empty());
    }
}
