/*
 * Finds installed fonts through fontconfig, shapes lines of text with HarfBuzz and blends FreeType
 * glyph bitmaps onto a canvas. A font holds one primary face; Shape splits a line into runs by the
 * face that has each character, with FaceFor looking for a substitute where the primary has none,
 * and both Measure and DrawLine work from its result. Opened faces, their glyphs and the font
 * lookups live in one process-wide Library, whose mutex the public font methods take before they
 * reach the caches. The remaining functions turn UTF-8 or code page text into UTF-32 and list the
 * font families.
 */
#include "compat/uitk/text_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "compat/uitk/render_engine.h"

namespace {

// One face file opened at one pixel size, with its HarfBuzz font and a glyph cache.
struct SizedFace {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    // Set when bold was asked for; GetGlyph then thickens outlines before it renders them.
    bool emboldenWanted = false;
    struct Glyph {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };
    std::unordered_map<uint32_t, Glyph> glyphs;
    ~SizedFace() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
    // Renders a glyph on first use and keeps it. A glyph that fails to load or render is stored
    // empty, so it draws nothing and is not tried again. The returned reference survives later
    // insertions, because an unordered_map does not move its elements.
    const Glyph& GetGlyph(uint32_t index) {
        auto it = glyphs.find(index);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        // Outlines are preferred; the second load, which allows embedded bitmaps, serves faces
        // that have no outline for the glyph.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 ||
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            if (emboldenWanted && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(face->glyph);
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& b = face->glyph->bitmap;
                g.left = face->glyph->bitmap_left;
                g.top = face->glyph->bitmap_top;
                g.width = int(b.width);
                g.height = int(b.rows);
                g.alpha.resize(size_t(g.width) * size_t(g.height));
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        // One-bit bitmaps hold eight pixels a byte, the leftmost in the top bit: x
                        // = 10 is byte 1, shifted right by 5. Set bits become 255, to match the
                        // grey coverage of the other branch.
                        uint8_t v = b.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                                        : b.buffer[y * b.pitch + x];
                        g.alpha[size_t(y * g.width + x)] = v;
                    }
            }
        }
        return glyphs.emplace(index, std::move(g)).first->second;
    }
};

// Size and emboldening belong to the key because a SizedFace caches rendered glyphs, which differ
// with both.
struct FaceKey {
    std::string file;
    int index;
    int size;
    bool embolden;
    bool operator<(const FaceKey& o) const {
        return std::tie(file, index, size, embolden) < std::tie(o.file, o.index, o.size, o.embolden);
    }
};

// The process-wide font library. Text is drawn on the UI thread, but benchmarks and tests
// may draw from more than one thread, so the caches are guarded.
struct Library {
    // Open and FaceFor use the maps without locking, so their callers must already hold this.
    std::recursive_mutex mutex;
    FT_Library ft = nullptr;
    std::map<FaceKey, std::unique_ptr<SizedFace>> faces;
    // Fallback font file per character, per style.
    std::map<std::pair<uint32_t, int>, std::pair<std::string, int>> fallback;
    // The installed font matched to a family in a style (every window makes its fonts
    // anew; the fonts installed stay as they are while the process runs).
    struct TMatched {
        bool ok = false, isBold = false;
        std::string file;
        int index = 0;
    };
    std::map<std::pair<std::string, int>, TMatched> matched;
    Library() {
        FT_Init_FreeType(&ft);
        FcInit();
    }
    ~Library() {
        // FT_Done_FreeType also destroys the faces still open, so the SizedFace destructors must
        // release theirs first.
        faces.clear();
        FT_Done_FreeType(ft);
        FcFini();
    }
    // Returns a face that the library owns and keeps until the process ends, so callers may hold
    // the pointer but must not delete it. A file that cannot be opened is remembered as null and
    // not tried again.
    SizedFace* Open(const std::string& file, int index, int size, bool embolden) {
        FaceKey key{file, index, size, embolden};
        auto it = faces.find(key);
        if (it != faces.end()) return it->second.get();
        auto sf = std::make_unique<SizedFace>();
        if (FT_New_Face(ft, file.c_str(), index, &sf->face) != 0) {
            sf->face = nullptr;
            faces[key] = nullptr;
            return nullptr;
        }
        // A width of 0 means the same as the height. A face with fixed bitmaps gets its first
        // size, whatever size was asked for.
        if (FT_IS_SCALABLE(sf->face))
            FT_Set_Pixel_Sizes(sf->face, 0, FT_UInt(size));
        else if (sf->face->num_fixed_sizes > 0)
            FT_Select_Size(sf->face, 0);
        // The HarfBuzz font takes its scale from the face's current size, so it is made after the
        // size is set. It holds its own reference to the face.
        sf->hb = hb_ft_font_create_referenced(sf->face);
        sf->emboldenWanted = embolden;
        SizedFace* raw = sf.get();
        faces[key] = std::move(sf);
        return raw;
    }
};
Library& Lib() {
    static Library lib;  // faces are shared by all fonts; fonts never touch them when destroyed
    return lib;
}

