// Message compression (event 547) and the text dump of a message.
#include <cstring>
#include <random>
#include <string>

#include <zlib.h>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
CMessage* Make(u16 event, const void* body, u16 len, const char* alias = nullptr) {
    u8 al = alias ? static_cast<u8>(strlen(alias)) : 0;
    CMessage* m = OspMsgAlloc(len, al);
    m->event = event;
    if (len) memcpy(m->content, body, len);
    if (al) memcpy(m->alias, alias, al);
    return m;
}
}  // namespace

TEST(OspCompress, PacksWhenSmallerAndRestoresExactly) {
    u8 zeros[100] = {};
    CMessage* m = Make(1234, zeros, sizeof zeros, "al");
    u32 total = OspMsgTotalLen(m);
    ASSERT_TRUE(OspCompressMessagePack(&m, &total));
    EXPECT_EQ(m->event, OSP_COMPRESS_MSG);
    // Body: old event and old length, little-endian, then the zlib stream.
    EXPECT_EQ(m->content[0], 1234 & 0xff);
    EXPECT_EQ(m->content[1], 1234 >> 8);
    EXPECT_EQ(m->content[2], 100);
    EXPECT_EQ(m->content[3], 0);
    EXPECT_EQ(m->content[4], 0x78);  // zlib header of the default level
    EXPECT_EQ(OspGetOriginEvent(m), 1234);
    EXPECT_EQ(total, 39u + m->length + 2u);
    ASSERT_TRUE(OspUnCompressMessagePack(&m, &total));
    EXPECT_EQ(m->event, 1234);
    EXPECT_EQ(m->length, 100);
    EXPECT_EQ(memcmp(m->content, zeros, 100), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m->alias), m->alias_length), "al");
    OspFreeMem(m);
}

TEST(OspCompress, SmallBodyStaysAndBadPrefixIsRefused) {
    CMessage* m = Make(5, "abc", 3);
    u32 total = OspMsgTotalLen(m);
    EXPECT_FALSE(OspCompressMessagePack(&m, &total));
    EXPECT_EQ(m->event, 5);
    OspFreeMem(m);
    // A 547 message whose prefix announces 99 bytes of a 100-byte stream.
    u8 zeros[100] = {};
    u8 packed[200];
    uLongf plen = sizeof packed - 4;
    ASSERT_EQ(compress(packed + 4, &plen, zeros, 100), Z_OK);
    packed[0] = 9;
    packed[1] = 0;
    packed[2] = 99;
    packed[3] = 0;
    CMessage* c = Make(OSP_COMPRESS_MSG, packed, static_cast<u16>(plen + 4));
    EXPECT_FALSE(OspUnCompressMessagePack(&c, &total));
    OspFreeMem(c);
}

// Expanding as zlib's one-shot inflate does: bytes after the stream's end are not used, and
// a stream cut short is refused also when the missing bytes are zeros (the expander reads
// ahead of the input into zeros of its own). A long run of zeros, as records carry, comes
// back whole.
TEST(OspCompress, ExpandUsesOnlyTheStreamAndRefusesItCutShort) {
    // A body whose stream ends in a zero byte: the low byte of adler-32's first sum (1 plus
    // the sum of the bytes) is zero.
    std::string body = "record 7 of the cache";
    unsigned sum = 1;
    for (unsigned char c : body) sum += c;
    body.push_back(static_cast<char>((256 - sum % 256) % 256));
    u8 packed[256];
    uLongf plen = sizeof packed;
    ASSERT_EQ(compress2(packed, &plen, reinterpret_cast<const u8*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION),
              Z_OK);
    ASSERT_EQ(packed[plen - 1], 0);
    u8 back[256];
    u32 backLen = sizeof back;
    EXPECT_FALSE(OspUnCompressData(back, &backLen, packed, static_cast<u32>(plen - 1)));
    packed[plen] = 0x5a;  // a byte behind the stream
    backLen = sizeof back;
    ASSERT_TRUE(OspUnCompressData(back, &backLen, packed, static_cast<u32>(plen + 1)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), backLen), body);

    std::string zeros(22112, '\0');
    zeros[1] = 1;
    std::string z(OspGetCompressLengthBound(22112), '\0');
    u32 zlen = static_cast<u32>(z.size());
    ASSERT_TRUE(OspCompressData(reinterpret_cast<u8*>(z.data()), &zlen, reinterpret_cast<const u8*>(zeros.data()),
                                static_cast<u32>(zeros.size())));
    std::string out(zeros.size(), 'x');
    u32 outLen = static_cast<u32>(out.size());
    ASSERT_TRUE(
        OspUnCompressData(reinterpret_cast<u8*>(out.data()), &outLen, reinterpret_cast<const u8*>(z.data()), zlen));
    EXPECT_EQ(outLen, zeros.size());
    EXPECT_TRUE(out == zeros);
}

