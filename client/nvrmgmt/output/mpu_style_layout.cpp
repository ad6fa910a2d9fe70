#include "client/nvrmgmt/output/mpu_style_layout.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr size_t kSourcesAt = 6;
constexpr size_t kSchemeHeadLen = 35;
constexpr size_t kSchemeChnLen = 8;
constexpr size_t kSchemeLoadLen = kSchemeHeadLen + kMpuSources * kSchemeChnLen;
constexpr uint8_t kSchemeDevType = 2;

// The grid a style code lays out: kind, columns, rows, merge (0 none).
enum class EGrid { None, Whole, Halves, Thirds, Equal, Spread, Fixed14, Fixed13 };
struct TGridRow {
    uint8_t code;
    EGrid kind;
    int cols, rows, merge;
};
// The first screen of every code; the second screens are in kSecondScreens.
constexpr TGridRow kGrids[] = {
    {1, EGrid::Whole, 1, 1, 0},    {2, EGrid::Halves, 2, 1, 0},   {124, EGrid::Thirds, 3, 1, 0},
    {5, EGrid::Equal, 2, 2, 0},    {10, EGrid::Equal, 3, 3, 0},   {16, EGrid::Equal, 4, 4, 0},
    {129, EGrid::Spread, 3, 3, 5}, {12, EGrid::Spread, 5, 5, 19}, {17, EGrid::Spread, 8, 8, 55},
    {18, EGrid::Spread, 5, 5, 0},  {19, EGrid::Spread, 6, 6, 0},  {20, EGrid::Spread, 7, 7, 0},
    {21, EGrid::Spread, 8, 8, 0},  {22, EGrid::Spread, 5, 3, 0},  {23, EGrid::Spread, 6, 4, 0},
    {24, EGrid::Spread, 7, 5, 0},  {25, EGrid::Spread, 8, 6, 0},  {26, EGrid::Spread, 9, 7, 0},
    {27, EGrid::Spread, 10, 7, 0}, {28, EGrid::Spread, 5, 4, 19}, {29, EGrid::Spread, 6, 4, 22},
    {83, EGrid::Fixed14, 0, 0, 0}, {84, EGrid::Fixed13, 0, 0, 0}, {39, EGrid::Spread, 2, 2, 0},
    {30, EGrid::Spread, 3, 3, 0},  {31, EGrid::Spread, 4, 4, 0},  {85, EGrid::Spread, 7, 5, 0},
    {86, EGrid::Spread, 8, 8, 0},  {32, EGrid::Spread, 2, 2, 0},  {33, EGrid::Spread, 3, 3, 0},
    {34, EGrid::Spread, 1, 1, 0},  {38, EGrid::Spread, 2, 2, 0},  {40, EGrid::Spread, 3, 3, 0},
    {41, EGrid::Spread, 4, 4, 0},  {50, EGrid::Spread, 5, 3, 0},  {55, EGrid::Spread, 5, 4, 19},
    {56, EGrid::Spread, 6, 4, 22}, {57, EGrid::Spread, 5, 5, 19}, {58, EGrid::Spread, 8, 8, 55},
    {91, EGrid::Spread, 8, 8, 0},
};
// Second screens that differ from the first: 32 and 33 swap their grids; the rest show one
// pane over the whole body. The pairs 30, 31, 39, 85 and 86 reuse the first screen's cells.
constexpr TGridRow kSecondScreens[] = {
    {32, EGrid::Spread, 3, 3, 0}, {33, EGrid::Spread, 2, 2, 0}, {34, EGrid::Whole, 1, 1, 0},
    {38, EGrid::Whole, 1, 1, 0},  {40, EGrid::Whole, 1, 1, 0},  {41, EGrid::Whole, 1, 1, 0},
    {50, EGrid::Whole, 1, 1, 0},  {55, EGrid::Whole, 1, 1, 0},  {56, EGrid::Whole, 1, 1, 0},
    {57, EGrid::Whole, 1, 1, 0},  {58, EGrid::Whole, 1, 1, 0},  {91, EGrid::Whole, 1, 1, 0},
};

