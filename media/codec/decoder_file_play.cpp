// The decoder's file-play mode: record files read by the decoder's own sources, their
// frames handed straight to the video and audio parts.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "media/codec/audio_dec.h"
#include "media/codec/codec_log.h"
#include "media/codec/decoder.h"
#include "media/codec/file_play_streams.h"
#include "media/codec/media_helpers.h"
#include "media/codec/udp2asf.h"
#include "media/codec/video_dec.h"
#include "media/codec/vxv_mp4_codec.h"
#include "media/record/asf_file_reader.h"
#include "media/record/record_timer.h"
#include "media/record/vxs_lib.h"
#include "media/record/vxs_lib_file.h"
#include "media/record/zrt_head.h"
#include "platform/osp/osp.h"

namespace {

constexpr u16 kOspTelnetPort = 3838;
constexpr u32 kOspNodes = 512;
constexpr u32 kOspDispatch = 1024;
constexpr u16 kOspInitFailed = 1;
constexpr u32 kReportPrintLevel = 100;
constexpr u8 kKeyOnlyRate = 8;
constexpr u8 kDecMulRate = 4;
constexpr u16 kReaderFast = 1;
constexpr u16 kReaderSlow = 2;
constexpr u32 kVideoFormatHeader = 40;
constexpr u32 kLeastCodecBuffer = 256;
constexpr u32 kHundredNsPerSecond = 10000000;
// The search back from a seek time for the key frame before it starts one second back.
constexpr u32 kPrerollFirstStepMs = 1000;
// Room a frame needs in the video part's queue besides its bytes, and how long a seek
// waits for the video part to make room.
constexpr u32 kPrerollHeadroom = 64;
constexpr u32 kPrerollRoomWaitMs = 5000;

bool g_bOspStartedByFilePlay = false;

// The decoder's semaphore for the length of one operation.
class CSemHold {
public:
    explicit CSemHold(OspWaitable* sem) : m_sem(sem) { OspSemTake(m_sem); }
    ~CSemHold() { OspSemGive(m_sem); }
    CSemHold(const CSemHold&) = delete;
    CSemHold& operator=(const CSemHold&) = delete;

private:
    OspWaitable* m_sem;
};

void VxsPacketTrampoline(uintptr_t ctx, u16 code, TVxsPacket* packet) {
    CVxvDecoder::VXSReadCallBack(ctx, code, packet);
}

}  // namespace

u16 FilePlayStartup() {
    if (!IsOspInitd()) {
        if (!OspInit(0, kOspTelnetPort, nullptr, kOspNodes, kOspDispatch)) return kOspInitFailed;
        g_bOspStartedByFilePlay = true;
    }
    if (const u16 rc = File_VxmFileStartUp()) return rc;
    const u32 lockSwitch = 1;
    if (const u16 rc = VxsLibStartup(&lockSwitch)) return rc;
    return U2aStartup();
}

void CVxvDecoder::SetFileFrameSink(PFILEFRAMESINK pfSink, uintptr_t dwContext) {
    m_dwFileSinkCtx = dwContext;
    m_pfFileSink = pfSink;
}

void CVxvDecoder::HandOn(TFrameHdr* f, bool bAudio) {
    if (PFILEFRAMESINK sink = m_pfFileSink) {
        sink(f, bAudio ? 1 : 0, m_dwFileSinkCtx);
        return;
    }
    if (bAudio) {
        if ((m_byParts & 2) && m_pcAudio) CVxvAudioDec::AudioDataProc(f, reinterpret_cast<uintptr_t>(m_pcAudio.get()));
    } else if ((m_byParts & 1) && m_pcVideo) {
        CVxvVideoDec::SocketThreadProc(f, m_pcVideo.get());
    }
}

void CVxvDecoder::SetFileRecvFlags(BOOL32 bOn) {
    if (m_pcVideo) m_pcVideo->SetFileReceiving(bOn);
    if (m_pcAudio) m_pcAudio->SetFileReceiving(bOn);
}

