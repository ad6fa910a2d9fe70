// Talk-back to an NVR or front-end device: captures the microphone, encodes it and sends it
// as RTP to the device, directly or through the UDP relay of a SOCKS5 proxy.
#pragma once

#include <cstdint>

class CVxvEncoder;

class CNcAudioEncAdapter {
public:
    CNcAudioEncAdapter() = default;
    ~CNcAudioEncAdapter();
    CNcAudioEncAdapter(const CNcAudioEncAdapter&) = delete;
    CNcAudioEncAdapter& operator=(const CNcAudioEncAdapter&) = delete;

    // 1 ok, 0 failed. The format switch chooses the first encoding mode; A-law is what is
    // finally set, whatever the switch.
    int Create(bool formatSwitch);
    // Destination address in network order; the relay is a SOCKS5 UDP relay.
    int Start(uint32_t dstIp, uint16_t dstPort, uint16_t localPort, bool relay, uint32_t relayIp, uint16_t relayPort);
    void Stop();
    int SetVolume(int volume);
    // The encoder's current volume (0..255); false without a created encoder.
    bool GetVolume(int* volume) const;
    int SetMute(bool mute);

    CVxvEncoder* m_pVxvEncoder = nullptr;
    uint32_t m_bCreated = 0;
    uint32_t m_bSending = 0;
};
