// The player's decoder and its holder. CVxmDecAdapter is the media library's decoder with the
// receive addresses of record data that arrives as RTP on local ports and the flags of what
// it started; CRecPlaybackDecoder owns one for the player's single pane: it creates it on the
// media window with the profile's buffers, sets it up for a source, starts and stops it. The
// play context keeps the volume, the mute flag and the picture size beside it.
#pragma once

#include <functional>

#include "compat/win32/win32_types.h"
#include "media/codec/decoder.h"

// The receive parameters of a source, in 32-bit slots: ports in the low half of their slot,
// addresses in network order (0 any).
struct TPlayRcvParam {
    u32 dwVideoRtpPort, dwVideoRtpAddr;
    u32 dwVideoRtcpPort, dwVideoRtcpAddr;
    u32 dwVideoRtcpBackPort, dwVideoRtcpBackAddr;
    u32 dwAudioRtpPort, dwAudioRtpAddr;
    u32 dwAudioRtcpPort, dwAudioRtcpAddr;
    u32 dwAudioRtcpBackPort, dwAudioRtcpBackAddr;
    u32 dwResend;  // 1 asks for retransmission; the player never does
    u32 dwVideoResendPort, dwResendAddr, dwAudioResendPort;
    u32 dwSourceMode;  // 0 network reception, other values decode without it
    u32 dwStreamKind;  // 1 video, 2 audio, 3 both
    u32 dwReserved;
};

enum : u32 {
    kSourceNetwork = 0,
    kStreamVideo = 1,
    kStreamAudio = 2,
    kStreamVideoAudio = 3,
};

// The decoder's play buffers, from the profile's "DecoderInfo".
struct TDecoderBufs {
    int nVideoStart = 4, nVideoPlay = 10, nAudioStart = 3, nAudioPlay = 8;
};

class CVxmDecAdapter : public CVxvDecoder {
public:
    // The decoder could not open its audio part: video still plays.
    static constexpr u32 kErrNoAudioDecoder = 10017;

    CVxmDecAdapter() = default;
    ~CVxmDecAdapter() override;

    // Creates the decoder drawing into `wnd`: 1 on success, -1 when only the audio part
    // failed (the window is bound, video plays), 0 on failure.
    int CreateDecoder(HWND wnd, const TDecoderBufs& bufs);
    // Starts video and audio reception and decoding as asked; the result is the video
    // part's when both are asked.
    bool Play(bool video, bool audio);
    bool PlayAudio();
    bool Stop();
    bool StopAudio();
    void SetRcvParam(const TPlayRcvParam& param);
    // Reads the decoder's last error; nothing is shown to the user.
    u32 ReportError();

    bool AudioRequested() const { return m_bAudioRequested; }
    bool VideoStarted() const { return m_bVideoStarted; }
    bool AudioDecoding() const { return m_bAudioDecoding; }
    bool AudioReceiving() const { return m_bAudioReceiving; }
    void SetAudioDecoding(bool on) { m_bAudioDecoding = on; }
    const TLocalNetParam& VideoRcv() const { return m_tVideoRcv; }
    const TLocalNetParam& AudioRcv() const { return m_tAudioRcv; }

protected:
    // The media library's creation of the video and audio parts: 0 or its error code
    // (10017 when only the audio part could not be opened).
    virtual u16 CreateParts(const TVideoDecoder* video, const TAudioDecoder* audio);

private:
    // The picture's margins and the drawing's error report on the bound window.
    void SetDrawing(HWND wnd);

    TLocalNetParam m_tVideoRcv{};
    TLocalNetParam m_tAudioRcv{};
    bool m_bAudioRequested = false;
    bool m_bVideoStarted = false;
    bool m_bAudioDecoding = false;
    bool m_bAudioReceiving = false;
};

class CRecPlaybackDecoder {
public:
    CRecPlaybackDecoder() = default;
    ~CRecPlaybackDecoder() { DeleteAdapter(); }
    CRecPlaybackDecoder(const CRecPlaybackDecoder&) = delete;
    CRecPlaybackDecoder& operator=(const CRecPlaybackDecoder&) = delete;

    // Creates the adapter once; true when one exists afterwards and the play window is set.
    bool CreateAdapter();
    // Stores the parameters and prepares the adapter for them; a new source mode replaces
    // the adapter.
    bool Setup(const TPlayRcvParam& param);
    // Starts the streams of the stored stream kind.
    bool Play();
    // Stops the streams and deletes the adapter; true unless stopping failed.
    bool Stop();
    // True when there is an adapter and it took the flag.
    bool SetMute(bool mute);
    void DeleteAdapter();

    CVxmDecAdapter* Adapter() const { return m_pAdapter; }
    const TPlayRcvParam& RcvParam() const { return m_tParam; }
    HWND m_hPlayWnd = nullptr;
    TDecoderBufs m_tBufs;
    bool m_bPlaying = false;

    // Makes the adapters; tests stand in decoders of their own.
    static std::function<CVxmDecAdapter*()>& AdapterMaker();

private:
    void SetResendSpans();
    CVxmDecAdapter* m_pAdapter = nullptr;
    TPlayRcvParam m_tParam{};
};
