// The tracking view's records: the query and monitor records byte by byte, the plate field,
// the result file and the entries of a live-picture announcement.
#include <gtest/gtest.h>

#include <ctime>

#include "client/intelligent/tracking/it_records.h"

namespace {

TEST(ITRecords, QueryRecordLayout) {
    TITQueryParam p;
    p.flags = kITFlagBase | kITFlagQuery | kITFlagTimeAsc | kITFlagColour;
    p.start = {2026, 12, 30, 8, 9, 10};
    p.end = {2027, 1, 2, 23, 58, 59};
    p.device = 5;
    p.colourMask = 0x208;
    p.regionMask = 0x4;
    const TITRecord r = ITPackRecord(p);
    const uint8_t want[58] = {
        0x47, 0x00, 0x00, 0x00,              // flags
        0xEA, 0x07, 12,   30,   8,  9,  10,  // start
        0xEB, 0x07, 1,    2,    23, 58, 59,  // end, year unaligned
        5,    0,    0,    0,                 // device
        0,    0,    0,    0,                 // objects
        0x08, 0x02, 0,    0,                 // colours
        0,    0,    0,    0,                 // directions
        0,    0,    0,    0,                 // reserved
        0,    0,    0,    0,                 // speeds
        4,    0,    0,    0,                 // regions
        0,    0,    0,    0,                 // human features
        0,    0,    0,    0,                 //
        0xFF, 0xFF, 0xFF, 0xFF,
    };
    for (size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(r[i], want[i]) << "byte " << i;
}

TEST(ITRecords, MonitorRecordsCarryNoTimes) {
    TITQueryParam p;
    p.flags = kITFlagBase | kITFlagClarity;
    p.start = {2026, 1, 1, 1, 1, 1};
    p.device = 7;
    const TITRecord r = ITPackRecord(p);
    EXPECT_EQ(r[0], 0x11);
    for (size_t i = 4; i < 18; ++i) EXPECT_EQ(r[i], 0) << i;
    EXPECT_EQ(r[18], 7);
    EXPECT_EQ(r[54], 0xFF);
    const TITRecord stop = ITStopRecord(9);
    for (size_t i = 0; i < stop.size(); ++i) EXPECT_EQ(stop[i], i == 18 ? 9 : 0) << i;
}

TEST(ITRecords, PlateTextIsCutToNineteenCharacters) {
    const auto field = ITPlateField("ABCDEFGHIJKLMNOPQRSTUVWXY");
    const auto* bytes = reinterpret_cast<const char*>(field.data());
    EXPECT_EQ(std::string(bytes, 19), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(bytes[19], 0);
    EXPECT_EQ(field[0], 0x44434241u);  // little-endian words
}

TEST(ITRecords, ResultFileLines) {
    const std::string base = "\\\\10.0.0.5";
    struct {
        const char* text;
        std::vector<std::string> paths;
        size_t invalid;
    } cases[] = {
        {"path=/mnt/a/b\n1 12_x_100.jpg\n2 13_x_200.jpg\n",
         {"\\\\10.0.0.5\\mnt\\a\\b\\12_x_100.jpg", "\\\\10.0.0.5\\mnt\\a\\b\\13_x_200.jpg"},
         0},
        {"1 bare.jpg\npath=/p\n2 a.jpg\n", {"bare.jpg", "\\\\10.0.0.5\\p\\a.jpg"}, 0},
        {"path=/p\n1 a.jpg\n2 last.jpg", {"\\\\10.0.0.5\\p\\a.jpg", "\\\\10.0.0.5\\p\\last.jpg"}, 0},
        {"path=/p\nnoblank.jpg\nhello\n", {}, 1},
        {"path=/p\r\n1 a.jpg\r\n", {"\\\\10.0.0.5\\p\r\\a.jpg\r"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> invalid;
        EXPECT_EQ(ITParseResultText(base, c.text, &invalid), c.paths) << c.text;
        EXPECT_EQ(invalid.size(), c.invalid) << c.text;
    }
    // A line of 300 bytes in the middle is skipped; the lines after it are read.
    const std::string text = "path=/p\n1 a.jpg\n" + std::string(300, 'x') + ".jpg\n2 b.jpg\n";
    EXPECT_EQ(ITParseResultText(base, text),
              (std::vector<std::string>{"\\\\10.0.0.5\\p\\a.jpg", "\\\\10.0.0.5\\p\\b.jpg"}));
}

TEST(ITRecords, MonitorEntries) {
    TITMonitorEntry e;
    EXPECT_FALSE(ITParseMonitorEntry("", 1024, &e));
    ASSERT_TRUE(ITParseMonitorEntry("c.jpg#2#AB123#8", 1024, &e));
    EXPECT_EQ(e.file, "c.jpg");
    EXPECT_EQ(e.kind, 2);
    EXPECT_TRUE(e.hasPlate);
    EXPECT_EQ(e.plate, "AB123");
    EXPECT_EQ(e.colour, 8u);
    ASSERT_TRUE(ITParseMonitorEntry("p.jpg#1", 1024, &e));
    EXPECT_EQ(e.kind, 1);
    EXPECT_FALSE(e.hasPlate);
    const struct {
        uint32_t code;
        int text;
    } colours[] = {{1, 60034}, {8, 60026}, {512, 60131}, {3, 60132}, {0, 60132}};
    for (const auto& c : colours) EXPECT_EQ(ITColourText(c.code).Number(), c.text) << c.code;
}

TEST(ITRecords, ImageNamesAndKeys) {
    const time_t t = 1767225600;  // a fixed moment, shown in local time
    struct tm lt {};
    localtime_r(&t, &lt);
    char want[64];
    std::snprintf(want, sizeof want, "%d-%02d-%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                  lt.tm_hour, lt.tm_min, lt.tm_sec);
    EXPECT_EQ(ITImageName("\\\\h\\p\\42_cam_1767225600.jpg"), want);
    EXPECT_EQ(ITImageName("\\\\h\\p\\one_part.jpg"), "one_part.jpg");
    uint32_t key = 0;
    EXPECT_TRUE(ITImageKey("\\\\h\\p\\42_cam_1767225600.jpg", &key));
    EXPECT_EQ(key, 42u);
    EXPECT_FALSE(ITImageKey("\\\\h\\p\\x_cam_1.jpg", &key));
}

}  // namespace
