#include "media/codec/video_dec.h"
#include "media/codec/decoder_state_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "compat/win32/win32.h"
#include "media/codec/codec_log.h"
#include "media/codec/jpeg_writer.h"
#include "media/codec/media_helpers.h"
#include "media/codec/thread_mailbox.h"
#include "media/codec/video_timer.h"
#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "media/transport/payload_types.h"

namespace {

// Process-wide: the draw counter all decoders advance, and the debug frame-skip mode.
std::atomic<u8> g_byDrawCounter{0};
std::atomic<BOOL32> g_bFrameSkip{0};
std::atomic<u32> g_dwFrameSkipDivisor{1};

constexpr u32 kFastPlayPixels = 3500000;

}  // namespace

void VxvSetFrameSkip(BOOL32 bOn, u32 dwDivisor) {
    g_bFrameSkip = bOn;
    g_dwFrameSkipDivisor = dwDivisor ? dwDivisor : 1;
}

CVxvVideoDec::CVxvVideoDec() {
    m_pcOut.reset(new (std::nothrow) CVxvVideoOut);
    m_pcCodec.reset(new (std::nothrow) CVxvMp4Codec);
    m_pcRcv.reset(new (std::nothrow) CVxvMediaRcv);
    m_pcSnd.reset(new (std::nothrow) CVxvMediaSnd);
    if (!m_pcOut || !m_pcCodec || !m_pcRcv || !m_pcSnd)
        DecPrintf(0, "(CVxvVideoDec) error: 分配解码内存失败1(空指针)===================\n");
    m_dwMark = kMark;
}

CVxvVideoDec::~CVxvVideoDec() {
    m_dwMark = 0;
    Close();
    if (m_pcRcv) {
        m_pcRcv->StopRcv();
        m_pcRcv->ResetRtpCalllback(nullptr, 0, 1);
        m_pcRcv->ResetRtpCalllback(nullptr, 0, 2);
        m_pcRcv->RemoveNetRcvLocalParam();
    }
    if (m_pcSnd) m_pcSnd->RemoveNetSndLocalParam();
    m_pcRcv.reset();
    m_pcSnd.reset();
    m_pcCodec.reset();
    m_pcOut.reset();
}

BOOL32 CVxvVideoDec::Create(TDecoderParam* ptParam, TDecoderState* ptState, BOOL32 bReverse) {
    return CreateCommon(ptParam, ptState, bReverse, false, 720, 576);
}

BOOL32 CVxvVideoDec::Create2(TDecoderParam* ptParam, TDecoderState* ptState, s32 nWidth, s32 nHeight) {
    return CreateCommon(ptParam, ptState, 0, true, nWidth, nHeight);
}

BOOL32 CVxvVideoDec::CreateCommon(TDecoderParam* ptParam, TDecoderState* ptState, BOOL32 bReverse, bool bSecond,
                                  s32 nWidth, s32 nHeight) {
    if (m_dwMark != kMark) {
        DecPrintf(0, "<CVxvVideoDec::Create>:%d\n", int(m_dwMark));
        return 0;
    }
    if (!ptParam || !ptState || !m_pcOut || !m_pcCodec || !m_pcRcv || !m_pcSnd) {
        if (ptParam) ptParam->dwErrorId = DEC_ERR_PARAM;
        return 0;
    }
    Close();
    m_ptParam = ptParam;
    m_ptState = ptState;
    if (!(ptParam->m_byMask & 0x03)) {
        ptParam->dwErrorId = 10031;
        return 0;
    }
    if (ptParam->m_byMask & 0x01) {
        if (ptParam->m_nVideoStartPlayBufNum > ptParam->m_nVideoPlayBufNum + 6) {
            ptParam->dwErrorId = DEC_ERR_PARAM;
            return 0;
        }
        if (m_bNoDecode && !bSecond) return 1;
        m_dwLoopCapacity = (bReverse || bSecond) ? kReverseLoopBytes : m_dwLoopFactor * m_dwFrameUnits * 128 * 1024;
        m_ptLoop = LoopBufCreate(s32(m_dwLoopCapacity), 1);
        DecPrintf(5, "VDCreateBuffer:%d %d %d %u\n", int(m_dwLoopFactor), int(m_dwFrameUnits), int(bReverse),
                  m_dwLoopCapacity);
        if (!m_ptLoop) {
            DecPrintf(0, "(CVxvVideoDec::Create) error: 分配解码内存失败11(空指针)===================\n");
            return 0;
        }
        try {
            m_vFrameBuf.assign(bSecond ? size_t(4) * kFrameUnitBytes : size_t(m_dwFrameUnits) * kFrameUnitBytes, 0);
        } catch (const std::bad_alloc&) {
            DecPrintf(0, "(CVxvVideoDec::Create) error: 分配解码内存失败12(空指针)===================\n");
            return 0;
        }
        if (ptParam->m_nVideoPriority > 15) ptParam->m_nVideoPriority = 15;
        if (!m_cDecodeThread.Start([this](CThreadMailbox& mailbox) { CodecThreadProc(mailbox); },
                                   ptParam->m_dwVideoCpuId)) {
            Close();
            ptParam->dwErrorId = 10141;
            return 0;
        }
        m_dwDecodeThreadId = m_cDecodeThread.Id();
        ptState->tStatus.m_bVideoDecThreadRun = 1;
        if (!m_pcOut->SetFormat(ptParam, ptState, nWidth, nHeight)) {
            Close();
            ptParam->dwErrorId = DEC_ERR_RENDER_SIZE;
            return 0;
        }
        if (!m_pcCodec->SetRatio(ptParam, &ptState->tStatus, nWidth, nHeight, MEDIA_TYPE_MP4))
            DecPrintf(0, "(CVxvVideoDec::Create)m_pMp4Codec->SetRatio失败\n");
        if (ptParam->m_dbDecTimer == 0) ptParam->m_dbDecTimer = 40;
        CvxvVideoTimer& timer = CvxvVideoTimer::Instance();
        if (!timer.Start(2, 1)) {
            DecPrintf(0, "(CVxvVideoDec::Create)Timer error %x\n", unsigned(errno));
            Close();
            ptParam->dwErrorId = DEC_ERR_TIMER;
            return 0;
        }
        if (!timer.Register(m_dwDecodeThreadId, ptParam->m_dbDecTimer)) {
            Close();
            ptParam->dwErrorId = DEC_ERR_TIMER;
            return 0;
        }
    }
    if (m_pcRcv->ResetRtpCalllback(&CVxvVideoDec::RtpVideoPayloadProc, reinterpret_cast<uintptr_t>(this), 2) != 0 ||
        m_pcSnd->Create(m_dwFrameUnits * kFrameUnitBytes, 8000, 25, MEDIA_TYPE_MP4, 0) != 0) {
        Close();
        ptParam->dwErrorId = DEC_ERR_MEDIA_OBJECT;
        return 0;
    }
    if (bReverse) {
        if (!StartReverseThreads()) {
            Close();
            ptParam->dwErrorId = 10141;
            return 0;
        }
        m_pcPlayBuf = std::make_unique<CVxvReverseBuf>();
        m_pcFileStore = std::make_unique<CVxvReverseFileStore>();
        m_byFillFlag = 255;
    }
    m_dwPaceCount = 0;
    m_bPaceFirst = false;
    // A start count of 0 is stored as 3 and decodes as 3 does (see CodecThreadProc).
    if (ptParam->m_nVideoStartPlayBufNum == 0) ptParam->m_nVideoStartPlayBufNum = 3;
    return 1;
}

