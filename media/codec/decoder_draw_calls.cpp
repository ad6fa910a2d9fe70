// The decoder's drawing settings: guards, then the video part's renderer.
#include <vector>

#include "media/codec/decoder.h"
#include "media/codec/video_dec.h"
#include "media/codec/video_out.h"

// A renderer result of true becomes 0 here and false becomes 1. A missing video part gives Code()
// instead, so callers should test for nonzero rather than for 1.
u16 CVxvDecoder::SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits) {
    if (!Marked("SetShowMargins")) return 1;
    if (!NeedVideo()) return Code();
    if (!(m_ptParam->m_byMask & 1)) return Code();
    return m_pcVideo->VideoOut()->SetShowMargins(nLeft, nTop, nRight, nBottom, bCifUnits) ? 0 : 1;
}

u16 CVxvDecoder::SetDrawCallBack(PDRAWCALLBACK pfCallBack, uintptr_t dwContext) {
    if (!Marked("SetDrawCallBack")) return 1;
    if (!NeedVideo()) return Code();
    return m_pcVideo->VideoOut()->SetDrawCallBack(pfCallBack, dwContext) ? 0 : 1;
}

u16 CVxvDecoder::SetDShowErrorCallBack(PDRAWERRORCALLBACK pfCallBack, uintptr_t dwContext) {
    if (!(m_byParts & 1)) return Code();  // stores nothing
    m_pcVideo->VideoOut()->SetErrorCallBack(pfCallBack, dwContext);
    return 0;
}

// Returns nothing: without a video part or its output the setting is dropped, not kept for later.
void CVxvDecoder::SetVerticalSync(BOOL32 bOn) {
    if (m_pcVideo && m_pcVideo->VideoOut()) m_pcVideo->VideoOut()->SetVerticalSync(bOn);
}

u16 CVxvDecoder::SetDrawRect(const TDrawRect* ptRects, u8 byCount) {
    if (!NeedVideo()) return Code();
    // A refusal here gives DEC_ERR_RENDER_SIZE, cut to the 16-bit return type, where most setters
    // give 1.
    return m_pcVideo->VideoOut()->SetRects(ptRects, byCount) ? 0 : u16(DEC_ERR_RENDER_SIZE);
}

u16 CVxvDecoder::SetDrawColor(u32 dwColor) {
    if (!NeedVideo()) return Code();
    m_pcVideo->VideoOut()->SetRectColor(dwColor);
    return 0;
}

u16 CVxvDecoder::SetDrawZoom(u8 byLevel) {
    if (!Marked("SetDrawZoom")) return 1;
    if (!NeedVideo()) return Code();
    return m_pcVideo->VideoOut()->SetZoomLevel(byLevel) ? 0 : 1;
}

u16 CVxvDecoder::SetDrawMode(s32 nMode) {
    // Tests both pointers itself and returns a fixed code, not Code(). The mode then goes to the
    // video part, not straight to its output.
    if (!m_pcVideo || !m_pcVideo->VideoOut()) return 10027;
    m_pcVideo->SetDrawMode(nMode);
    return 0;
}

u16 CVxvDecoder::SetYuv420ConvertType(BOOL32 bPlain) {
    if (!NeedVideo()) return Code();
    return m_pcVideo->VideoOut()->SetChgYuv(bPlain) ? 0 : 1;
}

u16 CVxvDecoder::InputPicture(const u8* pbyPicture, s32 nLen) {
    if (!NeedVideo()) return Code();
    // Must come before the copy: a null pointer or negative length would give the vector an
    // invalid range.
    if (!pbyPicture || nLen <= 0) return 1;
    // The renderer paints analysis outlines into the picture it draws: it gets a copy.
    std::vector<u8> copy(pbyPicture, pbyPicture + nLen);
    // The copy is freed on return, so Draw must not keep the pointer.
    return m_pcVideo->VideoOut()->Draw(copy.data(), nLen) ? 0 : 1;
}
