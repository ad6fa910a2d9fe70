// Small dialogs as the operator meets them: the e-map's New Area and a camera's Record Mode
// open centred on the main window, not at the screen's corner; in New Area, Return after the
// name presses OK and the area is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/emap/emap_ini_file.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The e-map page's option in the title bar, its tree's first row and the tree menu's "New".
constexpr int kEMapTabX = 495, kTreeRowX = 400, kTreeFirstRowY = 104, kNewX = 460, kNewY = 54;
// A camera's menu in the device tree and its "Record Mode" row.
constexpr int kCameraMenuDx = 70, kMenuRecordY = 203;
// How far a centred dialog's centre may lie from the main window's (which fills the screen).
constexpr int kSlack = 40;

// The dialog's centre lies on the screen's centre, within the slack.
::testing::AssertionResult Centred(const CDeskSession& s, const TWindow& dlg) {
    const TShot screen = const_cast<CDeskSession&>(s).Screen().Shot();
    const int dx = std::abs(dlg.rect.CenterX() - screen.w / 2), dy = std::abs(dlg.rect.CenterY() - screen.h / 2);
    if (dx <= kSlack && dy <= kSlack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dlg.title << " at " << dlg.rect.x << "," << dlg.rect.y << " size "
                                         << dlg.rect.w << "x" << dlg.rect.h << " on a screen of " << screen.w << "x"
                                         << screen.h;
}

int MapsNamed(const std::string& config, const std::string& name) {
    CEMapIniFile ini(config);
    int n = 0;
    for (const std::string& sec : ini.SectionNames())
        if (ini.GetText(sec, "EMapName") == name) ++n;
    return n;
}

TEST(DialogPlacement, NewAreaOpensCentredAndReturnMakesTheArea) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string config = s.RunDir() + "/data/corvane/ncemap.map";
    s.Screen().Click(kEMapTabX, kTitleY);
    s.Screen().Click(kTreeRowX, kTreeFirstRowY);
    s.Screen().Click(kNewX, kNewY);
    TWindow dlg;
    ASSERT_TRUE(s.Screen().WaitWindow("EMapAddNewArea", 30000, &dlg)) << "no add area dialog";
    EXPECT_TRUE(Centred(s, dlg));
    s.Screen().Click(dlg.rect.x + 300, dlg.rect.y + 64);
    s.Screen().Type("Yard");
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << "Return does not press OK";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return MapsNamed(config, "Yard") == 1; }, 30000, 100))
        << "no area in the map configuration";
}

TEST(DialogPlacement, RecordModeOpensCentredOnTheMainWindow) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kCameraMenuDx, kMenuRecordY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRRecStatusWnd", 30000, &wnd)) << "no record-mode window";
    // The place it settles at once it has its size.
    const bool centred = corvane_test::WaitUntil(
        [&] {
            wnd = s.Screen().Find("NVRRecStatusWnd");
            return static_cast<bool>(Centred(s, wnd));
        },
        30000, 100);
    EXPECT_TRUE(centred) << "the record-mode window does not settle in the middle: " << Centred(s, wnd).message();
}

}  // namespace
}  // namespace acceptance
