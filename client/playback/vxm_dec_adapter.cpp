/*
 * Wraps the media SDK's decoder for one playback window: creating it, handing it the receive
 * addresses, and starting and stopping video and audio. CreateDecoder comes first, then
 * SetRcvParam, whose two stored parameter blocks Play passes on to the SDK. Video starts receiving
 * and decoding in one go, while audio is split: PlayAudio opens reception, and ResumeAudio and
 * PauseAudio switch decoding on and off. The m_b flags record which of these run, and the stop
 * methods go by them. SDK codes of 0 mean success, whereas the adapter's own int results use 0 for
 * failure.
 */
#include "client/playback/vxm_dec_adapter.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The one creation error that CreateDecoder survives: the pane then plays without sound.
constexpr uint32_t kNoAudioDecoder = 10017;
constexpr uint32_t kBadWindow = 10039;

}  // namespace

CVxmDecAdapter::CVxmDecAdapter() = default;

// Resets the bookkeeping without stopping anything in the SDK. Stop has to run before it, because
// with the flags at 0 Stop finds neither video nor audio to stop.
void CVxmDecAdapter::Release() {
    m_tVideoRcvParam = {};
    m_tAudioRcvParam = {};
    m_bHasAudio = m_bVideoStart = m_bAudioStart = m_bAudioRcvStart = m_bSharpen = m_bIntelligentShow = 0;
    // The decoder's parts are released when the adapter is deleted, which follows at once.
}

// The code starts at 0, so a GetLastError that writes nothing reads as no error.
uint32_t CVxmDecAdapter::LastCode() {
    uint32_t code = 0;
    GetLastError(&code);
    return code;
}

std::string CVxmDecAdapter::ErrorText(uint32_t code) {
    // The client core keeps the one table of decoder error texts, behind a prefix of its own.
    std::string text;
    CNcVxvDecoderAdapter::FormatErrorCode(&text, code);
    const size_t cut = text.find(": ");
    // Cuts after the first ": ", so "abc: def" has its cut at 3 and yields "def" from position 5.
    // A text without the separator is returned whole.
    return cut == std::string::npos ? text : text.substr(cut + 2);
}

void CVxmDecAdapter::ReportLastError() { NcLogError("解码器出错：%s", ErrorText(LastCode()).c_str()); }

// True when the SDK accepts the window. A refusal is logged here, so callers just return;
// kBadWindow merely selects a clearer text.
bool CVxmDecAdapter::BindWindow(HWND wnd) {
    if (SetPlayHwnd(wnd, 1) == 0) return true;
    const uint32_t code = LastCode();
    char text[64];
    if (code == kBadWindow)
        std::snprintf(text, sizeof text, "传入窗口句柄错误");
    else
        std::snprintf(text, sizeof text, "SetPlayHwnd错误%d", static_cast<int>(code));
    NcLogDebug("SetPlayHwnd(%d)失败, 错误信息:%s.\n", static_cast<int>(reinterpret_cast<intptr_t>(wnd)), text);
    return false;
}

