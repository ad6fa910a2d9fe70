// The media side of the e-map's video windows: the audio and video settings a play window
// keeps, its decoder (through the client's decoder adapter) and its talk-back sender.
#pragma once

#include <cstdint>
#include <memory>

#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/uikit/wnd_base.h"
#include "media/codec/decoder.h"

// Exchange modes of a stream: what the NVR sends.
constexpr uint32_t EMAP_XMODE_NONE = 0, EMAP_XMODE_VIDEO = 1, EMAP_XMODE_AUDIO = 2, EMAP_XMODE_AV = 3;

// The receive set-up of a play window: the addresses, a receive-only flag (a change of it
// makes a new decoder; while set the decoder draws nothing) and the exchange mode.
struct TEMapRecvParam {
    TMediaRcvAddr tAddr{};
    uint32_t dwRecvOnly = 0;
    uint32_t dwExchangeMode = EMAP_XMODE_VIDEO;
};

// Where talk-back goes, passed unchanged to the sender's start.
struct TEMapTalkParam {
    uint32_t dwDstIp = 0;
    uint16_t wDstPort = 0;
    uint16_t wLocalPort = 0;
    uint32_t bRelay = 0;
    uint32_t dwRelayIp = 0;
    uint32_t dwRelayPort = 0;
};

class CEMapBodyBase : public CWndBase {
public:
    static constexpr uint32_t kDefaultWidth = 352, kDefaultHeight = 288;

    virtual void SetOwnerValue(uint32_t value) { m_dwOwnerValue = value; }
    virtual void ResetAudio() {}
    // default is the behaviour: the audio and talk states below are stored here and read back
    virtual void SetAudioOn(uint32_t on) { m_bAudioOn = on; }
    // no owner: default is the behaviour: the stored state is the answer
    virtual uint32_t IsAudioOn() const { return m_bAudioOn; }
    virtual int SetAudioMute(uint32_t mute) {
        m_bMute = mute;
        return 1;
    }
    // no owner: default is the behaviour: the stored state is the answer
    virtual uint32_t GetAudioMute() const { return m_bMute; }
    virtual int SetAudioVolume(uint8_t volume) {
        m_byVolume = volume;
        return 1;
    }
    virtual uint8_t GetAudioVolume() const { return m_byVolume; }
    virtual void SetTalkMute(uint32_t) {}
    virtual void SetTalkVolume(uint8_t volume) { m_byTalkVolume = volume; }
    // no owner: default is the behaviour: the stored volume is the answer
    virtual uint8_t GetTalkVolume() const { return m_byTalkVolume; }
    virtual void UpdateDecoderStatis() {}
    virtual void OnVideoSizeChanged() {}

    // Low 16 bits width, high 16 bits height; either 0 gives 352 x 288.
    int SetVideoSize(uint32_t value);
    uint32_t VideoWidth() const { return m_dwVideoWidth; }
    uint32_t VideoHeight() const { return m_dwVideoHeight; }
    uint32_t OwnerValue() const { return m_dwOwnerValue; }
    const TDecoderStatis& DecoderStatis() const { return m_tStatis; }

protected:
    uint32_t m_dwVideoWidth = kDefaultWidth, m_dwVideoHeight = kDefaultHeight;
    uint32_t m_dwOwnerValue = 0;
    uint32_t m_bAudioOn = 0, m_bMute = 0;
    uint8_t m_byVolume = 255, m_byTalkVolume = 255;
    TDecoderStatis m_tStatis{};
};

class CEMapBodyMediaBase : public CEMapBodyBase {
public:
    ~CEMapBodyMediaBase() override;

    void ResetAudio() override;
    int SetAudioMute(uint32_t mute) override;
    int SetAudioVolume(uint8_t volume) override;
    uint8_t GetAudioVolume() const override;
    void SetTalkMute(uint32_t mute) override;
    void SetTalkVolume(uint8_t volume) override;
    void UpdateDecoderStatis() override;
    void OnVideoSizeChanged() override;
    // The talk volume: the sender's when one is created, else the stored one; `out` stays
    // as it was while a sender exists that is not created.
    void ReadTalkVolume(uint8_t* out) const;

    // 1 created (or there already), -1 created for video only, 0 failed.
    int CreateDecoder();
    int DeleteDecoder();
    int SetRecvParam(const TEMapRecvParam& param);
    int StartDecode();
    int StopDecode();
    void SetAudioSendParam(const TEMapTalkParam& param);
    int CreateAudioSender();
    int StartSendAudio();
    int StopSendAudio();
    static void DeleteAudioEncAdapter(CNcAudioEncAdapter* holder);

    bool HasDecoder() const { return m_pAdapter != nullptr; }
    bool IsPlaying() const { return m_bPlaying != 0; }
    bool HasTalkSender() const { return m_pTalk != nullptr; }
    CNcVxvDecoderAdapter* Adapter() const { return m_pAdapter.get(); }
    const TEMapRecvParam& RecvParam() const { return m_tRecv; }

protected:
    std::unique_ptr<CNcVxvDecoderAdapter> m_pAdapter;
    std::unique_ptr<CNcAudioEncAdapter> m_pTalk;
    uint32_t m_bPlaying = 0;
    TEMapRecvParam m_tRecv;
    TEMapTalkParam m_tTalk;
};
