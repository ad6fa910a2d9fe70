// A change repaints only the part of the window it invalidated, and gives the picture a
// whole paint would; a new layout repaints all of it.
#include <gtest/gtest.h>

#include "compat/win32/win32_automation.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;
namespace w32 = corvane::win32;

const char kSkin[] =
    "<Window size=\"200,100\">"
    "<HorizontalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<Label name=\"a\" width=\"50\" bkcolor=\"#FFFF0000\" text=\"one\"/>"
    "<Label name=\"b\" width=\"50\" bkcolor=\"#FF00FF00\"/>"
    "</HorizontalLayout></Window>";

class PaintPartTest : public SkinWindowTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenSkin(kSkin));
        ua::PumpMessages();
    }
    // What the window's surface holds now, without painting it.
    w32::Image Surface() {
        w32::Image img;
        EXPECT_TRUE(w32::CaptureWindow(*w_, &img));
        return img;
    }
    static uint32_t At(const w32::Image& img, POINT pt) {
        return img.pixels[size_t(pt.y) * size_t(img.width) + size_t(pt.x)];
    }
    // Puts a pixel into the surface that no paint of the skin draws.
    void Mark(POINT pt) {
        w32::SurfaceLock lock;
        ASSERT_TRUE(w32::LockWindowSurface(*w_, &lock));
        lock.pixels[size_t(pt.y) * size_t(lock.pitch) + size_t(pt.x)] = kMark;
        w32::UnlockWindowSurface(*w_, false);
    }
    static constexpr uint32_t kMark = 0xFF123456;
};

TEST_F(PaintPartTest, AChangedControlIsRepaintedAloneAsAWholePaintWouldDrawIt) {
    CControlUI* a = Get<CControlUI>("a");
    CControlUI* b = Get<CControlUI>("b");
    ASSERT_TRUE(a && b);
    const RECT ra = a->GetPos(), rb = b->GetPos();
    const POINT inA{(ra.left + ra.right) / 2, (ra.top + ra.bottom) / 2};
    const POINT inB{(rb.left + rb.right) / 2, (rb.top + rb.bottom) / 2};
    Mark(inB);
    a->SetBkColor(0xFF0000FF);
    a->SetText("two");
    ua::PumpMessages();
    w32::Image part = Surface();
    EXPECT_EQ(At(part, inA), 0xFF0000FFu);  // repainted
    EXPECT_EQ(At(part, inB), kMark);        // left alone

    // Apart from the mark, what the part's paint left is what a whole paint draws.
    w_->Manager().PaintNow();
    w32::Image whole = Surface();
    ASSERT_EQ(part.pixels.size(), whole.pixels.size());
    part.pixels[size_t(inB.y) * size_t(part.width) + size_t(inB.x)] = At(whole, inB);
    EXPECT_TRUE(part.pixels == whole.pixels);

    // A new layout may move any control: the whole window is painted again, though only a's
    // part was invalidated.
    Mark(inB);
    w_->Manager().NeedUpdate();
    a->Invalidate();
    ua::PumpMessages();
    EXPECT_EQ(At(Surface(), inB), 0xFF00FF00u);
}

}  // namespace
}  // namespace uitktest
