// The layout styles of the pane grid and the pane rectangles of a layout: a style is
// addressed by its pane count and variant (1 equal grid; 0 and 2 one merged big pane beside
// equal small ones; 4 a row of three).
#pragma once

#include <cstdint>
#include <vector>

#include "compat/win32/win32_types.h"

struct TLayoutStyle {
    uint8_t byStyle;
    int32_t nPanes;
    uint8_t byVariant;
    uint8_t byRows;
    uint8_t byCols;
};

// The first row with this pane count and variant, or null.
const TLayoutStyle* LookupLayoutStyle(int panes, int variant);
// The row of a style id, or null.
const TLayoutStyle* LookupLayoutStyleById(uint8_t style);
const TLayoutStyle* LayoutStyleTable(int* rows);

// The rectangles of the panes of layout (variant, count) inside `body`, in pane order.
std::vector<RECT> GetPaneRects(const RECT& body, int variant, int count);
