// The picture buffer: kept caller frames counted per holder, the stored best picture and
// the frames' way back to the caller.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/byte_order.h"
#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_handle.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

namespace {

// A caller frame of its own, with luma stride wider than the picture.
struct TOwnFrame {
    std::vector<u8> y, u, v;
    TAlgFrame f{};
    TOwnFrame(const TAlgFrame& src, int pad) {
        const TImagePlane* s = src.tImg.atPlane;
        f = src;
        const int W = s[0].l32Width, H = s[0].l32Height;
        y.assign(size_t(W + pad) * H, 0);
        u.assign(size_t(W / 2) * (H / 2), 0);
        v.assign(u.size(), 0);
        for (int r = 0; r < H; ++r)
            std::memcpy(&y[size_t(r) * (W + pad)], static_cast<const u8*>(s[0].pvBuffer) + size_t(r) * s[0].l32Stride,
                        size_t(W));
        for (int r = 0; r < H / 2; ++r) {
            std::memcpy(&u[size_t(r) * (W / 2)], static_cast<const u8*>(s[1].pvBuffer) + size_t(r) * s[1].l32Stride,
                        size_t(W / 2));
            std::memcpy(&v[size_t(r) * (W / 2)], static_cast<const u8*>(s[2].pvBuffer) + size_t(r) * s[2].l32Stride,
                        size_t(W / 2));
        }
        f.tImg.atPlane[0].pvBuffer = y.data();
        f.tImg.atPlane[0].l32Stride = W + pad;
        f.tImg.atPlane[1].pvBuffer = u.data();
        f.tImg.atPlane[1].l32Stride = W / 2;
        f.tImg.atPlane[2].pvBuffer = v.data();
        f.tImg.atPlane[2].l32Stride = W / 2;
    }
};

// A frame of W x H with flat planes, for the store's unit tests.
struct TFlatFrame {
    std::vector<u8> buf;
    TAlgFrame f{};
    TFlatFrame(int W, int H) : buf(size_t(W) * H * 3 / 2, 100) {
        TImagePlane* p = f.tImg.atPlane;
        p[0] = {W, H, W, buf.data()};
        p[1] = {W / 2, H / 2, W / 2, buf.data() + size_t(W) * H};
        p[2] = {W / 2, H / 2, W / 2, buf.data() + size_t(W) * H * 5 / 4};
    }
};

}  // namespace

TEST(MotionScanPicStore, AFrameGoesBackWhenItsLastHolderReleasesItAndOnlyThen) {
    TVSHandle h;
    h.vUnUsed.assign(1, nullptr);
    TFlatFrame a(32, 16), b(32, 16);
    h.vPicStore = {{&a.f, 2}, {&b.f, 1}};
    TOAExtraOut out{};
    VSReleasePicRef(&h, &a.f, &out);
    EXPECT_EQ(out.l32UnUsedImgNum, 0);
    VSReleasePicRef(&h, nullptr, &out);
    TFlatFrame stranger(32, 16);
    VSReleasePicRef(&h, &stranger.f, &out);
    EXPECT_EQ(out.l32UnUsedImgNum, 0) << "not kept: ignored";
    VSReleasePicRef(&h, &a.f, &out);
    ASSERT_EQ(out.l32UnUsedImgNum, 1);
    EXPECT_EQ(out.pptUnUsedImg[0], &a.f);
    ASSERT_EQ(h.vPicStore.size(), 1u);
    EXPECT_EQ(h.vPicStore[0].ptFrame, &b.f);
    VSReleasePicRef(&h, &a.f, &out);
    EXPECT_EQ(out.l32UnUsedImgNum, 1) << "more releases than references do nothing";
    VSReleasePicRef(&h, &b.f, &out);  // the hand-back list grows past its first slot
    ASSERT_EQ(out.l32UnUsedImgNum, 2);
    EXPECT_EQ(out.pptUnUsedImg[1], &b.f);
    EXPECT_TRUE(h.vPicStore.empty());
}

