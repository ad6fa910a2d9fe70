// Turns one compressed video frame at a time into one I420 picture through the video
// decompressor chosen by the frame's media type, pairing pictures that the decompressor
// held back for reordering with the frame records that produced them.
#pragma once

#include <atomic>
#include <vector>

#include "compat/vfw/vfw.h"
#include "media/codec/decoder_types.h"
#include "media/codec/video_picture.h"

class CVxvMp4Codec {
public:
    static constexpr int kReorderSlots = 5;

    CVxvMp4Codec();
    virtual ~CVxvMp4Codec();
    CVxvMp4Codec(const CVxvMp4Codec&) = delete;
    CVxvMp4Codec& operator=(const CVxvMp4Codec&) = delete;

    void SetKeyFrame(s32 bKey);
    s32 SetRatio(TDecoderParam* ptParam, TDecoderStatus* ptStatus, s32 nWidth, s32 nHeight, s32 nMediaType);
    // Decodes one frame; 1 with a picture in *ptOut: the decoder's own planes, held by the
    // picture (no copy is made), valid for as long as the caller keeps it.
    s32 Decode(const TFrameHdr* ptFrame, u8* pbyData, s32 nLen, TVideoPicture* ptOut, TFrameHdr** pptOutFrame,
               s32 nSkipHint);
    // Decode, with the picture copied into one contiguous I420 buffer of this codec, which
    // stays as it is until the next picture comes out.
    s32 ConvertEx(const TFrameHdr* ptFrame, u8* pbyData, s32 nLen, u8** ppOut, s32* pnOutLen, TFrameHdr** pptOutFrame,
                  s32 nSkipHint);
    // No frame follows: 1 with the next picture the decoder still holds back for reordering
    // (and the header of its frame), 0 once there is none. The decoder keeps no references
    // after it and waits for a key frame.
    s32 Drain(TVideoPicture* ptOut, TFrameHdr** pptOutFrame);
    void SetSaveDecYuv(s32 nValue);

    // Resets done by the video decoder when decoding starts and stops.
    void OnDecoderStart();
    void OnDecoderStop();

    // Option flags the video decoder writes.
    std::atomic<s32> m_bMultiThread{0};  // set by the file play and debug commands, read by decoding
    s32 m_bD1Frame = 0;
    s32 m_bSharpen = 0;
    s32 m_bStreamCheck = 0;
    s32 m_nRawDumpGate = 1;
    s32 m_bRestart = 0;
    // Set by the video decoder before a key frame no frame referring to it follows (only
    // key frames are passed on): its picture comes out at once, nothing before it with it,
    // and the decoder waits for the next key frame after it.
    s32 m_bAlone = 0;

    s32 IsReady() const { return m_bReady; }
    s32 Width() const { return m_nWidth; }
    s32 Height() const { return m_nHeight; }
    s32 MediaType() const { return m_nMediaType; }
    HIC Handle() const { return m_hic; }
    s32 LastCheckState() const { return m_nCheckState; }
    s32 DelayCount() const { return m_nDelayCount; }

private:
    void HandOut(corvane::vfw::Picture& tDecoded, TVideoPicture* ptOut);
    void CloseDriver();
    void PushReorder(const TFrameHdr& tFrame);

    BITMAPINFOHEADER* m_ptInHdr = nullptr;
    BITMAPINFOHEADER* m_ptOutHdr = nullptr;
    HIC m_hic = nullptr;
    s32 m_nWidth = 0;
    s32 m_nHeight = 0;
    s32 m_nMediaType = 255;
    s32 m_bReady = 0;
    s32 m_bKeyFrame = 0;
    TDecoderParam* m_ptParam = nullptr;
    TDecoderStatus* m_ptStatus = nullptr;
    std::vector<u8> m_vOut;  // ConvertEx's copy
    s32 m_nOutLen = 0;
    s32 m_bMultiThreadAtOpen = 0;
    s32 m_bStreamCheckAtOpen = 0;
    s32 m_bCheckRefused = 0;
    s32 m_nCheckState = 1;
    s32 m_bDelayedOutput = 0;
    TFrameHdr m_atReorder[kReorderSlots] = {};
    s32 m_nDelayCount = 0;
};
