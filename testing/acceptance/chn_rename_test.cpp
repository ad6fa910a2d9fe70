// Renaming a camera from the device tree: the camera's menu opens the rename dialog with the
// name the NVR holds and the keys in its new name; the operator types a longer name at once
// and confirms; one rename request with that name reaches the NVR, the dialog closes and the
// tree's row shows the longer name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

int TreeTextWidth(const TShot& s) { return DarkTextWidth(s, TRect{58, TreeCameraY(1) - 7, 203, 15}, 0x6E6E6E); }

std::vector<std::vector<uint8_t>> LoggedRenames(const std::string& log) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_RENAMECHN_REQ) out.push_back(r.body);
    return out;
}

TEST(CameraRename, TheTreeShowsTheNewNameAndTheNvrGetsTheRequest) {
    corvane_test::CTempDir dir("acc_rename");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    int before = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (before = TreeTextWidth(s.Screen().Shot())) > 0; }, 30000, 100));

    const TShot tree = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kTreeArea) > 0.01; }, 30000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kMenuRenameDx, TreeCameraY(1) + kMenuRenameDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kRenameCaption) > 0.5; }, 30000, 50))
        << "the rename dialog does not open";
    s.Keep("chn_rename_dialog");

    // The dialog opens with the keys in the new name: the name is typed at once.
    s.Screen().Type("EntranceNorthGate-2");
    s.Keep("chn_rename_typed");
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kRenameOkX, kRenameOkY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedRenames(log).empty(); }, 30000, 50))
        << "no rename reached the NVR";
    // Device 1 of type 2, the channel word (valid, channel 0), the length, the name.
    const std::string name = "EntranceNorthGate-2";
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, uint8_t(name.size())};
    golden.insert(golden.end(), name.begin(), name.end());
    const auto renames = LoggedRenames(log);
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0], golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kRenameCaption) > 0.5; }, 30000, 50))
        << "the dialog stays open";
    // The NVR sends the channel records again; the tree's row takes the longer name.
    int after = 0;
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return (after = TreeTextWidth(s.Screen().Shot())) > before + 40; }, 30000, 100))
        << "the row's name is " << after << " px wide, it was " << before;
    s.Keep("chn_rename_tree");
}

}  // namespace
}  // namespace acceptance