// Returns 1 when the decoder is ready, -1 when it works but has no audio decoder, and 0 for any
// other error or a window that cannot be bound. Since -1 counts as true in a plain test, callers
// that care about sound must compare the value.
int CVxmDecAdapter::CreateDecoder(int bigBuffer, HWND wnd, int bigFrame) {
    TVideoDecoder v;
    std::memset(&v, 0, sizeof v);
    v.m_nPriority = 15;
    v.m_hwPlayVideo = wnd;
    v.m_byMask = 1;
    v.m_dbDecTimer = 40.0;
    TAudioDecoder a;
    std::memset(&a, 0, sizeof a);
    int vStart = 4, vPlay = 10, aStart = 3, aPlay = 8;
    // The buffer counts set above, 4 and 10 for video, 3 and 8 for audio, stay in force when there
    // is no profile to read them from.
    if (g_pNcGlobal && g_pNcGlobal->Profile()) g_pNcGlobal->Profile()->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    v.m_nVideoStartPlayBufNum = vStart;
    v.m_nVideoPlayBufNum = vPlay;
    a.m_nAudioStartPlayBufNum = aStart;
    a.m_nAudioPlayBufNum = aPlay;
    // Either flag raises the fifth argument from 1 to 4, but bigBuffer alone sets the third:
    // bigFrame by itself gives 0 and 4.
    const u16 rc = CVxvDecoder::CreateDecoder(&v, &a, bigBuffer ? 1 : 0, 0, (bigBuffer || bigFrame) ? 4 : 1, 4);
    if (rc == 0) {
        if (!BindWindow(wnd)) return 0;
        EnableProSamplesPerSec(1, 48000);
        SetShowMargins(8, 0, 0, 2, 0);
        // The window travels as the callback's context and comes back as the HWND argument of
        // CallBackError.
        SetDShowErrorCallBack(&CVxmDecAdapter::CallBackError, reinterpret_cast<uintptr_t>(wnd));
        return 1;
    }
    NcLogDebug("(CPlaybackVxmDecAdapter::CreateDecoder)解码器创建错误，错误号:%d\n", rc);
    const uint32_t code = LastCode();
    char text[64];
    if (code == 10006)
        std::snprintf(text, sizeof text, "解码器打开解码驱动错误");
    else if (code == 10013 || code == 10028)
        std::snprintf(text, sizeof text, "解码器打开声卡错误");
    else if (code == kNoAudioDecoder)
        std::snprintf(text, sizeof text, "解码器打开音频解码器错误");
    else
        std::snprintf(text, sizeof text, "解码器创建错误%d", static_cast<int>(code));
    NcLogDebug("--------------\n");
    NcLogDebug("解码器创建错误，错误信息:%s.\n", text);
    NcLogDebug("视频解码器信息:\n");
    NcLogDebug("m_dwCpuId=%d,m_nPriority=%d,m_bOverlay=%d,m_byMask=%d,m_wDecTimer=%f,m_byAudioMode=%d\n",
               static_cast<int>(v.m_dwCpuId), v.m_nPriority, v.m_bOverlay, v.m_byMask, v.m_dbDecTimer, a.m_byAudioMode);
    NcLogDebug("音频解码器信息:\n");
    NcLogDebug("m_dwCpuId=%d,m_nPriority=%d,m_nAudioPlayBufNum=%d,m_nAudioStartPlayBufNum=%d,m_byAudioMode=%d\n",
               static_cast<int>(a.m_dwCpuId), a.m_nPriority, a.m_nAudioPlayBufNum, a.m_nAudioStartPlayBufNum,
               a.m_byAudioMode);
    NcLogDebug("--------------\n");
    // The decision rests on the SDK's last error, not on rc. Without an audio decoder the set-up
    // continues as on success, minus the sample rate call.
    if (code != kNoAudioDecoder) return 0;
    if (!BindWindow(wnd)) return 0;
    SetShowMargins(8, 0, 0, 2, 0);
    SetDShowErrorCallBack(&CVxmDecAdapter::CallBackError, reinterpret_cast<uintptr_t>(wnd));
    return -1;
}

// Must run before Play, which reads the two parameter blocks filled here.
void CVxmDecAdapter::SetRcvParam(const TMediaRcvAddr& a) {
    NcFillRcvParams(a, &m_tVideoRcvParam, &m_tAudioRcvParam);
    if (a.dwRelayMode == 1)
        for (const TMediaRcvAddr::TPair* back : {&a.tVideoBack, &a.tAudioBack})
            NcLogDebug("视频重传端口主机序:%d 网络序:%d\n", back->wPort, htons(back->wPort));
    // The record's sender, or (0) the RTCP back address: the NVR, or the proxy it relays through.
    SetNetRcvSender(a.dwSenderIp);
    SetVerticalSync(g_pNcGlobal && g_pNcGlobal->GetDirectDraw() ? 1 : 0);
    // The fallbacks differ: without the global object vertical sync is off (0) but the ADPCM
    // discard is on (1).
    SetAdpcmDiscard(g_pNcGlobal && g_pNcGlobal->GetSoundMix() ? 0 : 1);
}

