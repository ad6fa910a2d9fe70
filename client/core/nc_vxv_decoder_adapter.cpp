#include "client/core/nc_vxv_decoder_adapter.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

const char* const kErrorTexts[] = {"参数错误",
                                   "解码器画图窗口DC错误",
                                   "解码器画图对象打开错误",
                                   "解码器画图格式错误",
                                   "解码器清屏错误",
                                   "解码器打开解码驱动错误",
                                   "解码器设置解码驱动格式错误",
                                   "解码器设置解码定时器错误",
                                   "解码器没有创建视频",
                                   "解码器设置网络事件回调错误",
                                   "解码器创建网络套接字错误",
                                   "解码器没有创建音频",
                                   "解码器不能打开声卡",
                                   "解码器不能打开声卡音量控制",
                                   "解码器不能设置音频播放头",
                                   "解码器不能向声卡写音频数据",
                                   "解码器不能打开音频解码器",
                                   "解码器不能设置音频解码头",
                                   "解码器音频解码错误",
                                   "解码器开始音频播放错误",
                                   "解码器停止音频播放错误",
                                   "解码器设置音量出错",
                                   "解码器获取音量出错",
                                   "解码器设置静音出错",
                                   "解码器音频线程退出出错",
                                   "解码器创建硬件解码器失败",
                                   "解码器创建出错",
                                   "对象生成出错",
                                   "解码器设置音频地址错误",
                                   "音频编解码的数据长度不正确",
                                   "既不是软件解码也不是硬件解码",
                                   "网络接收对象不存在",
                                   "无效的网络接收参数",
                                   "此功能还不支持",
                                   "解码器设置解码驱动状态错误"};
constexpr uint32_t kFirstCode = 10001;
constexpr uint32_t kNoAudioDecoder = 10017;
constexpr uint32_t kBadWindow = 10039;

uint32_t LastError(CVxvDecoder* d) {
    uint32_t code = 0;
    d->GetLastError(&code);
    return code;
}

void DumpParams(const TVideoDecoder& v, const TAudioDecoder& a, const char* tabs, bool withCode, uint32_t code) {
    NcLogInfo("Call Params: TVideoDecoder\n");
    NcLogInfo(
        " m_nPriority = %d\n m_dwCpuId=%d\n m_nVideoPlayBufNum=%d\n%s m_nVideoStartPlayBufNum = %d\n"
        " m_hwPlayVideo = %ld\n m_bOverlay = %d \n m_byMask = %d \n%s m_dbDecTimer = %f\n m_nBsp15Freq = %d \n"
        " m_nMemFreq = %d \n m_byChipType = %d \n%s m_byBoardId = %d \n m_byBufNum = %d \n"
        " m_achDemoFilePath = %s\n m_dwPostPrcLvl = %d",
        v.m_nPriority, static_cast<int>(v.m_dwCpuId), v.m_nVideoPlayBufNum, tabs, v.m_nVideoStartPlayBufNum,
        static_cast<long>(reinterpret_cast<intptr_t>(v.m_hwPlayVideo)), v.m_bOverlay, v.m_byMask, tabs, v.m_dbDecTimer,
        v.m_nBsp15Freq, v.m_nMemFreq, v.m_byChipType, tabs, v.m_byBoardId, v.m_byBufNum, v.m_achDemoFilePath,
        static_cast<int>(v.m_dwPostPrcLvl));
    if (withCode)
        NcLogInfo(" RetCode = %d\n", static_cast<int>(code));
    else
        NcLogInfo("\n");
    NcLogInfo("\nCall Params: TAudioDecoder\n");
    NcLogInfo(
        " m_nPriority = %d\n m_dwCpuId = %d\n m_nAudioPlayBufNum = %d\n%s m_nAudioStartPlayBufNum = %d\n"
        " m_byAudioMode = %ld\n",
        a.m_nPriority, static_cast<int>(a.m_dwCpuId), a.m_nAudioPlayBufNum, tabs, a.m_nAudioStartPlayBufNum,
        static_cast<long>(a.m_byAudioMode));
}

