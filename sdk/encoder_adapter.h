// The audio sender of an NVR's audio call: an encoder that either captures and encodes the
// local audio input or sends frames the caller encoded, by RTP towards the NVR.
#pragma once

#include <cstdint>

class CVxvEncoder;

namespace recsdk {

class CVxvEncoderAdapter {
public:
    CVxvEncoderAdapter() = default;
    virtual ~CVxvEncoderAdapter();
    CVxvEncoderAdapter(const CVxvEncoderAdapter&) = delete;
    CVxvEncoderAdapter& operator=(const CVxvEncoderAdapter&) = delete;

    // Results: 1 done, 0 failed. The encoder choice picks audio type 13 (set) or 6.
    int Init(bool encoderChoice, int32_t sourceMode);
    // Addresses in network order, ports in host order.
    int StartSend(uint32_t nvrIp, uint16_t nvrPort, uint16_t localPort);
    void StopSend();
    int SetVolume(uint8_t volume);
    int GetVolume(uint8_t* volume);
    int SetMute(bool mute);
    // One frame encoded by the caller: 0 taken, else the encoder's code.
    int SendAudioFrame(const uint8_t* data, uint32_t len, uint32_t frameWord);

    bool IsInited() const { return m_bInited; }
    bool IsSending() const { return m_bSending; }
    int32_t SourceMode() const { return m_nSourceMode; }

private:
    CVxvEncoder* m_pEncoder = nullptr;
    bool m_bInited = false;
    bool m_bSending = false;
    int32_t m_nSourceMode = 0;
};

}  // namespace recsdk
