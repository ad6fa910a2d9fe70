// End to end: a clip made by ffmpeg with two boxes on known tracks goes through the
// extraction engine, and the composer's filter pass, object pages and synopsis frames must
// show those two objects on their tracks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "osbase/tests/test_util.h"
#include "synopsis/condenser/condenser.h"
#include "synopsis/condenser/tests/motionscan_run.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Done {
    std::atomic<int> finished{0}, err{0}, objs{0}, len{0};
};

// Box 1: 40 x 32, x = 20 + 60 t, y = 120, shown from 0.4 s to 3.2 s.
// Box 2: 32 x 40, x = 290, y = 230 - 40 t, shown from 1.0 s to 3.6 s.
// Each box has dark stripes across its way, so that its inside shows motion too (a flat box
// that covers a textured background reads as a ghost to the engine).
double TrackX(int id, double t) { return id == 1 ? 20 + 60 * t : 290; }
double TrackY(int id, double t) { return id == 1 ? 120 : 230 - 40 * t; }

}  // namespace

TEST(CondenserMotionScan, TwoBoxesOfAClipComeBackOnTheirTracks) {
    corvane_test::CTempDir dir("condenser_e2e");
    const int w = 352, h = 288, frames = 100;
    const std::string clip = dir.File("clip.yuv");
    ASSERT_EQ(corvane_test::RunProgram(
                  {"ffmpeg", "-v", "error", "-y", "-filter_complex",
                   "color=c=0x606060:s=352x288:r=25:d=4,drawgrid=w=16:h=16:t=2:c=0x303030[bg];"
                   "color=c=red:s=40x32:r=25,drawgrid=w=8:h=100:t=2:c=0x800000[b1];"
                   "color=c=yellow:s=32x40:r=25,drawgrid=w=100:h=8:t=2:c=0x808000[b2];"
                   "[bg][b1]overlay=x='20+t*60':y=120:enable='between(t,0.4,3.2)':shortest=1[v1];"
                   "[v1][b2]overlay=x=290:y='230-t*40':enable='between(t,1.0,3.6)':shortest=1,format=yuv420p",
                   "-f", "rawvideo", clip}),
              0);
    const std::string data = dir.File("data");
    fs::create_directories(data);
    int reported = 0;
    ASSERT_EQ(condenser_test::RunMotionScan(clip, data, w, h, frames, 40, &reported), 0);
    ASSERT_EQ(reported, 2);

    setenv("TMPDIR", dir.Path().c_str(), 1);
    std::vector<char> dirs(OA_DATA_DIR_LEN, 0);
    snprintf(dirs.data(), dirs.size(), "%s", data.c_str());
    TOASynopOpenIn oin{sizeof oin, 1, dirs.data(), {}};
    void* hd = nullptr;
    ASSERT_EQ(OASynopOpen(&hd, &oin), 0);
    Done fd;
    TOAFilterIn fin{};
    fin.u32StructSize = sizeof fin;
    fin.l32FilterMode = 1;
    fin.tFilterTerms.s64StartTime = fin.tFilterTerms.s64EndTime = -1;
    fin.pfGetObjNumFunc = [](TOAFilterStatus* s, void* c) {
        auto* d = static_cast<Done*>(c);
        d->err = s->l32ErrCode, d->objs = s->l32ObjNum, d->finished = s->l32Finished;
    };
    fin.pvGetObjNumContext = &fd;
    fin.pfGetDirInfoFunc = [](TOADirReport*, void*) {};
    ASSERT_EQ(OASynopFilter(hd, &fin), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return fd.finished.load() == 1; }, 20000));
    EXPECT_EQ(fd.err, 0);
    ASSERT_EQ(fd.objs, 2);

    TOAGetFilterObjIn gi{sizeof gi, 0, 2, EM_CONDENSER_ASCEND_SORT_OBJ_BEGINTIME};
    TOAGetFilterObjOut go{sizeof go, 0, nullptr};
    ASSERT_EQ(OASynopGetFilterObj(hd, &gi, &go), 0);
    ASSERT_EQ(go.l32ObjNum, 2);
    const auto* objs = static_cast<const TOASynopFilterObjInfo*>(go.ptObjInfo);
    EXPECT_NEAR(double(objs[0].s64StartTime), 400, 120);
    EXPECT_NEAR(double(objs[0].s64EndTime), 3200, 120);
    EXPECT_NEAR(double(objs[1].s64StartTime), 1000, 120);
    std::map<int32_t, int> idOf{{objs[0].l32ObjID, 1}, {objs[1].l32ObjID, 2}};
    // The best pictures come back decoded from the coded records: red (luma 81) and yellow (210)
    // at their centres.
    for (int k = 0; k < 2; ++k) {
        TOASavePicIn si{sizeof si, 0, objs[k].l32ObjID};
        TOASavePicOut so{};
        so.u32StructSize = sizeof so;
        ASSERT_EQ(OASynopSavePic(hd, &si, &so), 0) << k;
        ASSERT_NE(so.ptPicFrame, nullptr);
        const TImage& img = so.ptPicFrame->tImg;
        const int32_t pw = img.atPlane[0].l32Width, ph = img.atPlane[0].l32Height;
        const auto* y = static_cast<const uint8_t*>(img.atPlane[0].pvBuffer);
        EXPECT_NEAR(y[(ph / 2) * pw + pw / 2], k == 0 ? 81 : 210, 12) << "object " << k + 1;
    }

    // Planning waits for the segment's filter-groups file, written right after the report.
    Done pd;
    for (int tries = 0; tries < 200 && pd.finished == 0; ++tries) {
        TOASynopSPIn sp{sizeof sp, 5,
                        [](TOAStartPlayStatus* s, void* c) {
                            auto* d = static_cast<Done*>(c);
                            d->err = s->l32ErrCode, d->len = s->l32PlayLen, d->finished = s->l32Finished;
                        },
                        &pd};
        ASSERT_EQ(OASynopStartPlay(hd, &sp), 0);
        corvane_test::WaitUntil([&] { return pd.finished.load() == 1; }, 2000);
    }
    ASSERT_EQ(pd.finished, 1);
    ASSERT_EQ(pd.err, 0);
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    int boxes = 0;
    for (int f = 0; f < pd.len; ++f) {
        TOASynopIn in{sizeof in, f};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, w, h, pic.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
        const int32_t r = OASynopPlay(hd, &in, &out);
        if (r == OA_ERR_NO_OBJECT_IN_FRAME) continue;
        ASSERT_EQ(r, 0) << f;
        const auto* t = static_cast<const TOASynopObjInfo*>(out.ptObjInfo);
        for (int k = 0; k < out.l32ObjNum; ++k) {
            const int id = idOf[t[k].l32ObjId];
            ASSERT_NE(id, 0);
            const double sec = double(t[k].s64InstTime) / 1000.0;
            // The engine's boxes keep a margin round the foreground: their centres follow the track.
            const double cx = TrackX(id, sec) + (id == 1 ? 20 : 16), cy = TrackY(id, sec) + (id == 1 ? 16 : 20);
            EXPECT_NEAR(t[k].l32X + t[k].l32Width / 2.0, cx, 10) << "object " << id << " at " << sec;
            EXPECT_NEAR(t[k].l32Y + t[k].l32Height / 2.0, cy, 10) << "object " << id << " at " << sec;
            ++boxes;
        }
    }
    EXPECT_GT(boxes, 100);
    EXPECT_EQ(OASynopClose(hd), 0);
}
