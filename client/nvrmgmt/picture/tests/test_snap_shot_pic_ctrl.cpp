// The picture control fits a picture into its frame with its aspect ratio kept, keeps what it
// drew until it is refreshed or moved, and shows only its frame for a missing file.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/nvrmgmt/picture/snap_shot_pic_ctrl.h"
#include "client/nvrmgmt/picture/tests/pic_files.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;

// The 402-pixel control leaves 400 by 400 inside its one-pixel frame, from 1 to 401 on both axes;
// the expected rectangles and probe points below are counted from that.
const char kSkin[] =
    "<Window size=\"402,402\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
    "<SnapShotPicCtrl name=\"pic\" width=\"402\" height=\"402\" /></VerticalLayout></Window>";

class CPicHost : public uikittest::TestWnd {
public:
    CPicHost() : TestWnd(kSkin) {}
    // The skin names the control by its class, so the host has to supply it here; other names go
    // on to the base window.
    CControlUI* CreateControl(const char* cls) override {
        if (std::string(cls) == "SnapShotPicCtrl") return new CNvrSnapShotPicCtrlUI;
        return TestWnd::CreateControl(cls);
    }
    CNvrSnapShotPicCtrlUI* Pic() { return dynamic_cast<CNvrSnapShotPicCtrlUI*>(m_PaintManager.FindControl("pic")); }
};

class PicCtrlTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side from deleting
    // each other's pictures in TearDown.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("pic_ctrl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(host.Open(0, 0, 402, 402));
        ua::PumpMessages();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Pixels lie row by row, so a point is y * width + x. Alpha is forced to 0xFF so that a
    // captured pixel can be compared with the opaque colour constants; x and y must lie inside the
    // image.
    uint32_t At(const corvane::win32::Image& img, int x, int y) {
        return img.pixels[size_t(y) * img.width + x] | 0xFF000000;
    }
    corvane::win32::Image Shot() {
        corvane::win32::Image img;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning an image cannot do.
        EXPECT_TRUE(ua::Capture(host.GetHWND(), &img));
        return img;
    }
    // The path must be in place before Refresh, which makes the control drop what it drew and read
    // the file again.
    void Show(const std::string& path) {
        std::snprintf(host.Pic()->m_szPicFile, sizeof host.Pic()->m_szPicFile, "%s", path.c_str());
        host.Pic()->Refresh();
    }
    std::filesystem::path dir;
    CPicHost host;
};

// JPEG is lossy, so red is tested by thresholds on each channel of 0xAARRGGBB and not by equality.
bool IsRed(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60; }

TEST(PicCtrlFit, WiderPicturesTakeTheWidthTallerOnesTheHeight) {
    const struct {
        int w, h;
        // 1920 by 1080 at width 400 is 400 * 1080 / 1920 = 225 high; of the 175 spare rows 87 go
        // above, so the top is 1 + 87 = 88 and the bottom 88 + 225 = 313.
        RECT want;
    } cases[] = {{1920, 1080, {1, 88, 401, 313}}, {1080, 1920, {88, 1, 313, 401}}, {400, 400, {1, 1, 401, 401}}};
    for (const auto& c : cases) {
        const RECT r = CNvrSnapShotPicCtrlUI::FitRect(RECT{1, 1, 401, 401}, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << c.w;
        EXPECT_EQ(r.top, c.want.top) << c.w;
        EXPECT_EQ(r.right, c.want.right) << c.w;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w;
    }
}

TEST_F(PicCtrlTest, AWidePictureIsDrawn400By225CentredInItsFrame) {
    const std::string red = (dir / "red.jpg").string();
    ASSERT_TRUE(pictest::WriteJpeg(red, 1920, 1080, "red"));
    Show(red);
    const auto img = Shot();
    ASSERT_GE(img.width, 402);
    EXPECT_EQ(At(img, 0, 0), CNvrSnapShotPicCtrlUI::kFrame);
    EXPECT_EQ(At(img, 200, 401), CNvrSnapShotPicCtrlUI::kFrame);
    EXPECT_EQ(At(img, 200, 50), CNvrSnapShotPicCtrlUI::kGround);   // above the picture
    EXPECT_EQ(At(img, 200, 350), CNvrSnapShotPicCtrlUI::kGround);  // below it
    // The picture fills rows 88 to 312. The red probes lie one row inside those edges, where
    // scaling could blend colours, and the ground probes at 86 and 314 just outside.
    EXPECT_TRUE(IsRed(At(img, 200, 89)));
    EXPECT_TRUE(IsRed(At(img, 200, 311)));
    EXPECT_TRUE(IsRed(At(img, 1, 200)));
    EXPECT_TRUE(IsRed(At(img, 400, 200)));
    EXPECT_EQ(At(img, 200, 86), CNvrSnapShotPicCtrlUI::kGround);
    EXPECT_EQ(At(img, 200, 314), CNvrSnapShotPicCtrlUI::kGround);
}

TEST_F(PicCtrlTest, ThePictureStaysUntilRefreshAndAMissingFileLeavesTheFrame) {
    const std::string red = (dir / "red.jpg").string(), blue = (dir / "blue.jpg").string();
    ASSERT_TRUE(pictest::WriteJpeg(red, 640, 480, "red"));
    ASSERT_TRUE(pictest::WriteJpeg(blue, 640, 480, "blue"));
    Show(red);
    EXPECT_TRUE(IsRed(At(Shot(), 200, 200)));
    // A new path alone repaints from the cache: still the old picture.
    std::snprintf(host.Pic()->m_szPicFile, sizeof host.Pic()->m_szPicFile, "%s", blue.c_str());
    host.Pic()->Invalidate();
    EXPECT_TRUE(IsRed(At(Shot(), 200, 200)));
    host.Pic()->Refresh();
    const uint32_t c = At(Shot(), 200, 200);
    EXPECT_FALSE(IsRed(c));
    // Blue is the lowest byte of the pixel.
    EXPECT_GT(c & 0xFF, 200u);
    // A file that is not there: the black ground inside the frame.
    Show((dir / "gone.jpg").string());
    const auto img = Shot();
    EXPECT_EQ(At(img, 200, 200), CNvrSnapShotPicCtrlUI::kGround);
    EXPECT_EQ(At(img, 0, 200), CNvrSnapShotPicCtrlUI::kFrame);
}

}  // namespace
