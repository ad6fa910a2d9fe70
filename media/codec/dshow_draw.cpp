/*
 * Draws I420 pictures into a window and can keep the last one for redraws and snapshots. Create
 * chooses one of three back ends: a textured quad when a rotation is set, otherwise a set of
 * surfaces, and plain bitmap drawing when neither can be made. Draw, DrawPicture and
 * RedrawLastFrame check the window first and meet in DrawIn, which either keeps the picture or
 * adds the outlines and hands it to the back end. Surfaces, mask and buffers depend on the picture
 * size, so a new size needs a new Create. The one lock taken here covers the outline rectangles,
 * their mask and colour.
 */
#include "media/codec/dshow_draw.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <new>

#include "compat/win32/win32.h"
#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"
#include "media/codec/pixel_convert.h"

using corvane::draw::Surface;
using corvane::draw::SurfaceFormat;

// Exclusive upper bounds, in milliseconds, of the ten interval bins: 38 is not below 38 but is
// below 40, so it counts in bin 4. The last bound is the largest u32, which leaves the final bin
// open for long pauses.
const u32 g_adwDrawIntervalBound[10] = {15, 25, 33, 38, 40, 42, 50, 62, 100, 4294967295u};
// Process-wide like the window handle below: the latest failure of whichever renderer had one. A
// later successful draw does not clear it.
u16 g_wLastDrawError = 0;
HWND g_hLastDrawErrorWnd = nullptr;
BOOL32 g_bDrawIntervalLog = 0;
BOOL32 g_bDrawIntervalShow = 0;

