// The local player's everyday roads under an X server of its own: the add chooser opens
// where the last file was taken, so a bare name typed finds the file beside it; a name of no
// file is refused and nothing joins the list; the row added through the chooser stands at the
// indent of the row the player was started with; maximised, the skin chooser opened at the
// screen's right edge stays on the screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {
namespace {

constexpr int kScreenW = 1280, kScreenH = 800;
constexpr int kChooserW = 232, kChooserH = 118;

std::string Bin(const std::string& name) {
    const char* dir = getenv("CORVANE_BINARY_DIR");
    return std::string(dir && *dir ? dir : ".") + "/bin/" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The list right of the picture, below the caption; its rows' texts start past their icons.
TRect ListOf(const TWindow& w) { return {w.rect.x + w.rect.w - 219, w.rect.y + 34, 210, w.rect.h - 120}; }
constexpr int kPastIcon = 18;
// The caption's maximise and skin buttons, from the right edge.
int CaptionMaxX(const TWindow& w) { return w.rect.x + w.rect.w - 36; }
int CaptionSkinX(const TWindow& w) { return w.rect.x + w.rect.w - 96; }

// Text stands out from its row's background (the row's far right end): dark on the selected
// row, light on the others.
bool Ink(uint32_t p, uint32_t bk) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(bk >> shift & 0xFF));
    return d > 150;
}

// A row of text in the list: its top, height and the column its text starts at.
struct TRow {
    int y = 0, h = 0, left = 0;
};
// The rows of text in the list, from the top: runs of pixel rows holding text past the icons.
std::vector<TRow> TextRows(const TShot& s, const TRect& list) {
    std::vector<TRow> rows;
    bool in = false;
    for (int y = list.y; y < list.y + list.h; y++) {
        int left = -1;
        const uint32_t bk = s.At(list.x + list.w - 4, y);
        for (int x = list.x + kPastIcon; x < list.x + list.w && left < 0; x++)
            if (Ink(s.At(x, y), bk)) left = x;
        if (left < 0) {
            in = false;
            continue;
        }
        if (!in) rows.push_back({y, 0, left});
        in = true;
        rows.back().h = y - rows.back().y + 1;
        rows.back().left = std::min(rows.back().left, left);
    }
    return rows;
}

class RecPlayerEveryday : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"));
        std::filesystem::create_directories(m_tmp.File("config"));
        std::filesystem::create_directories(m_tmp.File("clips"));
        setenv("DISPLAY", m_xvfb.Display().c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_tmp.File("config").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LANG", "en_US.UTF-8", 1);
        m_screen = CXScreen(m_xvfb.Display());
    }
    // "+" below the list, then the first item of its menu, opens the add chooser.
    bool OpenAdd() {
        const int addX = m_window.rect.x + m_window.rect.w - 80, addY = m_window.rect.y + m_window.rect.h - 70;
        return corvane_test::WaitUntil(
            [&] {
                m_screen.Click(addX, addY);
                m_screen.Click(addX - 12 - 50 + 40, addY - 12 - 52 + 2 + 13);
                return m_screen.WaitWindow("Open a File", 5000);
            },
            30000, 10);
    }

    corvane_test::CTempDir m_tmp{"recplayer-everyday"};
    corvane_test::XvfbServer m_xvfb;
    CXScreen m_screen{""};
    corvane_test::CPeerProcess m_player;
    TWindow m_window;
};

