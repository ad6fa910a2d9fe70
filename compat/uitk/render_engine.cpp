/*
 * Decodes pictures and draws rectangles, lines, images and text in software on 32-bit ARGB pixels.
 * The pixel writes made here keep to the canvas clip, which CRenderClip narrows for a scope. An
 * image string is parsed by DrawImageString, fetched through the paint manager, split into parts
 * by DrawImage or DrawTiledImage and copied by Blit. Plain text is measured and drawn by the same
 * DrawText32, so both agree on line breaks, while DrawHtmlText has its own layout for tagged text.
 * Measuring works with a null canvas.
 */
#include "compat/uitk/render_engine.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/resource_reader.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_file.h"
#include "compat/win32/win32_system.h"

namespace {

// A network path "\\host\share\..." is read through the file calls, which take a mapped
// share to its local folder; false for anything else or what cannot be read whole.
bool ReadShareFile(const char* path, std::vector<BYTE>* out) {
    if (path[0] != '\\' || path[1] != '\\') return false;
    // Closes the handle on each return below; a failed open also makes this object, hence the
    // check before closing.
    struct TFile {
        HANDLE h;
        ~TFile() {
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    } f{CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(f.h, nullptr);
    if (size == 0 || size == INVALID_FILE_SIZE || size > kUiMaxResourceFile) return false;
    out->resize(size);
    DWORD got = 0;
    // A short read counts as failure, so that half a file is not decoded.
    return ReadFile(f.h, out->data(), size, &got, nullptr) && got == size;
}

}  // namespace

// Narrows the canvas clip for the guard's lifetime. The new clip is the overlap with the old one,
// so nested guards can only shrink it, and without an overlap it becomes empty and stops the
// drawing. Guards must end in reverse order and before the canvas does, as the destructor puts the
// saved clip back.
CRenderClip::CRenderClip(CUiCanvas* canvas, const RECT& rc) : m_canvas(canvas), m_old(canvas->clip) {
    RECT r{};
    if (!IntersectRect(&r, &m_old, &rc)) r = RECT{0, 0, 0, 0};
    canvas->clip = r;
}
CRenderClip::~CRenderClip() { m_canvas->clip = m_old; }

// Lays one ARGB pixel over the canvas. The clip must lie within the surface, as it is the only
// bound on the index; full alpha replaces the pixel and zero alpha leaves it.
void UiBlendPixel(CUiCanvas* c, int x, int y, uint32_t argb) {
    if (x < c->clip.left || x >= c->clip.right || y < c->clip.top || y >= c->clip.bottom) return;
    uint32_t& d = c->pixels[size_t(y) * size_t(c->pitch) + size_t(x)];
    uint32_t a = argb >> 24;
    if (a == 255) {
        d = argb;
        return;
    }
    if (a == 0) return;
    uint32_t da = d >> 24;
    uint32_t inv = 255 - a;
    auto mix = [&](int shift) {
        uint32_t s = (argb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
        // Adding 127 rounds the division to the nearest value: white at alpha 128 over black gives
        // (255 * 128 + 127) / 255 = 128.
        return ((s * a + t * inv + 127) / 255) << shift;
    };
    // Alpha 128 over an opaque pixel gives 128 + 127 = 255, so an opaque surface stays opaque.
    uint32_t outA = a + (da * inv + 127) / 255;
    d = (outA << 24) | mix(16) | mix(8) | mix(0);
}

void UiFillRect(CUiCanvas* c, const RECT& rc, DWORD argb) {
    RECT r{};
    if (!IntersectRect(&r, &rc, &c->clip)) return;
    if ((argb >> 24) == 255) {
        // One row is filled and copied to the others: a sanitizer build checks the copy of a
        // row at once, the fill pixel by pixel.
        const size_t width = size_t(r.right - r.left);
        const uint32_t* first = c->pixels + size_t(r.top) * size_t(c->pitch) + r.left;
        std::fill_n(c->pixels + size_t(r.top) * size_t(c->pitch) + r.left, width, argb);
        for (int y = r.top + 1; y < r.bottom; ++y)
            std::memcpy(c->pixels + size_t(y) * size_t(c->pitch) + r.left, first, width * sizeof(uint32_t));
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) UiBlendPixel(c, x, y, argb);
}

std::unique_ptr<TImageInfo> CRenderEngine::LoadImageFromMemory(const BYTE* data, size_t size, DWORD mask) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the picture holds, which the loop's step of four bytes
    // relies on; n only receives the picture's own channel count. Data that cannot be decoded
    // gives null.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto img = std::make_unique<TImageInfo>();
    img->nX = w;
    img->nY = h;
    img->dwMask = mask;
    img->pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < img->pixels.size(); ++i) {
        uint32_t r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2], a = px[i * 4 + 3];
        uint32_t v = (a << 24) | (r << 16) | (g << 8) | b;
        // The mask compares the colour without its alpha and clears the whole pixel. A mask of 0
        // means none, so masking black needs a non-zero alpha, such as 0xFF000000.
        if (mask && (v & 0x00FFFFFF) == (mask & 0x00FFFFFF)) v = 0;
        if ((v >> 24) != 255) img->bAlpha = true;
        img->pixels[i] = v;
    }
    stbi_image_free(px);
    return img;
}

