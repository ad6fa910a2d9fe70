#include "compat/uitk/toolkit_draw.h"

#include <cstdlib>

ToolkitImage* ToolkitLoadImage(const char* name, const char* type, DWORD mask) {
    auto img = CRenderEngine::LoadImage(name, type, mask);
    if (!img) return nullptr;
    auto* out = new ToolkitImage;
    out->width = img->nX;
    out->height = img->nY;
    out->alpha = img->bAlpha;
    out->image = std::move(img);
    return out;
}

void ToolkitDrawImage(CUiCanvas* dc, const ToolkitImage* image, const RECT& rc) {
    if (!dc || !image || !image->image) return;
    CRenderEngine::DrawImage(dc, image->image.get(), rc, rc, RECT{0, 0, image->width, image->height}, RECT{0, 0, 0, 0});
}

void ToolkitDrawLine(DWORD argb, POINT from, POINT to, CUiCanvas* dc) {
    if (dc) CRenderEngine::DrawLine(dc, RECT{from.x, from.y, to.x, to.y}, 1, argb);
}

void DrawDotLine(POINT from, POINT to, CUiCanvas* dc) {
    if (!dc) return;
    int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    int steps = std::max(dx, dy);
    for (int i = 0; i <= steps; i += 2) {
        int x = from.x + (steps ? (to.x - from.x) * i / steps : 0);
        int y = from.y + (steps ? (to.y - from.y) * i / steps : 0);
        UiBlendPixel(dc, x, y, 0xFF435061);
    }
}

void ToolkitDrawText(DWORD argb, CPaintManagerUI* manager, CUiCanvas* dc, RECT rc, const char* text, int iFont,
                     UINT format) {
    if (dc) CRenderEngine::DrawText(dc, manager, rc, text, argb, iFont, format);
}

void FillSolidColor(DWORD argb, CUiCanvas* dc, const RECT& rc) {
    if (!dc) return;
    // A solid brush has no alpha: skin colours written "#RRGGBB" fill as opaque.
    DWORD solid = 0xFF000000 | (argb & 0x00FFFFFF);
    dc->textColor = solid;
    UiFillRect(dc, rc, solid);
}
