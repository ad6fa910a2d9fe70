/*
 * Turns a pane count and variant into pixel rectangles. GetPaneRects finds the style row, divides
 * the body by its rows and columns into a TGrid, and emits the merged block, if there is one,
 * ahead of the free cells in row order. Counts 1, 13 and 14 take paths of their own. The tables
 * are constant and no state is kept between calls.
 */
#include "client/liveview/pane_layout.h"

namespace {

const TLayoutStyle kStyles[] = {
    {3, 4, 0, 3, 3},   {5, 6, 0, 3, 3},   {7, 8, 0, 4, 4},    {9, 10, 0, 5, 5},   {11, 12, 0, 6, 6}, {15, 16, 0, 8, 8},
    {16, 1, 1, 1, 1},  {19, 4, 1, 2, 2},  {24, 9, 1, 3, 3},   {31, 16, 1, 4, 4},  {32, 25, 1, 5, 5}, {33, 36, 1, 6, 6},
    {34, 49, 1, 7, 7}, {35, 64, 1, 8, 8}, {13, 14, 0, 4, 12}, {14, 13, 0, 4, 12}, {36, 17, 0, 5, 5}, {37, 34, 0, 7, 7},
    {38, 49, 0, 8, 8}, {39, 12, 1, 3, 4}, {40, 20, 1, 4, 5},  {41, 30, 1, 5, 6},  {42, 42, 1, 6, 7}, {43, 56, 1, 7, 8},
    {44, 63, 1, 7, 9}, {45, 9, 2, 3, 4},  {46, 17, 2, 4, 5},  {47, 34, 2, 6, 7},  {48, 48, 2, 7, 9}, {49, 3, 4, 1, 3},
};

// The merged block of the big-pane layouts: its rows and columns from the top-left cell.
struct TMergedBlock {
    int panes, variant, rows, cols;
};
// Each row needs a style of the same count and variant, and the free cells plus the block must
// give the pane count: 49 panes of variant 0 lie on 8 x 8, so 64 - 16 + 1 = 49.
const TMergedBlock kBlocks[] = {
    {4, 0, 2, 3},  {6, 0, 2, 2},  {8, 0, 3, 3}, {10, 0, 4, 4}, {12, 0, 5, 5}, {16, 0, 7, 7}, {17, 0, 3, 3},
    {34, 0, 4, 4}, {49, 0, 4, 4}, {9, 2, 2, 2}, {17, 2, 2, 2}, {34, 2, 3, 3}, {48, 2, 4, 4},
};

// The cells of a rows x cols grid over `r`: 1-pixel gap at the left and top of every cell,
// the last row and column end 1 pixel inside the body.
struct TGrid {
    RECT r;
    int rows, cols, w, h;
    // The rectangle from the top-left of cell (i0, j0) to the bottom-right of (i1, j1).
    RECT Span(int i0, int j0, int i1, int j1) const {
        RECT c;
        c.left = r.left + w * j0 + 1;
        c.top = r.top + h * i0 + 1;
        // The last column takes what the integer division left over: a body 1001 wide in 3 columns
        // has w = 333, so the last cell runs from 667 to 1000.
        c.right = j1 == cols - 1 ? r.right - 1 : r.left + w * (j1 + 1);
        c.bottom = i1 == rows - 1 ? r.bottom - 1 : r.top + h * (i1 + 1);
        return c;
    }
};

// Expects the 4 x 12 grid. The upper two rows hold one or two panes, and each lower row holds two
// of four columns and four of one, so 1 + 12 or 2 + 12.
void AddThirteenOrFourteen(const TGrid& g, int count, std::vector<RECT>* out) {
    if (count == 13) {
        out->push_back(g.Span(0, 0, 1, 11));
    } else {
        out->push_back(g.Span(0, 0, 1, 7));
        out->push_back(g.Span(0, 8, 1, 11));
    }
    for (int i = 2; i < 4; i++) {
        out->push_back(g.Span(i, 0, i, 3));
        out->push_back(g.Span(i, 4, i, 7));
        for (int j = 8; j < 12; j++) out->push_back(g.Span(i, j, i, j));
    }
}

}  // namespace

const TLayoutStyle* LayoutStyleTable(int* rows) {
    *rows = (int)(sizeof kStyles / sizeof kStyles[0]);
    return kStyles;
}

const TLayoutStyle* LookupLayoutStyle(int panes, int variant) {
    for (const TLayoutStyle& s : kStyles)
        if (s.nPanes == panes && s.byVariant == variant) return &s;
    return nullptr;
}

const TLayoutStyle* LookupLayoutStyleById(uint8_t style) {
    for (const TLayoutStyle& s : kStyles)
        if (s.byStyle == style) return &s;
    return nullptr;
}

std::vector<RECT> GetPaneRects(const RECT& body, int variant, int count) {
    std::vector<RECT> out;
    const TLayoutStyle* style = count == 1 ? nullptr : LookupLayoutStyle(count, variant);
    if (count == 1) {
        out.push_back(RECT{body.left + 1, body.top + 1, body.right - 1, body.bottom - 1});
        return out;
    }
    // An unknown layout gives one rectangle, the body without the 1-pixel inset, whatever the
    // count.
    if (!style) {
        out.push_back(body);
        return out;
    }
    TGrid g{body, style->byRows, style->byCols, (body.right - body.left) / style->byCols,
            (body.bottom - body.top) / style->byRows};
    if (count == 13 || count == 14) {
        AddThirteenOrFourteen(g, count, &out);
        return out;
    }
    const TMergedBlock* block = nullptr;
    if (variant == 0 || variant == 2)
        for (const TMergedBlock& b : kBlocks)
            if (b.panes == count && b.variant == variant) block = &b;
    // The merged block is pane 0; the loop below skips its cells.
    if (block) out.push_back(g.Span(0, 0, block->rows - 1, block->cols - 1));
    for (int i = 0; i < g.rows; i++)
        for (int j = 0; j < g.cols; j++) {
            if (block && i < block->rows && j < block->cols) continue;
            if ((int)out.size() < count) out.push_back(g.Span(i, j, i, j));
        }
    return out;
}
