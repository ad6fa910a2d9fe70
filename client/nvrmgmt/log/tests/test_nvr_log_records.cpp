// The log window's records: the query as it travels, the log languages, the readers of a
// result and of the user list at short lengths, the page rules, the cells, and the export
// file of 45 entries against a file written from the export's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "client/nvrmgmt/log/nvr_log_records.h"

namespace {

// Reads the client's English text table into number and text pairs. A line counts only when it
// starts with a digit and holds a tab; the number is what stands before the first tab, and the
// rest of the line is the text as it is, later tabs included. If the table does not open, the map
// is empty and every text looked up comes out empty.
std::map<int, std::string> EnglishTexts() {
    std::map<int, std::string> out;
    std::ifstream in(std::string(getenv("CORVANE_SOURCE_DIR")) + "/client/skin/lang/en.tsv");
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        // The cast matters: isdigit is undefined for a negative char, which a line starting with a
        // non-ASCII byte could give.
        if (tab != std::string::npos && tab > 0 && isdigit((unsigned char)line[0]))
            out[std::atoi(line.substr(0, tab).c_str())] = line.substr(tab + 1);
    }
    return out;
}

// Builds one 300-byte log row: index at 0, user, level and type at 4 to 6, time at 7, content from
// 11 to 266 and the name from 267 to 299. Numbers go low byte first and byte by byte, since the
// time lies at an odd offset.
std::vector<uint8_t> Entry(uint32_t index, uint8_t user, uint8_t level, uint8_t type, uint32_t time,
                           const std::string& content, const std::string& name) {
    std::vector<uint8_t> e(kLogEntryLen, 0);
    for (int i = 0; i < 4; i++) e[size_t(i)] = uint8_t(index >> (8 * i)), e[7 + size_t(i)] = uint8_t(time >> (8 * i));
    e[4] = user, e[5] = level, e[6] = type;
    // Texts longer than their fields fill them to the end, with no terminator.
    constexpr size_t kContentAt = 11, kNameAt = 267;
    // The content field ends where the name begins, so at most 267 - 11 = 256 bytes are copied.
    std::copy_n(content.begin(), std::min(content.size(), kNameAt - kContentAt), e.begin() + kContentAt);
    // The name field has 33 bytes. Shorter texts keep the zeros behind them as their end.
    std::copy_n(name.begin(), std::min(name.size(), e.size() - kNameAt), e.begin() + kNameAt);
    return e;
}

// Puts the 8-byte head before the rows: the total of the whole search, then the number of rows in
// this body. The two differ on a paged result, such as 45 found and 2 carried.
std::vector<uint8_t> Rows(uint32_t total, const std::vector<std::vector<uint8_t>>& entries, uint32_t claimed) {
    std::vector<uint8_t> b(8, 0);
    for (int i = 0; i < 4; i++)
        b[size_t(i)] = uint8_t(total >> (8 * i)), b[4 + size_t(i)] = uint8_t(claimed >> (8 * i));
    for (const auto& e : entries) b.insert(b.end(), e.begin(), e.end());
    return b;
}