TEST(MotionScanPicStore, TheStoredPictureFollowsTheSizeRules) {
    struct TCase {
        const char* what;
        int W, H, SW, SH, minW, minH;
        l32 x, y, w, h;
        bool pic;
        int picW, picH, partX, partY, partW, partH;
    } cases[] = {
        {"minimum 0: never stored", 352, 288, 352, 288, 0, 0, 10, 10, 20, 20, false, 20, 20, 0, 0, 20, 20},
        {"small at the left border", 352, 288, 352, 288, 64, 64, 0, 100, 10, 20, true, 64, 64, 0, 22, 10, 20},
        {"small at the right border", 352, 288, 352, 288, 64, 64, 352 - 35, 100, 30, 30, true, 64, 64, 29, 17, 30, 30},
        {"own rectangle, rounded even", 1920, 1080, 640, 360, 64, 64, 500, 300, 101, 57, true, 102, 58, 0, 0, 102, 58},
        {"large at the saving size", 1920, 1080, 640, 360, 64, 64, 500, 300, 300, 400, false, 300, 400, 0, 0, 300, 400},
        {"odd width at the right edge", 1920, 1080, 640, 360, 64, 64, 1920 - 101, 300, 101, 57, true, 102, 58, 0, 0,
         102, 58},
        {"no best tracklet", 352, 288, 352, 288, 64, 64, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TVSHandle h;
        h.l32IsSavePicBuf = 1;
        h.l32Width = c.W, h.l32Height = c.H, h.l32SaveW = c.SW, h.l32SaveH = c.SH;
        h.l32BestImgMinW = c.minW, h.l32BestImgMinH = c.minH;
        h.tFile.fpData = tmpfile();
        ASSERT_NE(h.tFile.fpData, nullptr);
        fputs("head", h.tFile.fpData);
        TFlatFrame frame(c.W, c.H);
        TObjReport r{};
        r.l32OrgX = c.x, r.l32OrgY = c.y, r.l32OrgW = c.w, r.l32OrgH = c.h;
        r.ptPic = c.w > 0 ? &frame.f : nullptr;
        ASSERT_EQ(VSSaveBestImgData(&h, &r), 0u) << c.what;
        EXPECT_EQ(r.s64BestOffset, c.pic ? 4 : 0) << c.what;
        EXPECT_EQ(r.l32PicW, c.picW) << c.what;
        EXPECT_EQ(r.l32PicH, c.picH) << c.what;
        EXPECT_EQ(r.l32PartX, c.partX) << c.what;
        EXPECT_EQ(r.l32PartY, c.partY) << c.what;
        EXPECT_EQ(r.l32PartW, c.partW) << c.what;
        EXPECT_EQ(r.l32PartH, c.partH) << c.what;
        // One record behind the old end: its byte count, then the codes.
        const long end = ftell(h.tFile.fpData);
        if (c.pic) {
            u8 len[4];
            fseek(h.tFile.fpData, 4, SEEK_SET);
            ASSERT_EQ(fread(len, 1, 4, h.tFile.fpData), 4u);
            EXPECT_EQ(long(LoadLe32(len)), end - 8) << c.what;
        } else {
            EXPECT_EQ(end, 4) << c.what;
        }
        fclose(h.tFile.fpData);
        h.tFile.fpData = nullptr;
    }
    TVSHandle h;
    TObjReport r{};
    r.l32OrgX = 7;
    EXPECT_EQ(VSSaveBestImgData(&h, &r), 0x80000005u) << "no .dat file";
    EXPECT_EQ(r.l32OrgX, 7);
    // A picture the data file does not take is a failure too.
    h.l32IsSavePicBuf = 1;
    h.l32Width = h.l32SaveW = 64, h.l32Height = h.l32SaveH = 48;
    h.l32BestImgMinW = h.l32BestImgMinH = 16;
    h.tFile.fpData = fopen("/dev/full", "wb");
    ASSERT_NE(h.tFile.fpData, nullptr);
    setvbuf(h.tFile.fpData, nullptr, _IONBF, 0);
    TFlatFrame frame(64, 48);
    r.l32OrgX = 8, r.l32OrgY = 8, r.l32OrgW = 8, r.l32OrgH = 8;  // small: a window of 16 x 16 is stored
    r.ptPic = &frame.f;
    EXPECT_EQ(VSSaveBestImgData(&h, &r), 0x80000005u) << "full device";
    fclose(h.tFile.fpData);
    h.tFile.fpData = nullptr;
}

namespace {

// Runs movers through the engine with the picture buffer on, every frame a record of its own,
// and follows each frame back to the caller.
struct TBufRun {
    std::vector<std::unique_ptr<TOwnFrame>> frames;
    std::map<const TAlgFrame*, int> backAt;  // call in which the frame came back
    std::map<const TAlgFrame*, int> backCount;
    std::vector<std::pair<int, TOAObjInfo>> reports;  // call, report
    bool reportNamedFrameBackInSameCall = false;
    int returned() const {
        int n = 0;
        for (const auto& [f, c] : backCount) n += c;
        return n;
    }

    void Take(int call, const TOAExtraOut& o) {
        std::set<const TAlgFrame*> back;
        for (int k = 0; k < o.l32UnUsedImgNum; ++k) {
            back.insert(o.pptUnUsedImg[k]);
            backAt[o.pptUnUsedImg[k]] = call;
            ++backCount[o.pptUnUsedImg[k]];
        }
        for (int k = 0; k < o.l32ObjNum; ++k) {
            reports.emplace_back(call, o.ptObjInfo[k]);
            if (back.count(o.ptObjInfo[k].ptBestFrame)) reportNamedFrameBackInSameCall = true;
        }
    }
    void Run(CSynthVideo& video, const char* dir, int n, int maxBuf = 150, s64 partLen = 0) {
        TOAExtraParam p = MakeParam(video.Width(), video.Height(), dir);
        p.l32IsSavePicBuf = 1;
        p.l32MaxPicBufSize = 150;
        p.l32BestImgMinW = p.l32BestImgMinH = 64;
        void* pv = nullptr;
        ASSERT_EQ(MotCutOpen(&pv, &p), 0u);
        static_cast<TVSHandle*>(pv)->l32MaxPicBufSize = maxBuf;
        if (partLen > 0) static_cast<TVSHandle*>(pv)->s64PartLen = partLen;
        int call = 0;
        for (int i = 0; i < n; ++i, ++call) {
            frames.push_back(std::make_unique<TOwnFrame>(*video.Frame(i, s64(i) * 40), 16));
            TOAExtraIn in{sizeof(TOAExtraIn), &frames.back()->f, nullptr};
            TOAExtraOut out{};
            out.u32StructSize = sizeof out;
            ASSERT_EQ(MotCutProcess(pv, &in, &out), 0u);
            Take(call, out);
            TOAExtraGetStatusOut status{};
            status.u32StructSize = sizeof status;
            ASSERT_EQ(MotCutGetStatus(pv, &status), 0u);
            EXPECT_EQ(status.l32HeldImgNum, i + 1 - returned()) << "frames given less frames returned";
        }
        TOAExtraRemainsOut rem{};
        rem.u32StructSize = sizeof rem;
        rem.tExtraOut.u32StructSize = sizeof(TOAExtraOut);
        for (int guard = 0; guard < 20; ++guard, ++call) {
            ASSERT_EQ(MotCutGetRemainsRst(pv, &rem), 0u);
            Take(call, rem.tExtraOut);
            if (rem.l32RemainsEnd) break;
        }
        EXPECT_TRUE(static_cast<TVSHandle*>(pv)->vPicStore.empty());
        EXPECT_EQ(MotCutClose(pv), 0u);
    }
};

}  // namespace

TEST(MotionScanPicStore, EveryFrameComesBackOnceAndAReportsFrameOnlyAfterTheReport) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{40, 120, 24, 20, 2, 0, 210, 90, 170, 10, 60}};
    TBufRun run;
    run.Run(video, dir.Path().c_str(), 80);
    for (const auto& f : run.frames) EXPECT_EQ(run.backCount[&f->f], 1) << "frame " << (&f - &run.frames[0]);
    // Frames nobody takes come back in the second call after their own: their sightings
    // compete for the best picture once the frame after them has been analysed.
    EXPECT_EQ(run.backAt[&run.frames[3]->f], 5);
    ASSERT_EQ(run.reports.size(), 1u);
    const TOAObjInfo& o = run.reports[0].second;
    ASSERT_NE(o.ptBestFrame, nullptr);
    EXPECT_FALSE(run.reportNamedFrameBackInSameCall);
    EXPECT_GT(run.backAt[o.ptBestFrame], run.reports[0].first);
    EXPECT_EQ(o.s64BestTime, o.ptBestFrame->s64TimeStamp);
    EXPECT_GT(o.l32BestWidth, 20);
    EXPECT_LT(o.l32BestWidth, 40);
}

