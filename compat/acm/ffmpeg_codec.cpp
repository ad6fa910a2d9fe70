/*
 * Turns coded audio into 16-bit PCM or back through libavcodec, with all stream state held in one
 * Impl for each codec object. Create sets up one direction, and Convert then runs Decode or
 * Encode. Decoding goes through an optional parser, DecodePacket and TakeFrame; encoding gathers
 * samples in fifo until a codec frame is full, and TakePackets collects the result. Both paths
 * append to pending, from which Convert fills the caller's buffer, so calls must follow the order
 * of the stream.
 */
#include "compat/acm/ffmpeg_codec.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace acm {
namespace {

// The position of a rate is its AAC sampling frequency index, written into both the ADTS header
// and the AudioSpecificConfig, so the order must not change.
constexpr int kAacRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

int AacRateIndex(int rate) {
    for (int i = 0; i < static_cast<int>(std::size(kAacRates)); ++i) {
        if (kAacRates[i] == rate) {
            return i;
        }
    }
    return -1;
}

// Writes the 7 bytes that go in front of one AAC frame. The length field counts the header too and
// is 13 bits wide, spread over three bytes. A 200-byte stereo payload at 44100 Hz (index 4) has
// length 207 and gives FF F1 50 80 19 FF FC.
void AppendAdtsHeader(std::vector<uint8_t>& out, int rateIndex, int channels, size_t payload) {
    const size_t len = payload + 7;
    out.push_back(0xFF);
    out.push_back(0xF1);  // MPEG-4, layer 0, no CRC
    out.push_back(static_cast<uint8_t>((1 << 6) | (rateIndex << 2) | ((channels >> 2) & 1)));  // AAC LC
    out.push_back(static_cast<uint8_t>(((channels & 3) << 6) | ((len >> 11) & 3)));
    out.push_back(static_cast<uint8_t>((len >> 3) & 0xFF));
    out.push_back(static_cast<uint8_t>(((len & 7) << 5) | 0x1F));
    out.push_back(0xFC);
}

}  // namespace

struct FfmpegCodec::Impl {
    FfmpegFormat format{};
    WAVEFORMATEX coded{};
    WAVEFORMATEX pcm{};
    bool encode = false;
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVCodecParserContext* parser = nullptr;
    SwrContext* swr = nullptr;
    AVChannelLayout swrInLayout{};  // the input the resampler was made for
    AVSampleFormat swrInFmt = AV_SAMPLE_FMT_NONE;
    int swrInRate = 0;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int openedBlockAlign = 0;      // IMA ADPCM: the block size the decoder was opened for
    std::vector<uint8_t> input;    // padded copy of the source for the parser
    std::vector<uint8_t> packet;   // padded copy of one packet
    std::vector<uint8_t> pending;  // output not yet handed out
    std::vector<int16_t> fifo;     // encoder input, interleaved
    bool failed = false;

    // Also runs on a half-built Impl when Create gives up early; these calls accept members that
    // were never set up.
    ~Impl() {
        av_parser_close(parser);
        avcodec_free_context(&ctx);
        swr_free(&swr);
        av_channel_layout_uninit(&swrInLayout);
        av_packet_free(&pkt);
        av_frame_free(&frame);
    }

    bool IsImaAdpcm() const { return format.wFormatTag == WAVE_FORMAT_IMA_ADPCM; }

