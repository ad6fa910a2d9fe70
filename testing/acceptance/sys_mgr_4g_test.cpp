// The 4G page from the device tree: an NVR with a 4G module shows the page in its system
// management; the operator opens the data usage tab, types a new allowance and saves.
// Exactly one 4G block reaches the NVR, the flow block, byte for byte as written by hand.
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

// In the dialog centred over the main window: the page list's 4G entry (the eleventh row
// for this NVR), the page area, the data usage tab, the allowance edit and the save button.
inline constexpr int k4gOptionX = 680, k4gOptionY = 572;
inline constexpr int kFlowTabX = 1005, kFlowTabY = 280;
inline constexpr int kAllowanceX = 1013, kAllowanceY = 367;
inline constexpr int kSaveX = 1070, kSaveY = 840;

TEST(SystemManagement, TheFourGPageWritesTheTypedAllowanceOnce) {
    corvane_test::CTempDir dir("acc_sysmgr_4g");
    const std::string log = dir.File("requests.log");
    // A group T NVR at a version with the 4G page.
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));

    ASSERT_TRUE(OpenSettingsPage(s, k4gOptionX, k4gOptionY, "the 4G page"));
    s.Keep("sys_mgr_4g_page");
    const TShot statePage = s.Screen().Shot();
    s.Screen().Click(kFlowTabX, kFlowTabY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(statePage, kPageArea) > 0.02; }, 30000, 20))
        << "the data usage tab does not show";

    s.Screen().Click(kAllowanceX, kAllowanceY);
    s.Screen().Key("ctrl+a");
    s.Screen().Key("BackSpace");
    s.Screen().Type("2048");
    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_WWAN_SET_CONFIG_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_WWAN_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "no 4G block reached the NVR";
    s.Keep("sys_mgr_4g_saved");

    // Type 2, 27 bytes: four unused, monitoring on, cycle 2, limit 80, over-flow no, 300 MB
    // used, the typed 2048 MB allowance, both speeds 0.
    std::vector<uint8_t> golden = {2, 0, 27, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 80, 0, 0x2C, 0x01, 0, 0, 0x00, 0x08, 0, 0};
    golden.resize(4 + 27, 0);
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_WWAN_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "the APN block or a second flow block was written";
    EXPECT_EQ(sets.back().body, golden);
}

}  // namespace
}  // namespace acceptance
