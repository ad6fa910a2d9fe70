// Off-screen video surfaces in memory, standing in for the display driver's surfaces:
// 32-bit RGB (bytes B, G, R, X), packed YUY2 and planar YV12 (Y, then V, then U), with
// stretching, converting blits between them and presentation onto a window's client
// surface. Blits into YUV surfaces are not offered: only the renderer's converters write
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compat/draw/draw.h"
#include "compat/win32/win32_types.h"

struct SwsContext;

namespace corvane::draw {

enum class SurfaceFormat { Rgb32, Yuy2, Yv12 };

class Surface {
public:
    // A surface of the size and format; null for a size of zero or less, or an odd width
    // (YUY2, YV12) or height (YV12), which the formats cannot hold.
    static std::unique_ptr<Surface> Create(SurfaceFormat format, int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    SurfaceFormat Format() const { return m_format; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Pitch() const { return m_pitch; }  // bytes per row (of the luma plane for YV12)
    size_t Size() const { return m_size; }
    uint8_t* Bits() { return m_bits.get(); }
    const uint8_t* Bits() const { return m_bits.get(); }
    void Fill(uint32_t xrgb);

    // A drawing context over an RGB32 surface (null pixels for the YUV formats).
    DrawContext Context(HWND hwnd, int pictureWidth, int pictureHeight);

private:
    friend bool Blit(Surface& dst, const RECT& dstRect, const Surface& src, const RECT& srcRect);
    friend bool PresentToWindow(HWND hwnd, const RECT& dstRect, Surface& src, const RECT& srcRect);
    friend bool BlitI420(Surface& dst, const RECT& dstRect, const I420Planes& picture, const RECT& srcRect);
    friend bool DrawI420ToWindow(HWND hwnd, const RECT& dstRect, const I420Planes& picture, const RECT& srcRect,
                                 Surface& scaler, DrawCallback over, void* user);
    friend bool DrawBottomUpBitmap(Surface& dst, const RECT& dstRect, const uint8_t* bits, int width, int height,
                                   const RECT& srcRect);
    Surface() = default;

    SurfaceFormat m_format = SurfaceFormat::Rgb32;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    size_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_bits;
    SwsContext* m_sws = nullptr;         // the scaler of the last blit into this surface
    SwsContext* m_presentSws = nullptr;  // the scaler of the last presentation from it
    std::vector<uint8_t> m_halves;       // the halved planes of a picture drawn through it
};

// Stretches the source rectangle of `src` into the destination rectangle of `dst` (an RGB32
// surface), converting the pixel format. Rectangles are clipped to their surfaces; YUV
// source origins are taken to even pixels. False for an empty rectangle or a YUV target.
bool Blit(Surface& dst, const RECT& dstRect, const Surface& src, const RECT& srcRect);

// Stretches the source rectangle of a planar I420 picture (Y, then U, then V; even width and
// height) into the destination rectangle of an RGB32 surface in one conversion, opaque.
// False for bad arguments or an empty rectangle.
bool BlitI420(Surface& dst, const RECT& dstRect, const uint8_t* i420, int width, int height, const RECT& srcRect);
// The same from planes with their own row lengths.
bool BlitI420(Surface& dst, const RECT& dstRect, const I420Planes& picture, const RECT& srcRect);

// Converts and stretches the source rectangle of a planar I420 picture straight into the
// window's client surface at `dstRect` (client coordinates, clipped to the client area), then
// lets `over` (when given) draw on that surface, before the window presents it: no picture is
// drawn twice. The conversion is kept with `scaler` between calls. False for bad arguments or
// a window without a surface.
bool DrawI420ToWindow(HWND hwnd, const RECT& dstRect, const uint8_t* i420, int width, int height, const RECT& srcRect,
                      Surface& scaler, DrawCallback over, void* user);
// The same from planes with their own row lengths (a decoder's picture drawn where it lies).
bool DrawI420ToWindow(HWND hwnd, const RECT& dstRect, const I420Planes& picture, const RECT& srcRect, Surface& scaler,
                      DrawCallback over, void* user);

// Stretches the source rectangle of an RGB32 surface onto the window's client surface at
// `dstRect` (client coordinates), clipped to the client area. False when the window has no
// surface.
bool PresentToWindow(HWND hwnd, const RECT& dstRect, Surface& src, const RECT& srcRect);

// Stretches the source rectangle (top-down picture coordinates) of a bottom-up 32-bit
// bitmap of width x height into the destination rectangle of an RGB32 surface, or of the
// window's client surface.
bool DrawBottomUpBitmap(Surface& dst, const RECT& dstRect, const uint8_t* bits, int width, int height,
                        const RECT& srcRect);
bool DrawBottomUpBitmapToWindow(HWND hwnd, const RECT& dstRect, const uint8_t* bits, int width, int height,
                                const RECT& srcRect);

// Fills the window's client surface with the colour (0x00RRGGBB, drawn opaque).
bool FillWindow(HWND hwnd, uint32_t xrgb);

// Whether the surface back end can be opened in this process (on by default). Tests switch
// it off to run the bitmap fall-back of the renderer.
void SetSurfaceBackendAvailable(bool available);
bool SurfaceBackendAvailable();

}  // namespace corvane::draw
