// The part switch: the tracklets still tracked end in the finished part, each object of the
// part is written and reported once with all its tracklets, and the objects that go on are
// carried into the next part.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/idx_reader.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_partswitch.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

TEST(MotionScanPartSwitch, AMoverHiddenForAWhileAndCutByThePartIsOneObject) {
    // The mover is shown in frames 10..40 and again in 71..101 on one path; the part is cut at
    // 3400 ms (frame 85) while its second tracklet runs. Ending there, that tracklet continues
    // the first one: the finished part holds one object of two tracklets, and the object goes
    // on into the next part under its identifier, to be handed out when it ends there, with
    // the times of that part.
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{40, 120, 40, 32, 2, 0, 210, 90, 170, 10, 40},
                    TMover{40, 120, 40, 32, 2, 0, 210, 90, 170, 71, 101}};
    TOAExtraParam p = MakeParam(352, 288, dir.Path().c_str());
    void* pv = nullptr;
    ASSERT_EQ(MotCutOpen(&pv, &p), 0u);
    static_cast<TVSHandle*>(pv)->s64PartLen = 3400;
    std::vector<TOAObjInfo> got;
    for (int i = 0; i < 150; ++i) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, s64(i) * 40), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ASSERT_EQ(MotCutProcess(pv, &in, &out), 0u) << i;
        got.insert(got.end(), out.ptObjInfo, out.ptObjInfo + out.l32ObjNum);
    }
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    for (int guard = 0; guard < 20; ++guard) {
        ASSERT_EQ(MotCutGetRemainsRst(pv, &rem), 0u);
        got.insert(got.end(), rem.tExtraOut.ptObjInfo, rem.tExtraOut.ptObjInfo + rem.tExtraOut.l32ObjNum);
        if (rem.l32RemainsEnd) break;
    }
    ASSERT_EQ(MotCutClose(pv), 0u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].s64StartTime, 86 * 40);
    EXPECT_NEAR(double(got[0].s64EndTime), 101 * 40, 80);
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_GE(idx.size(), 2u);
    const TIdx a = ReadIdx(idx[0]), b = ReadIdx(idx[1]);
    ASSERT_EQ(a.tracks.size(), 2u);
    EXPECT_EQ(a.tracks[0].obj, got[0].l32ObjID);
    EXPECT_EQ(a.tracks[1].obj, got[0].l32ObjID);
    EXPECT_EQ(a.groups, (std::vector<u32>{2}));
    EXPECT_EQ(b.carried, (std::vector<l32>{got[0].l32ObjID}));
    ASSERT_EQ(b.tracks.size(), 1u);
    EXPECT_EQ(b.tracks[0].obj, got[0].l32ObjID);
}

TEST(MotionScanPartSwitch, ThePartsTrackletsAreGatheredByObject) {
    // ids 0..4: objects 7, 9, 7 (still tracked), 9 (reported), 8 (no sightings)
    std::vector<TTracklet> t(5);
    const l32 obj[] = {7, 9, 7, 9, 8};
    for (l32 k = 0; k < 5; ++k) {
        t[size_t(k)].l32TrackletID = k;
        t[size_t(k)].l32ObjID = obj[k];
        t[size_t(k)].l32Group = 20 + k;
        t[size_t(k)].bReported = k == 3;
        if (k != 4)
            for (s64 s : {100 * k, 100 * k + 40}) {
                TTrackInst i{};
                i.s64Time = s;
                t[size_t(k)].vInsts.push_back(i);
            }
    }
    std::vector<TTracklet*> v;
    for (auto& x : t) v.push_back(&x);
    const std::vector<TVSObject> o = VSPartObjects(v, {false, false, true, false, false});
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].l32ObjID, 7);
    EXPECT_EQ(o[0].tTrackletIDs, (std::vector<l32>{0, 2}));
    EXPECT_EQ(o[0].s64StartTime, 0);
    EXPECT_EQ(o[0].s64EndTime, 240);
    EXPECT_EQ(o[0].l32GroupID, 20);
    EXPECT_TRUE(o[0].bTracked);
    EXPECT_EQ(o[1].l32ObjID, 9);
    EXPECT_EQ(o[1].tTrackletIDs, (std::vector<l32>{1}));
    EXPECT_FALSE(o[1].bTracked);
}

// Frames one second apart, the part cut at 300 000 ms: frame 300 reaches the part length and
// stays in the part; the call that manages frame 301 first matches it against frame 300, then
// cuts the part. A mover last shown in frame 300 is lost by that matching and ends in the
// finished part like any lost tracklet: it is not carried. A mover still shown in frame 301 is
// continued by it: its tracklet ends with the finished part and goes on as a piece, its
// sighting of frame 301 the first of the next part.
TEST(MotionScanPartSwitch, TheFrameThatCrossesThePartBoundaryIsMatchedBeforeThePartIsCut) {
    struct Case {
        int last;  // last frame the mover is shown in
        bool carried;
    };
    for (const Case c : {Case{300, false}, Case{301, true}, Case{310, true}}) {
        CTempDir dir("motscan");
        CSynthVideo video(176, 144);
        video.movers = {TMover{-260, 60, 20, 16, 1, 0, 210, 80, 180, 280, c.last}};
        TOAExtraParam p = MakeParam(176, 144, dir.Path().c_str());
        void* pv = nullptr;
        ASSERT_EQ(MotCutOpen(&pv, &p), 0u);
        std::vector<TOAObjInfo> got;
        for (int i = 0; i < 330; ++i) {
            TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, s64(i) * 1000), nullptr};
            TOAExtraOut out{};
            out.u32StructSize = sizeof out;
            ASSERT_EQ(MotCutProcess(pv, &in, &out), 0u) << i;
            got.insert(got.end(), out.ptObjInfo, out.ptObjInfo + out.l32ObjNum);
        }
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        for (int guard = 0; guard < 20; ++guard) {
            ASSERT_EQ(MotCutGetRemainsRst(pv, &rem), 0u);
            got.insert(got.end(), rem.tExtraOut.ptObjInfo, rem.tExtraOut.ptObjInfo + rem.tExtraOut.l32ObjNum);
            if (rem.l32RemainsEnd) break;
        }
        ASSERT_EQ(MotCutClose(pv), 0u);
        ASSERT_EQ(got.size(), 1u) << c.last;
        const auto idx = Files(dir.Path(), ".idx");
        ASSERT_EQ(idx.size(), 2u) << c.last;
        const TIdx a = ReadIdx(idx[0]), b = ReadIdx(idx[1]);
        ASSERT_EQ(a.tracks.size(), 1u) << c.last;
        EXPECT_EQ(a.tracks[0].obj, got[0].l32ObjID) << c.last;
        EXPECT_EQ(a.tracks[0].insts.back().time, 300000) << c.last;
        if (c.carried) {
            EXPECT_EQ(b.carried, (std::vector<l32>{got[0].l32ObjID})) << c.last;
            ASSERT_EQ(b.tracks.size(), 1u) << c.last;
            EXPECT_EQ(b.tracks[0].obj, got[0].l32ObjID) << c.last;
            EXPECT_EQ(b.tracks[0].insts.front().time, 301000) << c.last;
        } else {
            EXPECT_TRUE(b.carried.empty()) << c.last;
            EXPECT_TRUE(b.tracks.empty()) << c.last;
        }
    }
}
