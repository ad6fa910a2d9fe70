/*
 * Joins a video part, an audio part, their shared parameter and state records and the file sources
 * into one decoder, and passes calls on to them. The constructor makes the parts; CreateDecoder or
 * CreateDecoder2 then sets them up and notes in m_byParts which were asked for, bit 0 for video
 * and bit 1 for audio. Received frames enter through AllDecCallBack, which shows them to an
 * optional tap and hands them to the video or audio part. Many failures leave a code in the
 * parameter record, where GetLastError finds it. A process-wide table under a mutex lets the shell
 * commands reach live decoders.
 */
#include "media/codec/decoder.h"
#include "media/codec/decoder_state_lock.h"

#include <cstring>
#include <mutex>
#include <new>

#include "compat/win32/win32.h"
#include "media/codec/audio_dec.h"
#include "media/codec/codec_log.h"
#include "media/codec/decoder_debug_cmd.h"
#include "media/codec/heap_policy.h"
#include "media/codec/media_helpers.h"
#include "media/codec/udp2asf.h"
#include "media/record/asf_file_reader.h"
#include "media/record/file_facade.h"
#include "media/record/vxs_lib.h"
#include "media/codec/video_dec.h"
#include "media/transport/media_rcv.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"

namespace {

// Process-wide table of decoders for the shell commands, and the state record that the
// plain state print shows.
CVxvDecoder* g_apcDecoders[CVxvDecoder::kRegistrySlots] = {};
// Counts filled slots, so a decoder that found the table full is not included.
int g_nDecoders = 0;
TDecoderState* g_ptCurrentState = nullptr;

}  // namespace

// The local static is built at the first call, so the mutex is ready even for a decoder
// constructed during static initialisation.
std::mutex& CVxvDecoder::RegistryMutex() {
    static std::mutex m;
    return m;
}

// Takes no lock, unlike RegisteredCount. Holding RegistryMutex keeps the destructor from clearing
// the slot while the pointer is in use; RegisteredCount must not be called then, because the mutex
// is not recursive.
CVxvDecoder* CVxvDecoder::RegisteredAt(u32 nSlot) {
    return nSlot < u32(kRegistrySlots) ? g_apcDecoders[nSlot] : nullptr;
}

int CVxvDecoder::RegisteredCount() {
    std::lock_guard<std::mutex> g(RegistryMutex());
    return g_nDecoders;
}

TDecoderState* CVxvDecoder::CurrentState() { return g_ptCurrentState; }

void CVxvDecoder::SetCurrentState(TDecoderState* ptState) { g_ptCurrentState = ptState; }

CVxvDecoder::CVxvDecoder() {
    // The library's shell commands are there as soon as the first decoder is.
    static std::once_flag commands;
    std::call_once(commands, [] { VxvDecRegDebugCmds(); });
    // Its buffers are given back to the system when it goes, not kept by the allocator.
    VxvKeepLargeBlocksMapped();
    // Balanced by VxvSocketCleanup in the destructor, which also runs for an object whose
    // constructor returned early below.
    VxvSocketStartup();
    m_pcVideo.reset(new (std::nothrow) CVxvVideoDec);
    if (!m_pcVideo) {
        DecPrintf(0, "(CVxvDecoder) error: 分配解码内存失败1(空指针)===================\n");
        return;
    }
    m_pcAudio.reset(new (std::nothrow) CVxvAudioDec);
    if (!m_pcAudio) {
        DecPrintf(0, "(CVxvDecoder) error: 分配解码内存失败2(空指针)===================\n");
        return;
    }
    m_ptParam.reset(new (std::nothrow) TDecoderParam{});
    if (!m_ptParam) {
        DecPrintf(0, "(CVxvDecoder) error: 分配解码内存失败3(空指针)===================\n");
        return;
    }
    m_ptState.reset(new (std::nothrow) TDecoderState{});
    if (!m_ptState) {
        DecPrintf(0, "(CVxvDecoder) error: 分配解码内存失败7(空指针)===================\n");
        return;
    }
    // The sources of file play live as long as the decoder.
    m_pcFileReader.reset(new (std::nothrow) CVxvASFFileReader);
    m_pcVxsLib.reset(new (std::nothrow) CVxsLib);
    m_pcUdp2Asf.reset(new (std::nothrow) CUdp2Asf);
    if (!m_pcFileReader || !m_pcVxsLib || !m_pcUdp2Asf) {
        DecPrintf(0, "(CVxvDecoder) error: 分配解码内存失败8(空指针)===================\n");
        return;
    }
    {
        std::lock_guard<std::mutex> g(RegistryMutex());
        // The newest decoder takes over the plain state print.
        g_ptCurrentState = m_ptState.get();
        // The 73rd decoder works but the shell cannot reach it.
        for (auto& slot : g_apcDecoders) {
            if (slot) continue;
            slot = this;
            ++g_nDecoders;
            break;
        }
    }
    // A failure is only remembered here; the create calls report it as 10036.
    m_bSemOk = OspSemCCreate(&m_hSem, 1, 1) ? 1 : 0;
    m_bCreated = 0;
    // Set last, so a constructor that returned early above never gets here. Marked and
    // AllDecCallBack test this value.
    m_dwMark = kMark;
}

