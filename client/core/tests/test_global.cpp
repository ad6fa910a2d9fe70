#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "client/core/nc_global.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/support/test_support.h"

namespace {

// The start-up log of a system error goes to the test's own log folder, not beside the program.
class LogDirEnv : public ::testing::Environment {
public:
    void SetUp() override { NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR")); }
};
const auto* const g_pLogDirEnv = ::testing::AddGlobalTestEnvironment(new LogDirEnv);

TEST(Global, UserSwitchesAndTheirDefaults) {
    corvane_test::CTempDir dir;
    CNcGlobal g(dir.File("dovivo.ini"), "globaltest_" + std::to_string(getpid()));
    EXPECT_TRUE(g.GetAlarmLinkage());
    EXPECT_TRUE(g.GetAlarmLinkageAudio());
    g.SetAlarmLinkage(false);
    EXPECT_FALSE(g.GetAlarmLinkageAudio());
    g.SetDirectDraw(true);
    EXPECT_TRUE(g.GetDirectDraw());
    EXPECT_EQ(g.m_bDirectDraw, 1);
    g.SetStreamSelect(3);
    EXPECT_EQ(g.GetStreamSelect(), 3);
    g.SetRcvPortRange(30000);
    EXPECT_EQ(g.m_wRcvPortEnd, 31024);
    EXPECT_EQ(g.m_wRcvPortLast, 31023);
    EXPECT_EQ(g.GetAlarmAudioFile().substr(g.GetAlarmAudioFile().size() - 10), "/alarm.wav");
    std::string two = dir.File("a/b/");
    EXPECT_FALSE(CNcGlobal::CreateDir(two.c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
    EXPECT_TRUE(CNcGlobal::CreateDir(dir.File("a/").c_str()));
    EXPECT_TRUE(CNcGlobal::CreateDir(dir.File("a").c_str()));
    // The whole path, parents first; a file on the way fails.
    EXPECT_TRUE(CNcGlobal::CreateDirs(dir.File("x/y/z/").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("x/y/z")));
    EXPECT_TRUE(CNcGlobal::CreateDirs(dir.File("x/y").c_str()));
    std::ofstream(dir.File("file")) << "x";
    EXPECT_FALSE(CNcGlobal::CreateDirs(dir.File("file/sub").c_str()));
    EXPECT_FALSE(CNcGlobal::CreateDirs(""));
}

TEST(Global, AddressChecks) {
    char text[255];
    int field = -1;
    struct {
        int kind;
        uint32_t addr;
        bool ok;
        int field;
    } cases[] = {
        {1, 0xC0A80100, false, -1},  {1, 0xC0A80101, true, -1},  {2, 0, true, -1},
        {2, 0xE0000001, false, 223}, {2, 0x00000001, false, 1},  {3, 0xE0000001, true, -1},
        {3, 0x0A000001, false, 224}, {5, 0xFFFF00FF, false, -1}, {5, 0xFFFFFF00, true, -1},
        {5, 0xFFFFFFFF, true, -1},   {5, 0x80000000, false, -1}, {4, 0x01020304, false, -1},
    };
    for (const auto& c : cases) {
        field = -1;
        EXPECT_EQ(CNcGlobal::CheckIpAddress(c.kind, text, c.addr, &field), c.ok) << c.kind << " " << std::hex << c.addr;
        EXPECT_EQ(field, c.field) << c.kind << " " << std::hex << c.addr;
    }
}

// The address text of a language table fills its places itself: a table whose text holds more
// places than the code gives (or other conversions) shows them empty and reads nothing more.
TEST(Global, TheAddressTextOfALanguageTableIsNoFormat) {
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangFiles(
        {{1, "<Lang><String num=\"29073\" text=\"%s:Address %d ends in %s%s%s%s %x%% %n\"/></Lang>"}}));
    CPaintManagerUI::SetLanguage(1);
    char text[255] = {};
    EXPECT_FALSE(CNcGlobal::CheckIpAddress(1, text, 0xC0A80100, nullptr));
    EXPECT_STREQ(text, "Address 1 ends in  %x% %n");
    CPaintManagerUI::FreeLangStrings();
}

TEST(Global, ChannelDisplayNameAndSystemErrors) {
    uint8_t chn[68] = {};
    std::memcpy(chn + 26, "gate", 4);
    chn[62] = 7;
    EXPECT_EQ(CNcGlobal::GetChnDisplayName(chn), "07 gate");
    // A name that fills its 33 bytes ends there: the bytes after it are other fields.
    const std::string full(33, 'n');
    std::memcpy(chn + 26, full.data(), full.size());
    chn[59] = 'x', chn[60] = 'y', chn[61] = 'z';
    EXPECT_EQ(CNcGlobal::GetChnDisplayName(chn), "07 " + full);
    EXPECT_EQ(CNcGlobal::GetChnName(chn), full);
    EXPECT_TRUE(CNcGlobal::FormatSysError("disk %s %n full", true));
    EXPECT_FALSE(CNcGlobal::FormatSysError(std::string(4095, 'x').c_str(), false));
}

TEST(Global, MemoryLimits) {
    struct {
        double virt, phys;
        int load;
        bool ok;
    } cases[] = {{2e9, 1e9, 50, true},
                 {104857599.0, 1e9, 50, false},
                 {2e9, 52428799.0, 50, false},
                 {2e9, 1e9, 96, false},
                 {104857600.0, 52428800.0, 95, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CNcGlobal::MemoryStatusOk({c.virt, c.phys, c.load}), c.ok)
            << c.virt << " " << c.phys << " " << c.load;
    CNcGlobal::LogMemoryStatus();  // the machine's own figures: logged, not checked
}

}  // namespace