void CVxvVideoDec::ResetPlayBuffer(u8 byType) {
    if (byType == 0 || byType == 1) {
        m_byFillFlag = byType;
        if (byType == 1 && m_pcPlayBuf) m_pcPlayBuf->ResetPlayBuffer();
        EmptyLoopBuf();
    }
    if (m_pcFileStore) m_pcFileStore->ResetReverseStore();
}

void CVxvVideoDec::StopDecodeThread() {
    if (!m_cDecodeThread.Running()) return;
    m_cDecodeThread.Stop();
    m_dwDecodeThreadId = 0;
    if (m_ptState) m_ptState->tStatus.m_bVideoDecThreadRun = 0;
}

void CVxvVideoDec::SetDrawMode(s32 nMode) {
    std::lock_guard<std::mutex> g(m_decodeLock);
    if (m_pcOut) m_pcOut->SetDrawMode(nMode);
}

void CVxvVideoDec::Close() {
    StopDecodeThread();
    StopReverseThreads();
    if (m_pcRcv && m_bForwarding) {
        m_pcRcv->ResetRtpCalllback(nullptr, 0, 1);
        m_bForwarding = false;
    }
    std::lock_guard<std::mutex> d(m_decodeLock);
    std::lock_guard<std::mutex> g(m_loopLock);
    m_vSnapshot.clear();
    m_nSnapWidth = m_nSnapHeight = 0;
    m_bSnapPending = 0;
    m_dwDecoded = 0;
    m_dwSinceKey = 0;
    m_dwIdSpan = m_dwIdMissing = 0;
    m_bRateStarted = false;
    m_bDecoding = 0;
    m_bReceiving = 0;
    m_bKeyFrameOnly = 0;
    m_dwStartCount = 0;
    m_nPayloadMapCount = 0;
    std::memset(m_abyPayloadMap, 0, sizeof m_abyPayloadMap);
    m_bWaitKey = 1;
    m_dwLastFrameId = 0;
    m_tHeld = TVideoPicture{};
    LoopBufFree(m_ptLoop);
    m_ptLoop = nullptr;
    m_dwFramesHeld = m_dwBytesHeld = 0;
    m_vFrameBuf.clear();
    m_pcPlayBuf.reset();
    m_pcFileStore.reset();
    m_bReversePlay = 0;
}

s32 CVxvVideoDec::SetPlayHwnd(HWND hwnd, BOOL32 bKeep) {
    if (m_dwMark != kMark || !m_ptParam || !(m_ptParam->m_byMask & 1)) return 0;
    m_hwPlay = hwnd;
    m_pcOut->SetParamWindow(m_ptParam, hwnd);
    const s32 rc = m_pcOut->SetPlayHwnd(hwnd, bKeep);
    if (m_ptState) {
        m_ptState->tStatis.m_hwPlay = hwnd;
        m_ptState->tStatis.m_bSetPlayHwndOk = u32(rc);
    }
    return rc;
}

s32 CVxvVideoDec::SetShowMargins(s32 nLeft, s32 nTop, s32 nRight, s32 nBottom, BOOL32 bCifUnits) {
    if (m_dwMark != kMark) {
        DecPrintf(0, "<CVxvVideoDec::SetShowMargins>:%d\n", int(m_dwMark));
        return 0;
    }
    if (!m_ptParam || !(m_ptParam->m_byMask & 1) || !m_pcOut) {
        DecPrintf(0, "SetShowMargins pointer = NULL \n");
        return 0;
    }
    return m_pcOut->SetShowMargins(nLeft, nTop, nRight, nBottom, bCifUnits);
}

u16 CVxvVideoDec::SetNetParam(const TLocalNetParam* ptParam) {
    if (!m_pcRcv) return 1;
    if (!ptParam) {
        if (m_ptState) std::memset(&m_ptState->tStatus.m_tVideoRcvAddr, 0, sizeof(TLocalNetParam));
        return m_pcRcv->RemoveNetRcvLocalParam();
    }
    if (m_ptState) m_ptState->tStatus.m_tVideoRcvAddr = *ptParam;
    const u16 rc = m_pcRcv->SetNetRcvLocalParam(*ptParam);
    DecPrintf(26, "<CVxvVideoDec::SetNetParam> %u\n", unsigned(rc));
    return rc;
}

s32 CVxvVideoDec::StartRcvVideo() {
    if (m_dwMark != kMark) return 0;
    if (m_pcRcv && m_pcRcv->StartRcv() != 0) return 0;
    m_bReceiving = 1;
    m_dwStartCount = 0;
    return 1;
}

s32 CVxvVideoDec::StopRcvVideo() {
    if (m_dwMark != kMark) return 0;
    m_bReceiving = 0;
    if (m_pcRcv) m_pcRcv->StopRcvResetBuf();
    return 1;
}

s32 CVxvVideoDec::StartVideoDec() {
    if (m_dwMark != kMark) return 0;
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_bRateStarted = false;
        m_dwRateFrames = m_dwRateBytes = m_dwRateSecond = 0;
    }
    m_bDecoding = 1;
    m_wKeyWidth = m_wKeyHeight = 0;
    EmptyLoopBuf();
    std::lock_guard<std::mutex> g(m_decodeLock);
    m_pcCodec->OnDecoderStart();
    m_pcCodec->SetKeyFrame(0);
    m_tHeld = TVideoPicture{};
    m_bHiding = m_bHideOpen = m_bHeldHidden = false;
    m_bNoRedraw = false;
    m_dwShownTick = m_dwShownGap = 0;
    NextRun();
    return 1;
}

s32 CVxvVideoDec::StopVideoDec() {
    if (m_dwMark != kMark || !m_pcCodec) return 0;
    m_bDecoding = 0;
    m_bKeyFrameOnly = 0;
    std::lock_guard<std::mutex> g(m_decodeLock);
    m_pcCodec->OnDecoderStop();
    m_tHeld = TVideoPicture{};
    m_bNoRedraw = false;
    NextRun();
    return 1;
}

void CVxvVideoDec::NextRun() {
    ++m_dwRun;
    m_cvRun.notify_all();
}