CVxvDecoder::~CVxvDecoder() {
    DecPrintf(2, "注销\n");
    EndPreroll(true);
    // The sources' timers end before the parts they feed go away.
    m_pcFileReader.reset();
    m_pcVxsLib.reset();
    m_pcUdp2Asf.reset();
    // A frame that arrives after this is dropped by the mark test in AllDecCallBack.
    m_dwMark = 0;
    {
        std::lock_guard<std::mutex> g(RegistryMutex());
        for (auto& slot : g_apcDecoders) {
            // A decoder that got no slot matches nothing here, and the count stays as it is.
            if (slot != this) continue;
            slot = nullptr;
            --g_nDecoders;
        }
        // The plain state print must not read the record freed below.
        if (g_ptCurrentState == m_ptState.get()) g_ptCurrentState = nullptr;
    }
    m_byParts = 0;
    if (m_bSemOk) OspSemDelete(m_hSem);
    m_hSem = nullptr;
    m_bSemOk = 0;
    // The parts go before the two records because their Create calls were given plain pointers to
    // them.
    m_pcVideo.reset();
    m_pcAudio.reset();
    m_ptParam.reset();
    m_ptState.reset();
    VxvSocketCleanup();
}

bool CVxvDecoder::Marked(const char* pszMethod) const {
    if (m_dwMark == kMark) return true;
    DecPrintf(0, "<CVxvDecoder::%s>:%d\n", pszMethod, m_dwMark);
    return false;
}

// Guards calls that need the video part. On false the error code is already stored, and most
// callers return Code() at once.
bool CVxvDecoder::NeedVideo() {
    if (m_byParts & 1) return true;
    if (m_ptParam) m_ptParam->dwErrorId = DEC_ERR_NO_VIDEO;
    return false;
}

// Copies the caller's video settings into the parameter record, which must exist; both create
// calls check that first. A null window is accepted, but a handle that is no longer a window ends
// the copy with 10039.
u16 CVxvDecoder::CopyVideoRecord(const TVideoDecoder* v) {
    m_ptParam->m_hwPlayVideo = v->m_hwPlayVideo;
    if (v->m_hwPlayVideo && !IsWindow(v->m_hwPlayVideo)) {
        if (g_nDecDebugLevel)
            DecPrintf(0, "<CVxvDecoder::CreateDecoder> m_hwPlayVideo error %lx\n",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v->m_hwPlayVideo)));
        m_ptParam->dwErrorId = 10039;
        return 10039;
    }
    m_ptParam->m_nVideoPriority = v->m_nPriority;
    m_ptParam->m_dwVideoCpuId = v->m_dwCpuId;
    m_ptParam->m_nVideoPlayBufNum = v->m_nVideoPlayBufNum;
    m_ptParam->m_nVideoStartPlayBufNum = v->m_nVideoStartPlayBufNum;
    m_ptParam->m_dbDecTimer = v->m_dbDecTimer;
    m_ptParam->m_bOverlay = v->m_bOverlay;
    m_ptParam->m_byMask = v->m_byMask;
    m_ptParam->m_nBsp15Freq = v->m_nBsp15Freq;
    m_ptParam->m_nMemFreq = v->m_nMemFreq;
    m_ptParam->m_byChipType = v->m_byChipType;
    m_ptParam->m_byBoardId = v->m_byBoardId;
    m_ptParam->m_byBufNum = v->m_byBufNum;
    // Copies a fixed 259 bytes whatever the length of the path, so the zero written at index 259
    // ends even a path that fills them all.
    std::memcpy(m_ptParam->m_achDemoFilePath, v->m_achDemoFilePath, 259);
    m_ptParam->m_achDemoFilePath[259] = '\0';
    return 0;
}