// Completes the caller's pattern with the configuration's rules and defaults, which FcFontMatch
// needs, and takes the closest font. The outputs are written only on success; the pattern stays
// the caller's to destroy.
bool Match(FcPattern* pattern, std::string* file, int* index, bool* isBold) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (!match) return false;
    FcChar8* path = nullptr;
    int idx = 0, weight = FC_WEIGHT_REGULAR;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &idx);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // The path points into match, so it is copied before the pattern is destroyed.
    if (ok) {
        *file = reinterpret_cast<const char*>(path);
        *index = idx;
        *isBold = weight >= FC_WEIGHT_BOLD;
    }
    FcPatternDestroy(match);
    return ok;
}

// Face names of the skins that name Windows fonts, mapped to families this system installs.
std::string FamilyFor(const std::string& face) {
    static const std::map<std::string, std::string> kAliases = {
        {"\xcb\xce\xcc\xe5", "Noto Sans CJK SC"},  // the simplified-Chinese default face, in code page 936
        {"\xe5\xae\x8b\xe4\xbd\x93", "Noto Sans CJK SC"},
        {"SimSun", "Noto Sans CJK SC"},
        {"Microsoft YaHei", "Noto Sans CJK SC"},
        {"Dotum", "Noto Sans CJK KR"},
        {"Gulim", "Noto Sans CJK KR"},
        {"Arial Unicode MS", "Noto Sans"},
        {"Arial", "Noto Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
    };
    // The lookup is exact, including case; a name that is not listed goes to fontconfig unchanged.
    auto it = kAliases.find(face);
    return it == kAliases.end() ? face : it->second;
}

}  // namespace

struct CUiFont::Impl {
    std::string file;
    int index = 0;
    bool bold = false, italic = false, embolden = false;
    // Borrowed from the library's face cache. Create returns no font when this would be null.
    SizedFace* primary = nullptr;

    // Picks the face to draw a character with: the primary if it has the character, else the
    // cached or newly matched fallback. If no fallback has it either, the primary comes back and
    // shows its missing-glyph shape.
    SizedFace* FaceFor(uint32_t cp) {
        if (primary && FT_Get_Char_Index(primary->face, cp)) return primary;
        Library& lib = Lib();
        // Bold counts 1 and italic 2, so a bold italic font looks up its fallbacks under 3.
        int style = (bold ? 1 : 0) | (italic ? 2 : 0);
        auto key = std::make_pair(cp, style);
        auto it = lib.fallback.find(key);
        if (it == lib.fallback.end()) {
            // An empty file name records that nothing matched, which saves repeating the search
            // for this character.
            std::pair<std::string, int> found{"", 0};
            FcPattern* p = FcPatternCreate();
            FcCharSet* cs = FcCharSetCreate();
            FcCharSetAddChar(cs, cp);
            FcPatternAddCharSet(p, FC_CHARSET, cs);
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
            FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            bool isBold = false;
            std::string f;
            int idx = 0;
            if (Match(p, &f, &idx, &isBold)) found = {f, idx};
            FcCharSetDestroy(cs);
            FcPatternDestroy(p);
            it = lib.fallback.emplace(key, found).first;
        }
        if (it->second.first.empty()) return primary;
        // The fallback is opened at the primary's real pixel height, so mixed text keeps one size.
        SizedFace* f = lib.Open(it->second.first, it->second.second,
                                primary ? int(primary->face->size->metrics.y_ppem) : 12, bold);
        // fontconfig returns its nearest font even when that lacks the character, so the face
        // itself is asked.
        if (!f || !FT_Get_Char_Index(f->face, cp)) return primary;
        return f;
    }

