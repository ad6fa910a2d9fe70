/*
 * Drives the media library's decoder for a single pane, from receive addresses to pictures and
 * sound. CRecPlaybackDecoder::Setup stores a source's parameters, makes the adapter through
 * AdapterMaker if there is none and, for a network source, hands it the local RTP and RTCP
 * addresses. Play then starts reception and decoding for the stored stream kind, sound decoding
 * last. Stop ends the streams and deletes the adapter, so a Setup has to come before the next
 * Play. The adapter's flags record which parts were started, and the stop calls go by them.
 */
#include "recplayer/app/rec_playback_decoder.h"

#include <cstring>

namespace {

constexpr u16 kOk = 0;
// The decoder's thread priority and its draw interval (ms).
constexpr s32 kVideoPriority = 15;
// 40 ms between draws makes 25 draws a second.
constexpr double kDecTimer = 40.0;
// What the player passes to the library's creation: no reverse play, decoding on, and its
// buffer units.
constexpr BOOL32 kNoReverse = 0, kDecode = 0;
constexpr u32 kFrameUnits = 4, kLoopFactor = 4;
// Sound is resampled to 48 kHz for the output.
constexpr u32 kOutputRate = 48000;
// The picture's margins inside the window (left, top, right, bottom, in CIF units).
constexpr s32 kMarginLeft = 8, kMarginTop = 0, kMarginRight = 0, kMarginBottom = 2;
constexpr BOOL32 kCifUnits = 1;
// Resend spans (ms): first, second and third request and rejection, for video and audio.
constexpr TRSParam kVideoResend{400, 600, 800, 1100};
constexpr TRSParam kAudioResend{40, 40, 40, 80};
constexpr s32 kDecodeModeNormal = 2;
constexpr float kSpeedNormal = 1.0f;

// Drawing errors are not shown: the player goes on with the next picture.
void OnDrawError(u32, HWND) {}

// Each port is cut to the low 16 bits of its slot, so 0x00011F90 becomes 0x1F90; addresses pass
// unchanged and keep the caller's byte order.
TNetSession Session(u32 rtpAddr, u32 rtpPort, u32 rtcpAddr, u32 rtcpPort) {
    TNetSession s{};
    s.m_dwRTPAddr = rtpAddr;
    s.m_wRTPPort = u16(rtpPort);
    s.m_dwRTCPAddr = rtcpAddr;
    s.m_wRTCPPort = u16(rtcpPort);
    return s;
}

}  // namespace

CVxmDecAdapter::~CVxmDecAdapter() {
    m_tVideoRcv = TLocalNetParam{};
    m_tAudioRcv = TLocalNetParam{};
    m_bAudioRequested = m_bVideoStarted = m_bAudioDecoding = m_bAudioReceiving = false;
}

u16 CVxmDecAdapter::CreateParts(const TVideoDecoder* video, const TAudioDecoder* audio) {
    return CVxvDecoder::CreateDecoder(video, audio, kNoReverse, kDecode, kFrameUnits, kLoopFactor);
}

void CVxmDecAdapter::SetDrawing(HWND wnd) {
    SetShowMargins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom, kCifUnits);
    SetDShowErrorCallBack(&OnDrawError, reinterpret_cast<uintptr_t>(wnd));
}

