#include "media/recorder/rp_media_type.h"

#include <cstring>
#include <initializer_list>

#include "media/recorder/rp_print.h"
#include "media/transport/medianet_types.h"

namespace {

// An audio type of the recorder that the transport's table does not name.
constexpr u8 kRpMediaTypeAudio117 = 117;

constexpr u32 FourCC(const char* s) {
    return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
           static_cast<u32>(static_cast<u8>(s[2])) << 16 | static_cast<u32>(static_cast<u8>(s[3])) << 24;
}

constexpr u32 kVideoFourCC[] = {FourCC("VXM4"), FourCC("VXH1"), FourCC("VXH3"), FourCC("VXH4"),
                                FourCC("VXM2"), FourCC("VXH5"), FourCC("MJPG"), FourCC("SVAC")};
constexpr u16 kAudioTag[] = {0x0055, 6,      7,      0x0041, 0x0065, 0x0044, 0x1014,
                             0xA110, 0x0070, 0xA106, 0x7A22, 0x0045, 0x00F0};

struct TAudioFormat {
    u16 channels;
    u32 rate;
    u32 bytesPerSecond;
    u16 align;
    u16 bits;
    u8 codecLen;
    u8 codec[12];
};

const TAudioFormat kFormats[38] = {
    {1, 11025, 2500, 1, 0, 12, {1, 0, 2, 0, 0, 0, 0x04, 0x01, 0x02, 0, 0x71, 0x05}},
    {2, 11025, 4000, 1, 0, 12, {1, 0, 2, 0, 0, 0, 0xD0, 0x00, 0x01, 0, 0x71, 0x05}},
    {2, 22050, 5000, 1, 0, 12, {1, 0, 2, 0, 0, 0, 0x82, 0x00, 0x01, 0, 0x71, 0x05}},
    {1, 32000, 8000, 1, 0, 12, {1, 0, 2, 0, 0, 0, 0x20, 0x01, 0x01, 0, 0x71, 0x05}},
    {1, 32000, 6000, 1, 0, 12, {1, 0, 2, 0, 0, 0, 0xB0, 0x01, 0x01, 0, 0x71, 0x05}},
    {1, 8000, 8000, 1, 8, 0, {}},
    {1, 8000, 8000, 1, 8, 0, {}},
    {1, 8000, 800, 24, 0, 0, {}},
    {1, 8000, 666, 20, 0, 0, {}},
    {1, 8000, 2000, 5, 0, 0, {}},
    {1, 16000, 8000, 2, 16, 0, {}},
    {1, 8000, 1000, 10, 0, 10, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, 32000, 3000, 2, 16, 0, {}},
    {1, 8000, 1000, 2, 16, 0, {}},
    {1, 16000, 48000, 2, 16, 2, {0x14, 0x08}},
    {2, 44100, 128000, 2, 16, 2, {0x12, 0x10}},
    {1, 32000, 72000, 2, 16, 2, {0x12, 0x88}},
    {1, 48000, 128000, 2, 16, 2, {0x11, 0x88}},
    {2, 16000, 48000, 2, 16, 2, {0x14, 0x10}},
    {2, 32000, 72000, 2, 16, 2, {0x12, 0x90}},
    {2, 48000, 128000, 2, 16, 2, {0x11, 0x90}},
    {1, 8000, 1600, 1, 8, 0, {}},
    {1, 8000, 2000, 2, 16, 0, {}},
    {1, 8000, 3000, 2, 16, 0, {}},
    {1, 8000, 4000, 2, 16, 0, {}},
    {1, 8000, 5000, 2, 16, 0, {}},
    {1, 8000, 192000, 4, 16, 0, {}},
    {1, 12000, 192000, 4, 16, 0, {}},
    {1, 16000, 128000, 2, 16, 0, {}},
    {1, 24000, 128000, 2, 16, 0, {}},
    {1, 32000, 192000, 4, 16, 0, {}},
    {1, 48000, 128000, 2, 16, 0, {}},
    {2, 8000, 192000, 4, 16, 0, {}},
    {2, 12000, 192000, 4, 16, 0, {}},
    {2, 16000, 128000, 2, 16, 0, {}},
    {2, 24000, 128000, 2, 16, 0, {}},
    {2, 32000, 192000, 4, 16, 0, {}},
    {2, 48000, 128000, 2, 16, 0, {}},
};

u8 g_byAudMediaType = 255;
u8 g_byAudFormatIdx = 255;

bool In(u8 v, std::initializer_list<u8> set) {
    for (u8 s : set)
        if (s == v) return true;
    return false;
}

}  // namespace