void CVxmDecAdapter::LogParams(const char* lead, const TLocalNetParam& p) {
    NcLogDebug(
        "%s参数为：RTCP回发地址(网络序):%d, RTCP回发端口（本机序）:%d\n, RTP地址(网络序):%d, RTP端口(本机序):%d, "
        "RTCP地址(网络序):%d, RTCP端口(本机序):%d,\n Rtp用户数据长度:%d, Rtcp用户数据长度:%d\n",
        lead, static_cast<int>(p.m_dwRtcpBackAddr), p.m_wRtcpBackPort, static_cast<int>(p.m_tLocalNet.m_dwRTPAddr),
        p.m_tLocalNet.m_wRTPPort, static_cast<int>(p.m_tLocalNet.m_dwRTCPAddr), p.m_tLocalNet.m_wRTCPPort,
        static_cast<int>(p.m_tLocalNet.m_dwRtpUserDataLen), static_cast<int>(p.m_tLocalNet.m_dwRtcpUserDataLen));
}

// With both streams asked for, the result is the video's alone, so an audio failure shows up just
// in the log. Asking for neither returns 0.
int CVxmDecAdapter::Play(int video, int audio) {
    SetDecodeMode(2, 1.0f);
    const int v = video ? PlayVideo() : 0;
    const int a = audio ? PlayAudio() : 0;
    return video ? v : audio ? a : 0;
}

int CVxmDecAdapter::PlayVideo() {
    // One line: the video's parameters follow their lead-in.
    LogParams("开始视频解码，", m_tVideoRcvParam);
    NcLogInfo("CPlaybackVxmDecAdapter:开始播放视频......\n");
    // Parameters, decoding, reception: a step runs only if the one before it returned 0, and
    // m_bVideoStart is set after all three succeed.
    u16 rc = SetVideoNetRcvParam(&m_tVideoRcvParam);
    NcLogInfo("[PlayVideo]SetVideoNetRcvParam: ErrorCode(%d)\n", rc);
    if (rc == 0) {
        rc = StartVideoDec();
        NcLogInfo("[PlayVideo]StartVideoDec: ErrorCode(%d)\n", rc);
    }
    if (rc == 0) {
        rc = StartRcvVideo();
        NcLogInfo("[PlayVideo]StartRcvVideo: ErrorCode(%d)\n", rc);
    }
    if (rc != 0) {
        ReportLastError();
        return 0;
    }
    m_bVideoStart = 1;
    return 1;
}

// Undoes PlayVideo in reverse, reception before decoding. A failed first step does not prevent the
// second, and the flag is cleared either way.
void CVxmDecAdapter::StopVideo() {
    NcLogInfo("CVxmDecAdapter:停止播放视频!!!!!\n");
    u16 rc = StopRcvVideo();
    NcLogInfo("[StopVideo]StopRcvVideo: ErrorCode(%d)\n", rc);
    if (rc != 0) ReportLastError();
    rc = StopVideoDec();
    NcLogInfo("[StopVideo]StopVideoDec: ErrorCode(%d)\n", rc);
    if (rc != 0) ReportLastError();
    m_bVideoStart = 0;
}

// Opens reception without decoding, so sound needs a later ResumeAudio. The result is the decoding
// flag: a first call returns 0 even when reception has started.
int CVxmDecAdapter::PlayAudio() {
    NcLogInfo("CVxmDecAdapter::PlayAudio 开始接收音频......(bStart == %d)\n", 1);
    LogParams("", m_tAudioRcvParam);
    u16 rc = SetAudioNetRcvParam(&m_tAudioRcvParam);
    NcLogInfo("[PlayAudio]SetAudioNetRcvParam: ErrorCode(%d)\n", rc);
    if (rc != 0) {
        ReportLastError();
        return 0;
    }
    // A repeated call sends the parameters again but does not start reception twice.
    if (!m_bAudioRcvStart && !AudioStep(StartRcvAudio(), "[PlayAudio]StartRcvAudio", &m_bAudioRcvStart, 1,
                                        "(CVxmDecAdapter::PlayAudio)开始接收音频：m_bAudioRcvStart被置为1!!!!\n"))
        return 0;
    m_bHasAudio = 1;
    return m_bAudioStart;
}