    // Replaces the context with a new one, dropping the codec's history. Create calls it once,
    // except for IMA ADPCM decoding, where Decode calls it when the block size changes.
    MMRESULT OpenContext(int blockAlign) {
        avcodec_free_context(&ctx);
        ctx = avcodec_alloc_context3(codec);
        if (ctx == nullptr) {
            return MMSYSERR_NOMEM;
        }
        const WAVEFORMATEX& side = encode ? pcm : coded;
        ctx->sample_rate = static_cast<int>(side.nSamplesPerSec);
        av_channel_layout_default(&ctx->ch_layout, side.nChannels);
        AVDictionary* opts = nullptr;
        if (encode) {
            // Starts from the first format the encoder lists and moves to S16 if that is offered,
            // because Encode can then copy samples without the resampler.
            ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
            for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
                if (*f == AV_SAMPLE_FMT_S16) {
                    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
                }
            }
            // For G.723.1 the byte rate cannot serve: 800 bytes a second would give 6400, and the
            // encoder takes exactly 6300.
            ctx->bit_rate =
                format.wFormatTag == WAVE_FORMAT_G723_ADPCM ? 6300 : static_cast<int64_t>(coded.nAvgBytesPerSec) * 8;
            if (format.encoder != nullptr && std::strcmp(format.encoder, "aac") == 0) {
                // The suite's AAC formats carry nominal byte rates above what AAC-LC can
                // spend; keep to about three bits a sample.
                ctx->bit_rate = std::min<int64_t>(ctx->bit_rate, 3LL * ctx->sample_rate * side.nChannels);
            }
            if (IsImaAdpcm()) {
                // A 256-byte mono block holds 505 samples: one in the 4-byte header, then two in
                // each of the other 252 bytes.
                av_dict_set_int(&opts, "block_size", 256, 0);
            }
        } else {
            ctx->block_align = blockAlign;
            ctx->bit_rate = static_cast<int64_t>(coded.nAvgBytesPerSec) * 8;
            ctx->bits_per_coded_sample = coded.wBitsPerSample;
            // The suite's G.722 and IMA ADPCM formats give 16 bits, the PCM side's.
            if (format.wFormatTag == WAVE_FORMAT_G722_ADPCM) {
                ctx->bits_per_coded_sample = 8;
            } else if (IsImaAdpcm()) {
                ctx->bits_per_coded_sample = 4;
            }
            if (format.wFormatTag == WAVE_FORMAT_RAW_AAC) {
                // Raw access units need the AudioSpecificConfig: AAC LC, rate, channels.
                int idx = AacRateIndex(ctx->sample_rate);
                ctx->extradata = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
                if (ctx->extradata == nullptr) {
                    return MMSYSERR_NOMEM;
                }
                // Five bits of object type 2 (AAC LC), four of rate index and four of channel
                // count, so the index straddles the two bytes. 48000 Hz stereo (index 3) gives
                // 0x11 0x90.
                ctx->extradata[0] = static_cast<uint8_t>((2 << 3) | (idx >> 1));
                ctx->extradata[1] = static_cast<uint8_t>(((idx & 1) << 7) | (coded.nChannels << 3));
                ctx->extradata_size = 2;
            }
        }
        int rc = avcodec_open2(ctx, codec, &opts);
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        av_dict_free(&opts);
        if (rc < 0) {
            return ACMERR_NOTPOSSIBLE;
        }
        openedBlockAlign = blockAlign;
        return MMSYSERR_NOERROR;
    }

    // The resampler fits the input it was made for; a stream whose frames change their
    // sample format, rate or channels (MP3 may) gets a new one, since converting a frame
    // with the old one reads planes the frame does not have.
    bool EnsureSwr(const AVChannelLayout& inLayout, AVSampleFormat inFmt, int inRate, const AVChannelLayout& outLayout,
                   AVSampleFormat outFmt, int outRate) {
        // Only the input side is compared: the output is fixed for an instance, by pcm when
        // decoding and by the encoder's context when encoding.
        if (swr != nullptr && inFmt == swrInFmt && inRate == swrInRate &&
            av_channel_layout_compare(&inLayout, &swrInLayout) == 0) {
            return true;
        }
        swr_free(&swr);
        av_channel_layout_uninit(&swrInLayout);
        if (swr_alloc_set_opts2(&swr, const_cast<AVChannelLayout*>(&outLayout), outFmt, outRate,
                                const_cast<AVChannelLayout*>(&inLayout), inFmt, inRate, 0, nullptr) < 0 ||
            swr_init(swr) < 0 || av_channel_layout_copy(&swrInLayout, &inLayout) < 0) {
            swr_free(&swr);
            return false;
        }
        swrInFmt = inFmt;
        swrInRate = inRate;
        return true;
    }

    // Appends one decoded frame to pending as interleaved 16-bit samples. The target is the PCM
    // side's rate and channel count, so the caller's format holds even when frames change.
    void TakeFrame(const AVFrame* f) {
        if (f->nb_samples <= 0 || f->extended_data == nullptr) {
            return;
        }
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, pcm.nChannels);
        if (!EnsureSwr(f->ch_layout, static_cast<AVSampleFormat>(f->format), f->sample_rate, outLayout,
                       AV_SAMPLE_FMT_S16, static_cast<int>(pcm.nSamplesPerSec))) {
            failed = true;
            return;
        }
        // An upper bound that includes samples held inside the resampler. pending grows by that
        // much and is then cut to what came out; 1152 stereo samples take 4608 bytes.
        int maxOut = swr_get_out_samples(swr, f->nb_samples);
        if (maxOut <= 0) {
            return;
        }
        size_t at = pending.size();
        pending.resize(at + static_cast<size_t>(maxOut) * 2 * pcm.nChannels);
        uint8_t* out = pending.data() + at;
        int n = swr_convert(swr, &out, maxOut, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        pending.resize(at + static_cast<size_t>(std::max(n, 0)) * 2 * pcm.nChannels);
    }

    // Copies the packet because libavcodec may read past its end and needs zeroed padding there.
    // pkt only borrows that storage, so libavcodec makes its own copy of data it has to keep.
    void DecodePacket(const uint8_t* data, size_t size) {
        packet.assign(data, data + size);
        packet.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        pkt->data = packet.data();
        pkt->size = static_cast<int>(size);
        if (avcodec_send_packet(ctx, pkt) < 0) {
            failed = true;  // a damaged packet is dropped; the stream goes on
            return;
        }
        // One packet may yield no frame or several. Draining them here keeps the decoder ready to
        // accept the next packet.
        while (avcodec_receive_frame(ctx, frame) == 0) {
            TakeFrame(frame);
            av_frame_unref(frame);
        }
    }

    // Feeds the whole source to the decoder. Without a parser the source counts as exactly one
    // packet; with one, it may hold several frames or end in the middle of one.
    MMRESULT Decode(const uint8_t* src, DWORD srcLen) {
        if (IsImaAdpcm() && static_cast<int>(srcLen) != openedBlockAlign && srcLen > 0) {
            // Each conversion is one IMA ADPCM block with its own header.
            MMRESULT rc = OpenContext(static_cast<int>(srcLen));
            if (rc != MMSYSERR_NOERROR) {
                return rc;
            }
        }
        if (ctx == nullptr) {
            return MMSYSERR_NOERROR;  // nothing opened yet and nothing given
        }
        if (parser == nullptr) {
            if (srcLen > 0) {
                DecodePacket(src, srcLen);
            }
            return MMSYSERR_NOERROR;
        }
        // Parsers read ahead of the data they are given: hand them a padded copy.
        input.assign(src, src + srcLen);
        input.resize(srcLen + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        src = input.data();
        while (srcLen > 0) {
            uint8_t* out = nullptr;
            int outSize = 0;
            int n = av_parser_parse2(parser, ctx, &out, &outSize, src, static_cast<int>(srcLen), AV_NOPTS_VALUE,
                                     AV_NOPTS_VALUE, 0);
            if (n < 0) {
                failed = true;
                break;
            }
            // The parser keeps an unfinished frame itself, so outSize stays 0 until the rest
            // arrives, perhaps in a later conversion. out may point into the parser's buffer, and
            // DecodePacket copies it before the next parse.
            src += n;
            srcLen -= static_cast<DWORD>(n);
            if (outSize > 0) {
                DecodePacket(out, static_cast<size_t>(outSize));
            }
        }
        return MMSYSERR_NOERROR;
    }

    void TakePackets() {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            if (format.adts) {
                AppendAdtsHeader(pending, AacRateIndex(ctx->sample_rate), pcm.nChannels,
                                 static_cast<size_t>(pkt->size));
            }
            pending.insert(pending.end(), pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    }

    // Queues whole sample frames in fifo and encodes as many codec frames as they fill. With
    // stereo and 4099 source bytes, 4096 are taken and *srcUsed tells the caller that 3 remain.
    MMRESULT Encode(const uint8_t* src, DWORD srcLen, DWORD* srcUsed) {
        const DWORD blockBytes = 2u * pcm.nChannels;
        const DWORD taken = srcLen - srcLen % blockBytes;
        const size_t at = fifo.size();
        fifo.resize(at + taken / 2);
        // Less than a block: nothing to take (an empty buffer may have no storage at all).
        if (taken != 0) std::memcpy(fifo.data() + at, src, taken);
        *srcUsed = taken;

        const int ch = pcm.nChannels;
        // A frame_size of 0 means the codec takes any length, as the PCM ones do, so all queued
        // samples form one frame. An empty fifo then gives 0, and the loop's first test keeps it
        // from spinning.
        const int frameSize =
            ctx->frame_size > 0 ? ctx->frame_size : static_cast<int>(fifo.size() / static_cast<size_t>(ch));
        size_t used = 0;
        // used counts int16 values, not sample frames. With 1152-sample stereo frames, 5000 queued
        // values make two frames of 2304 and leave 392 for the next call.
        while (frameSize > 0 && fifo.size() - used >= static_cast<size_t>(frameSize * ch)) {
            // The encoder may still hold the last frame's buffer, so each round gets a new one;
            // the unref also clears the fields, which are therefore set again.
            av_frame_unref(frame);
            frame->nb_samples = frameSize;
            frame->format = ctx->sample_fmt;
            frame->sample_rate = ctx->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) {
                return MMSYSERR_NOMEM;
            }
            const uint8_t* in = reinterpret_cast<const uint8_t*>(fifo.data() + used);
            if (ctx->sample_fmt == AV_SAMPLE_FMT_S16) {
                std::memcpy(frame->data[0], in, static_cast<size_t>(frameSize) * 2 * ch);
            } else {
                AVChannelLayout inLayout{};
                av_channel_layout_default(&inLayout, ch);
                if (!EnsureSwr(inLayout, AV_SAMPLE_FMT_S16, ctx->sample_rate, ctx->ch_layout, ctx->sample_fmt,
                               ctx->sample_rate) ||
                    swr_convert(swr, frame->extended_data, frameSize, &in, frameSize) < 0) {
                    return ACMERR_NOTPOSSIBLE;
                }
            }
            if (avcodec_send_frame(ctx, frame) < 0) {
                return ACMERR_NOTPOSSIBLE;
            }
            TakePackets();
            used += static_cast<size_t>(frameSize * ch);
        }
        fifo.erase(fifo.begin(), fifo.begin() + static_cast<long>(used));
        return MMSYSERR_NOERROR;
    }
};