TEST(MotionScanPicStore, AFullBufferReportsTheObjectHoldingTheChosenFrameEarly) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    // Three movers one after the other; an ended object keeps one frame while it waits for the
    // time-out. With room for 4 the next mover's frame fills the buffer, so the waiting object
    // is reported at once.
    video.movers = {TMover{40, 120, 24, 20, 2, 0, 210, 90, 170, 10, 34},
                    TMover{40, 120, 24, 20, 2, 0, 120, 170, 90, 64, 88},
                    TMover{40, 120, 24, 20, 2, 0, 60, 90, 90, 118, 142}};
    TBufRun run;
    run.Run(video, dir.Path().c_str(), 175, 4);
    ASSERT_EQ(run.reports.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_LT(run.reports[size_t(k)].first, 175) << k << ": reported long before its time-out";
        EXPECT_NE(run.reports[size_t(k)].second.ptBestFrame, nullptr) << k;
    }
    EXPECT_EQ(run.reports[0].second.s64EndTime, 34 * 40);
    EXPECT_GT(run.reports[0].first, 64);
    for (const auto& f : run.frames) EXPECT_EQ(run.backCount[&f->f], 1);
    EXPECT_FALSE(run.reportNamedFrameBackInSameCall);
}

TEST(MotionScanPicStore, AnObjectCutByThePartGivesItsFrameBackOnce) {
    // The part is cut at 1200 ms while the mover is tracked: its picture goes with the report
    // of the finished part, and the tracklet going on holds none of it.
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{40, 120, 24, 20, 2, 0, 210, 90, 170, 10, 60}};
    TBufRun run;
    run.Run(video, dir.Path().c_str(), 80, 150, 1200);
    for (const auto& f : run.frames) EXPECT_EQ(run.backCount[&f->f], 1) << "frame " << (&f - &run.frames[0]);
    EXPECT_FALSE(run.reportNamedFrameBackInSameCall);
    ASSERT_EQ(run.reports.size(), 1u);
    ASSERT_NE(run.reports[0].second.ptBestFrame, nullptr);
    EXPECT_GT(run.backAt[run.reports[0].second.ptBestFrame], run.reports[0].first);
}
