#include "sdk/encoder_adapter.h"

#include <new>
#include <random>

#include "media/codec/encoder.h"

namespace recsdk {
namespace {

constexpr uint8_t kCapAudio = 1;

uint32_t RandomSsrc() {
    std::random_device rd;
    uint32_t v = rd();
    return v ? v : 1;
}

}  // namespace

CVxvEncoderAdapter::~CVxvEncoderAdapter() { delete m_pEncoder; }

int CVxvEncoderAdapter::Init(bool encoderChoice, int32_t sourceMode) {
    if (m_bInited) return 1;
    delete m_pEncoder;
    m_pEncoder = new (std::nothrow) CVxvEncoder;
    if (!m_pEncoder) return 0;
    m_nSourceMode = sourceMode;
    if (m_pEncoder->CreateEncoder(nullptr, 0, 0, kCapAudio) != 0) return 0;
    const uint8_t type = encoderChoice ? 13 : 6;
    if (sourceMode == 0) {
        m_pEncoder->SetAudioType(type);
    } else if (m_pEncoder->SetAudioEncParam(type, encoderChoice ? 5 : 0, 30) != 0 ||
               m_pEncoder->SetAudioEncMode(type) != 0 || m_pEncoder->StartCap(kCapAudio) != 0) {
        return 0;
    }
    m_bInited = true;
    return 1;
}

int CVxvEncoderAdapter::StartSend(uint32_t nvrIp, uint16_t nvrPort, uint16_t localPort) {
    if (!m_pEncoder) return 0;
    TNetSndParam snd{};
    snd.m_byNum = 1;
    snd.m_tLocalNet.m_wRTPPort = localPort;
    snd.m_tRemoteNet[0].m_dwRTPAddr = nvrIp;
    snd.m_tRemoteNet[0].m_wRTPPort = nvrPort;
    if (m_pEncoder->SetNetSndParam(&snd) != 0) return 0;
    if (m_bSending) return 1;
    if (m_nSourceMode != 0 && (m_pEncoder->StartCap(kCapAudio) != 0 || m_pEncoder->StartAudioEnc() != 0)) return 0;
    if (m_pEncoder->SetSSRC(RandomSsrc()) != 0) return 0;
    m_bSending = true;
    return 1;
}

void CVxvEncoderAdapter::StopSend() {
    if (!m_pEncoder) return;
    if (m_bSending) {
        m_pEncoder->StopAudioSend();
        if (m_nSourceMode != 0) m_pEncoder->StopAudioEnc();
    }
    m_bSending = false;
    if (m_nSourceMode != 0) m_pEncoder->StopCap(kCapAudio);
}

int CVxvEncoderAdapter::SetVolume(uint8_t volume) {
    return m_pEncoder && m_bInited && m_pEncoder->SetAudioVolume(volume) == 0 ? 1 : 0;
}

int CVxvEncoderAdapter::GetVolume(uint8_t* volume) {
    return m_pEncoder && m_bInited && m_pEncoder->GetAudioVolume(volume) == 0 ? 1 : 0;
}

int CVxvEncoderAdapter::SetMute(bool mute) {
    return m_pEncoder && m_bInited && m_pEncoder->SetAudioMute(mute ? 1 : 0) == 0 ? 1 : 0;
}

int CVxvEncoderAdapter::SendAudioFrame(const uint8_t* data, uint32_t len, uint32_t frameWord) {
    if (!m_pEncoder) return ENC_ERR_NO_ENGINE;
    return m_pEncoder->SendAudioFrame(data, len, frameWord);
}

}  // namespace recsdk
