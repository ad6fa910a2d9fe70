// The picture-plane coder's bit strings: block flags, DC codes, table codes, the three escapes
// and the stuffing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synopsis/motionscan/vs_encode.h"

namespace {

std::string Bits(const std::vector<u8>& b, l32 n) {
    std::string s;
    for (l32 i = 0; i < n; ++i)
        for (int k = 7; k >= 0; --k) s += char('0' + ((b[size_t(i)] >> k) & 1));
    return s;
}

// Codes a w x h plane whose 8x8 blocks (raster order) have the given constant values.
std::string CodeFlat(l32 w, l32 h, const std::vector<u8>& blocks, l32 qp = 3) {
    std::vector<u8> p(size_t(w) * h);
    for (l32 y = 0; y < h; ++y)
        for (l32 x = 0; x < w; ++x) p[size_t(y) * w + x] = blocks[size_t((y / 8) * ((w + 7) / 8) + x / 8)];
    std::vector<u8> out(64, 0xEE);
    const l32 n = VSEncodePlane(p.data(), w, w, h, qp, out.data(), l32(out.size()));
    return n < 0 ? "overflow" : Bits(out, n);
}

std::string Event(l32 last, l32 run, l32 level) {
    std::vector<u8> out(16, 0);
    TVSBitWriter w;
    VSBitInit(&w, out.data(), 16);
    VSPutEvent(&w, last, run, level);
    const l32 bits = w.l32Pos * 8 + w.l32Bits;
    VSBitFlush(&w);
    return Bits(out, 8).substr(0, size_t(bits));
}

}  // namespace

TEST(MotionScanCoder, FlatPlanesAndDcCodes) {
    EXPECT_EQ(CodeFlat(0, 8, {}), "");
    EXPECT_EQ(CodeFlat(16, 8, {128, 128}), "00110011") << "4 bits a block, no stuffing on a byte boundary";
    EXPECT_EQ(CodeFlat(8, 8, {128}),
              "0011"
              "0111")
        << "stuffing: 0 then ones";
    EXPECT_EQ(CodeFlat(8, 8, {129}),
              "0111"
              "0111");
    EXPECT_EQ(CodeFlat(8, 8, {127}),
              "0110"
              "0111");
    EXPECT_EQ(CodeFlat(8, 8, {132}),
              "0010100"
              "0");
    // 255 then 0: differences 127 (size 7) and -255 (the 15 bits 0000001 00000000).
    EXPECT_EQ(CodeFlat(16, 8, {255, 0}),
              "0"
              "000001"
              "1111111"
              "0"
              "0000001"
              "00000000"
              "01");
    // Quantiser 5 (scaler 10): 255 gives DC 204, a difference of 76.
    EXPECT_EQ(CodeFlat(8, 8, {255}, 5),
              "0"
              "000001"
              "1001100"
              "01");
    // A 2 x 2 plane is one border block with AC terms: flag 1.
    EXPECT_EQ(CodeFlat(2, 2, {200}).substr(0, 1), "1");
}

TEST(MotionScanCoder, CoefficientEventsAndEscapes) {
    const struct {
        l32 last, run, level;
        const char* bits;
    } cases[] = {
        {0, 0, 1, "100"},
        {0, 0, -1, "101"},
        {1, 0, 1, "01110"},
        {0, 14, 1, "0000010110000"},  // (0,14,1), a 12-bit code
        {0, 0, 28,
         "0000011"
         "0"
         "10"
         "0"},  // first escape: 28 - 27 = 1
        {1, 0, -9,
         "0000011"
         "0"
         "0111"
         "1"},  // first escape, last: 9 - 8
        {1, 21, 1,
         "0000011"
         "10"
         "0111"
         "0"},  // second escape: 21 - 20 - 1 = 0
        {0, 0, 64,
         "0000011"
         "11"
         "0"
         "000000"
         "1"
         "000001000000"
         "1"},  // third escape
        {0, 40, -5,
         "0000011"
         "11"
         "0"
         "101000"
         "1"
         "111111111011"
         "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Event(c.last, c.run, c.level), c.bits) << c.last << " " << c.run << " " << c.level;
}

TEST(MotionScanCoder, TheCodeMustFitTheDestination) {
    std::vector<u8> p(64 * 64, 128), out(4);
    EXPECT_EQ(VSEncodePlane(p.data(), 64, 64, 64, 3, out.data(), l32(out.size())), -1);
    out.resize(64);
    EXPECT_EQ(VSEncodePlane(p.data(), 64, 64, 64, 3, out.data(), l32(out.size())), 32);
}
