// The integer inverse DCT against a double-precision reference under the IEEE 1180 test:
// random blocks in three ranges and both signs, transformed forward in double precision,
// rounded and clipped to 12 bits, then inverted by both.
#include <gtest/gtest.h>

#include <cmath>

#include "synopsis/condenser/oa_idct.h"

namespace {

struct Rng {  // the generator of the IEEE 1180 procedure
    uint32_t x = 1;
    int32_t Next(int32_t low, int32_t high) {
        x = x * 1103515245u + 12345u;
        const double d = static_cast<double>(x & 0x7FFFFFFE) / 0x7FFFFFFF * (low + high + 1);
        return static_cast<int32_t>(d) - low;
    }
};

// K[u][x] = C(u) cos((2x + 1) u pi / 16): the transform is separable, rows then columns.
struct Basis {
    double k[8][8];
    Basis() {
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                k[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
    }
};
const Basis kB;

// out = A in A^T (forward) or A^T in A (inverse), with A = K.
void Transform(const double in[64], double out[64], bool forward) {
    double tmp[64];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            double s = 0;
            for (int i = 0; i < 8; ++i) s += in[8 * r + i] * (forward ? kB.k[c][i] : kB.k[i][c]);
            tmp[8 * r + c] = s;
        }
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            double s = 0;
            for (int i = 0; i < 8; ++i) s += tmp[8 * i + c] * (forward ? kB.k[r][i] : kB.k[i][r]);
            out[8 * r + c] = s;
        }
}

void ForwardDct(const double in[64], double out[64]) { Transform(in, out, true); }
void InverseDct(const double in[64], double out[64]) { Transform(in, out, false); }

double ClipRound(double v, double lo, double hi) {
    v = std::floor(v + 0.5);
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

TEST(Idct, MeetsIeee1180Bounds) {
    const struct { int32_t low, high; } ranges[] = {{256, 255}, {5, 5}, {300, 300}};
    constexpr int kBlocks = 10000;
    for (const auto& r : ranges) {
        for (int sign : {1, -1}) {
            Rng rng;
            double err[64] = {}, sq[64] = {};
            int peak = 0;
            for (int n = 0; n < kBlocks; ++n) {
                double pix[64], coef[64], ref[64];
                for (double& p : pix) p = sign * rng.Next(r.low, r.high);
                ForwardDct(pix, coef);
                int16_t blk[64];
                for (int i = 0; i < 64; ++i) {
                    coef[i] = ClipRound(coef[i], -2048, 2047);
                    blk[i] = static_cast<int16_t>(coef[i]);
                }
                InverseDct(coef, ref);
                condenser::IdctBlock(blk);
                for (int i = 0; i < 64; ++i) {
                    const int e = blk[i] - static_cast<int>(ClipRound(ref[i], -256, 255));
                    peak = std::max(peak, std::abs(e));
                    err[i] += e;
                    sq[i] += e * e;
                }
            }
            double totalErr = 0, totalSq = 0, worstMse = 0, worstMean = 0;
            for (int i = 0; i < 64; ++i) {
                worstMse = std::max(worstMse, sq[i] / kBlocks);
                worstMean = std::max(worstMean, std::fabs(err[i]) / kBlocks);
                totalErr += err[i];
                totalSq += sq[i];
            }
            SCOPED_TRACE(::testing::Message() << "range -" << r.low << ".." << r.high << " sign " << sign);
            EXPECT_LE(peak, 1);
            EXPECT_LE(worstMse, 0.06);
            EXPECT_LE(totalSq / (64.0 * kBlocks), 0.02);
            EXPECT_LE(worstMean, 0.015);
            EXPECT_LE(std::fabs(totalErr) / (64.0 * kBlocks), 0.0015);
        }
    }
}

TEST(Idct, ZeroAndDcOnlyBlocks) {
    int16_t blk[64] = {};
    condenser::IdctBlock(blk);
    for (int16_t v : blk) EXPECT_EQ(v, 0);
    // A dequantised DC of 1024 is a flat block of 128 (the decoder's grey start value).
    int16_t dc[64] = {1024};
    condenser::IdctBlock(dc);
    for (int16_t v : dc) EXPECT_EQ(v, 128);
    int16_t big[64] = {2047};
    condenser::IdctBlock(big);
    for (int16_t v : big) EXPECT_EQ(v, 255);  // clipped
}