void CVxvDecoder::StopFileDecoders() {
    SetFileRecvFlags(0);
    if (m_byParts & 2) StopAudioDec();
    if (m_byParts & 1) StopVideoDec();
    SetDecodeMode(m_nSavedMode, m_fSavedSpeed);
}

void CVxvDecoder::SetFileDecMul(u8 byRate) {
    // Turned on for rate 4 and left on: each change re-opens the decoder, which then waits
    // for a key frame, so the video part makes it at the next one.
    if (byRate == kDecMulRate && m_pcVideo) m_pcVideo->MultiThreadFromNextKey();
}

u16 CVxvDecoder::FileStreamTable() {
    u16 total = 0;
    if (const u16 rc = m_pcFileReader->GetStreamTotal(&total)) return rc;
    m_byStreamCount = 0;
    for (u8 i = 0; i < total && i < kDecFileMaxStreams; ++i) {
        u16 type = 0, codecLen = 0;
        u32 ecLen = 0;
        if (const u16 rc = m_pcFileReader->GetStreamPropertyRelativeFieldLenth(i, &type, &ecLen, &codecLen)) return rc;
        std::vector<u8> codec(codecLen > kLeastCodecBuffer ? codecLen : kLeastCodecBuffer, 0), ec(ecLen ? ecLen : 1);
        TStreamProperty p{};
        p.wStreamType = type;
        p.dwErrorCorrectDataLen = ecLen;
        p.pbyErrorCorrectData = ec.data();
        if (type == 0) {
            p.tAudio.wCodecSpecificDataSize = codecLen;
            p.tAudio.pbyCodecSpecificData = codec.data();
        } else if (type == 1) {
            p.tVideo.dwFormatDataSize = kVideoFormatHeader + codecLen;
            p.tVideo.pbyCodecSpecificData = codec.data();
        } else {
            p.tOther.dwTypeSpecificDataLen = codecLen;
            p.tOther.pbyTypeSpecificData = codec.data();
        }
        if (const u16 rc = m_pcFileReader->GetStreamPropertyByIndex(i, &p)) return rc;
        TFileStreamInfo& e = m_atStreams[i];
        e = TFileStreamInfo{};
        GetStreamMediaInfo(&p, &e);
        e.byStreamNumber = p.byStreamNumber;
        m_avecHeaderParams[i] = H264HeaderParameterSets(&p, e.byMediaType, codecLen);
        m_byStreamCount = u8(i + 1);
    }
    return 0;
}

u16 CVxvDecoder::OpenFile(TDecFileParam* ptParam) {
    if (!ptParam) {
        DecPrintf(0, "(CVxvDecoder::OpenFile) error: 参数为NULL===================\n");
        return DEC_ERR_PARAM;
    }
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (ptParam->byFileType > DEC_FILE_VXS || strnlen(ptParam->szFileName, kDecFilePathSize) >= kDecFilePathSize)
        return DEC_ERR_PARAM;
    // The frame functions read the tables an open writes, without the semaphore: a file
    // of this decoder that plays or is paused must be stopped first.
    if (m_byFileState != DEC_FILE_STOPPED) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    if (ptParam->dwStatInterval == 0) ptParam->dwStatInterval = 1;
    m_tFileParam = *ptParam;
    m_tAsfClock = TReportClock{};
    m_tVxsClock = TReportClock{};
    m_bHaveLastFrame = false;
    m_dwFileSecond = 0;
    m_dwFileMs = 0;
    if (ptParam->byFileType == DEC_FILE_VXS) {
        if (const u16 rc = m_pcVxsLib->Create()) return rc;
        if (const u16 rc =
                m_pcVxsLib->BeginRead(m_tFileParam.szFileName, &VxsPacketTrampoline, reinterpret_cast<uintptr_t>(this)))
            return rc;
        if (const u16 rc = m_pcVxsLib->SetReadPos(0)) return rc;
        // A VXS file has no property record: its index holds one entry per second.
        m_tFileInfo = TDecFileInfo{};
        m_tFileInfo.dwDuration = m_pcVxsLib->File()->IndexEntries();
        return m_pcUdp2Asf->Create(&VxsFrameCallBack, reinterpret_cast<uintptr_t>(this));
    }
    TZrtFileHead zrt{};
    if (const u16 rc = OpenRecordFile(ptParam->byFileType == DEC_FILE_ZRT ? &zrt : nullptr)) return rc;
    TAsfFileProperty prop{};
    if (const u16 rc = m_pcFileReader->GetASFFileProperty(&prop)) return rc;
    static_assert(sizeof(TAsfFileProperty) >= sizeof m_tFileInfo.adwProperty);
    std::memcpy(m_tFileInfo.adwProperty, &prop, sizeof m_tFileInfo.adwProperty);
    m_tFileInfo.dwDuration = u32(prop.qwPlayDuration / kHundredNsPerSecond);
    m_tFileInfo.dwReserved = 0;
    return FileStreamTable();
}

