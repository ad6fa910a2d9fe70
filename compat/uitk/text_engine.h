// Text output through fontconfig (font choice and per-character fallback), HarfBuzz
// (shaping, so that Arabic, Thai and Indic scripts join correctly) and FreeType (glyphs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/ui_base.h"

struct CUiCanvas;

// A font: face name, pixel height and style. The named face is looked up through
// fontconfig; characters it lacks come from the best font that has them.
class CUiFont {
public:
    static std::unique_ptr<CUiFont> Create(const std::string& face, int pixelSize, bool bold, bool underline,
                                           bool italic);
    ~CUiFont();
    int Height() const { return m_ascent + m_descent; }
    int Ascent() const { return m_ascent; }
    int PixelSize() const { return m_size; }
    bool Underline() const { return m_underline; }
    // Width of a line of text (UTF-32), in pixels.
    int Measure(const std::u32string& text);
    // True when every character has a glyph in this font or a fallback font.
    bool Covers(const std::u32string& text);
    // Draws one line with its top at y, clipped by the canvas clip rectangle.
    void DrawLine(CUiCanvas* canvas, int x, int y, const std::u32string& text, DWORD argb);

    struct Impl;

private:
    CUiFont() = default;
    std::unique_ptr<Impl> m_impl;
    int m_size = 12;
    int m_ascent = 10, m_descent = 3;
    bool m_underline = false;
};

// Text of a code page (0 = the system's ANSI code page) as UTF-32.
std::u32string UiToUtf32(const char* text, int codePage);
std::u32string UiUtf8ToUtf32(const std::string& utf8);
// The family names of the scalable fonts installed, sorted, each once (UTF-8).
std::vector<std::string> UiFontFamilies();
