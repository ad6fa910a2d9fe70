#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_error_text.h"
#include "compat/win32/win32_module.h"
#include "testing/support/test_support.h"

namespace {

constexpr const char* kEnglish =
    "[NCLIB ERROR]\r\n"
    "1000 = Database section entry\r\n"
    "[ERROR]\r\n"
    "42001 = No idle channel\r\n"
    "42001 = A second line of the same code\r\n"
    "53033 = Disk operation failed.\r\n"
    "60000 = \r\n"
    "4200 = four digits\r\n";

TEST(ErrorText, TableLinesByTheRules) {
    struct {
        uint32_t code;
        bool found;
        const char* text;
    } cases[] = {{42001, true, "No idle channel"},
                 {53033, true, "Disk operation failed."},
                 {1000, false, ""},
                 {4200, false, ""},
                 {60000, false, ""},
                 {42002, false, ""}};
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(NcFindTxtInTable(kEnglish, c.code, &text), c.found) << c.code;
        if (c.found) {
            EXPECT_EQ(text, c.text) << c.code;
        }
    }
    std::string tok;
    EXPECT_EQ(NcNextToken(" =", 0, "  ab=cd", 7, &tok, false), 4);
    EXPECT_EQ(tok, "ab");
    EXPECT_EQ(NcNextToken(" =", 0, " = ", 3, &tok, false), -1);
    // In a double-byte table a character whose second byte is a delimiter stays whole; in a
    // single-byte one the same byte is a character of its own.
    const char gbk[] = {'\xB0', ' ', 'x', '\0'};
    EXPECT_EQ(NcNextToken(" ", 0, gbk, 3, &tok, true), 3);
    EXPECT_EQ(tok.size(), 3u);
    EXPECT_EQ(NcNextToken(" ", 0, gbk, 3, &tok, false), 1);
    EXPECT_EQ(tok, "\xB0");
}

TEST(ErrorText, TablesByLanguage) {
    EXPECT_EQ(NcTxtTableFor("Russian.rus", false), 689);
    EXPECT_EQ(NcTxtTableFor("Chinese", false), 152);
    EXPECT_EQ(NcTxtTableFor("Chinese.cht", true), 153);
    EXPECT_EQ(NcTxtTableFor("Korean.eku", true), 611);
    EXPECT_EQ(NcTxtTableFor("German.de", false), 153);
}

TEST(ErrorText, ProgramTablesAndEditionReplacement) {
    char exe[1024] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, sizeof exe), 0u);
    std::filesystem::path res = std::string(exe) + ".res/TXT";
    std::filesystem::create_directories(res);
    std::ofstream(res / "153.txt") << kEnglish;
    std::ofstream(res / "689.txt") << "42001 = Russian text of 42001\r\n";
    corvane_test::CTempDir dir;
    CNcDataProfile profile(dir.File("dovivo.ini"));
    profile.SetLanguage("Russian.rus");
    EXPECT_EQ(NcGetTxtResource(42001, profile, false, false), "Russian text of 42001");
    profile.SetLanguage("English.en");
    EXPECT_EQ(NcGetTxtResource(53018, profile, true, false), "Disk operation failed.");
    EXPECT_EQ(NcGetTxtResource(53018, profile, false, false), "");
    std::filesystem::remove_all(res.parent_path());
}

}  // namespace
