// End to end on a clip made by ffmpeg: a red box laid over a grid moves right across a
// still scene; the engine must report one object moving right for the box's time span.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;
using corvane_test::RunProgram;

TEST(MotionScanFfmpegClip, AMovingBoxIsOneObjectMovingRight) {
    CTempDir dir("motscan");
    const int w = 352, h = 288, frames = 100;  // 4 s at 25 frames per second
    const std::string clip = dir.File("clip.yuv");
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-y", "-filter_complex",
                          "color=c=0x606060:s=352x288:r=25:d=4,drawgrid=w=16:h=16:t=2:c=0x303030[bg];"
                          "color=c=red:s=40x32:r=25[box];"
                          "[bg][box]overlay=x='20+t*60':y=120:enable='between(t,0.4,3.2)':shortest=1,format=yuv420p",
                          "-f", "rawvideo", clip}),
              0);
    std::ifstream f(clip, std::ios::binary);
    const size_t frameBytes = size_t(w) * h * 3 / 2;
    std::vector<u8> buf(frameBytes);

    TOAExtraParam p{};
    p.u32StructSize = sizeof p;
    std::snprintf(p.as8DataDir, sizeof p.as8DataDir, "%s", dir.Path().c_str());
    std::snprintf(p.as8FilePrefix, sizeof p.as8FilePrefix, "clip");
    p.l32Width = w;
    p.l32Height = h;
    void* hd = nullptr;
    ASSERT_EQ(MotCutOpen(&hd, &p), 0u);
    std::vector<TOAObjInfo> reports;
    for (int i = 0; i < frames && f.read(reinterpret_cast<char*>(buf.data()), std::streamsize(frameBytes)); ++i) {
        TAlgFrame fr{};
        fr.s64TimeStamp = s64(i) * 40;
        UtiSetTImage(&fr.tImg, 0, UTI_FMT_I420, w, h, buf.data(), buf.data() + w * h, buf.data() + w * h * 5 / 4,
                     nullptr, 0, 0, 0, 0);
        TOAExtraIn in{sizeof in, &fr, nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ASSERT_EQ(MotCutProcess(hd, &in, &out), 0u);
        reports.insert(reports.end(), out.ptObjInfo ? out.ptObjInfo : nullptr,
                       out.ptObjInfo ? out.ptObjInfo + out.l32ObjNum : nullptr);
    }
    TOAExtraRemainsOut rem{};
    rem.u32StructSize = sizeof rem;
    rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
    ASSERT_EQ(MotCutGetRemainsRst(hd, &rem), 0u);
    reports.insert(reports.end(), rem.tExtraOut.ptObjInfo, rem.tExtraOut.ptObjInfo + rem.tExtraOut.l32ObjNum);
    MotCutClose(hd);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].l32Direction, 8);
    EXPECT_NEAR(double(reports[0].s64StartTime), 400, 120);
    EXPECT_NEAR(double(reports[0].s64EndTime), 3200, 120);
}
