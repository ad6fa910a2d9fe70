// Static blobs: stopped things stay, ghosts and background-like patches go, and the
// status map shows what was decided.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_static.h"

namespace {

// The planes are small enough to check by hand, and the tests index them as y * W + x.
const l32 W = 16, H = 16;

// A frame triple, its background and its label maps, all in one flat state that each test then
// disturbs. The initializers copy from members declared earlier (cur from prev, fg from curLabel),
// so the declaration order matters. The float backup starts at 0 while the picture is 100, so by
// default a blob differs clearly from the backup; status starts at 7 so that a cleared map can be
// told from an untouched one.
struct TStaticScene {
    std::vector<u8> prev = std::vector<u8>(W * H * 3 / 2, 100), cur = prev, next = prev, bg = prev;
    std::vector<u8> curLabel = std::vector<u8>(W * H), prevLabel = curLabel, fg = curLabel;
    std::vector<u8> status = std::vector<u8>(W * H, 7);
    std::vector<float> backup = std::vector<float>(W * H * 3 / 2, 0.0f);
    std::vector<u8> tmp = std::vector<u8>(5 * W * H + 4 * W);
    TObjTrack track;
    // Past frames 0 and 1, in which blobs are not judged yet.
    l32 frameCnt = 5;

    static void Fill(std::vector<u8>& m, const TVSRect& r, u8 v) {
        for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
            for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) m[size_t(y * W + x)] = v;
    }
    // Paints the label map and the foreground and adds the matching blob, so that pixels and list
    // agree. Status 9 is a marker: a blob that still has it was not judged. An empty rectangle
    // paints nothing but still adds its blob.
    void Cur(const TVSRect& r, l32 label) {
        Fill(curLabel, r, u8(label));
        Fill(fg, r, 255);
        TVSBlob b;
        b.tRect = r, b.l32Label = label, b.l32Status = 9;
        track.tCurBlobs.push_back(b);
    }
    // A predecessor is drawn in its own label map only; the foreground belongs to the current
    // frame.
    void Prev(const TVSRect& r, l32 label) {
        Fill(prevLabel, r, u8(label));
        TVSBlob b;
        b.tRect = r, b.l32Label = label;
        track.tPrevBlobs.push_back(b);
    }
    // n pixels of the first row of the box change by 20 in each of the two frame steps.
    void Move(const TVSRect& r, l32 n) {
        // The current frame keeps 100, so 80 before and 120 after give the same step of 20 twice.
        // The run is not clipped: n must not exceed the box width.
        for (l32 k = 0; k < n; ++k) {
            const size_t i = size_t(r.l32Top * W + r.l32Left + k);
            prev[i] = 80, next[i] = 120;
        }
    }
    void Check() {
        // Filled by position, so the order here must follow the struct's fields. The pointers
        // refer to the scene's own vectors and serve this one call.
        TVSStaticFrames f{prev.data(),
                          cur.data(),
                          next.data(),
                          curLabel.data(),
                          prevLabel.data(),
                          bg.data(),
                          backup.data(),
                          fg.data(),
                          status.data(),
                          frameCnt,
                          W,
                          H,
                          tmp.data(),
                          l32(tmp.size())};
        VSCheckStaticBlobs(&track, &f);
    }
};

}  // namespace

TEST(MotionScanStatic, TheFirstTwoFramesOnlyClearTheStatusMap) {
    for (l32 n : {0, 1}) {
        TStaticScene s;
        s.frameCnt = n;
        s.Cur({2, 2, 10, 10}, 10);
        s.Check();
        EXPECT_EQ(s.status[0], 0);
        ASSERT_EQ(s.track.tCurBlobs.size(), 1u);
        EXPECT_EQ(s.track.tCurBlobs[0].l32Status, 9);
    }
}

