// The coded-plane decoder: DC size codes, coefficient codes with their escapes, inverse
// quantisation, block placement, the byte count and reading inside the data only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "osbase/osbase.h"
#include "synopsis/condenser/oa_common.h"
#include "synopsis/condenser/oa_scodec.h"
#include "synopsis/condenser/tests/bit_writer.h"

using namespace condenser;
using condenser_test::BitWriter;

namespace {

// Maps a scan position to its raster index, row * 8 + column: position 2 maps to 8, which is row
// 1, column 0. The expected blocks are placed through this copy, so they do not depend on the
// decoder's own scan table.
constexpr int kZz[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Bits after the code under test, to see that exactly the code was consumed.
constexpr uint32_t kTail = 0x55, kTailBits = 7;

}  // namespace

// Each size code is followed by the seven bits 1010101. Reading them back unchanged shows that the
// decoder consumed the code's length exactly, since one bit more or less would shift the pattern.
TEST(CodedPlane, DcSizeCodes) {
    const std::pair<const char*, int32_t> cases[] = {
        {"011", 0},        {"11", 1},          {"10", 2},           {"010", 3},     {"001", 4},
        {"0001", 5},       {"00001", 6},       {"000001", 7},       {"0000001", 8}, {"00000001", 9},
        {"000000001", 10}, {"0000000001", 11}, {"00000000001", 12},
    };
    for (const auto& [code, size] : cases) {
        BitWriter w;
        w.Put(code);
        w.Put(kTail, kTailBits);
        TBitReader r;
        BitReaderInit(&r, w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
        EXPECT_EQ(DecDCSize(&r), size) << code;
        EXPECT_EQ(GetBits(&r, kTailBits), kTail) << code;
    }
    // Eleven zero bits are no code: size 0 and nothing consumed.
    BitWriter w;
    w.Put("00000000000 1");
    TBitReader r;
    BitReaderInit(&r, w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
    EXPECT_EQ(DecDCSize(&r), 0);
    EXPECT_EQ(GetBits(&r, 12), 1u);
}

// The triples in the notes are (last, run, level). Decoding starts at scan position 1, as position
// 0 belongs to the DC, and a coefficient lands run places after the next free position: (0,2,1)
// goes from 1 to 3, and the following run 0 then gives 4.
TEST(CodedPlane, CoefficientCodesAndEscapes) {
    struct Case {
        const char* bits;
        std::map<int, int> coeffs;  // scan position -> level
    };
    // Escape 3 carries plain fields: last flag, six-bit run, a 1, twelve-bit two's complement
    // level, a 1. Hence 0x800 is -2048, and run 63 from position 1 would be position 64, outside
    // the block, so nothing is stored.
    const Case cases[] = {
        {"10 0  0111 1", {{1, 1}, {2, -1}}},                        // (0,0,1) then last (1,0,1)
        {"0101 1 0  0111 0", {{3, 1}, {4, 1}}},                     // (0,2,1)
        {"1111 1  0011 00 0", {{1, -3}, {2, 2}}},                   // (0,0,3), last (1,0,2)
        {"0000 0101 0010 0  0111 0", {{1, 27}, {2, 1}}},            // (0,0,27)
        {"0001 1100 1  0000 0101 1111 0", {{2, -4}, {23, 1}}},      // (0,1,4), last (1,20,1)
        {"0000 0100 011 0  0000 0000 100 1", {{10, 2}, {11, -7}}},  // (0,9,2), last (1,0,7)
        {"0000 011 0 10 1  0111 0", {{1, -28}, {2, 1}}},            // escape 1: level 1 + 27
        {"0000 011 0 0111 0", {{1, 9}}},                            // escape 1, last: 1 + 8
        {"0000 011 10 0111 0", {{22, 1}}},                          // escape 2, last: run 0 + 20 + 1
        {"0000 011 10 10 0  0111 0", {{16, 1}, {17, 1}}},           // escape 2: run 0 + 14 + 1
        {"0000 011 11 1 000000 1 100000000000 1", {{1, -2048}}},    // escape 3, level bits 0x800
        {"0000 011 11 1 000101 1 011111111111 1", {{6, 2047}}},     // escape 3, run 5
        {"0000 011 11 0 111111 1 000000000001 1", {}},              // position 64: block ends
        {"10 0  0000 0000 0111", {{1, 1}}},                         // an invalid code ends the block
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.Put(c.bits);
        // Known zero bits follow the code, so whatever is looked at beyond it is the same in every
        // case.
        w.Put("0000 0000 0000 0000");
        std::vector<int16_t> block(64, 0);
        TBitReader r;
        BitReaderInit(&r, w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
        DecIntraCoeff(&r, block.data(), 1);
        std::vector<int16_t> want(64, 0);
        // The whole block is compared, so a level written at a wrong position fails as well as a
        // missing one.
        for (const auto& [pos, level] : c.coeffs) want[kZz[pos]] = static_cast<int16_t>(level);
        EXPECT_EQ(block, want) << c.bits;
    }
}

// The magnitude becomes qp * (2 * level + 1), less 1 for an even qp; the sign is put back and the
// result is limited to -2048..2047. Level 2 at qp 3 gives 3 * 5 = 15, level 1 at qp 4 gives 12 - 1
// = 11, and level 400 at qp 3 gives 2403, cut to 2047. Zero stays zero.
TEST(CodedPlane, InverseQuantisation) {
    const struct {
        int32_t level, qp, want;
    } cases[] = {{1, 3, 9},  {-1, 3, -9}, {2, 3, 15},     {1, 4, 11},        {-1, 4, -11},
                 {1, 5, 15}, {0, 3, 0},   {400, 3, 2047}, {-2048, 3, -2048}, {-300, 5, -2048}};
    for (const auto& c : cases) {
        int16_t b[64] = {};
        // The DC has a scaler of its own and must pass through unchanged, while index 63 shows
        // that the loop reaches the end of the block.
        b[0] = 77;
        b[63] = static_cast<int16_t>(c.level);
        DequantIntraAc(b, c.qp);
        EXPECT_EQ(b[63], c.want) << c.level << " " << c.qp;
        EXPECT_EQ(b[0], 77);
    }
    // The pairs sit at the ends of the scaler's ranges: 8 up to qp 4, 2 * qp up to 8, qp + 8 up to
    // 24, then 2 * qp - 16, so 24 gives 32 and 25 gives 34.
    const std::pair<int32_t, int32_t> scaler[] = {{1, 8},  {4, 8},   {5, 10},  {8, 16},
                                                  {9, 17}, {24, 32}, {25, 34}, {31, 46}};
    for (const auto& [qp, s] : scaler) EXPECT_EQ(OADcScaler(qp), s) << qp;
}

// The starting predictor is 128 in quantised units, so its brightness follows the scaler: 128 * 8
// / 8 = 128 at qp 3, but 128 * 10 / 8 = 160 at qp 5. The four bits used count as one byte, however
// many were supplied.
TEST(CodedPlane, AnUncodedFirstBlockIsTheDcPredictor) {
    for (const auto& [qp, want] : {std::pair{3, 128}, std::pair{5, 160}}) {
        const uint8_t data[8] = {0x30};  // coded 0, DC size 0
        std::vector<uint8_t> out(64, 0);
        EXPECT_EQ(DecodeCodedPlane(out.data(), 8, 8, 8, qp, data, sizeof data), 1);
        EXPECT_EQ(out, std::vector<uint8_t>(64, static_cast<uint8_t>(want))) << qp;
    }
}

TEST(CodedPlane, BlocksAreCutToThePlaneAndThePredictorCarriesOver) {
    // 10 x 10: four blocks; the right and bottom ones show only their two-pixel edges.
    BitWriter w;
    // The differences add up in coding order from 128, giving 129, 131, 128 and 128. The third
    // block continues from the second, not from the block above it.
    for (int32_t d : {1, 2, -3, 0}) w.Put("0"), w.PutDc(d);
    // The buffer is wider and taller than the plane; the fill value 7 must survive in columns 10
    // to 15 and rows 10 and 11.
    std::vector<uint8_t> out(16 * 12, 7);
    EXPECT_EQ(DecodeCodedPlane(out.data(), 16, 10, 10, 3, w.bytes.data(), static_cast<int32_t>(w.bytes.size())),
              static_cast<int32_t>(w.bytes.size()));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const int want = (x >= 10 || y >= 10) ? 7 : y < 8 ? (x < 8 ? 129 : 131) : 128;
            ASSERT_EQ(out[y * 16 + x], want) << x << "," << y;
        }
    // 16 x 8: two blocks of four bits each make one byte.
    const uint8_t two[8] = {0x37};  // 0 011 | 0 11 1: 128, then 129
    std::vector<uint8_t> p(16 * 8);
    EXPECT_EQ(DecodeCodedPlane(p.data(), 16, 16, 8, 3, two, sizeof two), 1);
    EXPECT_EQ(p[7], 128);
    EXPECT_EQ(p[8], 129);
}

TEST(CodedPlane, APlaneEndingInsideAByteCountsThatByte) {
    BitWriter w;
    w.Put("0"), w.PutDc(1);  // 4 bits: 129
    // A plane starts on a byte boundary, so the returned count is also the offset of the next
    // plane. The predictor starts again at 128 for each call: the second plane gives 127, not 129
    // - 1.
    w.Align();
    w.Put("0"), w.PutDc(-1);  // the next plane: 127
    std::vector<uint8_t> a(64), b(64);
    const int32_t used = DecodeCodedPlane(a.data(), 8, 8, 8, 3, w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
    ASSERT_EQ(used, 1);
    DecodeCodedPlane(b.data(), 8, 8, 8, 3, w.bytes.data() + used, static_cast<int32_t>(w.bytes.size()) - used);
    EXPECT_EQ(a[0], 129);
    EXPECT_EQ(b[63], 127);
}

TEST(CodedPlane, ACodedBlockMatchesTheExactInverseTransform) {
    // DC 100, then (0,0,1) and last (1,1,2) with a minus sign: levels 1 at scan 1 and -2 at scan 3.
    BitWriter w;
    // The difference -28 from 128 leaves a DC level of 100, which the scaler 8 turns into the 800
    // in F[0]. At qp 3 the levels 1 and -2 become 9 and -15.
    w.Put("1"), w.PutDc(-28);
    w.Put("10 0  0000 1011 0 1");
    std::vector<uint8_t> out(64);
    DecodeCodedPlane(out.data(), 8, 8, 8, 3, w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
    double F[64] = {};
    F[0] = 800, F[kZz[1]] = 9, F[kZz[3]] = -15;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // This is the inverse transform summed directly in floating point, with a factor of
            // sqrt(1/2) for each zero frequency. The tolerance of 1 leaves room for the decoder's
            // rounding.
            double s = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u)
                    s += (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2) * F[v * 8 + u] *
                         std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16) / 4;
            EXPECT_NEAR(out[y * 8 + x], std::lround(s), 1) << x << "," << y;
        }
}

TEST(CodedPlane, DecodingStaysInsideTheData) {
    // Two bytes for a 64 x 64 plane: the first block is coded there, the rest reads as zero bits.
    std::vector<uint8_t> data = {0x70, 0x00};  // 0 11 1 -> 129
    std::vector<uint8_t> out(64 * 64, 0);
    // After the data each block reads as uncoded with no valid size code, which means difference
    // 0, so the 129 of the first block spreads over the plane.
    DecodeCodedPlane(out.data(), 64, 64, 64, 3, data.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(out, std::vector<uint8_t>(64 * 64, 129));
    // With no data at all each block keeps the starting predictor. The last pixel held 129 from
    // the call before, so 128 shows that it was written again.
    DecodeCodedPlane(out.data(), 64, 64, 64, 3, nullptr, 0);
    EXPECT_EQ(out[4095], 128);
}

TEST(CodedPlane, BufferReallocation) {
    EXPECT_EQ(OAReMollocLarger(nullptr, 16), static_cast<int32_t>(0x80000001));
    void* p = nullptr;
    ASSERT_EQ(OAReMollocLarger(&p, 8), 0);
    memset(p, 0xAB, 8);
    ASSERT_EQ(OAReMollocLarger(&p, 64), 0);
    // Growing does not keep the old contents: the eight bytes of 0xAB read as zero too. A caller
    // that still needs them must copy them first.
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + 64),
              std::vector<uint8_t>(64, 0));
    AVFree(p);
}