// One receive record; in relay form the back channel goes to the relay and every packet
// carries the SOCKS5 UDP request header that names the record's own back address.
void FillRcv(TLocalNetParam* p, const TMediaRcvAddr::TPair& rtp, const TMediaRcvAddr::TPair& rtcp,
             const TMediaRcvAddr::TPair& back, bool relay, uint32_t relayIp, uint16_t relayPort) {
    std::memset(p, 0, sizeof *p);
    p->m_tLocalNet.m_dwRTPAddr = rtp.dwIp;
    p->m_tLocalNet.m_wRTPPort = rtp.wPort;
    p->m_tLocalNet.m_dwRTCPAddr = rtcp.dwIp;
    p->m_tLocalNet.m_wRTCPPort = rtcp.wPort;
    p->m_dwRtcpBackAddr = back.dwIp;
    p->m_wRtcpBackPort = back.wPort;
    if (!relay) return;
    p->m_dwRtcpBackAddr = relayIp;
    p->m_wRtcpBackPort = relayPort;
    p->m_tLocalNet.m_dwRtpUserDataLen = 10;
    uint8_t* h = p->m_tLocalNet.m_dwRtcpUserData;
    h[3] = 1;
    std::memcpy(h + 4, &back.dwIp, 4);
    uint16_t port = htons(back.wPort);
    std::memcpy(h + 8, &port, 2);
    p->m_tLocalNet.m_dwRtcpUserDataLen = 10;
}

}  // namespace

void NcFillRcvParams(const TMediaRcvAddr& r, TLocalNetParam* video, TLocalNetParam* audio) {
    const bool relay = r.dwRelayMode == 1;
    FillRcv(video, r.tVideoRtp, r.tVideoRtcp, r.tVideoBack, relay, r.dwRelayIp, r.wRelayVideoPort);
    FillRcv(audio, r.tAudioRtp, r.tAudioRtcp, r.tAudioBack, relay, r.dwRelayIp, r.wRelayAudioPort);
}

CNcVxvDecoderAdapter::~CNcVxvDecoderAdapter() { delete m_pVxvDecoder; }

int CNcVxvDecoderAdapter::AfterCreate(HWND wnd, bool sampleRate) {
    if (m_pVxvDecoder->SetPlayHwnd(wnd, 1) != 0) {
        uint32_t code = LastError(m_pVxvDecoder);
        char text[64];
        if (code == kBadWindow)
            std::snprintf(text, sizeof text, "传入窗口句柄错误");
        else
            std::snprintf(text, sizeof text, "SetPlayHwnd错误%d", static_cast<int>(code));
        NcLogInfo("SetPlayHwnd(%d)失败, 错误信息:%s.\n", static_cast<int>(reinterpret_cast<intptr_t>(wnd)), text);
        return 0;
    }
    if (sampleRate) m_pVxvDecoder->EnableProSamplesPerSec(1, 48000);
    m_pVxvDecoder->SetShowMargins(8, 0, 0, 2, 0);
    m_pVxvDecoder->SetDShowErrorCallBack(s_CallBackDShowError, reinterpret_cast<uintptr_t>(wnd));
    return 1;
}

int CNcVxvDecoderAdapter::Create(bool ex, bool largeFrame, HWND wnd, int width, int height) {
    delete m_pVxvDecoder;
    m_pVxvDecoder = new (std::nothrow) CVxvDecoder();
    if (!m_pVxvDecoder) {
        NcLogInfo("new CVxvDecoder() Failed\n");
        return 0;
    }
    int vStart = 4, vPlay = 10, aStart = 3, aPlay = 8;
    if (g_pNcGlobal && g_pNcGlobal->Profile()) g_pNcGlobal->Profile()->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    TVideoDecoder v;
    std::memset(&v, 0, sizeof v);
    v.m_nPriority = 15;
    v.m_nVideoPlayBufNum = ex ? vPlay + 10 : vPlay;
    v.m_nVideoStartPlayBufNum = vStart;
    v.m_hwPlayVideo = wnd;
    v.m_byMask = 1;
    v.m_dbDecTimer = 40.0;
    TAudioDecoder a;
    std::memset(&a, 0, sizeof a);
    a.m_nAudioPlayBufNum = aPlay;
    a.m_nAudioStartPlayBufNum = aStart;
    uint32_t rc = ex ? m_pVxvDecoder->CreateDecoder2(&v, &a, width, height)
                     : m_pVxvDecoder->CreateDecoder(&v, &a, 0, 0, largeFrame ? 4 : 1, 4);
    NcLogInfo(ex ? "SetDrawParam Called.\n" : "\nCreateDecoder Called.\n");
    if (rc == 0) return AfterCreate(wnd, true);
    rc = LastError(m_pVxvDecoder);
    if (rc == kNoAudioDecoder) return AfterCreate(wnd, false) ? -1 : 0;
    NcLogInfo("CNcVxvDecoderAdapter::CreateDecoder Failed\n");
    DumpParams(v, a, ex ? "\t\t\t\t\t\t\t\t\t" : "", true, rc);
    return 0;
}

