/*
 * Serves two built-in ACM drivers from one message dispatcher; each is an Identity, a table of
 * formats plus the details it reports. Questions about the driver and its formats are answered
 * from that table. A stream goes through open, convert and close: StreamOpen has Pair pick the
 * direction, creates an FfmpegCodec and stores it in the stream instance's dwDriver, StreamConvert
 * uses it and StreamClose deletes it. Rate and channel count must be equal on both sides, and the
 * PCM side is 16-bit mono or stereo.
 */
#include "compat/acm/ffmpeg_driver.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "compat/acm/driver_api.h"
#include "compat/acm/ffmpeg_codec.h"

namespace acm {
namespace {

// The formats each built-in driver serves. Tags absent here (G.728, G.722.1 Annex C,
// 0x7A22) have no decoder or encoder in the Linux libraries and are refused.
constexpr FfmpegFormat kFfmpegFormats[] = {
    {WAVE_FORMAT_ALAW, "pcm_alaw", "pcm_alaw", false},
    {WAVE_FORMAT_MULAW, "pcm_mulaw", "pcm_mulaw", false},
    {WAVE_FORMAT_IMA_ADPCM, "adpcm_ima_wav", "adpcm_ima_wav", false},
    {WAVE_FORMAT_G723_ADPCM, "g723_1", "g723_1", false},
    {WAVE_FORMAT_G729A, "g729", nullptr, false},
    {WAVE_FORMAT_MPEGLAYER3, "mp3float", nullptr, false},
    {WAVE_FORMAT_G722_ADPCM, "g722", "g722", false},
    {WAVE_FORMAT_RAW_AAC, "aac", "aac", false},
    {WAVE_FORMAT_PRIVATE_AAC, "aac", "aac", true},
};
constexpr FfmpegFormat kLameFormats[] = {
    {WAVE_FORMAT_MPEGLAYER3, nullptr, "libmp3lame", false},
};

// What sets one driver apart from the other. Format tag indexes seen by callers are positions in
// formats plus one, with 0 for PCM, so reordering a table renumbers them. The table must not be
// empty, as FormatTagDetails reads its first entry.
struct Identity {
    const FfmpegFormat* formats;
    size_t count;
    WORD wMid;
    WORD wPid;
    const char16_t* shortName;
    const char16_t* longName;
    const char16_t* features;
};

const Identity kFfmpeg = {kFfmpegFormats,
                          std::size(kFfmpegFormats),
                          0,
                          0,
                          u"FFmpeg",
                          u"FFmpeg audio codecs (libavcodec)",
                          u"G.711, IMA ADPCM, G.722, G.723.1, G.729 decoding, MPEG layer 3 decoding and AAC-LC"};
// The talk-back path looks the MP3 encoder up by exactly these details.
const Identity kLame = {kLameFormats,
                        std::size(kLameFormats),
                        172,
                        10,
                        u"LAME MP3",
                        u"LAME MP3 Codec v0.9.0 - 3.92 (stable)",
                        u"MPEG layer 3 encoding through libmp3lame"};

// Copies what fits and always ends with a zero: an array of 32 takes at most 31 characters of
// text.
template <size_t N>
void CopyText(WCHAR (&dst)[N], const char16_t* text) {
    size_t i = 0;
    for (; i + 1 < N && text[i] != 0; ++i) {
        dst[i] = text[i];
    }
    dst[i] = 0;
}

// PCM is in neither table, so callers have to test for that tag themselves before reading null as
// unsupported.
const FfmpegFormat* Find(const Identity& id, WORD tag) {
    for (size_t i = 0; i < id.count; ++i) {
        if (id.formats[i].wFormatTag == tag) {
            return &id.formats[i];
        }
    }
    return nullptr;
}

// Stereo needs an nBlockAlign of 4, mono 2. nAvgBytesPerSec is not checked, so StreamSize guards
// against a zero there.
bool IsPcm16(const WAVEFORMATEX* f) {
    return f->wFormatTag == WAVE_FORMAT_PCM && f->wBitsPerSample == 16 && (f->nChannels == 1 || f->nChannels == 2) &&
           f->nBlockAlign == 2 * f->nChannels && f->nSamplesPerSec >= 8000 && f->nSamplesPerSec <= 96000;
}

// The byte rate must not be zero because codec bit rates and buffer estimates are derived from it.
bool Plausible(const WAVEFORMATEX* f) {
    return (f->nChannels == 1 || f->nChannels == 2) && f->nSamplesPerSec >= 8000 && f->nSamplesPerSec <= 96000 &&
           f->nAvgBytesPerSec > 0;
}

// Finds which side is coded and whether this driver can convert the pair.
struct Pairing {
    const FfmpegFormat* format = nullptr;
    const WAVEFORMATEX* coded = nullptr;
    const WAVEFORMATEX* pcm = nullptr;
    bool encode = false;
};

// Sorts the two formats into a coded and a PCM side. One must be 16-bit PCM and the other not PCM
// at all, so PCM to PCM and coded to coded are both refused. On success the pointers in *p still
// refer to the caller's structures.
MMRESULT Pair(const Identity& id, const WAVEFORMATEX* src, const WAVEFORMATEX* dst, Pairing* p) {
    if (src == nullptr || dst == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (IsPcm16(src) && dst->wFormatTag != WAVE_FORMAT_PCM) {
        p->encode = true;
        p->pcm = src;
        p->coded = dst;
    } else if (IsPcm16(dst) && src->wFormatTag != WAVE_FORMAT_PCM) {
        p->pcm = dst;
        p->coded = src;
    } else {
        return ACMERR_NOTPOSSIBLE;
    }
    p->format = Find(id, p->coded->wFormatTag);
    // A null codec name refuses one direction only: MP3 in kFfmpegFormats decodes, but encoding it
    // fails here and is found in kLame's table instead.
    if (p->format == nullptr || (p->encode ? p->format->encoder : p->format->decoder) == nullptr ||
        !Plausible(p->coded) || p->coded->nChannels != p->pcm->nChannels ||
        p->coded->nSamplesPerSec != p->pcm->nSamplesPerSec) {
        return ACMERR_NOTPOSSIBLE;
    }
    // The G.723.1 encoder has the 6.3 kbit/s rate only.
    if (p->encode && p->coded->wFormatTag == WAVE_FORMAT_G723_ADPCM && p->coded->nAvgBytesPerSec != 800) {
        return ACMERR_NOTPOSSIBLE;
    }
    return MMSYSERR_NOERROR;
}

LRESULT DriverDetails(const Identity& id, ACMDRIVERDETAILSW* padd) {
    if (padd == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    ACMDRIVERDETAILSW d{};
    d.cbStruct = padd->cbStruct;
    d.fccType = ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC;
    d.wMid = id.wMid;
    d.wPid = id.wPid;
    d.vdwACM = 0x03320000;
    d.vdwDriver = 0x01000000;
    d.fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    // One more than the table, for PCM.
    d.cFormatTags = static_cast<DWORD>(id.count + 1);
    CopyText(d.szShortName, id.shortName);
    CopyText(d.szLongName, id.longName);
    CopyText(d.szCopyright, u"Built on FFmpeg libavcodec (LGPL) and LAME (LGPL)");
    CopyText(d.szLicensing, u"Built on FFmpeg libavcodec (LGPL) and LAME (LGPL)");
    CopyText(d.szFeatures, id.features);
    // cbStruct is the caller's size, so a shorter structure receives only the leading fields.
    std::memcpy(padd, &d, std::min<size_t>(padd->cbStruct, sizeof(d)));
    return MMSYSERR_NOERROR;
}

LRESULT FormatTagDetails(const Identity& id, ACMFORMATTAGDETAILSW* t, DWORD flags) {
    if (t == nullptr || t->cbStruct < sizeof(*t)) {
        return MMSYSERR_INVALPARAM;
    }
    WORD tag;
    switch (flags & ACM_FORMATTAGDETAILSF_QUERYMASK) {
        case ACM_FORMATTAGDETAILSF_INDEX:
            // Index 0 is PCM and the table follows from 1, so an index equal to count is still
            // valid: 9 is the last for kFfmpeg, 1 for kLame.
            if (t->dwFormatTagIndex > id.count) {
                return ACMERR_NOTPOSSIBLE;
            }
            tag = t->dwFormatTagIndex == 0 ? WAVE_FORMAT_PCM : id.formats[t->dwFormatTagIndex - 1].wFormatTag;
            break;
        case ACM_FORMATTAGDETAILSF_FORMATTAG:
        case ACM_FORMATTAGDETAILSF_LARGESTSIZE:
            tag = static_cast<WORD>(t->dwFormatTag);
            if (tag == WAVE_FORMAT_UNKNOWN &&
                (flags & ACM_FORMATTAGDETAILSF_QUERYMASK) == ACM_FORMATTAGDETAILSF_LARGESTSIZE) {
                // With no tag given, any coded one will do, as they all report the same
                // cbFormatSize.
                tag = id.formats[0].wFormatTag;
            }
            if (tag != WAVE_FORMAT_PCM && Find(id, tag) == nullptr) {
                return ACMERR_NOTPOSSIBLE;
            }
            break;
        default: return MMSYSERR_NOTSUPPORTED;
    }
    DWORD index = 0;
    for (size_t i = 0; i < id.count; ++i) {
        if (id.formats[i].wFormatTag == tag) {
            index = static_cast<DWORD>(i + 1);
        }
    }
    t->dwFormatTagIndex = index;
    t->dwFormatTag = tag;
    t->cbFormatSize = tag == WAVE_FORMAT_PCM ? ACM_PCM_FORMAT_SIZE : sizeof(WAVEFORMATEX);
    t->fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    t->cStandardFormats = 0;  // any rate and channel count the codec takes; no fixed list
    t->szFormatTag[0] = 0;
    return MMSYSERR_NOERROR;
}

// Checks a format the caller has filled in. Lookup by index always fails, in step with the
// cStandardFormats of 0 that FormatTagDetails reports.
LRESULT FormatDetails(const Identity& id, ACMFORMATDETAILSW* f, DWORD flags) {
    if (f == nullptr || f->cbStruct < sizeof(*f) || f->pwfx == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if ((flags & ACM_FORMATDETAILSF_QUERYMASK) != ACM_FORMATDETAILSF_FORMAT) {
        return (flags & ACM_FORMATDETAILSF_QUERYMASK) == ACM_FORMATDETAILSF_INDEX ? ACMERR_NOTPOSSIBLE
                                                                                  : MMSYSERR_NOTSUPPORTED;
    }
    const WAVEFORMATEX* w = f->pwfx;
    if (f->cbwfx < ACM_PCM_FORMAT_SIZE ||
        !(w->wFormatTag == WAVE_FORMAT_PCM ? IsPcm16(w) : (Find(id, w->wFormatTag) != nullptr && Plausible(w)))) {
        return ACMERR_NOTPOSSIBLE;
    }
    f->fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    f->szFormat[0] = 0;
    return MMSYSERR_NOERROR;
}

// Suggests the PCM format a coded source decodes to.
LRESULT Suggest(const Identity& id, ACMDRVFORMATSUGGEST* s) {
    if (s == nullptr || s->cbStruct < sizeof(*s) || s->pwfxSrc == nullptr || s->pwfxDst == nullptr ||
        s->cbwfxDst < ACM_PCM_FORMAT_SIZE) {
        return MMSYSERR_INVALPARAM;
    }
    const WAVEFORMATEX* src = s->pwfxSrc;
    const FfmpegFormat* f = Find(id, src->wFormatTag);
    if (f == nullptr || f->decoder == nullptr || !Plausible(src)) {
        return ACMERR_NOTPOSSIBLE;
    }
    // Each flag marks a field the caller has fixed in the destination. It has to equal what the
    // source decodes to, because rate and channels are not changed.
    const DWORD restrict = s->fdwSuggest & ACM_FORMATSUGGESTF_TYPEMASK;
    WAVEFORMATEX* dst = s->pwfxDst;
    if (((restrict & ACM_FORMATSUGGESTF_WFORMATTAG) && dst->wFormatTag != WAVE_FORMAT_PCM) ||
        ((restrict & ACM_FORMATSUGGESTF_NCHANNELS) && dst->nChannels != src->nChannels) ||
        ((restrict & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && dst->nSamplesPerSec != src->nSamplesPerSec) ||
        ((restrict & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) && dst->wBitsPerSample != 16)) {
        return ACMERR_NOTPOSSIBLE;
    }
    // For 44100 Hz stereo this gives 176400 bytes a second and a block of 4.
    WAVEFORMATEX pcm{WAVE_FORMAT_PCM,
                     src->nChannels,
                     src->nSamplesPerSec,
                     src->nSamplesPerSec * 2u * src->nChannels,
                     static_cast<WORD>(2 * src->nChannels),
                     16,
                     0};
    std::memcpy(dst, &pcm, std::min<DWORD>(s->cbwfxDst, sizeof(pcm)));
    return MMSYSERR_NOERROR;
}

// dwDriver holds the raw pointer between messages and owns the codec from StreamOpen to
// StreamClose; 0 means no codec.
FfmpegCodec* CodecOf(const ACMDRVSTREAMINSTANCE* si) { return reinterpret_cast<FfmpegCodec*>(si->dwDriver); }

LRESULT StreamOpen(const Identity& id, ACMDRVSTREAMINSTANCE* si) {
    if (si == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    Pairing p;
    MMRESULT rc = Pair(id, si->pwfxSrc, si->pwfxDst, &p);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    // A query asks only whether the pair is possible: no codec is made and dwDriver is left alone.
    // A later real open can still fail in Create.
    if (si->fdwOpen & ACM_STREAMOPENF_QUERY) {
        return MMSYSERR_NOERROR;
    }
    std::unique_ptr<FfmpegCodec> codec = FfmpegCodec::Create(*p.format, *p.coded, *p.pcm, p.encode, &rc);
    if (!codec) {
        return rc;
    }
    si->dwDriver = reinterpret_cast<DWORD_PTR>(codec.release());
    return MMSYSERR_NOERROR;
}

LRESULT StreamSize(const ACMDRVSTREAMINSTANCE* si, ACMDRVSTREAMSIZE* ss) {
    if (si == nullptr || ss == nullptr || ss->cbStruct < sizeof(*ss)) {
        return MMSYSERR_INVALPARAM;
    }
    // At least 1, as both serve as divisors.
    const uint64_t srcRate = std::max<DWORD>(si->pwfxSrc->nAvgBytesPerSec, 1);
    const uint64_t dstRate = std::max<DWORD>(si->pwfxDst->nAvgBytesPerSec, 1);
    // Coded rates are nominal: leave room for a frame of codec delay either way.
    const uint64_t slack = 4608u * 2u;
    switch (ss->fdwSize & ACM_STREAMSIZEF_QUERYMASK) {
        case ACM_STREAMSIZEF_SOURCE:
            // Doubled, with room on top, and capped to 31 bits. For MP3 at 16000 bytes a second to
            // 44100 Hz stereo PCM (176400), 1600 source bytes give 17640 * 2 + 9216 = 44496. The
            // rates are 64-bit so that the product does not wrap at 32 bits.
            ss->cbDstLength =
                static_cast<DWORD>(std::min<uint64_t>(ss->cbSrcLength * dstRate / srcRate * 2 + slack, 0x7FFFFFFF));
            return MMSYSERR_NOERROR;
        case ACM_STREAMSIZEF_DESTINATION:
            // The plain proportion with no extra room: 17640 bytes of that PCM give 1600. Output
            // beyond the buffer stays in the codec for the next conversion.
            ss->cbSrcLength = static_cast<DWORD>(ss->cbDstLength * srcRate / dstRate);
            return MMSYSERR_NOERROR;
        default: return MMSYSERR_NOTSUPPORTED;
    }
}

LRESULT StreamConvert(const ACMDRVSTREAMINSTANCE* si, ACMDRVSTREAMHEADER* h) {
    if (si == nullptr || h == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    FfmpegCodec* codec = CodecOf(si);
    // dwDriver is 0 after a close, so a late conversion is refused here.
    if (codec == nullptr) {
        return MMSYSERR_NOTSUPPORTED;
    }
    return codec->Convert(h->pbSrc, h->cbSrcLength, h->pbDst, h->cbDstLength, &h->cbSrcLengthUsed, &h->cbDstLengthUsed);
}

LRESULT StreamClose(ACMDRVSTREAMINSTANCE* si) {
    if (si == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    // Deleting null does nothing, and clearing dwDriver afterwards lets a repeated close pass
    // without freeing twice.
    delete CodecOf(si);
    si->dwDriver = 0;
    return MMSYSERR_NOERROR;
}

// Shared by both drivers; id decides the answers. lParam1 and lParam2 carry pointers or flags
// depending on the message, so each case casts them to its own types.
LRESULT BuiltinDriverProc(const Identity& id, DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1,
                          LPARAM lParam2) {
    switch (uMsg) {
        case DRV_OPEN: return 1;  // instances hold nothing: every open is the same
        case ACMDM_DRIVER_DETAILS: return DriverDetails(id, reinterpret_cast<ACMDRIVERDETAILSW*>(lParam1));
        case ACMDM_FORMATTAG_DETAILS:
            return FormatTagDetails(id, reinterpret_cast<ACMFORMATTAGDETAILSW*>(lParam1), static_cast<DWORD>(lParam2));
        case ACMDM_FORMAT_DETAILS:
            return FormatDetails(id, reinterpret_cast<ACMFORMATDETAILSW*>(lParam1), static_cast<DWORD>(lParam2));
        case ACMDM_FORMAT_SUGGEST: return Suggest(id, reinterpret_cast<ACMDRVFORMATSUGGEST*>(lParam1));
        case ACMDM_STREAM_OPEN: return StreamOpen(id, reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1));
        case ACMDM_STREAM_CLOSE: return StreamClose(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1));
        case ACMDM_STREAM_SIZE:
            return StreamSize(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1),
                              reinterpret_cast<ACMDRVSTREAMSIZE*>(lParam2));
        case ACMDM_STREAM_CONVERT:
            return StreamConvert(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1),
                                 reinterpret_cast<ACMDRVSTREAMHEADER*>(lParam2));
        // Nothing to prepare: no caller buffer is held between conversions, as FfmpegCodec copies
        // what it keeps.
        case ACMDM_STREAM_PREPARE:
        case ACMDM_STREAM_UNPREPARE: return MMSYSERR_NOERROR;
        default:
            // Below DRV_USER are the standard driver messages, which have default answers; an
            // unknown message from DRV_USER up is refused.
            if (uMsg < DRV_USER) {
                return DefDriverProc(dwDriverId, hdrvr, uMsg, lParam1, lParam2);
            }
            return MMSYSERR_NOTSUPPORTED;
    }
}

}  // namespace

LRESULT FfmpegDriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
    return BuiltinDriverProc(kFfmpeg, dwDriverId, hdrvr, uMsg, lParam1, lParam2);
}

// The same dispatcher with the encode-only identity, so suggesting a PCM format or opening a
// decoding stream ends in ACMERR_NOTPOSSIBLE.
LRESULT LameDriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
    return BuiltinDriverProc(kLame, dwDriverId, hdrvr, uMsg, lParam1, lParam2);
}

}  // namespace acm
