// The viewer's start-up: the single instance of each entry, the argument a later start hands
// to a running local player, the language from the profile and "cfg.ini", and the tables
// and skin image it sets before the main frame is made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "client/uikit/instance_handoff.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "mapdesk/app/emap_entry.h"
#include "mapdesk/app/emap_instance.h"

namespace fs = std::filesystem;

namespace {

// A display, a configuration folder and an instance folder of this test's own.
class EmapEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("emap-entry-" + std::to_string(getpid()));
        fs::create_directories(m_dir / "config");
        fs::create_directories(m_dir / "inst");
        fs::create_directory_symlink(MAPDESK_LANG_DIR, m_dir / "inst" / mapdesk::kEmapLangFolder);
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("DISPLAY", (":emap-entry-" + std::to_string(getpid())).c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    std::string Instance() const { return (m_dir / "inst").string() + "/"; }
    fs::path m_dir;
};

TEST_F(EmapEntryTest, InProcessEntryRunsOncePerDisplayAndCanBeCalledAgain) {
    {
        mapdesk::CEmapInstance other(mapdesk::kPluginMutex);
        ASSERT_FALSE(other.Taken());
        EXPECT_EQ(RunEmap(), mapdesk::kEmapAlreadyRunning);
        // The program entry's name is another one.
        mapdesk::CEmapInstance program(mapdesk::kProgramMutex);
        EXPECT_FALSE(program.Taken());
    }
    // No viewer runs: the start-up goes through; when its main frame cannot be made it ends
    // with 2 and lets the name go, so a second call starts normally again.
    mapdesk::TEmapStart start;
    start.mutexName = mapdesk::kPluginMutex;
    start.instancePath = Instance();
    start.makeFrame = [](mapdesk::CEmapApp&) { return nullptr; };
    EXPECT_EQ(mapdesk::RunEmapStart(start), mapdesk::kEmapNoMainFrame);
    EXPECT_EQ(mapdesk::RunEmapStart(start), mapdesk::kEmapNoMainFrame);
    mapdesk::CEmapInstance after(mapdesk::kPluginMutex);
    EXPECT_FALSE(after.Taken());
}

CInstanceHandoff* g_pPlayer = nullptr;
std::string g_strOpened;

LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_PLAYER_OPENFILE) return DefWindowProcA(hwnd, msg, w, l);
    g_strOpened = g_pPlayer->TakePath();
    return 0;
}