TEST(LogRecords, TheQueryCarriesTheFiltersAsTheyTravel) {
    struct Case {
        uint32_t user, type;
        bool newest;
        uint8_t flags, logType, userId;
    } cases[] = {
        {kLogAllUsers, 0, false, 0x09, 0, 0},
        {kLogPlatformUser, 0, true, 0x11, 0, 0},
        {kLogUnauthorized, 4, false, 0x0F, 3, 66},  // alarm: tag 4, type 3
        {7, 6, true, 0x07, 5, 7},
    };
    // The flags add up from the filters: 0x01 for time is in each case, 0x02 comes with a type,
    // 0x04 with a user, 0x08 with oldest first. The platform is a flag of its own, 0x10, and
    // leaves the user id 0, so newest first for the platform gives 0x11. The type tag is one above
    // the type sent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TLogFilter f;
        f.userTag = c.user, f.typeTag = c.type, f.newestFirst = c.newest;
        // The span reaches to 1000 + 259200 = 260200, past the present moment 37000, so the
        // query's end has to be cut to 37000.
        f.start = 1000, f.span = 259200, f.now = 1000 + 36000;
        TNvrLogQuery q = BuildLogQuery(f);
        // BuildLogQuery gets neither page nor language from the filter; the caller sets both
        // before Bytes. Index 40 is the first entry of the third page.
        q.index = 40, q.language = 4;
        const std::vector<uint8_t> b = q.Bytes();
        ASSERT_EQ(b.size(), 53u);
        EXPECT_EQ(b[0], c.flags);
        EXPECT_EQ(b[1], c.logType);
        EXPECT_EQ(b[2], c.userId);
        EXPECT_EQ(b[36] | b[37] << 8, 1000);
        EXPECT_EQ(uint32_t(b[40] | b[41] << 8 | b[42] << 16), 37000u) << "the span ends at the present moment";
        EXPECT_EQ(b[44], 40);
        EXPECT_EQ(b[48], 20);
        EXPECT_EQ(b[52], 4);
    }
    // Languages: search and export map Russian differently.
    EXPECT_EQ(SearchLogLanguage(1), 0);
    EXPECT_EQ(SearchLogLanguage(2), 2);
    EXPECT_EQ(SearchLogLanguage(3), 1);
    EXPECT_EQ(SearchLogLanguage(9), 4);
    // A client language without a log language of its own falls back to 1.
    EXPECT_EQ(SearchLogLanguage(7), 1);
    EXPECT_EQ(ExportLogLanguage(9), 1);
    EXPECT_EQ(ExportLogLanguage(2), 2);
}

TEST(LogRecords, ReadersKeepOnlyWhatTheLengthHolds) {
    const auto e1 = Entry(7, 2, 1, 3, 99, "door opened", "Platform");
    // Both texts overrun their fields, so no zero byte separates content from name. The reader has
    // to stop at the field's length, or the content would run on into the name.
    const auto e2 = Entry(8, 3, 9, 9, 100, std::string(300, 'x'), std::string(40, 'u'));
    std::vector<uint8_t> rec = Rows(45, {e1, e2}, 2);
    uint32_t total = 0;
    std::vector<TNvrLogEntry> rows;
    ASSERT_TRUE(ParseLogRows(rec.data(), rec.size(), &total, &rows));
    EXPECT_EQ(total, 45u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 7u);
    EXPECT_EQ(rows[0].content, "door opened");
    EXPECT_EQ(rows[1].content.size(), 256u) << "the content field ends the text";
    EXPECT_EQ(rows[1].user.size(), 32u);
    // A count the body does not hold, a short head, more rows than a page.
    ASSERT_TRUE(ParseLogRows(rec.data(), rec.size() - 1, &total, &rows));
    // One byte short of 8 + 2 * 300, the second row is no longer whole and is dropped although the
    // head still counts two. The size of 1 also shows that a parse replaces the rows of the one
    // before.
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_FALSE(ParseLogRows(rec.data(), 7, &total, &rows));
    std::vector<std::vector<uint8_t>> many(25, e1);
    rec = Rows(25, many, 25);
    ASSERT_TRUE(ParseLogRows(rec.data(), rec.size(), &total, &rows));
    // The body really holds 25 rows; the default limit of one page cuts them to 20.
    EXPECT_EQ(rows.size(), 20u);
    // Users: a count byte and 845-byte records, as far as the length holds.
    std::vector<uint8_t> users(1 + 2 * kNvrUserRecLen, 0);
    // The count says three while the body has room for two records, so the length decides.
    users[0] = 3;
    users[1] = 5;
    users[2] = 'a';
    // The second user has an id but no name, and is still listed.
    users[1 + kNvrUserRecLen] = 65;
    EXPECT_EQ(ParseNvrUsers(users.data(), users.size()).size(), 2u);
    EXPECT_EQ(ParseNvrUsers(users.data(), users.size())[0].name, "a");
    // With the count byte alone there is no record to read, whatever the count says.
    EXPECT_TRUE(ParseNvrUsers(users.data(), 1).empty());
    EXPECT_TRUE(ParseNvrUsers(nullptr, 0).empty());
}

