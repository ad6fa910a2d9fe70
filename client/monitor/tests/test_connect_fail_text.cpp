// Tip texts of failed connects by error type, login mode and language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "client/monitor/connect_fail_text.h"
#include "compat/uitk/uitk.h"

namespace {

// Each template starts with its own letters, so the expected text shows which string number was
// chosen as well as which values were filled in.
class ConnectFailText : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::FreeLangStrings();
        const char* kStrings =
            "<Language>"
            "<String num=\"210\" text=\"L %s %s:%d\"/><String num=\"211\" text=\"R %s %s:%d\"/>"
            "<String num=\"214\" text=\"P %s %s:%d %s:%d\"/><String num=\"217\" text=\"LR %s %s:%d\"/>"
            "<String num=\"218\" text=\"RR %s %s:%d\"/><String num=\"219\" text=\"F %s\"/>"
            "</Language>";
        // Every language reads the same small table.
        static const char* const kFiles[10] = {
            "LangStringCn.xml",  "LangStringTw.xml",   "LangStringEn.xml",  "LangStringHe.xml",  "LangStringEku.xml",
            "LangStringTur.xml", "LangStringThai.xml", "LangStringCze.xml", "LangStringRus.xml", "LangStringFran.xml"};
        // HOME has to be set, since its value goes straight into a string. The language files are
        // written there and overwrite files of the same names.
        const std::string dir = std::string(std::getenv("HOME")) + "/";
        for (const char* f : kFiles) std::ofstream(dir + f) << kStrings;
        CPaintManagerUI::SetResourcePath(dir.c_str());
        CPaintManagerUI::SetResourceZip("");
        ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
        std::strcpy(nvr_.NvrName, "Gate");
        std::strcpy(nvr_.NvrAddr, "10.0.0.2");
        nvr_.NvrPort = 1730;
        std::strcpy(nvr_.NvrAddrRemote, "cam.example");
        nvr_.NvrPortRemote = 8000;
        std::strcpy(nvr_.Socks5Addr, "10.0.0.9");
        nvr_.Socks5Port = 1080;
    }
    void TearDown() override { CPaintManagerUI::FreeLangStrings(); }
    TNvrInfo nvr_{};
};

TEST_F(ConnectFailText, TextByTypeModeAndLanguage) {
    struct Case {
        int type, mode, language;
        const char* text;
    } cases[] = {
        {14, 0, 3, "L Gate 10.0.0.2:1730"},
        {14, 1, 3, "R Gate cam.example:8000"},
        {22, 0, 3, "LR Gate 10.0.0.2:1730"},
        {22, 1, 3, "RR Gate cam.example:8000"},
        {17, 1, 3, "P Gate cam.example:8000 10.0.0.9:1080"},
        {17, 1, 1, "P 10.0.0.9 1080:Gate cam.example:8000"},
        {17, 1, 7, ""},
        {20, 0, 3, "F Gate"},
        {-5, 0, 3, "F Gate"},
    };
    for (const auto& c : cases) {
        nvr_.DefaultLoginMode = static_cast<uint8_t>(c.mode);
        CPaintManagerUI::SetLanguage(c.language);
        EXPECT_EQ(BuildConnectFailText(c.type, nvr_, c.language), c.text) << c.type << "/" << c.language;
    }
}

// The template adds "F " to a name of 240 characters, 242 in all, and the result is cut to exactly
// the maximum. The name begins with conversion signs, which have to come out as plain characters:
// if the finished text were used as a format again, they would be expanded.
TEST_F(ConnectFailText, LongNamesAreCutAndConversionsInNamesStayText) {
    std::string longName(240, 'n');
    longName.replace(0, 4, "%s%n");
    std::strcpy(nvr_.NvrName, longName.c_str());
    CPaintManagerUI::SetLanguage(3);
    std::string text = BuildConnectFailText(20, nvr_, 3);
    EXPECT_EQ(text.size(), CONNECT_FAIL_TEXT_MAX);
    EXPECT_EQ(text.substr(0, 6), "F %s%n");
}

}  // namespace