s32 CVxvVideoDec::SetDecodeMode(s32 nMode, float fSpeed) {
    m_fSpeed = fSpeed;
    if (nMode == 3) {
        m_dwPaceCount = 0;
        m_bPaceFirst = false;
        if (!m_bFastPlay) {
            nMode = 2;
        } else if (fSpeed == 4.0f) {
            SetDecTimer(750);
        } else if (fSpeed == 8.0f) {
            SetDecTimer(375);
        } else if (fSpeed == 16.0f) {
            SetDecTimer(187.5);
        }
    }
    m_nDecodeMode = nMode;
    return 1;
}

s32 CVxvVideoDec::SetDecTimer(double dbMs) {
    if (!m_dwDecodeThreadId || !m_ptParam) return 0;
    if (dbMs == m_ptParam->m_dbDecTimer) return 0;
    if (dbMs == 0) dbMs = 40;
    DecPrintf(7, "SetDecTimer %f \n", dbMs);
    if (!CvxvVideoTimer::Instance().Register(m_dwDecodeThreadId, dbMs)) return 0;
    m_ptParam->m_dbDecTimer = dbMs;
    return 1;
}

s32 CVxvVideoDec::SetKeyFrameOnly(BOOL32 bOnly) {
    m_bKeyFrameOnly = bOnly;
    m_bWaitKeyAfterSwitch = 1;
    if (!bOnly) m_dwPlayWait = 0;
    return 1;
}

s32 CVxvVideoDec::ClearWindow() {
    if (!m_dwDecodeThreadId) return 0;
    // The queued frames go now: the decode thread may come to the clear only after the
    // first frames of a new play are queued, and those must stay.
    EmptyLoopBuf();
    return CThreadMailbox::Post(m_dwDecodeThreadId, WM_VXV_CLEAR_WINDOW) ? 1 : 0;
}

s32 CVxvVideoDec::Redraw() { return m_bDecoding && !m_bNoRedraw ? m_pcOut->RedrawLastFrame() : 0; }

s32 CVxvVideoDec::SetPlayTimeCallBack(PVXVPLAYTIMEPROC pfProc, uintptr_t dwContext) {
    m_dwPlayTimeCtx = dwContext;
    m_pfPlayTime = pfProc;
    return 1;
}

s32 CVxvVideoDec::SetIntelligentCallBack(PINTELLIGENTCALLBACK pfProc, uintptr_t dwContext) {
    if (m_dwMark != kMark || !m_pcOut) return 0;
    return m_pcOut->SetIntelligentCallBack(pfProc, dwContext);
}

s32 CVxvVideoDec::SetPayloadMap(const u8* pbyPairs, s32 nCount) {
    if (nCount < 0 || (nCount > 0 && !pbyPairs)) return 0;
    const s32 n = std::min<s32>(nCount, 255);
    std::memcpy(m_abyPayloadMap, pbyPairs, size_t(n) * 2);
    m_nPayloadMapCount = n;
    return 1;
}

void CVxvVideoDec::RtpVideoPayloadProc(TRtpPack* ptPack, uintptr_t dwContext) {
    if (!ptPack) {
        DecPrintf(0, "(RtpVideoPayloadProc) error: 参数为NULL===================\n");
        return;
    }
    if (auto* v = reinterpret_cast<CVxvVideoDec*>(dwContext)) v->m_byPayloadType = ptPack->m_byPayload;
}

void CVxvVideoDec::ForwardProc(TRtpPack* ptPack, uintptr_t dwContext) {
    auto* v = reinterpret_cast<CVxvVideoDec*>(dwContext);
    if (!ptPack || !v || !v->m_pcSnd) return;
    v->m_pcSnd->SendRtpPack(ptPack, 1, 1);
}

s32 CVxvVideoDec::SetForward(const TNetSndParam* ptParam, u16 wBandwidth) {
    if (m_dwMark != kMark || !m_pcSnd || !m_pcRcv) return 0;
    if (!ptParam) {
        m_pcRcv->ResetRtpCalllback(nullptr, 0, 1);
        m_bForwarding = false;
        m_pcSnd->RemoveNetSndLocalParam();
        return 1;
    }
    TSndStatus st{};
    m_pcSnd->GetStatus(&st);
    m_pcSnd->SetSndInfo(u32(wBandwidth) * 1024, st.m_byFrameRate ? st.m_byFrameRate : 25);
    m_pcSnd->ResetFrameId();
    m_pcSnd->ResetSSRC();
    if (m_pcSnd->SetNetSndParam(*ptParam) != 0) return 0;
    if (m_pcRcv->ResetRtpCalllback(&CVxvVideoDec::ForwardProc, reinterpret_cast<uintptr_t>(this), 1) != 0) return 0;
    m_bForwarding = true;
    return 1;
}

u32 CVxvVideoDec::FramesHeld() {
    std::lock_guard<std::mutex> g(m_loopLock);
    return m_dwFramesHeld;
}

void CVxvVideoDec::EmptyLoopBuf() {
    std::lock_guard<std::mutex> g(m_loopLock);
    if (m_ptLoop) LoopBufReset(m_ptLoop);
    m_dwFramesHeld = m_dwBytesHeld = 0;
}

void CVxvVideoDec::HidePictures() {
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        m_bHiding = m_bHideOpen = true;
        m_bNoRedraw = true;
        NextRun();
    }
    EmptyLoopBuf();
}

void CVxvVideoDec::ShowPicturesFrom(u32 dwFrameId) {
    std::lock_guard<std::mutex> g(m_decodeLock);
    m_dwShowFrom = dwFrameId;
    m_bHideOpen = false;
}

bool CVxvVideoDec::CanQueue(u32 dwBytes) {
    const uint64_t need = uint64_t(dwBytes) + kRecordExtra;
    std::lock_guard<std::mutex> g(m_loopLock);
    return m_ptLoop && dwBytes <= m_vFrameBuf.size() && m_dwBytesHeld + need < m_dwLoopCapacity &&
           uint64_t(LoopBufFreeLen(m_ptLoop)) >= need;
}