    struct Run {
        SizedFace* face;
        size_t start, len;
    };
    struct Placed {
        SizedFace* face;
        uint32_t glyph;
        int x, y;  // pen position in 1/64 pixel
    };

    // Shapes a line into positioned glyphs; returns the advance in pixels.
    int Shape(const std::u32string& text, std::vector<Placed>* out) {
        // First cut the line into runs of one face, since HarfBuzz shapes with a single font at a
        // time.
        std::vector<Run> runs;
        for (size_t i = 0; i < text.size(); ++i) {
            SizedFace* f = FaceFor(text[i]);
            // Combining marks and joiners stay with the run before them.
            bool mark = text[i] == 0x200D || text[i] == 0x200C ||
                        (hb_unicode_general_category(hb_unicode_funcs_get_default(), text[i]) ==
                         HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK);
            // A mark joins the run before it even if FaceFor chose another face, because it must
            // be shaped together with its base. A mark that starts the line opens a run of its
            // own.
            if (!runs.empty() && (runs.back().face == f || mark))
                runs.back().len++;
            else
                runs.push_back({f, i, 1});
        }
        // Right-to-left lines show their runs from right to left.
        hb_buffer_t* probe = hb_buffer_create();
        hb_buffer_add_utf32(probe, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        // The direction comes from the first character with a script of its own, so leading digits
        // or spaces do not decide it.
        hb_buffer_guess_segment_properties(probe);
        bool rtl = hb_buffer_get_direction(probe) == HB_DIRECTION_RTL;
        hb_buffer_destroy(probe);
        // Only the order of the runs is turned here; HarfBuzz already returns the glyphs inside a
        // right-to-left run in visual order.
        if (rtl) std::reverse(runs.begin(), runs.end());
        int pen = 0;
        for (const Run& r : runs) {
            if (!r.face) continue;
            hb_buffer_t* buf = hb_buffer_create();
            // The whole line is passed with the run's offset and length, so that HarfBuzz sees the
            // neighbouring characters, which matter for joined scripts such as Arabic.
            hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()),
                                unsigned(r.start), int(r.len));
            hb_buffer_guess_segment_properties(buf);
            hb_shape(r.face->hb, buf, nullptr, 0);
            unsigned count = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
            for (unsigned g = 0; g < count; ++g) {
                if (out) out->push_back({r.face, info[g].codepoint, pen + pos[g].x_offset, pos[g].y_offset});
                pen += pos[g].x_advance;
            }
            hb_buffer_destroy(buf);
        }
        // Rounds 1/64 pixels to the nearest pixel: 100 gives 132 / 64 = 2, and 95 gives 127 / 64 =
        // 1. Rounding once at the end keeps the error from growing with each glyph.
        return (pen + 32) / 64;
    }
};

// Builds a font from the best installed match; returns null if nothing matches or the matched file
// does not open.
std::unique_ptr<CUiFont> CUiFont::Create(const std::string& face, int pixelSize, bool bold, bool underline,
                                         bool italic) {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    std::unique_ptr<CUiFont> font(new CUiFont());
    font->m_impl = std::make_unique<Impl>();
    font->m_size = std::clamp(pixelSize, 1, 512);
    font->m_underline = underline;
    Impl& im = *font->m_impl;
    im.bold = bold;
    im.italic = italic;
    std::string family = FamilyFor(face);
    if (family.empty()) family = "sans-serif";
    // fresh is true just for the first request of this family and style. A failed match stays in
    // the map with ok false, so later requests fail without a new search.
    auto [at, fresh] = Lib().matched.try_emplace({family, (bold ? 1 : 0) | (italic ? 2 : 0)});
    Library::TMatched& match = at->second;
    if (fresh) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        match.ok = Match(p, &match.file, &match.index, &match.isBold);
        FcPatternDestroy(p);
    }
    if (!match.ok) return nullptr;
    im.file = match.file;
    im.index = match.index;
    // Bold is imitated only when the matched font is not bold already, which would otherwise
    // thicken it twice.
    im.embolden = bold && !match.isBold;
    im.primary = Lib().Open(im.file, im.index, font->m_size, im.embolden);
    if (!im.primary) return nullptr;
    const FT_Size_Metrics& m = im.primary->face->size->metrics;
    // Both round up so that no part of a pixel is lost: an ascender of 950 gives 1013 / 64 = 15, a
    // descender of -200 gives 263 / 64 = 4.
    font->m_ascent = int((m.ascender + 63) / 64);
    font->m_descent = int((-m.descender + 63) / 64);
    // A face that reports no height still gets a usable line: size 16 gives 16 above the baseline
    // and 4 below.
    if (font->m_ascent + font->m_descent <= 0) {
        font->m_ascent = font->m_size;
        font->m_descent = font->m_size / 4;
    }
    return font;
}

