// Printing, levels and the rotating log file.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
// Drives the print and log calls and checks what reaches the captured screen and the log files.
// Output shows up some time after the call, so the screen tests print a marker last and wait for
// it before they look for text that must be absent. The capture is shared, so those tests clear it
// first.
std::string FirstLine(const std::string& path) {
    std::ifstream f(path);
    std::string l;
    std::getline(f, l);
    return l;
}
bool Exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}
}  // namespace

TEST(OspLogging, LevelsAndLimits) {
    ScreenCapture::Get().Clear();
    OspLog(21, "not shown at 20\n");
    OspLog(20, "shown at 20\n");
    OspPrintf(0, 0, "never\n");
    OspPrintf(1, 0, "%s|\n", std::string(5997, 'a').c_str());  // 5999 characters
    // 6000 + 1 = 6001 characters: the message is dropped whole, not cut, as the search for ten b's
    // below shows.
    OspPrintf(1, 0, "%s\n", std::string(6000, 'b').c_str());   // refused
    OspPrintf(1, 0, "end-marker\n");
    ASSERT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("end-marker"); }));
    std::string t = ScreenCapture::Get().Text();
    EXPECT_EQ(t.find("not shown"), std::string::npos);
    EXPECT_NE(t.find("shown at 20"), std::string::npos);
    EXPECT_EQ(t.find("never"), std::string::npos);
    EXPECT_NE(t.find(std::string(5997, 'a') + "|"), std::string::npos);
    EXPECT_EQ(t.find("bbbbbbbbbb"), std::string::npos);
}

TEST(OspLogging, StoppedScreenLogKeepsPrintf) {
    ScreenCapture::Get().Clear();
    OspStopScrnLog();
    OspLog(1, "level line\n");
    OspPrintf(1, 0, "printf line\n");
    ASSERT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("printf line"); }));
    // Resuming does not bring back the line logged while the screen log was stopped. Once "done"
    // is visible, its absence can be checked.
    OspResumeScrnLog();
    OspPrintf(1, 0, "done\n");
    ASSERT_TRUE(WaitFor([] { return ScreenCapture::Get().Contains("done"); }));
    EXPECT_EQ(ScreenCapture::Get().Text().find("level line"), std::string::npos);
    EXPECT_TRUE(ScreenCapture::Get().Contains("printf line"));
}

TEST(OspLogging, RotationNumbersTheBackups) {
    char tmpl[] = "/tmp/osp_log_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // mkdtemp makes only the top directory, so opening the log has to create a/b.
    std::string dir = std::string(tmpl) + "/a/b";
    ASSERT_TRUE(OspOpenLogFileEx("client.log", dir.c_str(), 1, 3));
    EXPECT_FALSE(OspOpenLogFileEx("client.log", dir.c_str(), 1, 3));  // already open
    EXPECT_EQ(FirstLine(dir + "/client.log"), "0");
    std::string line(200, 'x');
    // 30 lines of 201 characters make 6030, enough to turn the file over several times and leave
    // both backups awaited below.
    for (int i = 0; i < 30; i++) OspPrintf(0, 1, "%s\n", line.c_str());
    OspPrintf(1, 0, "flushed\n");
    ASSERT_TRUE(WaitFor([&] { return Exists(dir + "/0client.log") && Exists(dir + "/2client.log"); }));
    OspCloseLogFile();
    // The first line of the current file is its number, "0" at the start. Where the turning stops
    // decides which of 0 to 2 it is now.
    std::string first = FirstLine(dir + "/client.log");
    EXPECT_TRUE(first == "0" || first == "1" || first == "2") << first;
    std::string cmd = "rm -rf " + std::string(tmpl);
    EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(OspLogging, EventNames) {
    EXPECT_STREQ(OspEventDesc(OSP_DISCONNECT), "OSP_DISCONNECT");
    // The description added last for a number wins, and a number without one gives null.
    OspAddEventDesc("FIRST", 12345);
    OspAddEventDesc("SECOND", 12345);
    EXPECT_STREQ(OspEventDesc(12345), "SECOND");
    EXPECT_EQ(OspEventDesc(65535), nullptr);
}