// The transport's classification, but for the types the recorder takes otherwise: the
// opaque audio 103, AMR and its own type 117 count as audio, a program stream as video, and
// AAC-LC at 32 or 48 kHz is not a type it records.
int JdgAudio(u8 t, int* audio) {
    if (!audio) return 0;
    if (In(t, {MEDIA_TYPE_AACLC_32K, MEDIA_TYPE_AACLC_48K})) return 0;
    if (MediaTypeIsAudio(t) || In(t, {MEDIA_TYPE_AUDIO103, MEDIA_TYPE_AMR, kRpMediaTypeAudio117})) {
        *audio = 1;
        return 1;
    }
    if (MediaTypeIsVideo(t) || t == MEDIA_TYPE_PS) {
        *audio = 0;
        return 1;
    }
    return 0;
}

int RpMediaTypeIndex(u8 t) {
    struct TRow {
        u8 type;
        int index;
    };
    static constexpr TRow kRows[] = {
        {MEDIA_TYPE_MP4, 0},      {MEDIA_TYPE_MP3, 0},      {MEDIA_TYPE_PCMA, 1},     {MEDIA_TYPE_H261, 1},
        {MEDIA_TYPE_PCMU, 2},     {MEDIA_TYPE_H263, 2},     {MEDIA_TYPE_G728, 3},     {MEDIA_TYPE_H264, 3},
        {MEDIA_TYPE_G722, 4},     {MEDIA_TYPE_H262, 4},     {MEDIA_TYPE_G729, 5},     {MEDIA_TYPE_H265, 5},
        {MEDIA_TYPE_G7231, 6},    {MEDIA_TYPE_JPEG, 6},     {MEDIA_TYPE_ADPCM, 7},    {MEDIA_TYPE_SVAC, 7},
        {MEDIA_TYPE_G7221C, 8},   {MEDIA_TYPE_AACLC, 9},    {MEDIA_TYPE_AMR, 10},     {MEDIA_TYPE_G726_16, 11},
        {MEDIA_TYPE_G726_24, 11}, {MEDIA_TYPE_G726_32, 11}, {MEDIA_TYPE_G726_40, 11}, {kRpMediaTypeAudio117, 12}};
    for (const TRow& r : kRows)
        if (r.type == t) return r.index;
    return -1;
}

int RpGetSampleRate(u8 t, u8 mode, u32* rate, u32* channels) {
    auto set = [&](u32 r, u32 c) {
        *rate = r;
        *channels = c;
        return 1;
    };
    if (In(t, {MEDIA_TYPE_PCMU, MEDIA_TYPE_ADPCM, MEDIA_TYPE_PCMA, MEDIA_TYPE_AMR, MEDIA_TYPE_G726_16,
               MEDIA_TYPE_G726_24, MEDIA_TYPE_G726_32, MEDIA_TYPE_G726_40}))
        return set(8000, 1);
    if (t == MEDIA_TYPE_G722 || t == MEDIA_TYPE_G7221) return set(16000, 1);
    if (t == MEDIA_TYPE_G7221C) return set(32000, 1);
    if (t == MEDIA_TYPE_MP3) {
        static constexpr u32 kRate[] = {11025, 11025, 22050, 32000, 32000};
        static constexpr u32 kCh[] = {1, 2, 2, 1, 2};
        return mode < 5 ? set(kRate[mode], kCh[mode]) : 0;
    }
    if (t == MEDIA_TYPE_AACLC) {
        if (mode == 0) return set(16000, 1);
        static constexpr u32 kRate[] = {64000, 48000, 44100, 32000, 16000, 8000};
        const u32 i = mode & 15u;
        return set(i < 6 ? kRate[i] : 0, (mode >> 4) & 3u);
    }
    if (t == kRpMediaTypeAudio117) {
        static constexpr u32 kRate[] = {8000, 12000, 16000, 24000, 32000, 48000,
                                        8000, 12000, 16000, 24000, 32000, 32000};
        const s32 m = static_cast<int8_t>(mode);
        if (m < 0 || m >= 12) return 0;
        return set(kRate[m], m < 6 ? 1 : 2);
    }
    return 1;
}

