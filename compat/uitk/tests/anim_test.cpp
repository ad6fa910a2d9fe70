// Animation jobs: their progress by interpolation, the frames drawn over a window's paint
// (moved, faded in) and the end of a job on the window layer's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

TEST(AnimSpooler, ProgressFollowsTheInterpolation) {
    struct TCase {
        int interp;
        DWORD at;
        double progress;
    };
    const TCase cases[] = {{UIANIMINTERP_LINEAR, 0, 0.0},   {UIANIMINTERP_LINEAR, 100, 0.25},
                           {UIANIMINTERP_LINEAR, 400, 1.0}, {UIANIMINTERP_LINEAR, 900, 1.0},
                           {UIANIMINTERP_COSINE, 200, 0.5}, {UIANIMINTERP_COSINE, 100, (1 - std::cos(M_PI / 4)) / 2},
                           {UIANIMINTERP_COSINE, 400, 1.0}};
    for (const TCase& c : cases) {
        TAnimJobUI job;
        job.duration = 400;
        job.interpolation = c.interp;
        job.start = 1000;
        EXPECT_NEAR(CAnimationSpooler::Progress(job, 1000 + c.at), c.progress, 1e-9) << c.interp << " " << c.at;
    }
    TAnimJobUI none;  // no duration: already at its end
    EXPECT_EQ(CAnimationSpooler::Progress(none, 5), 1.0);
}

TEST(AnimSpooler, JobsEndAfterTheirDuration) {
    CAnimationSpooler s;
    TAnimJobUI a, b;
    a.duration = 100;
    b.duration = 300;
    s.Add(a, 0xFFFFFFF0u);  // the tick count wraps while the job runs
    s.Add(b, 0xFFFFFFF0u);
    EXPECT_TRUE(s.Prune(0xFFFFFFF0u + 99));
    EXPECT_EQ(s.Jobs().size(), 2u);
    EXPECT_TRUE(s.Prune(0xFFFFFFF0u + 100));
    EXPECT_EQ(s.Jobs().size(), 1u);
    EXPECT_FALSE(s.Prune(0xFFFFFFF0u + 300));
}

const char kSkin[] =
    "<Window size=\"200,100\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<Control name=\"block\" float=\"true\" pos=\"10,10,30,30\" bkcolor=\"#FFFF0000\"/>"
    "</VerticalLayout></Window>";

class AnimWindowTest : public UiTest {
protected:
    uint32_t PixelAt(int x, int y) {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(w->GetHWND(), &img));
        return img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
    }
    std::unique_ptr<SkinWindow> w;
};

// A job flown in from 40 pixels to the right: half way (linear) its picture stands 20
// pixels right of its place at half opacity; at its end it is gone and the window is as
// painted.
TEST_F(AnimWindowTest, AJobIsDrawnMovedAndFadedUntilItEnds) {
    w = std::make_unique<SkinWindow>(kSkin);
    ASSERT_TRUE(w->Open(200, 100));
    ua::PumpMessages();
    EXPECT_EQ(PixelAt(45, 20), 0xFFFFFFFFu);
    TAnimJobUI job;
    job.duration = 300;
    job.rc = RECT{10, 10, 30, 30};
    job.xOffset = 40;
    job.alpha = 255;
    ASSERT_TRUE(w->Manager().AddAnimJob(job));
    ua::AdvanceClock(150);
    ua::PumpMessages();
    const uint32_t mid = PixelAt(45, 20);
    EXPECT_EQ(mid >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(int(mid >> 8 & 0xFF), 127, 2);  // red over white at half opacity
    EXPECT_EQ(PixelAt(20, 20), 0xFFFF0000u);    // the control itself stays painted
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_TRUE(w->Manager().GetAnimSpooler().IsEmpty());
    EXPECT_EQ(PixelAt(45, 20), 0xFFFFFFFFu);
}

TEST_F(AnimWindowTest, NoJobWithoutAWindow) {
    CPaintManagerUI pm;
    TAnimJobUI job;
    job.duration = 100;
    EXPECT_FALSE(pm.AddAnimJob(job));
    EXPECT_TRUE(pm.GetAnimSpooler().IsEmpty());
}

}  // namespace
}  // namespace uitktest
