// MD5, Base64 and the character conversions against their standards and the C library's
// own GBK converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "camsdk/charconv.h"
#include "camsdk/digest.h"

using namespace camsdk;

TEST(Digest, Md5MatchesTheRfcSuite) {
    struct {
        const char* in;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases) {
        char a[33], b[33];
        Md5HexOfText(c.in, a);
        Md5HexDigest(b, c.in, strlen(c.in));
        EXPECT_STREQ(a, c.hex) << c.in;
        EXPECT_STREQ(b, c.hex) << c.in;
    }
}

TEST(Digest, Base64EncodesTheRfcVectors) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (auto& c : cases) {
        char out[16];
        Base64Encode(out, c.in, strlen(c.in));
        EXPECT_STREQ(out, c.out);
    }
}

TEST(Digest, Base64DecodesGroupsAndPadding) {
    std::unique_ptr<uint8_t[]> d(Base64Decode(8, "Zm9vYmE="));
    EXPECT_EQ(0, memcmp(d.get(), "fooba\0", 6));  // the byte after one "=" stays 0
    std::unique_ptr<uint8_t[]> e(Base64Decode(3, "Zm9"));
    EXPECT_EQ(0, e[0]);  // fewer than four characters decode nothing
}

namespace {

std::string IconvConvert(const std::string& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    std::string out(in.size() * 4 + 4, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1)) return "<fail>";
    out.resize(out.size() - ol);
    return out;
}

}  // namespace

TEST(Charconv, GbkAndUtf8RoundTripAsIconvConverts) {
    const std::string utf8[] = {"plain ascii 123", "摄像机通道一", "網路攝影機", "前端设备：Ⅰ号 ￥100"};
    for (const std::string& u : utf8) {
        std::string gbk = IconvConvert(u, "UTF-8", "CP936");
        std::string s = u;
        ASSERT_EQ(1, ConvertStringUtf8ToGbk(s)) << u;
        EXPECT_EQ(gbk, s) << u;
        ASSERT_EQ(1, ConvertStringGbkToUtf8(s)) << u;
        EXPECT_EQ(u, s);
    }
}

TEST(Charconv, EdgeCases) {
    std::string empty;
    EXPECT_EQ(1, ConvertStringGbkToUtf8(empty));
    EXPECT_EQ(1, ConvertStringUtf8ToGbk(empty));
    EXPECT_TRUE(empty.empty());

    std::string emoji = "a\xF0\x9F\x98\x80";  // outside the BMP: 0xFEFF, which GBK cannot hold
    EXPECT_EQ(0, ConvertStringUtf8ToGbk(emoji));
    EXPECT_EQ("a\xF0\x9F\x98\x80", emoji);

    uint16_t wide[8] = {};
    uint32_t cap = sizeof wide;
    ASSERT_EQ(0, CharConvConvertGbktoUnicode("\x80", &cap, wide));
    EXPECT_EQ(0x3F, wide[0]);

    // Exactly the capacity with no room for the terminator.
    const uint16_t abc[] = {'a', 'b', 'c'};
    uint8_t out[3];
    uint32_t consumed = 0;
    EXPECT_EQ(-3, CharconvUtilsConvertFromUnicode(abc, &consumed, &g_tUtf8Ops, out, 6, 3));
    uint8_t out4[4];
    EXPECT_EQ(3, CharconvUtilsConvertFromUnicode(abc, &consumed, &g_tUtf8Ops, out4, 6, 4));
    EXPECT_STREQ("abc", reinterpret_cast<char*>(out4));
    EXPECT_EQ(-1, CharconvUtilsConvertToUnicode(nullptr, &g_tUtf8Ops, wide, 1, 2, &consumed));
    // An output that fills before the source ends.
    EXPECT_EQ(-4, CharconvUtilsConvertToUnicode(reinterpret_cast<const uint8_t*>("abcd"), &g_tUtf8Ops, wide, 4, 4,
                                                &consumed));
}
