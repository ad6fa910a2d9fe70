// The renderer of the video decoder: draws I420 pictures into the play window through one
// of three back ends chosen at creation (the rotating 3D quad, the off-screen surfaces with
// halving zoom, or the bitmap fall-back), with display margins, analysis rectangles,
// callbacks over the drawn picture, the kept last picture and draw-interval statistics.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "compat/draw/draw.h"
#include "compat/draw/quad.h"
#include "compat/draw/surface.h"
#include "compat/vfw/vfw.h"  // BITMAPINFOHEADER
#include "media/codec/draw_mask.h"
#include "media/codec/video_picture.h"
#include "media/transport/medianet_types.h"

// Callbacks. The drawing surface is the context of the picture just drawn: the window-sized
// back surface, the picture-sized RGB surface (analysis callback) or the 3D back buffer.
typedef void (*PDRAWCALLBACK)(corvane::draw::DrawContext* ptSurface, uintptr_t dwContext);
typedef void (*PINTELLIGENTCALLBACK)(corvane::draw::DrawContext* ptSurface, TFrameHdr* ptMeta, uintptr_t dwContext);
typedef void (*PDRAWERRORCALLBACK)(u32 dwErrorCode, HWND hwnd);

constexpr u32 DRAW_ERR_WINDOW_GONE = 6301;
constexpr u16 DRAW_ERR_INVALID_WINDOW = 1400;
constexpr int kMaxDrawRects = 16;
constexpr u8 kDrawZoomAuto = 255;

// Draw-interval histogram (ms): bins below 15, 25, 33, 38, 40, 42, 50, 62, 100 and above.
struct TDrawIntervalStat {
    u32 adwBin[10];
    u32 dwMax;
    u32 dwMin;
    u32 dwLastTime;
    u32 dwCount;
};
extern const u32 g_adwDrawIntervalBound[10];

// Process-wide draw state of the debug commands.
extern u16 g_wLastDrawError;
extern HWND g_hLastDrawErrorWnd;
extern BOOL32 g_bDrawIntervalLog;
extern BOOL32 g_bDrawIntervalShow;

class CDShowDraw {
public:
    CDShowDraw();
    virtual ~CDShowDraw();
    CDShowDraw(const CDShowDraw&) = delete;
    CDShowDraw& operator=(const CDShowDraw&) = delete;

    s32 Create(s32 nWidth, s32 nHeight, HWND hwnd);
    s32 SetMediaFormat(const BITMAPINFOHEADER* ptHeader);
    s32 SetPlayWnd(HWND hwnd, BOOL32 bSaveLastFrame);
    // A contiguous I420 picture (Y, U, V back to back) of the created size.
    s32 Draw(u8* pbyPic, s32 nLen, BOOL32 bRedrawAction);
    // A picture where it lies (the decoder's planes). A fresh one that is kept is held, not
    // copied, when it has a holder; the planes are only read.
    s32 DrawPicture(const TVideoPicture& tPic, BOOL32 bRedrawAction);
    s32 RedrawLastFrame();
    s32 ClearLastFrame();
    // The kept picture as contiguous I420, the analysis outlines painted over it as they are
    // drawn; false when none is kept.
    bool GetLastFrame(std::vector<u8>* pOut);
    void SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits);
    void SetDrawCallBack(PDRAWCALLBACK pfn, uintptr_t dwContext);
    void SetIntelligentCallBack(PINTELLIGENTCALLBACK pfn, uintptr_t dwContext);
    s32 SetRects(const TDrawRect* ptRects, u8 byCount);
    s32 CreateRect(const TDrawRect* ptRects, u8 byCount);
    void SetRectColor(u32 dwColor);
    s32 SetRotationAngle(s32 nCode);
    void SetVerticalSync(BOOL32 bOn) { m_bVerticalSync = bOn; }
    BOOL32 IsCreated() const { return m_bCreated; }

    // Single-word settings.
    void SetDrawMode(s32 nMode) { m_nDrawMode = nMode; }
    s32 DrawMode() const { return m_nDrawMode; }
    s32 LastDrawMode() const { return m_nLastDrawMode; }
    void SetPlainConversion(BOOL32 b) { m_bPlainYuy2 = b; }
    void SetZoomLevel(u8 byLevel) { m_byForcedZoom = byLevel; }
    void SetErrorCallBack(PDRAWERRORCALLBACK pfn, uintptr_t dwContext) {
        m_pfnError = pfn;
        m_dwErrorContext = dwContext;
    }
    void SetFreshPicture(BOOL32 bFresh) { m_bFreshPicture = bFresh; }
    BOOL32 HasSavedPicture() const { return m_bHasSaved; }
    BOOL32 IsSaveLastFrame() const { return m_bSaveLastFrame; }
    s32 Width() const { return m_nWidth; }
    s32 Height() const { return m_nHeight; }
    // The analysis record handed to the intelligent callback; made on first use.
    TFrameHdr* MetaRecord();

    // What tests and the debug commands read.
    enum class Backend { None, Quad, Surfaces, Bitmap };
    Backend ActiveBackend() const;
    RECT SourceRect() const { return RECT{m_nSrcLeft, m_nSrcTop, m_nSrcLeft + m_nSrcWidth, m_nSrcTop + m_nSrcHeight}; }
    s32 LastZoomLevel() const { return m_nLastZoom; }
    const TVideoPicture& KeptPicture() const { return m_tKept; }
    size_t KeepBufferBytes() const { return m_pSaveBuf ? m_dwSaveSize : 0; }
    const TDrawIntervalStat& IntervalStat() const { return m_tInterval; }

