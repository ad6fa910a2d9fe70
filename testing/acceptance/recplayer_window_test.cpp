// The local player's window under an X server of its own: a picture chosen in the skin
// chooser becomes the caption's and the control bar's look at once; closed maximised, the
// player starts maximised again and restore gives the size it had; Tab in the open dialog
// shows which control has the focus.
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

// The caption's buttons, from the right edge: close, maximise (or restore), and the skin
// chooser's button four places left of close.
int CaptionCloseX(const TWindow& w) { return w.rect.x + w.rect.w - 16; }
int CaptionMaxX(const TWindow& w) { return w.rect.x + w.rect.w - 36; }
int CaptionSkinX(const TWindow& w) { return w.rect.x + w.rect.w - 96; }

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return false;
    return true;
}

// The top-level window of the given size (the pop-ups and dialogs have no title).
bool WaitSized(const CXScreen& screen, int w, int h, TWindow* out) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : screen.Windows())
                if (x.rect.w == w && x.rect.h == h) return *out = x, true;
            return false;
        },
        15000, 100);
}

class RecPlayerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
        std::filesystem::create_directories(m_tmp.File("config"));
        setenv("DISPLAY", m_xvfb.Display().c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_tmp.File("config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_screen = CXScreen(m_xvfb.Display());
    }
    void Start() {
        ASSERT_TRUE(m_player.Start({Bin("recplayer")}, m_tmp.File("player.log")));
        ASSERT_TRUE(m_screen.WaitWindow("Local Player", 30000, &m_window));
    }
    void Stop() {
        const int status = m_player.Stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Waits (bounded) until the player's window has the size w x h.
    bool WaitPlayerSize(int w, int h) {
        return corvane_test::WaitUntil(
            [&] {
                const TWindow x = m_screen.Find("Local Player");
                if (x.id == 0 || x.rect.w != w || x.rect.h != h) return false;
                m_window = x;
                return true;
            },
            10000, 100);
    }

    corvane_test::CTempDir m_tmp{"recplayer-window"};
    corvane_test::XvfbServer m_xvfb;
    CXScreen m_screen{""};
    corvane_test::CPeerProcess m_player;
    TWindow m_window;
};

TEST_F(RecPlayerWindow, AChosenSkinIsTheCaptionsAndTheControlBarsLook) {
    Start();
    const int barY = m_window.rect.y + m_window.rect.h - 4;
    m_screen.Click(CaptionSkinX(m_window), m_window.rect.y + 16);
    TWindow pop;
    ASSERT_TRUE(WaitSized(m_screen, 232, 118, &pop)) << "no skin chooser";
    // The fourth picture (amber, darker towards the bottom): first of the second row.
    m_screen.Click(pop.rect.x + 42, pop.rect.y + 92);
    uint32_t caption = 0, bar = 0;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot s = m_screen.Shot();
            caption = s.At(m_window.rect.x + 300, m_window.rect.y + 4);
            bar = s.At(m_window.rect.x + 400, barY);
            return Near(caption, 0xB7791F) && Near(bar, 0x4A300A);
        },
        10000, 100))
        << std::hex << "caption " << caption << ", bar " << bar << ": the chosen picture does not show";
    // Away from the pop-up, which closes, and the player ends by its close button.
    m_screen.Click(m_window.rect.x + 200, m_window.rect.y + 200);
    // A click that comes while the pop-up is still there goes to it, not to the caption.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : m_screen.Windows())
                if (x.id == pop.id) return false;
            return true;
        },
        15000, 100))
        << "the skin chooser stays after a click beside it";
    m_screen.Click(CaptionCloseX(m_window), m_window.rect.y + 16);
    EXPECT_TRUE(m_screen.WaitNoWindow("Local Player", 15000));
    Stop();
}

TEST_F(RecPlayerWindow, ClosedMaximisedItComesBackMaximisedAndRestoresItsSize) {
    Start();
    const TWindow normal = m_window;
    ASSERT_LT(normal.rect.w, kScreenW);
    m_screen.Click(CaptionMaxX(m_window), m_window.rect.y + 16);
    ASSERT_TRUE(WaitPlayerSize(kScreenW, kScreenH)) << "maximise";
    m_screen.Click(CaptionCloseX(m_window), m_window.rect.y + 16);
    ASSERT_TRUE(m_screen.WaitNoWindow("Local Player", 15000));
    Stop();

    Start();
    ASSERT_TRUE(WaitPlayerSize(kScreenW, kScreenH)) << "the second start is not maximised";
    m_screen.Click(CaptionMaxX(m_window), m_window.rect.y + 16);  // restore, in maximise's place
    EXPECT_TRUE(WaitPlayerSize(normal.rect.w, normal.rect.h)) << "restore does not give the size it had";
    m_screen.Click(CaptionCloseX(m_window), m_window.rect.y + 16);
    EXPECT_TRUE(m_screen.WaitNoWindow("Local Player", 15000));
    Stop();
}

TEST_F(RecPlayerWindow, TabInTheOpenDialogShowsTheFocus) {
    Start();
    // The open button, first of the play controls.
    m_screen.Click(m_window.rect.x + 22, m_window.rect.y + m_window.rect.h - 20);
    TWindow chooser;
    ASSERT_TRUE(WaitSized(m_screen, 560, 420, &chooser)) << "no open dialog";
    // From the name edit the focus goes to the file type and then to OK.
    m_screen.Key("Tab");
    m_screen.Key("Tab");
    // OK's dotted frame: dark and light by turns, two pixels inside the button's top edge.
    const int okX = chooser.rect.x + 10, okY = chooser.rect.y + chooser.rect.h - 10 - 24;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot s = m_screen.Shot();
            for (int i = 0; i < 8; ++i)
                if (s.At(okX + 2 + i, okY + 2) != (i % 2 ? 0xFFFFFFu : 0x1E2630u)) return false;
            return true;
        },
        10000, 100))
        << "the focused button shows no focus";
    m_screen.Key("Escape");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& x : m_screen.Windows())
                if (x.rect.w == 560 && x.rect.h == 420) return false;
            return true;
        },
        10000, 100));
    Stop();
}

}  // namespace
}  // namespace acceptance