namespace {

// Texture coordinates of the corners (top-left, top-right, bottom-left, bottom-right) per
// rotation code: none, quarter turn counter-clockwise, half turn, quarter turn clockwise.
constexpr corvane::draw::QuadCoords kQuadCoords[4] = {
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {{{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
    {{{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
};

RECT Whole(const Surface& s) { return RECT{0, 0, s.Width(), s.Height()}; }

// Appends bytes to a dump file of the decoder's dump folder (debug levels 1 and 28).
void DumpBytes(const char* pszName, const u8* pby, size_t len) {
    const std::string path = DecDumpPath(pszName);
    if (path.empty() || !pby) return;
    std::error_code ec;
    // The error code overload keeps a failed directory creation from throwing; fopen then fails as
    // well and the dump is skipped without stopping the drawing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(pby, 1, len, f);
        std::fclose(f);
    }
}

void ResetInterval(TDrawIntervalStat* t) {
    // The time of the last draw survives the reset, so the next interval is measured from that
    // draw and not from time zero.
    const u32 last = t->dwLastTime;
    *t = TDrawIntervalStat{};
    t->dwMin = 0xFFFFFFFFu;
    t->dwLastTime = last;
}

}  // namespace

CDShowDraw::CDShowDraw() { ResetInterval(&m_tInterval); }

CDShowDraw::~CDShowDraw() { ReleaseAll(); }

// m_bPrimary stands for the whole set: DrawSurfaces uses the surfaces without testing them for
// null, so the flag has to fall whenever they are released.
void CDShowDraw::ReleaseSurfaces() {
    m_bPrimary = false;
    m_lpddsback.reset();
    m_lpddsYUY2Dec.reset();
    m_lpddsRGBDec.reset();
    m_lpdds1.reset();
    m_lpdds2.reset();
    m_lpdds3.reset();
}

void CDShowDraw::ReleaseQuad() {
    m_bQuad = false;
    m_pQuadBack.reset();
    m_pTexture.reset();
    m_pTextureRgb.reset();
}

// Size, margins, rotation, rectangles and callbacks survive this, but m_bSaveLastFrame goes back
// to 1. A caller that switched keeping off through SetPlayWnd has to do so again after Create.
void CDShowDraw::ReleaseAll() {
    ReleaseSurfaces();
    ReleaseQuad();
    m_bDrawDib = false;
    m_bCreated = false;
    m_pSaveBuf.reset();
    m_dwSaveSize = 0;
    m_tKept = TVideoPicture{};
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<u8>().swap(m_vWork);
    m_bHasSaved = 0;
    m_bSaveLastFrame = 1;
    m_pRgbBuf.reset();
}

// Returns 0 just for a refused size, with everything already released and the size set to 0. A
// failing back end is no failure of the call, since bitmap drawing takes over.
s32 CDShowDraw::Create(s32 nWidth, s32 nHeight, HWND hwnd) {
    ReleaseAll();
    // Planar 4:2:0 pictures have even sizes; anything else cannot be converted safely, and the
    // byte counts of larger ones would not fit the picture length.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 16384 || nHeight > 16384 || (nWidth & 1) || (nHeight & 1)) {
        DecPrintf(0, "(CDShowDraw::Create) error: picture size %dx%d\n", nWidth, nHeight);
        m_nWidth = m_nHeight = 0;
        return 0;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_hwnd = hwnd;
    bool ready = false;
    // The rotation is looked at here, so SetRotationAngle has to come before Create to have an
    // effect. A failed quad falls through to the surfaces, which draw unrotated.
    if (m_bUseQuad) {
        ready = InitQuad();
        if (!ready) DecPrintf(0, "<CDShowDraw::Create>, InitDirectD3D failed!\n");
    }
    if (!ready && !InitSurfaces()) {
        DecPrintf(0, "<CDShowDraw::Create>, InitDirectDraw failed!\n");
        m_bDrawDib = true;  // the bitmap drawing of the window layer is always there
    }
    m_nLastDrawMode = m_nDrawMode;
    // The copy of a kept picture is made by the first picture that has to be copied: the
    // decoder's pictures are kept by holding them and never need it.
    m_bCreated = true;
    return 1;
}

// Returns a buffer of at least the given size, or null with the recorded size at 0. Old contents
// are not carried over when it grows, and m_tKept may point into it, so the caller has to set
// m_tKept anew.
u8* CDShowDraw::SaveBuffer(size_t bytes) {
    if (m_pSaveBuf && m_dwSaveSize >= bytes) return m_pSaveBuf.get();
    m_pSaveBuf.reset(new (std::nothrow) u8[bytes]);
    m_dwSaveSize = m_pSaveBuf ? bytes : 0;
    if (!m_pSaveBuf) DecPrintf(0, "(CDShowDraw::Draw) error: 分配解码内存失败2(空指针)===================\n");
    return m_pSaveBuf.get();
}

// Makes all six surfaces or none. The back surface starts at the picture size and is remade by
// DrawSurfaces to fit the window; the last three hold the picture at a half, a quarter and an
// eighth, for 352x288 that is 176x144, 88x72 and 44x36.
bool CDShowDraw::InitSurfaces() {
    if (!corvane::draw::SurfaceBackendAvailable()) return false;
    const s32 w = m_nWidth, h = m_nHeight;
    m_bPrimary = true;
    struct Step {
        std::unique_ptr<Surface>* slot;
        SurfaceFormat format;
        s32 w, h;
        const char* error;
    } steps[] = {
        {&m_lpddsback, SurfaceFormat::Rgb32, w, h, "CreateSurface m_lpddsback error %d\n "},
        {&m_lpddsYUY2Dec, m_nDrawMode == 1 ? SurfaceFormat::Yv12 : SurfaceFormat::Yuy2, w, h,
         "CreateSurface m_lpddsYUY2Dec error %d\n "},
        {&m_lpddsRGBDec, SurfaceFormat::Rgb32, w, h, "CreateSurface m_lpddsRGBDec error %d\n "},
        {&m_lpdds1, SurfaceFormat::Rgb32, w / 2, h / 2, "m_lpdds1->CreateSurface ddrval = %d\n"},
        {&m_lpdds2, SurfaceFormat::Rgb32, w / 4, h / 4, "m_lpdds2->CreateSurface ddrval = %d\n"},
        {&m_lpdds3, SurfaceFormat::Rgb32, w >> 3, h >> 3, "m_lpdds3->CreateSurface ddrval = %d\n"},
    };
    for (const Step& s : steps) {
        *s.slot = Surface::Create(s.format, s.w, s.h);
        if (!*s.slot) {
            DecPrintf(0, s.error, -1);
            // Surfaces made by the earlier steps are dropped too, and m_bPrimary with them, so
            // that Create can fall back to bitmap drawing.
            ReleaseSurfaces();
            return false;
        }
    }
    // Remembers the mode the YUV surface was made for, as m_nDrawMode alone does not change the
    // format of an existing surface.
    m_nSurfaceDrawMode = m_nDrawMode;
    return true;
}

bool CDShowDraw::InitQuad() {
    if (!corvane::draw::SurfaceBackendAvailable()) return false;
    m_bRgbTexture = 0;
    m_pQuadBack = Surface::Create(SurfaceFormat::Rgb32, m_nWidth, m_nHeight);
    if (!m_pQuadBack) {
        DecPrintf(0, "<InitDirectD3D> CreateDevice fail, ddrval is %d\n", -1);
        ReleaseQuad();
        return false;
    }
    // YUY2 is tried first; without it the texture itself is RGB and m_bRgbTexture tells DrawQuad
    // to convert straight into it.
    m_pTexture = Surface::Create(SurfaceFormat::Yuy2, m_nWidth, m_nHeight);
    if (!m_pTexture) {
        DecPrintf(0, "<InitDirectD3D> CreateTexture D3DFMT_YUY2 fail, ddrval is %d\n", -1);
        m_pTexture = Surface::Create(SurfaceFormat::Rgb32, m_nWidth, m_nHeight);
        if (!m_pTexture) {
            DecPrintf(0, "<InitDirectD3D> CreateTexture D3DFMT_X8R8G8B8 fail, ddrval is %d\n", -1);
            ReleaseQuad();
            return false;
        }
        m_bRgbTexture = 1;
    } else {
        // A YUY2 texture needs this RGB companion: DrawQuad blits into it, so the quad is textured
        // from an RGB surface in both cases.
        m_pTextureRgb = Surface::Create(SurfaceFormat::Rgb32, m_nWidth, m_nHeight);
        if (!m_pTextureRgb) {
            DecPrintf(0, "<InitDirectD3D> InitGeometry fail, ddrval is %d\n", -1);
            ReleaseQuad();
            return false;
        }
    }
    // With code 1 the top-left corner takes texture point (1, 0), the picture's top right, which
    // is a quarter turn counter-clockwise. The coordinates are fixed until the next Create.
    m_tQuad = kQuadCoords[(m_nRotation >= 0 && m_nRotation <= 3) ? m_nRotation : 0];
    m_bQuad = true;
    return true;
}

s32 CDShowDraw::SetMediaFormat(const BITMAPINFOHEADER* ptHeader) {
    if (!ptHeader) {
        DecPrintf(0, "(CDShowDraw::SetMediaFormat) error: 参数为NULL===================\n");
        return 0;
    }
    const bool created = m_bCreated || m_bPrimary || m_bQuad || m_bDrawDib;
    if (ptHeader->biWidth != m_nWidth || ptHeader->biHeight != m_nHeight) {
        // The surfaces and buffers are made for the created size; another size would be
        // drawn past their ends.
        if (created) {
            DecPrintf(0, "(CDShowDraw::SetMediaFormat) error: %dx%d is not the created size %dx%d\n", ptHeader->biWidth,
                      ptHeader->biHeight, m_nWidth, m_nHeight);
            return 0;
        }
        // Reached only before a back end exists. A kept picture has the old size and would no
        // longer pass the size check in DrawIn.
        DropSavedPicture();
        m_nWidth = ptHeader->biWidth;
        m_nHeight = ptHeader->biHeight;
    }
    // DrawBitmap allocates this buffer again for the current size when it next needs it.
    m_pRgbBuf.reset();
    ComputeSourceRect();
    m_tHeader = *ptHeader;
    return 1;
}

// The handle is stored before any check, so it is replaced even when 1 (no window) or 3 (no window
// rectangle) is returned. With the quad back end, or before Create, the call returns 0 at once and
// leaves m_bSaveLastFrame as it was.
s32 CDShowDraw::SetPlayWnd(HWND hwnd, BOOL32 bSaveLastFrame) {
    m_hwnd = hwnd;
    if (!m_bDrawDib && !m_bPrimary) return 0;
    // The bitmap path draws into the window's own surface: a handle that is no window has
    // none to give.
    if (m_bDrawDib && hwnd && !IsWindow(hwnd)) return 1;
    RECT rc{};
    if (hwnd && !GetWindowRect(hwnd, &rc)) return 3;
    if (hwnd) m_rcWindow = rc;
    m_bSaveLastFrame = bSaveLastFrame;
    if (!bSaveLastFrame) DropSavedPicture();
    return 0;
}

void CDShowDraw::DropSavedPicture() {
    m_bHasSaved = 0;
    // m_tKept may point into m_pSaveBuf, so it is emptied before the buffer is freed.
    m_tKept = TVideoPicture{};
    m_pSaveBuf.reset();
    m_dwSaveSize = 0;
}

// Derives the visible part of the picture from the margins. Create does not call this, so after a
// change of size SetMediaFormat or SetShowMargins has to run for these fields to match.
void CDShowDraw::ComputeSourceRect() {
    const s32 w = m_nWidth, h = m_nHeight;
    if (m_bCifUnits) {
        // The margins are given as if the picture were 352x288. For a width of 704 with 8 left and
        // 8 right, the left edge is 16 and the visible width 704 - 32 = 672.
        m_nSrcLeft = m_nMarginLeft * w / 352;
        m_nSrcTop = m_nMarginTop * h / 288;
        m_nSrcWidth = w - (m_nMarginLeft + m_nMarginRight) * w / 352;
        m_nSrcHeight = h - (m_nMarginTop + m_nMarginBottom) * h / 288;
    } else {
        m_nSrcLeft = m_nMarginLeft;
        m_nSrcTop = m_nMarginTop;
        m_nSrcWidth = w - (m_nMarginLeft + m_nMarginRight);
        m_nSrcHeight = h - (m_nMarginTop + m_nMarginBottom);
    }
}

void CDShowDraw::SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits) {
    m_nMarginLeft = nLeft;
    m_nMarginTop = nTop;
    m_nMarginRight = nRight;
    m_nMarginBottom = nBottom;
    m_bCifUnits = bCifUnits;
    // Without a size the margins are just stored; SetMediaFormat works them in once it knows the
    // picture.
    if (m_nWidth > 0) ComputeSourceRect();
}

void CDShowDraw::SetDrawCallBack(PDRAWCALLBACK pfn, uintptr_t dwContext) {
    // Null is logged but still stored, which switches the callback off, since the drawing code
    // tests the pointer first.
    if (!pfn) DecPrintf(0, "(CDShowDraw::SetDrawCallBack) error: 参数为NULL===================\n");
    m_pfnDraw = pfn;
    m_dwDrawContext = dwContext;
}

void CDShowDraw::SetIntelligentCallBack(PINTELLIGENTCALLBACK pfn, uintptr_t dwContext) {
    if (!pfn) DecPrintf(0, "(CDShowDraw::SetIntelligentCallBack) error: 参数为NULL===================\n");
    m_pfnIntelligent = pfn;
    m_dwIntelligentContext = dwContext;
}

// Made on first request, and null if memory runs out. Until it exists the intelligent callback is
// not called, even when one is set.
TFrameHdr* CDShowDraw::MetaRecord() {
    if (!m_ptMeta) {
        m_ptMeta.reset(new (std::nothrow) TFrameHdr{});
        if (m_ptMeta) m_ptMeta->m_byMediaType = 255;
    }
    return m_ptMeta.get();
}

s32 CDShowDraw::SetRects(const TDrawRect* ptRects, u8 byCount) {
    {
        std::lock_guard<std::mutex> g(m_rectLock);
        // The list holds 16 records; further ones are not kept.
        m_byRectCount = (ptRects && byCount) ? u8(byCount > kMaxDrawRects ? kMaxDrawRects : byCount) : 0;
        for (int i = 0; i < m_byRectCount; ++i) m_atRects[i] = ptRects[i];
    }
    // The lock is released by now because CreateRect takes the same non-recursive mutex. If there
    // is no window size yet this returns 0, but the stored list stays and Marked tries again at
    // the next picture.
    return CreateRect(m_atRects, m_byRectCount);
}

s32 CDShowDraw::CreateRect(const TDrawRect* ptRects, u8 byCount) {
    RECT rc{};
    // If the window cannot be asked, the last known rectangle serves for the mapping.
    if (m_hwnd && GetWindowRect(m_hwnd, &rc)) m_rcWindow = rc;
    const s32 ww = m_rcWindow.right - m_rcWindow.left, wh = m_rcWindow.bottom - m_rcWindow.top;
    // A window of no width would divide by zero just as one of no height.
    if (m_nWidth <= 0 || m_nHeight <= 0 || wh <= 0 || ww <= 0) return 0;
    std::lock_guard<std::mutex> g(m_rectLock);
    if (!ptRects || !byCount) {
        // An empty list frees the mask; Marked then passes pictures through on the zero count.
        std::vector<u8>().swap(m_vMask);
        return 1;
    }
    TDrawRect copy[kMaxDrawRects];
    const int n = byCount > kMaxDrawRects ? kMaxDrawRects : byCount;
    std::memcpy(copy, ptRects, sizeof(TDrawRect) * size_t(n));
    try {
        // The mask is in picture pixels, so after a window resize the outlines scale along with
        // the picture and need no new mask.
        BuildRectMask(copy, n, m_nWidth, m_nHeight, ww, wh, &m_vMask);
    } catch (const std::bad_alloc&) {
        DecPrintf(0, "(CDShowDraw::CreateRect) error: 分配解码内存失败1(空指针)===================\n");
        return 0;
    }
    return 1;
}

// Red sits in the lowest byte: 0x00FF8010 gives red 0x10, green 0x80 and blue 0xFF. The colour is
// applied at painting time, so the mask stays valid.
void CDShowDraw::SetRectColor(u32 dwColor) {
    std::lock_guard<std::mutex> g(m_rectLock);
    m_byRed = u8(dwColor);
    m_byGreen = u8(dwColor >> 8);
    m_byBlue = u8(dwColor >> 16);
}

s32 CDShowDraw::SetRotationAngle(s32 nCode) {
    m_nRotation = nCode;
    m_bUseQuad = (nCode >= 1 && nCode <= 3) ? 1 : 0;
    return 1;
}

s32 CDShowDraw::RedrawLastFrame() {
    if (!m_bSaveLastFrame || !m_bCreated || !m_bHasSaved) return 0;
    // A copy of the record, so that a held picture keeps its planes for the whole draw even if
    // m_tKept changes meanwhile.
    const TVideoPicture kept = m_tKept;
    // The copy is the renderer's own: outlines go into it as into a caller's picture.
    u8* own = kept.pbyY == m_pSaveBuf.get() ? m_pSaveBuf.get() : nullptr;
    s32 ww = 0, wh = 0;
    if (!WindowReady(&ww, &wh)) return 0;
    // The redraw flag is 1, otherwise DrawIn could keep the picture again instead of showing it.
    return DrawIn(kept, own, 1, ww, wh);
}

s32 CDShowDraw::ClearLastFrame() {
    if (m_bSaveLastFrame && m_bHasSaved) {
        // Only the renderer's own copy is blackened (luma 16, chroma 128); the planes of a held
        // picture belong to the decoder and are merely let go.
        if (m_tKept.pbyY && m_tKept.pbyY == m_pSaveBuf.get()) {
            const size_t y = size_t(m_nWidth) * m_nHeight;
            std::memset(m_pSaveBuf.get(), 16, y);
            std::memset(m_pSaveBuf.get() + y, 128, y / 2);
        }
        m_bHasSaved = 0;
        m_tKept = TVideoPicture{};
    }
    return 1;
}

bool CDShowDraw::GetLastFrame(std::vector<u8>* pOut) {
    if (!pOut || !m_bHasSaved || !m_tKept.IsValid()) return false;
    if (g_nDecDebugLevel == 1)
        if (const u8* flat = Flat(m_tKept)) DumpBytes("e:\\GetLastFrame", flat, m_tKept.Bytes());
    // Null for the writable picture sends the outlines into the work buffer, so a snapshot leaves
    // the kept picture unmarked.
    const TVideoPicture marked = Marked(m_tKept, nullptr);
    if (marked.IsEmpty()) return false;
    pOut->resize(marked.Bytes());
    marked.CopyTo(pOut->data());
    return true;
}

// Gives the picture as one contiguous block, without a copy when it already is one. Otherwise the
// result lies in m_vWork and holds only until Flat or Marked writes there again; null means no
// memory.
const u8* CDShowDraw::Flat(const TVideoPicture& pic) {
    if (pic.IsContiguous()) return pic.pbyY;
    try {
        if (m_vWork.size() < pic.Bytes()) m_vWork.resize(pic.Bytes());
    } catch (const std::bad_alloc&) {
        DecPrintf(0, "(CDShowDraw::Draw) error: 分配解码内存失败1(空指针)===================\n");
        return nullptr;
    }
    pic.CopyTo(m_vWork.data());
    return m_vWork.data();
}

TVideoPicture CDShowDraw::Marked(const TVideoPicture& pic, u8* pbyWritable) {
    u8 count;
    {
        std::lock_guard<std::mutex> g(m_rectLock);
        // The count is read under the lock, which is then let go, because CreateRect below locks
        // the same mutex.
        count = m_byRectCount;
    }
    if (!count) return pic;
    const size_t pixels = size_t(m_nWidth) * m_nHeight;
    bool rebuild;
    {
        std::lock_guard<std::mutex> g(m_rectLock);
        // A mask of another size is missing or belongs to an earlier picture size; painting with
        // it would run past its end.
        rebuild = m_vMask.size() != pixels;
    }
    if (rebuild) CreateRect(m_atRects, count);
    std::lock_guard<std::mutex> g(m_rectLock);
    // The rebuild can fail, for instance without a window size; the picture is then shown without
    // outlines.
    if (m_vMask.size() != pixels) return pic;
    if (pbyWritable) {  // the caller's own contiguous picture, changed in place
        DrawMaskOnYuv(m_vMask.data(), pbyWritable, m_nHeight, m_nWidth, m_byRed, m_byGreen, m_byBlue);
        return pic;
    }
    // The outlines go into a copy: the planes may be the decoder's, which it decodes from.
    if (pic.pbyY != m_vWork.data()) {
        try {
            if (m_vWork.size() < pic.Bytes()) m_vWork.resize(pic.Bytes());
        } catch (const std::bad_alloc&) {
            // An empty picture reports the lack of memory; DrawIn and GetLastFrame test for it and
            // give up.
            return TVideoPicture{};
        }
        pic.CopyTo(m_vWork.data());
    }
    DrawMaskOnYuv(m_vMask.data(), m_vWork.data(), m_nHeight, m_nWidth, m_byRed, m_byGreen, m_byBlue);
    return TVideoPicture::Contiguous(m_vWork.data(), m_nWidth, m_nHeight);
}

// Tests the flags in the same order as DrawIn, so the answer names the back end that really draws.
CDShowDraw::Backend CDShowDraw::ActiveBackend() const {
    if (m_bDrawDib) return Backend::Bitmap;
    if (m_bPrimary) return Backend::Surfaces;
    if (m_bQuad) return Backend::Quad;
    return Backend::None;
}

void CDShowDraw::CountInterval() {
    if (!g_bDrawIntervalLog) return;
    TDrawIntervalStat& t = m_tInterval;
    const u32 now = timeGetTime();
    // Unsigned subtraction survives the wrap of the millisecond clock: from 4294967290 to 10 gives
    // 16, which falls into bin 1.
    const u32 d = now - t.dwLastTime;
    t.dwLastTime = now;
    if (d > t.dwMax)
        t.dwMax = d;
    else if (d < t.dwMin)
        t.dwMin = d;
    for (int i = 0; i < 10; ++i) {
        if (d < g_adwDrawIntervalBound[i]) {
            ++t.adwBin[i];
            break;
        }
    }
    ++t.dwCount;
    if (!g_bDrawIntervalShow) return;
    DecPrintf(0, "\n---Draw Interval Info begin---\n");
    DecPrintf(0, "Min: %u, Max: %u\n", t.dwMin, t.dwMax);
    DecPrintf(0, "00~%u:%u\n", g_adwDrawIntervalBound[0], t.adwBin[0]);
    for (int i = 1; i < 10; ++i)
        DecPrintf(0, "%u~%u:%u\n", g_adwDrawIntervalBound[i - 1], g_adwDrawIntervalBound[i], t.adwBin[i]);
    DecPrintf(0, "\n---Draw Interval Info end---\n");
    // A report covers the draws since the previous one, and clearing the request below makes it
    // print once.
    ResetInterval(&t);
    g_bDrawIntervalShow = 0;
}

// Reads the window size and refreshes m_rcWindow. A window of zero width or height also gives
// false, but is not recorded as an error.
bool CDShowDraw::WindowReady(s32* pnWndW, s32* pnWndH) {
    SetLastError(0);
    RECT rc{};
    if (!m_hwnd || !GetWindowRect(m_hwnd, &rc)) {
        g_wLastDrawError = DRAW_ERR_INVALID_WINDOW;
        g_hLastDrawErrorWnd = m_hwnd;
        // The error callback fires once per run of failures; the counter returns to 0 when the
        // window answers again. A null handle is recorded but not reported through the callback.
        if (m_nWindowFailures == 0 && m_hwnd) {
            if (m_pfnError) m_pfnError(DRAW_ERR_WINDOW_GONE, m_hwnd);
            ++m_nWindowFailures;
        }
        return false;
    }
    m_nWindowFailures = 0;
    m_rcWindow = rc;
    *pnWndW = rc.right - rc.left;
    *pnWndH = rc.bottom - rc.top;
    return *pnWndW > 0 && *pnWndH > 0;
}

s32 CDShowDraw::Draw(u8* pbyPic, s32 nLen, BOOL32 bRedrawAction) {
    s32 ww = 0, wh = 0;
    if (!WindowReady(&ww, &wh)) return 0;
    // At the largest size Create accepts, 16384x16384, pixels * 3 is 805306368 and still fits an
    // s32.
    const s32 pixels = m_nWidth * m_nHeight;
    // For 352x288 the accepted lengths are 152064 and 202752 bytes; the picture is read as I420 in
    // both cases.
    if (!pbyPic || pixels <= 0 || (nLen != pixels * 3 / 2 && nLen != pixels * 2)) return 0;
    // The caller's buffer is passed as writable too, so outlines are painted directly into it.
    return DrawIn(TVideoPicture::Contiguous(pbyPic, m_nWidth, m_nHeight), pbyPic, bRedrawAction, ww, wh);
}

s32 CDShowDraw::DrawPicture(const TVideoPicture& tPic, BOOL32 bRedrawAction) {
    s32 ww = 0, wh = 0;
    if (!WindowReady(&ww, &wh)) return 0;
    return DrawIn(tPic, nullptr, bRedrawAction, ww, wh);
}

s32 CDShowDraw::DrawIn(const TVideoPicture& tPic, u8* pbyWritable, BOOL32 bRedrawAction, s32 ww, s32 wh) {
    if (!tPic.IsValid() || tPic.nWidth != m_nWidth || tPic.nHeight != m_nHeight) return 0;
    if (g_nDecDebugLevel == 1)
        if (const u8* flat = Flat(tPic)) DumpBytes("e:\\Draw", flat, tPic.Bytes());

    // A fresh picture is just kept here and 1 is returned without drawing; it reaches the window
    // through a call with the redraw flag, such as RedrawLastFrame.
    if (m_bSaveLastFrame && !bRedrawAction && m_bCreated && m_bFreshPicture == 1) {
        if (tPic.pHold) {
            m_tKept = tPic;  // held: its planes stay as they are while this copy lives
        } else if (u8* copy = SaveBuffer(tPic.Bytes())) {
            tPic.CopyTo(copy);
            m_tKept = TVideoPicture::Contiguous(copy, m_nWidth, m_nHeight);
        } else {
            DecPrintf(0, "(CDShowDraw::Draw) error: picture of %zu bytes not kept\n", tPic.Bytes());
            return 1;
        }
        m_bHasSaved = 1;
        return 1;
    }

    // A hidden play window (a pane outside the layout) shows nothing: its picture stays kept
    // for snapshots and redraws, but is neither marked, converted, scaled nor drawn over.
    if (!IsWindowVisible(m_hwnd)) return 1;

    const TVideoPicture pic = Marked(tPic, pbyWritable);
    if (pic.IsEmpty()) return 0;
    if (m_bDrawDib) return DrawBitmap(pic, ww, wh);
    if (m_bPrimary) return DrawSurfaces(pic, ww, wh);
    if (m_bQuad) DrawQuad(pic, ww, wh);
    return 1;
}

s32 CDShowDraw::DrawSurfaces(const TVideoPicture& pic, s32 ww, s32 wh) {
    CountInterval();
    const s32 w = m_nWidth, h = m_nHeight;
    // The back surface follows the window size, while the other surfaces follow the picture size.
    if (m_lpddsback->Width() != ww || m_lpddsback->Height() != wh) {
        // The old surface stays until a new one exists, so a failure leaves a usable renderer.
        auto back = Surface::Create(SurfaceFormat::Rgb32, ww, wh);
        if (!back) {
            DecPrintf(0, "CreateSurface m_lpddsback error %d\n ", -1);
            return 0;
        }
        m_lpddsback = std::move(back);
    }
    // The vertical-sync wait has no counterpart here: the window layer presents whole frames.

    s32 level = 0;
    // Counts how often the picture can be halved before the final scaling. A 1920x1080 picture in
    // a 400x300 window is below 960 and 480 wide but not below 240, so the level is 2.
    if (ww < w / 2 || wh < h / 2) ++level;
    if (ww < w / 4 || wh < h / 4) ++level;
    if (ww < w / 8 || wh < h / 8) ++level;
    const bool forced = m_byForcedZoom != kDrawZoomAuto;
    const RECT dst{0, 0, ww, wh};
    // Any of these conditions needs the intermediate surfaces, so the direct conversion into the
    // window is left to the remaining case.
    if (m_nDrawMode != 1 && !m_pfnIntelligent && !forced && g_nDecDebugLevel != 28) {
        // The plain case: one conversion of the picture, scaled to the window's size straight
        // into the window, the draw callback over it.
        m_nLastDrawMode = m_nSurfaceDrawMode;
        m_nLastZoom = level;
        return corvane::draw::DrawI420ToWindow(m_hwnd, dst, pic.Planes(), SourceRect(), *m_lpddsback,
                                               m_pfnDraw ? &CDShowDraw::PaintOver : nullptr, this)
                   ? 1
                   : 0;
    }

    Surface& yuv = *m_lpddsYUY2Dec;
    if (yuv.Format() == SurfaceFormat::Yv12) {
        // Luma compressed into 16..235, then the V and the U plane.
        const s32 pitch = yuv.Pitch();
        u8* d = yuv.Bits();
        for (s32 y = 0; y < h; ++y) {
            const u8* s = pic.pbyY + size_t(y) * pic.nYStride;
            u8* row = d + size_t(y) * pitch;
            for (s32 x = 0; x < w; ++x) {
                // 0 becomes 16, and 255 becomes (56100 >> 8) + 16 = 235.
                const int v = ((s[x] * 220) >> 8) + 16;
                row[x] = u8(v > 255 ? 255 : v);
            }
        }
        // V comes before U, each with half the luma pitch. With pitch 352 and height 288, V starts
        // at byte 101376 and U at 126720.
        u8* dv = d + size_t(pitch) * h;
        u8* du = dv + size_t(pitch / 2) * (h / 2);
        for (s32 y = 0; y < h / 2; ++y) {
            std::memcpy(dv + size_t(y) * (pitch / 2), pic.pbyV + size_t(y) * pic.nUVStride, size_t(w / 2));
            std::memcpy(du + size_t(y) * (pitch / 2), pic.pbyU + size_t(y) * pic.nUVStride, size_t(w / 2));
        }
    } else {
        const u8* flat = Flat(pic);
        if (!flat) return 0;
        if (m_bPlainYuy2)
            I420ToYUY2Plain(flat, yuv.Bits(), w, h, yuv.Pitch());
        else
            I420ToYUY2(flat, yuv.Bits(), w, h, yuv.Pitch());
    }
    m_nLastDrawMode = m_nSurfaceDrawMode;
    if (g_nDecDebugLevel == 28) DumpBytes("c:\\UYVY", yuv.Bits(), yuv.Size());

    Surface* source = &yuv;
    // The callback draws on an RGB surface of the full picture size before any scaling, so its
    // marks shrink together with the picture.
    if (m_pfnIntelligent) {
        if (!corvane::draw::Blit(*m_lpddsRGBDec, Whole(*m_lpddsRGBDec), yuv, Whole(yuv))) {
            DecPrintf(0, "m_lpddsRGBDec->Blt :%d\n", -1);
            auto rgb = Surface::Create(SurfaceFormat::Rgb32, w, h);
            if (!rgb) {
                DecPrintf(0, "CreateSurface m_lpddsRGBDec error2\n");
                return 0;
            }
            m_lpddsRGBDec = std::move(rgb);
        }
        if (m_ptMeta) {
            corvane::draw::DrawContext dc = m_lpddsRGBDec->Context(m_hwnd, w, h);
            m_pfnIntelligent(&dc, m_ptMeta.get(), m_dwIntelligentContext);
        }
        source = m_lpddsRGBDec.get();
    }

    const s32 zoom = forced ? m_byForcedZoom : level;
    m_nLastZoom = zoom;
    const RECT src = SourceRect();
    Surface* chain[3] = {m_lpdds1.get(), m_lpdds2.get(), m_lpdds3.get()};
    // Each step reads the surface filled by the one before, so the order matters. The margins are
    // cut off in this first step, which is why later ones copy whole surfaces.
    if (zoom >= 1 && !corvane::draw::Blit(*chain[0], Whole(*chain[0]), *source, src))
        DecPrintf(0, " m_lpdds1->Blt errror %d\n", -1);
    if (zoom >= 2 && !corvane::draw::Blit(*chain[1], Whole(*chain[1]), *chain[0], Whole(*chain[0])))
        DecPrintf(0, " m_lpdds2->Blt errror %d\n", -1);
    if (zoom >= 3 && !corvane::draw::Blit(*chain[2], Whole(*chain[2]), *chain[1], Whole(*chain[1])))
        DecPrintf(0, " m_lpdds3->Blt errror %d\n", -1);

    if (level > 0 && !forced) {
        Surface* last = chain[(level > 3 ? 3 : level) - 1];
        corvane::draw::Blit(*m_lpddsback, dst, *last, Whole(*last));
    } else {
        corvane::draw::Blit(*m_lpddsback, dst, *source, src);
    }
    return PresentBack(dst);
}

void CDShowDraw::PaintOver(corvane::draw::DrawContext* dc, void* self) {
    auto* d = static_cast<CDShowDraw*>(self);
    // No null test is needed: DrawSurfaces passes this function on only while m_pfnDraw is set,
    // with itself as self.
    d->m_pfnDraw(dc, d->m_dwDrawContext);
}

s32 CDShowDraw::PresentBack(const RECT& dst) {
    // The callback paints before the surface is presented, so its drawing and the picture appear
    // in the same frame.
    if (m_pfnDraw) {
        corvane::draw::DrawContext dc = m_lpddsback->Context(m_hwnd, m_nWidth, m_nHeight);
        m_pfnDraw(&dc, m_dwDrawContext);
    }
    corvane::draw::PresentToWindow(m_hwnd, dst, *m_lpddsback, dst);
    return 1;
}

void CDShowDraw::DrawQuad(const TVideoPicture& pic, s32 ww, s32 wh) {
    CountInterval();
    const auto t0 = std::chrono::steady_clock::now();
    const s32 w = m_nWidth, h = m_nHeight;
    Surface& tex = *m_pTexture;
    // This conversion takes separate planes and strides, whereas the YUY2 one needs the picture as
    // a single block.
    if (m_bRgbTexture) {
        I420ToRgb32(tex.Bits(), tex.Pitch(), pic.pbyY, pic.pbyU, pic.pbyV, pic.nYStride, pic.nUVStride, w, h, 0);
    } else {
        const u8* flat = Flat(pic);
        if (!flat) return;
        I420ToYUY2(flat, tex.Bits(), w, h, tex.Pitch());
        if (!corvane::draw::Blit(*m_pTextureRgb, Whole(*m_pTextureRgb), tex, Whole(tex))) {
            if (g_nDecDebugLevel) DecPrintf(0, "<CDShowDraw::D3DDraw> RenderSample fail,ddrval is %d\n", -1);
            return;
        }
    }
    Surface& back = *m_pQuadBack;
    back.Fill(0);
    corvane::draw::DrawTexturedQuad(back, m_bRgbTexture ? tex : *m_pTextureRgb, m_tQuad);
    // Beyond the record itself, this back end also wants a non-zero data size before it calls the
    // intelligent callback.
    if (m_pfnIntelligent && m_ptMeta && m_ptMeta->m_dwDataSize != 0) {
        corvane::draw::DrawContext dc = back.Context(m_hwnd, w, h);
        m_pfnIntelligent(&dc, m_ptMeta.get(), m_dwIntelligentContext);
    }
    if (m_pfnDraw) {
        corvane::draw::DrawContext dc = back.Context(m_hwnd, w, h);
        m_pfnDraw(&dc, m_dwDrawContext);
    }
    // The back surface has the picture size and is scaled to the window only here, so the margins
    // are cut after the rotation.
    if (!corvane::draw::PresentToWindow(m_hwnd, RECT{0, 0, ww, wh}, back, SourceRect()))
        DecPrintf(11, "<CDShowDraw::D3DDraw> RenderTOSrceen fail,ddrval is %d\n", -1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    DecPrintf(27, "<D3DDraw>%f \n", ms);
}

s32 CDShowDraw::DrawBitmap(const TVideoPicture& pic, s32 ww, s32 wh) {
    const s32 w = m_nWidth, h = m_nHeight;
    std::unique_ptr<Surface> memory;
    // With a draw callback the picture goes to a memory surface first, so that both reach the
    // window together; without one it is drawn straight into the window.
    if (m_pfnDraw) {
        memory = Surface::Create(SurfaceFormat::Rgb32, ww, wh);
        if (!memory) return 0;
    }
    if (!m_pRgbBuf) {
        m_pRgbBuf.reset(new (std::nothrow) u8[size_t(w) * h * 4]);
        if (!m_pRgbBuf) {
            DecPrintf(0, "(CDShowDraw::Draw) error: 分配解码内存失败1(空指针)===================\n");
            return 0;
        }
    }
    // The last argument is 1 here and 0 in DrawQuad, to suit the bottom-up drawing calls below.
    I420ToRgb32(m_pRgbBuf.get(), w * 4, pic.pbyY, pic.pbyU, pic.pbyV, pic.nYStride, pic.nUVStride, w, h, 1);
    const RECT dst{0, 0, ww, wh};
    const RECT src = SourceRect();
    const bool drawn = memory ? corvane::draw::DrawBottomUpBitmap(*memory, dst, m_pRgbBuf.get(), w, h, src)
                              : corvane::draw::DrawBottomUpBitmapToWindow(m_hwnd, dst, m_pRgbBuf.get(), w, h, src);
    if (!drawn) return 0;
    if (memory) {
        corvane::draw::DrawContext dc = memory->Context(m_hwnd, w, h);
        m_pfnDraw(&dc, m_dwDrawContext);
        corvane::draw::PresentToWindow(m_hwnd, dst, *memory, dst);
    }
    return 1;
}

// Before the first failure this prints 0 for both values.
void DrawErrorShow() {
    DecPrintf(0, "Wnd : %lld; ErrorCode: %d\n", static_cast<long long>(reinterpret_cast<intptr_t>(g_hLastDrawErrorWnd)),
              g_wLastDrawError);
}

void DrawIntervalLogOn(s32 nValue) { g_bDrawIntervalLog = nValue != 0; }

// Only a request: the next renderer that counts an interval prints its own figures and clears the
// flag. While the interval log is off the request stays pending.
void DrawIntervalShow() { g_bDrawIntervalShow = 1; }
