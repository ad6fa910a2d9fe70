// Drawing helpers that windows call directly.
#pragma once

#include "compat/uitk/render_engine.h"

// An image loaded for a window's own drawing; the caller deletes it.
struct ToolkitImage {
    std::unique_ptr<TImageInfo> image;
    int width = 0, height = 0;
    bool alpha = false;
};

// Loads a program resource by number (MAKEINTRESOURCE) and type, or an image of the resource
// location by name. Null when it cannot be read.
ToolkitImage* ToolkitLoadImage(const char* name, const char* type = "png", DWORD mask = 0);
// Draws the whole image into rc with its alpha channel.
void ToolkitDrawImage(CUiCanvas* dc, const ToolkitImage* image, const RECT& rc);
// A solid one-pixel line.
void ToolkitDrawLine(DWORD argb, POINT from, POINT to, CUiCanvas* dc);
// A one-pixel dotted line in #435061.
void DrawDotLine(POINT from, POINT to, CUiCanvas* dc);
// Text in font number iFont of the manager.
void ToolkitDrawText(DWORD argb, CPaintManagerUI* manager, CUiCanvas* dc, RECT rc, const char* text, int iFont,
                     UINT format);
// Fills rc with the colour, its alpha ignored, and makes it the canvas's text colour.
void FillSolidColor(DWORD argb, CUiCanvas* dc, const RECT& rc);
