/*
 * Runs conversion streams between 16-bit PCM and G.726 for the compression manager. Opening checks
 * the format pair, then builds a record with its own pool and one codec inside that pool, and
 * stores the record's address in the instance's dwDriver. Converting finds the record there and
 * dispatches by direction, and closing tears everything down in reverse order. The codec keeps its
 * adaptive state between conversions, so the buffers of a stream must arrive in order.
 */
#include "codecs/g726/g726_stream.h"

#include <cstdlib>

#include "codecs/g726/g726_codec.h"
#include "codecs/g726/g726_formats.h"
#include "codecs/g726/video_manager.h"

namespace vxg726 {
namespace {

StreamRecord* RecordOf(const ACMDRVSTREAMINSTANCE* padsi) { return reinterpret_cast<StreamRecord*>(padsi->dwDriver); }

LRESULT Encode(StreamRecord& rec, ACMDRVSTREAMHEADER& h) {
    auto* enc = static_cast<G726Encoder*>(rec.pvCodec);
    // Tested against 240 bytes, while a frame takes 480. A source of 1200 bytes is accepted: two
    // frames use 960 and the last 240 are reported as unused.
    if (h.cbSrcLength % kEncoderFrameSamples != 0) {
        return MMSYSERR_NOTSUPPORTED;
    }
    // Every whole frame of the source is encoded while the destination has room; what is
    // left over stays unused for the caller to give again.
    const DWORD frameBytes = 2 * kEncoderFrameSamples;
    DWORD used = 0;
    DWORD written = 0;
    for (;;) {
        TG726Output out{};
        uint32_t rc = G726EncoderProcess(enc, h.pbSrc + used, h.cbSrcLength - used, h.pbDst + written,
                                         h.cbDstLength - written, &out);
        if (rc != 0) {
            // A failure on the first frame fails the call, which covers an empty source and a
            // destination too small for one frame. Later it only ends the loop: the encoder checks
            // lengths before touching its state, so the frame can be given again.
            if (used == 0) {
                return MMSYSERR_NOTSUPPORTED;
            }
            break;
        }
        used += frameBytes;
        written += out.u32Count;
        if (h.cbSrcLength - used < frameBytes) {
            break;
        }
    }
    h.cbSrcLengthUsed = used;
    h.cbDstLengthUsed = written;
    return MMSYSERR_NOERROR;
}

LRESULT Decode(StreamRecord& rec, ACMDRVSTREAMHEADER& h) {
    TG726Output out{};
    if (G726DecoderProcess(static_cast<G726Decoder*>(rec.pvCodec), h.pbSrc, h.cbSrcLength, h.pbDst, h.cbDstLength,
                           &out) != 0) {
        return MMSYSERR_NOTSUPPORTED;
    }
    // The decoder counts 16-bit samples here, so 60 bytes of 4-bit codes give 120 samples and 240
    // bytes. The source is consumed whole or the call fails.
    h.cbDstLengthUsed = 2 * out.u32Count;
    h.cbSrcLengthUsed = h.cbSrcLength;
    return MMSYSERR_NOERROR;
}

}  // namespace

LRESULT StreamOpen(ACMDRVSTREAMINSTANCE* padsi) {
    if (padsi == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    // Releases a stream still held by this instance. dwDriver must therefore be 0 or a record from
    // an earlier open; any other value would be freed as one.
    StreamClose(padsi);
    const WAVEFORMATEX* src = padsi->pwfxSrc;
    const WAVEFORMATEX* dst = padsi->pwfxDst;
    bool encode;
    // Both format tests return false for null, so the pointers are valid once this chain is
    // passed.
    if (IsPcmFormat(src)) {
        if (!IsG726Format(dst)) {
            return ACMERR_NOTPOSSIBLE;
        }
        encode = true;
    } else if (IsG726Format(src)) {
        if (!IsPcmFormat(dst)) {
            return ACMERR_NOTPOSSIBLE;
        }
        encode = false;
    } else {
        return ACMERR_NOTPOSSIBLE;
    }
    // Neither format test looks at the sample rate, so the two sides are compared here.
    if (src->nChannels != dst->nChannels || src->nSamplesPerSec != dst->nSamplesPerSec) {
        return MMSYSERR_NOTSUPPORTED;
    }
    // A query ends here, before anything is allocated.
    if (padsi->fdwOpen & ACM_STREAMOPENF_QUERY) {
        return MMSYSERR_NOERROR;
    }
    auto* rec = static_cast<StreamRecord*>(std::calloc(1, sizeof(StreamRecord)));
    if (rec == nullptr) {
        return MMSYSERR_NOMEM;
    }
    rec->dwEncode = encode ? 1 : 0;
    VideoManagerParam poolParam{encode ? kEncoderPoolSize : kDecoderPoolSize};
    if (VideoManagerCreate(&rec->ptPool, &poolParam) != 0) {
        // The pool reports -1, which is no result code of the manager: it ran out of memory.
        std::free(rec);
        return MMSYSERR_NOMEM;
    }
    uint32_t rc;
    if (encode) {
        TG726EncParam p{
            0, kG726ModeLinear16, 1, 16, 8000, static_cast<int32_t>(dst->nAvgBytesPerSec * 8), kEncoderFrameSamples};
        // Stays null if the open fails.
        G726Encoder* enc = nullptr;
        rc = G726EncoderOpen(&enc, &p, rec->ptPool);
        rec->pvCodec = enc;
    } else {
        TG726DecParam p{0, kG726ModeLinear16, static_cast<int32_t>(src->nAvgBytesPerSec * 8)};
        G726Decoder* dec = nullptr;
        rc = G726DecoderOpen(&dec, &p, rec->ptPool);
        rec->pvCodec = dec;
    }
    if (rc != 0) {
        // Also reclaims the codec block that a failed open may have left in the pool.
        VideoManagerDestroy(rec->ptPool);
        std::free(rec);
        return ACMERR_NOTPOSSIBLE;
    }
    padsi->fdwDriver = 0;
    padsi->dwDriver = reinterpret_cast<DWORD_PTR>(rec);
    return MMSYSERR_NOERROR;
}

LRESULT StreamClose(ACMDRVSTREAMINSTANCE* padsi) {
    if (padsi == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    StreamRecord* rec = RecordOf(padsi);
    if (rec == nullptr) {
        return MMSYSERR_NOERROR;
    }
    if (rec->pvCodec != nullptr) {
        // pvCodec carries no type, so dwEncode alone selects the right cast. The codec must be
        // closed before its pool, because its memory lies inside it.
        if (rec->dwEncode) {
            G726EncoderClose(static_cast<G726Encoder*>(rec->pvCodec));
        } else {
            G726DecoderClose(static_cast<G726Decoder*>(rec->pvCodec));
        }
        VideoManagerDestroy(rec->ptPool);
        rec->pvCodec = nullptr;
    }
    std::free(rec);
    // Makes a second close a harmless success.
    padsi->dwDriver = 0;
    return MMSYSERR_NOERROR;
}

LRESULT GetStreamSize(ACMDRVSTREAMINSTANCE* padsi, ACMDRVSTREAMSIZE* padss) {
    if (padsi == nullptr || padss == nullptr || padss->cbStruct < sizeof(ACMDRVSTREAMSIZE) ||
        padsi->pwfxSrc == nullptr || padsi->pwfxDst == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    switch (padss->fdwSize & ACM_STREAMSIZEF_QUERYMASK) {
        case ACM_STREAMSIZEF_SOURCE:
        case ACM_STREAMSIZEF_DESTINATION:
            // 240 ms of each side, whatever lengths the caller filled in.
            padss->cbSrcLength = padsi->pwfxSrc->nAvgBytesPerSec * 24u / 100u;
            // For PCM and 32000 bit/s this gives 3840 and 960 bytes. 240 ms are 1920 samples,
            // which is eight whole encoder frames.
            padss->cbDstLength = padsi->pwfxDst->nAvgBytesPerSec * 24u / 100u;
            return MMSYSERR_NOERROR;
        default: return MMSYSERR_NOTSUPPORTED;
    }
}

LRESULT StreamConvert(ACMDRVSTREAMINSTANCE* padsi, ACMDRVSTREAMHEADER* padsh) {
    if (padsi == nullptr || padsh == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    StreamRecord* rec = RecordOf(padsi);
    if (rec == nullptr || rec->pvCodec == nullptr) {
        return MMSYSERR_NOTSUPPORTED;
    }
    return rec->dwEncode ? Encode(*rec, *padsh) : Decode(*rec, *padsh);
}

LRESULT StreamPrepare(ACMDRVSTREAMINSTANCE* /*padsi*/) {
    return MMSYSERR_NOERROR;  // nothing to prepare
}

}  // namespace vxg726