void CVxvVideoDec::SocketThreadProc(TFrameHdr* f, CVxvVideoDec* v) {
    if (!f) {
        DecPrintf(0, "(SocketThreadProc) error: 参数为NULL===================\n");
        return;
    }
    if (!v) return;
    if (v->m_dwMark != kMark) {
        DecPrintf(0, "<SocketThreadProc>:%d\n", int(v->m_dwMark));
        return;
    }
    // The mark file play sets for the frame it hands in now, taken whatever becomes of it.
    const bool markedAlone = v->m_bNextAlone.exchange(false);
    if (f->m_bKeyFrame && (f->m_wVideoWidth != v->m_wKeyWidth || f->m_wVideoHeight != v->m_wKeyHeight)) {
        v->m_wKeyWidth = f->m_wVideoWidth;
        v->m_wKeyHeight = f->m_wVideoHeight;
        if (v->m_hwPlay && IsWindow(v->m_hwPlay)) {
            PostMessageA(v->m_hwPlay, WM_VIDEO_RESOLUTION_CHANGED, reinterpret_cast<WPARAM>(v->m_hwPlay),
                         LPARAM(u32(f->m_wVideoWidth) | (u32(f->m_wVideoHeight) << 16)));
            if (g_nDecDebugLevel) DecPrintf(0, "<WM_VIDEO_RESOLUTION_CHANGED> %d\n", int(f->m_wVideoWidth));
        }
    }
    if (f->m_byMediaType == MEDIA_TYPE_JPEG) f->m_bKeyFrame = 1;
    if (!v->m_bReceiving) return;
    if (TDecoderStatis* s = v->Statis()) {
        CDecoderStateHold hold(v->m_ptState);
        s->m_dwWidth = f->m_wVideoWidth;
        s->m_dwHeight = f->m_wVideoHeight;
    }
    v->m_dwRevWidth = f->m_wVideoWidth;
    v->m_dwRevHeight = f->m_wVideoHeight;

    // Fast play: big pictures switch it on by themselves between speeds 2 and 4; with it on
    // only key frames are queued at high speeds.
    const float speed = v->m_fSpeed;
    const uint64_t pixels = uint64_t(f->m_wVideoWidth) * f->m_wVideoHeight;
    if (pixels > kFastPlayPixels && speed >= 2.0f && speed <= 4.0f) v->m_bFastPlay = 1;
    if (v->m_fPrevSpeed <= 2.0f && speed >= 4.0f) v->EmptyLoopBuf();
    v->m_fPrevSpeed = speed;
    if (!f->m_bKeyFrame && v->OnlyKeyFramesQueued(f, speed)) return;

    if (v->m_bReversePlay) {
        v->QueueReverseFrame(f);
        return;
    }
    if (!v->m_bHaveSsrc || f->m_dwSSRC != v->m_dwLastSsrc) {
        if (v->m_bHaveSsrc) {
            if (v->m_pcPlayBuf) v->m_pcPlayBuf->ResetPlayBuffer();
            v->EmptyLoopBuf();
        }
        v->m_dwLastSsrc = f->m_dwSSRC;
        v->m_bHaveSsrc = true;
    }
    // Whether frames referring to a key frame follow it is known as it is queued: a rate
    // switched later does not change that.
    const bool alone = f->m_bKeyFrame && (markedAlone || v->OnlyKeyFramesQueued(f, speed));
    v->WriteToLoopBuf(f, alone ? kQueuedAlone : 0);
    const u32 arrival = timeGetTime();
    // The first frame of a start is decoded when it comes rather than at the next tick, so
    // that a new view shows its picture as soon as it can.
    if (v->m_dwStartCount == 0 && v->m_nDecodeMode != 1)
        CThreadMailbox::Post(v->m_dwDecodeThreadId, WM_VXV_DECODE_TICK);
    if (++v->m_dwStartCount == 10) {
        const u32 held = v->FramesHeld();
        DecPrintf(3, "Clear Buffer: %d\n", held);
        for (u32 i = 0; i < held; ++i) CThreadMailbox::Post(v->m_dwDecodeThreadId, WM_VXV_DECODE_TICK);
    }
    const s32 mode = v->m_nDecodeMode;
    if (mode == 1) {
        CThreadMailbox::Post(v->m_dwDecodeThreadId, WM_VXV_DECODE_TICK);
    } else if (mode == 2 && f->m_byFrameRate != 0) {
        if (speed > 0) v->SetDecTimer(1000.0 / (double(speed) * f->m_byFrameRate));
    } else {
        ++v->m_dwPaceCount;
        if (!v->m_bPaceFirst || arrival < v->m_dwPaceFirst) {
            v->m_bPaceFirst = true;
            v->m_dwPaceFirst = arrival;
            v->m_dwPaceCount = 0;
        } else if (arrival - v->m_dwPaceFirst > 5000 && v->m_dwPaceCount >= 5) {
            v->SetDecTimer(double(arrival - v->m_dwPaceFirst) / v->m_dwPaceCount);
            v->m_dwPaceFirst = arrival;
            v->m_dwPaceCount = 0;
        }
    }
}

void CVxvVideoDec::WriteToLoopBuf(const TFrameHdr* f, u32 marks) {
    if (m_dwMark != kMark) return;
    const uint64_t need = uint64_t(f->m_dwDataSize) + kRecordExtra;
    {
        std::lock_guard<std::mutex> g(m_loopLock);
        if (!m_ptLoop) return;
        // Frames larger than the frame buffer could never be taken out again.
        if (need > m_dwLoopCapacity || f->m_dwDataSize > m_vFrameBuf.size() ||
            m_dwBytesHeld + need >= m_dwLoopCapacity) {
            u32 lost = 0;
            {
                CDecoderStateHold hold(m_ptState);
                if (TDecoderStatis* s = Statis()) lost = ++s->m_dwBufOverflow;
            }
            DecPrintf(7, "write buffer full, lost: %d\n", int(lost));
            return;
        }
    }
    // The report runs outside the loop lock, so that the callback may call the decoder.
    if (PVXVPLAYTIMEPROC pf = m_pfPlayTime) {
        m_dwPlayTime -= 1000u / (f->m_byFrameRate ? f->m_byFrameRate : 25u);
        pf(m_dwPlayTime, m_dwPlayTimeCtx);
        if (f->m_bKeyFrame) m_dwPlayTime = f->m_dwTimeStamp;
    }
    std::lock_guard<std::mutex> g(m_loopLock);
    m_dwLastQueuedTs = f->m_dwTimeStamp;
    if (!m_ptLoop || uint64_t(LoopBufFreeLen(m_ptLoop)) < need || f->m_dwDataSize > m_vFrameBuf.size()) {
        DecPrintf(7, "<WriteToLoopBuf> VDAvailableWrite  full\n");
        return;
    }
    TFrameHdr hdr = *f;
    hdr.m_pData = nullptr;
    const u32 word = marks;
    LoopBufWrite(m_ptLoop, &hdr, s32(sizeof hdr));
    LoopBufWrite(m_ptLoop, &word, 4);
    LoopBufWrite(m_ptLoop, f->m_pData, s32(f->m_dwDataSize));
    ++m_dwFramesHeld;
    m_dwBytesHeld += u32(need);
}

