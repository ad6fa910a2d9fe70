// An NVR renamed, on its system management's base page or in its connection window: every
// page that lists the NVR by name reads the new name, each seen before the rename: the device
// tree, the TV-wall page's tree, the synopsis page's and the tracking page's NVR choices. The
// tracking page in view while the NVR is renamed from the device tree beside it shows the new
// name without being shown again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/synopsis_page.h"
#include "testing/acceptance/sys_mgr_open.h"

namespace acceptance {
namespace {

// The base page's name edit and save button, the balloon's place above it.
inline constexpr int kNameEditX = 1042, kNameEditY = 278;
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline const TRect kAboveSave{960, 750, 220, 75};
// The properties button at the right of the device tree's NVR row; in the connection window,
// the name edit and OK.
inline constexpr int kNameDx = 283, kNameDy = 47;
inline constexpr int kOkDx = 285, kOkDy = 398;
// Longer than the NVR's first name by far more than 40 pixels.
inline constexpr char kNewName[] = "Gate House NVR 2";
// Where each page writes the NVR's name: the device tree's NVR row, the TV-wall tree's NVR
// row, the synopsis page's and the tracking page's NVR choices.
inline const TRect kTreeNvrRow{10, kTreeNvrY - 10, 250, 20};
inline const TRect kWallNvrRow{kWallTreeNvrX - 10, kWallTreeNvrY - 9, 170, 18};
inline const TRect kSynopsisNvrChoice{292, 83, 185, 18};
inline constexpr int kTrackingTabX = 912;
inline const TRect kTrackingNvrChoice{386, 71, 250, 17};

struct TPage {
    const char* what;
    int tabX;
    TRect name;
    int before = 0;
};

int NameWidth(CDeskSession& s, const TRect& r) { return DarkTextWidth(s.Screen().Shot(), r, 0x808080); }

// The page in view once the area under its tab changed from the last shot.
bool ShowPage(CDeskSession& s, int tabX) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(tabX, kTitleY);
    return WaitChange(s, before, TRect{300, 40, 1600, 900}, 0.2);
}

// The base page of the NVR's system management: the name typed, saved, the dialog closed.
testing::AssertionResult RenameOnTheBasePage(CDeskSession& s) {
    std::string why;
    if (!OpenSystemManagement(s, &why)) return testing::AssertionFailure() << why;
    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kNameEditX, kNameEditY);
    s.Screen().Key("End");
    for (int i = 0; i < 20; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type(kNewName);
    s.Screen().Click(kSaveX, kSaveY);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        return testing::AssertionFailure() << "no success balloon beside the save button";
    const TShot saved = s.Screen().Shot();
    s.Screen().Key("Escape");
    if (!WaitChange(s, saved, kDialogCaption, 0.2))
        return testing::AssertionFailure() << "the system management dialog stays";
    return testing::AssertionSuccess();
}

// The connection window from the properties button of the NVR's row: the name typed, OK.
testing::AssertionResult RenameInTheConnectionWindow(CDeskSession& s) {
    const TShot before = s.Screen().Shot();
    s.Screen().Move(kTreeX, kTreeNvrY);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeNvrRow) > 0.01; }, 30000, 50))
        return testing::AssertionFailure() << "the NVR's row shows no buttons";
    s.Screen().Click(kNvrPropertyX, kTreeNvrY - 1);
    TWindow wnd;
    if (!s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000, &wnd))
        return testing::AssertionFailure() << "no connection property window";
    s.Screen().Click(wnd.rect.x + kNameDx, wnd.rect.y + kNameDy);
    s.Screen().Key("End");
    for (int i = 0; i < 20; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type(kNewName);
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    if (!s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000))
        return testing::AssertionFailure() << "OK does not close the window";
    return testing::AssertionSuccess();
}

// Each page seen before the rename, then the rename, then each page again.
void PagesFollowTheRename(const char* how, testing::AssertionResult (*rename)(CDeskSession&)) {
    const std::string items = std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini";
    TSimSpec sim;
    // A model and version that the tracking page lists.
    sim.args = {"--items",       items,  "--type-code", "115", "--decoder", "200:Wall:online:127.0.0.1:4",
                "--nvr-version", "12841"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    TPage pages[] = {{"the device tree", kLiveTabX, kTreeNvrRow},
                     {"the TV-wall tree", kTvWallTabX, kWallNvrRow},
                     {"the synopsis NVR choice", kSynopsisTabX, kSynopsisNvrChoice},
                     {"the tracking NVR choice", kTrackingTabX, kTrackingNvrChoice}};
    for (TPage& p : pages) {
        if (p.tabX != kLiveTabX) {
            ASSERT_TRUE(ShowPage(s, p.tabX)) << p.what << ": the page does not show";
        }
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return (p.before = NameWidth(s, p.name)) > 0; }, 30000, 50))
            << p.what << " shows no name";
    }
    ASSERT_TRUE(ShowPage(s, kLiveTabX)) << "the live page does not come back";
    // The NVR's row may still have carried its connection suffix when first read: it is read
    // again once it has stayed the same for two seconds, and the narrower reading is the name's.
    int last = -1, same = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const int w = NameWidth(s, kTreeNvrRow);
            same = w == last ? same + 1 : 0;
            last = w;
            return w > 0 && same >= 40;
        },
        60000, 50))
        << "the device tree's NVR row does not settle";
    pages[0].before = std::min(pages[0].before, last);
    ASSERT_TRUE(rename(s)) << how;
    s.Keep(std::string("nvr_rename_") + how);

    for (const TPage& p : pages) {
        if (p.tabX != kLiveTabX) {
            ASSERT_TRUE(ShowPage(s, p.tabX)) << p.what << ": the page does not show";
        }
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return NameWidth(s, p.name) > p.before + 40; }, 30000, 50))
            << how << ": " << p.what << " keeps the old name (" << p.before << " pixels wide)";
    }
    s.Keep(std::string("nvr_rename_") + how + "_synopsis");
}

TEST(NvrRename, TheBasePagesNewNameIsReadOnEveryPageThatListsTheNvr) {
    PagesFollowTheRename("base_page", RenameOnTheBasePage);
}

TEST(NvrRename, TheConnectionWindowsNewNameIsReadOnEveryPageThatListsTheNvr) {
    PagesFollowTheRename("connection_window", RenameInTheConnectionWindow);
}

TEST(NvrRename, TheTrackingPageInViewTakesTheNewNameAtOnce) {
    const std::string items = std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini";
    TSimSpec sim;
    sim.args = {"--items", items, "--type-code", "115", "--nvr-version", "12841"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(ShowPage(s, kTrackingTabX)) << "the tracking page does not show";
    int before = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (before = NameWidth(s, kTrackingNvrChoice)) > 0; }, 30000, 50))
        << "the tracking NVR choice shows no name";

    // The device tree stays beside the page: the NVR is renamed from there.
    ASSERT_TRUE(RenameOnTheBasePage(s));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return NameWidth(s, kTrackingNvrChoice) > before + 40; }, 30000, 50))
        << "the tracking NVR choice keeps the old name (" << before << " pixels wide)";
    s.Keep("nvr_rename_tracking_in_view");
}

}  // namespace
}  // namespace acceptance