u16 CVxvDecoder::StartPlayFile() {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (m_byFileState != DEC_FILE_STOPPED) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    SetFileRecvFlags(1);
    if (m_byParts & 1) StartVideoDec();
    if (m_byParts & 2) StartAudioDec();
    m_nSavedMode = m_nDecodeMode;
    m_fSavedSpeed = m_fDecodeSpeed;
    SetDecodeMode(1, 1.0f);
    m_tAsfClock = TReportClock{};
    m_tVxsClock = TReportClock{};
    m_bHaveLastFrame = false;
    m_byFileRate = 1;
    const u16 rc =
        m_tFileParam.byFileType == DEC_FILE_VXS ? m_pcVxsLib->StartAutoRead() : m_pcFileReader->Start(0, true, false);
    if (rc) {
        // The source did not start: the decoders started for it stop again.
        StopFileDecoders();
        m_byFileRate = 0;
        return rc;
    }
    m_byFileState = DEC_FILE_PLAYING;
    return 0;
}

u16 CVxvDecoder::StopPlayFile() {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (m_byFileState == DEC_FILE_STOPPED) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    EndPreroll(true);
    StopFileDecoders();
    const u16 rc = m_tFileParam.byFileType == DEC_FILE_VXS ? m_pcVxsLib->StopAutoRead() : m_pcFileReader->Stop();
    if (rc) return rc;
    m_byFileState = DEC_FILE_STOPPED;
    m_byFileRate = 0;
    return 0;
}

u16 CVxvDecoder::PausePlayFile() {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (m_byFileState != DEC_FILE_PLAYING) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    // A pause comes after the frames before a seek's time: the reader starts after them.
    EndPreroll(false);
    const u16 rc = m_tFileParam.byFileType == DEC_FILE_VXS ? m_pcVxsLib->PauseAutoRead() : m_pcFileReader->Pause();
    if (rc) return rc;
    m_byFileState = DEC_FILE_PAUSED;
    return 0;
}

u16 CVxvDecoder::ResumePlayFile() {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (m_byFileState != DEC_FILE_PAUSED) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    const u16 rc = m_tFileParam.byFileType == DEC_FILE_VXS ? m_pcVxsLib->ResumeAutoRead() : m_pcFileReader->Resume();
    if (rc) return rc;
    m_byFileState = DEC_FILE_PLAYING;
    return 0;
}

u16 CVxvDecoder::SetPlayFileSlow(u8 s) {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (s == 0) return DEC_ERR_PARAM;  // a divisor of 0 names no speed
    if (m_byFileState != DEC_FILE_PLAYING) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    // The frames before a seek's time are thinned by the rate they were pulled at.
    EndPreroll(false);
    if (m_tFileParam.byFileType == DEC_FILE_VXS) {
        if (const u16 rc = m_pcVxsLib->SetPlayRate(kReaderSlow, s)) return rc;
    } else {
        m_pcFileReader->SetPlayRate(kReaderSlow, s);
    }
    m_bAudioSkip = s != 1;
    m_byCurRate = s;
    return LeaveFileRate(1);
}