// Takes the result of an SDK call already made and changes the flag only if it was 0, so after a
// failure the flag still tells the former state.
bool CVxmDecAdapter::AudioStep(uint16_t rc, const char* call, int* flag, int to, const char* note) {
    NcLogInfo("%s: ErrorCode(%d)\n", call, rc);
    if (rc != 0) {
        ReportLastError();
        return false;
    }
    *flag = to;
    NcLogWarning("%s", note);
    return true;
}

// Does nothing until PlayAudio has set m_bHasAudio, or while decoding already runs.
void CVxmDecAdapter::ResumeAudio() {
    if (m_bHasAudio != 1 || m_bAudioStart) return;
    AudioStep(StartAudioDec(), "[PlayAudio]StartAudioDec", &m_bAudioStart, 1,
              "(CVxmDecAdapter::PlayAudio)开始音频解码：m_bAudioStart被置为1!!!!\n");
}

// Stops decoding and leaves reception open, which is why ResumeAudio needs just StartAudioDec.
void CVxmDecAdapter::PauseAudio() {
    if (m_bHasAudio != 1) return;
    NcLogDebug("(CVxmDecAdapter::PauseAudio)m_bHasAudio == %d, m_bAudioStart == %d\n", m_bHasAudio, m_bAudioStart);
    if (m_bAudioStart != 1) return;
    AudioStep(StopAudioDec(), "[StopAudio]StopAudioDec", &m_bAudioStart, 0,
              "(CVxmDecAdapter::StopAudio)暂停音量输出，停止音频解码：m_bAudioStart被置为0\n");
}

void CVxmDecAdapter::StopAudio() {
    if (!m_bAudioRcvStart && !m_bAudioStart) return;
    NcLogInfo("CVxmDecAdapter:停止播放音频!!!!!\n");
    // Decoding stops before reception. If that fails, reception is left running and both flags
    // keep their values.
    if (m_bAudioStart && !AudioStep(StopAudioDec(), "[StopAudio]StopAudioDec", &m_bAudioStart, 0,
                                    "(CVxmDecAdapter::StopAudio)停止音频解码：m_bAudioStart被置为0\n"))
        return;
    if (m_bAudioRcvStart)
        AudioStep(StopRcvAudio(), "[StopAudio]StopRcvAudio", &m_bAudioRcvStart, 0,
                  "(CVxmDecAdapter::StopAudio)停止音频接收：m_bAudioRcvStart被置为0\n");
}

int CVxmDecAdapter::Stop() {
    if (m_bVideoStart) StopVideo();
    if (m_bAudioStart) StopAudio();
    // From here ResumeAudio and PauseAudio do nothing until PlayAudio succeeds again.
    m_bHasAudio = 0;
    m_bAudioStart = 0;
    return 1;
}

void CVxmDecAdapter::CallBackError(uint32_t code, HWND context) {
    NcLogInfo("[CVxmDecAdapter::CallBackError]  收到MEDIASDK 错误信息回调 %d, %d !\n", static_cast<int>(code),
              static_cast<int>(reinterpret_cast<intptr_t>(context)));
}

// The target is an IPlaybackIntelligentCallBack pointer carried as an integer. It must have been
// converted from exactly that type, since the cast back adjusts nothing, and must still be alive;
// 0 drops the data.
void CVxmDecAdapter::ForwardIntelligentData(corvane::draw::DrawContext* dc, TFrameHdr* meta, uintptr_t target) {
    if (auto* t = reinterpret_cast<IPlaybackIntelligentCallBack*>(target)) t->OnIntelligentData(dc, meta);
}