int CNcVxvDecoderAdapter::CreateDecoder(bool largeFrame, HWND wnd) { return Create(false, largeFrame, wnd, 0, 0); }

int CNcVxvDecoderAdapter::CreateDecoderEx(HWND wnd, int width, int height) {
    return Create(true, false, wnd, width, height);
}

void CNcVxvDecoderAdapter::SetNetParam(const TMediaRcvAddr& r) {
    if (!m_pVxvDecoder) return;
    NcFillRcvParams(r, &m_tVideoRcvParam, &m_tAudioRcvParam);
    m_pVxvDecoder->SetNetRcvSender(r.dwSenderIp);
    bool directDraw = g_pNcGlobal && g_pNcGlobal->GetDirectDraw();
    bool soundMix = g_pNcGlobal && g_pNcGlobal->GetSoundMix();
    m_pVxvDecoder->SetVerticalSync(directDraw ? 1 : 0);
    m_pVxvDecoder->SetAdpcmDiscard(soundMix ? 0 : 1);
}

bool CNcVxvDecoderAdapter::SetPlayHwnd(HWND wnd) { return m_pVxvDecoder && m_pVxvDecoder->SetPlayHwnd(wnd, 1) == 0; }

int CNcVxvDecoderAdapter::Play(bool video, bool audio) {
    if (!m_pVxvDecoder) return 0;
    m_pVxvDecoder->SetDecodeMode(2, 1.0f);
    int v = video ? PlayVideo() : 0;
    int a = audio ? PlayAudio() : 0;
    return video ? v : audio ? a : 0;
}

int CNcVxvDecoderAdapter::PlayVideo() {
    if (!m_pVxvDecoder) return 0;
    NcLogInfo("m_pVxvDecoder->SetVideoNetRcvParam call\n");
    bool ok = m_pVxvDecoder->SetVideoNetRcvParam(&m_tVideoRcvParam) == 0;
    if (ok) NcLogInfo("m_pVxvDecoder->StartVideoDec call\n");
    ok = ok && m_pVxvDecoder->StartVideoDec() == 0;
    if (ok) NcLogInfo("m_pVxvDecoder->StartRcvVideo call\n");
    ok = ok && m_pVxvDecoder->StartRcvVideo() == 0;
    if (!ok) {
        ReportError();
        return 0;
    }
    NcLogInfo("CNcVxvDecoderAdapter::PlayVideo return\n");
    m_bVideoPlay = 1;
    return 1;
}

int CNcVxvDecoderAdapter::PlayAudio() {
    if (!m_pVxvDecoder) return 0;
    NcLogInfo("m_pVxvDecoder->SetAudioNetRcvParam called\n");
    if (m_pVxvDecoder->SetAudioNetRcvParam(&m_tAudioRcvParam) != 0) {
        ReportError();
        return 0;
    }
    if (!m_bAudioDec) {
        NcLogInfo("m_pVxvDecoder->StartAudioDec called\n");
        if (m_pVxvDecoder->StartAudioDec() != 0) {
            ReportError();
            return 0;
        }
        m_bAudioDec = 1;
    }
    if (!m_bAudioRcv) {
        NcLogInfo("m_pVxvDecoder->StartRcvAudio called\n");
        if (m_pVxvDecoder->StartRcvAudio() != 0) {
            ReportError();
            return 0;
        }
        m_bAudioRcv = 1;
    }
    NcLogInfo("CNcVxvDecoderAdapter::PlayAudio return\n");
    m_bAudioPlay = 1;
    return static_cast<int>(m_bAudioDec);
}

int CNcVxvDecoderAdapter::Stop() {
    if (m_pVxvDecoder) {
        if (m_bVideoPlay) {
            if (m_pVxvDecoder->StopRcvVideo() != 0) ReportError();
            if (m_pVxvDecoder->StopVideoDec() != 0) ReportError();
            m_bVideoPlay = 0;
        }
        if (m_bAudioDec) {
            if (m_pVxvDecoder->StopAudioDec() != 0) {
                ReportError();
            } else {
                m_bAudioDec = 0;
                if (m_bAudioRcv) {
                    if (m_pVxvDecoder->StopRcvAudio() != 0)
                        ReportError();
                    else
                        m_bAudioRcv = 0;
                }
            }
        }
    }
    m_bAudioPlay = 0;
    m_bAudioDec = 0;
    return 1;
}

