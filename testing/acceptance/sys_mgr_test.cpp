// The NVR's system management from the device tree: the NVR's menu opens the dialog on the
// base page with the name the NVR holds; the operator types a new name and saves; block 0
// goes to the NVR with the new name and every other byte as it was loaded, the success
// balloon shows beside the save button and the device tree names the NVR by its new name.
// Then the device information page shows what the NVR's version record says, with the save
// button gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the name edit, the save button and the
// balloon's place above it.
inline constexpr int kNameEditX = 1042, kNameEditY = 278;
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline const TRect kAboveSave{960, 750, 220, 75};
// The page list's device information entry, the page's right part and the save button.
inline constexpr int kInfoOptionX = 680, kInfoOptionY = 454;
inline const TRect kSaveButton{1030, 830, 80, 20};
// The NVR's row of the device tree, where its name is written.
inline const TRect kTreeNvrRow{10, kTreeNvrY - 10, 250, 20};

std::vector<uint8_t> LoggedBlock0(const std::string& log) {
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_SET_CONFIG_REQ && !r.body.empty() && r.body[0] == 0) return r.body;
    return {};
}

TEST(SystemManagement, TheBasePageShowsTheNvrsNameAndSavesANewOne) {
    corvane_test::CTempDir dir("acc_sysmgr");
    const std::string log = dir.File("requests.log");
    const std::string items = std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini";
    TSimSpec sim;
    sim.args = {"--items", items, "--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    std::string why;
    ASSERT_TRUE(OpenSystemManagement(s, &why)) << why;
    s.Keep("sys_mgr_base_page");

    const TShot opened = s.Screen().Shot();
    const int oldNameWidth = DarkTextWidth(opened, kTreeNvrRow, 0x808080);
    s.Screen().Click(kNameEditX, kNameEditY);
    s.Screen().Key("End");
    for (int i = 0; i < 20; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type("Gate House NVR 2");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedBlock0(log).empty(); }, 30000, 50))
        << "no block 0 reached the NVR";
    // Type 0, length 119, the name in bytes 9 to 41, the rest as desk.ini gives it.
    std::vector<uint8_t> golden(3 + 119, 0);
    golden[1] = 119;
    const std::string name = "Gate House NVR 2";
    for (size_t i = 0; i < name.size(); ++i) golden[3 + 9 + i] = uint8_t(name[i]);
    golden[3 + 43] = 8;
    golden[3 + 118] = 0x13;
    EXPECT_EQ(LoggedBlock0(log), golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    // The device tree follows: the NVR's row reads the longer new name.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return DarkTextWidth(s.Screen().Shot(), kTreeNvrRow, 0x808080) > oldNameWidth + 40; }, 30000, 20))
        << "the device tree keeps the NVR's old name (" << oldNameWidth << " pixels wide)";
    s.Keep("sys_mgr_saved");

    const TShot saved = s.Screen().Shot();
    s.Screen().Click(kInfoOptionX, kInfoOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(saved, kPageArea) > 0.02; }, 30000, 20))
        << "the device information page does not show";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(saved, kSaveButton) > 0.2; }, 30000, 20))
        << "the save button stays on the device information page";
    s.Keep("sys_mgr_device_info");
}

}  // namespace
}  // namespace acceptance