bool CVxvVideoDec::EndOfFrames() {
    if (m_dwMark != kMark || !m_bReceiving || !m_bDecoding || m_bReversePlay) return false;
    u32 run = 0;
    {
        std::lock_guard<std::mutex> g(m_decodeLock);
        run = m_dwRun;
    }
    {
        std::lock_guard<std::mutex> g(m_loopLock);
        if (!m_ptLoop || uint64_t(LoopBufFreeLen(m_ptLoop)) < kRecordExtra) return false;
        TFrameHdr hdr{};
        hdr.m_dwFrameID = run;
        const u32 word = kQueuedEnd;
        LoopBufWrite(m_ptLoop, &hdr, s32(sizeof hdr));
        LoopBufWrite(m_ptLoop, &word, 4);
        ++m_dwFramesHeld;
        m_dwBytesHeld += u32(kRecordExtra);
    }
    if (m_nDecodeMode == 1) CThreadMailbox::Post(m_dwDecodeThreadId, WM_VXV_DECODE_TICK);
    return true;
}

bool CVxvVideoDec::ReadFromLoopBuf(TFrameHdr* out, u32* marks) {
    std::lock_guard<std::mutex> g(m_loopLock);
    if (!m_ptLoop || m_dwFramesHeld == 0 || m_dwBytesHeld == 0) {
        CDecoderStateHold hold(m_ptState);
        if (TDecoderStatis* s = Statis()) ++s->m_dwEmptyTicks;
        return false;
    }
    if (size_t(LoopBufDataLen(m_ptLoop)) < kRecordExtra) return false;
    u8 head[kRecordExtra];
    LoopBufRead(m_ptLoop, nullptr, head, s32(kRecordExtra), 1);
    std::memcpy(out, head, sizeof(TFrameHdr));
    std::memcpy(marks, head + sizeof(TFrameHdr), 4);
    const s32 n = std::min<s32>(s32(out->m_dwDataSize), s32(m_vFrameBuf.size()));
    LoopBufRead(m_ptLoop, nullptr, m_vFrameBuf.data(), n, 1);
    out->m_pData = m_vFrameBuf.data();
    --m_dwFramesHeld;
    m_dwBytesHeld -= u32(out->m_dwDataSize + kRecordExtra);
    DecPrintf(8, "take frame %u size %u\n", out->m_dwFrameID, out->m_dwDataSize);
    return true;
}

void CVxvVideoDec::CodecThreadProc(CThreadMailbox& mailbox) {
    uint32_t msg = 0;
    while (mailbox.Get(&msg)) {
        // The message, the frames waiting, the two buffer counts and the frames decoded so far.
        if (g_nDecDebugLevel == 3)
            DecPrintf(3, "Video buffer sub = %d %d %d %d %d \n", int(msg), int(FramesHeld()),
                      m_ptParam ? int(m_ptParam->m_nVideoPlayBufNum) : 0,
                      m_ptParam ? int(m_ptParam->m_nVideoStartPlayBufNum) : 0, int(DecodedFrames()));
        if (msg == WM_VXV_DECODE_TICK) {
            if (m_dwMark != kMark) {
                DecPrintf(0, "<CodecThreadProc>:%d\n", int(m_dwMark));
                return;
            }
            if (m_bReversePlay) continue;  // the reverse data thread takes the queued frames
            const u32 held = FramesHeld();
            const s32 p = m_ptParam ? m_ptParam->m_nVideoPlayBufNum : 0;
            if (p >= 2 && held > u32(p - 2)) m_bDouble = 1;
            if (held == 0) DecPrintf(2, "Stop Player %d\n", 0);
            const auto take = [this] {
                TFrameHdr f{};
                u32 marks = 0;
                if (!ReadFromLoopBuf(&f, &marks)) return;
                if (marks & kQueuedEnd)
                    DrainPictures(f.m_dwFrameID);
                else
                    DealData(&f, 1, (marks & kQueuedAlone) != 0);
            };
            take();
            if (m_bDouble) {
                DecPrintf(2, "decode a second frame\n");
                take();
                if (!(m_ptParam && m_ptParam->m_nVideoStartPlayBufNum < 2)) m_bDouble = 0;
            }
        } else if (msg == WM_VXV_CLEAR_WINDOW && m_pcOut) {
            m_pcOut->ClearWindow();
        }
    }
}

bool CVxvVideoDec::Bookkeep(TFrameHdr* f, bool bReverse) {
    CDecoderStateHold hold(m_ptState);
    TDecoderStatis* s = Statis();
    if (s) ++s->m_dwVideoRecvFrame;
    ++m_dwSinceKey;
    if (f->m_bKeyFrame) {
        if (!bReverse) m_dwKeyInterval = m_dwSinceKey;
        m_dwSinceKey = 0;
        if (s) s->m_bRequestKeyFrame = 0;
    } else if (m_dwSinceKey >= 250) {
        m_dwSinceKey = 0;
        if (s) s->m_bRequestKeyFrame = 1;
    }
    if (m_dwLastFrameId) {
        m_dwIdSpan += f->m_dwFrameID - m_dwLastFrameId;
        m_dwIdMissing += f->m_dwFrameID - m_dwLastFrameId - 1;
        if (m_dwIdSpan >= 50) {
            if (s) s->m_wVideoLoseRatio = u16(uint64_t(m_dwIdMissing) * 100 / m_dwIdSpan);
            m_dwIdSpan = m_dwIdMissing = 0;
        }
    }
    if (f->m_dwFrameID - m_dwLastFrameId != 1) {
        if (bReverse)
            DecPrintf(101, "<CVxvVideoDec::DealReverseData>帧ID不连续，等待关键帧;%d %d\n", int(f->m_dwFrameID),
                      int(m_dwLastFrameId));
        if (f->m_dwSSRC == m_dwGapSsrc) {
            if (m_dwGraceCount == 0) {
                if (s) ++s->m_dwIndexLose;
                if (bReverse) {
                    if (s) ++s->m_dwVideoLoseFrame;
                    ++m_dwIdMissing;
                }
            } else if (m_dwGraceCount > 100) {
                m_dwGraceCount = 0;
            } else {
                ++m_dwGraceCount;
            }
        } else {
            m_dwGapSsrc = f->m_dwSSRC;
            m_dwGraceCount = 1;
            if (s) s->m_bRequestKeyFrame = 1;
        }
        m_bWaitKey = 1;
        m_dwH261Count = 0;
    }
    m_dwLastFrameId = f->m_dwFrameID;
    if (f->m_byMediaType == MEDIA_TYPE_H261 && m_dwH261Count < 20) ++m_dwH261Count;
    if (f->m_byMediaType == MEDIA_TYPE_H263 || f->m_byMediaType == MEDIA_TYPE_H263PLUS) {
        if (m_bWaitKey) {
            if (++m_dwTypeWait > 75) {
                m_bWaitKey = 0;
                m_dwTypeWait = 0;
            }
        } else {
            m_dwTypeWait = 0;
        }
    }
    if (m_bWaitKey && PayloadTypeHas(f->m_byMediaType, PT_WAITS_KEY)) {
        if (f->m_bKeyFrame && f->m_dwDataSize) {
            m_bWaitKey = 0;
        } else {
            if (s) ++s->m_dwVideoLoseFrame;
            return false;
        }
    }
    return true;
}

