// Best pictures of tracklets on hand-made tracker states: the edge bands, the order of
// grade and score, the holding of the candidate frame and one picture per object.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "synopsis/motionscan/vs_bestpic.h"
#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_match.h"

namespace {

const l32 kW = 64, kH = 48;

struct TBestPicFixture {
    TVSHandle h;
    TObjTrack* tr;
    std::vector<u8> img, label;
    TAlgFrame cand{}, other{};
    TOAExtraOut out{};

    TBestPicFixture(l32 l32PicBuf, l32 l32Tracklets) {
        h.l32WorkW = kW, h.l32WorkH = kH;
        h.l32SaveW = kW, h.l32SaveH = kH;
        h.l32IsSavePicBuf = l32PicBuf;
        h.l32FrameCnt = 5;
        h.vUnUsed.assign(4, nullptr);
        h.ptObjTrack = std::make_shared<TObjTrack>();
        tr = h.ptObjTrack.get();
        tr->tTracklets.resize(size_t(l32Tracklets));
        for (l32 k = 0; k < l32Tracklets; ++k) {
            tr->tTracklets[size_t(k)].l32TrackletID = k;
            tr->tTracklets[size_t(k)].l32ObjID = 100 + k;
        }
        img.assign(size_t(kW) * kH * 3 / 2, 128);
        label.assign(size_t(kW) * kH, 0);
        h.ptHeldCandFrame = &cand;
    }
    // A sighting of tracklet id on the frame before: its blob, continued (succ 1) or ended.
    TTracklet& See(l32 id, l32 x, l32 y, l32 w, l32 hh, l32 area, l32 succ = 1) {
        TTracklet& t = tr->tTracklets[size_t(id)];
        TTrackInst i{};
        i.l32X = x, i.l32Y = y, i.l32W = w, i.l32H = hh, i.l32Area = area;
        i.l32SaveX = x, i.l32SaveY = y, i.l32SaveW = w, i.l32SaveH = hh;
        i.s64Time = 40 * s64(t.vInsts.size());
        t.vInsts.push_back(i);
        TVSBlob b;
        b.l32TrackletID = id;
        b.l32SuccCnt = succ;
        tr->tPrevBlobs.push_back(b);
        return t;
    }
    void Step() {
        VSBestPicProcess(&h, &out, img.data(), label.data());
        tr->tPrevBlobs.clear();
    }
    l32 Refs(const TAlgFrame* f) const {
        for (const TVSPicEntry& e : h.vPicStore)
            if (e.ptFrame == f) return e.l32Refs;
        return 0;
    }
};

TEST(MotionScanBestPic, EdgeBandsAreTenWorkingPixelsWide) {
    struct TCase {
        l32 x, y, w, h, grade;
    } cases[] = {
        {10, 20, 8, 8, 1},  // x = 10 touches the left band
        {11, 20, 8, 8, 0}, {20, 10, 8, 8, 1},
        {20, 11, 8, 8, 0}, {46, 20, 8, 8, 1},  // 46 + 8 = 54 = W - 10
        {45, 20, 8, 8, 0}, {20, 30, 8, 8, 1},
        {20, 29, 8, 8, 0}, {0, 0, 64, 48, 4},  // every edge: still better than no picture
    };
    for (const TCase& c : cases) {
        TBestPicFixture f(0, 1);
        TTracklet& t = f.See(0, c.x, c.y, c.w, c.h, 10);
        f.Step();
        EXPECT_EQ(t.l32PicGrade, c.grade) << c.x << "," << c.y;
        EXPECT_TRUE(t.bBestSighting && !t.ptBestFrame) << "no frame is kept without the picture buffer";
    }
}

TEST(MotionScanBestPic, FewerEdgesWinFirstThenTheHigherScoreAndATieKeepsTheOldPicture) {
    struct TStep {
        l32 x, area;
        bool wins;
    } steps[] = {
        {0, 50, true},    // grade 1 beats the empty picture (grade 4)
        {20, 40, true},   // grade 0 beats grade 1 even with a lower score
        {0, 900, false},  // back at the border: more edges lose whatever the score
        {24, 40, false},  // same grade, same score: the old picture stays
        {28, 41, true},   // same grade, higher score
    };
    TBestPicFixture f(0, 1);
    s64 bestTime = -1;
    for (const TStep& s : steps) {
        TTracklet& t = f.See(0, s.x, 20, 8, 8, s.area);
        f.Step();
        if (s.wins) bestTime = t.vInsts.back().s64Time;
        EXPECT_EQ(t.s64BestTime, bestTime) << "x " << s.x << " area " << s.area;
    }
    EXPECT_EQ(f.tr->tTracklets[0].l32BestScore, 41);
    EXPECT_EQ(f.tr->tTracklets[0].l32BestWorkX, 28);
}

TEST(MotionScanBestPic, TheCandidateFrameIsKeptByItsTakersOrHandedBack) {
    {
        TBestPicFixture f(1, 3);
        f.See(0, 20, 20, 8, 8, 10);
        f.See(1, 30, 20, 8, 8, 10);
        f.See(2, 0, 0, 64, 48, 0);  // every edge and no score: no better than no picture
        f.Step();
        EXPECT_EQ(f.Refs(&f.cand), 2);
        EXPECT_EQ(f.tr->tTracklets[0].ptBestFrame, &f.cand);
        EXPECT_EQ(f.tr->tTracklets[2].ptBestFrame, nullptr);
        EXPECT_EQ(f.out.l32UnUsedImgNum, 0);
        EXPECT_EQ(f.h.ptHeldCandFrame, nullptr);
        // A better sighting on the next frame lets the old frame go once both holders moved.
        f.h.ptHeldCandFrame = &f.other;
        f.See(0, 24, 20, 8, 8, 20);
        f.See(1, 34, 20, 8, 8, 20);
        f.Step();
        EXPECT_EQ(f.Refs(&f.other), 2);
        ASSERT_EQ(f.out.l32UnUsedImgNum, 1);
        EXPECT_EQ(f.out.pptUnUsedImg[0], &f.cand);
    }
    {
        TBestPicFixture f(1, 1);
        f.Step();
        ASSERT_EQ(f.out.l32UnUsedImgNum, 1) << "untaken: back to the caller";
        EXPECT_EQ(f.out.pptUnUsedImg[0], &f.cand);
        EXPECT_TRUE(f.h.vPicStore.empty());
    }
    {
        TBestPicFixture f(1, 1);
        f.h.l32FrameCnt = 1;
        f.Step();
        EXPECT_EQ(f.out.l32UnUsedImgNum, 0) << "the task's first analysing call hands nothing back";
        // The frame is not lost: the next shift hands the left-over candidate back.
        VSShiftHeldFrames(&f.h, &f.out);
        ASSERT_EQ(f.out.l32UnUsedImgNum, 1);
        EXPECT_EQ(f.out.pptUnUsedImg[0], &f.cand);
    }
    {
        TBestPicFixture f(0, 1);
        f.See(0, 20, 20, 8, 8, 10);
        f.Step();
        f.Step();
        EXPECT_EQ(f.out.l32UnUsedImgNum, 0) << "without the picture buffer nothing is handed back here";
        EXPECT_EQ(f.tr->tTracklets[0].ptBestFrame, nullptr);
        EXPECT_TRUE(f.h.vPicStore.empty());
    }
}

TEST(MotionScanBestPic, AnObjectKeepsOnlyItsBestMembersPicture) {
    struct TCase {
        l32 firstArea, secondArea, secondX;
        l32 keeper;  // 0: the tracklet booked first, 1: the later one
    } cases[] = {
        {40, 40, 20, 0},  // equal edges and scores: the first booked keeps it
        {40, 41, 20, 1},  // the higher score
        {90, 10, 20, 1},  // the first touched an edge (x = 0), the later one none
    };
    for (const TCase& c : cases) {
        TBestPicFixture f(1, 2);
        f.tr->tTracklets[1].l32ObjID = 100;
        f.See(0, c.firstArea == 90 ? 0 : 20, 20, 8, 8, c.firstArea, 0);  // ends at once
        f.Step();
        EXPECT_EQ(f.h.mObjBestTrack.at(100), 0);
        f.h.ptHeldCandFrame = &f.other;
        f.See(1, c.secondX, 20, 8, 8, c.secondArea, 0);
        f.Step();
        const TAlgFrame* kept = c.keeper == 0 ? &f.cand : &f.other;
        const TAlgFrame* gone = c.keeper == 0 ? &f.other : &f.cand;
        EXPECT_EQ(f.h.mObjBestTrack.at(100), c.keeper) << c.secondArea;
        EXPECT_EQ(f.tr->tTracklets[size_t(c.keeper)].ptBestFrame, kept);
        EXPECT_EQ(f.tr->tTracklets[size_t(1 - c.keeper)].ptBestFrame, nullptr);
        EXPECT_EQ(f.Refs(kept), 1);
        ASSERT_EQ(f.out.l32UnUsedImgNum, 1) << c.secondArea;
        EXPECT_EQ(f.out.pptUnUsedImg[0], gone);
    }
}

TEST(MotionScanBestPic, TheColourCountsSampleEveryOtherLabelledPixelOfTheBox) {
    struct TCase {
        l32 w, h, count;
    } cases[] = {{8, 8, 16}, {1, 8, 0}, {8, 1, 0}, {9, 5, 8}};
    for (const TCase& c : cases) {
        TBestPicFixture f(0, 1);
        std::fill(f.label.begin(), f.label.end(), 12);
        for (size_t i = 0; i < size_t(kW) * kH; ++i) f.img[i] = 20;  // dark, no chroma: class 1
        TTracklet& t = f.See(0, 20, 20, c.w, c.h, 10);
        f.Step();
        l32 total = 0;
        for (l32 v : t.al32ColorHist) total += v;
        EXPECT_EQ(total, c.count) << c.w << "x" << c.h;
        EXPECT_EQ(t.al32ColorHist[VSColorClass(20, 128, 128)], c.count);
    }
    // Pixels the label map leaves out are not counted.
    TBestPicFixture f(0, 1);
    f.label[size_t(20) * kW + 20] = 11;
    TTracklet& t = f.See(0, 20, 20, 8, 8, 10);
    f.Step();
    l32 total = 0;
    for (l32 v : t.al32ColorHist) total += v;
    EXPECT_EQ(total, 1);
}

}  // namespace
