// The NVR's output layout as the operator sets it: the NVR's menu opens the layout window
// with the NVR's four output panes; the 16 button splits the output into sixteen, and
// Parking dragged from the window's camera list onto pane 5 goes there, its cross takes it
// off again. Each change is one request to the NVR and shows once the NVR reports it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's "Output Layout" beside the point of the right click; in the window, the
// 16 button, the list's Parking row, and pane 5 and its cross once the output has sixteen.
inline constexpr int kMenuLayoutDx = 66, kMenuLayoutY = 321;
inline constexpr int kStyle16Dx = 278, kStyle16Dy = 138;
inline constexpr int kParkingDx = 92, kParkingDy = 121;
inline constexpr int kPane5Dx = 503, kPane5Dy = 272;
inline constexpr int kPane5CrossDx = 579, kPane5CrossDy = 209;
// The body of the panes in the window.
inline constexpr int kBodyDx = 417, kBodyDy = 39, kBodyW = 694, kBodyH = 628;

TEST(OutputLayout, SixteenPanesThenParkingDraggedOntoPaneFiveGoesThereAndItsCrossTakesItOff) {
    corvane_test::CTempDir dir("acc_mpu_style");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuLayoutDx, kMenuLayoutY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRMpuStyleSettingWnd", 30000, &wnd)) << "no output layout window";
    const TRect body{wnd.rect.x + kBodyDx, wnd.rect.y + kBodyDy, kBodyW, kBodyH};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, body) > 0.5; }, 30000, 50))
        << "the layout window shows no panes";
    s.Keep("output_layout_four_panes");

    // Sixteen panes: one style request, and the panes change once the NVR has the style.
    const TShot four = s.Screen().Shot();
    // The style rows take clicks once the window has the NVR's settings, which it reads after
    // it shows: the button is clicked again now and then until the request goes out.
    int polls = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            if (!corvane_test::SimRequestsOf(log, NC_NVR_CHANGE_MPUSTYLE_REQ).empty()) return true;
            if (polls++ % 40 == 0) s.Screen().Click(wnd.rect.x + kStyle16Dx, wnd.rect.y + kStyle16Dy);
            return false;
        },
        30000, 50))
        << "the 16 button asks nothing of the NVR";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(four, body) > 0.01; }, 30000, 50))
        << "the panes stay as they were";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_CHANGE_MPUSTYLE_REQ).at(0).body, std::vector<uint8_t>{16});

    // Parking (device 3, channel 0) onto pane 5: pane 5, device 3, the value 1, channel 0.
    const TRect pane5{wnd.rect.x + kPane5Dx - 80, wnd.rect.y + kPane5Dy - 70, 160, 20};
    const TShot sixteen = s.Screen().Shot();
    s.Screen().Drag(wnd.rect.x + kParkingDx, wnd.rect.y + kParkingDy, wnd.rect.x + kPane5Dx, wnd.rect.y + kPane5Dy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_START_MPUCHNSWITCH_REQ).empty(); }, 30000, 50))
        << "the drop asks nothing of the NVR";
    std::vector<uint8_t> golden(17, 0);
    golden[0] = 5;
    golden[1] = 3;
    golden[2] = 1;
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_START_MPUCHNSWITCH_REQ).at(0).body, golden);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(sixteen, pane5) > 0.05; }, 30000, 50))
        << "pane 5 does not show Parking";
    s.Keep("output_layout_parking_on_pane_5");

    // Its cross: pane 5 empty again.
    const TShot parked = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kPane5CrossDx, wnd.rect.y + kPane5CrossDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_START_MPUCHNSWITCH_REQ).size() == 2; }, 30000, 50))
        << "the cross asks nothing of the NVR";
    std::vector<uint8_t> empty(17, 0);
    empty[0] = 5;
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_START_MPUCHNSWITCH_REQ).at(1).body, empty);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(parked, pane5) > 0.05; }, 30000, 50))
        << "pane 5 still shows Parking";
}

}  // namespace
}  // namespace acceptance