void CVxvVideoDec::DealData(TFrameHdr* f, BOOL32 bDraw, bool bAlone) {
    if (m_dwMark != kMark || !m_bReceiving || !m_bDecoding) return;
    // A frame taken just before reverse play switched on is dropped once it is on: its number
    // would break the sequence of the kept groups the reverse data thread decodes.
    std::lock_guard<std::mutex> turn(m_dealLock);
    if (!m_bReversePlay) {
        if (m_pcPlayBuf && m_byFillFlag) m_pcPlayBuf->WriteToPlayBuf(f);
        if (Bookkeep(f, false)) {
            if ((m_ptParam->m_byMask & 1) && f->m_dwDataSize) Play(f, bDraw, bAlone);
            CountRates(f);
        }
    }
    m_dwDealt.fetch_add(1, std::memory_order_release);
}

void CVxvVideoDec::CountRates(const TFrameHdr* f) {
    CDecoderStateHold hold(m_ptState);
    TDecoderStatis* s = Statis();
    const u32 now = timeGetTime();
    if (!m_bRateStarted) {
        m_bRateStarted = true;
        m_dwRateStart = m_dwRateWindowStart = now;
        m_dwRateFrames = m_dwRateBytes = m_dwRateSecond = 0;
        return;
    }
    ++m_dwRateFrames;
    if (f->m_byMediaType == MEDIA_TYPE_H264) {
        m_dwRateBytes += (f->m_bKeyFrame && f->m_dwDataSize > 512) ? f->m_dwDataSize - 512 : f->m_dwDataSize;
        if (!f->m_bKeyFrame || (++m_dwRateSecond % 2) != 0) return;
        const u32 elapsed = now - m_dwRateStart;
        if (elapsed && s) {
            const u32 rate = u32(uint64_t(m_dwRateBytes) * 8 / elapsed);
            s->m_wVideoBitRate = u16(rate);
            s->m_dwVideoAvgBitRate = rate;
            const u32 x = u32(uint64_t(m_dwRateFrames) * 10000 / elapsed);
            s->m_byVideoFrameRate = u8(x / 10 + (x % 10 > 5 ? 1 : 0));
        }
        m_dwRateFrames = m_dwRateBytes = 0;
        m_dwRateStart = now;
        return;
    }
    m_dwRateBytes += f->m_dwDataSize;
    ++m_dwRateSecond;
    if (m_dwRateFrames % 50 == 0) {
        const u32 elapsed = now - m_dwRateStart;
        if (elapsed) {
            const u32 rate = u32(uint64_t(m_dwRateBytes) * 8 / elapsed);
            if (s) s->m_wVideoBitRate = u16(rate);
            if (elapsed > 60000) {
                if (s) s->m_dwVideoAvgBitRate = rate;
                m_dwRateFrames = m_dwRateBytes = 0;
                m_dwRateStart = now;
            }
        }
    }
    const u32 window = now - m_dwRateWindowStart;
    if (window >= 2000) {
        if (s) s->m_byVideoFrameRate = u8(uint64_t(m_dwRateSecond) * 1000 / window);
        m_dwRateSecond = 0;
        m_dwRateWindowStart = now;
    }
}

bool CVxvVideoDec::OnlyKeyFramesQueued(const TFrameHdr* f, float speed) const {
    const uint64_t pixels = uint64_t(f->m_wVideoWidth) * f->m_wVideoHeight;
    return m_bFastPlay && (speed >= 4.0f || (speed >= 2.0f && pixels >= kFastPlayPixels));
}

bool CVxvVideoDec::SkipFrame(const TFrameHdr* f) {
    if (f->m_byMediaType == MEDIA_TYPE_H261) return false;
    if (m_bKeyFrameOnly && !f->m_bKeyFrame) {
        DecPrintf(10, "Play Return %d", 1);
        return true;
    }
    if (g_bFrameSkip) {
        if (!f->m_bKeyFrame || (m_dwSkipCount++ % g_dwFrameSkipDivisor) != 0) {
            DecPrintf(10, "Play Return %d", 2);
            return true;
        }
    }
    if (!m_bKeyFrameOnly && (f->m_byMediaType == MEDIA_TYPE_H263 || f->m_byMediaType == MEDIA_TYPE_H263PLUS)) {
        if (m_dwPlayWait > 75) {
            m_bWaitKeyAfterSwitch = 0;
            m_dwPlayWait = 0;
        }
        ++m_dwPlayWait;
    }
    if (f->m_bKeyFrame) m_bWaitKeyAfterSwitch = 0;
    if (m_bWaitKeyAfterSwitch) {
        DecPrintf(10, "Play Return %d", 4);
        return true;
    }
    m_dwPlayWait = 0;
    return false;
}

void CVxvVideoDec::PictureSize(const TFrameHdr* f, s32* pw, s32* ph) {
    s32 w = f->m_wVideoWidth, h = f->m_wVideoHeight;
    if (w == 0 || h == 0) {
        w = 1920;
        h = 1080;
    } else if ((w & 1) || (h & 1)) {
        if ((w <= 352 && h <= 288) || w == 65535 || h == 65535) {
            w = 352;
            h = 288;
        } else {
            w = 1920;
            h = 1080;
        }
    }
    *pw = w;
    *ph = h;
}

bool CVxvVideoDec::HiddenFrame(u32 id) const {
    // Frame numbers are compared by their difference, as they wrap.
    return m_bHiding && (m_bHideOpen || s32(id - m_dwShowFrom) < 0);
}

