// Three small windows of the device tree's menus as the operator uses them: a camera's Reboot
// asks for the password of the NVR user and reboots that camera; its Record Settings set the
// camera to manual recording; the NVR's custom encoder order moves the third camera up. Each
// sends the simulated NVR the one change, read back from its request log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// A camera row's menu, opened on the first camera: "Record Settings" and "Reboot".
inline constexpr int kCameraMenuDx = 70, kMenuRecordY = 203, kMenuRebootY = 274;
// The NVR menu's "Sort Encoders" and its sub-menu's "Custom Order", beside the right click.
inline constexpr int kMenuSortDx = 64, kMenuSortY = 489, kMenuCustomDx = 277, kMenuCustomY = 561;

// In the reboot window: the password box and Reboot.
inline constexpr int kRebootPasswordDx = 268, kRebootPasswordDy = 137, kRebootDx = 255, kRebootDy = 210;
// In the record-mode window: the mode combo, its "Manual" item and Save.
inline constexpr int kModeComboDx = 488, kModeComboDy = 49, kManualDx = 458, kManualDy = 125;
inline constexpr int kSaveDx = 406, kSaveDy = 437;
// In the custom order window: the new order's third row, Up and OK.
inline constexpr int kThirdRowDx = 527, kThirdRowDy = 150, kUpDx = 360, kUpDy = 169, kOkDx = 566, kOkDy = 477;

struct TDeskOnSim {
    corvane_test::CTempDir dir;
    std::string log;
    CDeskSession s;
    explicit TDeskOnSim(const char* name) : dir(name), log(dir.File("requests.log")) {}
    bool Start() {
        TSimSpec sim;
        sim.args = {"--request-log", log};
        return s.Start(sim) && s.LogIn() && s.WaitTreeFilled();
    }
    // Right-clicks a tree row and waits for its menu.
    bool OpenMenu(int y) {
        const TShot before = s.Screen().Shot();
        s.Screen().Click(kTreeX, y, 3);
        return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50);
    }
    std::vector<corvane_test::TLoggedRequest> Sent(uint16_t event, size_t count) {
        std::vector<corvane_test::TLoggedRequest> out;
        corvane_test::WaitUntil(
            [&] {
                out = corvane_test::SimRequestsOf(log, event);
                return out.size() >= count;
            },
            30000, 50);
        return out;
    }
};

TEST(NvrSmallWindows, ACamerasRebootTakesTheNvrPasswordAndRebootsThatCamera) {
    TDeskOnSim d("acc_dev_reboot");
    ASSERT_TRUE(d.Start()) << "no desk with the NVR's cameras";
    ASSERT_TRUE(d.OpenMenu(TreeCameraY(1))) << "the camera's menu does not open";
    d.s.Screen().Click(kTreeX + kCameraMenuDx, kMenuRebootY);
    TWindow wnd;
    ASSERT_TRUE(d.s.Screen().WaitWindow("NVRDeviceRebootWnd", 30000, &wnd)) << "no reboot window";
    d.s.Screen().Click(wnd.rect.x + kRebootPasswordDx, wnd.rect.y + kRebootPasswordDy);
    d.s.Screen().Type("admin123");
    d.s.Screen().Click(wnd.rect.x + kRebootDx, wnd.rect.y + kRebootDy);
    // Camera 1's device, every one of its channels (255).
    const auto sent = d.Sent(NC_NVR_DVS_REBOOT_CMD, 1);
    ASSERT_EQ(sent.size(), 1u) << "the right password reboots nothing";
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{1, 255, 0, 0, 0, 0, 0, 0}));
    d.s.Keep("device_reboot_sent");
}