// Looks for the picture as a program resource, then on a share, then in the resource location and
// last at an absolute path. A name taken as a resource number does not go on to the files when the
// lookup fails. Null means that no source gave a picture that could be decoded.
std::unique_ptr<TImageInfo> CRenderEngine::LoadImage(const char* bitmap, const char* type, DWORD mask) {
    if (!bitmap) return nullptr;
    WORD id = 0;
    // A resource number can stand in the pointer itself, so this test must come before bitmap is
    // read as text. Number text counts as a resource only with a type: "511" alone is treated as a
    // file name.
    if (IS_INTRESOURCE(bitmap) || (type && *type && UiIsResourceNumberText(bitmap, &id))) {
        // A program resource: "res='511' restype='png'", or a number from code.
        const BYTE* data = nullptr;
        DWORD size = 0;
        std::string error;
        LPCSTR name = IS_INTRESOURCE(bitmap) ? bitmap : MAKEINTRESOURCEA(id);
        if (!type || !*type || !UiFindProgramResource(name, type, &data, &size, &error)) return nullptr;
        auto img = LoadImageFromMemory(data, size, mask);
        if (img) img->sResType = type;
        return img;
    }
    if (!*bitmap) return nullptr;
    std::vector<BYTE> bytes;
    std::string error;
    if (ReadShareFile(bitmap, &bytes)) {
        // A picture on a network share, as the NVRs' snapshots are shown.
    } else if (!UiReadResourceFile(bitmap, &bytes, &error)) {
        // A full path outside the resource location, as the client passes for user images.
        std::string path = UiNativePath(bitmap);
        FILE* f = path[0] == '/' ? fopen(path.c_str(), "rb") : nullptr;
        if (!f) return nullptr;
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fseek(f, 0, SEEK_SET);
        // ftell gives -1 on failure, which this test catches before the cast to an unsigned size.
        if (size <= 0 || size_t(size) > kUiMaxResourceFile) {
            fclose(f);
            return nullptr;
        }
        bytes.resize(size_t(size));
        size_t got = fread(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        if (got != bytes.size()) return nullptr;
    }
    auto img = LoadImageFromMemory(bytes.data(), bytes.size(), mask);
    if (img && type) img->sResType = type;
    return img;
}

void CRenderEngine::DrawColor(CUiCanvas* dc, const RECT& rc, DWORD color) {
    // Zero alpha means no colour here, unlike in DrawText, which makes such a colour opaque.
    if (color >> 24) UiFillRect(dc, rc, color);
}

void CRenderEngine::DrawGradient(CUiCanvas* dc, const RECT& rc, DWORD first, DWORD second, bool vertical) {
    int steps = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    for (int i = 0; i < steps; ++i) {
        auto lerp = [&](int shift) {
            int a = int((first >> shift) & 0xFF), b = int((second >> shift) & 0xFF);
            // Dividing by steps - 1 makes the last stripe exactly the second colour: 0 to 100 over
            // three stripes gives 0, 50, 100. A single stripe divides by 1 and keeps the first
            // colour.
            return uint32_t(a + (b - a) * i / std::max(1, steps - 1)) << shift;
        };
        DWORD c = lerp(24) | lerp(16) | lerp(8) | lerp(0);
        RECT r = vertical ? RECT{rc.left, rc.top + i, rc.right, rc.top + i + 1}
                          : RECT{rc.left + i, rc.top, rc.left + i + 1, rc.bottom};
        UiFillRect(dc, r, c);
    }
}

// Bresenham's method: err balances the horizontal against the vertical distance, with dy kept
// negative so that one loop serves all directions. From (0,0) to (4,2) it visits (0,0), (1,1),
// (2,1), (3,2) and (4,2), both ends included. Each point is the top left of a square of the given
// size, so thickness grows to the right and down.
void CRenderEngine::DrawLine(CUiCanvas* dc, const RECT& rc, int size, DWORD color) {
    int x0 = rc.left, y0 = rc.top, x1 = rc.right, y1 = rc.bottom;
    size = std::max(1, size);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int guard = 0; guard < 100000; ++guard) {
        UiFillRect(dc, RECT{x0, y0, x0 + size, y0 + size}, color);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void CRenderEngine::DrawRect(CUiCanvas* dc, const RECT& rc, int size, DWORD color) {
    if (size <= 0 || !(color >> 24)) return;
    UiFillRect(dc, RECT{rc.left, rc.top, rc.right, rc.top + size}, color);
    UiFillRect(dc, RECT{rc.left, rc.bottom - size, rc.right, rc.bottom}, color);
    // The sides leave out the rows of the top and bottom bars, so that a translucent colour is
    // blended once in the corners.
    UiFillRect(dc, RECT{rc.left, rc.top + size, rc.left + size, rc.bottom - size}, color);
    UiFillRect(dc, RECT{rc.right - size, rc.top + size, rc.right, rc.bottom - size}, color);
}

void CRenderEngine::DrawFocusFrame(CUiCanvas* dc, const RECT& rc) {
    constexpr DWORD kDark = 0xFF1E2630, kLight = 0xFFFFFFFF;
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2) return;
    // The dots run round the frame, so that the corners keep the pattern.
    int step = 0;
    auto dot = [&](int x, int y) { UiBlendPixel(dc, x, y, (step++ & 1) ? kLight : kDark); };
    // Each side stops one pixel short of the next corner, so each corner gets a single dot. The
    // total, 2 * (w - 1) + 2 * (h - 1), is even, so the pattern closes: a 4 by 3 frame has 10
    // dots, the last one light beside the dark first.
    for (int x = rc.left; x < rc.right - 1; ++x) dot(x, rc.top);
    for (int y = rc.top; y < rc.bottom - 1; ++y) dot(rc.right - 1, y);
    for (int x = rc.right - 1; x > rc.left; --x) dot(x, rc.bottom - 1);
    for (int y = rc.bottom - 1; y > rc.top; --y) dot(rc.left, y);
}

void CRenderEngine::DrawRoundRect(CUiCanvas* dc, const RECT& rc, int size, int cx, int cy, DWORD color) {
    if (size <= 0 || !(color >> 24)) return;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // cx and cy are the full width and height of the corner ellipse; the radii are half of them,
    // so 10 gives 5, and at most half the rectangle. A zero radius falls back to square corners.
    const int rx = std::min(std::max(cx, 0) / 2, w / 2), ry = std::min(std::max(cy, 0) / 2, h / 2);
    if (rx == 0 || ry == 0) return DrawRect(dc, rc, size, color);
    // The straight parts stop where the corners begin.
    UiFillRect(dc, RECT{rc.left + rx, rc.top, rc.right - rx, rc.top + size}, color);
    UiFillRect(dc, RECT{rc.left + rx, rc.bottom - size, rc.right - rx, rc.bottom}, color);
    UiFillRect(dc, RECT{rc.left, rc.top + ry, rc.left + size, rc.bottom - ry}, color);
    UiFillRect(dc, RECT{rc.right - size, rc.top + ry, rc.right, rc.bottom - ry}, color);
    // Each corner row runs from where the ellipse passes to where the row above began, so
    // that steep and flat stretches both stay closed; mirrored to the four corners.
    int above = rx;
    for (int i = 0; i < ry; ++i) {
        // t is the distance from the ellipse's centre to the middle of the row, and f the share of
        // rx left empty outside the curve. With rx = ry = 5 and size 1, row 0 has t = 4.5 and f
        // about 0.56, so it starts at 3 and ends at 5, where the straight top begins. Row 1 starts
        // at 1 and ends at 3, so the rows join without a gap.
        const double t = double(ry - i) - 0.5;
        const double f = 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t / (double(ry) * double(ry))));
        const int from = int(std::lround(double(rx) * f));
        const int to = std::min(rx + size, std::max(from + size, above));
        above = from;
        UiFillRect(dc, RECT{rc.left + from, rc.top + i, rc.left + to, rc.top + i + 1}, color);
        UiFillRect(dc, RECT{rc.right - to, rc.top + i, rc.right - from, rc.top + i + 1}, color);
        UiFillRect(dc, RECT{rc.left + from, rc.bottom - i - 1, rc.left + to, rc.bottom - i}, color);
        UiFillRect(dc, RECT{rc.right - to, rc.bottom - i - 1, rc.right - from, rc.bottom - i}, color);
    }
}

