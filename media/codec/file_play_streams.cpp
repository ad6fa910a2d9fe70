/*
 * Turns what a record file says about its streams and frames into the media types, modes and
 * headers the decoder works with. GetStreamMediaInfo looks the stream's tag or FourCC up in the
 * tables below, and AsfFrameToFrameHdr then takes the type, mode and size found for each frame it
 * wraps. The two H.264 functions tell whether parameter sets sit in the stream header or in a
 * frame. Nothing here keeps state between calls.
 */
#include "media/codec/file_play_streams.h"

#include <cstring>

#include "media/codec/codec_log.h"
#include "media/codec/media_helpers.h"

namespace {

struct TTagType {
    u16 wTag;
    u8 byType;
};

constexpr TTagType kAudioTags[] = {
    {6, MEDIA_TYPE_PCMA},     {7, MEDIA_TYPE_PCMU},     {17, MEDIA_TYPE_ADPCM},  {0xA110, MEDIA_TYPE_ADPCM},
    {65, MEDIA_TYPE_G728},    {68, MEDIA_TYPE_G729},    {85, MEDIA_TYPE_MP3},    {101, MEDIA_TYPE_G722},
    {112, MEDIA_TYPE_G7221C}, {4116, MEDIA_TYPE_G7231}, {31266, MEDIA_TYPE_AMR}, {0xA106, MEDIA_TYPE_AACLC},
};

// G.726 (tag 69) by its byte rate.
constexpr struct {
    u32 dwBytesPerSec;
    u8 byType;
} kG726Rates[] = {
    {2000, MEDIA_TYPE_G726_16},
    {3000, MEDIA_TYPE_G726_24},
    {4000, MEDIA_TYPE_G726_32},
    {5000, MEDIA_TYPE_G726_40},
};
constexpr u16 kTagG726 = 69;

// The first character lands in the lowest byte: "MJPG" becomes 0x47504A4D.
constexpr u32 FourCC(const char (&s)[5]) {
    return u32(u8(s[0])) | (u32(u8(s[1])) << 8) | (u32(u8(s[2])) << 16) | (u32(u8(s[3])) << 24);
}

constexpr struct {
    u32 dwFourCC;
    u8 byType;
} kVideoFourCCs[] = {
    {FourCC("VXH1"), MEDIA_TYPE_H261}, {FourCC("VXM2"), MEDIA_TYPE_H262}, {FourCC("VXH3"), MEDIA_TYPE_H263},
    {FourCC("VXH4"), MEDIA_TYPE_H264}, {FourCC("VXM4"), MEDIA_TYPE_MP4},  {FourCC("VXH5"), MEDIA_TYPE_H265},
    {FourCC("SVAC"), MEDIA_TYPE_SVAC}, {FourCC("MJPG"), MEDIA_TYPE_JPEG},
};
constexpr u16 kH263PlusVariant = 2;

// The extra bytes of the audio format table's 24 records (PCM output record, then the
// compressed format it comes from); only these bytes decide the mode.
constexpr u8 kModeExtra[24][12] = {
    {}, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x00, 0x71, 0x05},
    {}, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xD0, 0x00, 0x01, 0x00, 0x71, 0x05},
    {}, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x82, 0x00, 0x01, 0x00, 0x71, 0x05},
    {}, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x20, 0x01, 0x01, 0x00, 0x71, 0x05},
    {}, {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xB0, 0x01, 0x01, 0x00, 0x71, 0x05},
    {}, {},  // A-law
    {}, {},  // mu-law
    {}, {0x02},
    {}, {0x03},
    {}, {0x03},
    {}, {0x03},
    {}, {0x03},
};
constexpr u32 kModeDataLen = 12;

// Frames of these types begin with a four-byte mark and have a fixed least size.
constexpr u32 kMarkedFrameMark = 0xFFFFFFFF;
constexpr u32 kMarkedFrameSlack = 524288;

