// The video decoder's output object: draws I420 pictures into the play window and keeps
// the last picture for redraws and snapshots.
#pragma once

#include <mutex>
#include <vector>

#include "compat/draw/draw.h"
#include "media/codec/decoder_types.h"

class CVxvVideoOut {
public:
    CVxvVideoOut() = default;
    virtual ~CVxvVideoOut() = default;

    s32 SetPlayHwnd(HWND hwnd, BOOL32 bKeepLastFrame);
    // Prepares drawing of width x height pictures; 1 when ready.
    s32 SetFormat(TDecoderParam* ptParam, TDecoderState* ptState, s32 nWidth, s32 nHeight);
    s32 Draw(const u8* pbyPic, s32 nLen);
    s32 ClearWindow();
    s32 RedrawLastFrame();
    BOOL32 IsSaveLastFrame() const { return m_bKeepLastFrame; }
    // The kept picture (I420, width x height); false when none is kept.
    bool GetLastFrame(std::vector<u8>* pOut, s32* pnWidth, s32* pnHeight);
    corvane::draw::VideoPainter& Painter() { return m_painter; }

private:
    std::mutex m_lock;
    corvane::draw::VideoPainter m_painter;
    TDecoderParam* m_ptParam = nullptr;
    s32 m_nWidth = 0;
    s32 m_nHeight = 0;
    BOOL32 m_bKeepLastFrame = 1;
    std::vector<u8> m_last;
};
