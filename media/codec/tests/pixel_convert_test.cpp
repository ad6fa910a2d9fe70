// I420 to 32-bit pixels and to the packed YUV layouts, with values worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "media/codec/pixel_convert.h"

namespace {

// One 2x2 picture of a single colour converted; the first pixel's four bytes.
std::array<uint8_t, 4> Convert(uint8_t y, uint8_t u, uint8_t v) {
    const uint8_t ys[4] = {y, y, y, y};
    std::vector<uint8_t> dst(2 * 2 * 4, 0xEE);
    I420ToRgb32(dst.data(), 8, ys, &u, &v, 2, 1, 2, 2, 0);
    return {dst[0], dst[1], dst[2], dst[3]};
}

TEST(PixelConvert, Rgb32ValuesAndClamping) {
    struct Case {
        uint8_t y, u, v;
        std::array<uint8_t, 4> bgr0;
    } cases[] = {
        {128, 128, 128, {128, 128, 128, 0}},  // mid grey
        {255, 128, 255, {255, 163, 255, 0}},  // R clamped; G = (16320 - 5842) >> 6
        {0, 0, 128, {0, 44, 0, 0}},           // B clamped at 0; G = 2816 >> 6
        // U' = 22, V' = -38: R = 2980 >> 6, G = 7664 >> 6, B = 8886 >> 6.
        {100, 150, 90, {138, 119, 46, 0}},
        // V' = -128: R = -10880 >> 6 clamps to 0; G = 6528 >> 6; B = 640 >> 6.
        {10, 128, 0, {10, 102, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.y, c.u, c.v), c.bgr0) << int(c.y) << "," << int(c.u) << "," << int(c.v);
}

TEST(PixelConvert, Rgb32RowOrderChromaSharingAndStride) {
    // 2 x 4 picture: luma rows 10, 20, 30, 40; chroma rows neutral, then U 228 (U' = 100).
    const uint8_t y[8] = {10, 10, 20, 20, 30, 30, 40, 40};
    const uint8_t u[2] = {128, 228}, v[2] = {128, 128};
    const int stride = 12;  // room for three pixels per row; the third must stay untouched
    for (int bottomUp : {0, 1}) {
        std::vector<uint8_t> dst(size_t(stride) * 4, 0xEE);
        I420ToRgb32(dst.data(), stride, y, u, v, 2, 1, 2, 4, bottomUp);
        for (int row = 0; row < 4; ++row) {
            const uint8_t* p = dst.data() + (bottomUp ? 3 - row : row) * stride;
            const int b = row < 2 ? y[row * 2] : std::min(255, (64 * y[row * 2] + 113 * 100) >> 6);
            EXPECT_EQ(p[0], b) << bottomUp << " row " << row;
            EXPECT_EQ(p[2], y[row * 2]) << bottomUp << " row " << row;  // V' = 0: R = Y
            EXPECT_EQ(p[8], 0xEE) << "beyond the width";
        }
    }
}

// A 4 x 4 I420 picture: luma 0..15, U 100..103, V 200..203.
std::vector<uint8_t> Picture4x4() {
    std::vector<uint8_t> p(24);
    for (int i = 0; i < 16; ++i) p[i] = uint8_t(i);
    for (int i = 0; i < 4; ++i) p[16 + i] = uint8_t(100 + i), p[20 + i] = uint8_t(200 + i);
    return p;
}

TEST(PixelConvert, PackedLayouts) {
    const auto pic = Picture4x4();
    using Fn = void (*)(const uint8_t*, uint8_t*, int32_t, int32_t, int32_t);
    struct Case {
        const char* name;
        Fn fn;
        // Rows 0 and 3 of the result (first 8 bytes each).
        std::array<uint8_t, 8> row0, row3;
        int chromaRowOfRow1;  // which chroma row row 1 takes
    } cases[] = {
        {"yuy2 plain", I420ToYUY2Plain, {0, 100, 1, 200, 2, 101, 3, 201}, {12, 102, 13, 202, 14, 103, 15, 203}, 0},
        {"yuy2", I420ToYUY2, {0, 100, 1, 200, 2, 101, 3, 201}, {12, 102, 13, 202, 14, 103, 15, 203}, 0},
        {"uyvy", I420ToUYVY, {100, 0, 200, 1, 101, 2, 201, 3}, {102, 12, 202, 13, 103, 14, 203, 15}, 0},
        {"yuy2 field", I420ToYUY2Field, {0, 100, 1, 200, 2, 101, 3, 201}, {12, 102, 13, 202, 14, 103, 15, 203}, 1},
        {"uyvy field", I420ToUYVYField, {100, 0, 200, 1, 101, 2, 201, 3}, {102, 12, 202, 13, 103, 14, 203, 15}, 1},
    };
    for (const auto& c : cases) {
        const int pitch = 10;  // two bytes of padding per row stay untouched
        std::vector<uint8_t> dst(pitch * 4, 0xEE);
        c.fn(pic.data(), dst.data(), 4, 4, pitch);
        EXPECT_EQ(0, memcmp(dst.data(), c.row0.data(), 8)) << c.name;
        EXPECT_EQ(0, memcmp(dst.data() + 3 * pitch, c.row3.data(), 8)) << c.name;
        const bool uyvy = c.row0[0] == 100;
        const uint8_t u1 = dst[pitch + (uyvy ? 0 : 1)];
        EXPECT_EQ(u1, 100 + 2 * c.chromaRowOfRow1) << c.name;
        const uint8_t u2 = dst[2 * pitch + (uyvy ? 0 : 1)];
        EXPECT_EQ(u2, c.chromaRowOfRow1 ? 100 : 102) << c.name;  // field: row 2 goes back to row 0's chroma
        EXPECT_EQ(dst[8], 0xEE) << c.name;
    }
}

}  // namespace
