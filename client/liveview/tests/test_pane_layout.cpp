/*
 * Checks the rectangles that GetPaneRects cuts out of a body for a layout variant and a pane
 * count, and the style table behind them. Hand-picked layouts are compared pixel by pixel, then
 * each row of the table is run through general rules: right count, no empty pane, no overlap,
 * little area lost. A pane starts one pixel after its cell's edge and ends on the next edge, or
 * one pixel before the edge of the body.
 */
#include <gtest/gtest.h>

#include "client/liveview/pane_layout.h"

namespace {

// Used through EXPECT_TRUE: EXPECT_EQ would look for the operator from inside gtest, where one in
// this unnamed namespace is not found.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct TRectCase {
    int variant, count;
    RECT body;
    std::vector<RECT> want;
};

TEST(PaneLayout, RectanglesOfHandPickedLayouts) {
    const TRectCase cases[] = {
        // Four equal quarters with 1-pixel gaps.
        {1, 4, {0, 0, 400, 300}, {{1, 1, 200, 150}, {201, 1, 399, 150}, {1, 151, 200, 299}, {201, 151, 399, 299}}},
        // One wide pane over two rows of a 3 x 3 grid and three below.
        {0, 4, {0, 0, 300, 300}, {{1, 1, 299, 200}, {1, 201, 100, 299}, {101, 201, 200, 299}, {201, 201, 299, 299}}},
        {1, 1, {10, 20, 110, 220}, {{11, 21, 109, 219}}},
        // No table row: one pane over the whole body.
        {1, 7, {0, 0, 640, 480}, {{0, 0, 640, 480}}},
        // Three in a row.
        {4, 3, {0, 0, 300, 100}, {{1, 1, 100, 99}, {101, 1, 200, 99}, {201, 1, 299, 99}}},
    };
    for (const TRectCase& c : cases) {
        std::vector<RECT> got = GetPaneRects(c.body, c.variant, c.count);
        ASSERT_EQ(got.size(), c.want.size()) << c.variant << "/" << c.count;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_TRUE(got[i] == c.want[i]) << c.variant << "/" << c.count << " pane " << i << ": " << got[i].left
                                             << "," << got[i].top << "," << got[i].right << "," << got[i].bottom;
    }
}

// With twelve columns of 100 pixels and four rows of 100, a pane from 801 to 900 is one column
// wide and one from 401 to 800 is four. The last pane ends at 1199 and 399 because the outer gap
// is taken off the body's edge.
TEST(PaneLayout, ThirteenAndFourteenPanesOnTheTwelveColumnGrid) {
    const RECT body{0, 0, 1200, 400};
    std::vector<RECT> r13 = GetPaneRects(body, 0, 13);
    ASSERT_EQ(r13.size(), 13u);
    EXPECT_TRUE(r13[0] == (RECT{1, 1, 1199, 200}));
    EXPECT_TRUE(r13[1] == (RECT{1, 201, 400, 300}));
    EXPECT_TRUE(r13[2] == (RECT{401, 201, 800, 300}));
    EXPECT_TRUE(r13[3] == (RECT{801, 201, 900, 300}));
    EXPECT_TRUE(r13[12] == (RECT{1101, 301, 1199, 399}));
    std::vector<RECT> r14 = GetPaneRects(body, 0, 14);
    ASSERT_EQ(r14.size(), 14u);
    EXPECT_TRUE(r14[0] == (RECT{1, 1, 800, 200}));
    EXPECT_TRUE(r14[1] == (RECT{801, 1, 1199, 200}));
}

// Every style of the table gives its pane count of non-empty rectangles inside the body
// that do not overlap.
TEST(PaneLayout, EveryStyleTilesTheBody) {
    int rows = 0;
    const TLayoutStyle* table = LayoutStyleTable(&rows);
    ASSERT_EQ(rows, 30);
    const RECT body{0, 0, 1260, 1008};
    for (int k = 0; k < rows; k++) {
        const TLayoutStyle& s = table[k];
        // Compares addresses, so the lookup must return this very row; two rows sharing a byStyle
        // would fail here.
        EXPECT_EQ(LookupLayoutStyleById(s.byStyle), &s);
        std::vector<RECT> r = GetPaneRects(body, s.byVariant, s.nPanes);
        ASSERT_EQ((int)r.size(), s.nPanes) << "style " << (int)s.byStyle;
        long area = 0;
        for (size_t i = 0; i < r.size(); i++) {
            EXPECT_LT(r[i].left, r[i].right);
            EXPECT_LT(r[i].top, r[i].bottom);
            EXPECT_GE(r[i].left, body.left + 1);
            EXPECT_LE(r[i].right, body.right - 1);
            area += (long)(r[i].right - r[i].left) * (r[i].bottom - r[i].top);
            // Each pair is compared once. Right and bottom are exclusive, so panes that merely
            // touch count as apart.
            for (size_t j = 0; j < i; j++) {
                const bool apart = r[i].right <= r[j].left || r[j].right <= r[i].left || r[i].bottom <= r[j].top ||
                                   r[j].bottom <= r[i].top;
                EXPECT_TRUE(apart) << "style " << (int)s.byStyle << " panes " << i << " and " << j;
            }
        }
        // The gaps take little: the panes cover most of the body.
        EXPECT_GT(area, 1260L * 1008 * 8 / 10) << "style " << (int)s.byStyle;
    }
    // The variant picks between styles of equal pane count. A count without a row gives null, the
    // case in which GetPaneRects returns the whole body without gaps.
    EXPECT_EQ(LookupLayoutStyle(49, 1)->byStyle, 34);
    EXPECT_EQ(LookupLayoutStyle(49, 0)->byStyle, 38);
    EXPECT_EQ(LookupLayoutStyle(7, 1), nullptr);
}

}  // namespace