namespace {

// Scales the image part src into dst (nearest pixel), clipped by the canvas and rcPaint.
void Blit(CUiCanvas* dc, const TImageInfo* img, const RECT& dst, const RECT& src, const RECT& rcPaint, BYTE fade) {
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // Empty or reversed rectangles draw nothing, which DrawImage relies on when its corners leave
    // no middle. The divisions below need sizes above zero too.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    RECT r{}, clip{};
    if (!IntersectRect(&clip, &dc->clip, &rcPaint) || !IntersectRect(&r, &dst, &clip)) return;
    for (int y = r.top; y < r.bottom; ++y) {
        // The source row is worked out from the whole destination, not the clipped part, so a
        // partial repaint picks the same pixels as a full one. The source part must lie inside the
        // image, as neither row nor column is checked here.
        int sy = src.top + int(int64_t(y - dst.top) * sh / dh);
        const uint32_t* row = img->pixels.data() + size_t(sy) * size_t(img->nX);
        uint32_t* out = dc->pixels + size_t(y) * size_t(dc->pitch);
        for (int x = r.left; x < r.right; ++x) {
            // Integer division picks the nearest pixel at or before the exact place: column 7 of a
            // destination 20 wide takes column 3 of a source 10 wide.
            uint32_t p = row[src.left + int(int64_t(x - dst.left) * sw / dw)];
            // The fade scales the alpha alone: fade 128 turns an opaque pixel's 255 into 128.
            if (fade != 255) p = (p & 0x00FFFFFF) | (((p >> 24) * fade / 255) << 24);
            if ((p >> 24) == 255)
                out[x] = p;
            else if (p >> 24)
                UiBlendPixel(dc, x, y, p);
        }
    }
}

// Reads key='value' pairs of an image attribute.
std::vector<std::pair<std::string, std::string>> ImageAttributes(const std::string& s) {
    // "file='a.png' dest='0,0,8,8'" gives two pairs. Reading stops at the first malformed pair and
    // keeps those before it. A plain file name gives an empty list, which tells DrawImageString to
    // use the whole text as the name.
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t eq = s.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = s.substr(i, eq - i);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        size_t q = eq + 1;
        while (q < s.size() && s[q] == ' ') ++q;
        if (q >= s.size() || s[q] != '\'') break;
        size_t end = s.find('\'', q + 1);
        if (end == std::string::npos) break;
        out.emplace_back(key, s.substr(q + 1, end - q - 1));
        i = end + 1;
    }
    return out;
}

}  // namespace

