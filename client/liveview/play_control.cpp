/*
 * Keeps a hosted native window fitted to its control, and paints device names turned a quarter
 * clockwise when they stand left or right of the video. DoInit creates the one font the vertical
 * strips share if there is none yet, and PaintText draws with it. The side should be set before
 * DoInit, which chooses the padding by it. After the shared font is freed, vertical strips paint
 * nothing until a strip initialises again.
 */
#include "client/liveview/play_control.h"

#include <cstring>
#include <memory>
#include <vector>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kVerticalFontPx = 18;
// Vertical text needs a face with the client's glyphs; the name of the upright face is used.
constexpr const char* kVerticalFace = "Noto Sans CJK SC";

// Returns the owning pointer by reference, so that DoInit can fill it and FreeSharedVerticalFont
// can empty it.
std::unique_ptr<CUiFont>& VerticalFont() {
    static std::unique_ptr<CUiFont> font;
    return font;
}

}  // namespace

void CPlayControlUI::SetPos(RECT rc, bool needInvalidate) {
    // IsWindow skips a handle whose window has already been destroyed.
    if (m_hHosted && IsWindow(m_hHosted))
        SetWindowPos(m_hHosted, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    CContainerUI::SetPos(rc, needInvalidate);
}

CUiFont* CShowDevNameControl::SharedVerticalFont() { return VerticalFont().get(); }

void CShowDevNameControl::FreeSharedVerticalFont() { VerticalFont().reset(); }

void CShowDevNameControl::SetAttribute(const char* name, const char* value) {
    if (std::strcmp(name, "showpos") != 0) {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    if (std::strcmp(value, "left") == 0) {
        m_nSide = DEVNAME_LEFT;
    } else if (std::strcmp(value, "right") == 0) {
        m_nSide = DEVNAME_RIGHT;
    } else if (std::strcmp(value, "above") == 0 || std::strcmp(value, "down") == 0) {
        // Only "above" and "down" get here, so the first letter is enough to tell them apart.
        m_nSide = value[0] == 'a' ? DEVNAME_ABOVE : DEVNAME_BELOW;
        SetTextStyle(DT_SINGLELINE | DT_VCENTER);
    }
}

void CShowDevNameControl::SetPos(RECT rc, bool needInvalidate) {
    // The rectangle passed in counts only for a strip without a parent.
    if (CControlUI* parent = GetParent()) rc = parent->GetPos();
    CLabelUI::SetPos(rc, needInvalidate);
}

void CShowDevNameControl::DoInit() {
    if (!VerticalFont()) VerticalFont() = CUiFont::Create(kVerticalFace, kVerticalFontPx, false, false, false);
    if (m_nSide == DEVNAME_LEFT || m_nSide == DEVNAME_RIGHT) {
        RECT pad = GetTextPadding();
        pad.top = 4;
        pad.bottom = 2;
        SetTextPadding(pad);
    } else {
        RECT pad = GetTextPadding();
        pad.left = 2;
        pad.right = 2;
        SetTextPadding(pad);
    }
    CLabelUI::DoInit();
}

void CShowDevNameControl::PaintText(CUiCanvas* dc) {
    if (m_nSide == DEVNAME_ABOVE || m_nSide == DEVNAME_BELOW) {
        CLabelUI::PaintText(dc);
        return;
    }
    CUiFont* font = VerticalFont().get();
    const CDuiString text = GetText();
    if (!font || text.IsEmpty() || !dc) return;
    // Code page 0 means the text is converted as UTF-8.
    const int codePage = CPaintManagerUI::GetLangCodePage();
    const std::u32string line = codePage != 0 ? UiToUtf32(text.GetData(), codePage) : UiUtf8ToUtf32(text.GetData());
    // The line is drawn upright into a strip of its own, then turned a quarter clockwise so
    // that it runs top to bottom with its top towards the right edge.
    const int w = font->Measure(line), h = font->Height();
    if (w <= 0 || h <= 0) return;
    std::vector<uint32_t> strip(size_t(w) * h, 0);
    CUiCanvas upright;
    upright.pixels = strip.data();
    upright.width = w;
    upright.height = h;
    upright.pitch = w;
    upright.clip = {0, 0, w, h};
    // A text colour of 0 falls back to opaque black.
    const DWORD color = m_dwTextColor ? m_dwTextColor : 0xFF000000;
    font->DrawLine(&upright, 0, 0, line, color);
    const RECT& rc = GetPos();
    const RECT pad = GetTextPadding();
    const int x0 = rc.right - pad.right, y0 = rc.top + pad.top;
    // Strip columns become rows and strip rows run leftwards from the right edge. With x0 = 100
    // and y0 = 20, strip pixel (0, 0) lands on (99, 20) and pixel (5, 2) on (97, 25). Pixels still
    // 0 were not drawn on and are skipped, which keeps the background.
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx)
            if (uint32_t p = strip[size_t(ty) * w + tx]) UiBlendPixel(dc, x0 - 1 - ty, y0 + tx, p);
}