FfmpegCodec::FfmpegCodec(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
FfmpegCodec::~FfmpegCodec() = default;

std::unique_ptr<FfmpegCodec> FfmpegCodec::Create(const FfmpegFormat& format, const WAVEFORMATEX& coded,
                                                 const WAVEFORMATEX& pcm, bool encode, MMRESULT* result) {
    // libavcodec's notes on every stream would flood the programs' consoles; errors stay.
    static std::once_flag quiet;
    // The log level belongs to the whole process, so it is lowered once at most, and a quieter
    // setting stays.
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR) {
            av_log_set_level(AV_LOG_ERROR);
        }
    });
    auto impl = std::make_unique<Impl>();
    impl->format = format;
    impl->coded = coded;
    impl->pcm = pcm;
    impl->encode = encode;
    impl->codec = encode ? avcodec_find_encoder_by_name(format.encoder) : avcodec_find_decoder_by_name(format.decoder);
    impl->pkt = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (impl->codec == nullptr) {
        *result = ACMERR_NOTPOSSIBLE;
        return nullptr;
    }
    if (impl->pkt == nullptr || impl->frame == nullptr) {
        *result = MMSYSERR_NOMEM;
        return nullptr;
    }
    // These sources may carry several frames or pieces of them and must be cut into packets; for
    // the rest, a conversion's source is the packet.
    const bool usesParser =
        !encode && (format.adts || coded.wFormatTag == WAVE_FORMAT_MPEGLAYER3 ||
                    coded.wFormatTag == WAVE_FORMAT_G723_ADPCM || coded.wFormatTag == WAVE_FORMAT_G729A);
    if (usesParser) {
        impl->parser = av_parser_init(impl->codec->id);
    }
    // An IMA ADPCM decoder is opened by the first conversion, for that block size.
    MMRESULT rc = MMSYSERR_NOERROR;
    if (encode || !impl->IsImaAdpcm()) {
        // G.729A is opened with 10, one 10 ms frame at 8 kbit/s, whatever nBlockAlign says.
        rc = impl->OpenContext(coded.wFormatTag == WAVE_FORMAT_G729A ? 10 : coded.nBlockAlign);
    }
    if (rc != MMSYSERR_NOERROR) {
        *result = rc;
        return nullptr;
    }
    *result = MMSYSERR_NOERROR;
    return std::unique_ptr<FfmpegCodec>(new FfmpegCodec(std::move(impl)));
}

