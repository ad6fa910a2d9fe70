// 4:2:0 to 24-bit colour and Sobel edges.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_convert.h"

// Checks I420 to 24-bit conversion against pixels worked out by hand, then Sobel edges on planes
// small enough to compute on paper. The conversion tests hand over planes, a size and a
// destination with its byte count, and read back 1 for success or 0 for refusal. Output pixels lie
// in the order blue, green, red. The edge test reads two results of one call, the magnitudes and
// the 0 / 1 mask derived from them.
TEST(MotionScanConvert, StudioRangeColoursConvertAndClamp) {
    struct TCase {
        // Luma 255 lies above studio white 235 and would scale to about 278, so that row needs the
        // clamp.
        u8 y, u, v, b, g, r;
    } cases[] = {{16, 128, 128, 0, 0, 0},
                 {235, 128, 128, 255, 255, 255},
                 {255, 128, 128, 255, 255, 255},
                 {82, 90, 240, 0, 1, 255}};
    for (const auto& c : cases) {
        // Two lumas over one chroma sample, so both output pixels must come out equal.
        const u8 Y[2] = {c.y, c.y}, U = c.u, V = c.v;
        u8 out[6] = {};
        ASSERT_EQ(VSI420ToRGB24(Y, &U, &V, 2, 1, out, 6), 1);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(out[3 * k], c.b) << int(c.y);
            EXPECT_EQ(out[3 * k + 1], c.g) << int(c.y);
            EXPECT_EQ(out[3 * k + 2], c.r) << int(c.y);
        }
    }
}

TEST(MotionScanConvert, PairsShareTheirChromaAndTheDestinationMustHoldThePicture) {
    const u8 Y[8] = {16, 16, 16, 16, 16, 16, 16, 16};  // 4 x 2
    const u8 U[2] = {128, 128}, V[2] = {128, 240};     // chroma column 1 is red
    // The fill of 7 makes a write by the refused call visible; 4 x 2 pixels need 24 bytes.
    std::vector<u8> out(24, 7);
    EXPECT_EQ(VSI420ToRGB24(Y, U, V, 4, 2, out.data(), 23), 0) << "one byte short";
    EXPECT_EQ(out[0], 7) << "untouched";
    ASSERT_EQ(VSI420ToRGB24(Y, U, V, 4, 2, out.data(), 24), 1);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(out[size_t(row) * 12 + 2], 0) << "columns 0 and 1: neutral";
        EXPECT_EQ(out[size_t(row) * 12 + 3 * 2 + 2], out[size_t(row) * 12 + 3 * 3 + 2]);
        // Luma 16 adds nothing, so the red comes from V alone: about 1.6 x (240 - 128) = 179.
        EXPECT_GT(out[size_t(row) * 12 + 3 * 2 + 2], 150) << "columns 2 and 3: chroma column 1";
    }
    EXPECT_EQ(VSI420ToRGB24(nullptr, U, V, 4, 2, out.data(), 24), 0);
}

TEST(MotionScanConvert, SobelEdgesAreTheMagnitudesAboveTheirMean) {
    // a step from 0 to 255 between columns 1 and 2 of a 4 x 3 plane
    const u8 step[12] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    u8 edge[12], mag[12];
    // Height comes before width here. The mean is 2 x 127 / 12, about 21, so just the two inner
    // pixels beside the step become edges.
    VSEdgeWithSobel_c(step, edge, 3, 4, mag);
    const u8 wantMag[12] = {0, 0, 0, 0, 0, 127, 127, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(mag[i], wantMag[i]) << i;
        EXPECT_EQ(edge[i], wantMag[i] ? 1 : 0) << i;
    }
    const std::vector<u8> flat(30, 90);
    std::vector<u8> e(30, 5), m(30, 5);
    VSEdgeWithSobel_c(flat.data(), e.data(), 5, 6, m.data());
    // Both bytes are unsigned, so a zero sum means both are zero.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(e[i] + m[i], 0) << i;
    u8 e2[4] = {5, 5, 5, 5}, m2[4];
    // A 2 x 2 plane has no inner pixel, yet the edge plane must still be cleared.
    VSEdgeWithSobel_c(step, e2, 2, 2, m2);
    for (u8 v : e2) EXPECT_EQ(v, 0);
    u8 e0[1] = {5};
    VSEdgeWithSobel_c(step, e0, 0, 4, m2);
    EXPECT_EQ(e0[0], 5) << "height 0: nothing written";
}
