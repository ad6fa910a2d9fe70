// The video decoder's output object: owns the renderer and serialises every call into its
// drawing state with one lock; draws I420 pictures into the play window and keeps the last
// picture for redraws and snapshots.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "compat/vfw/vfw.h"
#include "media/codec/decoder_types.h"
#include "media/codec/dshow_draw.h"

class CVxvVideoOut {
public:
    CVxvVideoOut();
    virtual ~CVxvVideoOut();
    CVxvVideoOut(const CVxvVideoOut&) = delete;
    CVxvVideoOut& operator=(const CVxvVideoOut&) = delete;

    // Prepares drawing of width x height pictures; 1 when ready.
    s32 SetFormat(TDecoderParam* ptParam, TDecoderState* ptState, s32 nWidth, s32 nHeight);
    // Draws a contiguous I420 picture; 1 when drawn or kept.
    s32 Draw(u8* pbyPic, s32 nLen);
    // Draws a picture where it lies (the decoder's planes, held by the picture): a fresh one is
    // kept by holding it, without a copy. Analysis outlines go into a copy of it.
    s32 DrawPicture(const TVideoPicture& tPic);
    s32 ClearWindow();
    s32 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame);
    // Stores the play window in the parameter record under the drawing lock: the decode
    // thread reads it there while it prepares drawing or clears the window.
    void SetParamWindow(TDecoderParam* ptParam, HWND hwnd);
    s32 SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits);
    s32 RedrawLastFrame();
    // The pictures the renderer drew while the draw-interval log was on.
    u32 DrawnFrames();
    // A copy of the kept picture (I420, width x height); false when none is kept.
    bool GetLastFrame(std::vector<u8>* pOut, s32* pnWidth, s32* pnHeight);
    BOOL32 IsSaveLastFrame();
    s32 SetDrawCallBack(PDRAWCALLBACK pfn, uintptr_t dwContext);
    s32 SetIntelligentCallBack(PINTELLIGENTCALLBACK pfn, uintptr_t dwContext);
    s32 SetRects(const TDrawRect* ptRects, u8 byCount);
    s32 SetRectColor(u32 dwColor);  // 0x00BBGGRR
    s32 SetChgYuv(BOOL32 bPlain);
    void SetErrorCallBack(PDRAWERRORCALLBACK pfn, uintptr_t dwContext);
    void SetRotationAngle(s32 nCode);
    s32 SetZoomLevel(u8 byLevel);
    void SetDrawMode(s32 nMode);
    void SetVerticalSync(BOOL32 bOn);
    // The fresh-picture marker of the next draw: 1 newly decoded, 0 shown again.
    void SetFreshPicture(BOOL32 bFresh);
    // The analysis record the intelligent callback receives (made on first use); null
    // while no intelligent callback is set.
    TFrameHdr* GetMetaRecord();
    CDShowDraw* Renderer() { return m_pcDraw; }

private:
    CDShowDraw* m_pcDraw = nullptr;
    BITMAPINFOHEADER m_tOutHeader{};
    s32 m_nWidth = 0;
    s32 m_nHeight = 0;
    RECT m_rcClient{};
    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;
    BOOL32 m_bRecreate = 0;
    BOOL32 m_bKeepLastFrame = 1;
    std::mutex m_lock;
    bool m_bHasIntelligent = false;
};
