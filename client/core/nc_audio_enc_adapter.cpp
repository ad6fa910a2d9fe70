#include "client/core/nc_audio_enc_adapter.h"

#include <arpa/inet.h>

#include <cstring>
#include <new>

#include "media/codec/encoder.h"
#include "media/transport/medianet_types.h"

namespace {

constexpr uint8_t kCapAudio = 1;
constexpr uint8_t kModeAdpcm = 13;
constexpr uint8_t kModeMuLaw = 6;
constexpr uint8_t kModeALaw = 5;
constexpr uint16_t kFrameMs = 30;

}  // namespace

CNcAudioEncAdapter::~CNcAudioEncAdapter() { delete m_pVxvEncoder; }

int CNcAudioEncAdapter::Create(bool formatSwitch) {
    if (m_bCreated) return 1;
    delete m_pVxvEncoder;
    m_pVxvEncoder = new (std::nothrow) CVxvEncoder();
    if (!m_pVxvEncoder) return 0;
    if (m_pVxvEncoder->CreateEncoder(nullptr, 0, 0, kCapAudio) != 0) return 0;
    if (m_pVxvEncoder->SetAudioEncParam(formatSwitch ? kModeAdpcm : kModeMuLaw, formatSwitch ? 5 : 0, kFrameMs) != 0)
        return 0;
    if (m_pVxvEncoder->SetAudioEncMode(kModeALaw) != 0) return 0;
    if (m_pVxvEncoder->StartCap(kCapAudio) != 0) return 0;
    m_bCreated = 1;
    return 1;
}

int CNcAudioEncAdapter::Start(uint32_t dstIp, uint16_t dstPort, uint16_t localPort, bool relay, uint32_t relayIp,
                              uint16_t relayPort) {
    if (!m_pVxvEncoder) return 0;
    TNetSndParam p;
    std::memset(&p, 0, sizeof p);
    p.m_byNum = 1;
    p.m_tLocalNet.m_wRTPPort = localPort;
    TNetSession& d = p.m_tRemoteNet[0];
    if (relay) {
        d.m_dwRTPAddr = relayIp;
        d.m_wRTPPort = relayPort;
        // The SOCKS5 UDP request header naming the real destination (IPv4).
        uint8_t* h = d.m_dwRtpUserData;
        h[0] = 0;
        h[1] = 0;
        h[2] = 0;
        h[3] = 1;
        std::memcpy(h + 4, &dstIp, 4);
        uint16_t port = htons(dstPort);
        std::memcpy(h + 8, &port, 2);
        d.m_dwRtpUserDataLen = 10;
    } else {
        d.m_dwRTPAddr = dstIp;
        d.m_wRTPPort = dstPort;
    }
    if (m_pVxvEncoder->SetNetSndParam(&p) != 0) return 0;
    if (m_bSending) return 1;
    if (m_pVxvEncoder->StartCap(kCapAudio) != 0 || m_pVxvEncoder->StartAudioEnc() != 0 ||
        m_pVxvEncoder->SetSSRC(0) != 0)
        return 0;
    m_bSending = 1;
    return 1;
}

void CNcAudioEncAdapter::Stop() {
    if (!m_pVxvEncoder) return;
    m_bSending = 0;
    m_pVxvEncoder->StopAudioSend();
    m_pVxvEncoder->StopAudioEnc();
    m_pVxvEncoder->StopCap(kCapAudio);
}

int CNcAudioEncAdapter::SetVolume(int volume) {
    if (!m_pVxvEncoder || !m_bCreated) return 0;
    m_pVxvEncoder->SetAudioVolume(static_cast<uint8_t>(volume));
    return 1;
}

bool CNcAudioEncAdapter::GetVolume(int* volume) const {
    uint8_t v = 0;
    if (!m_pVxvEncoder || !m_bCreated || !volume || m_pVxvEncoder->GetAudioVolume(&v) != 0) return false;
    *volume = v;
    return true;
}

int CNcAudioEncAdapter::SetMute(bool mute) {
    if (!m_pVxvEncoder || !m_bCreated) return 0;
    m_pVxvEncoder->SetAudioMute(mute ? 1 : 0);
    return 1;
}
