// The decoder API calls that pass straight through to the video part.
#include "media/codec/codec_log.h"
#include "media/codec/decoder.h"
#include "media/codec/video_dec.h"

u16 CVxvDecoder::SetFastPlayMode(BOOL32 bFast) {
    if (!Marked("SetFastPlayMode")) return 1;
    // Both parts must exist although just the video part is called; a missing one gives the fixed
    // code 10027, whereas SetPlayTimeCallBack answers with Code().
    if (!m_pcVideo || !m_pcAudio) return 10027;
    m_pcVideo->SetFastPlayMode(bFast);
    return 0;
}

u16 CVxvDecoder::SetPlayTimeCallBack(void (*pfProc)(u32, uintptr_t), uintptr_t dwContext) {
    if (!NeedVideo()) return Code();
    m_pcVideo->SetPlayTimeCallBack(pfProc, dwContext);
    return 0;
}

u16 CVxvDecoder::SetIntelligentCallBack(PINTELLIGENTCALLBACK pfProc, uintptr_t dwContext) {
    if (!Marked("SetIntelligentCallBack")) return 1;
    if (!NeedVideo()) return Code();
    m_pcVideo->SetIntelligentCallBack(pfProc, dwContext);
    return 0;
}

u16 CVxvDecoder::SetVidDecDblSend(const TNetSndParam* ptParam, u16 wBandwidth) {
    if (!Marked("SetVidDecDblSend")) return 1;
    if (!NeedVideo()) return Code();
    if (!m_pcVideo->SetForward(ptParam, wBandwidth)) {
        // The refusal is stored, so that the call does not read as a success.
        m_ptParam->dwErrorId = DEC_ERR_MEDIA_OBJECT;
        return Code();
    }
    return 0;
}

u16 CVxvDecoder::SetVideoPayloadMap(const u8* pbyPairs, s32 nCount) {
    if (!NeedVideo()) return Code();
    m_pcVideo->SetPayloadMap(pbyPairs, nCount);
    return 0;
}

// The result is the previous mask and not an error code, so a caller gets 0 both when the video
// part is missing and when that part itself answers 0.
u32 CVxvDecoder::SetDecThreadAffinity(u32 dwMask) {
    if (!NeedVideo()) return 0;
    const u32 previous = m_pcVideo->SetDecThreadAffinity(dwMask);
    // m_dwVideoCpuId follows the new mask only after a non-zero answer; on 0 the parameter record
    // keeps the mask it had.
    if (previous) m_ptParam->m_dwVideoCpuId = dwMask;
    return previous;
}
