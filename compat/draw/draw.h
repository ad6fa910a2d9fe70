// Drawing of I420 pictures into a window's ARGB surface: source crop (display margins and
// zoom), scaling to the client area, rotation by quarter turns, redraw of the last picture,
// clear, and callbacks that draw over the picture with a drawing context.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "compat/win32/win32_types.h"

struct SwsContext;

namespace corvane::draw {

// What a draw callback receives: the window surface, locked for the call, with the
// picture already in it. Pixels are 0xAARRGGBB; pitch is in pixels.
struct DrawContext {
    HWND hwnd = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
using DrawCallback = void (*)(DrawContext* context, void* user);

// The planes of an I420 picture with their row lengths in bytes (a decoder's planes have rows
// longer than the picture); width and height even.
struct I420Planes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
    int width = 0;
    int height = 0;
};

// Quarter turns clockwise: 0 none, 1 = 90, 2 = 180, 3 = 270 degrees.
enum Rotation : int { kRotateNone = 0, kRotate90 = 1, kRotate180 = 2, kRotate270 = 3 };

struct CropRect {
    int left = 0;
    int top = 0;
    int width = 0;   // 0 = up to the right edge
    int height = 0;  // 0 = up to the bottom edge
};

// Result codes.
enum : int { kDrawOk = 0, kDrawBadArgs = 1, kDrawNoWindow = 2, kDrawNoMemory = 3 };

class VideoPainter {
public:
    VideoPainter() = default;
    ~VideoPainter();
    VideoPainter(const VideoPainter&) = delete;
    VideoPainter& operator=(const VideoPainter&) = delete;

    void SetWindow(HWND hwnd);
    HWND Window() const { return m_hwnd; }
    void SetCrop(const CropRect& crop);
    void SetRotation(int quarterTurns);
    void SetCallback(DrawCallback callback, void* user);
    void SetKeepLastPicture(bool keep);

    // Draws the picture (width x height I420, even sizes) over the whole client area.
    int Draw(const uint8_t* i420, int width, int height);
    // Draws the kept picture again (after a size change or an expose); kDrawBadArgs when
    // nothing is kept.
    int Redraw();
    // Fills the client area with the colour and forgets the kept picture.
    int Clear(uint32_t argb = 0xFF000000);

private:
    int Render(const uint8_t* i420, int width, int height);

    std::mutex m_lock;
    HWND m_hwnd = nullptr;
    CropRect m_crop;
    int m_rotation = kRotateNone;
    DrawCallback m_callback = nullptr;
    void* m_user = nullptr;
    bool m_keep = true;
    std::vector<uint8_t> m_last;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    std::vector<uint32_t> m_scaled;
    SwsContext* m_sws = nullptr;
};

// Converts an I420 picture into a BGR24 (bottom-up false: first row first) buffer of the
// same size. Returns false for bad arguments.
bool I420ToBgr24(const uint8_t* i420, int width, int height, uint8_t* bgr);

}  // namespace corvane::draw
