/*
 * Receives audio frames, decodes them and writes the PCM to the audio output, keeping loss and bit
 * rate figures in the shared decoder state. The receiver calls AudioDataProc, which checks the
 * object and passes the frame to OnFrame; two further callbacks note the payload type and forward
 * raw packets. Create has to succeed first, since it builds the parts that the other calls test
 * for. The receiving and decoding flags then decide how far a frame gets, and m_cLock keeps
 * OnFrame and Free apart while codec and output are in use.
 */
#include "media/codec/audio_dec.h"
#include "media/codec/decoder_state_lock.h"

#include <chrono>
#include <cstring>
#include <new>

#include "media/codec/codec_log.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"

namespace {

// The count wraps after about 49.7 days, but unsigned differences stay right across it: 5 minus
// 4294967290 gives 11.
u32 NowMs() {
    using namespace std::chrono;
    return u32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CVxvAudioDec::CVxvAudioDec() = default;

CVxvAudioDec::~CVxvAudioDec() {
    Free();
    m_dwMark = 0;
}

bool CVxvAudioDec::Marked(const char* pszMethod) const {
    if (m_dwMark == kMark) return true;
    DecPrintf(0, "<CVxvAudioDec::%s>:%u\n", pszMethod, m_dwMark);
    return false;
}

// Hands its argument back after recording the error, so a caller can test and report in one
// condition.
bool CVxvAudioDec::Missing(bool bMissing) {
    if (bMissing) SetError(10027);
    return bMissing;
}

// Serves the destructor, a repeated Create and Create's failures, so it has to cope with parts
// that were never made.
void CVxvAudioDec::Free() {
    m_bReceiving = m_bDecoding = 0;
    // The receiver goes first, so that no frame arrives while the rest is destroyed.
    m_pcRcv.reset();
    m_pcSnd.reset();
    // Taken only after the receiver has gone. OnFrame takes the same lock, so a receiver that
    // waits for its callback to return could never finish if Free held it already.
    std::lock_guard<std::mutex> g(m_cLock);
    DecPrintf(26, "==========(CVxvAudioDec::Free()) ==========\n");
    m_pcCodec.reset();
    m_pcOut.reset();
    m_pbyWork.reset();
    // All three at zero tell OnFrame that no rate period has begun.
    m_dwRateFrames = m_dwRateBytes = m_dwRateStart = 0;
    m_dwLossSpan = m_dwLastId = m_dwLossCount = m_dwLastSSRC = 0;
    m_byPayload = 0;
}

BOOL32 CVxvAudioDec::Create(TDecoderParam* ptParam, TDecoderState* ptState) {
    if (!Marked("Create")) return 0;
    if (!ptParam || !ptState) {
        if (g_nDecDebugLevel) DecPrintf(0, "[CVxvAudioDec::Create]  step 1 return \n");
        return 0;
    }
    Free();
    // The pointers are kept, not the records' contents, and Free does not clear them. Both records
    // must outlive this object.
    m_ptParam = ptParam;
    m_ptState = ptState;
    // Frees the half-built parts before the error is set; code 0 sets none.
    auto fail = [this](const char* text, u32 code) {
        DecPrintf(0, "%s", text);
        Free();
        if (code) SetError(code);
        return BOOL32(0);
    };
    m_pcOut.reset(new (std::nothrow) CVxvAudioOut);
    if (!m_pcOut) return fail("(CVxvAudioDec::Create)new CVxvAudioOut 出错\n", 10028);
    m_pcRcv.reset(new (std::nothrow) CVxvMediaRcv);
    if (!m_pcRcv) return fail("(CVxvAudioDec::Create)new CVxvMediaRcv 出错\n", 10028);
    m_pcSnd.reset(new (std::nothrow) CVxvMediaSnd);
    if (!m_pcSnd) return fail("(CVxvAudioDec::Create)new CVxvMediaSnd 出错\n", 10028);
    m_pcCodec.reset(new (std::nothrow) CVxvMp3Codec);
    if (!m_pcCodec) return fail("(CVxvAudioDec::Create)new CVxvMp3Codec 出错\n", 10028);
    m_pbyWork.reset(new (std::nothrow) u8[kMaxFrame]);
    if (!m_pbyWork) return fail("(CVxvAudioDec::Create) error: 分配解码内存失败1(空指针)===================\n", 0);
    if (m_pcRcv->Create(kMaxFrame, &AudioDataProc, reinterpret_cast<uintptr_t>(this), 0) != 0)
        return fail("(CVxvAudioDec::Create) the receiver cannot be created\n", DEC_ERR_MEDIA_OBJECT);
    // A receive-only object ends here: it has no payload callback, and its codec, output and
    // forwarder exist without being set up.
    if (m_bRcvOnly) return 1;
    // The last argument is 2 here, while SetAudDecDblSend sets and clears the forwarding callback
    // with 1.
    if (m_pcRcv->ResetRtpCalllback(&RtpAudioPayloadProc, reinterpret_cast<uintptr_t>(this), 2) != 0)
        return fail("(CVxvAudioDec::Create) the payload callback cannot be set\n", DEC_ERR_MEDIA_OBJECT);
    // In other audio modes the output is first set up in OnFrame, from the type of the frame that
    // arrives.
    if (ptParam->m_byAudioMode == 0 && !m_pcOut->SetRatio(ptParam, ptState, 99, 4))
        return fail("(CVxvAudioDec::Create)m_pAudioOut->SetRatio 出错\n", 10028);
    if (!m_pcCodec->SetRatio(ptParam, ptState, 99, 4, 0, 0))
        return fail("(CVxvAudioDec::Create)m_pMp3Codec->SetRatio 出错\n", 10028);
    if (m_pcSnd->Create(kMaxFrame, 819200, 25, 99, 0) != 0)
        return fail("(CVxvAudioDec::Create) the forwarder cannot be created\n", DEC_ERR_MEDIA_OBJECT);
    return 1;
}

// A null address removes the current one and clears it in the status. A new one reaches the status
// only after the receiver has accepted it.
BOOL32 CVxvAudioDec::SetAudioRcvAddress(const TLocalNetParam* ptParam) {
    if (!Marked("SetAudioRcvAddress")) return 0;
    if (Missing(!m_pcRcv)) return 0;
    if (!ptParam) {
        m_pcRcv->RemoveNetRcvLocalParam();
        if (m_ptState) std::memset(&m_ptState->tStatus.m_tAudioRcvAddr, 0, sizeof(TLocalNetParam));
        return 1;
    }
    if (m_pcRcv->SetNetRcvLocalParam(*ptParam) != 0) {
        SetError(10029);
        return 0;
    }
    if (m_ptState) m_ptState->tStatus.m_tAudioRcvAddr = *ptParam;
    return 1;
}

BOOL32 CVxvAudioDec::StartRcvAudio() {
    if (!Marked("StartRcvAudio")) return 0;
    if (Missing(!m_pcRcv)) return 0;
    if (m_pcRcv->StartRcv() != 0) return 0;
    // Set after the start succeeded; a frame arriving in between is counted but not decoded.
    m_bReceiving = 1;
    return 1;
}

BOOL32 CVxvAudioDec::StopRcvAudio() {
    if (!Marked("StopRcvAudio")) return 0;
    if (Missing(!m_pcRcv)) return 0;
    // Cleared first, so that frames still delivered while the receiver stops are counted and then
    // dropped.
    m_bReceiving = 0;
    m_pcRcv->StopRcvResetBuf();
    return 1;
}

BOOL32 CVxvAudioDec::StartAudioDec() {
    if (!Marked("StartAudioDec")) return 0;
    if (Missing(!m_pcOut || !m_pcCodec)) return 0;
    // A second start is a success and leaves the running output alone.
    if (m_bDecoding) return 1;
    if (!m_pcOut->Start()) return 0;
    m_bDecoding = 1;
    return 1;
}

BOOL32 CVxvAudioDec::StopAudioDec() {
    if (!Marked("StopAudioDec")) return 0;
    if (Missing(!m_pcOut || !m_pcCodec)) return 0;
    if (m_bDecoding) {
        // If the output does not stop, the decoding flag stays set and a later call tries again.
        if (!m_pcOut->Stop()) return 0;
        m_bDecoding = 0;
    }
    return 1;
}

BOOL32 CVxvAudioDec::SetAudioVolume(u8 byVolume) {
    if (Missing(!m_pcOut)) return 0;
    return m_pcOut->SetAudioVolume(byVolume);
}

BOOL32 CVxvAudioDec::GetAudioVolume(u8* pbyVolume) {
    if (Missing(!m_pcOut)) return 0;
    return m_pcOut->GetAudioVolume(pbyVolume);
}

BOOL32 CVxvAudioDec::SetAudioMute(BOOL32 bMute) {
    if (Missing(!m_pcOut)) return 0;
    m_pcOut->SetMute(bMute);
    return 1;
}

// Forwards the received packets to a second address, or ends this when the parameter is null. The
// callback is set last and removed first, so packets reach the forwarder only while it has a
// destination.
BOOL32 CVxvAudioDec::SetAudDecDblSend(const TNetSndParam* ptParam) {
    if (Missing(!m_pcRcv || !m_pcSnd)) return 0;
    if (ptParam) {
        m_pcSnd->ResetFrameId();
        m_pcSnd->ResetSSRC(0);
        if (m_pcSnd->SetNetSndParam(*ptParam) != 0) return 0;
        m_pcRcv->ResetRtpCalllback(&AudioRtpForwardProc, reinterpret_cast<uintptr_t>(this), 1);
        return 1;
    }
    m_pcRcv->ResetRtpCalllback(nullptr, 0, 1);
    m_pcSnd->RemoveNetSndLocalParam();
    return 1;
}

BOOL32 CVxvAudioDec::SetAdpcmDiscard(BOOL32 bDiscard) {
    if (!m_pcCodec) return 0;
    m_pcCodec->m_bAdpcmDiscard = bDiscard;
    return 1;
}

BOOL32 CVxvAudioDec::GetAdpcmDiscard(BOOL32* pbDiscard) {
    if (!m_pcCodec || !pbDiscard) return 0;
    *pbDiscard = m_pcCodec->m_bAdpcmDiscard;
    return 1;
}

BOOL32 CVxvAudioDec::ResetAudDecBuff(s32 nLen) {
    if (Missing(!m_pcOut)) return 0;
    m_pcOut->ReAllocAudOutBuff(nLen);
    return 1;
}

BOOL32 CVxvAudioDec::GetSamplesPerSec(WAVEFORMATEX* ptCoded, WAVEFORMATEX* ptPcm) {
    if (Missing(!m_pcCodec)) return 0;
    m_pcCodec->GetFormats(ptCoded, ptPcm);
    if (m_pcOut) {
        // When the output resamples, the caller is told the rate that is played, not the one the
        // codec produces.
        if (ptPcm && m_pcOut->Resampling()) ptPcm->nSamplesPerSec = m_pcOut->OutRate();
        if (g_nDecDebugLevel)
            DecPrintf(0,
                      "<GetSamplesPerSec>AudioReCreate %d; RecordSamplesPerSec:%d; ProSamplesPerSec:%d;"
                      "RecordProSamplesPerSec: %d\n",
                      int(m_pcOut->m_bReCreate.load()), int(m_pcOut->Resampling()), int(m_pcOut->ProEnabled()),
                      int(m_pcOut->ProRate()));
    }
    return 1;
}

BOOL32 CVxvAudioDec::ResetAudioRSFlag(TRSParam tParam, BOOL32 bRepeat) {
    if (Missing(!m_pcRcv)) return 0;
    return m_pcRcv->ResetRSFlag(tParam, bRepeat) == 0 ? 1 : 0;
}

BOOL32 CVxvAudioDec::EnableProSamplesPerSec(BOOL32 bEnable, u32 dwRate) {
    if (Missing(!m_pcCodec || !m_pcOut)) return 0;
    WAVEFORMATEX pcm{};
    m_pcCodec->GetFormats(nullptr, &pcm);
    // Zero is divisible by 8000 too, so the second test is what refuses it; 48000 passes and 44100
    // does not. The rate is checked even when bEnable is 0.
    if (dwRate % 8000 != 0 || dwRate < 8000) {
        if (g_nDecDebugLevel)
            DecPrintf(0, "<CVxvAudioDec::EnableProSamplesPerSec> now SamplePerSec: %d; Convert SamplePerSec: %d\n",
                      int(pcm.nSamplesPerSec), int(dwRate));
        return 0;
    }
    m_pcOut->SetProSamplesPerSec(bEnable, pcm.nSamplesPerSec, dwRate);
    return 1;
}

void CVxvAudioDec::RtpAudioPayloadProc(TRtpPack* ptPack, uintptr_t dwContext) {
    auto* self = reinterpret_cast<CVxvAudioDec*>(dwContext);
    if (ptPack && self && self->m_dwMark == kMark) self->m_byPayload = ptPack->m_byPayload;
}

void CVxvAudioDec::AudioRtpForwardProc(TRtpPack* ptPack, uintptr_t dwContext) {
    auto* self = reinterpret_cast<CVxvAudioDec*>(dwContext);
    // The forwarder is tested because Free destroys it separately from the receiver.
    if (ptPack && self && self->m_dwMark == kMark && self->m_pcSnd) self->m_pcSnd->SendRtpPack(ptPack, 1, 1);
}

void CVxvAudioDec::AudioDataProc(TFrameHdr* ptFrame, uintptr_t dwContext) {
    if (!ptFrame) {
        DecPrintf(0, "(AudioDataProc) error: 参数pFrmHdr为NULL===================\n");
        return;
    }
    auto* self = reinterpret_cast<CVxvAudioDec*>(dwContext);
    if (!self) {
        DecPrintf(0, "(AudioDataProc) error: 参数pMain为NULL===================\n");
        return;
    }
    if (self->m_dwMark != kMark) {
        DecPrintf(0, "<AudioDataProc>:%u\n", self->m_dwMark);
        return;
    }
    self->OnFrame(ptFrame);
}

// Counts the frame, updates the loss figures, then decodes and plays it. Each early return skips
// the steps after it, so a frame that fails to decode or play still counts as received but not in
// the bit rate.
void CVxvAudioDec::OnFrame(TFrameHdr* f) {
    if (g_nDecDebugLevel == 29 || g_nDecDebugLevel == 9) {
        const u32 now = NowMs();
        DecPrintf(0, "<AudioDataProc> time: %d %d\n", int(now), int(now - m_dwPrevFrameTime));
        m_dwPrevFrameTime = now;
    }
    if (!m_ptState) return;
    TDecoderStatis& s = m_ptState->tStatis;
    {
        CDecoderStateHold hold(m_ptState);
        ++s.m_dwAudioRecvFrame;
    }
    if (!m_bReceiving) return;
    // Loss over the frame ids; a new SSRC starts a new chain.
    if (m_dwLastId && f->m_dwSSRC != m_dwLastSSRC) m_dwLastId = 0;
    // From id 100 to 103 the gap is 3: the span grows by 3 and the loss by 2. A repeated or lower
    // id adds nothing but becomes the new starting point.
    if (m_dwLastId && f->m_dwFrameID > m_dwLastId) {
        const u32 gap = f->m_dwFrameID - m_dwLastId;
        m_dwLossSpan += gap;
        m_dwLossCount += gap - 1;
        CDecoderStateHold hold(m_ptState);
        s.m_dwAudioLoseFrame += gap - 1;
        // The ratio is a percentage over at least 50 ids: 5 lost in a span of 50 give 10. Both
        // counters then start again.
        if (m_dwLossSpan >= 50) {
            s.m_wAudioLoseRatio = u16(m_dwLossCount * 100 / m_dwLossSpan);
            m_dwLossSpan = m_dwLossCount = 0;
        }
    }
    m_dwLastId = f->m_dwFrameID;
    m_dwLastSSRC = f->m_dwSSRC;

    // Held to the end, so Free cannot destroy the codec or the output during decoding or writing.
    std::lock_guard<std::mutex> g(m_cLock);
    if (!m_pcCodec || !m_pcOut) return;
    // The frame's own media type is passed each time, so the codec can follow a stream that
    // changes its format.
    if (m_bDecoding && m_ptParam && m_ptParam->m_byAudioMode == 0 &&
        !m_pcCodec->SetRatio(m_ptParam, m_ptState, f->m_byMediaType, f->m_byAudioMode, 0, m_bRcvOnly))
        return;
    if (m_bRcvOnly || !m_bDecoding) return;
    u8* pcm = nullptr;
    s32 len = 0;
    if (!m_pcCodec->Covert(f->m_pData, s32(f->m_dwDataSize), &pcm, &len)) return;
    if (!m_pcOut->SetRatio(m_ptParam, m_ptState, f->m_byMediaType, f->m_byAudioMode)) return;
    // No PCM from a successful decode is not a failure; the frame still counts in the bit rate.
    if (len > 0 && !m_pcOut->Write(pcm, len)) return;
    // Bit rate over periods of 50 frames, and the value of the last 60-second period.
    const u32 now = NowMs();
    if (m_dwRateFrames == 0 && m_dwRateBytes == 0 && m_dwRateStart == 0) m_dwRateStart = now;
    ++m_dwRateFrames;
    u32 size = f->m_dwDataSize;
    // Frames of this type count 32 bytes less; the size test keeps the unsigned subtraction from
    // wrapping.
    if (f->m_byMediaType == 5 && size >= 32) size -= 32;
    m_dwRateBytes += size;
    if (m_dwRateFrames % 50 == 0) {
        CDecoderStateHold hold(m_ptState);
        const u32 span = now - m_dwRateStart;
        // Bytes times 8 over milliseconds is kbit/s: 8000 bytes in 1000 ms give 64. The bytes add
        // up from the start of the period, so this is the mean since then, not that of the last 50
        // frames. The product is 64-bit because it would overflow 32 bits from 512 MiB on.
        if (span) s.m_wAudioBitRate = u16(uint64_t(m_dwRateBytes) * 8 / span);
        if (span > 60000) {
            s.m_dwAudioAvgBitRate = s.m_wAudioBitRate;
            m_dwRateFrames = m_dwRateBytes = 0;
            m_dwRateStart = now;
        }
    }
}