void CRenderEngine::DrawImage(CUiCanvas* dc, const TImageInfo* img, const RECT& rc, const RECT& rcPaint,
                              const RECT& part, const RECT& corner, BYTE fade, bool hole) {
    if (!img || img->pixels.empty()) return;
    RECT src = part;
    src.left = std::clamp<LONG>(src.left, 0, img->nX);
    src.right = std::clamp<LONG>(src.right, 0, img->nX);
    src.top = std::clamp<LONG>(src.top, 0, img->nY);
    src.bottom = std::clamp<LONG>(src.bottom, 0, img->nY);
    if (corner.left == 0 && corner.top == 0 && corner.right == 0 && corner.bottom == 0) {
        Blit(dc, img, rc, src, rcPaint, fade);
        return;
    }
    // Corners larger than the picture end at its edges (a wallpaper drawn at its own size
    // gives corners of the screen's size).
    const LONG xl = std::min(src.left + corner.left, src.right), yt = std::min(src.top + corner.top, src.bottom);
    // Cuts source and destination into a 3 by 3 grid: the corners keep their size, the edges
    // stretch in one direction and the middle in both. An image 30 wide with corners of 10 is cut
    // at 0, 10, 20, 30; in a destination 100 wide the cuts go to 0, 10, 90, 100, so the 10 middle
    // pixels stretch over 80.
    const LONG xs[4] = {src.left, xl, std::max(src.right - corner.right, xl), src.right};
    const LONG ys[4] = {src.top, yt, std::max(src.bottom - corner.bottom, yt), src.bottom};
    // These cuts are not limited as the source's are: in a destination narrower than both corners
    // the middle comes out reversed, and Blit skips it.
    const LONG xd[4] = {rc.left, rc.left + corner.left, rc.right - corner.right, rc.right};
    const LONG yd[4] = {rc.top, rc.top + corner.top, rc.bottom - corner.bottom, rc.bottom};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (hole && i == 1 && j == 1) continue;
            Blit(dc, img, RECT{xd[i], yd[j], xd[i + 1], yd[j + 1]}, RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]}, rcPaint,
                 fade);
        }
}

