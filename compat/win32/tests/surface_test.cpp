// Window surfaces: compositing children over their parent, clipping, hidden children, a
// surface drawn from another thread, and the PNG snapshot.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "compat/win32/core.h"
#include "compat/win32/opaque_copy.h"
#include "compat/win32/tests/png_read.h"
#include "compat/win32/tests/test_support.h"

using namespace corvane::win32;

namespace {

void Fill(HWND hwnd, uint32_t colour) {
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(hwnd, &lock));
    for (int y = 0; y < lock.height; ++y)
        for (int x = 0; x < lock.width; ++x) lock.pixels[y * lock.pitch + x] = colour;
    UnlockWindowSurface(hwnd, true);
}

// Rows of every length and start made opaque: each pixel copied with its alpha set, nothing
// written beyond the row.
TEST(SurfaceTest, OpaqueCopiesSetTheAlphaOfEveryPixelOfTheRowOnly) {
    std::vector<uint32_t> src(40), dst(40);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 0x01020304u) & 0x7FFFFFFFu;
    for (size_t start : {0u, 1u, 3u})
        for (size_t n = 0; n <= 13; ++n) {
            std::fill(dst.begin(), dst.end(), 0x12345678u);
            CopyOpaque(dst.data() + start, src.data() + 1, n);
            for (size_t i = 0; i < dst.size(); ++i) {
                const bool in = i >= start && i < start + n;
                EXPECT_EQ(dst[i], in ? (src[i - start + 1] | 0xFF000000u) : 0x12345678u)
                    << start << " " << n << " " << i;
            }
        }
}

TEST(SurfaceTest, ChildrenAreCompositedClippedAndSnapshotted) {
    ASSERT_TRUE(SelectBackend("headless"));
    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 8, 6);
    HWND pane = win32test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 2, 1, 4, 3);
    HWND over = win32test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 6, 4, 5, 5);  // runs past the edge
    HWND hidden = win32test::MakeWindow(nullptr, WS_CHILD, top, 0, 0, 2, 2);
    Fill(top, 0xFF111111);
    Fill(over, 0xFF0000FF);
    Fill(hidden, 0xFFFFFFFF);
    std::thread decoder([&] { Fill(pane, 0x00FF0000); });  // alpha of a pane is ignored: panes are opaque
    decoder.join();

    Image img;
    ASSERT_TRUE(CaptureWindow(top, &img));
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 6);
    auto at = [&](int x, int y) { return img.pixels[size_t(y) * 8 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF111111u);  // the hidden child does not show
    EXPECT_EQ(at(2, 1), 0xFFFF0000u);
    EXPECT_EQ(at(5, 3), 0xFFFF0000u);
    EXPECT_EQ(at(6, 3), 0xFF111111u);
    EXPECT_EQ(at(7, 5), 0xFF0000FFu);

    win32test::TempDir dir;
    ASSERT_TRUE(SnapshotPng(top, dir.File("w.png")));
    Image back;
    ASSERT_TRUE(win32test::ReadPng(dir.File("w.png"), &back));
    EXPECT_EQ(back.width, 8);
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_FALSE(SnapshotPng(top, dir.File("missing/w.png")));

    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(pane, &lock));
    EXPECT_FALSE(LockWindowSurface(pane, &lock));  // not twice on one thread
    UnlockWindowSurface(pane, false);
    DestroyWindow(top);
    EXPECT_FALSE(LockWindowSurface(pane, &lock));
    EXPECT_FALSE(CaptureWindow(top, &img));
}

// A frame drawn into a pane marks the pane's part of its top-level; composing that part
// alone gives what a whole composite gives there (a tool bar above the pane stays above it)
// and leaves the rest of the kept composite as it was.
TEST(SurfaceTest, ADrawnPaneRecomposesItsOwnPart) {
    ASSERT_TRUE(SelectBackend("headless"));
    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 20, 8, 6);
    HWND pane = win32test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 2, 1, 4, 3);
    HWND bar = win32test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, top, 2, 1, 4, 1);
    Fill(top, 0xFF111111);
    Fill(bar, 0xFF00FF00);
    Image kept;
    ASSERT_TRUE(detail::ComposeWindow(top, &kept, {}, true));
    detail::Find(top)->presentRects.clear();

    std::thread decoder([&] { Fill(pane, 0xFFFF0000); });
    decoder.join();
    const std::vector<RECT> rects = detail::Find(top)->presentRects;
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 2);
    EXPECT_EQ(rects[0].top, 1);
    EXPECT_EQ(rects[0].right, 6);
    EXPECT_EQ(rects[0].bottom, 4);

    {  // a change nobody marked stays out of a partial composite
        SurfaceLock lock;
        ASSERT_TRUE(LockWindowSurface(top, &lock));
        lock.pixels[0] = 0xFF222222;
        UnlockWindowSurface(top, false);
    }
    ASSERT_TRUE(detail::ComposeWindow(top, &kept, rects, false));
    Image whole;
    ASSERT_TRUE(CaptureWindow(top, &whole));
    EXPECT_EQ(kept.pixels[0], 0xFF111111u);
    EXPECT_EQ(whole.pixels[0], 0xFF222222u);
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 6; ++x) EXPECT_EQ(kept.pixels[size_t(y) * 8 + x], whole.pixels[size_t(y) * 8 + x]);
    EXPECT_EQ(kept.pixels[1 * 8 + 3], 0xFF00FF00u);
    EXPECT_EQ(kept.pixels[2 * 8 + 3], 0xFFFF0000u);
    DestroyWindow(top);
}

TEST(SurfaceTest, AWindowWithNoWidthGrowsToAFreshSurface) {
    ASSERT_TRUE(SelectBackend("headless"));
    HWND top = win32test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 0, 5);
    SetWindowPos(top, nullptr, 0, 0, 4, 5, SWP_NOZORDER);
    SurfaceLock lock;
    ASSERT_TRUE(LockWindowSurface(top, &lock));
    EXPECT_EQ(lock.width, 4);
    EXPECT_EQ(lock.height, 5);
    EXPECT_EQ(lock.pixels[3 * lock.pitch + 2], 0xFF000000u);
    UnlockWindowSurface(top, false);
    DestroyWindow(top);
}

}  // namespace
