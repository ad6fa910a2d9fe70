// The GB/T 28181 page from the device tree: the operator switches the access on, types a
// platform port of 99999 and saves. The edit holds 65535 with the range told beside it, and
// block 37 reaches the NVR with 65535 as the platform port, not the number cut to 16 bits.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's GB/T 28181 entry (the row
// below the platform entry), the page area, the access switch, the platform port edit and
// the save button.
inline constexpr int kGbOptionX = 680, kGbOptionY = 660;
inline constexpr int kSwitchX = 792, kSwitchY = 277;
inline constexpr int kPortX = 1150, kPortY = 389;
inline constexpr int kSaveX = 1070, kSaveY = 840;
// Where the range is told: the error icon of the balloon above the port edit.
inline const TRect kPortTipIcon{1031, 309, 21, 22};
constexpr size_t kGbLen = 1105, kPortAt = 16;

int RedPixels(const TShot& shot, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = shot.At(x, y);
            n += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

TEST(SystemManagement, TheGbPageHoldsAPortOverTheRangeAtTheLargest) {
    corvane_test::CTempDir dir("acc_sysmgr_gb");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));

    ASSERT_TRUE(OpenSettingsPage(s, kGbOptionX, kGbOptionY, "the GB/T 28181 page"));
    s.Keep("sys_mgr_gb_page");
    s.Screen().Click(kSwitchX, kSwitchY);
    s.Screen().Click(kPortX, kPortY);
    s.Screen().Key("End");
    for (int i = 0; i < 6; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type("99999");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), kPortTipIcon) > 20; }, 10000, 20))
        << "no tip tells the port's range";
    s.Keep("sys_mgr_gb_port_held");

    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "block 37 did not reach the NVR";
    s.Keep("sys_mgr_gb_saved");
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    const auto& body = sets[before].body;
    ASSERT_GE(body.size(), kGbLen);
    EXPECT_EQ(body[0], 37);
    const size_t at = body.size() - kGbLen + kPortAt;
    EXPECT_EQ(body[at] | body[at + 1] << 8, 65535);
}

}  // namespace
}  // namespace acceptance
