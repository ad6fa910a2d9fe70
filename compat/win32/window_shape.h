// The shape of a colour-keyed window: the rectangles that cover its visible pixels, and
// giving a native window that shape.
#pragma once

#include <vector>

struct SDL_Window;

namespace corvane::win32 {
struct Image;
}

namespace corvane::win32::detail {

// One rectangle of a shape, in window coordinates.
struct ShapeRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ShapeRect&) const = default;
};

// The pixels of a composited picture that are not fully transparent (alpha above 0), as
// horizontal runs; consecutive rows with the same runs share one rectangle. The list is
// sorted by y, then x, and no two rectangles overlap (X's "YX banded" order).
std::vector<ShapeRect> VisibleShape(const Image& image);

// Cuts the native window down to the rectangles (its input follows the same shape), or gives
// it back its whole rectangle (null). Returns false where the window system offers no shaped
// windows; the window then keeps showing every pixel.
bool SetNativeShape(SDL_Window* window, const std::vector<ShapeRect>* shape);

}  // namespace corvane::win32::detail