int CVxmDecAdapter::CreateDecoder(HWND wnd, const TDecoderBufs& bufs) {
    TVideoDecoder v{};
    v.m_nPriority = kVideoPriority;
    v.m_nVideoPlayBufNum = bufs.nVideoPlay;
    v.m_nVideoStartPlayBufNum = bufs.nVideoStart;
    v.m_hwPlayVideo = wnd;
    v.m_byMask = 1;
    v.m_dbDecTimer = kDecTimer;
    TAudioDecoder a{};
    a.m_nAudioPlayBufNum = bufs.nAudioPlay;
    a.m_nAudioStartPlayBufNum = bufs.nAudioStart;
    const u16 rc = CreateParts(&v, &a);
    if (rc == kOk) {
        if (SetPlayHwnd(wnd, 1) != kOk) return 0;
        EnableProSamplesPerSec(1, kOutputRate);
        SetDrawing(wnd);
        return 1;
    }
    // Without an audio decoder the pictures still play.
    ReportError();
    // This one code goes on with the same window and drawing steps as a success, leaving out the
    // sound resampling; any other code means there is no usable decoder.
    if (rc != kErrNoAudioDecoder) return 0;
    if (SetPlayHwnd(wnd, 1) != kOk) return 0;
    SetDrawing(wnd);
    return -1;
}

// Both parameter blocks start again from zero, so nothing of an earlier source is left in them.
// They are only stored here; Play and PlayAudio pass them to the library.
void CVxmDecAdapter::SetRcvParam(const TPlayRcvParam& p) {
    m_tVideoRcv = TLocalNetParam{};
    m_tVideoRcv.m_tLocalNet = Session(p.dwVideoRtpAddr, p.dwVideoRtpPort, p.dwVideoRtcpAddr, p.dwVideoRtcpPort);
    m_tVideoRcv.m_dwRtcpBackAddr = p.dwVideoRtcpBackAddr;
    m_tVideoRcv.m_wRtcpBackPort = u16(p.dwVideoRtcpBackPort);
    m_tAudioRcv = TLocalNetParam{};
    m_tAudioRcv.m_tLocalNet = Session(p.dwAudioRtpAddr, p.dwAudioRtpPort, p.dwAudioRtcpAddr, p.dwAudioRtcpPort);
    m_tAudioRcv.m_dwRtcpBackAddr = p.dwAudioRtcpBackAddr;
    m_tAudioRcv.m_wRtcpBackPort = u16(p.dwAudioRtcpBackPort);
    SetVerticalSync(0);
}

u32 CVxmDecAdapter::ReportError() {
    u32 code = 0;
    GetLastError(&code);
    return code;
}

bool CVxmDecAdapter::Play(bool video, bool audio) {
    SetDecodeMode(kDecodeModeNormal, kSpeedNormal);
    bool videoOk = false;
    if (video) {
        // The chain runs left to right and ends at the first failure: addresses first, then
        // decoding, then reception, so the decoder is already on when packets begin to arrive.
        if (SetVideoNetRcvParam(&m_tVideoRcv) != kOk || StartVideoDec() != kOk || StartRcvVideo() != kOk) {
            ReportError();
        } else {
            m_bVideoStarted = true;
            videoOk = true;
        }
    }
    // Sound is tried even when video has just failed.
    const bool audioOk = audio ? PlayAudio() : false;
    return video ? videoOk : audioOk;
}

bool CVxmDecAdapter::PlayAudio() {
    if (SetAudioNetRcvParam(&m_tAudioRcv) != kOk) {
        ReportError();
        return false;
    }
    // A repeated call hands over the addresses again but does not start reception a second time.
    if (!m_bAudioReceiving) {
        if (StartRcvAudio() != kOk) {
            ReportError();
            return false;
        }
        m_bAudioReceiving = true;
    }
    // This is a request only: CRecPlaybackDecoder::Play reads it afterwards and starts the sound
    // decoding.
    m_bAudioRequested = true;
    return true;
}

// Each flag is cleared after its own stop has succeeded, so a call that failed half way can be
// repeated and takes up at the part still running.
bool CVxmDecAdapter::StopAudio() {
    if (m_bAudioDecoding) {
        if (StopAudioDec() != kOk) {
            ReportError();
            return false;
        }
        m_bAudioDecoding = false;
    }
    if (m_bAudioReceiving) {
        if (StopRcvAudio() != kOk) {
            ReportError();
            return false;
        }
        m_bAudioReceiving = false;
    }
    return true;
}

