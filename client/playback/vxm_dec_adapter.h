// The decoder of one record playback: the media library's decoder with the receive
// addresses of the playback's video and audio streams and the bookkeeping of what runs.
// Every step is logged, and every failure is logged as a readable text.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "media/codec/decoder.h"

// The receiver of the analysis data carried in a played stream.
class IPlaybackIntelligentCallBack {
public:
    virtual ~IPlaybackIntelligentCallBack() = default;
    virtual void OnIntelligentData(corvane::draw::DrawContext* dc, TFrameHdr* meta) = 0;
};

class CVxmDecAdapter : public CVxvDecoder {
public:
    CVxmDecAdapter();
    ~CVxmDecAdapter() override = default;

    void Release();
    // 1 created and bound; -1 bound for video only (no audio decoder); 0 failed.
    int CreateDecoder(int bigBuffer, HWND wnd, int bigFrame);
    void SetRcvParam(const TMediaRcvAddr& addr);
    int Play(int video, int audio);
    int Stop();
    int PlayVideo();
    void StopVideo();
    int PlayAudio();
    void StopAudio();
    void PauseAudio();
    void ResumeAudio();
    void ReportLastError();
    // One audio step's result `rc`, logged under `call`: a failure reports the decoder's last
    // error and leaves `flag`; a success sets it to `to` and logs `note`.
    bool AudioStep(uint16_t rc, const char* call, int* flag, int to, const char* note);
    // The text logged for a decoder error code.
    static std::string ErrorText(uint32_t code);

    static void CallBackError(uint32_t code, HWND context);
    static void ForwardIntelligentData(corvane::draw::DrawContext* dc, TFrameHdr* meta, uintptr_t target);

    TLocalNetParam m_tVideoRcvParam{};
    TLocalNetParam m_tAudioRcvParam{};
    int m_bHasAudio = 0;
    int m_bVideoStart = 0;
    int m_bAudioStart = 0;
    int m_bAudioRcvStart = 0;
    int m_bSharpen = 0;
    int m_bIntelligentShow = 0;

private:
    uint32_t LastCode();
    bool BindWindow(HWND wnd);
    void LogParams(const char* lead, const TLocalNetParam& p);
};
