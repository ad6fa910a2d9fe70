// Connected components of a mask as rectangles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synopsis/motionscan/tests/refused_block.h"
#include "synopsis/motionscan/vs_ccl.h"

namespace {

// A mask from rows of '.' (0), '#' (255) and '1' (1).
std::vector<u8> Mask(const std::vector<std::string>& rows) {
    std::vector<u8> m;
    for (const auto& r : rows)
        for (char c : r) m.push_back(c == '#' ? 255 : c == '1' ? 1 : 0);
    return m;
}

bool Same(const TVSRect& a, const TVSRect& b) {
    return a.l32Left == b.l32Left && a.l32Top == b.l32Top && a.l32Width == b.l32Width && a.l32Height == b.l32Height;
}

}  // namespace

TEST(MotionScanCcl, RegionsAreFourConnectedAndComeOutNewestFirst) {
    struct TCase {
        const char* what;
        std::vector<std::string> rows;
        TVSRect roi;
        std::vector<TVSRect> want;
    } cases[] = {
        {"empty", {"....", "...."}, {0, 0, 4, 2}, {}},
        {"zero-width rectangle", {"##..", "##.."}, {0, 0, 0, 2}, {}},
        {"diagonal pixels", {"#...", ".1.."}, {0, 0, 4, 2}, {{1, 1, 1, 1}, {0, 0, 1, 1}}},
        {"U joined below", {"#..#", "#..#", "####"}, {0, 0, 4, 3}, {{0, 0, 4, 3}}},
        {"three in scan order", {"#.#.#"}, {0, 0, 5, 1}, {{4, 0, 1, 1}, {2, 0, 1, 1}, {0, 0, 1, 1}}},
        {"inside the rectangle only", {"##.##", "##.##"}, {3, 0, 2, 2}, {{3, 0, 2, 2}}},
    };
    for (const auto& c : cases) {
        const auto m = Mask(c.rows);
        const l32 W = l32(c.rows[0].size()), H = l32(c.rows.size());
        std::vector<l32> map(m.size(), 99);
        std::vector<TVSRect> out = {{7, 7, 7, 7}};  // appended to, never cleared
        ASSERT_EQ(VSConnectedComponentLabel(m.data(), out, c.roi, map.data(), W, H), 0u) << c.what;
        ASSERT_EQ(out.size(), c.want.size() + 1) << c.what;
        for (size_t k = 0; k < c.want.size(); ++k) EXPECT_TRUE(Same(out[k + 1], c.want[k])) << c.what << " " << k;
        for (size_t i = 0; i < m.size(); ++i) {
            const l32 x = l32(i) % W;
            const bool inRoi = x >= c.roi.l32Left && x < c.roi.l32Left + c.roi.l32Width && c.roi.l32Height > 0;
            if (!m[i])
                EXPECT_EQ(map[i], -1) << c.what << " " << i;
            else if (!inRoi)
                EXPECT_EQ(map[i], 0) << c.what << " " << i;
            else
                EXPECT_GE(map[i], 0) << c.what << " " << i;
        }
    }
    // The joined U: both arms carry one label.
    const auto u = Mask({"#..#", "#..#", "####"});
    std::vector<l32> map(u.size());
    std::vector<TVSRect> out;
    ASSERT_EQ(VSConnectedComponentLabel(u.data(), out, {0, 0, 4, 3}, map.data(), 4, 3), 0u);
    EXPECT_EQ(map[0], map[3]);
    EXPECT_EQ(map[0], map[9]);
}

TEST(MotionScanCcl, SixHundredProvisionalRegionsFitAndTheNextFails) {
    for (int n : {600, 601}) {
        const l32 W = 2 * n, H = 1;
        std::vector<u8> m(size_t(W), 0);
        for (int k = 0; k < n; ++k) m[size_t(2 * k)] = 1;
        std::vector<l32> map(m.size());
        std::vector<TVSRect> out;
        const u32 rc = VSConnectedComponentLabel(m.data(), out, {0, 0, W, H}, map.data(), W, H);
        EXPECT_EQ(rc, n == 600 ? 0u : 0x80000002u) << n;
        EXPECT_EQ(out.size(), n == 600 ? 600u : 0u) << n;
    }
}

namespace {

// With the n-th block of osbase memory refused, labels one pixel; exits 0 when the call fails
// with the memory code and leaves the list as it was.
void LabelWithBlockRefused(int n) {
    refused_block::Install(n);
    const u8 m[4] = {0, 255, 0, 0};
    l32 map[4];
    std::vector<TVSRect> out = {{7, 7, 7, 7}};
    const u32 rc = VSConnectedComponentLabel(m, out, {0, 0, 4, 1}, map, 4, 1);
    std::fflush(stderr);
    std::_Exit(rc == 0x80000002u && out.size() == 1 ? 0 : 1);
}

}  // namespace

// The region table and the label table come from osbase memory; either one refused fails
// the call with the memory code and names the table.
TEST(MotionScanCcl, TablesRefusedByTheAllocationHookFailTheCall) {
    EXPECT_EXIT(LabelWithBlockRefused(1), ::testing::ExitedWithCode(0), "ptObjectRegion = NULL");
    EXPECT_EXIT(LabelWithBlockRefused(2), ::testing::ExitedWithCode(0), "pptObjectHashTable = NULL");
}
