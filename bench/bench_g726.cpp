// G.726 encode and decode speed in samples per second: our codec modules side by side with
// libspandsp and FFmpeg's g726le in the same run, at each bit rate, on 240-sample frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <spandsp.h>
}

#include "codecs/g726/g711.h"
#include "codecs/g726/g726_codec.h"

namespace {

using namespace vxg726;

// At 8000 samples a second this is 30 ms. 240 samples fill whole bytes at each rate: 2, 3, 4 or 5
// bits a sample give 60, 90, 120 or 150 bytes, so no code is split between two frames.
constexpr int kFrame = 240;

// One second of two summed sines, the same on each call, so the encoders all get equal input. The
// peaks add up to at most 9000 + 3000 = 12000, well inside int16_t, so the cast cannot overflow.
std::vector<int16_t> Signal() {
    std::vector<int16_t> v(8000);
    for (size_t n = 0; n < v.size(); ++n) {
        v[n] = static_cast<int16_t>(9000 * std::sin(n * 0.37) + 3000 * std::sin(n * 0.05));
    }
    return v;
}

// Pool and encoder are set up once outside the timed loop, and the encoder is kept from frame to
// frame as on a running stream.
void OursEncode(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    VideoManagerParam param{92504};
    VideoManager* pool = nullptr;
    VideoManagerCreate(&pool, &param);
    TG726EncParam p{0, kG726ModeLinear16, 1, 16, 8000, rate, kFrame};
    G726Encoder* enc = nullptr;
    G726EncoderOpen(&enc, &p, pool);
    auto pcm = Signal();
    uint8_t out[kFrame];
    size_t at = 0;
    for (auto _ : state) {
        TG726Output o{};
        // The input length is in bytes: 240 samples of 16 bits are 480.
        G726EncoderProcess(enc, reinterpret_cast<const uint8_t*>(pcm.data() + at), 2 * kFrame, out, sizeof(out), &o);
        benchmark::DoNotOptimize(out);
        // Wrapping at 8000 - 240 = 7760 keeps a full frame readable behind any start: the highest
        // possible start, 7759, ends at sample 7999. After 7680 comes 7920 % 7760 = 160, so later
        // passes cut the signal at other places.
        at = (at + kFrame) % (pcm.size() - kFrame);
    }
    // Items are samples, so the reported items per second divided by 8000 is the number of live
    // channels one thread could carry.
    state.SetItemsProcessed(state.iterations() * kFrame);
    // The encoder was opened on the pool, so it is closed before the pool is destroyed.
    G726EncoderClose(enc);
    VideoManagerDestroy(pool);
}

void OursDecode(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    VideoManagerParam param{69944};
    VideoManager* pool = nullptr;
    VideoManagerCreate(&pool, &param);
    TG726DecParam p{0, kG726ModeLinear16, rate};
    G726Decoder* dec = nullptr;
    G726DecoderOpen(&dec, &p, pool);
    // Sized for the highest rate, 5 bits a sample or 150 bytes; lower rates read only the front
    // part. The bytes are a fixed pattern, not encoder output, and the other two decoders are fed
    // the same one.
    std::vector<uint8_t> code(kFrame * 5 / 8);
    for (size_t i = 0; i < code.size(); ++i) {
        code[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    // Bits per sample come from the rate: 24000 / 8000 = 3, so a frame is 240 * 3 / 8 = 90 bytes.
    const uint32_t len = static_cast<uint32_t>(kFrame * (rate / 8000) / 8);
    int16_t out[kFrame];
    for (auto _ : state) {
        TG726Output o{};
        G726DecoderProcess(dec, code.data(), len, reinterpret_cast<uint8_t*>(out), sizeof(out), &o);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
    G726DecoderClose(dec);
    VideoManagerDestroy(pool);
}

// spandsp with the same path: 16-bit PCM compressed to A-law, then G.726 on the A-law codes.
void SpandspEncode(benchmark::State& state) {
    g726_state_t* s = g726_init(nullptr, static_cast<int>(state.range(0)), G726_ENCODING_ALAW, G726_PACKING_RIGHT);
    auto pcm = Signal();
    uint8_t alaw[kFrame], out[kFrame];
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrame; ++i) {
            alaw[i] = linear_to_alaw(pcm[at + static_cast<size_t>(i)]);
        }
        // With the A-law setting spandsp reads this buffer as one byte per sample despite the
        // int16_t pointer, and the length counts samples. The conversion above is inside the timed
        // loop and so part of the result.
        g726_encode(s, out, reinterpret_cast<const int16_t*>(alaw), kFrame);
        benchmark::DoNotOptimize(out);
        at = (at + kFrame) % (pcm.size() - kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
    g726_free(s);
}

void SpandspDecode(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    g726_state_t* s = g726_init(nullptr, rate, G726_ENCODING_ALAW, G726_PACKING_RIGHT);
    std::vector<uint8_t> code(kFrame * 5 / 8);
    for (size_t i = 0; i < code.size(); ++i) {
        code[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    const int len = kFrame * (rate / 8000) / 8;
    uint8_t alaw[kFrame + 8];
    int16_t out[kFrame];
    for (auto _ : state) {
        int n = g726_decode(s, reinterpret_cast<int16_t*>(alaw), code.data(), len);
        // The decoder returns the number of samples: 60 bytes at 2 bits give 240, which just fills
        // out.
        for (int i = 0; i < n; ++i) {
            out[i] = alaw_to_linear(alaw[i]);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
    g726_free(s);
}

// FFmpeg's g726le works on 16-bit linear PCM directly (no A-law step).
AVCodecContext* OpenFfmpeg(bool encode, int rate) {
    const AVCodec* c = encode ? avcodec_find_encoder_by_name("g726le") : avcodec_find_decoder_by_name("g726le");
    if (c == nullptr) {
        return nullptr;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(c);
    ctx->sample_rate = 8000;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    ctx->bit_rate = rate;
    // FFmpeg's decoder takes its code size from this field, while the encoder derives it from
    // bit_rate; 32000 gives 4 bits.
    ctx->bits_per_coded_sample = rate / 8000;
    if (avcodec_open2(ctx, c, nullptr) < 0) {
        // This also sets ctx to null, so callers need only one null check for a missing codec and
        // a failed open. Otherwise the caller owns the context.
        avcodec_free_context(&ctx);
    }
    return ctx;
}

void FfmpegEncode(benchmark::State& state) {
    AVCodecContext* ctx = OpenFfmpeg(true, static_cast<int>(state.range(0)));
    if (ctx == nullptr) {
        state.SkipWithError("g726le encoder not available");
        return;
    }
    auto pcm = Signal();
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    size_t at = 0;
    for (auto _ : state) {
        // The unref at the end of each round clears these fields and drops the buffer, so both are
        // set up anew, within the measured time.
        frame->nb_samples = kFrame;
        frame->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&frame->ch_layout, 1);
        av_frame_get_buffer(frame, 0);
        std::memcpy(frame->data[0], pcm.data() + at, 2 * kFrame);
        avcodec_send_frame(ctx, frame);
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            benchmark::DoNotOptimize(pkt->data);
            av_packet_unref(pkt);
        }
        av_frame_unref(frame);
        at = (at + kFrame) % (pcm.size() - kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
}

void FfmpegDecode(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    AVCodecContext* ctx = OpenFfmpeg(false, rate);
    if (ctx == nullptr) {
        state.SkipWithError("g726le decoder not available");
        return;
    }
    const int len = kFrame * (rate / 8000) / 8;
    // libavcodec may read past the end of a packet, so the buffer carries the required padding,
    // zeroed by the vector.
    std::vector<uint8_t> code(static_cast<size_t>(len) + AV_INPUT_BUFFER_PADDING_SIZE);
    for (int i = 0; i < len; ++i) {
        code[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    for (auto _ : state) {
        // The packet only borrows the vector's memory, so freeing the packet later leaves the
        // vector alone.
        pkt->data = code.data();
        pkt->size = len;
        avcodec_send_packet(ctx, pkt);
        while (avcodec_receive_frame(ctx, frame) == 0) {
            benchmark::DoNotOptimize(frame->data[0]);
            av_frame_unref(frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
}

// The argument is the bit rate, for 2, 3, 4 and 5 bits a sample. Encoders are registered before
// decoders, so the rows to compare stand together in the report.
#define G726_RATES ->Arg(16000)->Arg(24000)->Arg(32000)->Arg(40000)
BENCHMARK(OursEncode) G726_RATES;
BENCHMARK(SpandspEncode) G726_RATES;
BENCHMARK(FfmpegEncode) G726_RATES;
BENCHMARK(OursDecode) G726_RATES;
BENCHMARK(SpandspDecode) G726_RATES;
BENCHMARK(FfmpegDecode) G726_RATES;

}  // namespace

BENCHMARK_MAIN();
