// One live picture of a window: owns its decoder, creates it with the profile's buffer
// counts, turns a stream's receive addresses (also through a SOCKS5 relay) into the
// decoder's receive parameters, starts and stops video and audio in a fixed order, and
// forwards the received packets to a local recorder.
#pragma once

#include <cstdint>
#include <string>

#include "compat/win32/win32_types.h"
#include "media/codec/decoder.h"

// The receive addresses of a stream: video RTP, RTCP and RTCP back, then the same for
// audio (ports in host order, addresses in network order), then the SOCKS5 relay, then the
// address the stream's datagrams come from (the receivers drop any other sender; 0 = any).
struct TMediaRcvAddr {
    struct TPair {
        uint16_t wPort;
        uint32_t dwIp;
    };
    TPair tVideoRtp, tVideoRtcp, tVideoBack, tAudioRtp, tAudioRtcp, tAudioBack;
    uint32_t dwRelayMode;
    uint16_t wRelayVideoPort;
    uint32_t dwRelayIp;
    uint16_t wRelayAudioPort;
    uint32_t dwSenderIp;
};

// The decoder's video and audio receive records of a stream. Through the relay the RTCP
// back address is the relay's and every packet carries the SOCKS5 UDP request header that
// names the record's own back address.
void NcFillRcvParams(const TMediaRcvAddr& addr, TLocalNetParam* video, TLocalNetParam* audio);

// The drawing interface of an owner window: called on the decoder's drawing thread.
class IVideoAddDraw {
public:
    virtual ~IVideoAddDraw() = default;
    virtual void OnVideoDraw(uintptr_t value) = 0;
};

class CNcVxvDecoderAdapter {
public:
    CNcVxvDecoderAdapter() = default;
    ~CNcVxvDecoderAdapter();
    CNcVxvDecoderAdapter(const CNcVxvDecoderAdapter&) = delete;
    CNcVxvDecoderAdapter& operator=(const CNcVxvDecoderAdapter&) = delete;

    // 1 created; -1 created for video only (no audio decoder); 0 failed.
    int CreateDecoder(bool largeFrame, HWND wnd);
    int CreateDecoderEx(HWND wnd, int width, int height);
    void SetNetParam(const TMediaRcvAddr& addr);
    bool SetPlayHwnd(HWND wnd);
    int Play(bool video, bool audio);
    int PlayVideo();
    int PlayAudio();
    int Stop();
    uint16_t DecodeAllFrames();
    bool SetDrawCallBack(IVideoAddDraw* sink);
    int StartTransfer(uint16_t basePort, uint32_t ip);
    int StopTransfer();
    void ReportError();
    static void FormatErrorCode(std::string* text, uint32_t code);
    static void s_CallBackDShowError(uint32_t code, HWND wnd);
    // The shared after-draw callback of the decoders: the context is the owner's
    // IVideoAddDraw, or null to draw nothing over the picture.
    static void s_CallBackDraw(corvane::draw::DrawContext* dc, uintptr_t context);

    uint32_t m_bAudioPlay = 0;
    uint32_t m_bVideoPlay = 0;
    uint32_t m_bAudioDec = 0;
    uint32_t m_bAudioRcv = 0;
    uint32_t m_bKeyFrameOnly = 0;
    uint32_t m_bSharpen = 0;
    uint32_t m_bTransfer = 0;
    CVxvDecoder* m_pVxvDecoder = nullptr;
    TLocalNetParam m_tVideoRcvParam{};
    TLocalNetParam m_tAudioRcvParam{};

private:
    int Create(bool ex, bool largeFrame, HWND wnd, int width, int height);
    int AfterCreate(HWND wnd, bool sampleRate);
};