void CVxvVideoDec::DrainPictures(u32 dwRun) {
    if (m_dwMark != kMark || !m_bDecoding || !m_ptParam) return;
    std::unique_lock<std::mutex> g(m_decodeLock);
    // A stop, start or seek since the mark was queued: its frames are gone.
    if (dwRun != m_dwRun || !m_bDecoding) return;
    const bool shown = (m_ptParam->m_byMask & 1) != 0;
    // The pictures left come as the frames came apart, and no more than a second; the lock is
    // let go while waiting: a stop or seek ends the drain, and so does reverse play, whose
    // thread takes the decoder.
    constexpr u32 kLongestGapMs = 1000;
    const auto gap = std::chrono::milliseconds(std::min(m_dwShownGap, kLongestGapMs));
    const auto waited = [&] {
        return !m_cvRun.wait_for(g, gap, [&] { return dwRun != m_dwRun; }) && m_bDecoding && !m_bReversePlay;
    };
    // Whether a picture is on the window, so that the next one waits its frame's time.
    bool showing = false;
    // The picture of the last frame waits for a next frame to be shown: none comes, so it is
    // shown a frame's time after the one before it.
    if (shown && !m_tHeld.IsEmpty() && !m_bHeldHidden) {
        if (!waited()) return;
        m_pcOut->SetFreshPicture(0);
        m_pcOut->DrawPicture(m_tHeld);
        showing = true;
    }
    TVideoPicture pic;
    TFrameHdr source{};
    TFrameHdr* out = &source;
    while (shown && m_pcCodec->Drain(&pic, &out)) {
        if (HiddenFrame(source.m_dwFrameID)) continue;
        if (showing && !waited()) return;
        m_bHiding = false;
        m_bNoRedraw = false;
        ++m_dwDecoded;
        m_tHeld = pic;
        m_bHeldHidden = false;
        m_pcOut->SetFreshPicture(1);
        if (!m_pcOut->SetFormat(m_ptParam, m_ptState, pic.nWidth, pic.nHeight)) continue;
        m_pcOut->DrawPicture(pic);
        // No frame follows to bring it on the window: it is shown now.
        m_pcOut->SetFreshPicture(0);
        m_pcOut->DrawPicture(pic);
        showing = true;
    }
    // The last picture stays its frame's time before the end is told, so that a caller that
    // stops or moves on at the end does not take it off the window before it was seen.
    if (showing && !waited()) return;
    const PVXVENDPROC pf = m_pfEnd;
    const uintptr_t ctx = m_dwEndCtx;
    g.unlock();
    if (pf) pf(ctx);
}

s32 CVxvVideoDec::Play(TFrameHdr* f, BOOL32 bDraw, bool bAlone) {
    if (m_dwMark != kMark || !f->m_dwDataSize || !m_bDecoding) return 0;
    if (f->m_wVideoHeight >= 1728 || f->m_wVideoWidth >= 3072 || f->m_byMediaType == MEDIA_TYPE_H265)
        m_pcCodec->m_bMultiThread = 1;
    std::lock_guard<std::mutex> g(m_decodeLock);
    // While frames before the first one to show come, the kept picture is not drawn again.
    if (HiddenFrame(f->m_dwFrameID)) bDraw = 0;
    // A frame after a gap in the numbers (a seek; only key frames passed on, as at the high
    // rates of file play, where they come the reader's pace apart) starts afresh: the kept
    // picture is from before it, and waiting for the next frame to show the new one leaves
    // the old one on screen for as long as the frames are apart.
    const bool afterGap = f->m_dwFrameID - m_dwPlayedId != 1;
    m_dwPlayedId = f->m_dwFrameID;
    if (SkipFrame(f)) return 1;
    m_pcCodec->SetKeyFrame(f->m_byMediaType == MEDIA_TYPE_H261 ? 1 : f->m_bKeyFrame);
    s32 w = 0, h = 0;
    PictureSize(f, &w, &h);

    // The picture decoded last is shown again (the renderer keeps a new picture and shows
    // it when it comes again with the fresh marker 0): below speed 4 every one; from 4 on
    // every (int)speed-th by the draw counter all decoders advance, or every one with fast
    // play.
    const float speed = m_fSpeed;
    const bool fast = m_bFastPlay;
    if (!m_tHeld.IsEmpty() && (f->m_byMediaType != MEDIA_TYPE_H261 || m_dwH261Count >= 20)) {
        m_pcOut->SetFreshPicture(0);
        if (m_pcOut->SetFormat(m_ptParam, m_ptState, w, h) && bDraw && !m_bHeldHidden) {
            if (speed < 4.0f || fast) {
                m_pcOut->DrawPicture(m_tHeld);
            } else {
                const u8 counter = g_byDrawCounter;
                if (counter % u32(speed) == 0) {
                    m_pcOut->DrawPicture(m_tHeld);
                    if (counter == 160) g_byDrawCounter = 0;
                }
                ++g_byDrawCounter;
            }
        }
    }
    // File play's multi-thread switch re-opens the decoder at a key frame, which needs no
    // frame before it.
    if (f->m_bKeyFrame && m_bMultiThreadAtKey.exchange(false)) m_pcCodec->m_bMultiThread = 1;
    if (!m_pcCodec->SetRatio(m_ptParam, &m_ptState->tStatus, w, h, f->m_byMediaType)) {
        m_tHeld = TVideoPicture{};
        DecPrintf(10, "Play Return %d", 5);
        return 0;
    }
    const BOOL32 hurry = !fast && speed != 1.0f && speed >= 2.0f && (g_byDrawCounter & 1);
    const bool first = m_tHeld.IsEmpty() || m_bHeldHidden || afterGap;
    TVideoPicture pic;
    // Whether the picture is shown goes by the frame it came from: a decoder that reorders
    // (B-frames) hands pictures back some frames after theirs went in.
    TFrameHdr source = *f;
    TFrameHdr* out = &source;
    // A key frame no frame refers to is not held back for reordering (with B-frames the
    // decoder would hand its picture out only some frames later, key frames seconds apart).
    if (bAlone) m_pcCodec->m_bAlone = 1;
    if (!m_pcCodec->Decode(f, f->m_pData, s32(f->m_dwDataSize), &pic, &out, hurry)) return 1;
    const bool hidden = HiddenFrame(source.m_dwFrameID);
    if (!hidden) m_bHiding = false;
    ++m_dwDecoded;
    m_tHeld = pic;
    m_bHeldHidden = hidden;
    if (hidden) return 1;  // a reference for the frames to come only
    const u32 now = timeGetTime();
    m_dwShownGap = m_dwShownTick && !afterGap ? now - m_dwShownTick : 0;
    m_dwShownTick = now;
    m_pcOut->SetFreshPicture(1);
    if (m_pcOut->SetFormat(m_ptParam, m_ptState, w, h)) {
        m_pcOut->DrawPicture(pic);
        // A kept picture is shown when the next frame comes; the first one since decoding
        // started (or since a seek or any gap in the frames) is shown at once, so that a new
        // view does not wait a tick for it.
        if (first && bDraw && m_pcOut->IsSaveLastFrame()) {
            m_pcOut->SetFreshPicture(0);
            m_pcOut->DrawPicture(pic);
        }
    }
    m_bNoRedraw = false;
    ReportAnalysis(f);
    if (m_bSnapPending) {
        InterGrabPic(pic);
        m_bSnapPending = 0;
    }
    return 1;
}

