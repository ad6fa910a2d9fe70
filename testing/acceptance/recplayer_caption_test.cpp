// The local player's caption under an X server of its own: a double click on it maximises the
// window, which then offers restore in its caption's buttons; a double click on the
// maximised caption brings the window back to its size.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kScreenW = 1280, kScreenH = 800;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// The caption's maximise (or restore) button: left of the close button at the right edge.
int CaptionMaxX(const TWindow& w) { return w.rect.x + w.rect.w - 8 - 8 - 20; }
// A place of the caption with no button: between the title and the buttons.
int CaptionFreeX(const TWindow& w) { return w.rect.x + w.rect.w / 2; }

// Waits (bounded) until the player's window fills the screen (`full`) or has the size of `normal`.
bool WaitSize(const CXScreen& screen, const TWindow& normal, bool full, TWindow* now) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : screen.Windows()) {
                if (x.title != normal.title) continue;
                const bool ok = full ? x.rect.w == kScreenW && x.rect.h == kScreenH
                                     : x.rect.w == normal.rect.w && x.rect.h == normal.rect.h;
                if (ok) return *now = x, true;
            }
            return false;
        },
        30000, 100);
}

TEST(RecPlayerCaption, ADoubleClickMaximisesAndRestoresAndTheButtonsFollow) {
    corvane_test::CTempDir tmp("recplayer-caption");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
    std::filesystem::create_directories(tmp.File("config"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    CXScreen screen(xvfb.Display());
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(player.Start({Bin("recplayer")}, tmp.File("player.log")));
    TWindow w, big, back;
    ASSERT_TRUE(screen.WaitWindow("Local Player", 30000, &w));
    ASSERT_LT(w.rect.w, kScreenW);

    screen.DoubleClick(CaptionFreeX(w), w.rect.y + 16);
    ASSERT_TRUE(WaitSize(screen, w, true, &big)) << "the caption's double click did not maximise the window";
    // The caption now offers restore where maximise was.
    screen.Click(CaptionMaxX(big), big.rect.y + 16);
    ASSERT_TRUE(WaitSize(screen, w, false, &back)) << "the restore button did not bring the window back";

    screen.DoubleClick(CaptionFreeX(back), back.rect.y + 16);
    ASSERT_TRUE(WaitSize(screen, w, true, &big)) << "the second maximise";
    screen.DoubleClick(CaptionFreeX(big), big.rect.y + 16);
    EXPECT_TRUE(WaitSize(screen, w, false, &back)) << "the maximised caption's double click did not restore";
    // And maximise is offered again.
    screen.Click(CaptionMaxX(back), back.rect.y + 16);
    EXPECT_TRUE(WaitSize(screen, w, true, &big)) << "the maximise button is not back";

    const int status = player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace acceptance