void CRenderEngine::DrawTiledImage(CUiCanvas* dc, const TImageInfo* img, const RECT& rc, const RECT& rcPaint,
                                   const RECT& part, BYTE fade, bool xtiled, bool ytiled) {
    if (!img || img->pixels.empty()) return;
    LONG w = part.right - part.left, h = part.bottom - part.top;
    if (w <= 0 || h <= 0) return;
    // A tiled direction repeats the part at its own size (the last tile cut at the edge); the
    // other direction stretches it over the destination.
    LONG stepX = xtiled ? w : rc.right - rc.left, stepY = ytiled ? h : rc.bottom - rc.top;
    // A zero step would keep the loops from ending.
    if (stepX <= 0 || stepY <= 0) return;
    for (LONG y = rc.top; y < rc.bottom; y += stepY)
        for (LONG x = rc.left; x < rc.right; x += stepX) {
            // The last tile takes only as much source as it has room for, so it is cut, not
            // squeezed: a part 10 wide over 25 gives tiles of 10, 10 and 5. In an untiled
            // direction the step is the whole destination and the loop runs once.
            LONG cw = std::min<LONG>(stepX, rc.right - x), ch = std::min<LONG>(stepY, rc.bottom - y);
            RECT src{part.left, part.top, xtiled ? part.left + cw : part.right, ytiled ? part.top + ch : part.bottom};
            Blit(dc, img, RECT{x, y, x + cw, y + ch}, src, rcPaint, fade);
        }
}

bool CRenderEngine::DrawImageString(CUiCanvas* dc, CPaintManagerUI* pm, const RECT& rcItem, const RECT& rcPaint,
                                    const char* imageString, const char* modify) {
    if (!imageString || !*imageString || !pm) return false;
    std::string file = imageString, type;
    RECT dest = rcItem, source{0, 0, 0, 0}, corner{0, 0, 0, 0};
    bool haveSource = false, hole = false, xtiled = false, ytiled = false;
    BYTE fade = 255;
    DWORD mask = 0;
    // Runs over the image string and then over modify, so a value in modify replaces the earlier
    // one and whatever it leaves out stays. A caller can thus move an image by giving dest alone.
    auto apply = [&](const std::string& s, bool first) {
        auto attrs = ImageAttributes(s);
        if (attrs.empty()) return;
        // Once pairs are found the raw text is no longer a name; from here a file or res value
        // must supply it.
        if (first) file.clear();
        for (auto& [k, v] : attrs) {
            if (k == "file" || k == "res")
                file = v;
            else if (k == "restype")
                type = v;
            else if (k == "dest") {
                // An unreadable dest keeps the previous rectangle. The numbers count from the
                // item's top left: 45,0,55,10 in an item at 100,20 covers 145,20 to 155,30.
                RECT d{};
                if (UiParseRect(v.c_str(), &d))
                    dest = RECT{rcItem.left + d.left, rcItem.top + d.top, rcItem.left + d.right, rcItem.top + d.bottom};
            } else if (k == "source")
                haveSource = UiParseRect(v.c_str(), &source);
            else if (k == "corner")
                UiParseRect(v.c_str(), &corner);
            else if (k == "fade")
                fade = BYTE(std::clamp(atoi(v.c_str()), 0, 255));
            else if (k == "mask")
                mask = UiParseColor(v.c_str());
            else if (k == "hole")
                hole = UiParseBool(v.c_str());
            else if (k == "xtiled")
                xtiled = UiParseBool(v.c_str());
            else if (k == "ytiled")
                ytiled = UiParseBool(v.c_str());
        }
    };
    apply(imageString, true);
    if (modify) apply(modify, false);
    const TImageInfo* img = pm->GetImageEx(file.c_str(), type.empty() ? nullptr : type.c_str(), mask);
    if (!img) return false;
    if (!haveSource) source = RECT{0, 0, img->nX, img->nY};
    // Tiling uses neither corner nor hole, so both are ignored on this path.
    if (xtiled || ytiled) {
        DrawTiledImage(dc, img, dest, rcPaint, source, fade, xtiled, ytiled);
        return true;
    }
    DrawImage(dc, img, dest, rcPaint, source, corner, fade, hole);
    return true;
}

