// How the client reaches the NVR, as the operator edits it: the properties button of the
// NVR's row opens the connection window with the NVR's record; an emptied name is refused
// with its message and the window stays; a new name typed and confirmed closes the window
// and the device tree shows the NVR under it, and so does the e-map page's device list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The properties button at the right of the NVR's row (shown while the pointer is on the
// row); in the window, the name edit and OK.
inline constexpr int kNameDx = 283, kNameDy = 47;
inline constexpr int kOkDx = 285, kOkDy = 398;
inline const TRect kNvrRow{40, 128, 200, 24};
// The add button at the right of the device list's header; in the window, the user name,
// password, remote address and port fields.
inline constexpr int kAddNvrX = 253, kAddNvrY = 47;
inline constexpr int kUserDx = 290, kUserDy = 86, kPasswordDx = 290, kPasswordDy = 114;
inline constexpr int kRemoteIpDx = 175, kRemoteIpDy = 198, kRemotePortDx = 190, kRemotePortDy = 282;
// The connect button of an NVR's row, left of its properties button.
inline constexpr int kConnectX = 214;
// In a new monitor window, from its top-left corner: its add-area button, the new area's row
// (the tree's first) with its add button, and the row below it; on the screen, the area
// window's name edit and OK.
inline constexpr int kAddAreaX = 195, kAddAreaY = 76;
inline constexpr int kAreaNameX = 1009, kAreaNameY = 513, kAreaOkX = 1010, kAreaOkY = 568;
inline constexpr int kAreaRowY = 130, kAreaAddX = 194;
inline const TRect kNewWindowTreeHead{0, 60, 250, 60};
inline const TRect kAreaBox{770, 464, 380, 150};
inline const TRect kAreaRow{50, 122, 200, 16};
inline const TRect kUnderAreaRow{50, 148, 200, 16};

// The e-map page's tab and the NVR's row of its device list, below the map tree.
inline constexpr int kEMapTabX = 495;
inline const TRect kEMapListNvrRow{292, 557, 215, 24};

// Whether the row shows something on its background (its right end's colour).
bool RowDrawn(const TShot& shot, const TRect& r) {
    const uint32_t bg = shot.At(r.x + r.w - 4, r.y + r.h / 2);
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++)
            if (shot.At(x, y) != bg) return true;
    return false;
}

int DeskWindows(CXScreen& screen) {
    int n = 0;
    for (const TWindow& w : screen.Windows())
        if (w.title.find("Corvane Desk") != std::string::npos) ++n;
    return n;
}

TEST(ConnectProperty, AnEmptiedNameIsRefusedThenTheTypedNameIsSavedAndShownInTheTree) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    // The e-map page's device list reads the NVR's name as it was.
    s.Screen().Click(kEMapTabX, kTitleY);
    TShot listed;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            listed = s.Screen().Shot();
            return RowDrawn(listed, kEMapListNvrRow);
        },
        30000, 50))
        << "the e-map device list shows no NVR";
    s.Keep("connect_property_emap_before");
    s.Screen().Click(kLiveTabX, kTitleY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(listed, kEMapListNvrRow) > 0.02; }, 30000, 50))
        << "the live page does not come back";

    const TShot before = s.Screen().Shot();
    s.Screen().Move(kTreeX, kTreeNvrY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kNvrRow) > 0.01; }, 30000, 50))
        << "the NVR's row shows no buttons";
    s.Screen().Click(kNvrPropertyX, kTreeNvrY - 1);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000, &wnd)) << "no connection property window";
    s.Keep("connect_property_main");

    // The emptied name: the message comes over the window, which stays.
    const int desk = DeskWindows(s.Screen());
    s.Screen().Click(wnd.rect.x + kNameDx, wnd.rect.y + kNameDy);
    s.Screen().Key("End");
    for (int i = 0; i < 8; ++i) s.Screen().Key("BackSpace");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk + 1; }, 30000, 50))
        << "an empty name is not refused";
    s.Keep("connect_property_empty_name");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk; }, 30000, 50));
    EXPECT_NE(s.Screen().Find("NVRConnectPropertyWnd").id, 0u) << "the window closed on a refused name";

    // A new name: the window closes and the NVR's row shows it.
    const TShot named = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kNameDx, wnd.rect.y + kNameDy);
    s.Screen().Type("Depot North");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "OK does not close the window";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(named, kNvrRow) > 0.02; }, 30000, 50))
        << "the tree does not show the new name";
    s.Keep("connect_property_renamed");

    // The e-map page's device list follows the rename.
    s.Screen().Click(kEMapTabX, kTitleY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(listed, kEMapListNvrRow) > 0.02; }, 30000, 50))
        << "the e-map device list keeps the old name";
    s.Keep("connect_property_emap_renamed");
}