u16 CVxvDecoder::SetPlayFileFast(u8 r) {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (r == 0) return DEC_ERR_PARAM;
    if (m_byFileState != DEC_FILE_PLAYING) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    EndPreroll(false);
    if (m_tFileParam.byFileType == DEC_FILE_VXS) {
        if (const u16 rc = m_pcVxsLib->SetPlayRate(kReaderFast, r)) return rc;
    } else {
        m_pcFileReader->SetPlayRate(kReaderFast, r);
    }
    m_bAudioSkip = r != 1;
    m_byCurRate = r;
    SetFileDecMul(r);
    return LeaveFileRate(r);
}

u16 CVxvDecoder::LeaveFileRate(u8 byRate) {
    const bool keysLeft = m_byFileRate >= kKeyOnlyRate && byRate < kKeyOnlyRate;
    m_byFileRate = byRate;
    // The video part waits for the next key frame after the frames left out at the key-frame
    // rates: play goes on where the reader is, from the key frame before, as after a seek.
    if (!keysLeft || m_tFileParam.byFileType == DEC_FILE_VXS) return 0;
    return RestartFileAt(m_dwFileMs);
}

u16 CVxvDecoder::SeekPlayFile(u32 dwSeconds) {
    if (!m_bCreated) return DEC_ERR_NOT_CREATED;
    if (m_byFileState != DEC_FILE_PLAYING) return DEC_ERR_WRONG_STATE;
    CSemHold hold(m_hSem);
    // A VXS file goes on from the second its index names, with a new time base.
    if (m_tFileParam.byFileType == DEC_FILE_VXS) {
        ++m_dwVideoFrameId;
        m_bHaveLastFrame = false;
        return m_pcVxsLib->SetReadPos(dwSeconds);
    }
    return RestartFileAt(dwSeconds * 1000);
}

struct CVxvDecoder::TPrerollFrame {
    TStreamDataPayload frame;
    std::vector<u8> data;
};

u16 CVxvDecoder::RestartFileAt(u32 at) {
    EndPreroll(true);
    // The reader's stop waits for a frame it is handing over; only then is the frame memory
    // the callback reads reset.
    if (const u16 rc = m_pcFileReader->Stop()) return rc;
    // The gap in the frame numbers makes the video part wait for a key frame: the frames
    // before the time from the last key frame on come first, to be decoded unseen. At the
    // key-frame rates play starts at that key frame, which is shown at once.
    ++m_dwVideoFrameId;
    m_bHaveLastFrame = false;
    // Where play is until the reader hands on its first frame (a rate switch restarts there).
    m_dwFileMs = at;
    if (!(m_byParts & 1) || !m_pcVideo) return m_pcFileReader->Start(at, true, false);
    const bool keysOnly = m_byFileRate >= kKeyOnlyRate;
    std::vector<TPrerollFrame> frames;
    bool hide = false;
    at = PullPreroll(at, keysOnly, &frames, &hide);
    if (!hide) return m_pcFileReader->Start(at, true, false);
    // Without a key frame before the time nothing is shown until the next one comes.
    m_pcVideo->HidePictures();
    if (frames.empty()) {
        m_pcVideo->ShowPicturesFrom(m_dwVideoFrameId);
        return m_pcFileReader->Start(at, true, false);
    }
    // The video part takes the frames as fast as it decodes them: they go on from a thread
    // of their own, which starts the reader after them, so that the caller goes on at once.
    m_bPrerollCancel = false;
    m_tPreroll = std::thread([this, at, frames = std::move(frames)]() mutable { HandPreroll(&frames, at); });
    return 0;
}

