// The program's error-text tables as they ship: their codes, the rows every table shares,
// and the lookup through the tables of the profile's language.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_error_text.h"
#include "compat/win32/win32_resource.h"
#include "testing/support/test_support.h"

namespace {

std::string_view Table(int id) {
    HRSRC res = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "TXT");
    if (!res) return {};
    return {static_cast<const char*>(LockResource(LoadResource(nullptr, res))), SizeofResource(nullptr, res)};
}

// The codes of the English table the lookup can return.
std::vector<uint32_t> EnglishCodes() {
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {40001, 40001}, {42001, 42084}, {42087, 42088}, {42093, 42142}, {42147, 42149}, {42152, 42158}, {42160, 42161},
        {42163, 42166}, {42170, 42170}, {42180, 42189}, {42191, 42191}, {43001, 43009}, {43011, 43011}, {43018, 43018},
        {44001, 44023}, {44025, 44025}, {45001, 45011}, {45013, 45013}, {45015, 45017}, {47001, 47018}, {47020, 47022},
        {47024, 47037}, {48001, 48016}, {48018, 48018}, {48020, 48022}, {48030, 48030}, {49001, 49004}, {50001, 50006},
        {51001, 51018}, {51021, 51021}, {52001, 52004}, {53003, 53033}, {53501, 53506}, {54000, 54012}, {55000, 55004},
        {55100, 55103}, {55200, 55204}, {55300, 55323}, {55330, 55337}, {55360, 55368}, {55370, 55371}, {55380, 55381},
        {55390, 55407}, {55410, 55412}, {55500, 55506}, {56000, 56000}, {56010, 56012}, {56100, 56116}, {56200, 56200},
        {56300, 56300}, {60000, 60000}};
    std::vector<uint32_t> codes;
    for (auto [a, b] : ranges)
        for (uint32_t c = a; c <= b; ++c) codes.push_back(c);
    return codes;
}

TEST(ErrorTables, EnglishTableHoldsEveryListedCodeAndTheTellingRows) {
    const std::string_view en = Table(153);
    ASSERT_FALSE(en.empty());
    const std::vector<uint32_t> codes = EnglishCodes();
    ASSERT_EQ(codes.size(), 465u);
    std::string text;
    for (uint32_t c : codes) {
        ASSERT_TRUE(NcFindTxtInTable(en, c, &text)) << c;
        EXPECT_FALSE(text.empty()) << c;
    }
    EXPECT_FALSE(NcFindTxtInTable(en, 43013, &text));
    EXPECT_FALSE(NcFindTxtInTable(en, 1000, &text));  // the database section never matches
    const std::pair<uint32_t, const char*> rows[] = {{42001, "No idle channel"},
                                                     {43001, "Device added."},
                                                     {44001, "The play file does not exist."},
                                                     {47001, "Database operation fault."},
                                                     {48001, "The user does not have operation right."},
                                                     {51001, "TV wall ID error."},
                                                     {54000, "Channel group alias already exists."},
                                                     {55000, "FTP client service invalid."},
                                                     {56000, "device not support"}};
    for (auto [c, want] : rows) {
        ASSERT_TRUE(NcFindTxtInTable(en, c, &text));
        EXPECT_EQ(text, want);
    }
}

TEST(ErrorTables, LanguageTablesDifferWhereTheyShould) {
    struct Case {
        int id;
        bool chineseExtras, simplifiedExtras, lacksSome;
    } cases[] = {{152, true, true, false},  {154, true, false, false}, {611, false, false, true},
                 {622, false, false, true}, {625, false, false, true}, {651, false, false, true},
                 {689, false, false, false}};
    std::string text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string_view t = Table(c.id);
        ASSERT_FALSE(t.empty());
        EXPECT_TRUE(NcFindTxtInTable(t, 42001, &text));
        EXPECT_TRUE(NcFindTxtInTable(t, 56000, &text));
        EXPECT_EQ(NcFindTxtInTable(t, 43013, &text), c.chineseExtras);
        EXPECT_EQ(NcFindTxtInTable(t, 55800, &text), c.simplifiedExtras);
        EXPECT_EQ(NcFindTxtInTable(t, 55400, &text), !c.lacksSome);
    }
}

TEST(ErrorTables, LookupFollowsTheProfileLanguage) {
    corvane_test::CTempDir dir;
    CNcDataProfile profile(dir.File("dovivo.ini"));
    profile.SetLanguage("Russian.rus");
    // The Russian table is in its code page (1251).
    EXPECT_EQ(NcGetTxtResource(42001, profile, false, false),
              "\xCD\xE5\xF2 \xF1\xE2\xEE\xE1\xEE\xE4\xED\xEE\xE3\xEE \xEA\xE0\xED\xE0\xEB\xE0");
    // The Thai table is single-byte (874): a text ending in a high byte keeps no line end.
    profile.SetLanguage("Thai.tha");
    for (uint32_t code : {42001u, 44001u, 51001u, 55103u}) {
        const std::string text = NcGetTxtResource(code, profile, false, false);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code;
    }
    profile.SetLanguage("Chinese");
    EXPECT_EQ(NcGetTxtResource(44001, profile, false, true), "The play file does not exist.");
    EXPECT_NE(NcGetTxtResource(44001, profile, false, false), "The play file does not exist.");
    profile.SetLanguage("English.en");
    EXPECT_EQ(NcGetTxtResource(53018, profile, true, false), "Disk operation failed.");
}

}  // namespace