void CVxvVideoDec::ReportAnalysis(const TFrameHdr* f) {
    // Only while the renderer has an intelligent callback is there a record to fill.
    TFrameHdr* meta = m_pcOut->GetMetaRecord();
    if (!meta) return;
    s32 offset = 0;
    const s32 size = s32(f->m_dwDataSize);
    if (GetH264MediaTransData(f->m_pData, size, &offset) != 1) {
        DecPrintf(0, "GetH264MediaTransData wRet:%u\n", 0u);
        offset = size;
    }
    offset = std::clamp(offset, 0, size);
    // The frame buffer is reused by the next frame before the picture is shown, so the
    // record points at a copy of the bytes; its room is made once, for the largest frame.
    if (m_vMeta.capacity() < m_vFrameBuf.size()) m_vMeta.reserve(m_vFrameBuf.size());
    m_vMeta.assign(f->m_pData + offset, f->m_pData + size);
    meta->m_wVideoHeight = f->m_wVideoHeight;
    meta->m_wVideoWidth = f->m_wVideoWidth;
    meta->m_pData = m_vMeta.data();
    meta->m_dwDataSize = u32(size - offset);
}

s32 CVxvVideoDec::GrabPic(s32 nMode, BOOL32 bEnlarge) {
    std::lock_guard<std::mutex> g(m_decodeLock);
    m_nSnapMode = nMode;
    if (m_pcCodec->Width() == 0 || m_dwDecoded == 0) {
        DecPrintf(0, "(CVxvVideoDec::GrabPic) error: Buf长度为0===================\n");
        return 0;
    }
    m_bEnlargeCif = bEnlarge;
    std::vector<u8> last;
    s32 w = 0, h = 0;
    if (m_pcOut->IsSaveLastFrame() && m_pcOut->GetLastFrame(&last, &w, &h)) return InterGrabPic(last.data(), w, h);
    m_bSnapPending = 1;
    return 1;
}

namespace {

// Doubles an image plane horizontally: even outputs are the source pixels, odd ones the
// average of a pixel and its right neighbour (the last one repeated at the edge).
void DoubleRow(const u8* src, int w, u8* dst) {
    for (int x = 0; x < w; ++x) {
        dst[2 * x] = src[x];
        dst[2 * x + 1] = u8((src[x] + src[x + 1 < w ? x + 1 : x]) / 2);
    }
}

// Scales one plane by the snapshot rules; returns the new width and height.
void ScalePlane(const u8* src, int w, int h, bool enlarge, std::vector<u8>* out, int* ow, int* oh, u8 fill) {
    if (enlarge && ((w == 352 && h == 288) || (w == 176 && h == 144))) {
        // 352x288 (chroma 176x144) -> 720x576 (360x288): doubled both ways, the right edge filled.
        *ow = w == 352 ? 720 : 360;
        *oh = h * 2;
        out->assign(size_t(*ow) * *oh, fill);
        std::vector<u8> row(size_t(w) * 2);
        for (int y = 0; y < h; ++y) {
            DoubleRow(src + size_t(y) * w, w, row.data());
            std::memcpy(out->data() + size_t(2 * y) * *ow, row.data(), row.size());
        }
        for (int y = 0; y < h; ++y) {
            const u8* a = out->data() + size_t(2 * y) * *ow;
            const u8* b = out->data() + size_t(y + 1 < h ? 2 * y + 2 : 2 * y) * *ow;
            u8* d = out->data() + size_t(2 * y + 1) * *ow;
            for (int x = 0; x < w * 2; ++x) d[x] = u8((a[x] + b[x]) / 2);
        }
        return;
    }
    if ((w == 352 && h == 576) || (w == 176 && h == 288)) {
        if (enlarge) {  // 352x576 -> 704x576
            *ow = w * 2;
            *oh = h;
            out->resize(size_t(*ow) * *oh);
            for (int y = 0; y < h; ++y) DoubleRow(src + size_t(y) * w, w, out->data() + size_t(y) * *ow);
        } else {  // 352x576 -> 352x288: each row the average of two
            *ow = w;
            *oh = h / 2;
            out->resize(size_t(*ow) * *oh);
            for (int y = 0; y < *oh; ++y)
                for (int x = 0; x < w; ++x)
                    (*out)[size_t(y) * w + x] = u8((src[size_t(2 * y) * w + x] + src[size_t(2 * y + 1) * w + x]) / 2);
        }
        return;
    }
    *ow = w;
    *oh = h;
    out->assign(src, src + size_t(w) * h);
}

u8 Clamp(int v) { return u8(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

s32 CVxvVideoDec::InterGrabPic(const TVideoPicture& tPic) {
    if (!tPic.IsValid()) return 0;
    if (tPic.IsContiguous()) return InterGrabPic(tPic.pbyY, tPic.nWidth, tPic.nHeight);
    std::vector<u8> flat(tPic.Bytes());
    tPic.CopyTo(flat.data());
    return InterGrabPic(flat.data(), tPic.nWidth, tPic.nHeight);
}

s32 CVxvVideoDec::InterGrabPic(const u8* pic, s32 w, s32 h) {
    if (!pic || w <= 0 || h <= 0) return 0;
    if (int64_t(w) * h > 3840 * 2304) {
        DecPrintf(0, "(CVxvVideoDec::InterGrabPic) error: 分配解码内存too small===================\n");
        return 0;
    }
    const u8* y = pic;
    const u8* u = pic + size_t(w) * h;
    const u8* v = u + size_t(w / 2) * (h / 2);
    std::vector<u8> ys, us, vs;
    int yw, yh, cw, ch;
    ScalePlane(y, w, h, m_bEnlargeCif, &ys, &yw, &yh, 1);
    ScalePlane(u, w / 2, h / 2, m_bEnlargeCif, &us, &cw, &ch, 128);
    ScalePlane(v, w / 2, h / 2, m_bEnlargeCif, &vs, &cw, &ch, 128);
    m_vSnapshot.assign(size_t(yw) * yh * 3, 0);
    for (int r = 0; r < yh; ++r) {
        u8* dst = m_vSnapshot.data() + size_t(yh - 1 - r) * yw * 3;  // bottom-up
        for (int x = 0; x < yw; ++x) {
            const int Y = ys[size_t(r) * yw + x];
            const size_t c = size_t(std::min(r / 2, ch - 1)) * cw + size_t(std::min(x / 2, cw - 1));
            const int U = us[c] - 128, V = vs[c] - 128;
            dst[3 * x] = Clamp(Y + 452 * U / 256);
            dst[3 * x + 1] = Clamp(Y - (88 * U + 182 * V) / 256);
            dst[3 * x + 2] = Clamp(Y + 358 * V / 256);
        }
    }
    m_nSnapWidth = yw;
    m_nSnapHeight = yh;
    return 1;
}

s32 CVxvVideoDec::SaveLastFrameAsJpeg(const char* pszPath, u8 byFlag) {
    std::lock_guard<std::mutex> g(m_decodeLock);
    if (!pszPath || byFlag != 1 || m_nSnapWidth == 0 || m_vSnapshot.empty()) return 0;
    if (!SaveBgrAsJpeg(m_vSnapshot.data(), m_nSnapWidth, m_nSnapHeight, pszPath)) return 0;
    m_vSnapshot.clear();
    m_nSnapWidth = m_nSnapHeight = 0;
    return 1;
}
