// The TV-wall page against the simulator as the run command starts it (its NVR type and
// version, its items, a camera with two channels, a decoder with four outputs): the wall
// tree's encoders group opens by its arrow with the decoders group folded or open once the
// NVR's wall is shown, and a camera dragged from it onto a pane is put there.
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

constexpr int kRowStep = 26, kDecoderOutputs = 4;
// The decoders group's arrow, one row above the encoders group's.
constexpr int kDecodersY = kWallTreeEncodersY - kRowStep;
// The second pane of the shown wall, and the band of its source's name at its top.
constexpr int kSecondPaneX = 1160, kSecondPaneY = 200;
const TRect kSecondPaneSource{966, 60, 380, 24};

TSimSpec RunLikeSim() {
    TSimSpec sim;
    sim.devices = {"1:Entrance:online:127.0.0.1:2", "2:Lobby:online:127.0.0.1:1", "3:Parking:online:127.0.0.1:1",
                   "4:Stairs:online:127.0.0.1:1"};
    const char* src = std::getenv("CORVANE_SOURCE_DIR");
    sim.args = {"--items",       std::string(src ? src : ".") + "/testing/nvrsim/items/desk.ini",
                "--type-code",   "115",
                "--nvr-version", "12834",
                "--decoder",     "200:Wall:online:127.0.0.1:4"};
    return sim;
}

// Clicks (again while a loaded machine has not drawn the result) until `done`.
bool ClickUntil(CDeskSession& s, int x, int y, const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(x, y);
            return corvane_test::WaitUntil(done, 2000, 100);
        },
        30000, 10);
}

// The rows below the encoders group change when it opens or folds.
bool Toggles(CDeskSession& s, int y) {
    const TShot before = s.Screen().Shot();
    const TRect below{kWallTreeUnderEncoders.x, y + kRowStep / 2, kWallTreeUnderEncoders.w, 2 * kRowStep};
    return ClickUntil(s, kWallTreeEncodersExpandX, y, [&] { return s.Screen().Shot().Changed(before, below) > 0.01; });
}

TEST(TvWallEncoders, TheGroupOpensWithTheDecodersFoldedOrOpenAndItsCamerasGoOnThePanes) {
    CDeskSession s;
    ASSERT_TRUE(s.Start(RunLikeSim()));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kWallTreeUnderEncoders) > 0.2; },
                                        30000, 100))
        << "the TV-wall page does not show";
    s.Keep("tv_wall_hint");

    // The NVR's wall shown first (a double click on its row), as the page's hint asks.
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(empty, kSecondPaneSource) > 0.01; },
                                           3000, 100);
        },
        30000, 10))
        << "the NVR's wall does not show";
    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(ClickUntil(s, kWallTreeExpandX, kWallTreeNvrY, [&] {
        return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01;
    })) << "the NVR's row does not unfold";
    // With the decoders folded: the encoders open and fold again.
    ASSERT_TRUE(Toggles(s, kWallTreeEncodersY)) << "the encoders group does not open";
    ASSERT_TRUE(Toggles(s, kWallTreeEncodersY)) << "the encoders group does not fold";
    // With the decoders open the encoders group lies below their outputs.
    ASSERT_TRUE(Toggles(s, kDecodersY)) << "the decoders group does not open";
    const int encodersY = kWallTreeEncodersY + kDecoderOutputs * kRowStep;
    ASSERT_TRUE(Toggles(s, encodersY)) << "the encoders group does not open below the open decoders";
    s.Keep("tv_wall_encoders_open");

    // The third camera ("03 Lobby") dragged onto the second pane.
    const TShot beforeDrop = s.Screen().Shot();
    const int lobbyY = encodersY + 3 * kRowStep;
    s.Screen().Drag(kWallTreeNvrX + 20, lobbyY, kSecondPaneX, kSecondPaneY);
    const bool put = corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().Changed(beforeDrop, kSecondPaneSource) > 0.01; }, 30000, 100);
    s.Keep("tv_wall_encoders_dropped");
    EXPECT_TRUE(put) << "the camera dragged from the encoders group is not put on the pane";
}

}  // namespace
}  // namespace acceptance