// 0 means the type has no mark, and AsfFrameToFrameHdr then skips the size and mark checks.
u32 MarkedFrameMinimum(u8 byType) {
    switch (byType) {
        case MEDIA_TYPE_H261: return 392;
        case MEDIA_TYPE_H263:
        case MEDIA_TYPE_H263PLUS: return 3080;
        default: return 0;
    }
}

}  // namespace

u8 DECGetAudioMode(const u8* pbyData, u32 dwLen) {
    if (!pbyData || dwLen != kModeDataLen) {
        DecPrintf(0, "<DECGetAudioMode> rpctrl getaudiomode param incorrect,buf:[0x%x], buflen:[%d]\n",
                  unsigned(reinterpret_cast<uintptr_t>(pbyData)), int(dwLen));
        return 0;
    }
    // Records 2m and 2m + 1 belong to mode m, so a match at 9 gives (9 - 1) / 2 = 4. Index 0 is
    // handled apart because i - 1 would wrap. The first match wins: records 17, 19, 21 and 23 are
    // equal, so their bytes give mode 8.
    for (u32 i = 0; i < 24; ++i)
        if (std::memcmp(pbyData, kModeExtra[i], kModeDataLen) == 0) return i == 0 ? 0 : u8((i - 1) / 2);
    DecPrintf(0, "<DECGetAudioMode> rpctrl not find matched audio mode\n");
    return 0;
}

// The rate's table index goes in the low four bits and the channel count's low two bits above
// them: 44100 Hz with 2 channels gives (2 << 4) | 2 = 34. The order of kRates is therefore part of
// the code.
u8 AacModeFromSampleRate(u32 dwRate, u32 dwChannels) {
    static constexpr u32 kRates[] = {64000, 48000, 44100, 32000, 16000, 8000};
    for (u32 i = 0; i < sizeof kRates / sizeof kRates[0]; ++i)
        if (kRates[i] == dwRate) return u8(((dwChannels & 0x03) << 4) | i);
    return 0;
}

void GetStreamMediaInfo(const TStreamProperty* p, TFileStreamInfo* info) {
    if (!p || !info) return;
    // Set first, so that a tag, FourCC or stream type without a match leaves the stream marked
    // unsupported. byStreamNumber is not touched here and stays the caller's to fill.
    info->byMediaType = kDecMediaUnsupported;
    info->wWidthOrMode = 0;
    info->wHeight = 0;
    info->byFrameAudioMode = 0;
    if (p->wStreamType == 0) {
        info->bAudio = 1;
        const TAudioStreamProperty& a = p->tAudio;
        if (a.wCodecID_FormatTag == kTagG726) {
            // One tag covers four bit rates, so the byte rate decides: 4000 bytes per second is 32
            // kbit/s, G726_32. A rate outside the table stays unsupported.
            for (const auto& r : kG726Rates)
                if (r.dwBytesPerSec == a.dwAverageNumberOfBytesPerSecond) info->byMediaType = r.byType;
        } else {
            for (const auto& t : kAudioTags)
                if (t.wTag == a.wCodecID_FormatTag) info->byMediaType = t.byType;
        }
        if (a.wCodecSpecificDataSize && a.pbyCodecSpecificData)
            info->wWidthOrMode = DECGetAudioMode(a.pbyCodecSpecificData, a.wCodecSpecificDataSize);
        // The mode the audio decoder gets with every frame: the codec data's mode, and for
        // AAC the code of the stream's rate and channels.
        info->byFrameAudioMode = info->byMediaType == MEDIA_TYPE_AACLC
                                     ? AacModeFromSampleRate(a.dwSamplesPerSecond, a.wNumberOfChannels)
                                     : u8(info->wWidthOrMode);
        return;
    }
    info->bAudio = 0;
    if (p->wStreamType != 1) return;
    const TVideoStreamProperty& v = p->tVideo;
    for (const auto& f : kVideoFourCCs)
        if (f.dwFourCC == v.dwCompressionID) info->byMediaType = f.byType;
    // H.263+ shares the FourCC of H.263, and only the reserved field tells them apart.
    if (info->byMediaType == MEDIA_TYPE_H263 && v.wReserved == kH263PlusVariant)
        info->byMediaType = MEDIA_TYPE_H263PLUS;
    info->wWidthOrMode = u16(v.dwImageWidth);
    info->wHeight = u16(v.dwImageHeight);
}

