/*
 * Draws one line of text into a picture's pixels, with a font made on the first write that needs
 * it.
 */
#include "client/playback/rec_overlay_text.h"

#include <algorithm>

#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"

namespace {
// The face the overlays ask for; fontconfig picks the nearest installed one.
constexpr char kOverlayFace[] = "宋体";
}  // namespace

COverlayFont::COverlayFont(int height, bool bold) : m_nHeight(height), m_bBold(bold) {}

// Defined here because deleting the font needs the complete CUiFont, which is only forward
// declared beside the class.
COverlayFont::~COverlayFont() = default;

void COverlayFont::Write(corvane::draw::DrawContext* dc, const RECT& rc, const std::string& text, uint32_t argb,
                         bool centre) {
    if (!dc || !dc->pixels || text.empty()) return;
    // A failed creation leaves the pointer null, so the next write tries again.
    if (!m_pFont) m_pFont = CUiFont::Create(kOverlayFace, m_nHeight, m_bBold, false, false);
    if (!m_pFont) return;
    CUiCanvas canvas;
    canvas.pixels = dc->pixels;
    canvas.width = dc->width;
    canvas.height = dc->height;
    canvas.pitch = dc->pitch;
    canvas.clip = RECT{std::max<LONG>(rc.left, 0), std::max<LONG>(rc.top, 0), std::min<LONG>(rc.right, dc->width),
                       std::min<LONG>(rc.bottom, dc->height)};
    if (canvas.clip.left >= canvas.clip.right || canvas.clip.top >= canvas.clip.bottom) return;
    const std::u32string line = UiUtf8ToUtf32(text);
    // A line wider than the rectangle loses both ends to the clip: 30 pixels centred in 20 start 5
    // to the left.
    const int x = centre ? int(rc.left + (rc.right - rc.left - m_pFont->Measure(line)) / 2) : int(rc.left);
    const int y = int(rc.top + (rc.bottom - rc.top - m_pFont->Height()) / 2);
    m_pFont->DrawLine(&canvas, x, y, line, argb);
}
