// The levelled log and "gui.log", the switches the debug commands set, and the text helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "nvrlink/core/debug/nclib_debug_cmd.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/debug/nclib_text.h"

namespace {
namespace fs = std::filesystem;

// The log folder, level and switches are global to the process, so the fixture saves the three
// values, gives each test its own folder and puts the values back afterwards.
class NcLog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and neighbouring tests out of each
        // other's files.
        m_dir = fs::temp_directory_path() / ("nclog_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        NcLibSetLogDir(m_dir.c_str());
        m_level = g_byNcLogLevel;
        m_screen = g_bNcLogScreen;
        m_file = g_bNcLogFile;
    }
    void TearDown() override {
        // The folder is switched back before the removal below, so later log lines do not go to a
        // deleted directory.
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));  // the test's own log folder again
        g_byNcLogLevel = m_level;
        g_bNcLogScreen = m_screen;
        g_bNcLogFile = m_file;
        fs::remove_all(m_dir);
    }
    // Returns an empty string when gui.log does not exist yet, which the first test relies on.
    std::string Gui() {
        std::ifstream f(m_dir / "gui.log", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path m_dir;
    uint8_t m_level;
    uint32_t m_screen, m_file;
};

TEST_F(NcLog, SwitchesDecideWhatReachesTheFile) {
    g_bNcLogScreen = 1;
    g_bNcLogFile = 0;
    g_byNcLogLevel = NCLOG_WARNING;
    NcLogWarning("screen only\n");
    EXPECT_EQ(Gui(), "");
    npncliblog();
    // An error reaches the file even with the file switch off, unlike the warning above.
    NcLogError("always %d%%\n", 5);
    std::string text = Gui();
    EXPECT_NE(text.find(" :[Error] always 5%\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" :-----------------------------------------\n"), std::string::npos);
    pncliblog();
    NcLogWarning("to file\n");
    EXPECT_NE(Gui().find("[Warning] to file\n"), std::string::npos);
}

TEST_F(NcLog, LevelGate) {
    pncliblog();
    settl(3);
    NcLogDebug("dropped\n");
    NcLogEvent("kept\n");
    std::string text = Gui();
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("[Event] kept"), std::string::npos);
    // Levels above 10 are capped at 10.
    settl(200);
    EXPECT_EQ(g_byNcLogLevel, 10);
}

TEST_F(NcLog, StampFormat) {
    pncliblog();
    settl(2);
    NcLogInfo("x\n");
    int y, mo, d, h, mi, s;
    char rest[64] = {};
    // The seven fields are six numbers of the stamp and the text up to the line break; 63
    // characters plus the terminator fill rest exactly.
    ASSERT_EQ(sscanf(Gui().c_str(), "%d-%d-%d %d:%d:%d :%63[^\n]", &y, &mo, &d, &h, &mi, &s, rest), 7);
    EXPECT_STREQ(rest, "[Info] x");
    // An empty text is refused and leaves no entry, so "boot 1" is the first line of share.log.
    EXPECT_EQ(ShareLog("%s", ""), 0);
    EXPECT_EQ(ShareLog("boot %d\n", 1), 1);
    std::ifstream f(m_dir / "share.log");
    std::string line;
    std::getline(f, line);
    EXPECT_NE(line.find(" : boot 1"), std::string::npos) << line;
}

TEST_F(NcLog, FullFileIsEmptiedPastTheLimit) {
    pncliblog();
    settl(2);
    // The limit itself is still allowed: a file of exactly that size grows, and one byte more
    // empties it before the new line is written.
    for (long size : {NCLOG_GUI_LIMIT, NCLOG_GUI_LIMIT + 1}) {
        {
            // The inner block closes the stream, so the filler is on disk before the logger checks
            // the size.
            std::ofstream f(m_dir / "gui.log", std::ios::binary | std::ios::trunc);
            f << std::string(size, 'a');
        }
        NcLogInfo("next\n");
        auto after = fs::file_size(m_dir / "gui.log");
        if (size == NCLOG_GUI_LIMIT)
            EXPECT_GT(after, (uintmax_t)size);
        else
            EXPECT_LT(after, 100u);
    }
}

// The three lines of an error are each checked against the limit: a file at (or just
// below) the limit takes the first dashes, and the next line empties it.
TEST_F(NcLog, ErrorLinesEachCheckTheLimit) {
    struct Case {
        long size;
        size_t lines;  // lines of the error left in the file
        bool filler;   // the earlier content is still there
    } cases[] = {{NCLOG_GUI_LIMIT - 1000, 3, true},
                 {NCLOG_GUI_LIMIT - 1, 2, false},
                 {NCLOG_GUI_LIMIT, 2, false},
                 {NCLOG_GUI_LIMIT + 1, 3, false}};
    for (const Case& c : cases) {
        {
            std::ofstream f(m_dir / "gui.log", std::ios::binary | std::ios::trunc);
            f << std::string(c.size, 'a');
        }
        NcLogError("broken %d\n", 7);
        std::string text = Gui();
        // New lines start with a date, so an 'a' in first place means the filler is still there.
        EXPECT_EQ(text.find('a') == 0, c.filler) << c.size;
        std::string tail = c.filler ? text.substr((size_t)c.size) : text;
        size_t lines = 0;
        for (char ch : tail) lines += ch == '\n';
        EXPECT_EQ(lines, c.lines) << c.size;
        EXPECT_NE(tail.find(" :[Error] broken 7\n"), std::string::npos) << c.size;
        EXPECT_EQ(tail.substr(tail.size() - 42), "-----------------------------------------\n") << c.size;
    }
}

TEST(NcText, Helpers) {
    uint32_t ip;
    const uint8_t b[4] = {192, 168, 1, 20};
    // Copying the bytes puts 192 first in memory on any host, the order IpToStr reads.
    memcpy(&ip, b, 4);
    EXPECT_STREQ(IpToStr(ip), "192.168.1.20");
    struct Case {
        void (*fn)(char*);
        const char* in;
        const char* out;
    } cases[] = {
        {TrimSpaceToUnderline, "  front door  ", "front_door"},
        {RemoveSpace, " a b ", "ab"},
        {TrimSpace, "   ", ""},
        {TrimSpace, " x y ", "x y"},
    };
    for (const auto& c : cases) {
        // The helpers edit the text in place, so each case needs a writable copy.
        char text[64];
        strcpy(text, c.in);
        c.fn(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(NcDebugCmd, SwitchesAndMissingInstance) {
    npnetrs();
    EXPECT_EQ(g_bNcNetRetrans, 0u);
    pnetrs();
    EXPECT_EQ(g_bNcNetRetrans, 1u);
    nptrynat();
    EXPECT_EQ(g_bNcTryNat, 0u);
    ptrynat();
    // Saved because setepf replaces the whole print mask; it is put back after the check.
    uint32_t mask = g_dwNcLibPrintMask;
    setepf(0x0F);
    EXPECT_EQ(g_dwNcLibPrintMask, 0x0Fu);
    setepf((uint16_t)mask);
    el(300);  // instance 1 is not connected in this program: prints nothing, no crash
    dl(0);
    dil(17);
    ecl(0);
    dcl(300);
}

}  // namespace