namespace {

// Splits text into lines that fit the width (at spaces, or anywhere in a word that is
// wider than the line, which is how CJK text wraps).
std::vector<std::u32string> WrapLines(HFONT font, const std::u32string& text, int width, bool wrap) {
    std::vector<std::u32string> lines;
    std::u32string cur;
    auto flush = [&] {
        lines.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\r') continue;
        if (c == U'\n') {
            // Without wrapping a newline becomes a space, so the text stays on one line.
            if (wrap)
                flush();
            else
                cur += U' ';
            continue;
        }
        cur += c;
        // A line keeps at least one character even when that alone is too wide; otherwise the cut
        // below would leave an empty line.
        if (wrap && width > 0 && cur.size() > 1 && font->Measure(cur) > width) {
            size_t space = cur.find_last_of(U' ');
            // With room for four equally wide characters, "ab cd" overflows at d: "ab" ends the
            // line, the space is dropped and "cd" starts the next. A leading space is no break, as
            // it would leave an empty line.
            if (space != std::u32string::npos && space > 0) {
                std::u32string rest = cur.substr(space + 1);
                cur.erase(space);
                flush();
                cur = rest;
            } else {
                cur.pop_back();
                flush();
                cur = c;
            }
        }
    }
    // Empty text still gives one line, so it measures one line high; a final newline adds none.
    if (!cur.empty() || lines.empty()) flush();
    return lines;
}

}  // namespace

void CRenderEngine::DrawText32(CUiCanvas* dc, HFONT font, RECT& rc, const std::u32string& text, DWORD color,
                               UINT style) {
    if (!font) return;
    bool wrap = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
    int width = rc.right - rc.left;
    std::vector<std::u32string> lines = WrapLines(font, text, width, wrap);
    if (!wrap && lines.size() > 1) lines.resize(1);
    int lineH = font->Height();
    if ((style & DT_END_ELLIPSIS) && !wrap && !lines.empty() && font->Measure(lines[0]) > width) {
        // Characters are dropped from the end until the rest fits together with the dots; if
        // nothing fits, the dots stand alone.
        std::u32string& s = lines[0];
        while (!s.empty() && font->Measure(s + U"...") > width) s.pop_back();
        s += U"...";
    }
    int total = lineH * int(lines.size());
    // Measuring returns before the canvas is touched, so GetTextSize can pass a null one. This is
    // the one branch that changes rc.
    if (style & DT_CALCRECT) {
        int w = 0;
        for (auto& l : lines) w = std::max(w, font->Measure(l));
        rc.right = rc.left + w;
        rc.bottom = rc.top + total;
        return;
    }
    int y = rc.top;
    // The lines are centred as one block; text taller than rc starts above it and loses both ends
    // to the clip.
    if (style & DT_VCENTER)
        y = rc.top + (rc.bottom - rc.top - total) / 2;
    else if (style & DT_BOTTOM)
        y = rc.bottom - total;
    CRenderClip clip(dc, rc);
    for (auto& l : lines) {
        int w = font->Measure(l);
        int x = rc.left;
        if (style & DT_CENTER)
            x = rc.left + (width - w) / 2;
        else if (style & DT_RIGHT)
            x = rc.right - w;
        font->DrawLine(dc, x, y, l, color);
        y += lineH;
    }
}

void CRenderEngine::DrawText(CUiCanvas* dc, CPaintManagerUI* pm, RECT& rc, const char* text, DWORD color, int iFont,
                             UINT style) {
    if (!pm || !text) return;
    HFONT font = pm->GetFont(iFont);
    if (!font) return;
    // A colour without alpha is taken as opaque: 0x00FF0000 draws as 0xFFFF0000.
    DrawText32(dc, font, rc, UiToUtf32(text, CPaintManagerUI::GetCurrentCodePage()),
               color | (color >> 24 ? 0 : 0xFF000000), style);
}