TEST_F(EmapEntryTest, LaterStartHandsItsArgumentToTheRunningPlayer) {
    corvane::win32::SelectBackend("headless");
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlayerProc;
    wc.lpszClassName = "EmapEntryPlayer";
    RegisterClassExA(&wc);
    HWND wnd = CreateWindowExA(0, "EmapEntryPlayer", "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CInstanceHandoff player(PlayerInstanceName());
    ASSERT_TRUE(player.First());
    g_pPlayer = &player;
    player.Serve(wnd);

    // A later start of a viewer whose name is held, and a start of the program while only the
    // local player runs: the program and the player do not run at the same time.
    std::optional<mapdesk::CEmapInstance> running(std::in_place, mapdesk::kProgramMutex);
    mapdesk::TEmapStart start;
    start.mutexName = mapdesk::kProgramMutex;
    start.instancePath = Instance();
    bool framed = false;
    start.makeFrame = [&](mapdesk::CEmapApp&) {
        framed = true;
        return nullptr;
    };
    for (const bool program : {false, true}) {
        if (program) running.reset();
        start.sharePlayerInstance = program;
        for (const char* arg : {"  /rec/a b.zrt ", ""}) {
            g_strOpened.clear();
            start.commandLine = "\"/opt/bin/mapdesk\" \"" + std::string(arg) + "\"";
            auto ran = std::async(std::launch::async, [&] { return mapdesk::RunEmapStart(start); });
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (ran.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
                   std::chrono::steady_clock::now() < end) {
                MSG m;
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            }
            EXPECT_EQ(ran.get(), mapdesk::kEmapAlreadyRunning) << arg << program;
            EXPECT_EQ(g_strOpened, *arg ? "/rec/a b.zrt" : "") << arg << program;
        }
    }
    EXPECT_FALSE(framed);
    g_pPlayer = nullptr;
    DestroyWindow(wnd);
}

TEST_F(EmapEntryTest, ProgramHoldsThePlayersNameForItsRunOnly) {
    mapdesk::TEmapStart start;
    start.mutexName = mapdesk::kProgramMutex;
    start.sharePlayerInstance = true;
    start.commandLine = "\"/opt/bin/mapdesk\"";
    start.instancePath = Instance();
    bool framed = false;
    start.makeFrame = [&](mapdesk::CEmapApp&) {
        framed = true;
        // A local player started now finds the name taken and ends.
        CInstanceHandoff player(PlayerInstanceName());
        EXPECT_TRUE(player.Taken());
        return nullptr;
    };
    EXPECT_EQ(mapdesk::RunEmapStart(start), mapdesk::kEmapNoMainFrame);
    EXPECT_TRUE(framed);
    CInstanceHandoff after(PlayerInstanceName());
    EXPECT_TRUE(after.First());
}

TEST(EmapLanguage, ProfileNamesAndTheEditionSwitches) {
    const std::string dir = fs::temp_directory_path() / ("emap-lang-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir + "/plain.ini") << "[other]\nEditionA=1\n";
    std::ofstream(dir + "/edition.ini") << "[stream]\nEditionA=0\nEditionC=1\n";
    const struct {
        const char* profile;
        const char* cfg;
        int language;
    } cases[] = {
        {"Chinese", "missing.ini", 1},
        {"Chinese.cht", "missing.ini", 2},
        {"English.en", "plain.ini", 3},
        {"French", "plain.ini", 0},
        {"", "missing.ini", 0},
        {"chinese", "missing.ini", 0},
        {"Chinese.cht", "edition.ini", 3},
        {"French", "edition.ini", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapdesk::EmapLanguage(c.profile, dir + "/" + c.cfg), c.language) << c.profile << " " << c.cfg;
    fs::remove_all(dir);
}

TEST_F(EmapEntryTest, TablesLanguageAndSkinAreSetBeforeTheMainFrame) {
    const struct {
        const char* profile;
        const char* cfg;
        int language;
        const char* title;
        const char* skin;
    } cases[] = {
        {"[nvrplayer]\nlanguage=English.en\n", "", 3, "LocalPlayer", mapdesk::kEmapDefaultBkImage},
        {"[nvrplayer]\nlanguage=Chinese\nbkimage=file='bg2.jpg'\n", "[stream]\nEditionD=1\n", 3, "LocalPlayer",
         "file='bg2.jpg'"},
        {"[nvrplayer]\nlanguage=Klingon\n", "", 0, nullptr, mapdesk::kEmapDefaultBkImage},
    };
    for (const auto& c : cases) {
        Write(m_dir / "config" / "localplayer.ini", c.profile);
        Write(m_dir / "inst" / "cfg.ini", c.cfg);
        mapdesk::TEmapStart start;
        start.mutexName = mapdesk::kProgramMutex;
        start.commandLine = "\"/opt/bin/mapdesk\"";
        start.instancePath = Instance();
        bool framed = false;
        start.makeFrame = [&](mapdesk::CEmapApp& app) {
            framed = true;
            EXPECT_EQ(mapdesk::EmapApp(), &app);
            EXPECT_NE(app.m_pProfile, nullptr);
            EXPECT_EQ(CPaintManagerUI::GetLanguage(), c.language);
            const char* title = CPaintManagerUI::GetLangString(1);
            EXPECT_STREQ(title, c.title);
            // The control's error numbers that a login's box shows are in the viewer's tables.
            if (c.language == 3) {
                EXPECT_STREQ(CPaintManagerUI::GetLangString(60014),
                             "Failed to connect %s (%s:%d) remotely. Please check network settings.");
            }
            EXPECT_STREQ(CPaintManagerUI::GetSkinImage(), c.skin);
            return nullptr;
        };
        EXPECT_EQ(mapdesk::RunEmapStart(start), mapdesk::kEmapNoMainFrame);
        EXPECT_TRUE(framed) << c.profile;
        EXPECT_EQ(mapdesk::EmapApp(), nullptr);
    }
}

}  // namespace
