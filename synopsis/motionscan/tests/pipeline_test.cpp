// End to end: synthetic videos through the exports, then the part files read back with a
// reader written from the file layout.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/idx_reader.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_attr.h"
#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_handle.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;
using corvane_test::CTempDir;

namespace {

struct TRun {
    std::vector<TOAObjInfo> reports;
    int partDoneAt = -1;
};

// Feeds frames 0..n-1 at dt apart, then drains the remaining reports.
TRun RunVideo(CSynthVideo& video, const char* dir, int n, s64 dt, TOAExtraParam* pParam = nullptr) {
    TRun r;
    TOAExtraParam p = pParam ? *pParam : MakeParam(video.Width(), video.Height(), dir);
    void* h = nullptr;
    EXPECT_EQ(MotCutOpen(&h, &p), 0u);
    if (!h) return r;
    for (int i = 0; i < n; ++i) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, s64(i) * dt), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        EXPECT_EQ(MotCutProcess(h, &in, &out), 0u);
        for (int k = 0; k < out.l32ObjNum; ++k) r.reports.push_back(out.ptObjInfo[k]);
        EXPECT_EQ(out.l32UnUsedImgNum, 1);
        if (out.l32PartDone && r.partDoneAt < 0) r.partDoneAt = i;
    }
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    for (int guard = 0; guard < 100; ++guard) {
        EXPECT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
        for (int k = 0; k < rem.tExtraOut.l32ObjNum; ++k) r.reports.push_back(rem.tExtraOut.ptObjInfo[k]);
        if (rem.l32RemainsEnd) break;
    }
    EXPECT_EQ(MotCutClose(h), 0u);
    return r;
}

TMover Mover(int x0, int y0, double vx, double vy, u8 y, u8 u, u8 v, int first = 10, int last = 1000) {
    return TMover{x0, y0, 40, 32, vx, vy, y, u, v, first, last};
}

}  // namespace

// A still scene's part, byte for byte: the header, one background entry for every frame,
// an empty activity value, no moving objects, and the tail.
TEST(MotionScanPipeline, AStillSceneWritesTheWholePartIndexLayout) {
    CTempDir dir("motscan");
    CSynthVideo video(64, 48);
    RunVideo(video, dir.Path().c_str(), 5, 1000);
    const auto idxFiles = Files(dir.Path(), ".idx");
    ASSERT_EQ(idxFiles.size(), 1u);
    const std::vector<u8> idx = ReadFile(idxFiles[0]);
    std::vector<u8> want;
    auto le32 = [&](u32 v) {
        for (int k = 0; k < 4; ++k) want.push_back(u8(v >> (8 * k)));
    };
    auto le64 = [&](u64 v) { le32(u32(v)), le32(u32(v >> 32)); };
    for (u32 v : {300u, 64u, 48u, 64u, 48u, 1u}) le32(v);            // version, frame and saving size, coded
    le32(3), le32(24), le32(1), le64(4), le32(0), le32(4), le32(0);  // one background: .dat byte 4, frames 0-4
    le32(4), le32(12), le32(1), le32(32), le32(0);                   // one activity value of 32 frames
    le32(1), le32(4), le32(0);                                       // no group
    le32(5), le64(0), le64(4000);                                    // frame count, part start, last time
    EXPECT_EQ(idx, want);
    const std::vector<u8> dat = ReadFile(Files(dir.Path(), ".dat")[0]);
    ASSERT_EQ(dat.size(), 4u + 64 * 48 * 3 / 2);  // the version, then the background picture
    EXPECT_EQ(LoadLe32(dat.data()), 300u);
}