CUiFont::~CUiFont() = default;

// Runs the same shaping as DrawLine, so the measured width equals the width of the underline drawn
// there.
int CUiFont::Measure(const std::u32string& text) {
    if (text.empty()) return 0;
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    return m_impl->Shape(text, nullptr);
}

bool CUiFont::Covers(const std::u32string& text) {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    for (char32_t c : text) {
        if (c == U' ') continue;
        SizedFace* f = m_impl->FaceFor(c);
        // FaceFor falls back to the primary when nothing has the character, so the glyph index
        // must be checked again. Empty text and spaces count as covered.
        if (!f || !FT_Get_Char_Index(f->face, c)) return false;
    }
    return true;
}

// y is the top of the line, not the baseline. Pixels outside the canvas clip are skipped one by
// one, so a line may lie partly or wholly outside it.
void CUiFont::DrawLine(CUiCanvas* canvas, int x, int y, const std::u32string& text, DWORD argb) {
    if (!canvas || text.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    std::vector<Impl::Placed> glyphs;
    int width = m_impl->Shape(text, &glyphs);
    const RECT& clip = canvas->clip;
    int baseline = y + m_ascent;
    uint32_t srcA = argb >> 24;
    for (const auto& pg : glyphs) {
        const SizedFace::Glyph& g = pg.face->GetGlyph(pg.glyph);
        int gx = x + (pg.x + 32) / 64 + g.left;
        // Font coordinates grow upwards and canvas rows downwards, hence the subtractions: with y
        // = 10, ascent 15 and a glyph top of 12, the first row is 13.
        int gy = baseline - (pg.y + 32) / 64 - g.top;
        for (int row = 0; row < g.height; ++row) {
            int py = gy + row;
            if (py < clip.top || py >= clip.bottom) continue;
            for (int col = 0; col < g.width; ++col) {
                int px = gx + col;
                if (px < clip.left || px >= clip.right) continue;
                // Coverage scales the colour's own alpha: 128 of 255 at alpha 128 gives 64. Pixels
                // that come to 0 are not blended.
                uint32_t a = g.alpha[size_t(row * g.width + col)] * srcA / 255;
                if (a) UiBlendPixel(canvas, px, py, (argb & 0x00FFFFFF) | (a << 24));
            }
        }
    }
    if (m_underline) {
        RECT line{x, baseline + 1, x + width, baseline + 2};
        UiFillRect(canvas, line, argb);
    }
}

// The lead byte gives the length and the first bits, and each following byte adds six: C3 A9
// starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. A byte that cannot lead yields U+FFFD and
// decoding resumes at the next byte; a sequence cut off by the end yields one U+FFFD and stops.
std::u32string UiUtf8ToUtf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        if (i + size_t(n) > s.size()) {
            out += U'\uFFFD';
            break;
        }
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)s[i + size_t(k)] & 0x3F);
        out += char32_t(cp);
        i += size_t(n);
    }
    return out;
}

// Goes through UTF-16, with a first call for the length and a second for the text. Null, empty or
// unconvertible text gives an empty string.
std::u32string UiToUtf32(const char* text, int codePage) {
    std::u32string out;
    if (!text || !*text) return out;
    int len = int(strlen(text));
    int wlen = MultiByteToWideChar(UINT(codePage), 0, text, len, nullptr, 0);
    if (wlen <= 0) return out;
    std::u16string w(size_t(wlen), u'\0');
    MultiByteToWideChar(UINT(codePage), 0, text, len, w.data(), wlen);
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // surrogate without its partner is passed on as it is.
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        }
        out += c;
    }
    return out;
}

// Lists scalable fonts by their first family name. The names belong to the font set, so they are
// copied before it is destroyed.
std::vector<std::string> UiFontFamilies() {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    std::vector<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                out.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // unique removes only neighbouring duplicates, so the names must be sorted first; a family
    // appears once for each of its styles until then.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
