#include "client/emap/emap_body_media.h"

#include "compat/win32/win32_window.h"
#include "media/codec/decoder.h"
#include "media/codec/encoder.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "platform/osp/osp.h"

namespace {

// RTP payload numbers of the NVRs' streams and the decoder's media types they stand for.
constexpr uint8_t kPayloadMap[] = {106, 106, 0, 34, 0, 31, 97, 97};
constexpr TRSParam kVideoResend{200, 500, 800, 2000};
constexpr TRSParam kAudioResend{40, 40, 40, 80};
constexpr uint32_t kAfterDeleteMs = 100;
constexpr uint8_t kNoDecoderVolume = 255;

}  // namespace

int CEMapBodyBase::SetVideoSize(uint32_t value) {
    const uint32_t w = value & 0xFFFF, h = value >> 16;
    m_dwVideoWidth = w && h ? w : kDefaultWidth;
    m_dwVideoHeight = w && h ? h : kDefaultHeight;
    OnVideoSizeChanged();
    return 0;
}

// The adapter owns its decoder and the holder its encoder.
CEMapBodyMediaBase::~CEMapBodyMediaBase() {
    m_pAdapter.reset();
    m_pTalk.reset();
}

void CEMapBodyMediaBase::ResetAudio() {
    SetAudioOn(0);
    SetAudioMute(0);
}

int CEMapBodyMediaBase::SetAudioMute(uint32_t mute) {
    m_bMute = mute;
    CVxvDecoder* dec = m_pAdapter ? m_pAdapter->m_pVxvDecoder : nullptr;
    if (!dec) return 1;
    return dec->SetAudioMute(mute) == 0 ? 1 : 0;
}

int CEMapBodyMediaBase::SetAudioVolume(uint8_t volume) {
    m_byVolume = volume;
    CVxvDecoder* dec = m_pAdapter ? m_pAdapter->m_pVxvDecoder : nullptr;
    if (!dec) return 1;
    return dec->SetAudioVolume(volume) == 0 ? 1 : 0;
}

uint8_t CEMapBodyMediaBase::GetAudioVolume() const {
    CVxvDecoder* dec = m_pAdapter ? m_pAdapter->m_pVxvDecoder : nullptr;
    uint8_t volume = kNoDecoderVolume;
    if (dec) dec->GetAudioVolume(&volume);
    return volume;
}

void CEMapBodyMediaBase::SetTalkMute(uint32_t mute) {
    if (m_pTalk && m_pTalk->m_bCreated) m_pTalk->SetMute(mute != 0);
}

void CEMapBodyMediaBase::SetTalkVolume(uint8_t volume) {
    m_byTalkVolume = volume;
    if (m_pTalk && m_pTalk->m_bCreated) m_pTalk->SetVolume(volume);
}

void CEMapBodyMediaBase::ReadTalkVolume(uint8_t* out) const {
    if (!m_pTalk)
        *out = m_byTalkVolume;
    else if (m_pTalk->m_bCreated && m_pTalk->m_pVxvEncoder)
        m_pTalk->m_pVxvEncoder->GetAudioVolume(out);
}

void CEMapBodyMediaBase::UpdateDecoderStatis() {
    if (CVxvDecoder* dec = m_pAdapter ? m_pAdapter->m_pVxvDecoder : nullptr) dec->GetDecoderStatis(&m_tStatis);
}

void CEMapBodyMediaBase::OnVideoSizeChanged() {
    NcLogInfo("(CBodyMediaCtrlBase::GetSoftWareDecInfo) 解码器%x分辨率变化, 原始分辨率: %d X %d\n",
              unsigned(reinterpret_cast<uintptr_t>(m_hWnd)), int(m_dwVideoWidth), int(m_dwVideoHeight));
    HWND parent = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (parent)
        ::PostMessageA(parent, WM_VIDEO_RESOLUTION_CHANGED, reinterpret_cast<WPARAM>(m_hWnd),
                       LPARAM((m_dwVideoHeight & 0xFFFF) << 16 | (m_dwVideoWidth & 0xFFFF)));
}

int CEMapBodyMediaBase::CreateDecoder() {
    if (m_pAdapter) return 1;
    m_pAdapter = std::make_unique<CNcVxvDecoderAdapter>();
    const int rc = m_pAdapter->CreateDecoder(false, m_hWnd);
    if (rc == 1) {
        NcLogInfo("(CBodyMediaCtrlBase)创建解码器成功\n");
    } else if (rc == -1) {
        NcLogError("(CBodyMediaCtrlBase)创建音频解码器失败，但仍继续\n");
    } else {
        NcLogError("(CBodyMediaCtrlBase)创建解码器失败\n");
        DeleteDecoder();
        return 0;
    }
    CVxvDecoder* dec = m_pAdapter->m_pVxvDecoder;
    dec->SetVideoPayloadMap(kPayloadMap, int(sizeof kPayloadMap / 2));
    dec->ResetVideoRSFlag(kVideoResend, g_bNcNetRetrans);
    dec->ResetAudioRSFlag(kAudioResend, 1);
    // A window that draws over its pictures (the play window's zoom box) is called after each.
    if (auto* sink = dynamic_cast<IVideoAddDraw*>(this)) m_pAdapter->SetDrawCallBack(sink);
    return rc;
}