const TGridRow* GridOf(uint8_t code, bool second) {
    if (second)
        for (const TGridRow& g : kSecondScreens)
            if (g.code == code) return &g;
    for (const TGridRow& g : kGrids)
        if (g.code == code) return &g;
    return nullptr;
}

TPaneCell Cell(int left, int top, int width, int height) {
    TPaneCell c;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// One axis of a spread grid: the sizes of `n` parts of `total` pixels.
std::vector<int> SpreadSizes(int total, int n) {
    const int inner = total - 2 * n - 2;
    const int base = inner / n + 2, extra = inner % n;
    std::vector<int> sizes(size_t(n), base);
    for (int i = 0; i < extra; ++i) ++sizes[size_t(i)];
    sizes.back() += 2;
    return sizes;
}

std::vector<TPaneCell> EqualGrid(int k, const RECT& b) {
    const int w = (b.right - b.left) / k, h = (b.bottom - b.top) / k;
    std::vector<TPaneCell> cells;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) cells.push_back(Cell(b.left + c * w, b.top + r * h, w, h));
    return cells;
}

// Fourteen panes: two large on top, below them four medium on the left and eight small on the right.
std::vector<TPaneCell> Fourteen(const RECT& b) {
    const int L = b.left, T = b.top, W = b.right - b.left, e = W / 12, h = (b.bottom - b.top) / 4;
    return {
        Cell(L, T, 8 * e, 2 * h),
        Cell(L + 8 * e, T, W - 8 * e, 2 * h),
        Cell(L, T + 2 * h, 4 * e, h),
        Cell(L + 4 * e, T + 2 * h, 4 * e, h),
        Cell(L, T + 3 * h, 4 * e, h),
        Cell(L + 4 * e, T + 3 * h, 4 * e, h),
        Cell(L + 8 * e + 1, T + 2 * h, e, h),
        Cell(L + 9 * e + 1, T + 2 * h, e, h),
        Cell(L + 10 * e + 1, T + 2 * h, e, h),
        Cell(L + 11 * e + 1, T + 2 * h, W - 11 * e - 1, h),
        Cell(L + 8 * e, T + 3 * h, e, h),
        Cell(L + 9 * e, T + 3 * h, e, h),
        Cell(L + 10 * e, T + 3 * h, e, h),
        Cell(L + 11 * e, T + 3 * h, W - 11 * e, h),
    };
}

std::vector<TPaneCell> Fixed14(const RECT& b) {
    std::vector<TPaneCell> cells = Fourteen(b);
    const TPaneCell& c = cells[9];
    NcLogDebug("left=[%d] top=[%d]width=[%d]height=[%d]   ptRect[8] width=%d rcBody.Width() = %d\n", c.left, c.top,
               c.width, c.height, cells[8].width, int(b.right - b.left));
    return cells;
}

// Thirteen panes: the fourteen-pane layout with its two top panes as one.
std::vector<TPaneCell> Fixed13(const RECT& b) {
    std::vector<TPaneCell> cells = Fourteen(b);
    cells.erase(cells.begin() + 1);
    cells[0] = Cell(b.left, b.top, b.right - b.left, cells[0].height);
    return cells;
}

std::vector<TPaneCell> CellsOf(const TGridRow& g, const RECT& b) {
    const int W = b.right - b.left, H = b.bottom - b.top;
    switch (g.kind) {
        case EGrid::Whole: return {Cell(b.left, b.top, W, H)};
        case EGrid::Halves: return {Cell(b.left, b.top, W / 2, H), Cell(b.left + W / 2 + 1, b.top, W - W / 2 - 1, H)};
        case EGrid::Thirds: {
            const int B = W / 3;
            return {Cell(b.left, b.top, B, H), Cell(b.left + B + 1, b.top, B, H),
                    Cell(b.left + 2 * B + 2, b.top, W - 2 * B - 2, H)};
        }
        case EGrid::Equal: return EqualGrid(g.cols, b);
        case EGrid::Spread: {
            std::vector<TPaneCell> cells = MpuSpreadGrid(g.cols, g.rows, b);
            if (g.merge) MpuMergeCells(&cells, g.merge);
            return cells;
        }
        case EGrid::Fixed14: return Fixed14(b);
        case EGrid::Fixed13: return Fixed13(b);
        case EGrid::None: break;
    }
    return {};
}

}  // namespace

