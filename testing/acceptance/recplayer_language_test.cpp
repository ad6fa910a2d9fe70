// The local player's open error as a user meets it across a language switch: started on a
// file that is not there, it says so in its title row and over the picture; switched to
// Simplified Chinese and back to English, both say it in English again, as at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

// The title row left of the window's buttons, and the black pane of the picture.
TRect TitleRowOf(const TWindow& w) { return {w.rect.x, w.rect.y, w.rect.w - 200, 34}; }
TRect PaneOf(const TWindow& w) { return {w.rect.x, w.rect.y + 34, w.rect.w - 220, w.rect.h - 100}; }

TEST(RecPlayerLanguage, AnOpenErrorShownIsSaidAgainInTheLanguageSwitchedTo) {
    corvane_test::CTempDir tmp("recplayer-language");
    corvane_test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start("1280x800x24"));
    std::filesystem::create_directories(tmp.File("config"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tmp.File("config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LANG", "en_US.UTF-8", 1);

    CXScreen screen(xvfb.Display());
    TWindow w;
    TRect title, pane;
    int awayX = 0, awayY = 0, langX = 0, langY = 0;
    // Started on the file that is not there: the error over the picture (more than black).
    auto start = [&](corvane_test::CPeerProcess& player, TShot* shot) {
        if (!player.Start({Bin("recplayer"), tmp.File("not-there.asf")}, tmp.File("player.log"))) return false;
        if (!screen.WaitWindow("Local Player", 30000, &w)) return false;
        title = TitleRowOf(w), pane = PaneOf(w);
        awayX = w.rect.x + w.rect.w / 2, awayY = w.rect.y + w.rect.h - 60;
        // The language button left of the window buttons.
        langX = w.rect.x + w.rect.w - 76, langY = w.rect.y + 16;
        screen.Move(awayX, awayY);
        return corvane_test::WaitUntil(
            [&] {
                *shot = screen.Shot();
                return shot->Colours(pane, 8) > 2;
            },
            30000, 100);
    };
    // The language menu: Simplified Chinese, Traditional Chinese, English, 26 pixels apart.
    auto choose = [&](int item) {
        screen.Click(langX, langY);
        screen.Click(langX + 40, langY + 2 + 26 * item + 13);
        screen.Move(awayX, awayY);
    };

    // In English first, for how the error reads there; Simplified Chinese is chosen and kept.
    TShot english, chinese;
    {
        corvane_test::CPeerProcess player;
        ASSERT_TRUE(start(player, &english)) << "no open error over the picture";
        choose(0);
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                std::ifstream in(tmp.File("config/localplayer.ini"));
                std::stringstream text;
                text << in.rdbuf();
                const std::string ini = text.str();
                return ini.find("language=Chinese") != std::string::npos &&
                       ini.find("language=Chinese.") == std::string::npos;
            },
            30000, 50));
        player.Stop();
        ASSERT_TRUE(screen.WaitNoWindow("Local Player", 30000));
    }
    // Started again in Simplified Chinese, the error reads in Chinese; English is chosen.
    corvane_test::CPeerProcess player;
    ASSERT_TRUE(start(player, &chinese)) << "no open error over the picture";
    ASSERT_GT(chinese.Changed(english, pane), 0) << "the open error is not said in Simplified Chinese";
    choose(2);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = screen.Shot();
            return now.Changed(english, pane) == 0 && now.Changed(english, title) == 0;
        },
        30000, 100))
        << "in English, the open error still shows in Chinese";
    if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS"))
        screen.Shot().SavePpm(std::string(keep) + "/recplayer_language.ppm");
    player.Stop();
}

}  // namespace
}  // namespace acceptance