// The data calls give zlib's one-shot bytes call after call on one thread, also after a
// call that failed for want of room or input.
TEST(OspCompress, DataCallsMatchOneShotZlibAfterFailures) {
    std::string text(3000, 'a');
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 23);
    const std::string inputs[] = {text, std::string(100, '\0'), "short", text.substr(1000)};
    for (int round = 0; round < 2; round++) {
        for (const std::string& in : inputs) {
            const u8* src = reinterpret_cast<const u8*>(in.data());
            u8 want[4096], got[4096];
            uLongf wantLen = sizeof want;
            ASSERT_EQ(compress2(want, &wantLen, src, in.size(), Z_DEFAULT_COMPRESSION), Z_OK);
            u32 tiny = 4;  // too little room: refused
            EXPECT_FALSE(OspCompressData(got, &tiny, src, static_cast<u32>(in.size())));
            u32 gotLen = sizeof got;
            ASSERT_TRUE(OspCompressData(got, &gotLen, src, static_cast<u32>(in.size())));
            ASSERT_EQ(gotLen, wantLen);
            EXPECT_EQ(memcmp(got, want, gotLen), 0);
            u8 back[4096];
            u32 backLen = static_cast<u32>(in.size()) - 1;  // one byte short: refused
            if (backLen > 0) {
                EXPECT_FALSE(OspUnCompressData(back, &backLen, got, gotLen));
            }
            u32 cut = sizeof back;  // the stream cut short: refused
            EXPECT_FALSE(OspUnCompressData(back, &cut, got, gotLen - 1));
            backLen = sizeof back;
            ASSERT_TRUE(OspUnCompressData(back, &backLen, got, gotLen));
            EXPECT_EQ(std::string(reinterpret_cast<char*>(back), backLen), in);
        }
    }
}

// Short inputs (requests of a header and a few bytes) take a stream of their own: every
// length around its limit, from inputs that repeat a lot to ones that never do, gives
// zlib's one-shot bytes of the default level, in turns with long inputs on the same thread.
TEST(OspCompress, ShortAndLongInputsMatchOneShotZlib) {
    std::mt19937 rng(12345);
    std::string longText(5000, 'x');
    for (char& c : longText) c = static_cast<char>('a' + rng() % 3);
    auto check = [](const std::string& in) {
        const u8* src = reinterpret_cast<const u8*>(in.data());
        u8 want[8192], got[8192];
        uLongf wantLen = sizeof want;
        ASSERT_EQ(compress2(want, &wantLen, src, in.size(), Z_DEFAULT_COMPRESSION), Z_OK);
        u32 gotLen = sizeof got;
        ASSERT_TRUE(OspCompressData(got, &gotLen, src, static_cast<u32>(in.size()))) << in.size();
        ASSERT_EQ(gotLen, wantLen) << in.size();
        ASSERT_EQ(memcmp(got, want, gotLen), 0) << in.size();
    };
    // Alphabets of 1, 2, 3, 16 and 256 letters; runs; a period of 3; a request-like header.
    const unsigned alphabets[] = {1, 2, 3, 16, 256};
    for (size_t len = 0; len <= 48; len++) {
        for (unsigned letters : alphabets)
            for (int seed = 0; seed < 40; seed++) {
                std::string in(len, '\0');
                for (char& c : in) c = static_cast<char>(rng() % letters);
                check(in);
            }
        std::string runs(len, 'r'), period(len, '\0'), header(len, '\0');
        for (size_t i = 0; i < len; i++) {
            if (i % 7 == 3) runs[i] = 's';
            period[i] = "abc"[i % 3];
            header[i] = static_cast<char>(i == 12 ? 0x5a : i == 2 ? 1 : 0);
        }
        check(runs);
        check(period);
        check(header);
        check(longText.substr(0, 200 + len * 50));
    }
    // A short input refused for want of room leaves the next one right.
    u8 out[64];
    u32 tiny = 3;
    EXPECT_FALSE(OspCompressData(out, &tiny, reinterpret_cast<const u8*>("abcabcabcabc"), 12));
    check("abcabcabcabc");
}

TEST(OspDump, LinesPaddingAndCharacters) {
    u8 body[20];
    for (int i = 0; i < 20; i++) body[i] = static_cast<u8>(0x41 + i);
    body[1] = 0x20;
    body[2] = 0xE0;
    CMessage* m = Make(7, body, 20);
    char buf[2000];
    u32 n = MsgDump2Buf(buf, sizeof buf, m);
    std::string s(buf, n);
    EXPECT_NE(s.find("   0h: 41 20 E0 44 "), std::string::npos) << s;
    EXPECT_NE(s.find(";   A..DEFGHIJKLMNOP\n"), std::string::npos) << s;
    EXPECT_NE(s.find("  10h: 51 52 53 54 " + std::string(12 * 3, ' ') + ";   QRST\n"), std::string::npos) << s;
    EXPECT_EQ(MsgDump2Buf(buf, 6001, m), 0u);
    OspFreeMem(m);
}

TEST(OspDump, LongBodiesAreCut) {
    u8 body[500] = {};
    CMessage* m = Make(7, body, 500);
    char buf[6000];
    std::string s(buf, MsgDump2Buf(buf, sizeof buf, m));
    EXPECT_NE(s.find("  90h:"), std::string::npos);
    EXPECT_EQ(s.find("  a0h:"), std::string::npos);
    OspMsgDumpSet(1);
    s.assign(buf, MsgDump2Buf(buf, sizeof buf, m));
    OspMsgDumpSet(0);
    EXPECT_NE(s.find(" 1f0h:"), std::string::npos);
    OspFreeMem(m);
}
