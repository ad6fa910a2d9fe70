// One line of text written over a decoded picture, as the pane overlays write their count
// and the camera's climate values: a font of the system's GUI face, drawn straight into the
// picture's pixels.
#pragma once

#include <memory>
#include <string>

#include "compat/draw/draw.h"
#include "compat/win32/win32_types.h"

class CUiFont;

class COverlayFont {
public:
    COverlayFont(int height, bool bold);
    ~COverlayFont();
    COverlayFont(const COverlayFont&) = delete;
    COverlayFont& operator=(const COverlayFont&) = delete;
    // Writes the line (UTF-8) in the rectangle, vertically centred, and horizontally centred
    // or from the left edge; clipped to the rectangle and the picture.
    void Write(corvane::draw::DrawContext* dc, const RECT& rc, const std::string& text, uint32_t argb, bool centre);

private:
    int m_nHeight;
    bool m_bBold;
    std::unique_ptr<CUiFont> m_pFont;  // made at the first write, on the drawing thread
};
