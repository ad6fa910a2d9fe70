/*
 * Builds a repeatable test signal and runs signals through two G.726 codecs, spandsp and the
 * vxg726 modules, so that tests can compare their output byte by byte. The spandsp pair converts
 * between linear samples and A-law around the codec, while the module pair takes and gives linear
 * samples directly. A module run creates a pool, opens the codec on it, processes chunk after
 * chunk, then closes the codec before it destroys the pool. Calls share no codec state, and a
 * failure to create, open or process is thrown as std::runtime_error.
 */
#include "codecs/g726/tests/g726_reference.h"

#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

extern "C" {
#include <spandsp.h>
}

#include "codecs/g726/g726_codec.h"

namespace g726test {

using namespace vxg726;

// The signal changes character every 4000 samples (half a second) and starts over after six parts,
// 24000 samples. Sample 8100 gives 8100 / 4000 = 2, the sweep. The fixed seed repeats the same
// noise on each run.
std::vector<int16_t> MakeTestSignal(int samples) {
    std::vector<int16_t> out(static_cast<size_t>(samples));
    std::mt19937 rng(726);
    std::normal_distribution<double> noise(0.0, 3000.0);
    for (int n = 0; n < samples; ++n) {
        double t = n / 8000.0;
        int part = (n / 4000) % 6;
        double v = 0;
        switch (part) {
            case 0: v = 12000 * std::sin(2 * M_PI * 1000 * t); break;  // 1 kHz tone
            case 1: v = 8000 * std::sin(2 * M_PI * 440 * t) + 6000 * std::sin(2 * M_PI * 2600 * t); break;
            case 2: v = 30000 * std::sin(2 * M_PI * (200 + 1800 * (n % 4000) / 4000.0) * t); break;  // sweep
            case 3: v = 0; break;                                                                    // silence
            case 4: v = noise(rng); break;
            // The sign flips every 10 samples, which makes a square wave of 20 samples per period,
            // 400 Hz at 8000 Hz.
            case 5: v = 32767 * ((n / 10) % 2 ? 1 : -1); break;  // full scale
        }
        // The clamp comes before the narrowing because the noise has no upper bound and a value
        // outside 16 bits would change its sign.
        out[static_cast<size_t>(n)] = static_cast<int16_t>(std::lround(std::fmax(-32768, std::fmin(32767, v))));
    }
    return out;
}

std::vector<uint8_t> SpandspEncode(const std::vector<int16_t>& pcm, int bitRate) {
    g726_state_t* s = g726_init(nullptr, bitRate, G726_ENCODING_ALAW, G726_PACKING_RIGHT);
    if (s == nullptr) {
        throw std::runtime_error("g726_init");
    }
    // The state is opened for A-law, so spandsp reads one byte per sample through the int16_t
    // pointer. The cast below only satisfies the parameter type, and the length counts samples.
    std::vector<uint8_t> alaw(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        alaw[i] = linear_to_alaw(pcm[i]);
    }
    // One byte per sample is more than any rate needs; the resize below cuts it to the bytes
    // written. At 32000, 240 samples give 120 bytes.
    std::vector<uint8_t> out(pcm.size());
    int n = g726_encode(s, out.data(), reinterpret_cast<const int16_t*>(alaw.data()), static_cast<int>(alaw.size()));
    g726_free(s);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<int16_t> SpandspDecode(const std::vector<uint8_t>& code, int bitRate, int samples) {
    g726_state_t* s = g726_init(nullptr, bitRate, G726_ENCODING_ALAW, G726_PACKING_RIGHT);
    if (s == nullptr) {
        throw std::runtime_error("g726_init");
    }
    // The samples argument only sizes this buffer, with 8 spare bytes, so it must cover what the
    // code expands to. The length of the result comes from the decoder's own count.
    std::vector<uint8_t> alaw(static_cast<size_t>(samples) + 8);
    int n = g726_decode(s, reinterpret_cast<int16_t*>(alaw.data()), code.data(), static_cast<int>(code.size()));
    g726_free(s);
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = alaw_to_linear(alaw[static_cast<size_t>(i)]);
    }
    return out;
}

std::vector<uint8_t> ModuleEncode(const std::vector<int16_t>& pcm, int bitRate) {
    VideoManagerParam param{92504};
    VideoManager* pool = nullptr;
    if (VideoManagerCreate(&pool, &param) != 0) {
        throw std::runtime_error("pool");
    }
    TG726EncParam p{0, kG726ModeLinear16, 1, 16, 8000, bitRate, 240};
    G726Encoder* enc = nullptr;
    if (G726EncoderOpen(&enc, &p, pool) != 0) {
        throw std::runtime_error("encoder open");
    }
    std::vector<uint8_t> out;
    // Room for the largest frame: 5 bits per sample at 40000 make 150 bytes. At 16000 a frame
    // fills only 60 of them.
    uint8_t frame[240 * 5 / 8];
    // Only whole frames are encoded and a shorter tail is dropped: 500 samples give two frames,
    // 480 samples. The 480 passed below is the byte size of one frame of 240 samples.
    for (size_t at = 0; at + 240 <= pcm.size(); at += 240) {
        TG726Output o{};
        if (G726EncoderProcess(enc, reinterpret_cast<const uint8_t*>(pcm.data() + at), 480, frame, sizeof(frame), &o) !=
            0) {
            throw std::runtime_error("encode");
        }
        out.insert(out.end(), frame, frame + o.u32Count);
    }
    G726EncoderClose(enc);
    VideoManagerDestroy(pool);
    return out;
}

std::vector<int16_t> ModuleDecode(const std::vector<uint8_t>& code, int bitRate, int chunkSamples) {
    VideoManagerParam param{69944};
    VideoManager* pool = nullptr;
    if (VideoManagerCreate(&pool, &param) != 0) {
        throw std::runtime_error("pool");
    }
    TG726DecParam p{0, kG726ModeLinear16, bitRate};
    G726Decoder* dec = nullptr;
    if (G726DecoderOpen(&dec, &p, pool) != 0) {
        throw std::runtime_error("decoder open");
    }
    // With a positive multiple of 8 samples, this division leaves no remainder at any number of
    // bits: 240 samples at 3 bits are 90 bytes. A result of 0 would keep the loop from advancing.
    const size_t chunkBytes = static_cast<size_t>(chunkSamples) * static_cast<size_t>(G726BitsForRate(bitRate)) / 8;
    std::vector<int16_t> out;
    std::vector<int16_t> buf(static_cast<size_t>(chunkSamples));
    for (size_t at = 0; at < code.size(); at += chunkBytes) {
        size_t len = std::min(chunkBytes, code.size() - at);
        TG726Output o{};
        if (G726DecoderProcess(dec, code.data() + at, static_cast<uint32_t>(len),
                               reinterpret_cast<uint8_t*>(buf.data()), static_cast<uint32_t>(buf.size() * 2),
                               &o) != 0) {
            throw std::runtime_error("decode");
        }
        // The decoder's u32Count counts samples, where the encoder's counts bytes. A short last
        // chunk therefore appends only the part of the buffer it filled.
        out.insert(out.end(), buf.begin(), buf.begin() + o.u32Count);
    }
    G726DecoderClose(dec);
    VideoManagerDestroy(pool);
    return out;
}

}  // namespace g726test
