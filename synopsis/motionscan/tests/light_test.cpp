// Light-change filter: border, flat, same-pattern and inverted-contrast neighbourhoods.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "synopsis/motionscan/tests/refused_block.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_light.h"

namespace {

constexpr l32 W = 32, H = 24;

// A checker of 2 x 2 cells between lo and hi.
std::vector<u8> Checker(u8 lo, u8 hi) {
    std::vector<u8> p(W * H);
    for (l32 y = 0; y < H; ++y)
        for (l32 x = 0; x < W; ++x) p[size_t(y) * W + x] = ((x / 2 + y / 2) & 1) ? hi : lo;
    return p;
}

std::vector<u8> Filter(const std::vector<u8>& cur, const std::vector<u8>& bg, std::vector<u8>* copy = nullptr) {
    TLighChangedFilter* f = nullptr;
    l32 mem = 0;
    EXPECT_EQ(VSLighChangedFilterOpen(&f, W, H, &mem), 0u);
    EXPECT_EQ(mem, 32 * W * H + 12 * W + 12 * H + 60);
    std::vector<u8> map(W * H, 255), cp(W * H, 0);
    EXPECT_EQ(VSLighChangedFilterProcess(f, cur.data(), bg.data(), map.data(), cp.data()), 0u);
    EXPECT_EQ(VSLighChangedFilterClose(f), 0u);
    if (copy) *copy = cp;
    return map;
}

}  // namespace

TEST(MotionScanLight, KeepsOnlyTexturedChangesUnlikeTheBackground) {
    const std::vector<u8> flat(W * H, 90);
    struct TCase {
        const char* what;
        std::vector<u8> cur, bg;
        bool bCentreKept;
    } cases[] = {
        {"flat current picture", flat, Checker(0, 200), false},
        {"current equals background", Checker(20, 200), Checker(20, 200), false},
        {"brighter light, same edges", Checker(60, 240), Checker(20, 200), false},
        {"inverted contrast", Checker(200, 20), Checker(20, 200), true},
        {"texture over a flat background", Checker(20, 200), flat, true},
    };
    for (const auto& c : cases) {
        std::vector<u8> copy;
        const auto map = Filter(c.cur, c.bg, &copy);
        EXPECT_EQ(map[size_t(12) * W + 16] != 0, c.bCentreKept) << c.what;
        EXPECT_EQ(copy, std::vector<u8>(W * H, 255)) << c.what;
        // The outer four rows and columns never keep foreground.
        for (l32 y = 0; y < H; ++y)
            for (l32 x = 0; x < W; ++x) {
                const bool bOuter = y < 4 || y > H - 5 || x < 4 || x > W - 5;
                if (bOuter) {
                    ASSERT_EQ(map[size_t(y) * W + x], 0) << c.what;
                }
            }
    }
}

TEST(MotionScanLight, NullFilterLeavesTheMapsAlone) {
    std::vector<u8> p(W * H, 1), map(W * H, 9), copy(W * H, 3);
    EXPECT_EQ(VSLighChangedFilterProcess(nullptr, p.data(), p.data(), map.data(), copy.data()), VS_ERR_PARAM);
    EXPECT_EQ(map[0], 9);
    EXPECT_EQ(copy[0], 3);
    EXPECT_EQ(VSLighChangedFilterOpen(nullptr, W, H, nullptr), VS_ERR_PARAM);
    EXPECT_EQ(VSLighChangedFilterClose(nullptr), VS_ERR_PARAM);
}

namespace {

// With the n-th block of osbase memory refused, opens a filter; exits 0 when the open fails
// with the memory code and writes no record.
void OpenWithBlockRefused(int n) {
    refused_block::Install(n);
    TLighChangedFilter* f = nullptr;
    l32 mem = 0;
    const u32 rc = VSLighChangedFilterOpen(&f, W, H, &mem);
    std::fflush(stderr);
    std::_Exit(rc == VS_ERR_MEMORY && !f ? 0 : 1);
}

}  // namespace

// The record and each of its ten planes come from osbase memory; a refused one is named and
// fails the open, the blocks already taken given back.
TEST(MotionScanLight, OpenNamesTheBlockOsbaseMemoryRefused) {
    const char* const names[] = {"ptLighChangedFilter = NULL",
                                 "ptLighChangedFilter->ps16CurVerGradient = NULL",
                                 "ptLighChangedFilter->ps16CurHorGradient = NULL",
                                 "ptLighChangedFilter->ps16BGVerGradient = NULL",
                                 "ptLighChangedFilter->ps16BGHorGradient = NULL",
                                 "ptLighChangedFilter->pl32VecData = NULL",
                                 "ptLighChangedFilter->pl32ModData = NULL",
                                 "ptLighChangedFilter->pl32CurModData = NULL",
                                 "ptLighChangedFilter->pl32VecDataSum = NULL",
                                 "ptLighChangedFilter->pl32ModDataSum = NULL",
                                 "ptLighChangedFilter->pl32CurModDataSum = NULL"};
    for (int n = 1; n <= 11; ++n) EXPECT_EXIT(OpenWithBlockRefused(n), ::testing::ExitedWithCode(0), names[n - 1]) << n;
}