u16 CVxvDecoder::CreateDecoder(const TVideoDecoder* v, const TAudioDecoder* a, BOOL32 bReverse, BOOL32 bRcvOnly,
                               u32 dwFrameUnits, u32 dwLoopFactor) {
    if (!Marked("CreateDecoder")) return 1;
    if (!m_pcVideo || !m_pcAudio || !m_ptParam || !m_ptState) return 10027;
    if (!m_bSemOk) return 10036;
    // Video alone gives 1, audio alone 2, both 3.
    m_byParts = u8((v ? 1 : 0) | (a ? 2 : 0));
    if (v) {
        if (const u16 rc = CopyVideoRecord(v)) {
            // The video part was not created: its calls must not pass the part check.
            m_byParts &= u8(~1);
            return rc;
        }
        // Must come before the receiver is created, because FrameUnits() supplies the size of its
        // buffer in the next call.
        m_pcVideo->SetBufferUnits(dwFrameUnits, dwLoopFactor);
        // The receiver gets this decoder as its context, which AllDecCallBack casts back. Any
        // result other than 0 is a failure.
        if (m_pcVideo->Receiver()->Create(m_pcVideo->FrameUnits() * CVxvVideoDec::kFrameUnitBytes, &AllDecCallBack,
                                          reinterpret_cast<uintptr_t>(this), 0) != 0) {
            m_pcVideo->Close();
            DecPrintf(0, "<m_pSocket->Create> fail\n");
            m_ptParam->dwErrorId = DEC_ERR_MEDIA_OBJECT;
            return DEC_ERR_MEDIA_OBJECT;
        }
        m_pcVideo->SetNoDecode(bRcvOnly);
        if (!m_pcVideo->Create(m_ptParam.get(), m_ptState.get(), bReverse)) {
            // Clears only the video bit: 3 becomes 2, so an audio part that was asked for stays
            // noted.
            m_byParts &= u8(~1);
            return Code();
        }
    }
    // Set before the audio part is tried, so ResetPlayBuffer, which tests this flag, still works
    // on the video when audio fails.
    m_bCreated = 1;
    if (a) {
        m_ptParam->m_nAudioPlayBufNum = a->m_nAudioPlayBufNum;
        m_ptParam->m_nAudioStartPlayBufNum = a->m_nAudioStartPlayBufNum;
        m_ptParam->m_byAudioMode = a->m_byAudioMode;
        // Sound is tied to the video window; without a video record the earlier value stays.
        if (v) m_ptParam->m_hwPlayAud = v->m_hwPlayVideo;
        m_pcAudio->SetRcvOnly(bRcvOnly);
        // The audio part's flag stays: its calls then report the missing part themselves.
        if (!m_pcAudio->Create(m_ptParam.get(), m_ptState.get())) {
            m_ptParam->dwErrorId = 10017;
            return 10017;
        }
    }
    return 0;
}

// The variant for a given picture size. The audio record is ignored and no receiver is set up
// here, so m_byParts becomes 1 or 0. Without a video record it succeeds with no part at all.
u16 CVxvDecoder::CreateDecoder2(const TVideoDecoder* v, const TAudioDecoder*, s32 nWidth, s32 nHeight) {
    if (!Marked("CreateDecoder2")) return 1;
    if (!m_pcVideo || !m_pcAudio || !m_ptParam || !m_ptState) return 10027;
    if (!m_bSemOk) return 10036;
    m_byParts = v ? 1 : 0;
    if (v) {
        if (const u16 rc = CopyVideoRecord(v)) {
            // The video part was not created: its calls must not pass the part check.
            m_byParts &= u8(~1);
            return rc;
        }
        if (!m_pcVideo->Create2(m_ptParam.get(), m_ptState.get(), nWidth, nHeight)) {
            m_byParts &= u8(~1);
            return Code();
        }
    }
    m_bCreated = 1;
    return 0;
}