TEST(MotionScanPipeline, OneMoverGivesOneObjectWithItsDirectionAndTimes) {
    struct Case {
        TMover m;
        l32 dir;
    };
    const Case cases[] = {
        {Mover(10, 120, 3, 0, 200, 90, 170), 8},
        {Mover(300, 120, -3, 0, 40, 170, 90), 4},
        {Mover(150, 250, 0, -2.5, 220, 60, 60), 1},
    };
    for (const auto& c : cases) {
        CTempDir dir("motscan");
        CSynthVideo video(352, 288);
        video.movers = {c.m};
        video.movers[0].last = 90;
        const TRun r = RunVideo(video, dir.Path().c_str(), 120, 40);
        ASSERT_EQ(r.reports.size(), 1u) << c.dir;
        const TOAObjInfo& o = r.reports[0];
        EXPECT_EQ(o.l32Direction, c.dir);
        // The flat-coloured mover's class, as the colour rule gives it for a one-class histogram.
        l32 one[16] = {}, cls = 0;
        one[VSColorClass(c.m.y, c.m.u, c.m.v)] = 100;
        EXPECT_EQ(o.l32Color, VSObjColor(one, &cls));
        // seen from about its first frame (10) to its last (90), 40 ms apart
        EXPECT_NEAR(double(o.s64StartTime), 400, 120);
        EXPECT_NEAR(double(o.s64EndTime), 3600, 120);
        EXPECT_EQ(o.ptBestFrame, nullptr);
        EXPECT_GT(o.l32BestWidth, 30);
        EXPECT_LT(o.l32BestWidth, 60);

        const auto idx = Files(dir.Path(), ".idx");
        ASSERT_EQ(idx.size(), 1u);
        EXPECT_TRUE(std::regex_match(idx[0].filename().string(), std::regex("fn0_bt0_et[0-9]+_on1\\.idx")))
            << idx[0].filename();
        const TIdx x = ReadIdx(idx[0]);
        EXPECT_EQ(x.version, 300u);
        EXPECT_EQ(x.sw, 352);
        EXPECT_EQ(x.kinds, (std::vector<u32>{3, 4, 1}));
        EXPECT_EQ(x.frameCount, 120u);
        ASSERT_EQ(x.tracks.size(), 1u);
        EXPECT_EQ(x.tracks[0].obj, o.l32ObjID);
        EXPECT_EQ(x.hist.size(), 4u);  // values closed at frames 0, 32, 64 and 96
        EXPECT_EQ(x.bgCount, 1u);
        // every instance points at a coded record (byte count, then the codes) inside the .dat file
        EXPECT_EQ(x.coded, 1u);
        const auto dat = ReadFile(Files(dir.Path(), ".dat")[0]);
        EXPECT_EQ(LoadLe32(dat.data() + 0), 300u);
        for (const auto& i : x.tracks[0].insts) {
            EXPECT_EQ(i.part, 0);
            EXPECT_EQ(i.w % 2 + i.h % 2 + i.l % 2 + i.t % 2, 0);
            ASSERT_LE(size_t(i.offset) + 4, dat.size());
            const u32 L = LoadLe32(dat.data() + size_t(i.offset));
            EXPECT_GT(L, 0u);
            EXPECT_LE(size_t(i.offset) + 4 + L, dat.size());
        }
        const auto xmlBytes = ReadFile(Files(dir.Path(), ".xml")[0]);
        const std::string xml(xmlBytes.begin(), xmlBytes.end());
        EXPECT_EQ(
            xml.rfind("<clipdigest version=\"300\" objnum=\"1\">\n    <extraID>3230302c302c302c3030362c746d70", 0), 0u);
        EXPECT_NE(xml.find("<obj ID=\"" + std::to_string(o.l32ObjID) + "\">"), std::string::npos);
        EXPECT_NE(xml.find("<dir>" + std::to_string(c.dir) + "</dir>"), std::string::npos);
        EXPECT_NE(xml.find("<state>1</state>"), std::string::npos);
        EXPECT_EQ(xml.substr(xml.size() - 13), "</clipdigest>");
    }
}

TEST(MotionScanPipeline, CrossingMoversKeepTheirIdentifiers) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Mover(20, 110, 3, 0, 210, 80, 180, 10, 100), Mover(290, 130, -3, 0, 40, 180, 80, 10, 100)};
    const TRun r = RunVideo(video, dir.Path().c_str(), 130, 40);
    std::string seen;
    for (const auto& o : r.reports)
        seen += std::to_string(o.l32ObjID) + ": dir " + std::to_string(o.l32Direction) + " " +
                std::to_string(o.s64StartTime) + ".." + std::to_string(o.s64EndTime) + "; ";
    ASSERT_EQ(r.reports.size(), 2u) << seen;
    std::map<l32, l32> dirs;
    for (const auto& o : r.reports) dirs[o.l32Direction] = o.l32ObjID;
    EXPECT_EQ(dirs.count(8), 1u);
    EXPECT_EQ(dirs.count(4), 1u);
    // each object's tracklet runs through the crossing: it spans the whole time
    for (const auto& o : r.reports) EXPECT_GT(o.s64EndTime - o.s64StartTime, 3000) << o.l32ObjID;
}