// A second NVR (another simulator on loopback) added through the window: its row comes
// after the first NVR's cameras. Its login was not kept, so its connect asks for it: OK with
// nothing typed is refused, the typed login reaches the NVR and the tree shows its cameras.
TEST(ConnectProperty, AnAddedNvrIsShownAndItsConnectAsksForTheLoginThatReachesIt) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    corvane_test::CTempDir dir("acc_add_nvr");
    const std::string log = dir.File("requests.log");
    const char* bin = std::getenv("CORVANE_BINARY_DIR");
    const uint16_t port = corvane_test::FreeTcpPort();
    corvane_test::CPeerProcess yard;
    ASSERT_TRUE(yard.Start(
        {std::string(bin ? bin : ".") + "/bin/nvrsim", "--listen", "127.0.0.1", "--port", std::to_string(port),
         "--user", "admin:admin123", "--device", "1:Yard:online", "--device", "2:Gate:online", "--request-log", log},
        dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port, 30000));

    s.Screen().Click(kAddNvrX, kAddNvrY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000, &wnd)) << "the add button opens no window";
    const auto at = [&](int dx, int dy) { s.Screen().Click(wnd.rect.x + dx, wnd.rect.y + dy); };
    at(kNameDx, kNameDy);
    s.Screen().Type("Yard NVR");
    at(kUserDx, kUserDy);
    s.Screen().Type("admin");
    at(kPasswordDx, kPasswordDy);
    s.Screen().Type("admin123");
    at(kRemoteIpDx, kRemoteIpDy);
    s.Screen().Type("127.0.0.1");
    at(kRemotePortDx, kRemotePortDy);
    s.Screen().Key("ctrl+a");
    s.Screen().Type(std::to_string(port));
    s.Keep("connect_property_add");
    const TRect added{40, TreeCameraY(5) - 12, 200, 24};
    const TShot before = s.Screen().Shot();
    at(kOkDx, kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "OK does not add the NVR";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, added) > 0.02; }, 30000, 50))
        << "the new NVR has no row after the first NVR's cameras";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_REGISTER_REQ).empty()) << "adding does not connect";

    // Its connect: the login window, refused while empty.
    const TShot plain = s.Screen().Shot();
    s.Screen().Move(kTreeX, TreeCameraY(5));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(plain, added) > 0.01; }, 30000, 50))
        << "the new NVR's row shows no buttons";
    s.Screen().Click(kConnectX, TreeCameraY(5) - 2);
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000, &wnd)) << "the connect asks for no login";
    const int desk = DeskWindows(s.Screen());
    at(kOkDx, kOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk + 1; }, 30000, 50))
        << "an empty login is not refused";
    s.Keep("connect_property_login_empty");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk; }, 30000, 50));

    const TRect cameras{40, TreeCameraY(6) - 12, 200, 50};
    const TShot unconnected = s.Screen().Shot();
    at(kUserDx, kUserDy);
    s.Screen().Type("admin");
    at(kPasswordDx, kPasswordDy);
    s.Screen().Type("admin123");
    at(kOkDx, kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "OK does not end the login";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !corvane_test::SimRequestsOf(log, NC_NVR_REGISTER_REQ).empty(); },
                                        30000, 50))
        << "the typed login does not reach the NVR";
    // The new NVR's row comes folded with its cameras: its fold mark shows them.
    EXPECT_TRUE(s.UnfoldNvrRowUntil(TreeCameraY(5), [&] {
        return s.Screen().Shot().Changed(unconnected, cameras) > 0.02;
    })) << "the tree does not show the added NVR's cameras";
    s.Keep("connect_property_added_connected");
}

// An NVR added into an area from the area row's add button of a new monitor window goes
// under that area.
TEST(ConnectProperty, AnNvrAddedIntoAnAreaIsShownUnderIt) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    TShot before = s.Screen().Shot();
    TWindow split;
    ASSERT_TRUE(OpenNewMonitorWindow(s.Screen(), &split)) << "no new monitor window";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().Changed(before, InWindow(split, kNewWindowTreeHead)) > 0.2; }, 30000, 100))
        << "the new monitor window shows no tree";
    s.Keep("new_monitor_window");
    before = s.Screen().Shot();
    s.Screen().Click(split.rect.x + kAddAreaX, split.rect.y + kAddAreaY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kAreaBox) > 0.5; }, 30000, 50))
        << "the area window does not open";
    s.Screen().Click(kAreaNameX, kAreaNameY);
    s.Screen().Type("North");
    s.Screen().Click(kAreaOkX, kAreaOkY);
    const TRect areaRow = InWindow(split, kAreaRow);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, areaRow) > 0.02; }, 30000, 50))
        << "the tree shows no new area";

    const TShot plain = s.Screen().Shot();
    s.Screen().Move(split.rect.x + kTreeX, split.rect.y + kAreaRowY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(plain, areaRow) > 0.01; }, 30000, 50))
        << "the area's row shows no buttons";
    s.Screen().Click(split.rect.x + kAreaAddX, split.rect.y + kAreaRowY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 30000, &wnd)) << "the area's add button opens no window";
    const auto at = [&](int dx, int dy) { s.Screen().Click(wnd.rect.x + dx, wnd.rect.y + dy); };
    at(kNameDx, kNameDy);
    s.Screen().Type("Zulu NVR");  // at the top level it would come after "NVR"
    at(kUserDx, kUserDy);
    s.Screen().Type("admin");
    at(kPasswordDx, kPasswordDy);
    s.Screen().Type("admin123");
    at(kRemoteIpDx, kRemoteIpDy);
    s.Screen().Type("10.1.2.3");
    const TShot typed = s.Screen().Shot();
    at(kOkDx, kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 30000)) << "OK does not add the NVR";
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().Changed(typed, InWindow(split, kUnderAreaRow)) > 0.02; }, 30000, 50))
        << "the area shows no NVR under it";
    s.Keep("connect_property_added_into_area");
}

}  // namespace
}  // namespace acceptance