TEST_F(RecPlayerEveryday, TheAddChooserKeepsTheFolderRefusesAMissingFileAndRowsShareTheirIndent) {
    const std::string a = m_tmp.File("clips/a.asf"), b = m_tmp.File("clips/b.asf");
    for (const std::string& f : {a, b}) ASSERT_EQ(corvane_test::RunProgram({Bin("recplayer_make_clip"), f, "2"}), 0);
    const std::string ini = m_tmp.File("config/localplayer.ini");
    // Started elsewhere than the clips' folder, with a.asf.
    ASSERT_TRUE(m_player.Start({Bin("recplayer"), a}, m_tmp.File("player.log")));
    ASSERT_TRUE(m_screen.WaitWindow("Local Player", 30000, &m_window));
    const TRect list = ListOf(m_window);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return TextRows(m_screen.Shot(), list).size() == 1; }, 30000, 100))
        << "the started file is not listed";

    // a.asf by its whole path, then b.asf by its bare name: the chooser opens in a.asf's folder.
    ASSERT_TRUE(OpenAdd()) << "no chooser";
    m_screen.Type(a);
    m_screen.Key("Return");
    ASSERT_TRUE(m_screen.WaitNoWindow("Open a File", 30000));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ReadAll(ini).find("localfilepath=" + a) != std::string::npos; },
                                        30000, 50))
        << ReadAll(ini);
    const size_t listed = TextRows(m_screen.Shot(), list).size();
    ASSERT_TRUE(OpenAdd()) << "no chooser the second time";
    m_screen.Type("b.asf");
    m_screen.Key("Return");
    EXPECT_TRUE(m_screen.WaitNoWindow("Open a File", 30000)) << "the bare name is not found in the last folder";
    std::vector<TRow> rows;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return (rows = TextRows(m_screen.Shot(), list)).size() == listed + 1; },
                                        30000, 100))
        << rows.size() << " rows: b.asf does not join the list";

    // A name of no file: the chooser stays, and Escape closes it with nothing added.
    ASSERT_TRUE(OpenAdd()) << "no chooser the third time";
    m_screen.Type("missing.asf");
    m_screen.Key("Return");
    EXPECT_FALSE(m_screen.WaitNoWindow("Open a File", 3000)) << "the chooser takes a file that does not exist";
    m_screen.Key("Escape");
    EXPECT_TRUE(m_screen.WaitNoWindow("Open a File", 30000));
    const TShot shot = m_screen.Shot();
    m_screen.Click(0, 0);
    EXPECT_EQ(TextRows(shot, list).size(), rows.size()) << "a row joins the list for the missing file";
    EXPECT_EQ(ReadAll(ini).find("missing.asf"), std::string::npos) << ReadAll(ini);

    // Every row's text starts at one column.
    for (const TRow& row : rows)
        EXPECT_NEAR(row.left, rows[0].left, 1) << "the row at " << row.y << " stands at another indent";
    if (const char* keep = getenv("CORVANE_TEST_ROOT")) shot.SavePpm(std::string(keep) + "/recplayer_list.ppm");
    const int status = m_player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(RecPlayerEveryday, MaximisedTheSkinChooserAtTheScreensEdgeStaysOnTheScreen) {
    ASSERT_TRUE(m_player.Start({Bin("recplayer")}, m_tmp.File("player.log")));
    ASSERT_TRUE(m_screen.WaitWindow("Local Player", 30000, &m_window));
    m_screen.Click(CaptionMaxX(m_window), m_window.rect.y + 16);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            m_window = m_screen.Find("Local Player");
            return m_window.rect.w == kScreenW && m_window.rect.h == kScreenH;
        },
        30000, 100))
        << "the player does not maximise";
    TWindow pop;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            m_screen.Click(CaptionSkinX(m_window), m_window.rect.y + 16);
            return corvane_test::WaitUntil(
                [&] {
                    for (const TWindow& w : m_screen.Windows())
                        if (w.rect.w == kChooserW && w.rect.h == kChooserH) return pop = w, true;
                    return false;
                },
                5000, 100);
        },
        30000, 10))
        << "no skin chooser";
    EXPECT_GE(pop.rect.x, 0);
    EXPECT_GE(pop.rect.y, 0);
    EXPECT_LE(pop.rect.x + pop.rect.w, kScreenW) << "the chooser runs off the screen's right edge";
    EXPECT_LE(pop.rect.y + pop.rect.h, kScreenH);
    const int status = m_player.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace acceptance
