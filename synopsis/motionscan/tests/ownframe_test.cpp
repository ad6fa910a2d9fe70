// The own mode's saving-size planes through the exports: the frame store, the float
// background refreshed outside the blobs, and the blob data of each sighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "synopsis/motionscan/motcut.h"
#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_handle.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

namespace {

struct TOwnRun {
    CTempDir dir{"motscan"};
    void* pv = nullptr;
    TVSHandle* h = nullptr;
    explicit TOwnRun(int w, int hh) {
        TOAExtraParam p = MakeParam(w, hh, dir.Path().c_str());
        EXPECT_EQ(MotCutOpen(&pv, &p), 0u);
        h = static_cast<TVSHandle*>(pv);
    }
    ~TOwnRun() { MotCutClose(pv); }
    u32 Feed(TAlgFrame* f) {
        TOAExtraIn in{sizeof(TOAExtraIn), f, nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        return MotCutProcess(pv, &in, &out);
    }
};

}  // namespace

TEST(MotionScanOwnFrame, TheSavingBackgroundBlendsEachAnalysedFrameOutsideItsBlobs) {
    TOwnRun run(352, 288);
    CSynthVideo video(352, 288);
    // a mover crosses row 130 (saving pixels); from frame 60 on the scene is brighter by 30
    video.movers = {TMover{20, 120, 40, 32, 3, 0, 200, 90, 170, 10, 1000}};
    video.brightFrom = 60;
    video.brightAdd = 30;
    const size_t far = size_t(250) * 352 + 300, path = size_t(130) * 352 + 130;
    const size_t pathU = size_t(352) * 288 + size_t(65) * 176 + 65;
    ASSERT_EQ(run.Feed(video.Frame(0, 0)), 0u);
    const TVSHandle* h = run.h;
    // The first frame seeds the background and its floats.
    const auto* y0 = static_cast<const u8*>(video.Frame(0, 0)->tImg.atPlane[0].pvBuffer);
    ASSERT_EQ(h->vBgF32.size(), h->vSaveBg.size());
    for (size_t p : {far, path}) {
        EXPECT_EQ(h->vSaveBg[p], y0[p]) << p;
        EXPECT_FLOAT_EQ(h->vBgF32[p], float(y0[p])) << p;
    }
    const u8 farY = y0[far], pathY = y0[path];
    for (int n = 1; n < 120; ++n) {
        ASSERT_EQ(run.Feed(video.Frame(n, s64(n) * 40)), 0u) << n;
        // Call n analyses frame n - 1: from frame 60 on each analysis moves the background 5 %
        // of the way to the brighter scene.
        const int m = std::max(0, n - 60);
        const float want = float(farY + 30) - 30.0f * std::pow(0.95f, float(m));
        EXPECT_NEAR(h->vBgF32[far], want, 1e-3) << n;
        EXPECT_EQ(h->vSaveBg[far], u8(h->vBgF32[far] + 0.5f)) << n;
        // Under the mover's boxes the background keeps the scene, luma and chroma.
        if (n <= 60) {
            EXPECT_EQ(h->vSaveBg[path], pathY) << n;
            EXPECT_EQ(h->vSaveBg[pathU], 128) << n;
        }
    }
}

TEST(MotionScanOwnFrame, TheFrameStoreKeepsTheNewestAndTheAnalysedPicture) {
    // 352 x 288 is stored at its own size: the planes are copied a stride apart.
    TOwnRun run(352, 288);
    const int W = 352, H = 288, S = 360;
    std::vector<u8> y(size_t(S) * H), u(size_t(S / 2) * (H / 2)), v(u.size());
    TAlgFrame f{};
    for (int n = 0; n < 4; ++n) {
        std::fill(y.begin(), y.end(), u8(0xEE));  // padding that must not be stored
        std::fill(u.begin(), u.end(), u8(0xEE));
        std::fill(v.begin(), v.end(), u8(0xEE));
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) y[size_t(r) * S + c] = u8(10 * n + (r + c) % 7);
        for (int r = 0; r < H / 2; ++r)
            for (int c = 0; c < W / 2; ++c) u[size_t(r) * (S / 2) + c] = v[size_t(r) * (S / 2) + c] = u8(100 + n);
        f.s64TimeStamp = 40 * n;
        UtiSetTImage(&f.tImg, 0, UTI_FMT_I420, W, H, y.data(), u.data(), v.data(), nullptr, 0, 0, 0, 0);
        f.tImg.atPlane[0].l32Stride = S;
        f.tImg.atPlane[1].l32Stride = f.tImg.atPlane[2].l32Stride = S / 2;
        ASSERT_EQ(run.Feed(&f), 0u) << n;
        const TVSHandle* h = run.h;
        for (int r : {0, 143, 287})
            for (int c : {0, 200, 351}) {
                EXPECT_EQ(h->pu8WorkImg[size_t(r) * W + c], u8(10 * n + (r + c) % 7)) << n;
                if (n > 0) {
                    EXPECT_EQ(h->pu8WorkPrevImg[size_t(r) * W + c], u8(10 * (n - 1) + (r + c) % 7)) << n;
                }
            }
        const size_t n0 = size_t(W) * H, q = n0 / 4;
        EXPECT_EQ(h->pu8WorkImg[n0 + q - 1], 100 + n);
        EXPECT_EQ(h->pu8WorkImg[n0 + 2 * q - 1], 100 + n);
        EXPECT_NE(h->pu8WorkImg, h->pu8WorkPrevImg);
    }
}
