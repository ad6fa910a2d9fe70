// The main window's own buttons for the client: the device list's header opens the local users
// and the new-area window, whose typed name becomes a row of the main window's tree; the live
// bar's button shows every pane in full screen, which Escape leaves.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The tool windows of the header, as the client names them, and their widths; the new-area
// window centred over the main window with its name edit and OK button.
constexpr const char* kToolTitle = "NVRLocalUserMgrWnd";
constexpr int kLocalUsersW = 480, kNewAreaW = 380;
inline const TRect kAreaBox{770, 464, 380, 150};
inline constexpr int kAreaNameX = 1009, kAreaNameY = 513, kAreaOkX = 1010, kAreaOkY = 568;
// The tree's first row, where a new area goes.
inline const TRect kFirstTreeRow{30, 131, 200, 18};
inline constexpr uint32_t kTextLimit = 0x6E6E6E;

bool CoversTheScreen(const TWindow& w) {
    return w.rect.x == 0 && w.rect.y == 0 && w.rect.w == 1920 && w.rect.h == 1080;
}

TEST(MainAdminButtons, TheListHeaderOpensLocalUsersAndANewAreaAndTheBarShowsAllPanesInFullScreen) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    s.Screen().Click(kLocalUsersX, kListHeadY);
    TWindow users;
    ASSERT_TRUE(s.Screen().WaitWindow(kToolTitle, 30000, &users)) << "the local users do not open";
    EXPECT_EQ(users.rect.w, kLocalUsersW) << "another window opened for the local users";
    s.Keep("local_users");
    s.Screen().Key("Escape");
    ASSERT_TRUE(s.Screen().WaitNoWindow(kToolTitle, 30000)) << "the local users stay open";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kNewAreaX, kListHeadY);
    TWindow area;
    ASSERT_TRUE(s.Screen().WaitWindow(kToolTitle, 30000, &area)) << "the new-area window does not open";
    EXPECT_EQ(area.rect.w, kNewAreaW) << "another window opened for the new area";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kAreaBox) > 0.5; }, 30000, 50));
    s.Screen().Click(kAreaNameX, kAreaNameY);
    s.Screen().Type("North yard");
    s.Screen().Click(kAreaOkX, kAreaOkY);
    ASSERT_TRUE(s.Screen().WaitNoWindow(kToolTitle, 30000)) << "the new-area window stays open";
    int width = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            return now.Changed(before, kFirstTreeRow) > 0.02 &&
                   (width = DarkTextWidth(now, kFirstTreeRow, kTextLimit)) > 45;
        },
        30000, 100))
        << "the tree's first row shows no new area (" << width << " px of text)";
    s.Keep("new_area_tree");

    s.Screen().Click(kAllFullScreenX, kBarY);
    TWindow full;
    ASSERT_TRUE(s.Screen().WaitWindow("WndMulMonitorFullScr", 30000, &full)) << "no full screen of all panes";
    EXPECT_TRUE(CoversTheScreen(full)) << "the panes' full screen does not cover the screen";
    s.Keep("all_panes_full_screen");
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow("WndMulMonitorFullScr", 30000)) << "Escape does not leave full screen";
}

}  // namespace
}  // namespace acceptance
