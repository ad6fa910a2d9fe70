// The decoder's audio calls: guards, then forwarding to the audio part.
#include <cstring>

#include "media/codec/audio_dec.h"
#include "media/codec/decoder.h"

// Tests bit 2 of m_byParts, the audio part's bit. On failure the reason is stored first, because
// the callers answer with Code(), which returns the low 16 bits of dwErrorId, or 10040 when there
// is no parameter record.
bool CVxvDecoder::NeedAudio() {
    if (m_byParts & 2) return true;
    if (m_ptParam) m_ptParam->dwErrorId = DEC_ERR_NO_AUDIO;
    return false;
}

u16 CVxvDecoder::SetAudioNetRcvParam(const TLocalNetParam* ptParam) {
    // A failed mark check answers 1 at once; the parameter record is not read for a code.
    if (!Marked("SetAudioNetRcvParam")) return 1;
    if (!NeedAudio()) return Code();
    return m_pcAudio->SetAudioRcvAddress(ptParam) ? 0 : Code();
}

u16 CVxvDecoder::StartRcvAudio() {
    if (!Marked("StartRcvAudio")) return 1;
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->StartRcvAudio()) return Code();
    // Set only after the audio part has accepted the start, so a refused start leaves the status
    // as it was. StopRcvAudio clears it by the same rule.
    m_ptState->tStatus.m_bRcvAudioStart = 1;
    return 0;
}

u16 CVxvDecoder::StopRcvAudio() {
    if (!Marked("StopRcvAudio")) return 1;
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->StopRcvAudio()) return Code();
    m_ptState->tStatus.m_bRcvAudioStart = 0;
    return 0;
}

u16 CVxvDecoder::SetAudDecDblSend(const TNetSndParam* ptParam) {
    if (!Marked("SetAudDecDblSend")) return 1;
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->SetAudDecDblSend(ptParam)) {
        // As for video: the refusal is stored, so that the call does not read as a success.
        m_ptParam->dwErrorId = DEC_ERR_MEDIA_OBJECT;
        return Code();
    }
    return 0;
}

u16 CVxvDecoder::StartAudioDec() {
    if (!Marked("StartAudioDec")) return 1;
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->StartAudioDec()) return Code();
    m_ptState->tStatus.m_bAudioDecStart = 1;
    return 0;
}

u16 CVxvDecoder::StopAudioDec() {
    if (!Marked("StopAudioDec")) return 1;
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->StopAudioDec()) return Code();
    m_ptState->tStatus.m_bAudioDecStart = 0;
    return 0;
}

u16 CVxvDecoder::SetAudioVolume(u8 byVolume) {
    if (!NeedAudio()) return Code();
    if (!m_pcAudio->SetAudioVolume(byVolume)) return Code();
    // Keeps the record in step with the volume the part accepted. GetAudioVolume asks the part
    // instead of reading this copy.
    m_ptParam->m_byAudioVolume = byVolume;
    return 0;
}

u16 CVxvDecoder::GetAudioVolume(u8* pbyVolume) {
    if (!NeedAudio()) return Code();
    return m_pcAudio->GetAudioVolume(pbyVolume) ? 0 : Code();
}

u16 CVxvDecoder::SetAudioMute(BOOL32 bMute) {
    if (!NeedAudio()) return Code();
    return m_pcAudio->SetAudioMute(bMute) ? 0 : Code();
}

u16 CVxvDecoder::SetAdpcmDiscard(BOOL32 bDiscard) {
    if (!NeedAudio()) return Code();
    return m_pcAudio->SetAdpcmDiscard(bDiscard) ? 0 : Code();
}

u16 CVxvDecoder::GetAdpcmDiscard(BOOL32* pbDiscard) {
    if (!NeedAudio()) return Code();
    return m_pcAudio->GetAdpcmDiscard(pbDiscard) ? 0 : Code();
}

u16 CVxvDecoder::GetAudioSampleInfo(WAVEFORMATEX* ptSource, WAVEFORMATEX* ptOutput) {
    // Without an audio part the result is 0, not a code, and both formats stay as the caller
    // filled them.
    if (!NeedAudio()) return 0;
    return m_pcAudio->GetSamplesPerSec(ptSource, ptOutput);
}

u16 CVxvDecoder::ResetAudioRSFlag(TRSParam tParam, BOOL32 bRepeat) {
    if (!NeedAudio()) return Code();
    // A refusal by the part gives a plain 1; only a missing part gives the stored code.
    return m_pcAudio->ResetAudioRSFlag(tParam, bRepeat) ? 0 : 1;
}

u16 CVxvDecoder::EnableProSamplesPerSec(BOOL32 bEnable, u32 dwRate) {
    // This call reports success as 1, so a missing part must give 0 here instead of Code().
    if (!NeedAudio()) return 0;
    return m_pcAudio->EnableProSamplesPerSec(bEnable, dwRate);
}
