/*
 * Converts audio between a coded format and PCM through one stream of the audio compression
 * manager. SetRatio maps a media type and mode to a format pair, stores it as source and
 * destination by direction, and has Init allocate both buffers and open the stream; Covert then
 * pushes one block through them. The prepared stream header ties the stream to the two buffers, so
 * they are created and torn down together. Failures return 0, and several also leave a code in the
 * caller's TDecoderParam.
 */
#include "media/codec/vxv_mp3_codec.h"

#include <cstring>
#include <new>

#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"
#include "media/transport/medianet_types.h"

CVxvMp3Codec::~CVxvMp3Codec() { Close(); }

BOOL32 CVxvMp3Codec::SetConvertFormat(const TAudioWaveFormat* ptSrc, const TAudioWaveFormat* ptDst, BOOL32 bLong) {
    if (!ptSrc) {
        DecPrintf(0, "(CVxvMp3Codec::SetConvertFormat) error1: 参数为NULL===================\n");
        return 0;
    }
    if (!ptDst) {
        DecPrintf(0, "(CVxvMp3Codec::SetConvertFormat) error2: 参数为NULL===================\n");
        return 0;
    }
    // The short form copies only the leading WAVEFORMATEX; the extra bytes after it stay zero
    // because both members are cleared first.
    const size_t n = bLong ? sizeof(TAudioWaveFormat) : sizeof(WAVEFORMATEX);
    m_tSrc = TAudioWaveFormat{};
    m_tDst = TAudioWaveFormat{};
    std::memcpy(&m_tSrc, ptSrc, n);
    std::memcpy(&m_tDst, ptDst, n);
    return 1;
}

// Coded and PCM sides swap places with the direction: when encoding, the coded format is the
// destination. Either pointer may be null to skip that side.
void CVxvMp3Codec::GetFormats(WAVEFORMATEX* ptCoded, WAVEFORMATEX* ptPcm) const {
    const TAudioWaveFormat& coded = m_bEncode ? m_tDst : m_tSrc;
    const TAudioWaveFormat& pcm = m_bEncode ? m_tSrc : m_tDst;
    // The first 20 bytes: the format and its first extra word.
    if (ptCoded) std::memcpy(ptCoded, &coded, sizeof(WAVEFORMATEX));
    if (ptPcm) std::memcpy(ptPcm, &pcm, sizeof(WAVEFORMATEX));
}

BOOL32 CVxvMp3Codec::SetRatio(TDecoderParam* ptParam, TDecoderState* ptState, s32 nType, u8 byMode, BOOL32 bEncode,
                              BOOL32 bNoStream) {
    if (!ptParam || !ptState) DecPrintf(0, "(CVxvMp3Codec::SetRatio) warning: 参数为NULL===================\n");
    if (nType == MEDIA_TYPE_MP3 && byMode > 4) {
        DecPrintf(0, "(CVxvMp3Codec::SetRatio) (nMediaType = %d, byRatio = %d) 条件为真，设置音频编解码参数出错\n",
                  nType, byMode);
        if (ptParam) ptParam->dwErrorId = DEC_ERR_PARAM;
        return 0;
    }
    const u8 index = AudioFormatIndex(nType, byMode);
    if (index == kAudioNoFormat) {
        DecPrintf(0, "(CVxvMp3Codec::SetRatio) (nMediaType = %d) 条件为真，设置音频编解码参数出错\n", nType);
        if (ptParam) ptParam->dwErrorId = DEC_ERR_PARAM;
        return 0;
    }
    // For types other than MP3 and AACLC the type alone decides that nothing changed; those two
    // must also match on format index. The early return leaves the stream and the stored pointers
    // as they were.
    if (nType == m_nMediaType && ((nType != MEDIA_TYPE_MP3 && nType != MEDIA_TYPE_AACLC) || index == m_byFormatIndex))
        return 1;
    m_ptParam = ptParam;
    m_ptState = ptState;
    if (ptState) ptState->tStatus.m_dwAudioMediaType = u32(nType);
    const int pair = AudioPairOfIndex(index);
    m_bEncode = bEncode;
    if (bEncode)
        SetConvertFormat(&AudioPcmFormat(pair), &AudioCodedFormat(pair), 1);
    else
        SetConvertFormat(&AudioCodedFormat(pair), &AudioPcmFormat(pair), 1);
    // This bounds the coded side: the source when decoding, the destination when encoding.
    // Decoding index 7 gives Init(480, 10000, nType), so Covert then refuses a 481-byte frame.
    const s32 largest = (index == 7 || index == 8) ? 480 : 5000;
    m_byFormatIndex = index;
    if (bNoStream) {
        m_nMediaType = nType;
        return 1;
    }
    BOOL32 ok;
    if (bEncode)
        ok = Init(kPcmCapacity, largest, nType);
    else
        ok = Init(largest, kPcmCapacity, nType);
    if (!ok) {
        DecPrintf(0, "(CVxvMp3Codec::SetRatio) Init failed for media type %d\n", nType);
        // Back to 255 so that a retry with the same type does not take the early return above.
        m_nMediaType = 255;
        return 0;
    }
    m_nMediaType = nType;
    return 1;
}

