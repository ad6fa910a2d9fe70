// The composer's region mask uses the engine's region geometry: per row, each region covers
// the span from its leftmost to its rightmost crossing with the row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synopsis/condenser/oa_pass.h"

namespace {

std::vector<std::string> Rows(const std::vector<uint8_t>& m, int32_t w) {
    std::vector<std::string> v;
    for (size_t y = 0; y * size_t(w) < m.size(); ++y) {
        std::string s;
        for (int32_t x = 0; x < w; ++x) s += m[y * size_t(w) + size_t(x)] ? '#' : '.';
        v.push_back(s);
    }
    return v;
}

}  // namespace

TEST(CondenserRoiMask, ARegionCoversItsRowSpans) {
    // A U whose notch (columns 5, 6 of rows 1..3) lies between the leftmost and the rightmost
    // crossing of its rows, and is covered; the column of the rightmost crossing is not.
    TOAFilterTerms t{};
    t.l32ROIFilterNum = 1;
    t.atOAROI[0] = {0, 8, {{1, 1}, {4, 1}, {4, 4}, {7, 4}, {7, 1}, {10, 1}, {10, 6}, {1, 6}}};
    std::vector<uint8_t> mask(12 * 8, 7);
    ASSERT_EQ(condenser::OARoiMask(&t, 12, 8, mask.data()), 0);
    const std::vector<std::string> want = {
        "............", ".#########..", ".#########..", ".#########..",
        ".#########..", ".#########..", ".#########..", "............",
    };
    EXPECT_EQ(Rows(mask, 12), want);
    // Without a region every byte is 1.
    t.l32ROIFilterNum = 0;
    ASSERT_EQ(condenser::OARoiMask(&t, 12, 8, mask.data()), 0);
    EXPECT_EQ(mask, std::vector<uint8_t>(12 * 8, 1));
}