u16 CVxvDecoder::SetPlayHwnd(HWND hwnd, BOOL32 bKeep) {
    if (!Marked("SetPlayHwnd")) return 1;
    if (!m_ptParam) return 1;
    if (!NeedVideo()) return Code();
    // Null passes, so a caller can take the window away.
    if (hwnd && !IsWindow(hwnd)) {
        m_ptParam->dwErrorId = 10039;
        return 10039;
    }
    m_pcVideo->SetPlayHwnd(hwnd, bKeep);
    // An existing video output is given the record to set the window in; without one the field is
    // written directly. The audio window follows in both cases.
    if (CVxvVideoOut* out = m_pcVideo->VideoOut())
        out->SetParamWindow(m_ptParam.get(), hwnd);
    else
        m_ptParam->m_hwPlayVideo = hwnd;
    m_ptParam->m_hwPlayAud = hwnd;
    return 0;
}

u16 CVxvDecoder::SetVideoNetRcvParam(const TLocalNetParam* ptParam) {
    if (!Marked("SetVideoNetRcvParam")) return 1;
    if (!NeedVideo()) return Code();
    if (!m_pcVideo->Receiver()) {
        m_ptParam->dwErrorId = 10032;
        return 10032;
    }
    // A failure counts only when parameters were given; with a null pointer the call returns 0
    // whatever the result.
    if (m_pcVideo->SetNetParam(ptParam) != 0 && ptParam) {
        m_ptParam->dwErrorId = 10033;
        return 10033;
    }
    return 0;
}

u16 CVxvDecoder::SetNetRcvSender(u32 dwAddr) {
    if (!Marked("SetNetRcvSender")) return 1;
    // Each part is reached only if it was asked for and has a receiver. Missing ones are skipped,
    // and the call still returns 0.
    if ((m_byParts & 1) && m_pcVideo && m_pcVideo->Receiver()) m_pcVideo->Receiver()->SetNetRcvSender(dwAddr);
    if ((m_byParts & 2) && m_pcAudio && m_pcAudio->Receiver()) m_pcAudio->Receiver()->SetNetRcvSender(dwAddr);
    return 0;
}

u16 CVxvDecoder::StartRcvVideo() {
    if (!Marked("StartRcvVideo")) return 1;
    if (!NeedVideo()) return Code();
    if (!m_pcVideo->StartRcvVideo()) return Code();
    // Set only after the start succeeded, so the status does not show a receiver that failed to
    // start.
    m_ptState->tStatus.m_bRcvVideoStart = 1;
    return 0;
}

u16 CVxvDecoder::StopRcvVideo() {
    if (!Marked("StopRcvVideo")) return 1;
    if (!NeedVideo()) return Code();
    m_pcVideo->StopRcvVideo();
    // GetDecoderStatus and GetDecoderStatis copy under the same lock, so they see the record
    // either before or after this reset. The lock is taken only once receiving has been stopped.
    CDecoderStateHold hold(m_ptState.get());
    m_ptState->tStatus.m_bRcvVideoStart = 0;
    // Statistics from the frame rate through the averaged bit rates restart.
    TDecoderStatis& s = m_ptState->tStatis;
    // The assignment below clears the whole record, so the values that are not statistics are
    // saved first and put back. A pending key frame request survives the stop this way.
    const u32 request = s.m_bRequestKeyFrame, w = s.m_dwWidth, h = s.m_dwHeight, ok = s.m_bSetPlayHwndOk;
    HWND play = s.m_hwPlay;
    s = TDecoderStatis{};
    s.m_bRequestKeyFrame = request;
    s.m_dwWidth = w;
    s.m_dwHeight = h;
    s.m_hwPlay = play;
    s.m_bSetPlayHwndOk = ok;
    return 0;
}

u16 CVxvDecoder::StartVideoDec() {
    if (!Marked("StartVideoDec")) return 1;
    if (!NeedVideo()) return Code();
    if (!m_pcVideo->StartVideoDec()) return Code();
    m_ptState->tStatus.m_bVideoDecStart = 1;
    return 0;
}

u16 CVxvDecoder::StopVideoDec() {
    if (!Marked("StopVideoDec")) return 1;
    if (!NeedVideo()) return Code();
    if (!m_pcVideo->StopVideoDec()) return Code();
    m_ptState->tStatus.m_bVideoDecStart = 0;
    return 0;
}

u16 CVxvDecoder::SetDecodeMode(s32 nMode, float fSpeed) {
    // The mode is also kept in the decoder, and there is no part check: the call returns 0 even
    // without a video part.
    m_nDecodeMode = nMode;
    m_fDecodeSpeed = fSpeed;
    if (m_pcVideo) m_pcVideo->SetDecodeMode(nMode, fSpeed);
    return 0;
}

