// The 3G page from the device tree: on an NVR with a 3G module the operator switches the
// dial-up on, types the APN, the user and the password and saves. Block 39 reaches the NVR
// once, byte for byte as written by hand, with the white list as the NVR had it.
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

// In the dialog centred over the main window: the page list's 3G entry (the seventh row for
// this NVR), the page area, the switch, the three edits and the save button.
inline constexpr int k3gOptionX = 680, k3gOptionY = 452;
inline constexpr int kSwitchX = 792, kSwitchY = 277;
inline constexpr int kEditX = 1044, kApnY = 305, kUserY = 333, kPasswordY = 361;
inline constexpr int kSaveX = 1070, kSaveY = 840;
constexpr size_t kBlockLen = 644;

void Retype(CDeskSession& s, int x, int y, const char* text) {
    s.Screen().Click(x, y);
    s.Screen().Key("End");
    for (int i = 0; i < 8; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type(text);
}

TEST(SystemManagement, TheThreeGPageWritesTheTypedDialUpOnce) {
    corvane_test::CTempDir dir("acc_sysmgr_3g");
    const std::string log = dir.File("requests.log");
    // A group C NVR at a version with the 3G page.
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "93"})));

    ASSERT_TRUE(OpenSettingsPage(s, k3gOptionX, k3gOptionY, "the 3G page"));
    s.Keep("sys_mgr_3g_page");
    s.Screen().Click(kSwitchX, kSwitchY);
    Retype(s, kEditX, kApnY, "3gnet");
    Retype(s, kEditX, kUserY, "dial");
    Retype(s, kEditX, kPasswordY, "pw1234");
    s.Keep("sys_mgr_3g_typed");

    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "block 39 did not reach the NVR";
    s.Keep("sys_mgr_3g_saved");

    // Block 39: APN, user and password in 33 bytes each, the switch on, 32 empty white-list
    // entries of 17 bytes.
    std::vector<uint8_t> block(kBlockLen, 0);
    std::memcpy(&block[0], "3gnet", 5);
    std::memcpy(&block[33], "dial", 4);
    std::memcpy(&block[66], "pw1234", 6);
    block[99] = 1;
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "more than one block was written";
    ASSERT_GE(sets.back().body.size(), kBlockLen);
    EXPECT_EQ(sets.back().body[0], 39);
    EXPECT_EQ(std::vector<uint8_t>(sets.back().body.end() - long(kBlockLen), sets.back().body.end()), block);
}

}  // namespace
}  // namespace acceptance
