// End to end on a clip made by ffmpeg: a red box laid over a grid moves right across a
// still scene; the engine must report one object moving right for the box's time span.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/idx_reader.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;
using corvane_test::RunProgram;

namespace {

// Runs a raw 352 x 288 4:2:0 clip of 25 frames per second through the engine and returns
// every report handed out.
std::vector<TOAObjInfo> RunClip(const std::string& clip, const std::string& dir, int frames) {
    const int w = 352, h = 288;
    std::ifstream f(clip, std::ios::binary);
    const size_t frameBytes = size_t(w) * h * 3 / 2;
    std::vector<u8> buf(frameBytes);
    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    std::snprintf(p.as8DataDir, sizeof p.as8DataDir, "%s", dir.c_str());
    std::snprintf(p.as8FilePrefix, sizeof p.as8FilePrefix, "clip");
    p.l32Width = w;
    p.l32Height = h;
    void* hd = nullptr;
    std::vector<TOAObjInfo> reports;
    EXPECT_EQ(MotCutOpen(&hd, &p), 0u);
    if (!hd) return reports;
    for (int i = 0; i < frames && f.read(reinterpret_cast<char*>(buf.data()), std::streamsize(frameBytes)); ++i) {
        TAlgFrame fr{};
        fr.s64TimeStamp = s64(i) * 40;
        UtiSetTImage(&fr.tImg, 0, UTI_FMT_I420, w, h, buf.data(), buf.data() + w * h, buf.data() + w * h * 5 / 4,
                     nullptr, 0, 0, 0, 0);
        TOAExtraIn in{sizeof in, &fr, nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        EXPECT_EQ(MotCutProcess(hd, &in, &out), 0u);
        reports.insert(reports.end(), out.ptObjInfo ? out.ptObjInfo : nullptr,
                       out.ptObjInfo ? out.ptObjInfo + out.l32ObjNum : nullptr);
    }
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    EXPECT_EQ(MotCutGetRemainsRst(hd, &rem), 0u);
    reports.insert(reports.end(), rem.tExtraOut.ptObjInfo, rem.tExtraOut.ptObjInfo + rem.tExtraOut.l32ObjNum);
    MotCutClose(hd);
    return reports;
}

}  // namespace

TEST(MotionScanFfmpegClip, TwoCrossingTexturedMoversKeepTheirIdentifiers) {
    CTempDir dir("motscan");
    const std::string clip = dir.File("cross.yuv");
    // A test pattern moving right and a gridded blue box moving left meet in the middle at
    // about 2 s, their paths overlapping by most of their height.
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-filter_complex",
                          "color=c=0x606060:s=352x288:r=25:d=4,drawgrid=w=16:h=16:t=2:c=0x303030[bg];"
                          "testsrc2=s=40x32:r=25[a];"
                          "color=c=0x2040c0:s=40x32:r=25,drawgrid=w=8:h=8:t=2:c=0xe0e020[b];"
                          "[bg][a]overlay=x='t*80-20':y=120:enable='between(t,0.4,3.6)':shortest=1[v];"
                          "[v][b]overlay=x='332-t*80':y=126:enable='between(t,0.4,3.6)':shortest=1,format=yuv420p",
                          "-f", "rawvideo", clip}),
              0);
    const std::vector<TOAObjInfo> reports = RunClip(clip, dir.Path(), 100);
    std::string seen;
    for (const auto& o : reports)
        seen += std::to_string(o.l32ObjID) + ": dir " + std::to_string(o.l32Direction) + " " +
                std::to_string(o.s64StartTime) + ".." + std::to_string(o.s64EndTime) + "; ";
    // One object each, moving its own way over its whole time span through the crossing.
    ASSERT_EQ(reports.size(), 2u) << seen;
    EXPECT_NE(reports[0].l32ObjID, reports[1].l32ObjID);
    std::map<l32, const TOAObjInfo*> byDir;
    for (const auto& o : reports) byDir[o.l32Direction] = &o;
    ASSERT_EQ(byDir.count(8), 1u) << seen;
    ASSERT_EQ(byDir.count(4), 1u) << seen;
    const auto idx = Files(dir.Path(), ".idx");
    ASSERT_EQ(idx.size(), 1u);
    const TIdx x = ReadIdx(idx[0]);
    for (const auto& [d, o] : byDir) {
        EXPECT_NEAR(double(o->s64StartTime), 400, 160) << seen;
        EXPECT_NEAR(double(o->s64EndTime), 3600, 160) << seen;
        // Its sightings stay on its own track: no step back to where the other mover was.
        std::vector<std::pair<s64, double>> centres;
        for (const auto& t : x.tracks)
            if (t.obj == o->l32ObjID)
                for (const auto& i : t.insts) centres.emplace_back(i.time, i.l + i.w / 2.0);
        std::sort(centres.begin(), centres.end());
        ASSERT_GT(centres.size(), 60u) << d;
        const double way = d == 8 ? 1.0 : -1.0;
        EXPECT_GT(way * (centres.back().second - centres.front().second), 200) << d;
        for (size_t k = 1; k < centres.size(); ++k)
            EXPECT_GT(way * (centres[k].second - centres[k - 1].second), -10) << d << " at " << centres[k].first;
    }
}

TEST(MotionScanFfmpegClip, AMovingBoxIsOneObjectMovingRight) {
    CTempDir dir("motscan");
    const int frames = 100;  // 4 s at 25 frames per second
    const std::string clip = dir.File("clip.yuv");
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-filter_complex",
                          "color=c=0x606060:s=352x288:r=25:d=4,drawgrid=w=16:h=16:t=2:c=0x303030[bg];"
                          // dark stripes across its way give the box a texture that shows its motion
                          "color=c=red:s=40x32:r=25,drawgrid=w=8:h=100:t=2:c=0x800000[box];"
                          "[bg][box]overlay=x='20+t*60':y=120:enable='between(t,0.4,3.2)':shortest=1,format=yuv420p",
                          "-f", "rawvideo", clip}),
              0);
    const std::vector<TOAObjInfo> reports = RunClip(clip, dir.Path(), frames);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].l32Direction, 8);
    EXPECT_NEAR(double(reports[0].s64StartTime), 400, 120);
    EXPECT_NEAR(double(reports[0].s64EndTime), 3200, 120);
}
