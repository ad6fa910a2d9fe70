// The configuration of a camera from the device tree: the camera's menu opens the dialog on
// the base page with the name the NVR holds; the operator types a new name and saves; one
// write of the base block goes to the NVR, byte for byte the loaded block with only the name
// changed, and the success balloon shows beside the save button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The camera menu's "Parameter Settings", beside the point of the right click, and the
// dialog centred over the main window: its caption, the name edit, the save button and the
// balloon's place above it.
inline constexpr int kMenuParamDx = 79, kMenuParamDy = 205;
inline const TRect kDialogCaption{587, 275, 160, 20};
inline constexpr int kNameEditX = 1042, kNameEditY = 386;
inline constexpr int kSaveX = 1089, kSaveY = 789;
inline const TRect kAboveSave{990, 715, 120, 55};

std::vector<std::vector<uint8_t>> LoggedWrites(const std::string& log) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_DVS_SET_CONFIG_REQ) out.push_back(r.body);
    return out;
}

TEST(DeviceConfiguration, TheBasePageShowsTheCamerasNameAndSavesANewOne) {
    corvane_test::CTempDir dir("acc_dvscfg");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 10000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kMenuParamDx, TreeCameraY(1) + kMenuParamDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; }, 10000, 50))
        << "the configuration dialog does not open";
    s.Keep("dvs_cfg_base_page");

    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kNameEditX, kNameEditY);
    s.Screen().Key("End");
    for (int i = 0; i < 12; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type("Gate East");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 10000, 50))
        << "no block reached the NVR";
    // Device 1, kind 2, channel 0, type 0, length 119; the block as nvrsim gives it with the
    // name "Gate_East" (the inner space as underscore) in bytes 9 to 41; zero filling to 1,024.
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 0, 119, 0};
    std::vector<uint8_t> block(119);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i);
    const std::string name = "Gate_East", version = "V3.2.1 build 0705";
    for (size_t i = 9; i < 42; ++i) block[i] = i - 9 < name.size() ? uint8_t(name[i - 9]) : 0;
    block[44] = 10;
    block[45] = 0;
    for (size_t i = 46; i < 111; ++i) block[i] = i - 46 < version.size() ? uint8_t(version[i - 46]) : 0;
    golden.insert(golden.end(), block.begin(), block.end());
    golden.resize(1024, 0);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], golden);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 5000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_saved");
}

}  // namespace
}  // namespace acceptance
