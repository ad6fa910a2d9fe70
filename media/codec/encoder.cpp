/*
 * Forwards each call to an engine that exists only between a successful CreateEncoder and the next
 * CreateEncoder or destruction. Without one, the forwarding calls return ENC_ERR_NO_ENGINE.
 * Failures travel through the parameter record: the engine is handed that record at set-up,
 * answers with a success flag, and Result turns a false flag into the error code stored there. The
 * status record is shared in the same way, and is also lent to the shell listing while the object
 * lives.
 */
#include "media/codec/encoder.h"

#include <new>

#include "media/codec/encoder_log.h"
#include "media/codec/soft_encoder.h"

CVxvEncoder::CVxvEncoder() {
    m_ptParam.reset(new TEncoderParam{});
    m_ptStatus.reset(new TEncoderStatus{});
    EncoderSetShownStatus(m_ptStatus.get());
    EncoderRegisterCommands();
}

// Members would otherwise be destroyed in reverse order of declaration, leaving the engine for
// last. The explicit resets end it while the two records it was given by raw pointer still exist,
// and withdraw the status from the shell listing before it is freed.
CVxvEncoder::~CVxvEncoder() {
    m_pcEngine.reset();
    EncoderClearShownStatus(m_ptStatus.get());
    m_ptParam.reset();
    m_ptStatus.reset();
}

u16 CVxvEncoder::NoEngine() {
    m_ptParam->m_dwLastError = ENC_ERR_NO_ENGINE;
    return ENC_ERR_NO_ENGINE;
}

// The engine call is the argument, so it has finished before the error is read here. The stored
// code is narrowed to 16 bits.
u16 CVxvEncoder::Result(BOOL32 bOk) const { return bOk ? 0 : u16(m_ptParam->m_dwLastError); }

u16 CVxvEncoder::CreateEncoder(HWND hPreviewWnd, s32 nCapPriority, u8 byAffinityMask, u8 byCapType) {
    // The old engine ends before a new one is set up on the same records. A failed call therefore
    // leaves no engine, not the previous one.
    m_pcEngine.reset();
    m_pcEngine.reset(new (std::nothrow) CSoftEncoder);
    if (!m_pcEngine) {
        m_ptParam->m_dwLastError = ENC_ERR_MEMORY;
        return ENC_ERR_MEMORY;
    }
    // Stored before SetUp, which receives this record.
    m_ptParam->m_hPreviewWnd = hPreviewWnd;
    m_ptParam->m_nCapThreadPriority = nCapPriority;
    m_ptParam->m_byAffinityMask = byAffinityMask;
    if (m_pcEngine->SetUp(byCapType, m_ptParam.get(), m_ptStatus.get())) return 0;
    m_pcEngine.reset();
    return u16(m_ptParam->m_dwLastError);
}

u16 CVxvEncoder::SetAudioEncParam(u8 byAudioMode, u8 /*byReserved*/, u16 wAudioDuration) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SetAudioEncParam(byAudioMode, wAudioDuration));
}

// Also puts the duration back to 30, whatever an earlier SetAudioEncParam set.
u16 CVxvEncoder::SetAudioEncMode(u8 byAudioMode) { return SetAudioEncParam(byAudioMode, 0, 30); }

u16 CVxvEncoder::StartCap(u8 byCapBits) {
    if (!m_pcEngine) return NoEngine();
    // The bits are independent: 3 starts audio and then video, 2 only video, and 0 neither, still
    // returning 0.
    if (byCapBits & 1) m_pcEngine->StartAudioCap();
    if (byCapBits & 2) m_pcEngine->StartVideoCap();
    return 0;
}

u16 CVxvEncoder::StopCap(u8 byCapBits) {
    if (!m_pcEngine) return NoEngine();
    if (byCapBits & 1) m_pcEngine->StopAudioCap();
    if (byCapBits & 2) m_pcEngine->StopVideoCap();
    return 0;
}

u16 CVxvEncoder::SetNetSndParam(const TNetSndParam* ptParam) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SetNetSndParam(ptParam));
}

u16 CVxvEncoder::StartAudioEnc() {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->StartAudioEnc());
}

u16 CVxvEncoder::StopAudioEnc() {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->StopAudioEnc());
}

u16 CVxvEncoder::SetSSRC(u32 dwSSRC) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SetSSRC(dwSSRC));
}

u16 CVxvEncoder::StopAudioSend() {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->StopAudioSend());
}

u16 CVxvEncoder::SetAudioVolume(u8 byVolume) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SetAudioVolume(byVolume));
}

u16 CVxvEncoder::GetAudioVolume(u8* pbyVolume) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->GetAudioVolume(pbyVolume));
}

u16 CVxvEncoder::SetAudioType(u8 byAudioMode) {
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SetAudioType(byAudioMode));
}

u16 CVxvEncoder::SendAudioFrame(const u8* pbyData, u32 dwLen, u32 dwFrameWord) {
    // Tested before the engine, so a null buffer gives ENC_ERR_NULL_BUF even when no engine
    // exists, and the stored last error stays as it was.
    if (!pbyData) {
        EncPrintf(1, "SendAudioFrame:buf error\n");
        return ENC_ERR_NULL_BUF;
    }
    if (!m_pcEngine) return NoEngine();
    return Result(m_pcEngine->SendAudioFrame(pbyData, dwLen, dwFrameWord));
}

u16 CVxvEncoder::SetAudioMute(BOOL32 bMute) {
    if (!m_pcEngine) return NoEngine();
    m_pcEngine->SetAudioMute(bMute);
    return 0;
}