// Runs the source through the codec, then hands out the oldest pending bytes first. An empty
// source is allowed and fetches output left from earlier calls.
MMRESULT FfmpegCodec::Convert(const uint8_t* src, DWORD srcLen, uint8_t* dst, DWORD dstLen, DWORD* srcUsed,
                              DWORD* dstUsed) {
    Impl& m = *m_impl;
    if ((src == nullptr && srcLen > 0) || (dst == nullptr && dstLen > 0)) {
        return MMSYSERR_INVALPARAM;
    }
    const size_t before = m.pending.size();
    m.failed = false;
    MMRESULT rc;
    if (m.encode) {
        rc = m.Encode(src, srcLen, srcUsed);
    } else {
        rc = m.Decode(src, srcLen);
        *srcUsed = srcLen;
    }
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    // Failure is reported only if this call added no output; a damaged packet among good ones does
    // not fail the conversion.
    if (m.failed && m.pending.size() == before && srcLen > 0) {
        return ACMERR_NOTPOSSIBLE;  // nothing usable in this source
    }
    DWORD n = static_cast<DWORD>(std::min<size_t>(dstLen, m.pending.size()));
    if (!m.encode) {
        // For stereo, 1001 bytes of room give 1000, and the rest of that sample frame waits in
        // pending. Encoded output may be split at any byte.
        n -= n % (2u * m.pcm.nChannels);  // whole sample frames only
    }
    if (n > 0) {
        std::memcpy(dst, m.pending.data(), n);
        m.pending.erase(m.pending.begin(), m.pending.begin() + n);
    }
    *dstUsed = n;
    return MMSYSERR_NOERROR;
}

}  // namespace acm