TEST(LogRecords, PagesCellsAndExportNames) {
    EXPECT_EQ(LogPageCount(0), 0u);
    EXPECT_EQ(LogPageCount(20), 1u);
    EXPECT_EQ(LogPageCount(21), 2u);
    // The last page is found by whole-page division: for 20 entries 19 / 20 = 0, so index 0 is
    // already on it, while for 21 entries 20 / 20 = 1 and only index 20 is.
    EXPECT_TRUE(LastLogPage(0, 20));
    EXPECT_FALSE(LastLogPage(0, 21));
    EXPECT_TRUE(LastLogPage(20, 21));
    // An empty result needs its own answer, because total - 1 would wrap round in unsigned
    // arithmetic.
    EXPECT_TRUE(LastLogPage(0, 0));
    // Answers with the text's number, so the checks see which text is chosen without depending on
    // its wording.
    const TLogText text = [](CTextNo n) { return "#" + std::to_string(n.Number()); };
    EXPECT_EQ(LogTypeIcon(3), "<i log_type_alarm.png>");
    EXPECT_EQ(LogTypeIcon(6), "");
    EXPECT_EQ(LogTypeText(5, text), "#38005");
    EXPECT_EQ(LogLevelText(4, text), "");
    EXPECT_EQ(LogUserText("Platform", text), "#38011");
    EXPECT_EQ(LogUserText("Unauthorized user", text), "#38026");
    EXPECT_EQ(LogUserText("platform", text), "platform");
    EXPECT_EQ(LogExportPath("/home/op/nvrlog_"), "/home/op/nvrlog_.txt");
    EXPECT_EQ(LogExportPath("/home/op/LOG.TXT"), "/home/op/LOG.TXT.txt") << "the test is case-sensitive";
    // ".txt" anywhere in the name is enough, not only at its end.
    EXPECT_EQ(LogExportPath("/home/op/a.txt.bak"), "/home/op/a.txt.bak");
    // A path with no file name gets the default one.
    EXPECT_EQ(LogExportPath("/home/op/"), "/home/op/nvrlog_.txt");
}