u16 CVxvDecoder::SetDecKeyFrameOnly(BOOL32 bOnly) {
    if (!NeedVideo()) return Code();
    m_pcVideo->SetKeyFrameOnly(bOnly);
    return 0;
}

u16 CVxvDecoder::ClearWindow() {
    if (!NeedVideo()) return Code();
    // The video part answers 1 for success while this interface uses 0, so the result is turned
    // round.
    return m_pcVideo->ClearWindow() ? 0 : 1;
}

u16 CVxvDecoder::RedrawLastFrame() {
    if (!NeedVideo()) return Code();
    m_pcVideo->Redraw();
    return 0;
}

u16 CVxvDecoder::GrabPic(s32 nMode, BOOL32 bEnlarge) {
    if (!NeedVideo()) return Code();
    return m_pcVideo->GrabPic(nMode, bEnlarge) ? 0 : 1;
}

u16 CVxvDecoder::SaveLastFrameAsJpeg(const char* pszPath, u8 byFlag) {
    if (!NeedVideo()) return Code();
    return m_pcVideo->SaveLastFrameAsJpeg(pszPath, byFlag) ? 0 : 1;
}

u16 CVxvDecoder::SetDrawRotationAngle(s32 nAngle) {
    if (!NeedVideo()) return Code();
    m_pcVideo->VideoOut()->SetRotationAngle(nAngle);
    return 0;
}

// Here 1 means the flag was set and 0 that there is no video part, the reverse of most calls in
// this class. No error code is stored.
u16 CVxvDecoder::SetStreamCheck(BOOL32 b) {
    if (!(m_byParts & 1)) return 0;
    m_pcVideo->Codec()->m_bStreamCheck = b;
    return 1;
}

// This and the next two setters also return 1 on success and 0 without a video part, but NeedVideo
// stores the error code for them.
u16 CVxvDecoder::SetDecMul(BOOL32 b) {
    if (!NeedVideo()) return 0;
    m_pcVideo->Codec()->m_bMultiThread = b;
    return 1;
}

u16 CVxvDecoder::SetD1Frame(BOOL32 b) {
    if (!NeedVideo()) return 0;
    m_pcVideo->Codec()->m_bD1Frame = b;
    return 1;
}

u16 CVxvDecoder::SetSharpen(BOOL32 b) {
    if (!NeedVideo()) return 0;
    m_pcVideo->Codec()->m_bSharpen = b;
    return 1;
}

u16 CVxvDecoder::ResetVideoRSFlag(TRSParam tParam, BOOL32 bRepeat) {
    if (!NeedVideo()) return Code();
    return m_pcVideo->Receiver()->ResetRSFlag(tParam, bRepeat);
}

// Gives 10040 when there is no parameter record to read. Reading does not clear the code, so it
// may stem from an earlier call.
u32* CVxvDecoder::GetLastError(u32* pdwCode) {
    if (pdwCode) *pdwCode = m_ptParam ? m_ptParam->dwErrorId : 10040;
    return pdwCode;
}

u16 CVxvDecoder::GetDecoderStatus(TDecoderStatus* p) {
    CDecoderStateHold hold(m_ptState.get());
    if (p && m_ptState) *p = m_ptState->tStatus;
    return 0;
}

u16 CVxvDecoder::GetDecoderStatis(TDecoderStatis* p) {
    CDecoderStateHold hold(m_ptState.get());
    if (p && m_ptState) {
        *p = m_ptState->tStatis;
        // The request is handed out once: the caller that reads it must act on it, as the next
        // read gives 0. Copy and clear happen under one hold of the lock.
        m_ptState->tStatis.m_bRequestKeyFrame = 0;
    }
    return 0;
}

// Returns false only when there is no output record or no video part. A count whose source is
// absent stays 0, for example dwDrawn before a video output exists.
bool CVxvDecoder::GetVideoFrameCounts(TVideoFrameCounts* p) {
    if (!p || !(m_byParts & 1) || !m_pcVideo) return false;
    *p = TVideoFrameCounts{};
    TRcvStatistics r{};
    if (m_pcVideo->Receiver() && m_pcVideo->Receiver()->GetStatistics(&r) == 0) p->dwReceived = r.m_dwFrameNum;
    p->dwDecoded = m_pcVideo->DecodedFrames();
    if (CVxvVideoOut* out = m_pcVideo->VideoOut()) p->dwDrawn = out->DrawnFrames();
    return true;
}

