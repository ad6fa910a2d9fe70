#include <gtest/gtest.h>

#include "compat/wininet/ftp_list.h"

using corvane::wininet::ParseFtpListing;
using corvane::wininet::ParseFtpListLine;

namespace {

// 2026-12-27 04:40:00 UTC
constexpr time_t kNow = 1798346400;

unsigned long long Seconds(const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000ull - 11644473600ull;
}

TEST(FtpList, ParsesTheUnixAndDosForms) {
    struct Case {
        const char* line;
        const char* name;
        unsigned long long size;
        bool folder;
        unsigned long long seconds;
    } cases[] = {
        {"-rw-r--r--   1 owner group      1234 Dec 27 04:40 file one.bin", "file one.bin", 1234, false, kNow},
        {"drwxr-xr-x   2 owner group      4096 Jan  3  2025 sub\r", "sub", 0, true, 1735862400},
        {"-rw-r--r-- 1 ftp ftp 6000000000 Mar 10  2024 big", "big", 6000000000ull, false, 1710028800},
        {"lrwxrwxrwx   1 o g 4 Mar 10 10:00 link -> target", "link", 4, false, 1773136800},
        // A date later than today is last year's.
        {"-rw-r--r--   1 owner 77 Dec 28 23:00 nogroup", "nogroup", 77, false, 1766962800},
        {"12-27-25  04:40AM       <DIR>          folder", "folder", 0, true, 1766810400},
        {"01-02-26  11:05PM                 4096 pic.jpg", "pic.jpg", 4096, false, 1767395100},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAA e;
        ASSERT_TRUE(ParseFtpListLine(c.line, kNow, &e)) << c.line;
        EXPECT_STREQ(e.cFileName, c.name) << c.line;
        EXPECT_EQ((static_cast<unsigned long long>(e.nFileSizeHigh) << 32) | e.nFileSizeLow, c.size) << c.line;
        EXPECT_EQ((e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.folder) << c.line;
        EXPECT_EQ(Seconds(e.ftLastWriteTime), c.seconds) << c.line;
    }
}

TEST(FtpList, RefusesLinesThatAreNoEntry) {
    const std::string lines[] = {
        "total 12",
        "",
        "-rw-r--r--   1 owner group  12 Foo 27 04:40 x",
        "-rw-r--r-- 1 o g 99999999999999999999999 Dec 1 2020 x",
        "-rw-r--r--   1 owner group 12 Dec 32 04:40 x",
        "-rw-r--r--   1 owner group 12 Dec 27 25:40 x",
        "-rw-r--r--   1 owner group 12 Dec 27 04:40",
        "13-01-25  04:40AM  <DIR>  x",
        "-rw-r--r-- 1 o g 1 Dec 1 2020 " + std::string(300, 'n'),
    };
    for (const std::string& line : lines) {
        WIN32_FIND_DATAA e;
        EXPECT_FALSE(ParseFtpListLine(line, kNow, &e)) << line;
    }
}

TEST(FtpList, ListingSkipsDotEntriesAndJunk) {
    const auto entries = ParseFtpListing(
        "total 2\r\ndrwxr-xr-x 2 o g 4096 Dec 27 04:40 .\r\ndrwxr-xr-x 2 o g 4096 Dec 27 04:40 ..\r\n"
        "garbage line\r\n-rw-r--r-- 1 o g 5 Dec 27 04:40 a\r\n",
        kNow);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].cFileName, "a");
}

}  // namespace
