// Software rendering into a window surface: colours, borders, lines, images and text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/ui_base.h"

class CUiFont;
typedef CUiFont* HFONT;

// A drawing target: ARGB pixels (0xAARRGGBB) with a clip rectangle. Stands where the
// toolkit's drawing functions take a device context.
struct CUiCanvas {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    RECT clip{};
    // Colour of text drawn without a colour of its own (set by FillSolidColor, as a device
    // context's text colour is).
    DWORD textColor = 0xFF000000;
};

// Keeps the canvas clip inside a rectangle for the life of the object.
class CRenderClip {
public:
    CRenderClip(CUiCanvas* canvas, const RECT& rc);
    ~CRenderClip();

private:
    CUiCanvas* m_canvas;
    RECT m_old;
};

// A decoded image, straight (not premultiplied) ARGB.
struct TImageInfo {
    int nX = 0, nY = 0;
    std::vector<uint32_t> pixels;
    bool bAlpha = false;
    DWORD dwMask = 0;
    std::string sResType;
};

void UiBlendPixel(CUiCanvas* canvas, int x, int y, uint32_t argb);
void UiFillRect(CUiCanvas* canvas, const RECT& rc, DWORD argb);

class CRenderEngine {
public:
    // Decodes a PNG, JPEG, BMP or GIF image from the resource location (or a file path), or
    // the program resource of that type when the name is a number (MAKEINTRESOURCE or
    // decimal text with a type); pixels of the mask colour become transparent. Null when it
    // cannot be read.
    static std::unique_ptr<TImageInfo> LoadImage(const char* bitmap, const char* type = nullptr, DWORD mask = 0);
    static std::unique_ptr<TImageInfo> LoadImageFromMemory(const BYTE* data, size_t size, DWORD mask = 0);

    static void DrawColor(CUiCanvas* dc, const RECT& rc, DWORD color);
    // The colour turned on the hue circle by `hue` - 180 degrees, its saturation scaled by
    // `saturation` / 100 and its lightness moved towards black (below 100) or white (above);
    // the alpha byte is kept.
    static DWORD AdjustColor(DWORD color, short hue, short saturation, short lightness);
    static void DrawGradient(CUiCanvas* dc, const RECT& rc, DWORD first, DWORD second, bool vertical);
    static void DrawLine(CUiCanvas* dc, const RECT& rc, int size, DWORD color);
    static void DrawRect(CUiCanvas* dc, const RECT& rc, int size, DWORD color);
    // A one-pixel dotted frame just inside rc, its dots dark and light by turns, so that it
    // shows on any background.
    static void DrawFocusFrame(CUiCanvas* dc, const RECT& rc);
    // A frame whose corners follow a quarter of an ellipse of width cx and height cy.
    static void DrawRoundRect(CUiCanvas* dc, const RECT& rc, int size, int cx, int cy, DWORD color);
    // Draws part rcBmpPart of an image into rc, keeping the corners unscaled (nine-patch).
    static void DrawImage(CUiCanvas* dc, const TImageInfo* image, const RECT& rc, const RECT& rcPaint,
                          const RECT& rcBmpPart, const RECT& rcCorners, BYTE fade = 255, bool hole = false);
    // Repeats part rcBmpPart of an image over rc in the tiled directions.
    static void DrawTiledImage(CUiCanvas* dc, const TImageInfo* image, const RECT& rc, const RECT& rcPaint,
                               const RECT& rcBmpPart, BYTE fade, bool xtiled, bool ytiled);
    // Draws an image attribute: "file.png" or "file='a.png' source='..' corner='..' dest='..'
    // fade='..' mask='..' hole='..' xtiled='..' ytiled='..'".
    static bool DrawImageString(CUiCanvas* dc, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                const char* imageString, const char* modify = nullptr);
    // Text of the current language's code page, in font number iFont of the manager.
    static void DrawText(CUiCanvas* dc, CPaintManagerUI* manager, RECT& rc, const char* text, DWORD color, int iFont,
                         UINT style);
    // Text with inline markup: <b>, <i>, <u>, <c #AARRGGBB>, <f n>, <a link>, <x n>, <n>,
    // <p>, <s> and the same forms in braces.
    static void DrawHtmlText(CUiCanvas* dc, CPaintManagerUI* manager, RECT& rc, const char* text, DWORD color,
                             RECT* links, CDuiString* linkTexts, int& linkCount, UINT style);
    static SIZE GetTextSize(CPaintManagerUI* manager, const char* text, int iFont, UINT style);
    // UTF-32 text in a given font with the toolkit's format flags.
    static void DrawText32(CUiCanvas* dc, HFONT font, RECT& rc, const std::u32string& text, DWORD color, UINT style);
};
