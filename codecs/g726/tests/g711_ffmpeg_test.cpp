// A-law companding against FFmpeg's pcm_alaw (libavcodec) over every input, and against
// libspandsp's G.711.
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <spandsp.h>
}

#include "codecs/g726/g711.h"

namespace {

// Runs one buffer through FFmpeg's A-law encoder or decoder and returns the raw output bytes. The
// checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. The samples argument matters only when encoding.
std::vector<uint8_t> RunCodec(bool encode, const uint8_t* data, int bytes, int samples) {
    const AVCodec* codec =
        encode ? avcodec_find_encoder(AV_CODEC_ID_PCM_ALAW) : avcodec_find_decoder(AV_CODEC_ID_PCM_ALAW);
    EXPECT_NE(codec, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // Raw A-law carries no header, so rate and channel layout must be set before the codec is
    // opened.
    ctx->sample_rate = 8000;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    EXPECT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
    std::vector<uint8_t> out;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (encode) {
        frame->nb_samples = samples;
        frame->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&frame->ch_layout, 1);
        av_frame_get_buffer(frame, 0);
        memcpy(frame->data[0], data, static_cast<size_t>(bytes));
        EXPECT_EQ(avcodec_send_frame(ctx, frame), 0);
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            out.insert(out.end(), pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    } else {
        std::vector<uint8_t> padded(data, data + bytes);
        // FFmpeg may read past the end of its input and requires this padding; resize fills it
        // with zeros.
        padded.resize(static_cast<size_t>(bytes) + AV_INPUT_BUFFER_PADDING_SIZE);
        // The packet only borrows the vector's memory, so the vector must outlive the calls below.
        pkt->data = padded.data();
        pkt->size = bytes;
        EXPECT_EQ(avcodec_send_packet(ctx, pkt), 0);
        while (avcodec_receive_frame(ctx, frame) == 0) {
            // Mono 16-bit output, two bytes per sample in the first plane.
            out.insert(out.end(), frame->data[0], frame->data[0] + frame->nb_samples * 2);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return out;
}

TEST(G711Alaw, ExpansionMatchesFfmpegForAllCodes) {
    std::vector<uint8_t> codes(256);
    for (int i = 0; i < 256; ++i) {
        codes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    auto pcm = RunCodec(false, codes.data(), 256, 256);
    // Stops the test before the loop could read past a short result.
    ASSERT_EQ(pcm.size(), 512u);
    for (int i = 0; i < 256; ++i) {
        int16_t v;
        memcpy(&v, pcm.data() + 2 * i, 2);
        EXPECT_EQ(vxg726::AlawToLinear(static_cast<uint8_t>(i)), v) << "code " << i;
        EXPECT_EQ(vxg726::AlawToLinear(static_cast<uint8_t>(i)), alaw_to_linear(static_cast<uint8_t>(i)));
    }
}

// Compression of all 65,536 inputs is bit-exact with G.711 as spandsp implements it. FFmpeg's
// pcm_alaw encoder rounds from an interpolated table and differs at 964 inputs next to
// segment and step edges; there ours is G.711's code and FFmpeg's is a neighbouring code.
TEST(G711Alaw, CompressionOverAllInputs) {
    std::vector<int16_t> all(65536);
    for (int i = 0; i < 65536; ++i) {
        // Index 0 holds -32768, index 32768 holds 0 and index 65535 holds 32767.
        all[static_cast<size_t>(i)] = static_cast<int16_t>(i - 32768);
    }
    auto ff = RunCodec(true, reinterpret_cast<const uint8_t*>(all.data()), 131072, 65536);
    ASSERT_EQ(ff.size(), 65536u);
    int differ = 0;
    for (int i = 0; i < 65536; ++i) {
        const int16_t x = all[static_cast<size_t>(i)];
        const uint8_t ours = vxg726::LinearToAlaw(x);
        // A mismatch with spandsp ends the test at once, while differences from FFmpeg are counted
        // and examined.
        ASSERT_EQ(ours, linear_to_alaw(x)) << x;
        if (ours != ff[static_cast<size_t>(i)]) {
            ++differ;
            // Neighbouring codes in magnitude order, same sign.
            int a = (ours ^ 0x55) & 0x7F, b = (ff[static_cast<size_t>(i)] ^ 0x55) & 0x7F;
            // The XOR with 0x55 undoes A-law's inversion of alternate bits, and the mask drops the
            // sign. Codes 0xD5 and 0xD4 become 0 and 1, so they count as neighbours.
            EXPECT_EQ(std::abs(a - b), 1) << x;
            // The sign bit is not among the inverted bits, so the raw codes can be compared.
            EXPECT_EQ(ours & 0x80, ff[static_cast<size_t>(i)] & 0x80) << x;
        }
    }
    // An upper bound, so an FFmpeg that agrees at more inputs passes too.
    EXPECT_LE(differ, 964);
}

}  // namespace
