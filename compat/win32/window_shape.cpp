// Turning the alpha of a composited picture into the rectangles of a window shape.
#include "compat/win32/window_shape.h"

#include "compat/win32/win32_automation.h"

namespace corvane::win32::detail {
namespace {

void RowRuns(const uint32_t* row, int width, std::vector<ShapeRect>* out) {
    out->clear();
    for (int x = 0; x < width;) {
        while (x < width && (row[x] >> 24) == 0) ++x;
        if (x == width) break;
        int start = x;
        while (x < width && (row[x] >> 24) != 0) ++x;
        out->push_back(ShapeRect{start, 0, x - start, 1});
    }
}

bool SameRuns(const std::vector<ShapeRect>& a, const std::vector<ShapeRect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].width != b[i].width) return false;
    return true;
}

}  // namespace

std::vector<ShapeRect> VisibleShape(const Image& image) {
    std::vector<ShapeRect> shape;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < size_t(image.width) * size_t(image.height))
        return shape;
    std::vector<ShapeRect> band, row;  // runs of the current band, and of the row read
    size_t bandStart = 0;              // index of the band's first rectangle in shape
    for (int y = 0; y < image.height; ++y) {
        RowRuns(&image.pixels[size_t(y) * size_t(image.width)], image.width, &row);
        if (y > 0 && !band.empty() && SameRuns(band, row)) {
            for (size_t i = bandStart; i < shape.size(); ++i) ++shape[i].height;
            continue;
        }
        bandStart = shape.size();
        for (auto r : row) {
            r.y = y;
            shape.push_back(r);
        }
        band = row;
    }
    return shape;
}

}  // namespace corvane::win32::detail