// Takes each entry through its wire form and the parser before writing it, so the reader's offsets
// are checked along with the export's layout.
TEST(LogRecords, TheExportOf45EntriesIsTheGoldenFile) {
    const std::map<int, std::string> en = EnglishTexts();
    const TLogText text = [&en](CTextNo n) {
        auto it = en.find(n.Number());
        return it == en.end() ? std::string() : it->second;
    };
    std::tm start{};
    // Months count from 0, so this is 2019-07-09 08:05:03. The window's export test uses the same
    // start time and the same golden file; a change to one has to be made in the other.
    start.tm_year = 2019 - 1900, start.tm_mon = 6, start.tm_mday = 9, start.tm_hour = 8, start.tm_min = 5,
    start.tm_sec = 3;
    std::string file = LogExportHeader(start);
    constexpr uint32_t kStart = 1800000000;
    // The remainders run through levels 0 to 3, types 0 to 5 and users 1 to 3. The last entry, i =
    // 44, has index 45, user 3, level 0, type 2 and a time 2640 seconds after the first.
    for (uint32_t i = 0; i < 45; i++) {
        const uint8_t user = uint8_t(1 + i % 3);
        const auto e = Entry(i + 1, user, uint8_t(i % 4), uint8_t(i % 6), kStart + i * 60,
                             "entry " + std::to_string(i + 1), "user" + std::to_string(user));
        const std::vector<uint8_t> rec = Rows(45, {e}, 1);
        uint32_t total = 0;
        std::vector<TNvrLogEntry> rows;
        ASSERT_TRUE(ParseLogRows(rec.data(), rec.size(), &total, &rows));
        const time_t t = rows[0].time;
        std::tm nvr{};
        // Splitting in UTC keeps the file the same in whatever time zone the test runs.
        gmtime_r(&t, &nvr);
        file += LogExportEntry(rows[0], nvr, text, LogExportNvrCodePage(false));
    }
    file += LogExportFooter(text);
    std::ifstream in(std::string(getenv("CORVANE_SOURCE_DIR")) + "/client/nvrmgmt/log/tests/golden/log_export_45.txt",
                     std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A golden file that cannot be opened reads as empty; stopping here tells that apart from a
    // wrong export.
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(file == golden) << file.substr(0, 300);
}

// The NVR's texts of an entry go into the file through UTF-16 in the OEM code page: from code
// page 950 on the region edition, else from the ANSI code page (both 936 here); the texts of
// the lines stay as the language table gives them.
TEST(LogRecords, TheNvrsTextsAreWrittenInTheOemCodePage) {
    EXPECT_EQ(LogExportNvrCodePage(true), 950u);
    EXPECT_EQ(LogExportNvrCodePage(false), 0u) << "the system's ANSI code page";
    struct Case {
        const char* in;
        uint32_t from, to;
        const char* out;
    } cases[] = {
        {"\xBA\xDE\xB2\x7A\xAD\xFB", 950, 936, "\xB9\xDC\xC0\xED\x86\x54"},  // the same three characters
        {"\xB9\xDC\xC0\xED\x86\x54", 936, 936, "\xB9\xDC\xC0\xED\x86\x54"},
        {"\xBA\xDE\xB2\x7A cam 3", 950, 1252, "?? cam 3"},  // characters the file's code page lacks
        {"\xBA", 950, 936, "?"},                            // a lead byte without its trail
        {"", 950, 936, ""},
    };
    // The unit is the character, not the byte: the four bytes before " cam 3" are two characters
    // and become two question marks.
    for (const Case& c : cases) EXPECT_EQ(LogExportConvert(c.in, c.from, c.to), c.out) << c.in;

    // One entry of a region-edition NVR: user "管理員", content "攝影機3離線" in code page 950.
    const auto e = Entry(7, 1, 2, 3, 0, "\xC4\xE1\xBC\x76\xBE\xF7\x33\xC2\xF7\xBD\x75", "\xBA\xDE\xB2\x7A\xAD\xFB");
    const std::vector<uint8_t> rec = Rows(1, {e}, 1);
    uint32_t total = 0;
    std::vector<TNvrLogEntry> rows;
    ASSERT_TRUE(ParseLogRows(rec.data(), rec.size(), &total, &rows));
    const std::map<int, std::string> en = EnglishTexts();
    const TLogText text = [&en](CTextNo n) { return en.count(n.Number()) ? en.at(n.Number()) : std::string(); };
    std::tm t{};
    // The record's own time is 0; the printed time comes from this argument alone, as the export
    // leaves the conversion to its caller.
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 31, t.tm_hour = 9, t.tm_min = 4, t.tm_sec = 5;
    const std::string want =
        "Index: 7\r\n"
        "Level: Error\r\n"
        "Type: Alarm\r\n"
        "Time: 2026-12-31 09:04:05\r\n"
        "User: \xB9\xDC\xC0\xED\x86\x54\r\n"
        "Content: \x94\x7A\xD3\xB0\x99\x43\x33\xEB\x78\xBE\x80\r\n"
        "---------------------------------------------------\r\n";
    EXPECT_EQ(LogExportEntry(rows[0], t, text, LogExportNvrCodePage(true)), want);
}

}  // namespace
