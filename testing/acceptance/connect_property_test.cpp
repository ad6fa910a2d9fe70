// How the client reaches the NVR, as the operator edits it: the properties button of the
// NVR's row opens the connection window with the NVR's record; an emptied name is refused
// with its message and the window stays; a new name typed and confirmed closes the window
// and the device tree shows the NVR under it.
#include <gtest/gtest.h>

#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The properties button at the right of the NVR's row (shown while the pointer is on the
// row); in the window, the name edit and OK.
inline constexpr int kPropertyX = 233;
inline constexpr int kNameDx = 283, kNameDy = 47;
inline constexpr int kOkDx = 285, kOkDy = 398;
inline const TRect kNvrRow{40, 128, 200, 24};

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

    const TShot before = s.Screen().Shot();
    s.Screen().Move(kTreeX, kTreeNvrY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kNvrRow) > 0.01; }, 10000, 50))
        << "the NVR's row shows no buttons";
    s.Screen().Click(kPropertyX, kTreeNvrY - 1);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRConnectPropertyWnd", 10000, &wnd)) << "no connection property window";
    s.Keep("connect_property_main");

    // The emptied name: the message comes over the window, which stays.
    const int desk = DeskWindows(s.Screen());
    s.Screen().Click(wnd.rect.x + kNameDx, wnd.rect.y + kNameDy);
    s.Screen().Key("End");
    for (int i = 0; i < 8; ++i) s.Screen().Key("BackSpace");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk + 1; }, 10000, 50))
        << "an empty name is not refused";
    s.Keep("connect_property_empty_name");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return DeskWindows(s.Screen()) == desk; }, 10000, 50));
    EXPECT_NE(s.Screen().Find("NVRConnectPropertyWnd").id, 0u) << "the window closed on a refused name";

    // A new name: the window closes and the NVR's row shows it.
    const TShot named = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kNameDx, wnd.rect.y + kNameDy);
    s.Screen().Type("Depot North");
    s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("NVRConnectPropertyWnd", 10000)) << "OK does not close the window";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(named, kNvrRow) > 0.02; }, 10000, 50))
        << "the tree does not show the new name";
    s.Keep("connect_property_renamed");
}

}  // namespace
}  // namespace acceptance