void CVxvMp3Codec::FreeBuffers() {
    delete m_ptHeader;
    delete[] m_pbySrc;
    delete[] m_pbyDst;
    m_ptHeader = nullptr;
    m_pbySrc = m_pbyDst = nullptr;
    m_nSrcCapacity = m_nDstCapacity = 0;
}

BOOL32 CVxvMp3Codec::Close() {
    BOOL32 ok = 1;
    if (m_hStream) {
        // The header must be unprepared while the stream is still open, and both must let go of
        // the buffers before FreeBuffers deletes them.
        if (m_ptHeader) acmStreamUnprepareHeader(m_hStream, m_ptHeader, 0);
        if (acmStreamClose(m_hStream, 0) != MMSYSERR_NOERROR) ok = 0;
        m_hStream = nullptr;
    }
    FreeBuffers();
    return ok;
}

BOOL32 CVxvMp3Codec::Init(s32 nSrcCapacity, s32 nDstCapacity, s32 nType) {
    if (nSrcCapacity < 0 || nDstCapacity < 0) {
        SetError(10030);
        return 0;
    }
    Close();
    m_pbySrc = new (std::nothrow) u8[size_t(nSrcCapacity) + 1]();
    m_pbyDst = new (std::nothrow) u8[size_t(nDstCapacity) + 1]();
    m_ptHeader = new (std::nothrow) ACMSTREAMHEADER{};
    if (!m_pbySrc || !m_pbyDst || !m_ptHeader) {
        FreeBuffers();
        SetError(10017);
        return 0;
    }
    m_nSrcCapacity = nSrcCapacity;
    m_nDstCapacity = nDstCapacity;
    m_ptHeader->cbStruct = sizeof(ACMSTREAMHEADER);
    m_ptHeader->pbSrc = m_pbySrc;
    m_ptHeader->cbSrcLength = DWORD(nSrcCapacity);
    m_ptHeader->pbDst = m_pbyDst;
    m_ptHeader->cbDstLength = DWORD(nDstCapacity);
    // Has to precede acmStreamOpen, which is given m_tSrc; GetFormats reports the changed value
    // too.
    if (nType == MEDIA_TYPE_AACLC || nType == MEDIA_TYPE_AUDIO104) m_tSrc.tFmt.cbSize = 1;
    if (acmStreamOpen(&m_hStream, nullptr, &m_tSrc.tFmt, &m_tDst.tFmt, nullptr, 0, 0, 0) != MMSYSERR_NOERROR) {
        m_hStream = nullptr;
        FreeBuffers();
        SetError(10017);
        return 0;
    }
    if (acmStreamPrepareHeader(m_hStream, m_ptHeader, 0) != MMSYSERR_NOERROR) {
        acmStreamClose(m_hStream, 0);
        m_hStream = nullptr;
        FreeBuffers();
        SetError(10018);
        return 0;
    }
    return 1;
}

BOOL32 CVxvMp3Codec::Covert(const u8* pbyData, s32 nLen, u8** ppbyOut, s32* pnOutLen) {
    if (!ppbyOut || !pnOutLen) {
        DecPrintf(0, "(CVxvMp3Codec::Covert) error: 参数为NULL===================\n");
        return 0;
    }
    if (!pbyData || nLen < 0 || nLen > m_nSrcCapacity) {
        SetError(10030);
        return 0;
    }
    if (!m_hStream || !m_ptHeader) return 0;
    // Only the first 160 bytes of a 320-byte block are converted in this case.
    if (m_nMediaType == 5 && m_bAdpcmDiscard && nLen == 320) nLen = 160;
    // The header was prepared for m_pbySrc, so the input is copied there; the check above keeps it
    // within the buffer.
    std::memcpy(m_pbySrc, pbyData, size_t(nLen));
    m_ptHeader->cbSrcLength = DWORD(nLen);
    m_ptHeader->cbDstLength = DWORD(m_nDstCapacity);
    const MMRESULT rc = acmStreamConvert(m_hStream, m_ptHeader, 0);
    if (rc != MMSYSERR_NOERROR) {
        if (g_nDecDebugLevel) DecPrintf(0, "<acmStreamConvert> fail %d\n", int(rc));
        SetError(10019);
        return 0;
    }
    *ppbyOut = m_pbyDst;
    *pnOutLen = s32(m_ptHeader->cbDstLengthUsed);
    VxvDumpAudioConvert(m_pbySrc, nLen, m_pbyDst, *pnOutLen);
    return 1;
}