int CEMapBodyMediaBase::DeleteDecoder() {
    NcLogInfo("(CBodyMediaCtrlBase)删除解码器成功\n");
    if (!m_pAdapter) return 1;
    m_pAdapter.reset();
    m_bPlaying = 0;
    OspTaskDelay(kAfterDeleteMs);
    return 1;
}

int CEMapBodyMediaBase::SetRecvParam(const TEMapRecvParam& param) {
    if (m_pAdapter && param.dwRecvOnly != m_tRecv.dwRecvOnly) DeleteDecoder();
    m_tRecv = param;
    if (param.dwRecvOnly) return m_pAdapter ? 1 : CreateDecoder();
    const bool had = m_pAdapter != nullptr;
    int created = 1;
    if (!had) {
        created = CreateDecoder();
        if (!created) return 0;
        m_pAdapter->SetPlayHwnd(m_hWnd);
    }
    NcLogInfo("VxvDecoder(%d)设置垂直同步\n", int(reinterpret_cast<uintptr_t>(m_pAdapter.get()) & 0x7FFFFFFF));
    m_pAdapter->SetNetParam(param.tAddr);
    return had ? 1 : created;
}

int CEMapBodyMediaBase::StartDecode() {
    if (!m_pAdapter) return 0;
    const uint32_t mode = m_tRecv.dwExchangeMode;
    const bool video = mode == EMAP_XMODE_VIDEO || mode == EMAP_XMODE_AV;
    const bool audio = mode == EMAP_XMODE_AUDIO || mode == EMAP_XMODE_AV;
    NcLogInfo("DecoderAdapter设置句柄 %d\n", int(reinterpret_cast<uintptr_t>(m_hWnd) & 0x7FFFFFFF));
    if (!m_pAdapter->SetPlayHwnd(m_hWnd))
        NcLogInfo("设置句柄失败 %d\n", int(reinterpret_cast<uintptr_t>(m_hWnd) & 0x7FFFFFFF));
    if (!video && !audio) return 1;
    if (m_pAdapter->m_pVxvDecoder && m_pAdapter->Play(video, audio)) {
        m_bPlaying = 1;
        return 1;
    }
    DeleteDecoder();
    return 0;
}

int CEMapBodyMediaBase::StopDecode() {
    if (m_pAdapter && m_bPlaying) {
        if (!m_tRecv.dwRecvOnly && m_pAdapter->m_pVxvDecoder) m_pAdapter->m_pVxvDecoder->ClearWindow();
        m_pAdapter->Stop();
        m_bPlaying = 0;
    }
    return 1;
}

void CEMapBodyMediaBase::SetAudioSendParam(const TEMapTalkParam& param) {
    if (m_pTalk && m_pTalk->m_bCreated && m_pTalk->m_bSending) StopSendAudio();
    if (m_pTalk && m_pTalk->m_bCreated) DeleteAudioEncAdapter(m_pTalk.release());
    m_tTalk = param;
}

int CEMapBodyMediaBase::CreateAudioSender() {
    if (m_pTalk) return 1;
    m_pTalk = std::make_unique<CNcAudioEncAdapter>();
    return m_pTalk->Create(true);
}

int CEMapBodyMediaBase::StartSendAudio() {
    if (!m_pTalk) return 0;
    if (!m_pTalk->m_bCreated && (!m_pTalk->Create(true) || !m_pTalk->m_bCreated)) {
        NcLogError("StartSendAudio() 创建编码器失败\n");
        return 0;
    }
    if (m_pTalk->m_bSending) NcLogWarning("StartSendAudio() 音频已经在发送\n");
    if (m_pTalk->Start(m_tTalk.dwDstIp, m_tTalk.wDstPort, m_tTalk.wLocalPort, m_tTalk.bRelay != 0, m_tTalk.dwRelayIp,
                       uint16_t(m_tTalk.dwRelayPort)))
        return 1;
    NcLogError("本地发送音频失败\n");
    return 0;
}

int CEMapBodyMediaBase::StopSendAudio() {
    if (!m_pTalk) {
        NcLogWarning("StopSendAudio() 错误调用\n");
        return 0;
    }
    if (!m_pTalk->m_bCreated || !m_pTalk->m_bSending) {
        NcLogWarning("StopSendAudio() 音频发送重复停止\n");
        return 0;
    }
    m_pTalk->Stop();
    m_tTalk = TEMapTalkParam{};
    DeleteAudioEncAdapter(m_pTalk.release());
    return 1;
}

void CEMapBodyMediaBase::DeleteAudioEncAdapter(CNcAudioEncAdapter* holder) { delete holder; }
