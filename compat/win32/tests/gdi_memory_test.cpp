// Memory contexts, bitmaps and the layered-window update (headless back end).
#include <gtest/gtest.h>

#include "compat/win32/backend.h"
#include "compat/win32/tests/test_support.h"

using namespace corvane::win32;
using win32test::DestroyLeftWindows;
using win32test::MakeWindow;

namespace {

// Selects the headless back end before each test and destroys leftover windows after it, so that
// no test meets the windows of another.
class GdiMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SelectBackend("headless")); }
    void TearDown() override { DestroyLeftWindows(); }
};

TEST_F(GdiMemoryTest, BitmapsAreSelectedIntoOneContextAtATime) {
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(nullptr, 3, 2), second = CreateCompatibleBitmap(nullptr, 1, 1);
    ASSERT_TRUE(a && b && first && second);
    DcPixels px;
    EXPECT_FALSE(GetDcPixels(a, &px)) << "no bitmap selected yet";
    // Null means here that nothing was selected before. A refused selection also returns null, so
    // GetDcPixels is what tells success from refusal in this test.
    EXPECT_EQ(SelectObject(a, first), nullptr);
    ASSERT_TRUE(GetDcPixels(a, &px));
    EXPECT_EQ(px.width, 3);
    EXPECT_EQ(px.height, 2);
    // Index 5 is the last pixel of the 3 by 2 bitmap: row 1, column 2.
    EXPECT_EQ(px.pixels[5], 0xFF000000u) << "a new bitmap is opaque black";
    EXPECT_EQ(SelectObject(b, first), nullptr) << "already selected elsewhere";
    EXPECT_FALSE(GetDcPixels(b, &px));
    EXPECT_FALSE(DeleteObject(first)) << "still selected";
    // Selecting another bitmap hands back the one it replaces, which is then free to be deleted.
    EXPECT_EQ(SelectObject(a, second), static_cast<HGDIOBJ>(first));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_FALSE(DeleteObject(first)) << "already gone";
    EXPECT_EQ(SelectObject(a, first), nullptr);
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
    EXPECT_TRUE(DeleteObject(second)) << "its context was deleted";
    EXPECT_TRUE(DeleteDC(b));
}

TEST_F(GdiMemoryTest, UpdateLayeredWindowShowsTheBitmapWithItsKeyAndAlpha) {
    HWND plain = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 4, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(nullptr, 4, 2);
    ASSERT_TRUE(SelectObject(dc, bmp) == nullptr);
    DcPixels px;
    ASSERT_TRUE(GetDcPixels(dc, &px));
    const uint32_t key = 0xFFFF00FF;  // magenta
    const uint32_t picture[8] = {key, 0xFF102030, key, 0xFF405060, 0xFF708090, key, key, key};
    // The pixel pointer leads into the selected bitmap, so this copy paints it without a drawing
    // call.
    std::copy(picture, picture + 8, px.pixels);
    // The constant alpha is 128, and the final zero leaves the pixels' own alpha out of the blend.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    POINT origin{0, 0};
    SIZE size{4, 2};
    EXPECT_FALSE(
        UpdateLayeredWindow(plain, nullptr, nullptr, &size, dc, &origin, RGB(255, 0, 255), &blend, ULW_COLORKEY))
        << "needs WS_EX_LAYERED";

    HWND w = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, nullptr, 10, 10, 2, 2, "layered", WS_EX_LAYERED);
    POINT at{50, 60};
    SIZE zero{0, 2};
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, &at, &zero, dc, &origin, 0, nullptr, ULW_COLORKEY));
    // The window was made 2 by 2 at (10, 10); one call moves it, resizes it to 4 by 2 and sets its
    // picture.
    ASSERT_TRUE(
        UpdateLayeredWindow(w, nullptr, &at, &size, dc, &origin, RGB(255, 0, 255), &blend, ULW_COLORKEY | ULW_ALPHA));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 4);
    EXPECT_EQ(r.bottom - r.top, 2);
    Image img;
    ASSERT_TRUE(CaptureWindow(w, &img));
    ASSERT_EQ(img.width, 4);
    struct Case {
        int index;
        uint32_t want;
    };
    // A wanted value of 0 marks a keyed pixel, where only the alpha is compared. The others must
    // match whole: 0xFF102030 becomes 0x80102030, alpha 128 with the colour not scaled by it.
    for (const Case& c :
         {Case{0, 0u}, Case{1, 0x80102030u}, Case{3, 0x80405060u}, Case{4, 0x80708090u}, Case{5, 0u}, Case{7, 0u}})
        EXPECT_EQ(c.want ? img.pixels[size_t(c.index)] : img.pixels[size_t(c.index)] >> 24, c.want) << c.index;

    // From a source point inside the bitmap: what lies outside it is black.
    POINT inside{2, 1};
    // Window pixel 0 comes from bitmap point (2, 1), index 6, which holds the key and is shown
    // since no flag asks for keying. Pixel 2 would come from column 4 and pixel 4 from row 2, both
    // outside.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &size, dc, &inside, 0, nullptr, 0));
    ASSERT_TRUE(CaptureWindow(w, &img));
    EXPECT_EQ(img.pixels[0], key);
    EXPECT_EQ(img.pixels[2], 0xFF000000u);
    EXPECT_EQ(img.pixels[4], 0xFF000000u);

    // A context without a bitmap is refused; no source context only moves the window.
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, &size, empty, &origin, 0, nullptr, 0));
    POINT moved{70, 80};
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, &moved, nullptr, nullptr, nullptr, 0, nullptr, 0));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.right - r.left, 4);
    DeleteDC(empty);
    // The bitmap is taken out first because a selected bitmap cannot be deleted.
    SelectObject(dc, nullptr);
    DeleteDC(dc);
    DeleteObject(bmp);
}

}  // namespace