bool CVxmDecAdapter::Stop() {
    if (m_bVideoStarted) {
        if (StopRcvVideo() != kOk) ReportError();
        if (StopVideoDec() != kOk) ReportError();
        m_bVideoStarted = false;
    }
    if (m_bAudioDecoding) StopAudio();
    m_bAudioRequested = m_bAudioDecoding = false;
    return true;
}

// The maker is created at first use and returned by reference, so assigning to the result changes
// how later adapters are made; an existing adapter stays as it is.
std::function<CVxmDecAdapter*()>& CRecPlaybackDecoder::AdapterMaker() {
    static std::function<CVxmDecAdapter*()> maker = [] { return new CVxmDecAdapter; };
    return maker;
}

void CRecPlaybackDecoder::DeleteAdapter() {
    delete m_pAdapter;
    m_pAdapter = nullptr;
}

void CRecPlaybackDecoder::SetResendSpans() {
    m_pAdapter->ResetVideoRSFlag(kVideoResend, 1);
    m_pAdapter->ResetAudioRSFlag(kAudioResend, 1);
}

bool CRecPlaybackDecoder::CreateAdapter() {
    if (m_pAdapter) return true;
    m_pAdapter = AdapterMaker()();
    if (!m_pAdapter || !m_hPlayWnd) return false;
    m_pAdapter->CreateDecoder(m_hPlayWnd, m_tBufs);
    m_pAdapter->SetFastPlayMode(1);
    SetResendSpans();
    m_pAdapter->ClearWindow();
    return true;
}

bool CRecPlaybackDecoder::Setup(const TPlayRcvParam& param) {
    // The comparison has to come before the new parameters are stored, or the mode would be
    // compared with itself and the adapter of the old mode would stay.
    if (m_pAdapter && m_tParam.dwSourceMode != param.dwSourceMode) DeleteAdapter();
    m_tParam = param;
    if (!m_pAdapter && !CreateAdapter()) return false;
    // Other source modes receive nothing from the network, so they need no addresses.
    if (m_tParam.dwSourceMode != kSourceNetwork) return true;
    if (!m_hPlayWnd || m_pAdapter->SetPlayHwnd(m_hPlayWnd, 1) != kOk) return false;
    m_pAdapter->SetRcvParam(m_tParam);
    return true;
}

bool CRecPlaybackDecoder::Play() {
    if (!m_pAdapter) return false;
    const u32 kind = m_tParam.dwStreamKind;
    const bool video = kind == kStreamVideo || kind == kStreamVideoAudio;
    const bool audio = kind == kStreamAudio || kind == kStreamVideoAudio;
    // A stream kind outside 1 to 3 starts nothing, yet counts as success and leaves m_bPlaying
    // alone.
    if (!video && !audio) return true;
    m_pAdapter->SetFastPlayMode(1);
    if (!m_pAdapter->Play(video, audio)) return false;
    m_bPlaying = true;
    // Sound decoding starts after the adapter has begun reception. If it fails the error is read
    // and dropped, and playing still counts as started.
    if (m_pAdapter->AudioRequested() && !m_pAdapter->AudioDecoding()) {
        if (m_pAdapter->StartAudioDec() == kOk)
            m_pAdapter->SetAudioDecoding(true);
        else
            m_pAdapter->ReportError();
    }
    return true;
}

bool CRecPlaybackDecoder::Stop() {
    if (!m_pAdapter) return true;
    bool ok = true;
    // Without a successful Play there is nothing to stop, but the adapter is deleted all the same.
    if (m_bPlaying) {
        if (m_tParam.dwSourceMode == kSourceNetwork) m_pAdapter->ClearWindow();
        ok = m_pAdapter->Stop();
        if (ok) m_bPlaying = false;
    }
    DeleteAdapter();
    return ok;
}

bool CRecPlaybackDecoder::SetMute(bool mute) { return m_pAdapter && m_pAdapter->SetAudioMute(mute ? 1 : 0) == kOk; }