TEST(MotionScanStatic, BlobsAreSortedByMotionBackgroundAndPredecessors) {
    // The box has 100 pixels, so each moving pixel is one percent: 5 are still static, 6 are
    // moving.
    const TVSRect box{2, 2, 10, 10};
    struct {
        const char* what;
        l32 moving;
        bool sameAsBackup;
        bool prevBlob;
        TVSRect prevRect;
        l32 status;  // expected; 2 and 3 are removed
    } cases[] = {
        {"5 % moving is static; no predecessor: ghost", 5, false, false, {}, 2},
        {"one more moving pixel: moving", 6, false, false, {}, 0},
        {"no difference to the backup: background-like", 0, true, true, {2, 2, 10, 10}, 3},
        {"predecessor of area 100, own area 100: a stopped thing", 0, false, true, {2, 2, 10, 10}, 1},
        {"predecessor elsewhere: ghost", 0, false, true, {13, 13, 3, 3}, 2},
    };
    for (const auto& c : cases) {
        TStaticScene s;
        s.Cur(box, 10);
        s.Move(box, c.moving);
        // The picture is 100 everywhere in this case, so a backup of 100 leaves no difference at
        // all.
        if (c.sameAsBackup) std::fill(s.backup.begin(), s.backup.end(), 100.0f);
        if (c.prevBlob) s.Prev(c.prevRect, 20);
        s.Check();
        // Blobs with status 2 and 3 leave the list, so the status map is the one place where their
        // verdict can be read.
        const bool kept = c.status <= 1;
        ASSERT_EQ(s.track.tCurBlobs.size(), kept ? 1u : 0u) << c.what;
        if (kept) {
            EXPECT_EQ(s.track.tCurBlobs[0].l32Status, c.status) << c.what;
        }
        // Pixel (5, 5) lies inside the box, which spans 2..11 both ways; pixel 0 lies outside and
        // must have been cleared from 7 to 0.
        EXPECT_EQ(s.status[size_t(5 * W + 5)], c.status == 0 ? 0 : c.status) << c.what;
        EXPECT_EQ(s.status[0], 0) << c.what;
    }
}

TEST(MotionScanStatic, ARejectedBlobIsStaticAndRemovedAsAGhost) {
    TStaticScene s;
    s.Cur({0, 0, 0, 0}, 10);
    s.Cur({2, 2, 10, 10}, 11);
    // Ten of 100 pixels move, twice the static limit, so this blob must survive the removal of the
    // empty one listed before it.
    s.Move({2, 2, 10, 10}, 10);
    s.Prev({2, 2, 10, 10}, 20);
    s.Check();
    ASSERT_EQ(s.track.tCurBlobs.size(), 1u);
    EXPECT_EQ(s.track.tCurBlobs[0].l32Label, 11);
    EXPECT_EQ(s.track.tCurBlobs[0].l32Status, 0);
}

TEST(MotionScanStatic, ASmallerStaticBlobIsJudgedByItsEdges) {
    // Own box 4 x 4 inside a predecessor of 10 x 10. The box lies wholly inside the
    // foreground: no outside pixel, so the edge test calls it a ghost.
    TStaticScene s;
    s.Cur({4, 4, 4, 4}, 10);
    s.Prev({2, 2, 10, 10}, 20);
    s.Check();
    EXPECT_TRUE(s.track.tCurBlobs.empty());
    EXPECT_EQ(s.status[size_t(5 * W + 5)], 2);
}

TEST(MotionScanStatic, GhostTestComparesEdgesOfPictureAndBackgroundOnTheForeground) {
    // 4 x 4 box, its left half foreground.
    std::vector<u8> none(W * H), inner(W * H), all(W * H, 255);
    // Half of the box, 8 of its 16 pixels, gets 255. The same plane serves as the foreground mask
    // and as an edge picture whose edges all lie on that mask.
    for (l32 y = 0; y < 4; ++y)
        for (l32 x = 0; x < 2; ++x) inner[size_t(y * W + x)] = 255;
    const std::vector<u8>& fg = inner;
    TVSBlob b;
    b.tRect = {0, 0, 4, 4};
    struct {
        const std::vector<u8>& img;
        const std::vector<u8>& bg;
        l32 ghost;
    } cases[] = {
        {inner, none, 0},   // picture edges on the foreground only: a real thing
        {none, inner, 1},   // the background's edges are there, the picture's are not
        {inner, inner, 1},  // the same concentration on both
        {inner, all, 0},    // background edges everywhere say nothing: A > 1.5 B
        {none, none, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(VSIsGhostBlob(c.img.data(), c.bg.data(), fg.data(), b, W), c.ghost);
    TVSBlob empty;
    // The picture and background are the pair judged real above. A box without pixels, or one
    // without any outside the foreground, leaves nothing to compare, and the answer falls back to
    // ghost.
    EXPECT_EQ(VSIsGhostBlob(inner.data(), none.data(), fg.data(), empty, W), 1);
    EXPECT_EQ(VSIsGhostBlob(inner.data(), none.data(), all.data(), b, W), 1) << "no outside pixel";
}
