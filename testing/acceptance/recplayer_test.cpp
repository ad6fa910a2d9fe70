// The local player under an X server of its own: started with a record file it plays it
// (the picture area fills with changing frames and stands still at its end), and a
// second start with another file ends at once and the running player plays that one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// The picture area of the player's 800 x 600 frame: below its title bar, above its buttons.
TRect PictureOf(const TWindow& w) { return {w.rect.x + 10, w.rect.y + 40, w.rect.w - 20, w.rect.h - 90}; }

// Waits (bounded) until the picture area holds a drawn picture that differs from `before`.
bool WaitNewPicture(const CXScreen& screen, const TRect& r, const TShot& before, TShot* now) {
    return corvane_test::WaitUntil(
        [&] {
            *now = screen.Shot();
            return now->Colours(r) > 16 && (before.px.empty() || now->Changed(before, r) > 0.05);
        },
        20000, 50);
}

// Waits (bounded) until the picture stands still: the played file has ended. Two shots half a
// second apart that are the same are what "still" means here, so the gap is the measurement.
bool WaitStill(const CXScreen& screen, const TRect& r, TShot* still) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    TShot last = screen.Shot();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        *still = screen.Shot();
        if (still->Changed(last, r) == 0) return true;
        last = *still;
    }
    return false;
}

TEST(RecPlayer, PlaysItsFileAndTakesOverALaterStartsFile) {
    corvane_test::CTempDir tmp("recplayer-acc");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    const std::string a = tmp.File("a.asf"), b = tmp.File("b.asf");
    ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), a}), 0);
    ASSERT_EQ(corvane_test::RunProgram({"cp", a, b}), 0);

    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CXScreen screen(xvfb.Display());
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(player.Start({Bin("recplayer"), a}, tmp.File("player.log")));
    TWindow w;
    ASSERT_TRUE(screen.WaitWindow("Local Player", 20000, &w));
    const TRect pic = PictureOf(w);
    TShot first, later;
    ASSERT_TRUE(WaitNewPicture(screen, pic, TShot{}, &first)) << "no picture drawn";
    ASSERT_TRUE(WaitNewPicture(screen, pic, first, &later)) << "the picture does not move";

    // The four-second clip ends and its last frame stays; nothing plays next.
    TShot ended;
    ASSERT_TRUE(WaitStill(screen, pic, &ended));

    // A second start hands b.asf over and ends within a second; the first one goes on.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(corvane_test::RunProgram({Bin("recplayer"), b}), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_TRUE(player.Running());
    TShot after;
    EXPECT_TRUE(WaitNewPicture(screen, pic, ended, &after)) << "the handed-over file does not play";
    EXPECT_EQ(screen.Windows().size(), 1u) << "one player window only";
    player.Stop();
}

}  // namespace
}  // namespace acceptance
