// The shape of a colour-keyed window: which rectangles cover the visible pixels of a picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compat/win32/win32_automation.h"
#include "compat/win32/window_shape.h"

namespace corvane::win32::detail {
void PrintTo(const ShapeRect& r, std::ostream* os) {
    *os << "{" << r.x << "," << r.y << " " << r.width << "x" << r.height << "}";
}
}  // namespace corvane::win32::detail

using corvane::win32::Image;
using corvane::win32::detail::ShapeRect;
using corvane::win32::detail::VisibleShape;

namespace {

// A picture drawn as text, one string per row: '#' visible, '.' fully transparent,
// '+' half transparent (still part of the shape).
Image Picture(const std::vector<std::string>& rows) {
    Image image;
    image.height = int(rows.size());
    image.width = rows.empty() ? 0 : int(rows[0].size());
    for (const auto& row : rows)
        for (char c : row) image.pixels.push_back(c == '#' ? 0xFF102030u : c == '+' ? 0x80FF0000u : 0x00FF0000u);
    return image;
}

TEST(WindowShape, VisiblePixelsBecomeBandedRectangles) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<ShapeRect> shape;
    };
    const Case cases[] = {
        {"all visible: one rectangle", {"####", "####", "####"}, {{0, 0, 4, 3}}},
        {"all keyed: no rectangle", {"...", "..."}, {}},
        {"a hole in the middle",
         {"#####", "#...#", "#...#", "#####"},
         {{0, 0, 5, 1}, {0, 1, 1, 2}, {4, 1, 1, 2}, {0, 3, 5, 1}}},
        {"half transparent counts as visible", {"+.#"}, {{0, 0, 1, 1}, {2, 0, 1, 1}}},
        {"keyed rows between bands", {"##..", "....", "....", "..##", "..##"}, {{0, 0, 2, 1}, {2, 3, 2, 2}}},
        {"runs at both edges", {"#..#", "#..#"}, {{0, 0, 1, 2}, {3, 0, 1, 2}}},
        {"same start, other width starts a band", {"##.", "###"}, {{0, 0, 2, 1}, {0, 1, 3, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleShape(Picture(c.rows)), c.shape) << c.what;
}

TEST(WindowShape, ABrokenPictureHasNoShape) {
    Image empty;
    EXPECT_TRUE(VisibleShape(empty).empty());
    Image shortPixels;
    shortPixels.width = 4;
    shortPixels.height = 4;
    shortPixels.pixels.assign(3, 0xFF000000u);  // fewer pixels than the size says
    EXPECT_TRUE(VisibleShape(shortPixels).empty());
}

}  // namespace