void CVxvDecoder::EndPreroll(bool bCancel) {
    if (!m_tPreroll.joinable()) return;
    if (bCancel) m_bPrerollCancel = true;
    m_tPreroll.join();
}

u32 CVxvDecoder::PullPreroll(u32 at, bool bKeysOnly, std::vector<TPrerollFrame>* pFrames, bool* pbHide) {
    // Where play will start: a time the reader does not seek to (past the end, or any time
    // in an unfinished file) starts elsewhere, and nothing goes before it.
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    if (m_pcFileReader->Start(at, false, false) != 0 || m_pcFileReader->GetNextFrame(&state, &f) != 0 ||
        f->dwTimeStamp < at)
        return at;
    // Play that starts on a key frame needs nothing before it.
    do {
        const TFileStreamInfo* entry = FileStreamOf(f->byStreamNumber);
        if (!entry || entry->bAudio || entry->byMediaType == kDecMediaUnsupported || !f->dwFrameSize) continue;
        if (f->dwKeyFrame) return at;
        break;
    } while (m_pcFileReader->GetNextFrame(&state, &f) == 0);
    // The last key frame before it: searched back a second, then two, four... to the start.
    std::vector<TPrerollFrame>& frames = *pFrames;
    bool key = false;
    for (u32 back = kPrerollFirstStepMs;; back *= 2) {
        const u32 from = at > back ? at - back : 0;
        frames.clear();
        key = false;
        if (m_pcFileReader->Start(from, false, false) == 0) {
            while (m_pcFileReader->GetNextFrame(&state, &f) == 0 && f->dwTimeStamp < at) {
                const TFileStreamInfo* entry = FileStreamOf(f->byStreamNumber);
                if (!entry || entry->bAudio || entry->byMediaType == kDecMediaUnsupported || !f->dwFrameSize) continue;
                if (f->dwKeyFrame) {
                    frames.clear();
                    key = true;
                }
                if (key) frames.push_back({*f, std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
            }
        }
        if (key || from == 0) break;
    }
    if (bKeysOnly) {
        const u32 keyAt = key ? frames.front().frame.dwTimeStamp : at;
        frames.clear();
        return keyAt;
    }
    *pbHide = true;
    return at;
}

void CVxvDecoder::HandPreroll(std::vector<TPrerollFrame>* pFrames, u32 at) {
    for (TPrerollFrame& p : *pFrames) {
        if (m_bPrerollCancel) return;
        p.frame.pbyData = p.data.data();
        const TFileStreamInfo* entry = FileStreamOf(p.frame.byStreamNumber);
        TFrameHdr h{};
        if (!AsfFrameToFrameHdr(&p.frame, &h, entry->byMediaType, entry->wWidthOrMode, entry->wHeight)) continue;
        // The video part decodes as the frames come; a frame it has no room for breaks the
        // chain, and the gap makes it wait for the next key frame.
        const u32 room = h.m_dwDataSize + kPrerollHeadroom;
        const u32 since = OspTickGet(), rate = OspClkRateGet() ? OspClkRateGet() : 1;
        while (!m_pcVideo->CanQueue(room) && !m_bPrerollCancel &&
               u64(u32(OspTickGet() - since)) * 1000 / rate < kPrerollRoomWaitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_bPrerollCancel) return;
        if (!m_pcVideo->CanQueue(room)) {
            DecPrintf(0, "(CVxvDecoder::SeekPlayFile) no room for the frames before the seek time\n");
            ++m_dwVideoFrameId;
            break;
        }
        HandFileVideo(&h, *entry);
    }
    m_pcVideo->ShowPicturesFrom(m_dwVideoFrameId);
    if (const u16 rc = m_pcFileReader->Start(at, true, false))
        DecPrintf(0, "(CVxvDecoder::SeekPlayFile) the reader did not start again: %u\n", unsigned(rc));
}

u16 CVxvDecoder::GetFileInfo(TDecFileInfo* ptInfo) {
    if (!ptInfo) return DEC_ERR_PARAM;
    CSemHold hold(m_hSem);
    *ptInfo = m_tFileInfo;
    return 0;
}

void CVxvDecoder::FilePlayReport(TReportClock& clock, u32 dwSecond, bool bScaled) {
    const u32 now = OspTickGet();
    if (!clock.bStarted) {
        clock.bStarted = true;
        clock.dwBase = now;
        return;
    }
    const u32 rate = OspClkRateGet() ? OspClkRateGet() : 1;
    u64 elapsed = u64(u32(now - clock.dwBase)) * 1000 / rate;
    if (bScaled && m_byFileRate) elapsed *= m_byFileRate;
    if (elapsed / 1000 < m_tFileParam.dwStatInterval) return;
    if (m_tFileParam.pfnFileCallBack)
        m_tFileParam.pfnFileCallBack(DEC_FILE_REPORT_TIME, dwSecond, m_tFileParam.dwContext);
    clock.dwBase = now;
    clock.dwVideoFrames = clock.dwAudioFrames = 0;
}

void CVxvDecoder::FileEndReport() {
    if (m_tFileParam.pfnFileCallBack)
        m_tFileParam.pfnFileCallBack(DEC_FILE_REPORT_END, DEC_FILE_END_VALUE, m_tFileParam.dwContext);
}

void CVxvDecoder::ASFReadCallBack(uintptr_t dwContext, u16 wCode, u32 dwTime, TStreamDataPayload* f) {
    if (!f) {
        DecPrintf(0, "(ASFReadCallBack) error: 参数为NULL===================\n");
        return;
    }
    auto* dec = reinterpret_cast<CVxvDecoder*>(dwContext);
    if (!dec) return;
    dec->m_dwFileSecond = dwTime / 1000;
    dec->m_dwFileMs = dwTime;
    dec->FilePlayReport(dec->m_tAsfClock, dwTime / 1000, true);
    dec->HandAsfFrame(f);
    // The end is reported once the last frame is on the window, before the caller moves on.
    if (wCode == VXMFILE_STATE_END && !dec->EndFileVideo()) dec->FileEndReport();
}

bool CVxvDecoder::EndFileVideo() {
    if (!(m_byParts & 1) || !m_pcVideo) return false;
    m_pcVideo->SetEndCallBack(&CVxvDecoder::VideoEndProc, reinterpret_cast<uintptr_t>(this));
    return m_pcVideo->EndOfFrames();
}

void CVxvDecoder::VideoEndProc(uintptr_t dwContext) { reinterpret_cast<CVxvDecoder*>(dwContext)->FileEndReport(); }

void CVxvDecoder::HandAsfFrame(TStreamDataPayload* f) {
    // The reader hands its last frame once more with the end code: it was handled already.
    const u8 stream = f->byStreamNumber;
    const u32 number = f->dwFrameId, stamp = f->dwTimeStamp;
    if (m_bHaveLastFrame && stream == m_byLastStream && number == m_dwLastFrameNo && stamp == m_dwLastFrameTime) return;
    // Frames without data only bridge a gap in the file's time.
    if (f->dwFrameSize == 0) return;
    const TFileStreamInfo* entry = FileStreamOf(stream);
    if (!entry || entry->byMediaType == kDecMediaUnsupported) return;
    TFrameHdr h{};
    if (!AsfFrameToFrameHdr(f, &h, entry->byMediaType, entry->wWidthOrMode, entry->wHeight)) return;
    m_bHaveLastFrame = true;
    m_byLastStream = stream;
    m_dwLastFrameNo = number;
    m_dwLastFrameTime = stamp;
    const bool print = g_nDecDebugLevel == s32(kReportPrintLevel);
    if (entry->bAudio) {
        ++m_tAsfClock.dwAudioFrames;
        if (m_bAudioSkip) return;
        h.m_byAudioMode = entry->byFrameAudioMode;
        h.m_dwFrameID = m_dwAudioFrameId++;
        if (print) DecPrintf(kReportPrintLevel, "file play Return %d\n", 1);
        HandOn(&h, true);
        return;
    }
    ++m_tAsfClock.dwVideoFrames;
    HandFileVideo(&h, *entry);
}

const TFileStreamInfo* CVxvDecoder::FileStreamOf(u8 stream) const {
    for (u8 i = 0; i < m_byStreamCount; ++i)
        if (m_atStreams[i].byStreamNumber == stream) return &m_atStreams[i];
    return nullptr;
}

void CVxvDecoder::HandFileVideo(TFrameHdr* h, const TFileStreamInfo& entry) {
    h->m_dwFrameID = m_dwVideoFrameId++;
    const bool keysOnly = m_byFileRate >= kKeyOnlyRate;
    if (keysOnly && !h->m_bKeyFrame) return;
    // A key frame of a file that keeps its parameter sets in the header gets them first,
    // so that decoding can start there (after the open as after a seek).
    const std::vector<u8>& params = m_avecHeaderParams[&entry - m_atStreams];
    if (h->m_bKeyFrame && !params.empty() && !H264FrameHasParameterSets(h->m_pData, h->m_dwDataSize)) {
        m_vecKeyFrame.assign(params.begin(), params.end());
        m_vecKeyFrame.insert(m_vecKeyFrame.end(), h->m_pData, h->m_pData + h->m_dwDataSize);
        h->m_pData = m_vecKeyFrame.data();
        h->m_dwDataSize = u32(m_vecKeyFrame.size());
    }
    if (g_nDecDebugLevel == s32(kReportPrintLevel)) DecPrintf(kReportPrintLevel, "file play Return %d\n", 2);
    // No frame after a key frame passed on alone refers to it.
    if (keysOnly && (m_byParts & 1) && m_pcVideo) m_pcVideo->MarkNextFrameAlone();
    HandOn(h, false);
}

void CVxvDecoder::VXSReadCallBack(uintptr_t dwContext, u16 wCode, TVxsPacket* p) {
    if (!p) {
        DecPrintf(0, "(VXSReadCallBack) error: 参数为NULL===================\n");
        return;
    }
    auto* dec = reinterpret_cast<CVxvDecoder*>(dwContext);
    if (!dec) return;
    // The packet that carries the end mark is the file's last: it completes the last frame,
    // and what the converter still holds comes out before the end is reported.
    dec->m_pcUdp2Asf->InputPacket(p->pbyData, p->dwDataLen, p->dwTimeStamp, 0, p->byStreamId);
    if (wCode != VXS_PACKET_LAST) return;
    dec->m_pcUdp2Asf->Flush();
    if (!dec->EndFileVideo()) dec->FileEndReport();
}

void CVxvDecoder::VxsFrameCallBack(TFrameHdr* f, uintptr_t dwContext) {
    auto* dec = reinterpret_cast<CVxvDecoder*>(dwContext);
    if (!dec || !f) return;
    dec->m_dwFileSecond = f->m_dwTimeStamp / 1000;
    dec->FilePlayReport(dec->m_tVxsClock, f->m_dwTimeStamp / 1000, false);
    BOOL32 audio = 0;
    IsAudioMediaType(f->m_byMediaType, &audio);
    const bool print = g_nDecDebugLevel == s32(kReportPrintLevel);
    if (audio) {
        ++dec->m_tVxsClock.dwAudioFrames;
        if (dec->m_bAudioSkip) return;
        f->m_dwFrameID = dec->m_dwAudioFrameId++;
        if (print) DecPrintf(kReportPrintLevel, "file play Return %d\n", 1);
        dec->HandOn(f, true);
        return;
    }
    ++dec->m_tVxsClock.dwVideoFrames;
    f->m_dwFrameID = dec->m_dwVideoFrameId++;
    if (print) DecPrintf(kReportPrintLevel, "file play Return %d\n", 2);
    dec->HandOn(f, false);
}