private:
    void ReleaseAll();
    void ReleaseSurfaces();
    void ReleaseQuad();
    bool InitSurfaces();
    bool InitQuad();
    void ComputeSourceRect();
    void DropSavedPicture();
    // The buffer for a kept picture that must be copied, of at least `bytes`; made on first
    // use (null when it cannot be).
    u8* SaveBuffer(size_t bytes);
    // The picture as one contiguous block: itself when it is one, else its copy in the
    // work buffer (null when that cannot be made).
    const u8* Flat(const TVideoPicture& pic);
    // The play window's size into the arguments; false (the failure reported) when it is gone
    // or empty.
    bool WindowReady(s32* pnWndW, s32* pnWndH);
    s32 DrawIn(const TVideoPicture& tPic, u8* pbyWritable, BOOL32 bRedrawAction, s32 nWndW, s32 nWndH);
    // The picture with the analysis outlines painted into it: in place when it is the
    // caller's own contiguous buffer (`pbyWritable`), else into a copy (the decoder's planes
    // are never written); the picture itself when no outline is set.
    TVideoPicture Marked(const TVideoPicture& pic, u8* pbyWritable);
    void CountInterval();
    s32 DrawSurfaces(const TVideoPicture& pic, s32 nWndW, s32 nWndH);
    // The back surface (with the draw callback over it) onto the window.
    s32 PresentBack(const RECT& dst);
    // The draw callback, called over the window's surface by the plain drawing.
    static void PaintOver(corvane::draw::DrawContext* dc, void* self);
    void DrawQuad(const TVideoPicture& pic, s32 nWndW, s32 nWndH);
    s32 DrawBitmap(const TVideoPicture& pic, s32 nWndW, s32 nWndH);

    BOOL32 m_bFreshPicture = 0;  // written before each draw: 1 newly decoded, 0 shown again
    // Off-screen surfaces. The primary surface is the play window itself.
    bool m_bPrimary = false;
    std::unique_ptr<corvane::draw::Surface> m_lpddsback;
    std::unique_ptr<corvane::draw::Surface> m_lpddsYUY2Dec;
    std::unique_ptr<corvane::draw::Surface> m_lpddsRGBDec;
    // 3D quad: back buffer, picture texture (YUY2 or RGB32), its RGB form for sampling.
    bool m_bQuad = false;
    std::unique_ptr<corvane::draw::Surface> m_pQuadBack;
    std::unique_ptr<corvane::draw::Surface> m_pTexture;
    std::unique_ptr<corvane::draw::Surface> m_pTextureRgb;
    corvane::draw::QuadCoords m_tQuad{};

    s32 m_nMarginLeft = 0, m_nMarginTop = 0, m_nMarginRight = 0, m_nMarginBottom = 0;
    BOOL32 m_bCifUnits = 0;
    s32 m_nSrcLeft = 0, m_nSrcTop = 0, m_nSrcWidth = 0, m_nSrcHeight = 0;
    s32 m_nWidth = 0;
    s32 m_nHeight = 0;
    RECT m_rcWindow{};
    HWND m_hwnd = nullptr;

    BITMAPINFOHEADER m_tHeader{};
    bool m_bDrawDib = false;

    BOOL32 m_bPlainYuy2 = 0;
    PDRAWERRORCALLBACK m_pfnError = nullptr;
    uintptr_t m_dwErrorContext = 0;
    s32 m_nRotation = 0;
    BOOL32 m_bUseQuad = 0;
    BOOL32 m_bRgbTexture = 0;

    bool m_bCreated = false;  // made for a picture size
    std::unique_ptr<u8[]> m_pSaveBuf;
    size_t m_dwSaveSize = 0;
    TVideoPicture m_tKept;    // held with its holder, or the copy in m_pSaveBuf
    std::vector<u8> m_vWork;  // outlines painted, or a picture made contiguous
    BOOL32 m_bHasSaved = 0;
    BOOL32 m_bSaveLastFrame = 1;

    PINTELLIGENTCALLBACK m_pfnIntelligent = nullptr;
    uintptr_t m_dwIntelligentContext = 0;
    std::unique_ptr<TFrameHdr> m_ptMeta;

    s32 m_nDrawMode = 0;
    s32 m_nLastDrawMode = 0;
    s32 m_nSurfaceDrawMode = 0;  // the draw mode the YUV surface was made for

    PDRAWCALLBACK m_pfnDraw = nullptr;
    uintptr_t m_dwDrawContext = 0;

    TDrawRect m_atRects[kMaxDrawRects] = {};
    u8 m_byRectCount = 0;
    std::vector<u8> m_vMask;
    u8 m_byRed = 255, m_byGreen = 255, m_byBlue = 111;

    std::unique_ptr<u8[]> m_pRgbBuf;

    TDrawIntervalStat m_tInterval{};
    BOOL32 m_bVerticalSync = 0;
    u8 m_byForcedZoom = kDrawZoomAuto;
    s32 m_nLastZoom = 0;

    std::unique_ptr<corvane::draw::Surface> m_lpdds1;
    std::unique_ptr<corvane::draw::Surface> m_lpdds2;
    std::unique_ptr<corvane::draw::Surface> m_lpdds3;

    std::mutex m_rectLock;
    s32 m_nWindowFailures = 0;
};

// The debug commands' work: print the last failed window and draw error, switch the
// draw-interval logging, ask for one print of the histogram.
void DrawErrorShow();
void DrawIntervalLogOn(s32 nValue);
void DrawIntervalShow();