SIZE CRenderEngine::GetTextSize(CPaintManagerUI* pm, const char* text, int iFont, UINT style) {
    RECT rc{0, 0, 9999, 9999};
    HFONT font = pm ? pm->GetFont(iFont) : nullptr;
    if (!font) return SIZE{0, 0};
    DrawText32(nullptr, font, rc, UiToUtf32(text, CPaintManagerUI::GetCurrentCodePage()), 0, style | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Lays out tagged text in one pass with a pen at x, y. Plain characters collect in run, which
// flushRun draws in the style on top of the stack, so it must be called before a tag or newline
// changes the style or the pen. Lines break at tags and newlines, not at the width. With a null dc
// the same pass measures without drawing.
void CRenderEngine::DrawHtmlText(CUiCanvas* dc, CPaintManagerUI* pm, RECT& rc, const char* text, DWORD color,
                                 RECT* links, CDuiString* linkTexts, int& linkCount, UINT style) {
    // On entry linkCount is the room in links and linkTexts, on return the number filled, so the
    // room is saved before the reset.
    int maxLinks = linkCount;
    linkCount = 0;
    if (!pm || !text) return;
    const int cp = CPaintManagerUI::GetCurrentCodePage();
    std::string s = text;
    struct Style {
        DWORD color;
        int font;
        bool bold, italic, underline, selected;
    };
    // The top entry is the current style, and font -1 means the default font. Style tags push a
    // changed copy, so the style around them is still there once it is popped.
    std::vector<Style> stack{{color | (color >> 24 ? 0 : 0xFF000000), -1, false, false, false, false}};
    int x = rc.left, y = rc.top;
    // One line centred as plain text is: its height (the tallest font or image) measured first.
    if ((style & DT_VCENTER) && (style & DT_SINGLELINE) && !(style & DT_CALCRECT)) {
        RECT line = rc;
        int none = 0;
        // The call carries DT_CALCRECT, so it does not come back into this branch. Content taller
        // than rc then starts at the top of rc.
        DrawHtmlText(nullptr, pm, line, text, color, nullptr, nullptr, none, style | DT_CALCRECT);
        y = rc.top + std::max<LONG>(0, (rc.bottom - rc.top) - (line.bottom - line.top)) / 2;
    }
    int lineH = pm->GetFont(-1) ? pm->GetFont(-1)->Height() : 12;
    bool inLink = false;
    RECT linkRect{};
    std::string linkTarget;
    std::unique_ptr<CRenderClip> clip;
    if (dc) clip = std::make_unique<CRenderClip>(dc, rc);
    auto fontFor = [&](const Style& st) -> HFONT {
        // A font number wins over bold, italic and underline, which are applied to the default
        // font only.
        if (st.font >= 0) return pm->GetFont(st.font);
        if (!st.bold && !st.italic && !st.underline) return pm->GetFont(-1);
        const TFontInfo* def = pm->GetDefaultFontInfo();
        if (!def) return nullptr;
        HFONT f = pm->GetFont(def->sFontName, def->iSize, st.bold, st.underline, st.italic);
        if (!f) {
            // Made for every code page, as a skin's font is, so that the lists stay in step.
            pm->AddFontAllCodePages(def->sFontName, def->iSize, st.bold, st.underline, st.italic);
            f = pm->GetFont(def->sFontName, def->iSize, st.bold, st.underline, st.italic);
        }
        return f;
    };
    size_t i = 0;
    std::string run;
    auto flushRun = [&] {
        if (run.empty()) return;
        HFONT f = fontFor(stack.back());
        if (f) {
            // The run is converted as a whole, as one character may take several bytes in the code
            // page.
            std::u32string t = UiToUtf32(run.c_str(), cp);
            int w = f->Measure(t);
            // Selected text ("<s>") stands on the selection background.
            if (dc && stack.back().selected)
                DrawColor(dc, RECT{x, y, x + w, y + f->Height()}, pm->GetDefaultSelectedBkColor());
            if (dc) f->DrawLine(dc, x, y, t, stack.back().color);
            x += w;
            lineH = std::max(lineH, f->Height());
        }
        run.clear();
    };
    while (i < s.size()) {
        char open = s[i];
        if ((open == '<' || open == '{') && i + 1 < s.size()) {
            char close = open == '<' ? '>' : '}';
            size_t end = s.find(close, i);
            // A bracket that is not closed counts as ordinary text and falls through to the end of
            // the loop.
            if (end != std::string::npos) {
                flushRun();
                std::string tag = s.substr(i + 1, end - i - 1);
                bool closing = !tag.empty() && tag[0] == '/';
                if (closing) tag.erase(0, 1);
                // The first letter alone picks the tag, and arg is what follows it without leading
                // spaces, so "x 4" and "x4" both give 4.
                char k = tag.empty() ? 0 : tag[0];
                std::string arg = tag.size() > 1 ? tag.substr(tag.find_first_not_of(' ', 1) == std::string::npos
                                                                  ? tag.size()
                                                                  : tag.find_first_not_of(' ', 1))
                                                 : "";
                Style st = stack.back();
                if (closing) {
                    if (k == 'a' && inLink) {
                        linkRect.right = x;
                        linkRect.bottom = y + lineH;
                        // Links beyond the caller's room are still drawn but not reported.
                        if (linkCount < maxLinks && links) {
                            links[linkCount] = linkRect;
                            if (linkTexts) linkTexts[linkCount] = linkTarget;
                            ++linkCount;
                        }
                        inLink = false;
                    }
                    // The base style is not popped, so a stray closing tag cannot empty the stack
                    // that back() reads.
                    if (stack.size() > 1 && k != 'x' && k != 'n' && k != 'i') stack.pop_back();
                } else if (k == 'n') {
                    x = rc.left;
                    y += lineH;
                } else if (k == 'p') {
                    // A paragraph starts on a new line (none is added at a line start),
                    // after the optional extra spacing "<p n>".
                    if (x != rc.left) {
                        x = rc.left;
                        y += lineH;
                    }
                    y += std::max(0, atoi(arg.c_str()));
                } else if (k == 'x') {
                    x += atoi(arg.c_str());
                } else if (k == 'i' && !arg.empty()) {
                    // An inline image: "i file.png [frames [frame]]"; the image holds the
                    // frames side by side and only the chosen one is drawn.
                    // The image may also be written as an image attribute text, such as
                    // "res='387' restype='png'" for a program resource.
                    std::string file, type;
                    int frames = 1, frame = 0;
                    if (arg.find("='") != std::string::npos) {
                        for (auto& [key, value] : ImageAttributes(arg)) {
                            if (key == "file" || key == "res")
                                file = value;
                            else if (key == "restype")
                                type = value;
                        }
                    } else {
                        std::istringstream parts(arg);
                        // Numbers left out keep the defaults, one frame and the first of it; a
                        // count that is not a number reads as 0 and is raised to 1 below.
                        parts >> file >> frames >> frame;
                    }
                    if (frames < 1) frames = 1;
                    frame = std::clamp(frame, 0, frames - 1);
                    const TImageInfo* img = pm->GetImageEx(file.c_str(), type.empty() ? nullptr : type.c_str());
                    if (img) {
                        // "i pic.png 4 2" with an image 64 wide gives w = 16 and draws the columns
                        // 32 to 47.
                        int w = img->nX / frames;
                        if (dc)
                            DrawImage(dc, img, RECT{x, y, x + w, y + img->nY}, rc,
                                      RECT{w * frame, 0, w * (frame + 1), img->nY}, RECT{0, 0, 0, 0});
                        // The pen moves even without a canvas, so that measuring agrees with
                        // drawing.
                        x += w;
                        lineH = std::max(lineH, int(img->nY));
                    }
                } else if (k == 's' && !closing) {
                    st.selected = true;
                    stack.push_back(st);
                } else {
                    if (k == 'b')
                        st.bold = true;
                    else if (k == 'i')
                        st.italic = true;
                    else if (k == 'u')
                        st.underline = true;
                    else if (k == 'c')  // text colours are opaque: "#0000FF00" is green
                        st.color = UiParseColor(arg.c_str()) | 0xFF000000;
                    else if (k == 'f')
                        st.font = atoi(arg.c_str());
                    else if (k == 'a') {
                        inLink = true;
                        linkTarget = arg;
                        // The rectangle starts empty at the pen; the closing tag fills in its
                        // right and bottom.
                        linkRect = RECT{x, y, x, y};
                        st.color = 0xFF0000FF;
                        st.underline = true;
                    }
                    // An unknown tag pushes an unchanged copy, so that its closing tag has an
                    // entry of its own to pop.
                    stack.push_back(st);
                }
                i = end + 1;
                continue;
            }
        }
        if (s[i] == '\n') {
            flushRun();
            x = rc.left;
            y += lineH;
            ++i;
            continue;
        }
        run += s[i++];
    }
    flushRun();
    if (style & DT_CALCRECT) {
        rc.right = std::max<LONG>(x, rc.left);
        // y is the top of the last line, so that line's height is still to be added.
        rc.bottom = y + lineH;
    }
}
