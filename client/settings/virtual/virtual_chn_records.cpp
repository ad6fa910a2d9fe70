#include "client/settings/virtual/virtual_chn_records.h"

#include <algorithm>
#include <cstring>

namespace {

struct TStyleRow {
    int code;
    TScreenGrid grid;
};

// Rows x columns of every code the NVR may hold; the panes are filled row by row.
constexpr TStyleRow kGrids[] = {
    {2, {2, 1}},  {3, {3, 1}},  {4, {4, 1}},  {5, {5, 1}},  {6, {6, 1}},  {7, {2, 2}},  {8, {3, 2}},  {9, {2, 6}},
    {32, {1, 2}}, {33, {1, 3}}, {34, {1, 4}}, {35, {1, 5}}, {36, {1, 6}}, {37, {2, 3}}, {38, {1, 8}},
};

}  // namespace

TScreenGrid ScreenStyleGrid(int style) {
    for (const TStyleRow& r : kGrids)
        if (r.code == style) return r.grid;
    return {1, 1};
}

int ScreenStylePanes(int style) {
    for (const TStyleRow& r : kGrids)
        if (r.code == style) return r.grid.rows * r.grid.cols;
    return 0;
}

void CopyZeroEncodeIntoMosaic(const uint8_t* reply, size_t len, TVirtualChnMosaicCfg* mosaic) {
    if (!reply || !mosaic || len < 8) return;
    auto* m = reinterpret_cast<uint8_t*>(mosaic);
    std::memcpy(m, reply, 7);  // frame rate, bit rate, width, height
    mosaic->byOffline = reply[7];
    std::memset(mosaic->abyReserved, 0, sizeof(mosaic->abyReserved));
    if (len > 12) std::memcpy(mosaic->abyReserved, reply + 12, std::min<size_t>(len - 12, sizeof(mosaic->abyReserved)));
}
