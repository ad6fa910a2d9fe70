// Bit-exactness against libspandsp on speech: espeak-ng speaks a sentence, ffmpeg resamples
// it to 8000 Hz mono, and both codecs run over it at every rate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "codecs/g726/tests/g726_reference.h"

namespace {

// Gives an empty vector when the directory cannot be made or a tool fails; the test's size check
// then reports it.
std::vector<int16_t> MakeSpeech() {
    // mkdtemp writes the final name into this array, so it must be writable and outlive dir, which
    // points into it.
    char tmpl[] = "/tmp/g726_speech_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir == nullptr) {
        return {};
    }
    const std::string wav = std::string(dir) + "/speech.wav";
    const std::string raw = std::string(dir) + "/speech.raw";
    const std::string speak = "espeak-ng -w " + wav +
                              " \"The recorder on channel four lost its network link at nine fifteen."
                              " Please check the cable and the switch.\"";
    const std::string resample = "ffmpeg -v error -y -i " + wav + " -ar 8000 -ac 1 -f s16le " + raw;
    std::vector<int16_t> pcm;
    if (std::system(speak.c_str()) == 0 && std::system(resample.c_str()) == 0) {
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Whole frames only, because ModuleEncode drops a partial frame and SpandspEncode does
        // not, so their lengths would differ. For example, 20001 bytes are 10000 samples, cut to
        // 9840.
        pcm.resize(bytes.size() / 2 / 240 * 240);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    }
    // Reached after a failed tool as well, and after the stream on the raw file has been closed by
    // its scope.
    std::filesystem::remove_all(dir);
    return pcm;
}

TEST(G726Speech, BitExactWithSpandspAtAllRates) {
    auto pcm = MakeSpeech();
    ASSERT_GT(pcm.size(), 8000u) << "espeak-ng and ffmpeg must be installed (scripts/packages/g726.txt)";
    for (int rate : {16000, 24000, 32000, 40000}) {
        auto ours = g726test::ModuleEncode(pcm, rate);
        auto ref = g726test::SpandspEncode(pcm, rate);
        ASSERT_EQ(ours, ref) << "encoder at " << rate;
        // The decoder is fed spandsp's codes, so its check stands apart from the encoder's. The
        // 240-sample chunks match the length to which the speech was cut.
        auto decoded = g726test::ModuleDecode(ref, rate, 240);
        ASSERT_EQ(decoded, g726test::SpandspDecode(ref, rate, static_cast<int>(pcm.size()))) << "decoder at " << rate;
    }
}

}  // namespace