TEST(MotionScanPipeline, AContinuedTrackletIsWrittenInTheGroupOfTheTrackletItContinues) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Mover(40, 120, 2, 0, 210, 90, 170, 10, 40), Mover(40, 120, 2, 0, 210, 90, 170, 71, 101)};
    const TRun r = RunVideo(video, dir.Path().c_str(), 140, 40);
    ASSERT_EQ(r.reports.size(), 1u);
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_EQ(idx.size(), 1u);
    const TIdx x = ReadIdx(idx[0]);
    EXPECT_EQ(x.groups, (std::vector<u32>{2}));
    ASSERT_EQ(x.tracks.size(), 2u);
    EXPECT_EQ(x.tracks[0].obj, r.reports[0].l32ObjID);
    EXPECT_EQ(x.tracks[1].obj, r.reports[0].l32ObjID);
    EXPECT_LT(x.tracks[0].start, x.tracks[1].start);
}

// Objects are numbered in turn as they are reported, whatever their tracklets: a mover that
// is lost and found again is one object of two tracklets, reported after a second mover
// that started with it and left first.
TEST(MotionScanPipeline, ObjectsAreNumberedInTurnAsTheyAreReported) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Mover(40, 120, 2, 0, 210, 90, 170, 10, 40), Mover(40, 120, 2, 0, 210, 90, 170, 71, 101),
                    Mover(250, 220, -2, 0, 40, 170, 90, 10, 60)};
    // Long enough for each object's time-out (30 s) to pass while frames come.
    const TRun r = RunVideo(video, dir.Path().c_str(), 900, 40);
    std::string seen;
    for (const auto& o : r.reports)
        seen += "| " + std::to_string(o.l32ObjID) + " " + std::to_string(o.s64StartTime) + ".." +
                std::to_string(o.s64EndTime);
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[0].l32ObjID, 1) << seen;
    EXPECT_LT(r.reports[0].s64EndTime, 3000) << "the second mover, gone first";
    EXPECT_EQ(r.reports[1].l32ObjID, 2);
    // The part index names the numbers: the first mover's two tracklets (group 1), then the other's.
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_EQ(idx.size(), 1u);
    const TIdx x = ReadIdx(idx[0]);
    ASSERT_EQ(x.tracks.size(), 3u);
    EXPECT_EQ(x.tracks[0].obj, 2);
    EXPECT_EQ(x.tracks[1].obj, 2);
    EXPECT_EQ(x.tracks[2].obj, 1);
}

