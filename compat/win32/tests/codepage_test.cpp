// Code-page conversion tables checked against iconv, and the Windows default-character,
// size and error cases.
#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

#include "compat/win32/win32.h"

namespace {

// iconv's answer for one byte sequence, or an empty string when it has none.
std::u16string IconvDecode(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* ip = const_cast<char*>(in.data());
    char* op = out;
    size_t il = in.size(), ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il) return {};
    iconv(cd, nullptr, nullptr, &op, &ol);  // 1255 holds a letter back for a following point
    std::u16string r;
    for (char* p = out; p + 1 < op; p += 2) r.push_back(char16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)));
    return r;
}

std::u16string Ours(UINT cp, const std::string& in, DWORD flags = 0) {
    WCHAR buf[16];
    int n = MultiByteToWideChar(cp, flags, in.data(), int(in.size()), buf, 16);
    return std::u16string(reinterpret_cast<char16_t*>(buf), size_t(n));
}

class CodePageTable : public ::testing::TestWithParam<UINT> {};

TEST_P(CodePageTable, MatchesIconvBothWays) {
    UINT cp = GetParam();
    std::string name = "CP" + std::to_string(cp);
    iconv_t dec = iconv_open("UTF-16LE", name.c_str());
    iconv_t enc = iconv_open(name.c_str(), "UTF-16LE");
    ASSERT_NE(dec, iconv_t(-1));
    ASSERT_TRUE(IsValidCodePage(cp));
    int mismatches = 0;
    for (int b = 0; b < 256; ++b) {
        std::string one(1, char(b));
        if (IsDBCSLeadByteEx(cp, BYTE(b))) {
            for (int t = 0x40; t < 256; ++t) {
                std::string two = {char(b), char(t)};
                std::u16string want = IconvDecode(dec, two);
                if (want.size() == 1 && Ours(cp, two) != want) ++mismatches;
                if (want.empty() && Ours(cp, two, MB_ERR_INVALID_CHARS).size() == 1) ++mismatches;
            }
            continue;
        }
        std::u16string want = IconvDecode(dec, one);
        std::u16string got = Ours(cp, one);
        if (!want.empty() ? got != want : got != u"?") ++mismatches;  // undefined bytes become '?'
    }
    EXPECT_EQ(mismatches, 0) << name;

    mismatches = 0;
    for (int u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        char16_t in = char16_t(u);
        char outIconv[8];
        char* ip = reinterpret_cast<char*>(&in);
        char* op = outIconv;
        size_t il = 2, ol = sizeof outIconv;
        iconv(enc, nullptr, nullptr, nullptr, nullptr);
        bool mapped = iconv(enc, &ip, &il, &op, &ol) != size_t(-1);
        if (mapped) iconv(enc, nullptr, nullptr, &op, &ol);
        bool dbcs = cp == 936 || cp == 949 || cp == 950;
        if (!dbcs && op - outIconv > 1) mapped = false;  // a composition, not a table entry
        char ours[8];
        BOOL used = FALSE;
        int n = WideCharToMultiByte(cp, 0, reinterpret_cast<LPCWSTR>(&in), 1, ours, 8, nullptr, &used);
        if (mapped) {
            if (used || std::string(ours, size_t(n)) != std::string(outIconv, size_t(op - outIconv))) ++mismatches;
        } else if (!used || std::string(ours, size_t(n)) != "?") {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << name;
    iconv_close(dec);
    iconv_close(enc);
}

INSTANTIATE_TEST_SUITE_P(Windows, CodePageTable,
                         ::testing::Values(863u, 874u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u));

TEST(CodePage, DefaultCharactersSizesAndErrors) {
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0x80));  // the euro sign, a single byte in 936
    EXPECT_FALSE(IsDBCSLeadByte('A'));

    // "中文" in GBK, through CP_ACP; -1 counts the final zero.
    const char gbk[] = "\xd6\xd0\xce\xc4";
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0), 3);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(wide), 2), u"中文");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // A lead byte at the end, or before a byte that cannot trail, reads as '?'.
    EXPECT_EQ(Ours(936, "a\xd6"), u"a?");
    EXPECT_EQ(Ours(936, "\xd6\x20z"), u"? z");
    EXPECT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "a\xd6", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));

    // Characters a code page lacks become its default character or the caller's.
    const char16_t text[] = u"a\u0151\U0001F600b";  // ő is not in 936; the emoji is a surrogate pair
    char out[16];
    BOOL used = FALSE;
    int n = WideCharToMultiByte(936, 0, reinterpret_cast<LPCWSTR>(text), 5, out, 16, nullptr, &used);
    EXPECT_EQ(std::string(out, size_t(n)), "a??b");  // ő, then one '?' for the pair
    EXPECT_TRUE(used);
    n = WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(text), 5, out, 16, "#", &used);
    EXPECT_EQ(std::string(out, size_t(n)), "a##b");
    EXPECT_TRUE(used);
    n = WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWSTR>(u"ab"), 2, out, 16, nullptr, &used);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(used);

    // UTF-8: no default character allowed; invalid input becomes U+FFFD.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text), 5, out, 16, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text), 5, out, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(out, size_t(n)),
              "a\xc5\x91\xf0\x9f\x98\x80"
              "b");
    const char16_t lone[] = {0xD800, u'x'};
    n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(lone), 2, out, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(out, size_t(n)), "\xef\xbf\xbdx");
    EXPECT_EQ(Ours(CP_UTF8, "a\xc3(\xed\xa0\x80z"), u"a\uFFFD(\uFFFD\uFFFD\uFFFDz");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc3(", 2, wide, 8), 0);

    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 8), 0);  // unknown code page
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 8), 0);
}

}  // namespace
