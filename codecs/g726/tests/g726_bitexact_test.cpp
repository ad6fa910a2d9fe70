// Bit-exactness of the G.726 codec modules against libspandsp (A-law, LSB-first packing).
#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <spandsp.h>
}

#include "codecs/g726/g711.h"
#include "codecs/g726/g726_codec.h"
#include "codecs/g726/tests/g726_reference.h"

using namespace g726test;

namespace {

// The parameter is the bit rate in bit/s. Divided by 8000 it gives the bits per code word, so
// 24000 means 3 bits. The suite instantiation further down runs each TEST_P here once per rate.
class G726BitExact : public ::testing::TestWithParam<int> {};

TEST_P(G726BitExact, EncoderMatchesSpandspOnTones) {
    const int rate = GetParam();
    auto pcm = MakeTestSignal(240 * 200);
    auto ours = ModuleEncode(pcm, rate);
    auto ref = SpandspEncode(pcm, rate);
    // Equal sizes come first because the loop indexes ref by the length of ours.
    ASSERT_EQ(ours.size(), ref.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(ours[i], ref[i]) << "byte " << i << " at " << rate;
    }
}

TEST_P(G726BitExact, DecoderMatchesSpandspOnTones) {
    const int rate = GetParam();
    auto pcm = MakeTestSignal(240 * 200);
    // The reference's code is the input, so an encoder difference cannot show up as a decoder
    // failure.
    auto code = SpandspEncode(pcm, rate);
    auto ref = SpandspDecode(code, rate, static_cast<int>(pcm.size()));
    // Decoder chunks of 512 and of 240 samples must both give the one-piece result.
    for (int chunk : {512, 240, 8}) {
        // 48000 samples are 93 chunks of 512 and a rest of 384. Eight samples is the smallest of
        // the three chunks and still fills whole bytes: 3 bytes at 24000.
        auto ours = ModuleDecode(code, rate, chunk);
        ASSERT_EQ(ours.size(), ref.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i], ref[i]) << "sample " << i << " at " << rate << " chunk " << chunk;
        }
    }
}

TEST_P(G726BitExact, DecoderMatchesSpandspOnRandomCodeWords) {
    const int rate = GetParam();
    // Room for 40 blocks of 512 samples: at 24000, 3 * 512 / 8 = 192 bytes a block, 7680 in all.
    std::vector<uint8_t> code(rate / 8000 * 512 / 8 * 40);
    uint32_t x = 12345;
    for (auto& b : code) {
        x = x * 1103515245u + 12345u;
        // The low bits of a generator modulo 2^32 repeat after few steps, so bits 16 to 23 are
        // taken. The fixed seed gives the same bytes on each run.
        b = static_cast<uint8_t>(x >> 16);
    }
    const int samples = static_cast<int>(code.size() * 8 / (rate / 8000));
    auto ref = SpandspDecode(code, rate, samples);
    auto ours = ModuleDecode(code, rate, 512);
    ASSERT_EQ(ours, ref);
}

INSTANTIATE_TEST_SUITE_P(Rates, G726BitExact, ::testing::Values(16000, 24000, 32000, 40000));

}  // namespace

// Modes 17 and 18 take and give G.711 bytes: A-law and µ-law against spandsp's same codings.
namespace {

using namespace vxg726;

TEST(G726G711Modes, AlawAndUlawBytesMatchSpandsp) {
    auto pcm = MakeTestSignal(240 * 50);
    for (int mode : {kG726ModeAlaw, kG726ModeUlaw}) {
        const int coding = mode == kG726ModeAlaw ? G726_ENCODING_ALAW : G726_ENCODING_ULAW;
        std::vector<uint8_t> law(pcm.size());
        for (size_t i = 0; i < pcm.size(); ++i) {
            // With a G.711 coding, both codecs take one companded byte per sample instead of a
            // 16-bit value.
            law[i] = mode == kG726ModeAlaw ? linear_to_alaw(pcm[i]) : linear_to_ulaw(pcm[i]);
            if (mode == kG726ModeUlaw) {
                ASSERT_EQ(LinearToUlaw(pcm[i]), law[i]) << pcm[i];
                ASSERT_EQ(UlawToLinear(law[i]), ulaw_to_linear(law[i]));
            }
        }
        for (int rate : {16000, 24000, 32000, 40000}) {
            // Encoder and decoder need separate states, since each adapts to its own history.
            // Given null, g726_init allocates the state that g726_free releases.
            g726_state_t* enc = g726_init(nullptr, rate, coding, G726_PACKING_RIGHT);
            g726_state_t* dec = g726_init(nullptr, rate, coding, G726_PACKING_RIGHT);
            std::vector<uint8_t> refCode(pcm.size());
            refCode.resize(static_cast<size_t>(g726_encode(
                enc, refCode.data(), reinterpret_cast<const int16_t*>(law.data()), static_cast<int>(law.size()))));
            std::vector<uint8_t> refOut(pcm.size() + 8);
            g726_decode(dec, reinterpret_cast<int16_t*>(refOut.data()), refCode.data(),
                        static_cast<int>(refCode.size()));
            g726_free(enc);
            g726_free(dec);

            VideoManagerParam param{92504};
            VideoManager* pool = nullptr;
            ASSERT_EQ(VideoManagerCreate(&pool, &param), 0);
            TG726EncParam ep{0, mode, 1, 16, 8000, rate, 240};
            TG726DecParam dp{0, mode, rate};
            G726Encoder* e = nullptr;
            G726Decoder* d = nullptr;
            ASSERT_EQ(G726EncoderOpen(&e, &ep, pool), 0u);
            ASSERT_EQ(G726DecoderOpen(&d, &dp, pool), 0u);
            std::vector<uint8_t> code, out;
            for (size_t at = 0; at < law.size(); at += 240) {
                std::vector<uint8_t> src(law.begin() + static_cast<long>(at),
                                         law.begin() + static_cast<long>(at) + 240);
                src.resize(480);  // the source is checked for 2 bytes a sample in every mode
                // The largest frame is at 40000: 240 * 5 / 8 = 150 bytes.
                uint8_t frame[150], g711[480];
                TG726Output o{};
                ASSERT_EQ(G726EncoderProcess(e, src.data(), 480, frame, sizeof(frame), &o), 0u);
                code.insert(code.end(), frame, frame + o.u32Count);
                TG726Output od{};
                ASSERT_EQ(G726DecoderProcess(d, frame, o.u32Count, g711, sizeof(g711), &od), 0u);
                EXPECT_EQ(od.u32Count, 120u) << "16-bit units";
                // 240 decoded samples are 240 bytes here, so the reported 120 units have to be
                // doubled to get the byte count.
                out.insert(out.end(), g711, g711 + 240);
            }
            EXPECT_EQ(code, refCode) << mode << " " << rate;
            // The length is that of out, 12000 bytes, which leaves the 8 spare bytes of refOut
            // uncompared.
            EXPECT_EQ(0, std::memcmp(out.data(), refOut.data(), out.size())) << mode << " " << rate;
            // Both codecs were opened on this pool, so they are closed before it is destroyed.
            G726EncoderClose(e);
            G726DecoderClose(d);
            VideoManagerDestroy(pool);
        }
    }
}

}  // namespace