TEST(NvrSmallWindows, ACamerasRecordSettingsSaveItAsManualRecording) {
    TDeskOnSim d("acc_rec_mode");
    ASSERT_TRUE(d.Start()) << "no desk with the NVR's cameras";
    ASSERT_TRUE(d.OpenMenu(TreeCameraY(1))) << "the camera's menu does not open";
    d.s.Screen().Click(kTreeX + kCameraMenuDx, kMenuRecordY);
    TWindow wnd;
    ASSERT_TRUE(d.s.Screen().WaitWindow("NVRRecStatusWnd", 30000, &wnd)) << "no record-mode window";
    const TShot listed = d.s.Screen().Shot();
    d.s.Screen().Click(wnd.rect.x + kModeComboDx, wnd.rect.y + kModeComboDy);
    const TRect items{wnd.rect.x + 430, wnd.rect.y + 60, 118, 80};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return d.s.Screen().Shot().Changed(listed, items) > 0.05; }, 30000, 50))
        << "the mode combo does not open";
    d.s.Screen().Click(wnd.rect.x + kManualDx, wnd.rect.y + kManualDy);
    d.s.Keep("record_modes_manual");
    d.s.Screen().Click(wnd.rect.x + kSaveDx, wnd.rect.y + kSaveDy);
    // Two bits a channel number from the top of each byte: 0 off, 1 scheduled, 2 manual,
    // 3 unchanged. Channel 0 and those past 4 are no cameras; camera 1 is manual, 2 to 4 off.
    std::vector<uint8_t> golden(32, 0xFF);
    golden[0] = 0xE0;
    golden[1] = 0x3F;
    const auto sent = d.Sent(NC_NVR_SET_CHNRECMODE_REQ, 1);
    ASSERT_EQ(sent.size(), 1u) << "Save sends no record modes";
    EXPECT_EQ(sent[0].body, golden);
}

TEST(NvrSmallWindows, TheCustomEncoderOrderMovesTheThirdCameraUp) {
    TDeskOnSim d("acc_sort_custom");
    ASSERT_TRUE(d.Start()) << "no desk with the NVR's cameras";
    ASSERT_TRUE(d.OpenMenu(kTreeNvrY)) << "the NVR's menu does not open";
    // Into the sub-menu along its row, then down to its last item. The picture without the
    // sub-menu is taken before the pointer reaches the row, which may open it at once.
    const TShot menu = d.s.Screen().Shot();
    d.s.Screen().Move(kTreeX + kMenuSortDx, kMenuSortY);
    const TRect sub{kTreeX + kMenuCustomDx - 60, kMenuSortY, 200, 90};
    // A menu still being shown when the pointer arrived has not seen it come: the pointer
    // rests on the row and moves by a pixel each second, as a hand does.
    int polls = 0;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            if (++polls % 20 == 0) d.s.Screen().Move(kTreeX + kMenuSortDx + (polls / 20) % 2, kMenuSortY);
            return d.s.Screen().Shot().Changed(menu, sub) > 0.05;
        },
        30000, 50))
        << "no sort sub-menu";
    d.s.Screen().Move(kTreeX + kMenuCustomDx, kMenuSortY);
    d.s.Screen().Click(kTreeX + kMenuCustomDx, kMenuCustomY);
    TWindow wnd;
    ASSERT_TRUE(d.s.Screen().WaitWindow("NvrSortEncCustomWnd", 30000, &wnd)) << "no custom order window";
    d.s.Screen().Click(wnd.rect.x + kThirdRowDx, wnd.rect.y + kThirdRowDy);
    d.s.Screen().Click(wnd.rect.x + kUpDx, wnd.rect.y + kUpDy);
    d.s.Keep("custom_channel_order_moved");
    d.s.Screen().Click(wnd.rect.x + kOkDx, wnd.rect.y + kOkDy);
    // One number request per camera in the new order: its device, one channel, its place.
    const auto sent = d.Sent(NC_NVR20_SETCHNNUM_REQ, 4);
    ASSERT_EQ(sent.size(), 4u) << "OK sends no new order";
    const uint8_t devs[] = {1, 3, 2, 4};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(sent[k].body, (std::vector<uint8_t>{devs[k], 2, 0, 0, 1, 0, 0, 0, uint8_t(k), 1})) << k;
}

}  // namespace
}  // namespace acceptance
