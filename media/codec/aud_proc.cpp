/*
 * Resamples 16-bit PCM with libswresample and hands it out in blocks of the size the caller asks
 * for. AudProcOpen builds the state behind the handle, AudProcess converts each input into a queue
 * and serves the output from its front, and AudProcClose frees it all. The queue evens out the
 * varying number of samples the resampler returns per call.
 */
#include "media/codec/aud_proc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

enum : int32_t { kOk = 0, kBadArgs = 1, kNoResampler = 2, kConvertFailed = 3 };

struct TAudProc {
    SwrContext* swr = nullptr;
    uint32_t inRate = 0;
    uint32_t outRate = 0;
    uint32_t channels = 1;
    bool primed = false;
    std::vector<int16_t> pending;  // converted samples not yet handed out
    std::vector<int16_t> scratch;
};

}  // namespace

int32_t AudProcOpen(HAUDPROC* phProc, TAudProcOpen* ptOpen, TAudProcOpenExt*) {
    if (!phProc) return kBadArgs;
    *phProc = nullptr;
    if (!ptOpen || ptOpen->u32StructSize != sizeof(TAudProcOpen)) return kBadArgs;
    const TAudProcOpen& o = *ptOpen;
    // The output rate must be a multiple of 8000, the input rate need not be: 44100 to 48000
    // passes, 48000 to 44100 is refused.
    if (o.u32InBits != 16 || o.u32OutBits != 16 || o.u32InChannels < 1 || o.u32InChannels > 2 ||
        o.u32OutChannels != o.u32InChannels || o.u32InRate == 0 || o.u32OutRate == 0 || o.u32OutRate % 8000 != 0 ||
        o.u32OutRate > 192000 || o.u32InRate > 192000)
        return kBadArgs;
    auto* p = new (std::nothrow) TAudProc;
    if (!p) return kNoResampler;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, int(o.u32InChannels));
    if (swr_alloc_set_opts2(&p->swr, &layout, AV_SAMPLE_FMT_S16, int(o.u32OutRate), &layout, AV_SAMPLE_FMT_S16,
                            int(o.u32InRate), 0, nullptr) < 0 ||
        swr_init(p->swr) < 0) {
        swr_free(&p->swr);
        delete p;
        return kNoResampler;
    }
    p->inRate = o.u32InRate;
    p->outRate = o.u32OutRate;
    p->channels = o.u32InChannels;
    p->pending.reserve(16384);
    p->scratch.reserve(16384);
    *phProc = p;
    return kOk;
}

int32_t AudProcess(HAUDPROC hProc, const TAudProcInput* ptIn, TAudProcOutput*) {
    auto* p = static_cast<TAudProc*>(hProc);
    if (!p || !ptIn || ptIn->u32StructSize != sizeof(TAudProcInput) || !ptIn->pbySrc || !ptIn->pbyDst) return kBadArgs;
    const int ch = int(p->channels);
    // Samples per channel: 640 bytes of stereo are 160.
    const int inSamples = int(ptIn->u32SrcBytes / 2 / uint32_t(ch));
    const size_t want = ptIn->u32DstBytes / 2;  // 16-bit values, all channels
    // The library's figure is an upper bound that includes samples it still holds; 16 more are
    // spare.
    const int room = int(swr_get_out_samples(p->swr, inSamples)) + 16;
    if (room <= 0) return kConvertFailed;
    p->scratch.resize(size_t(room) * size_t(ch));
    uint8_t* out = reinterpret_cast<uint8_t*>(p->scratch.data());
    const uint8_t* in = ptIn->pbySrc;
    const int got = swr_convert(p->swr, &out, room, &in, inSamples);
    if (got < 0) return kConvertFailed;
    // The converter counts per channel, so the number of values is got times ch.
    p->pending.insert(p->pending.end(), p->scratch.begin(), p->scratch.begin() + long(got) * ch);
    // The filter's delay holds back the first samples: the start is padded with silence
    // once, so that every block is complete and the stream stays continuous.
    if (!p->primed && p->pending.size() < want) p->pending.insert(p->pending.begin(), want - p->pending.size(), 0);
    p->primed = true;
    const size_t n = std::min(want, p->pending.size());
    // A later shortage is filled with silence at the block's end, whereas the first one is padded
    // in front. If a first mono call wants 320 values and gets 304, 16 zeros precede them.
    std::memcpy(ptIn->pbyDst, p->pending.data(), n * 2);
    if (n < want) std::memset(ptIn->pbyDst + n * 2, 0, (want - n) * 2);
    // What exceeds this block stays queued for the next call.
    p->pending.erase(p->pending.begin(), p->pending.begin() + long(n));
    return kOk;
}

int32_t AudProcClose(HAUDPROC hProc) {
    auto* p = static_cast<TAudProc*>(hProc);
    if (!p) return kBadArgs;
    swr_free(&p->swr);
    delete p;
    return kOk;
}