// Runs for each frame the receiver delivers and sorts it by media type.
void CVxvDecoder::AllDecCallBack(TFrameHdr* ptFrame, uintptr_t dwContext) {
    if (!ptFrame) {
        DecPrintf(0, "(AllDecCallBack) error: 参数为NULL===================\n");
        return;
    }
    auto* dec = reinterpret_cast<CVxvDecoder*>(dwContext);
    if (!dec || dec->m_dwMark != kMark) return;
    {
        // The tap runs with this lock held and before the frame is decoded. Once SetFrameTap has
        // returned, the earlier tap is no longer running and its context can be freed. A tap must
        // not call SetFrameTap itself, since the lock is not recursive.
        std::lock_guard<std::mutex> g(dec->m_tapLock);
        if (dec->m_pfTap) dec->m_pfTap(ptFrame, dec->m_dwTapContext);
    }
    BOOL32 audio = 1;
    // Only a type that is recognised and is not audio goes to the video part; an unrecognised type
    // goes to the audio part.
    if (IsAudioMediaType(ptFrame->m_byMediaType, &audio) == 0 && !audio)
        CVxvVideoDec::SocketThreadProc(ptFrame, dec->m_pcVideo.get());
    else
        CVxvAudioDec::AudioDataProc(ptFrame, reinterpret_cast<uintptr_t>(dec->m_pcAudio.get()));
}

u16 CVxvDecoder::SetFrameTap(PFRAMETAP pfTap, uintptr_t dwContext) {
    std::lock_guard<std::mutex> g(m_tapLock);
    // Function and context change together under the lock, so a frame cannot meet a new function
    // with an old context. Null switches the tap off.
    m_pfTap = pfTap;
    m_dwTapContext = dwContext;
    return 0;
}

u16 CVxvDecoder::ResetPlayBuffer(u8 byType) {
    // Refuses with 10037 until a create call has come past its video step.
    if (!m_bCreated) return 10037;
    if (m_pcVideo) m_pcVideo->ResetPlayBuffer(byType);
    return 0;
}

u16 CVxvDecoder::SetReversePlay(BOOL32 bOn, u32* pdwTime, u32 dwMode) {
    if (!NeedVideo()) return Code();
    return m_pcVideo->SetReversePlay(bOn, pdwTime, dwMode) ? 0 : Code();
}

u16 CVxvDecoder::SetReversePause(BOOL32 bPause) {
    if (!NeedVideo()) return Code();
    return u16(m_pcVideo->SetReversePause(bPause));  // 1 on success
}

BOOL32 CVxvDecoder::IsReversePaused() const { return m_pcVideo ? m_pcVideo->IsReversePaused() : 0; }
u32 CVxvDecoder::ReverseDrawn() const { return m_pcVideo ? m_pcVideo->ReverseDrawn() : 0; }
BOOL32 CVxvDecoder::IsReversePlay() const { return m_pcVideo ? m_pcVideo->IsReversePlay() : 0; }

u16 CVxvDecoder::SetReverseDataEnd() {
    if (!NeedVideo()) return Code();
    return u16(m_pcVideo->SetReverseDataEnd());  // 1 on success
}

// Opens the file named in m_tFileParam, which must be filled in beforehand, and picks the reader
// that suits it. The reader made by the constructor must exist, as it is closed first without a
// check.
u16 CVxvDecoder::OpenRecordFile(TZrtFileHead* ptHead) {
    m_pcFileReader->Close();
    IVxmFileReader* pcReader = nullptr;
    // A path that yields a reader of its own replaces the current one. Otherwise the ASF reader is
    // used: the present one is kept if it is already of that kind, and a new one is made only
    // after a file that needed a different reader.
    if (CreateReaderByPath(m_tFileParam.szFileName, &pcReader) == 0 && pcReader) {
        // The old reader's timers end in its Close above; the new one takes its place.
        m_pcFileReader.reset(pcReader);
    } else if (!dynamic_cast<CVxvASFFileReader*>(m_pcFileReader.get())) {
        pcReader = new (std::nothrow) CVxvASFFileReader;
        if (!pcReader) return ASF_ERR_NO_MEMORY;
        m_pcFileReader.reset(pcReader);
    }
    // The reader gets this decoder as the context for ASFReadCallBack, so it must be closed before
    // the decoder goes; the destructor resets it early for that.
    return m_pcFileReader->Open(m_tFileParam.szFileName, &ASFReadCallBack, reinterpret_cast<uintptr_t>(this), ptHead);
}
