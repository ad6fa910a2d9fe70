// The hot-standby page from the device tree: the operator switches hot standby on for a
// working NVR, makes it a standby NVR that checks its working NVRs every 30 seconds, three
// times, and saves. Block 52 reaches the NVR once, byte for byte as written by hand, with
// the login user of the client's setting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's hot-standby entry (the tenth
// row for this NVR), the page area, the switch, the role list, the standby NVR's interval
// and count edits and the save button.
inline constexpr int kStandbyOptionX = 680, kStandbyOptionY = 542;
inline constexpr int kSwitchX = 792, kSwitchY = 277;
inline constexpr int kRoleX = 1014, kRoleY = 305;
inline constexpr int kIntervalX = 974, kIntervalY = 333;
inline constexpr int kTimesX = 974, kTimesY = 361;
inline constexpr int kSaveX = 1070, kSaveY = 840;
constexpr size_t kBlockLen = 4648;

void Retype(CDeskSession& s, int x, int y, const char* text) {
    s.Screen().Click(x, y);
    s.Screen().Key("End");
    for (int i = 0; i < 4; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type(text);
}

TEST(SystemManagement, TheHotStandbyPageWritesAStandbyNvrOnce) {
    corvane_test::CTempDir dir("acc_sysmgr_standby");
    const std::string log = dir.File("requests.log");
    // A group A2 NVR at a version with the hot-standby page.
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));

    ASSERT_TRUE(OpenSettingsPage(s, kStandbyOptionX, kStandbyOptionY, "the hot-standby page"));
    s.Keep("sys_mgr_standby_page");
    s.Screen().Click(kSwitchX, kSwitchY);
    // The second role is the standby NVR: the list opens, one step down, Enter takes it.
    const TShot closed = s.Screen().Shot();
    s.Screen().Click(kRoleX, kRoleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(closed, kPageArea) > 0.01; }, 30000, 20))
        << "the role list does not open";
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    Retype(s, kIntervalX, kIntervalY, "30");
    Retype(s, kTimesX, kTimesY, "3");
    s.Keep("sys_mgr_standby_typed");

    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "block 52 did not reach the NVR";
    s.Keep("sys_mgr_standby_saved");

    // Block 52: the switch on, role 2 (standby), number 1 as the NVR had it, address 0, the user "admin" of the
    // client's setting in its 65 bytes, no password, interval 30 and count 3 at 272 and 276.
    std::vector<uint8_t> block(kBlockLen, 0);
    block[0] = 1;
    block[1] = 2;
    block[5] = 1;
    std::memcpy(&block[13], "admin", 5);
    block[272] = 30;
    block[276] = 3;
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "more than one block was written";
    ASSERT_GE(sets.back().body.size(), kBlockLen);
    EXPECT_EQ(sets.back().body[0], 52);
    EXPECT_EQ(std::vector<uint8_t>(sets.back().body.end() - long(kBlockLen), sets.back().body.end()), block);
}

}  // namespace
}  // namespace acceptance
