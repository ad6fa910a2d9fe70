// A system management page whose block the NVR did not give: the 3G page is read while the
// NVR refuses its configuration requests. Switched on and typed into, its save writes
// nothing (zeros would go over the white list never read) and a balloon says why; read
// again with Refresh, the same edit is saved.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's 3G entry, the page area, the
// switch, the APN edit, the save and refresh buttons, the band above the buttons where the
// dialog's balloons show, and the switch with the three edits.
inline constexpr int k3gOptionX = 680, k3gOptionY = 452;
inline constexpr int kSwitchX = 792, kSwitchY = 277;
inline constexpr int kEditX = 1044, kApnY = 305;
inline constexpr int kSaveX = 1070, kSaveY = 840, kRefreshX = 1168;
inline const TRect kBalloonBand{780, 700, 520, 125};
inline const TRect kSwitchAndEdits{786, 268, 380, 110};

void Retype(CDeskSession& s, int x, int y, const char* text) {
    s.Screen().Click(x, y);
    s.Screen().Key("End");
    for (int i = 0; i < 8; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type(text);
}

size_t Sets(const std::string& log) { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size(); }

TEST(SystemManagement, AThreeGPageTheNvrDidNotGiveRefusesItsSaveUntilReadAgain) {
    corvane_test::CTempDir dir("acc_sysmgr_unread");
    const std::string log = dir.File("requests.log");
    // A group C NVR at a version with the 3G page.
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "93"})));

    // The NVR refuses the page's read.
    ASSERT_EQ(
        corvane_test::SimControl(s.SimControlPort(), "fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " nack 42101"),
        "ok");
    ASSERT_TRUE(ShowSettingsPage(s, k3gOptionX, k3gOptionY, "the 3G page"));
    ASSERT_TRUE(WaitPageRead(s)) << "the 3G page's failed read does not end";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "clear all"), "ok");
    s.Screen().Click(kSwitchX, kSwitchY);
    Retype(s, kEditX, kApnY, "3gnet");

    const size_t before = Sets(log);
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kBalloonBand) > 0.01; }, 30000, 50))
        << "no balloon tells why the save is refused";
    s.Keep("sys_mgr_unread_refused");
    EXPECT_EQ(Sets(log), before) << "a block the NVR never gave was written";

    // Read again, the page shows the NVR's block (its own APN, the switch off), and the
    // same edit is saved.
    const TShot refused = s.Screen().Shot();
    s.Screen().Click(kRefreshX, kSaveY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(refused, kSwitchAndEdits) > 0.002; }, 30000, 20))
        << "the page does not show the NVR's block";
    ASSERT_TRUE(WaitPageRead(s)) << "the 3G page is not read again";
    s.Keep("sys_mgr_unread_read_again");
    s.Screen().Click(kSwitchX, kSwitchY);
    Retype(s, kEditX, kApnY, "3gnet");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Sets(log) > before; }, 30000, 50))
        << "the page read again does not save";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_FALSE(sets.back().body.empty());
    EXPECT_EQ(sets.back().body[0], 39);
}

}  // namespace
}  // namespace acceptance