TEST(MotionScanPipeline, PartsAreCutAtThePartLengthAndCarryTheirObjects) {
    CTempDir dir("motscan");
    CSynthVideo video(176, 144);
    // Frames one second apart; the mover crosses the part boundary at 300 000 ms. The frame of
    // 299 000 ms is still short of the part length, the frame of 300 000 ms reaches it exactly:
    // the part holds it and is cut while the next frame is managed, which starts the next part.
    video.movers = {TMover{-260, 60, 20, 16, 1, 0, 210, 80, 180, 280, 330}};
    TRun r;
    std::vector<int> handedAt;
    {
        TOAExtraParam p = MakeParam(video.Width(), video.Height(), dir.Path().c_str());
        void* h = nullptr;
        ASSERT_EQ(MotCutOpen(&h, &p), 0u);
        for (int i = 0; i < 340; ++i) {
            TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, s64(i) * 1000), nullptr};
            TOAExtraOut out{};
            out.u32StructSize = sizeof out;
            ASSERT_EQ(MotCutProcess(h, &in, &out), 0u);
            for (int k = 0; k < out.l32ObjNum; ++k) r.reports.push_back(out.ptObjInfo[k]), handedAt.push_back(i);
            if (out.l32PartDone && r.partDoneAt < 0) r.partDoneAt = i;
        }
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        for (int guard = 0; guard < 100; ++guard) {
            ASSERT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
            for (int k = 0; k < rem.tExtraOut.l32ObjNum; ++k)
                r.reports.push_back(rem.tExtraOut.ptObjInfo[k]), handedAt.push_back(340);
            if (rem.l32RemainsEnd) break;
        }
        ASSERT_EQ(MotCutClose(h), 0u);
    }
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_EQ(idx.size(), 2u);
    EXPECT_EQ(idx[0].filename().string(), "fn0_bt0_et300000_on1.idx");
    EXPECT_TRUE(idx[1].filename().string().rfind("fn1_bt301000_et", 0) == 0) << idx[1];
    const TIdx a = ReadIdx(idx[0]), b = ReadIdx(idx[1]);
    EXPECT_EQ(a.frameCount, 301u);
    EXPECT_EQ(a.partStart, 0);
    EXPECT_EQ(b.partStart, 301000);
    ASSERT_EQ(b.kinds.front(), 5u);  // carried objects come first
    ASSERT_EQ(a.tracks.size(), 1u);
    EXPECT_EQ(a.tracks[0].insts.back().time, 300000);
    EXPECT_EQ(b.carried, (std::vector<l32>{a.tracks[0].obj}));
    ASSERT_EQ(b.tracks.size(), 1u);
    EXPECT_EQ(b.tracks[0].obj, a.tracks[0].obj);
    EXPECT_EQ(b.tracks[0].insts.front().time, 301000);
    EXPECT_EQ(b.tracks[0].insts.front().part, 1);
    EXPECT_EQ(r.partDoneAt, 302);  // the switch is made while frame 301 is managed
    // The object is handed to the caller once, when it has ended in the second part, with its
    // times there; the first part lists it too, as the piece it wrote.
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_GT(handedAt[0], 330);
    EXPECT_EQ(r.reports[0].l32ObjID, a.tracks[0].obj);
    EXPECT_EQ(r.reports[0].s64StartTime, 301000);
    EXPECT_GE(r.reports[0].s64EndTime, 329000);
    for (const auto& f : Files(dir.Path(), ".xml")) {
        const auto bytes = ReadFile(f);
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<obj ID=\"" + std::to_string(a.tracks[0].obj) + "\">"),
                  std::string::npos)
            << f;
    }
    EXPECT_EQ(Files(dir.Path(), ".tmp").size(), 0u);
}

TEST(MotionScanPipeline, AMoverUnderBurntInTextIsDropped) {
    // The band is found in the first picture; a mover that stays inside it gives no object,
    // the same mover below it one.
    for (const int y0 : {13, 80}) {
        CTempDir dir("motscan");
        CSynthVideo video(176, 144);
        video.textBand = true;
        video.movers = {TMover{50, y0, 16, 10, 1, 0, 200, 90, 170, 10, 70}};
        const TRun r = RunVideo(video, dir.Path().c_str(), 100, 40);
        EXPECT_EQ(r.reports.size(), y0 == 13 ? 0u : 1u) << y0;
    }
}

TEST(MotionScanPipeline, RegionMaskKeepsMoversOutsideItOut) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {Mover(10, 200, 3, 0, 200, 90, 170, 10, 90)};
    // the region covers the upper half only; the mover runs in the lower half
    const std::string xml =
        "<ivsconfiginfo algtype=\"7001\"><videoinfo videotype=\"1\" width=\"352\" height=\"288\"/>"
        "<shape useatt=\"roi\"><point x=\"0\" y=\"0\"/><point x=\"0.99\" y=\"0\"/>"
        "<point x=\"0.99\" y=\"0.5\"/><point x=\"0\" y=\"0.5\"/></shape></ivsconfiginfo>";
    void* h = nullptr;
    ASSERT_EQ(MotCutXMLOpen(&h, xml.c_str()), 0u);
    TOAExtraSetParam sp{};
    sp.u32StructSize = sizeof sp;
    std::strcpy(sp.as8DataDir, dir.Path().c_str());
    std::strcpy(sp.as8FilePrefix, "cam");
    ASSERT_EQ(MotCutSetParam(h, &sp), 0u);
    size_t reports = 0;
    for (int i = 0; i < 120; ++i) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, i * 40), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ASSERT_EQ(MotCutProcess(h, &in, &out), 0u);
        reports += size_t(out.l32ObjNum);
    }
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    ASSERT_EQ(MotCutGetRemainsRst(h, &rem), 0u);
    reports += size_t(rem.tExtraOut.l32ObjNum);
    MotCutClose(h);
    EXPECT_EQ(reports, 0u);
    EXPECT_EQ(Files(dir.Path(), ".idx").size(), 1u);
}

