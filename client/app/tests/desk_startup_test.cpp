// The pure rules of the start-up: language choice, build stamp, dump name, the message
// ranges of the handler objects, and the processor load.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <ctime>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "client/app/calendar_dates.h"
#include "client/app/cpu_assembly.h"
#include "client/app/download_links.h"
#include "client/app/main_frame.h"
#include "client/app/cpu_sampler.h"
#include "client/app/desk_startup.h"
#include "client/app/nclib_msg_handles.h"
#include "testing/support/test_support.h"

namespace {

TEST(DeskLanguage, EditionSwitchesAndNamesChooseTheTable) {
    struct Case {
        const char* name;
        TEditionSwitches sw;
        int expected;
    } cases[] = {
        {"Russian.rus", {}, 9},           {"english.en", {}, 1},            // case matters: not listed
        {"Franch.fra", {}, 10},           {"Chinese", {0, 0, 0, 1}, 3},     // D: Chinese gives English
        {"Czechia.cze", {0, 0, 0, 1}, 8}, {"Hebrew.he", {0, 0, 1, 0}, 3},   // C: Hebrew gives English
        {"Russian.rus", {0, 0, 1, 0}, 9}, {"Thai.tha", {0, 1, 0, 0}, 3},    // B: only traditional Chinese stays
        {"Chinese.cht", {0, 1, 0, 0}, 2}, {"Korean.eku", {1, 1, 1, 1}, 5},  // A decides before B, C, D
        {"Chinese.cht", {1, 1, 0, 0}, 3}, {"Thai.tha", {0, 0, 1, 1}, 7},    // C decides before D
    };
    for (const auto& c : cases) EXPECT_EQ(SelectDeskLanguage(c.name, c.sw), c.expected) << c.name;
}

TEST(DeskBuildStamp, CompilerDateAndTimeBecomeThePointedStamp) {
    EXPECT_EQ(GetBuildDate("Jul 17 2019", "03:50:48"), "2019.07.17.03.50.48");
    EXPECT_EQ(GetBuildDate("Jul  7 2019", "13:05:09"), "2019.07.07.13.05.09");
    EXPECT_EQ(GetBuildDate("Dec 31 2026", "23:59:59"), "2026.12.31.23.59.59");
    EXPECT_EQ(GetBuildDate("Foo 17 2019", "03:50:48"), "2019.Foo.17.03.50.48");  // unknown month kept
}

TEST(DeskCrashDumpName, BuildStampTimeAndSuffix) {
    TDumpTime t{2024, 5, 6, 9, 5, 3};
    EXPECT_EQ(DumpFilePath("/opt/cd/", "2019.07.17.03.50.48", t, false),
              "/opt/cd/2019.07.17.03.50.48_2024-5-6-9-5-3_corvane_desk.dmp");
    EXPECT_EQ(DumpFilePath("/opt/cd/", "2019.07.17.03.50.48", t, true),
              "/opt/cd/2019.07.17.03.50.48_2024-5-6-9-5-3_corvane_desk_dll.dmp");
    // The filter's own buffer cuts a path that does not fit and still ends it.
    char small[24];
    EXPECT_EQ(FormatDumpPath(small, sizeof small, "/opt/cd/", "2019.07.17.03.50.48", t, false), 23u);
    EXPECT_EQ(std::string(small), "/opt/cd/2019.07.17.03.5");
}

// The filter's clock fields by arithmetic agree with the C library's calendar.
TEST(DeskCrashDumpName, TimeFieldsAgreeWithTheCalendar) {
    const int64_t instants[] = {0,          -1,         951782400,  951868799,    1709164800, 1714986303,
                                1735689599, 2147483647, 4102444800, 253402300799, -2208988800};
    for (int64_t at : instants) {
        const time_t tt = time_t(at);
        struct tm want {};
        ASSERT_NE(gmtime_r(&tt, &want), nullptr) << at;
        const TDumpTime got = DumpTimeOf(at);
        EXPECT_EQ(got.year, want.tm_year + 1900) << at;
        EXPECT_EQ(got.month, want.tm_mon + 1) << at;
        EXPECT_EQ(got.day, want.tm_mday) << at;
        EXPECT_EQ(got.hour, want.tm_hour) << at;
        EXPECT_EQ(got.minute, want.tm_min) << at;
        EXPECT_EQ(got.second, want.tm_sec) << at;
    }
}

TEST(DeskMessageRanges, EachRangeHasItsHandlerAndTheGapsNone) {
    struct Case {
        UINT msg;
        int slot;
    } cases[] = {
        {5049, -1},
        {5050, NCH_BASE},
        {5099, NCH_BASE},
        {5100, NCH_DEVICE},
        {5175, NCH_NVR},
        {5299, NCH_NVR},
        {5300, NCH_VIEW},
        {5350, NCH_AUDIO},
        {5400, NCH_TV},
        {5450, NCH_NCVIEW},
        {5500, NCH_NVRRECORD},
        {5599, NCH_NVRRECORD},
        {5600, NCH_PUIRECORD},
        {5650, NCH_CAMERA},
        {5700, NCH_USER},
        {5750, NCH_LOG},
        {5800, NCH_PICTURE},
        {5849, NCH_PICTURE},
        {5850, -1},
        {5853, -1},
        {5001, -1},
        {6060, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(NclibHandlerSlotOf(c.msg), c.slot) << c.msg;
}

TEST(DeskCpuLoad, IdleSecondKeepsTheValueAndCountersPastTwoToThe32AreSound) {
    TCpuTimes a{1000, 2000, 1000}, idle{1100, 2100, 1000};
    EXPECT_EQ(NextCpuLoad(a, idle, 37), 37);  // busy 0
    TCpuTimes half{1050, 2100, 1000};
    EXPECT_EQ(NextCpuLoad(a, half, 0), 50);
    // Counters that pass 2^32 between two readings: the 64-bit differences stay right.
    TCpuTimes before{0xFFFFFF00ull, 0xFFFFFF00ull, 0};
    TCpuTimes after{0xFFFFFF00ull + 25, 0xFFFFFF00ull + 100, 0};
    EXPECT_EQ(NextCpuLoad(before, after, 0), 75);
}

TEST(DeskCalendarDates, LeapYearsMonthLengthsAndFirstWeekdays) {
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(GetDaysOfMonth(0, 2024), 0);
    EXPECT_EQ(GetDaysOfMonth(13, 2024), 0);
    EXPECT_EQ(GetDaysOfMonth(2, 2023), 28);
    EXPECT_EQ(GetDaysOfMonth(2, 2024), 29);
    EXPECT_EQ(GetDaysOfMonth(11, 2024), 30);
    EXPECT_EQ(GetFirstWeekdayOfMonth(1, 2024), 1);  // a Monday
    EXPECT_EQ(GetFirstWeekdayOfMonth(9, 2019), 0);  // a Sunday
    EXPECT_EQ(GetFirstWeekdayOfMonth(3, 2024), 5);  // a Friday, after a leap February
}

TEST(DeskWebLinks, DownloadLinksAndPageLabel) {
    TWebTarget t;
    EXPECT_EQ(BuildDownloadLink(t, "PocketView.apk"), "");  // no address: nothing opens
    t.strHost = "nvr.example";
    EXPECT_EQ(BuildDownloadLink(t, "PocketView.apk"), "http://nvr.example:80/PocketView.apk");
    t.strHost = "evil.example/x?y";  // not a host name: refused
    EXPECT_EQ(BuildDownloadLink(t, "PocketView.apk"), "");
    t.dwNvrIp = htonl(0x0A000105);
    t.wHttpPort = 8080;
    EXPECT_EQ(BuildDownloadLink(t, "CorvaneDeskSetup.exe"), "http://10.0.1.5:8080/CorvaneDeskSetup.exe");
    EXPECT_EQ(PageLabelText(0, 63, 16, 1), "2/4");
    EXPECT_EQ(PageLabelText(0, 9, 4, 0), "1/3");
}

TEST(DeskCpuIdentity, ModelTableAndThisProcessor) {
    struct Case {
        const char* vendor;
        int family, model, extFamily, modelExt;
        const char* name;
    } cases[] = {
        {"GenuineIntel", 4, 6, 0, 0, "unknown"},
        {"GenuineIntel", 6, 8, 0, 0, "INTEL  Pentium III Coppermine"},
        {"GenuineIntel", 6, 13, 0, 0, "INTEL Itanium"},
        {"GenuineIntel", 15, 15, 0, 3, "INTEL Pentium IV (0.09 \xB5m)"},
        {"GenuineIntel", 15, 15, 1, 0, "INTEL Itanium 2 (IA-64)"},
        {"GenuineIntel", 15, 15, 2, 0, "unknown"},
        {"GenuineIntel", 9, 0, 0, 0, "INTEL"},
        {"AuthenticAMD", 5, 2, 0, 0, "AMD K5"},
        {"AuthenticAMD", 15, 15, 0, 5, "AMD Athlon 64FX Operon"},
        {"AuthenticAMD", 15, 15, 8, 0, "AMD"},
        {"CentaurHauls", 6, 9, 0, 0, "Centaur"},
        {"HygonGenuine", 15, 0, 0, 0, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CpuModelName(c.vendor, c.family, c.model, c.extFamily, c.modelExt), c.name)
            << c.vendor << c.family;
#if defined(__x86_64__)
    CPUAssembly cpu;
    ASSERT_TRUE(cpu.Identify());
    EXPECT_EQ(cpu.GetVendor().size(), 12u);
    EXPECT_NE(cpu.GetFamily(), 0);
    EXPECT_TRUE(cpu.HasMMX() && cpu.HasSSE() && cpu.HasSSE2());  // every x86-64 processor
    EXPECT_GT(cpu.GetSpeed(), 0u);
#endif
}

// In a child: writes to the file-size limit and one byte past it, with the start-up's rule
// for the signal or with the signal's default; exits 0 when the write past it failed with
// EFBIG and the one up to it was whole.
void WritePastFileSizeLimit(const std::string& path, bool startUpRule) {
    if (startUpRule)
        IgnoreFileSizeSignal();
    else
        signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) _exit(3);
    const std::vector<char> block(4096, 'x');
    const ssize_t upTo = write(fd, block.data(), block.size());
    const ssize_t past = write(fd, block.data(), 1);
    _exit(upTo == 4096 && past == -1 && errno == EFBIG ? 0 : 1);
}

TEST(DeskStart, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    corvane_test::CTempDir dir("desk_fsize");
    EXPECT_EXIT(WritePastFileSizeLimit(dir.File("rule"), true), ::testing::ExitedWithCode(0), "");
    // Without the rule the same write ends the program.
    EXPECT_EXIT(WritePastFileSizeLimit(dir.File("default"), false), ::testing::KilledBySignal(SIGXFSZ), "");
}

}  // namespace