const std::vector<TMpuStyle>& MpuStyles() {
    static const std::vector<TMpuStyle> styles = {
        {1, "1", 1, 0, 0, 0},
        {2, "2", 2, 0, 0, 0},
        {124, "3", 3, 0, 0, 0},
        {5, "4", 4, 0, 0, 0},
        {129, "6", 6, 0, 0, 0},
        {10, "9", 9, 0, 0, 0},
        {12, "10s", 10, 0, 0, 0},
        {16, "16", 16, 0, 0, 0},
        {17, "16s", 16, 0, 0, 0},
        {18, "25", 25, 0, 0, 0},
        {19, "36", 36, 0, 0, 0},
        {20, "49", 49, 0, 0, 0},
        {21, "64", 64, 0, 0, 0},
        {28, "5w", 5, 0, 0, 0},
        {29, "9w", 9, 0, 0, 0},
        {22, "15w", 15, 0, 0, 0},
        {23, "24w", 24, 0, 0, 0},
        {24, "35w", 35, 0, 0, 0},
        {25, "48w", 48, 0, 0, 0},
        {26, "63w", 63, 0, 0, 0},
        {27, "70w", 70, 0, 0, 0},
        {84, "13", 13, 0, 0, 0},
        {83, "14", 14, 0, 0, 0},
        {39, "4and4", 4, 5, 8, 8},
        {30, "9and9", 9, 10, 18, 18},
        {31, "16and16", 16, 17, 32, 32},
        {85, "35and35", 35, 36, 70, 70},
        {86, "64and64", 64, 65, 128, 128},
        {32, "4and9", 4, 5, 13, 13},
        {33, "9and4", 9, 10, 13, 13},
        {34, "1and1", 1, 2, 2, 2},
        {38, "4and1", 4, 5, 5, 5},
        {40, "9and1", 9, 10, 10, 10},
        {41, "16and1", 16, 17, 17, 17},
        {91, "64and1", 64, 65, 65, 65},
        {55, "1_4_1", 5, 6, 6, 6},
        {56, "1_8_1", 9, 10, 10, 10},
        {57, "1_9_1", 10, 11, 11, 11},
        {50, "15_1", 15, 16, 16, 16},
        {58, "1_15_1", 16, 17, 17, 17},
    };
    return styles;
}

const TMpuStyle* MpuStyleOfCode(uint8_t code) {
    for (const TMpuStyle& s : MpuStyles())
        if (s.code == code) return &s;
    return nullptr;
}

const TMpuStyle* MpuStyleOfSuffix(const std::string& suffix) {
    for (const TMpuStyle& s : MpuStyles())
        if (suffix == s.suffix) return &s;
    return nullptr;
}

bool IsMpuScreenPairStyle(uint8_t code) {
    for (uint8_t c : {30, 31, 32, 33, 39, 85, 86})
        if (c == code) return true;
    return false;
}

bool IsMpuTwoScreenStyle(uint8_t code) {
    const TMpuStyle* s = MpuStyleOfCode(code);
    return s && s->secondFrom != 0;
}

int MpuStylePaneCount(uint8_t code, bool second) {
    const TMpuStyle* s = MpuStyleOfCode(code);
    if (!s) return 0;
    if (second && s->secondFrom) {
        // The pairs show as many panes on both screens.
        if (code == 30 || code == 31 || code == 39 || code == 85 || code == 86) return s->first;
        return s->secondTo - s->secondFrom + 1;
    }
    return s->first;
}

TMpuPaneRange MpuPaneRange(uint8_t code, bool second) {
    const TMpuStyle* s = MpuStyleOfCode(code);
    if (!s) return {1, 0};
    if (second && s->secondFrom) return {s->secondFrom, s->secondTo};
    return {1, s->first};
}

