// The audio codec wrapper: converts coded audio frames to 16-bit PCM (or back) through a
// stream of the audio compression manager, chosen by media type and audio mode.
#pragma once

#include "compat/acm/acm.h"
#include "media/codec/audio_formats.h"
#include "media/codec/decoder_types.h"

class CVxvMp3Codec {
public:
    // Bytes on the PCM side of the stream: the source buffer when encoding, the destination when
    // decoding.
    static constexpr s32 kPcmCapacity = 10000;

    CVxvMp3Codec() = default;
    virtual ~CVxvMp3Codec();
    CVxvMp3Codec(const CVxvMp3Codec&) = delete;
    CVxvMp3Codec& operator=(const CVxvMp3Codec&) = delete;

    BOOL32 SetRatio(TDecoderParam* ptParam, TDecoderState* ptState, s32 nMediaType, u8 byMode, BOOL32 bEncode,
                    BOOL32 bNoStream);
    // *ppbyOut points into this object's own buffer: the next Covert overwrites it, and Init or
    // Close frees it.
    BOOL32 Covert(const u8* pbyData, s32 nLen, u8** ppbyOut, s32* pnOutLen);
    BOOL32 Init(s32 nSrcCapacity, s32 nDstCapacity, s32 nMediaType);
    BOOL32 SetConvertFormat(const TAudioWaveFormat* ptSrc, const TAudioWaveFormat* ptDst, BOOL32 bLong);
    void GetFormats(WAVEFORMATEX* ptCoded, WAVEFORMATEX* ptPcm) const;
    BOOL32 Close();

    u8 FormatIndex() const { return m_byFormatIndex; }
    s32 MediaType() const { return m_nMediaType; }
    BOOL32 m_bAdpcmDiscard = 0;

private:
    // Records nothing until SetRatio has stored a non-null TDecoderParam, which this class does
    // not own.
    void SetError(u32 dwCode) {
        if (m_ptParam) m_ptParam->dwErrorId = dwCode;
    }
    void FreeBuffers();

    TAudioWaveFormat m_tSrc{};
    TAudioWaveFormat m_tDst{};
    // Says which of m_tSrc and m_tDst is the coded side.
    BOOL32 m_bEncode = 0;
    ACMSTREAMHEADER* m_ptHeader = nullptr;
    HACMSTREAM m_hStream = nullptr;
    u8* m_pbySrc = nullptr;
    u8* m_pbyDst = nullptr;
    s32 m_nSrcCapacity = 0;
    s32 m_nDstCapacity = 0;
    u8 m_byFormatIndex = kAudioNoFormat;
    // 255 stands for no type set up, as before the first SetRatio or after a failed Init.
    s32 m_nMediaType = 255;
    TDecoderParam* m_ptParam = nullptr;
    TDecoderState* m_ptState = nullptr;
};