TEST(MotionScanPipeline, AFailedPartWriteIsReportedAndKeepsTheTemporaryNames) {
    CTempDir dir("motscan");
    TOAExtraParam p = MakeParam(64, 48, dir.Path().c_str());
    void* pv = nullptr;
    ASSERT_EQ(MotCutOpen(&pv, &p), 0u);
    auto* h = static_cast<TVSHandle*>(pv);
    fclose(h->tFile.fpIdx);
    h->tFile.fpIdx = fopen("/dev/full", "wb");  // every write to it fails
    ASSERT_NE(h->tFile.fpIdx, nullptr);
    EXPECT_EQ(VSClosePart(h, 1000, 1), 0x80000005u);
    EXPECT_TRUE(fs::exists(dir / "bf0" / "cam.dat.tmp"));
    EXPECT_EQ(Files(dir.Path(), ".idx").size(), 0u);
    EXPECT_EQ(h->l32PartDone, 0);
    MotCutClose(pv);
}

TEST(MotionScanPipeline, BackgroundEntriesCoverTheFramesAndFollowBrightnessChanges) {
    CTempDir dir("motscan");
    CSynthVideo video(64, 48);
    video.brightFrom = 1200;
    video.brightAdd = 40;
    RunVideo(video, dir.Path().c_str(), 1400, 40);
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_EQ(idx.size(), 1u);
    const TIdx x = ReadIdx(idx[0]);
    ASSERT_GE(x.bg.size(), 2u);  // from frame 1000 on, and again after the change
    EXPECT_EQ(x.bg.front()[0], 0);
    for (size_t i = 1; i < x.bg.size(); ++i) EXPECT_EQ(x.bg[i][0], x.bg[i - 1][1] + 1);
    EXPECT_GE(x.bg.back()[0], 1200);
    EXPECT_EQ(x.bg.back()[1], l32(x.frameCount) - 1);
    EXPECT_EQ(x.hist.size(), 1400u / 32 + 1);
}

// The index lists the moving-object groups by group number, whatever their objects' numbers,
// and a group's tracklets by tracklet number.
TEST(MotionScanIndexFile, GroupsStandInGroupOrderAndTrackletsInTrackletOrder) {
    CTempDir dir("motscan_idx");
    TVSHandle h;
    const fs::path idx = dir.Path() / "part.idx";
    h.tFile.fpIdx = fopen(idx.c_str(), "wb");
    h.tFile.fpData = fopen((dir.Path() / "part.dat").c_str(), "wb");
    ASSERT_TRUE(h.tFile.fpIdx && h.tFile.fpData);
    struct {
        l32 id, obj, group;
    } const kTracklets[] = {{4, 2, 5}, {1, 7, 3}, {3, 7, 3}, {2, 9, 1}};
    for (const auto& k : kTracklets) {
        TTracklet t{};
        t.l32TrackletID = k.id, t.l32ObjID = k.obj, t.l32Group = k.group;
        TTrackInst i{};
        i.s64Time = 40 * k.id;
        t.vInsts = {i};
        h.vEnded.push_back(t);
    }
    ASSERT_EQ(VSWritePartIndex(&h, 1000), 0u);
    fclose(h.tFile.fpIdx);
    fclose(h.tFile.fpData);
    h.tFile.fpIdx = h.tFile.fpData = nullptr;
    const TIdx x = ReadIdx(idx);
    EXPECT_EQ(x.groups, (std::vector<u32>{1, 2, 1}));
    std::vector<l32> objs;
    for (const auto& t : x.tracks) objs.push_back(t.obj);
    EXPECT_EQ(objs, (std::vector<l32>{9, 7, 7, 2})) << "groups 1, 3 (tracklets 1 and 3), 5";
}
