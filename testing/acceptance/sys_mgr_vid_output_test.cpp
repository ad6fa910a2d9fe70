// The video output page from the device tree: the NVR's menu opens system management, the
// page list's video output entry shows the main screen's modes, the operator picks
// 1280 x 720 and saves; the countdown asks, Keep keeps it. Exactly one block reaches the
// NVR, the main screen's mode, byte for byte, and the success balloon shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's video output entry, the
// page area, the main resolution list, the save button with the balloon's place above it,
// and the countdown's Keep button.
inline constexpr int kVidOptionX = 680, kVidOptionY = 364;
inline constexpr int kResolutionX = 1063, kResolutionY = 334;
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline const TRect kAboveSave{960, 750, 220, 75};
inline const TRect kCountdownArea{760, 440, 400, 200};
inline constexpr int kKeepX = 1006, kKeepY = 619;

TEST(SystemManagement, TheVideoOutputPageWritesTheKeptModeOnce) {
    corvane_test::CTempDir dir("acc_sysmgr_vidout");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log)));

    ASSERT_TRUE(OpenSettingsPage(s, kVidOptionX, kVidOptionY, "the video output page"));
    s.Keep("sys_mgr_vid_output_page");

    // 1280 x 720 is two items above the current 1920 x 1080: the list opens, the arrow keys
    // walk up, Enter takes it.
    const TShot closed = s.Screen().Shot();
    s.Screen().Click(kResolutionX, kResolutionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(closed, kPageArea) > 0.01; }, 30000, 20))
        << "the resolution list does not open";
    s.Keep("sys_mgr_vid_output_modes");
    s.Screen().Key("Up");
    s.Screen().Key("Up");
    s.Screen().Key("Return");
    const size_t setsBefore = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    const TShot edited = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > setsBefore; }, 30000, 50))
        << "no mode reached the NVR";
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(edited, kCountdownArea) > 0.3; }, 30000, 20))
        << "the countdown does not show";
    s.Keep("sys_mgr_vid_output_countdown");
    const TShot counting = s.Screen().Shot();
    s.Screen().Click(kKeepX, kKeepY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(counting, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("sys_mgr_vid_output_kept");

    // Block 4: VGA, one screen, 1280 x 720 at the size's first rate, 50 Hz; nothing else.
    std::vector<uint8_t> golden = {4, 26, 0};
    golden.resize(3 + 20, 0);
    for (uint8_t b : {0x00, 0x05, 0xD0, 0x02, 0x32, 0x00}) golden.push_back(b);
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), setsBefore + 1) << "the previous mode was sent back, or another block was written";
    EXPECT_EQ(sets.back().body, golden);
}

}  // namespace
}  // namespace acceptance