// Copies no frame data: the header points into the reader's buffer, which must outlive it. A
// rejected frame leaves the header as it was, since it is written only after the checks.
bool AsfFrameToFrameHdr(const TStreamDataPayload* f, TFrameHdr* h, u8 byType, u16 wWidthOrMode, u16 wHeight) {
    if (!f || !h) return false;
    u8* data = f->pbyData;
    u32 size = f->dwFrameSize;
    if (const u32 least = MarkedFrameMinimum(byType)) {
        u32 mark = 0;
        // The size is checked before the mark is read, so the four bytes are there. For H.261 the
        // accepted sizes run from 392 to 392 + 524288 = 524680.
        if (!data || size < least || size > least + kMarkedFrameSlack) return false;
        std::memcpy(&mark, data, 4);
        if (mark != kMarkedFrameMark) return false;
        // The mark is not passed on: a 392-byte frame is reported as 388 bytes.
        data += 4;
        size -= 4;
    }
    *h = TFrameHdr{};
    h->m_byMediaType = byType;
    h->m_pData = data;
    h->m_dwDataSize = size;
    h->m_dwTimeStamp = f->dwTimeStamp;
    BOOL32 audio = 0;
    // wWidthOrMode is the mode for audio and the width for video. A type that IsAudioMediaType
    // does not accept is filled in as video.
    if (IsAudioMediaType(byType, &audio) == 0 && audio) {
        h->m_byAudioMode = u8(wWidthOrMode);
    } else {
        h->m_bKeyFrame = f->dwKeyFrame ? 1 : 0;
        h->m_wVideoWidth = wWidthOrMode;
        h->m_wVideoHeight = wHeight;
    }
    return true;
}

namespace {

constexpr u8 kNalSps = 7;
constexpr u8 kNalTypeMask = 0x1F;

// The NAL unit after the start code at `i` (3 or 4 bytes), or `len` when there is none there.
u32 NalAfterStartCode(const u8* p, u32 len, u32 i) {
    // Each length test comes before the bytes it covers are read. A start code that ends the data
    // also returns len, so callers treat any result of len or more as no NAL unit.
    if (i + 3 <= len && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) return i + 3;
    if (i + 4 <= len && p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1) return i + 4;
    return len;
}

}  // namespace

// The block must open with a start code and an SPS, for example 00 00 00 01 67, where 0x67 & 0x1F
// = 7. It is then copied whole, with whatever follows the SPS. dwCodecLen is the only bound on the
// reads, so it must not exceed the codec data.
std::vector<u8> H264HeaderParameterSets(const TStreamProperty* p, u8 byMediaType, u32 dwCodecLen) {
    if (!p || p->wStreamType != 1 || byMediaType != MEDIA_TYPE_H264 || !p->tVideo.pbyCodecSpecificData) return {};
    const u8* data = p->tVideo.pbyCodecSpecificData;
    const u32 nal = NalAfterStartCode(data, dwCodecLen, 0);
    if (nal >= dwCodecLen || (data[nal] & kNalTypeMask) != kNalSps) return {};
    return std::vector<u8>(data, data + dwCodecLen);
}

// Stops at the first SPS or slice. Other units, such as a delimiter (9) or a PPS (8), are stepped
// over: 00 00 01 09 .. 00 00 01 67 gives true, while 00 00 01 65 gives false at once.
bool H264FrameHasParameterSets(const u8* p, u32 len) {
    if (!p) return false;
    for (u32 i = 0; i + 3 < len; ++i) {
        const u32 nal = NalAfterStartCode(p, len, i);
        if (nal >= len) continue;
        const u8 type = p[nal] & kNalTypeMask;
        if (type == kNalSps) return true;
        if (type >= 1 && type <= 5) return false;  // a slice came first
        // Goes on behind the header byte of this unit, as the loop adds one more.
        i = nal;
    }
    return false;
}