int RpAudioFormatIndex(u8 t, u8 mode) {
    struct TRow {
        u8 type;
        int index;
    };
    static constexpr TRow kRows[] = {{MEDIA_TYPE_PCMU, 6},     {MEDIA_TYPE_G7231, 7},    {MEDIA_TYPE_ADPCM, 13},
                                     {MEDIA_TYPE_PCMA, 5},     {MEDIA_TYPE_G722, 10},    {MEDIA_TYPE_G728, 9},
                                     {MEDIA_TYPE_G729, 11},    {MEDIA_TYPE_G7221C, 12},  {MEDIA_TYPE_MP3, 4},
                                     {MEDIA_TYPE_AMR, 21},     {MEDIA_TYPE_G726_16, 22}, {MEDIA_TYPE_G726_24, 23},
                                     {MEDIA_TYPE_G726_32, 24}, {MEDIA_TYPE_G726_40, 25}};
    for (const TRow& r : kRows)
        if (r.type == t) return r.index;
    u32 rate = 0, ch = 0;
    if (t == MEDIA_TYPE_AACLC) {
        RpGetSampleRate(t, mode, &rate, &ch);
        struct TPick {
            u32 ch, rate;
            int index;
        };
        static constexpr TPick kPick[] = {{1, 32000, 16}, {1, 48000, 17}, {2, 16000, 18},
                                          {2, 32000, 19}, {2, 44100, 15}, {2, 48000, 20}};
        for (const TPick& p : kPick)
            if (p.ch == ch && p.rate == rate) return p.index;
        return 14;
    }
    if (t == kRpMediaTypeAudio117) {
        RpGetSampleRate(t, mode, &rate, &ch);
        static constexpr u32 kRate[] = {8000, 12000, 16000, 24000, 32000, 48000};
        if (ch == 2)
            for (int i = 0; i < 6; ++i)
                if (kRate[i] == rate) return 32 + i;
        return 26;
    }
    return -1;
}

void rpsetafmtidx(u8 mediaType, u8 formatIndex) {
    g_byAudMediaType = mediaType;
    g_byAudFormatIdx = formatIndex;
    RpPrintf("[rpsetaudiofidx]set g_byAudMediaType=%d, g_byAudFormatIdx=%d\n", mediaType, formatIndex);
}

u16 RPC_ConstructStreamProp(TStreamProperty* p, const TRpStreamDesc* d) {
    if (!p || !d) return RPERR_NULL_POINTER;
    if (d->m_dwStreamIdx > 2) return RPERR_STREAM_INDEX;
    int audio = 0;
    const int bRet = JdgAudio(d->m_byMediaType, &audio);
    const int index = RpMediaTypeIndex(d->m_byMediaType);
    if (!bRet || index < 0) {
        RpPrintf("[%s][%d]JdgAudio failed,byMediaType:%d,bRet:%d.\n", "RPC_ConstructStreamProp", d->m_dwCallerNo,
                 d->m_byMediaType, bRet);
        return RPERR_MEDIA_TYPE;
    }
    memset(p, 0, sizeof *p);
    p->byStreamNumber = static_cast<u8>(d->m_dwStreamIdx + 1);
    p->dwAverageBitrate = d->m_dwBitrate ? d->m_dwBitrate : (audio ? 204800 : 2097152);
    p->wStreamType = audio ? 0 : 1;
    p->dwFrameRate = d->m_byFrameRate;
    if (audio) {
        int fmt = RpAudioFormatIndex(d->m_byMediaType, d->m_byAudioMode);
        if (g_byAudFormatIdx != 255 && g_byAudFormatIdx <= 37 && d->m_byMediaType == g_byAudMediaType &&
            g_byAudFormatIdx != fmt)
            fmt = g_byAudFormatIdx;
        if (fmt < 0 || fmt > 37) return RPERR_MEDIA_TYPE;
        const TAudioFormat& f = kFormats[fmt];
        p->tAudio.wCodecID_FormatTag = kAudioTag[index];
        p->tAudio.wNumberOfChannels = f.channels;
        p->tAudio.dwSamplesPerSecond = f.rate;
        p->tAudio.dwAverageNumberOfBytesPerSecond = f.bytesPerSecond;
        p->tAudio.wBlockAlignment = f.align;
        p->tAudio.wBitsPerSample = f.bits;
        p->tAudio.wCodecSpecificDataSize = f.codecLen;
        p->tAudio.pbyCodecSpecificData = f.codecLen ? const_cast<u8*>(f.codec) : nullptr;
    } else {
        if (index > 7) return RPERR_MEDIA_TYPE;
        p->tVideo.dwEncodedImageWidth = p->tVideo.dwImageWidth = d->m_dwWidth;
        p->tVideo.dwEncodedImageHeight = p->tVideo.dwImageHeight = d->m_dwHeight;
        p->tVideo.wFormatDataSize = 40;
        p->tVideo.dwFormatDataSize = 40;
        p->tVideo.wReserved = d->m_bH263Plus ? 2 : 1;
        p->tVideo.wBitsPerPixelCount = 24;
        p->tVideo.dwCompressionID = kVideoFourCC[index];
        p->tVideo.dwImageSize = d->m_dwHeight * 24 * d->m_dwWidth / 8;
    }
    RpPrintf("[RPC_ConstructStreamProp]stream:%u type:%u audio:%d bitrate:%u\n", p->byStreamNumber, d->m_byMediaType,
             audio, p->dwAverageBitrate);
    return 0;
}