uint16_t CNcVxvDecoderAdapter::DecodeAllFrames() {
    if (!m_pVxvDecoder) return 0;
    uint16_t rc = m_pVxvDecoder->SetDecKeyFrameOnly(0);
    if (rc == 0) m_bKeyFrameOnly = 0;
    return rc;
}

void CNcVxvDecoderAdapter::s_CallBackDraw(corvane::draw::DrawContext* dc, uintptr_t context) {
    if (auto* sink = reinterpret_cast<IVideoAddDraw*>(context)) sink->OnVideoDraw(reinterpret_cast<uintptr_t>(dc));
}

bool CNcVxvDecoderAdapter::SetDrawCallBack(IVideoAddDraw* sink) {
    return m_pVxvDecoder && m_pVxvDecoder->SetDrawCallBack(s_CallBackDraw, reinterpret_cast<uintptr_t>(sink)) == 0;
}

int CNcVxvDecoderAdapter::StartTransfer(uint16_t base, uint32_t ip) {
    if (!m_pVxvDecoder) return 0;
    TDecoderStatus status;
    std::memset(&status, 0, sizeof status);
    m_pVxvDecoder->GetDecoderStatus(&status);
    if (!status.m_bRcvVideoStart && !status.m_bRcvAudioStart) return 0;
    TNetSndParam p;
    std::memset(&p, 0, sizeof p);
    p.m_byNum = 1;
    auto ports = [&](uint16_t add) {
        p.m_tLocalNet.m_dwRTPAddr = p.m_tLocalNet.m_dwRTCPAddr = ip;
        p.m_tRemoteNet[0].m_dwRTPAddr = p.m_tRemoteNet[0].m_dwRTCPAddr = ip;
        p.m_tLocalNet.m_wRTPPort = static_cast<uint16_t>(base + add);
        p.m_tLocalNet.m_wRTCPPort = static_cast<uint16_t>(base + add + 1);
        p.m_tRemoteNet[0].m_wRTPPort = static_cast<uint16_t>(base + add + 4);
        p.m_tRemoteNet[0].m_wRTCPPort = static_cast<uint16_t>(base + add + 5);
    };
    ports(0);
    std::string text;
    if (uint16_t rc = m_pVxvDecoder->SetVidDecDblSend(&p, 4096)) {
        FormatErrorCode(&text, rc);
        NcLogError("StartTransfer: 转发视频到端口%d失败,Error:%s\n", base + 4, text.c_str());
        return 0;
    }
    if (m_bAudioPlay && m_bAudioRcv) {
        ports(2);
        if (uint16_t rc = m_pVxvDecoder->SetAudDecDblSend(&p)) {
            FormatErrorCode(&text, rc);
            NcLogError("StartTransfer: 转发音频到端口%d失败,Error:%s\n", base + 6, text.c_str());
            m_pVxvDecoder->SetVidDecDblSend(nullptr, 4096);  // no half forward left running
            return 0;
        }
    }
    m_bTransfer = 1;
    return 1;
}

int CNcVxvDecoderAdapter::StopTransfer() {
    if (!m_pVxvDecoder) return 0;
    if (m_bTransfer) {
        m_pVxvDecoder->SetVidDecDblSend(nullptr, 4096);
        m_pVxvDecoder->SetAudDecDblSend(nullptr);
        m_bTransfer = 0;
    }
    return 1;
}

void CNcVxvDecoderAdapter::ReportError() {
    if (!m_pVxvDecoder) return;
    std::string text;
    FormatErrorCode(&text, LastError(m_pVxvDecoder));
    NcLogError("解码器出错：%s\n", text.c_str());
}

void CNcVxvDecoderAdapter::FormatErrorCode(std::string* text, uint32_t code) {
    *text = "CNcVxvDecoderAdapter::FormatErrorCode: ";
    constexpr uint32_t n = sizeof kErrorTexts / sizeof kErrorTexts[0];
    if (code >= kFirstCode && code < kFirstCode + n) {
        *text += kErrorTexts[code - kFirstCode];
        return;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "未知错误: %d", static_cast<int>(code));
    *text += buf;
}

void CNcVxvDecoderAdapter::s_CallBackDShowError(uint32_t code, HWND wnd) {
    NcLogInfo("[CNcVxvDecoderAdapter::s_CallBackDShowError] 收到MEDIASDK 错误信息回调 %d, %d !\n",
              static_cast<int>(code), static_cast<int>(reinterpret_cast<intptr_t>(wnd)));
}