std::vector<TPaneCell> MpuSpreadGrid(int cols, int rows, const RECT& body) {
    const std::vector<int> widths = SpreadSizes(body.right - body.left, cols);
    const std::vector<int> heights = SpreadSizes(body.bottom - body.top, rows);
    std::vector<TPaneCell> cells;
    int top = body.top;
    for (int r = 0; r < rows; ++r) {
        int left = body.left;
        for (int c = 0; c < cols; ++c) {
            TPaneCell cell = Cell(left, top, widths[size_t(c)], heights[size_t(r)]);
            cell.lastRow = r == rows - 1;
            cell.lastCol = c == cols - 1;
            cells.push_back(cell);
            left += widths[size_t(c)];
        }
        top += heights[size_t(r)];
    }
    return cells;
}

void MpuMergeCells(std::vector<TPaneCell>* cells, int upTo) {
    if (!cells || upTo < 1 || size_t(upTo) > cells->size()) return;
    TPaneCell& big = (*cells)[0];
    const TPaneCell& corner = (*cells)[size_t(upTo - 1)];
    big.width = corner.left + corner.width - big.left;
    big.height = corner.top + corner.height - big.top;
    std::vector<TPaneCell> kept = {big};
    for (size_t i = 1; i < cells->size(); ++i) {
        const TPaneCell& c = (*cells)[i];
        const bool inside =
            c.left >= big.left && c.left < big.left + big.width && c.top >= big.top && c.top < big.top + big.height;
        if (!inside) kept.push_back(c);
    }
    *cells = std::move(kept);
}

std::vector<TMpuPanePlace> LayoutMpuPanes(uint8_t code, bool second, const RECT& body, bool* known) {
    const TGridRow* grid = GridOf(code, second && IsMpuTwoScreenStyle(code));
    if (known) *known = grid != nullptr;
    if (!grid) return {};
    const std::vector<TPaneCell> cells = CellsOf(*grid, body);
    const TMpuPaneRange range = MpuPaneRange(code, second);
    std::vector<TMpuPanePlace> out;
    for (int p = range.first, k = 0; p <= range.last && size_t(k) < cells.size(); ++p, ++k) {
        if (p > kMpuPanes) break;  // the body has no pane of that number
        const TPaneCell& c = cells[size_t(k)];
        out.push_back({p, RECT{c.left, c.top, c.left + c.width, c.top + c.height}});
    }
    return out;
}

TMpuSource MpuSchemeSource(const std::array<uint8_t, kMpuSchemeLen>& scheme, int pane) {
    if (pane < 1 || size_t(pane) > kMpuSources) return {};
    const uint8_t* src = scheme.data() + kSourcesAt + size_t(pane - 1) * kMpuSourceLen;
    return {src[0], src[5]};
}

std::array<uint8_t, kMpuSwitchLen> MpuChnSwitchBody(uint8_t pane, uint8_t devId, uint8_t chnIdx) {
    std::array<uint8_t, kMpuSwitchLen> b{};
    b[0] = pane;
    b[1] = devId;
    if (devId) {
        b[2] = 1;
        b[6] = chnIdx;
    }
    return b;
}

std::vector<uint8_t> MpuSchemeLoadBody(const std::array<uint8_t, kMpuSchemeLen>& scheme, int entries) {
    std::vector<uint8_t> b(kSchemeLoadLen, 0);
    for (int k = 0; k < entries && size_t(k) < kMpuSources; ++k) {
        const TMpuSource s = MpuSchemeSource(scheme, k + 1);
        uint8_t* e = b.data() + kSchemeHeadLen + size_t(k) * kSchemeChnLen;
        e[0] = s.devId;
        e[1] = kSchemeDevType;
        e[4] = 1;
        e[5] = s.chnIdx;
    }
    return b;
}

uint32_t MpuCameraTagOfText(const char* text) {
    if (!text || !*text || std::strlen(text) > 10) return 0;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    const unsigned long long v = std::strtoull(text, nullptr, 10);
    if (v > 0xFFFFFFFFull || (v >> 24) != kMpuNodeCamera) return 0;
    return uint32_t(v);
}
