// The built-in drivers on libavcodec, driven through the manager as the audio paths drive
// them: the first driver that accepts a pair converts it; LAME MP3 is found by its details.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compat/acm/acm.h"

namespace {

// Both derived fields follow from 16-bit samples: the block align is 2 bytes times the channels
// and the byte rate is that times the rate. Pcm(44100, 2) gives 4 and 176400.
WAVEFORMATEX Pcm(DWORD rate, WORD ch = 1) {
    return WAVEFORMATEX{WAVE_FORMAT_PCM, ch, rate, rate * 2u * ch, static_cast<WORD>(2 * ch), 16, 0};
}

// The channel count comes last here so that mono can be the default, although the structure holds
// it second. The closing 0 is cbSize: a format built this way claims no extra bytes after the
// header.
WAVEFORMATEX Coded(WORD tag, DWORD rate, DWORD bps, WORD align, WORD bits, WORD ch = 1) {
    return WAVEFORMATEX{tag, ch, rate, bps, align, bits, 0};
}

// `samples` counts per channel, so a stereo tone holds twice as many values. The channels are
// interleaved and carry the same 440 Hz sine, with a peak of 8000, well inside the 16-bit range.
std::vector<int16_t> Tone(int samples, int rate, WORD ch = 1) {
    std::vector<int16_t> v(static_cast<size_t>(samples) * ch);
    for (int n = 0; n < samples; ++n) {
        for (int c = 0; c < ch; ++c) {
            v[static_cast<size_t>(n * ch + c)] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * n / rate));
        }
    }
    return v;
}

// Converts `input` in chunks of `chunk` bytes through one stream and returns all output.
std::vector<uint8_t> Pump(HACMSTREAM has, const std::vector<uint8_t>& input, size_t chunk, DWORD dstSize = 65536) {
    // The buffers are reused for the whole input and a fresh header describes them on each pass.
    // `chunk` must not be 0 while there is input, as the loop would then never advance.
    std::vector<uint8_t> out, src(chunk), dst(dstSize);
    for (size_t at = 0; at < input.size(); at += chunk) {
        // The last chunk may be short: 1000 bytes in chunks of 480 go in as 480, 480 and 40.
        size_t len = std::min(chunk, input.size() - at);
        std::memcpy(src.data(), input.data() + at, len);
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof(h);
        h.pbSrc = src.data();
        h.cbSrcLength = static_cast<DWORD>(len);
        h.pbDst = dst.data();
        h.cbDstLength = dstSize;
        EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        MMRESULT rc = acmStreamConvert(has, &h, 0);
        EXPECT_EQ(rc, MMSYSERR_NOERROR) << "at " << at;
        // The stream has to take the whole chunk in one call, since the loop moves on by `chunk`
        // and does not offer leftover bytes again.
        EXPECT_EQ(h.cbSrcLengthUsed, len);
        out.insert(out.end(), dst.begin(), dst.begin() + h.cbDstLengthUsed);
        EXPECT_EQ(acmStreamUnprepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    }
    // There is no closing call to fetch output the stream still holds, so the result can be
    // shorter than the input would suggest. The callers' size checks leave room for that.
    return out;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& v) {
    // The samples are copied in the machine's own byte order, with two bytes for each value.
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(v.data()),
                                reinterpret_cast<const uint8_t*>(v.data() + v.size()));
}

// Encodes a tone and decodes it back, both through streams the manager picks.
struct RoundTrip {
    size_t codedBytes = 0;
    size_t pcmBytes = 0;
    double correlation = 0;  // of the decoded signal with the input at the best lag
};

// Runs one second of tone through an encoder and a decoder. A null `encoder` leaves the choice to
// the manager, as is done for the decoder in every case. `coded` has to stay a reference: its
// address is handed to acmStreamOpen, and for MP3 the extra format bytes lie directly behind it,
// where a copy of the header would lose them.
RoundTrip EncodeDecode(const WAVEFORMATEX& coded, size_t pcmChunk, size_t codedChunk, HACMDRIVER encoder = nullptr) {
    RoundTrip r;
    const WAVEFORMATEX pcm = Pcm(coded.nSamplesPerSec, coded.nChannels);
    auto tone = Tone(static_cast<int>(coded.nSamplesPerSec), static_cast<int>(coded.nSamplesPerSec), coded.nChannels);
    HACMSTREAM enc = nullptr, dec = nullptr;
    EXPECT_EQ(acmStreamOpen(&enc, encoder, &pcm, &coded, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(acmStreamOpen(&dec, nullptr, &coded, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    // The checks above do not end a function that returns a value, so this stops before a null
    // stream is used. The zeros in `r` then fail the callers' size checks too.
    if (enc == nullptr || dec == nullptr) {
        return r;
    }
    auto code = Pump(enc, Bytes(tone), pcmChunk);
    r.codedBytes = code.size();
    // A codedChunk of 0 passes all coded bytes in one call. If nothing was encoded the chunk is 0
    // as well, but Pump's loop does not run on empty input.
    auto back = Pump(dec, code, codedChunk == 0 ? code.size() : codedChunk);
    r.pcmBytes = back.size();
    acmStreamClose(enc, 0);
    acmStreamClose(dec, 0);
    std::vector<int16_t> out(back.size() / 2);
    std::memcpy(out.data(), back.data(), out.size() * 2);
    const size_t ch = coded.nChannels;
    // Plain pointers in the inner loop: a sanitizer build checks each element access of a
    // vector as a call, and these loops make tens of millions of them.
    const int16_t* x = tone.data();
    const int16_t* y = out.data();
    // The codec's delay is unknown, so many shifts are tried and the best one counts. Stepping by
    // the channel count keeps left compared with left. The limit is in values, which makes it 3000
    // samples in mono and 1500 per channel in stereo. As the tone repeats about every 18 samples
    // at 8000 Hz, the best lag need not be the true delay.
    for (size_t lag = 0; lag < 3000 && lag < out.size(); lag += ch) {
        double xy = 0, xx = 0, yy = 0;
        // The first 4000 samples per channel are left out, so a codec's start-up does not lower
        // the score. At 8000 Hz that is half of the tone.
        for (size_t i = 4000 * ch; i + lag < out.size() && i < tone.size(); ++i) {
            xy += double(x[i]) * y[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(y[i + lag]) * y[i + lag];
        }
        // Silent output has no energy and would divide by zero. It is skipped, which leaves the
        // correlation at 0. Dividing by both energies below makes the score independent of a
        // change in level.
        if (xx > 0 && yy > 0) {
            r.correlation = std::max(r.correlation, xy / std::sqrt(xx * yy));
        }
    }
    return r;
}

// Enumeration callback: `inst` carries the address of the caller's driver id. Returning 0 ends the
// enumeration at the match and returning 1 goes on to the next driver, so the caller's id stays
// null when nothing matches.
BOOL FindLame(HACMDRIVERID hadid, DWORD_PTR inst, DWORD) {
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    if (acmDriverDetailsA(hadid, &d, 0) == 0 && d.wMid == 172 && d.wPid == 10 &&
        std::string(d.szShortName) == "LAME MP3" &&
        std::string(d.szLongName) == "LAME MP3 Codec v0.9.0 - 3.92 (stable)") {
        *reinterpret_cast<HACMDRIVERID*>(inst) = hadid;
        return 0;
    }
    return 1;
}

TEST(AcmFfmpeg, AlawDecodesToG711Levels) {
    WAVEFORMATEX alaw = Coded(WAVE_FORMAT_ALAW, 8000, 8000, 1, 8);
    WAVEFORMATEX pcm = Pcm(8000);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &alaw, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    // The codes come in pairs that differ in the top bit alone, which is the sign in A-law. That
    // is why 0xD5 and 0x55 give 8 and -8, and 0xAA and 0x2A give 32256 and -32256. A-law has no
    // exact zero.
    std::vector<uint8_t> codes = {0xD5, 0x55, 0xAA, 0x2A};
    auto out = Pump(has, codes, 4);
    // One code byte becomes one 16-bit sample, so four codes make 8 bytes.
    ASSERT_EQ(out.size(), 8u);
    int16_t v[4];
    std::memcpy(v, out.data(), 8);
    EXPECT_EQ(v[0], 8);
    EXPECT_EQ(v[1], -8);
    EXPECT_EQ(v[2], 32256);
    EXPECT_EQ(v[3], -32256);
    acmStreamClose(has, 0);
}

TEST(AcmFfmpeg, RoundTrips) {
    struct Case {
        const char* name;
        WAVEFORMATEX coded;
        // The chunk sizes are in bytes. For G.723.1, 480 bytes are 240 samples or 30 ms, which at
        // 800 bytes a second is one 24-byte frame. For AAC, 2048 mono and 4096 stereo bytes both
        // hold 1024 samples per channel. The coded chunks of 300 and 700 bytes are not tied to
        // ADTS frame borders, so the decoder has to join frames across calls.
        size_t pcmChunk;
        size_t codedChunk;  // 0 = all at once
        // The bound follows how closely a codec keeps the waveform: near 1 for G.711, and just 0.5
        // for G.723.1, which models speech rather than the wave itself.
        double minCorrelation;
    } cases[] = {
        {"G.711 A-law, talk-back frames", Coded(WAVE_FORMAT_ALAW, 8000, 8000, 1, 8), 480, 240, 0.99},
        {"G.711 mu-law", Coded(WAVE_FORMAT_MULAW, 8000, 8000, 1, 8), 480, 240, 0.99},
        {"G.722", Coded(WAVE_FORMAT_G722_ADPCM, 16000, 8000, 2, 16), 960, 480, 0.95},
        {"IMA ADPCM, one block a conversion", Coded(WAVE_FORMAT_IMA_ADPCM, 8000, 1000, 2, 16), 512, 256, 0.9},
        {"G.723.1 6.3k", Coded(WAVE_FORMAT_G723_ADPCM, 8000, 800, 24, 0), 480, 24, 0.5},
        {"AAC-LC ADTS 16k", Coded(WAVE_FORMAT_PRIVATE_AAC, 16000, 48000, 2, 16), 2048, 300, 0.9},
        {"AAC-LC ADTS 44.1k stereo", Coded(WAVE_FORMAT_PRIVATE_AAC, 44100, 128000, 2, 16, 2), 4096, 700, 0.9},
    };
    for (const auto& c : cases) {
        RoundTrip r = EncodeDecode(c.coded, c.pcmChunk, c.codedChunk);
        EXPECT_GT(r.codedBytes, 0u) << c.name;
        // At least half of the second must come back, which is more than 8000 of 16000 bytes at
        // 8000 Hz mono. The rest is allowance for frames a codec holds back.
        EXPECT_GT(r.pcmBytes, c.coded.nSamplesPerSec * 2u * c.coded.nChannels / 2) << c.name;
        EXPECT_GE(r.correlation, c.minCorrelation) << c.name;
    }
}

// The encoder is looked up by its details and opened explicitly, so the encoding streams run on
// that driver and not on whichever one the manager would try first.
TEST(AcmFfmpeg, Mp3ThroughTheLameDriver) {
    HACMDRIVERID id = nullptr;
    ASSERT_EQ(acmDriverEnum(FindLame, reinterpret_cast<DWORD_PTR>(&id), ACM_DRIVERENUMF_NOLOCAL), MMSYSERR_NOERROR);
    ASSERT_NE(id, nullptr);
    HACMDRIVER had = nullptr;
    ASSERT_EQ(acmDriverOpen(&had, id, 0), MMSYSERR_NOERROR);
    // Mode 3 of the talk-back table: 32000 Hz mono, 8000 bytes/s, 2304-byte buffers.
    struct Mp3Format {
        // The header and its twelve extra bytes are packed so that no gap lies between them. The
        // last header value, 12, is cbSize and tells a reader how many bytes follow.
        WAVEFORMATEX wfx;
        uint8_t extra[12];
    } __attribute__((packed))
    mp3{{WAVE_FORMAT_MPEGLAYER3, 1, 32000, 8000, 1, 0, 12}, {1, 0, 2, 0, 0, 0, 32, 1, 1, 0, 0x71, 5}};
    // Decoding happens in one call, which works because a second of 32000 Hz mono is 64000 bytes
    // and Pump's destination holds 65536. A longer tone would need a chunk size.
    RoundTrip r = EncodeDecode(mp3.wfx, 2304, 0, had);
    // One second at 8000 bytes should give about 8000 coded bytes, so 6000 allows for a quarter to
    // be held back. The PCM bound below is half of the full 64000.
    EXPECT_GT(r.codedBytes, 6000u);
    EXPECT_GT(r.pcmBytes, 32000u);
    EXPECT_GE(r.correlation, 0.9);
    // The five MP3 modes of the talk-back table all open on the LAME driver and encode.
    const struct {
        WORD ch;
        DWORD rate;
        DWORD bps;
        // Bytes of PCM per conversion. The first three modes pass 40 ms, such as 441 mono samples
        // in 882 bytes, which is no multiple of the 576-sample MP3 frame at those rates, so the
        // encoder has to gather input. The last two pass exactly one frame of 1152 samples per
        // channel.
        size_t pcmBytes;
    } modes[] = {{1, 11025, 2500, 882},
                 {2, 11025, 4000, 1764},
                 {2, 22050, 5000, 3528},
                 {1, 32000, 8000, 2304},
                 {2, 32000, 12000, 4608}};
    for (const auto& m : modes) {
        // Starts from the mono format above to keep its tag and extra bytes; just the channels,
        // rate and byte rate vary.
        Mp3Format f = mp3;
        f.wfx.nChannels = m.ch;
        f.wfx.nSamplesPerSec = m.rate;
        f.wfx.nAvgBytesPerSec = m.bps;
        WAVEFORMATEX pcm = Pcm(m.rate, m.ch);
        HACMSTREAM has = nullptr;
        ASSERT_EQ(acmStreamOpen(&has, had, &pcm, &f.wfx, nullptr, 0, 0, 0), MMSYSERR_NOERROR) << m.rate;
        auto code = Pump(has, Bytes(Tone(static_cast<int>(m.rate), static_cast<int>(m.rate), m.ch)), m.pcmBytes);
        EXPECT_GT(code.size(), m.bps / 2) << m.rate;
        acmStreamClose(has, 0);
    }
    // Closed last, after the streams that were opened on this driver.
    acmDriverClose(had, 0);
}

TEST(AcmFfmpeg, G729Decodes) {
    WAVEFORMATEX g729 = Coded(WAVE_FORMAT_G729A, 8000, 1000, 10, 0);
    WAVEFORMATEX pcm = Pcm(8000);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &g729, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<uint8_t> frames(200, 0);  // twenty frames
    auto out = Pump(has, frames, 20);
    // A 10-byte frame decodes to 80 samples, so twenty frames would give 3200 bytes. The bound is
    // 2880, which lets two frames be missing.
    EXPECT_GE(out.size(), 2u * 80 * 18);
    acmStreamClose(has, 0);
    // With the query flag the call just asks whether the pair is possible, so no stream pointer is
    // needed and nothing has to be closed.
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcm, &g729, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), ACMERR_NOTPOSSIBLE)
        << "no G.729 encoder";
}

TEST(AcmFfmpeg, FormatsWithoutALinuxCodecAreRefused) {
    WAVEFORMATEX pcm8 = Pcm(8000), pcm32 = Pcm(32000);
    struct Case {
        WAVEFORMATEX coded;
        // PCM at the same rate as the coded format, so that a refusal cannot be put down to
        // differing rates.
        const WAVEFORMATEX* pcm;
    } cases[] = {
        {Coded(WAVE_FORMAT_G728_CELP, 8000, 2000, 5, 0), &pcm8},
        {Coded(WAVE_FORMAT_G7221_C, 32000, 3000, 2, 16), &pcm32},
        {Coded(0x7A22, 8000, 1600, 1, 8), &pcm8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &c.coded, c.pcm, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
                  ACMERR_NOTPOSSIBLE)
            << std::hex << c.coded.wFormatTag;
        // The pair is asked in the other direction too, as decoding and encoding can be supported
        // separately.
        EXPECT_EQ(acmStreamOpen(nullptr, nullptr, c.pcm, &c.coded, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
                  ACMERR_NOTPOSSIBLE)
            << std::hex << c.coded.wFormatTag;
    }
    // The lower G.723.1 rate: 20 bytes for each 30 ms frame, about 666 bytes a second. It shows
    // the two directions parting: encoding is refused while decoding is accepted.
    WAVEFORMATEX g723low = Coded(WAVE_FORMAT_G723_ADPCM, 8000, 666, 20, 0);
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcm8, &g723low, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
              ACMERR_NOTPOSSIBLE);
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &g723low, &pcm8, nullptr, 0, 0, ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
    // Valid A-law in itself, so the differing rate is what gets the pair refused: a stream does
    // not resample.
    WAVEFORMATEX alaw16k = Coded(WAVE_FORMAT_ALAW, 16000, 16000, 1, 8);
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcm8, &alaw16k, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
              ACMERR_NOTPOSSIBLE)
        << "rates differ";
}

TEST(AcmFfmpeg, OutputThatDoesNotFitIsKept) {
    WAVEFORMATEX alaw = Coded(WAVE_FORMAT_ALAW, 8000, 8000, 1, 8);
    WAVEFORMATEX pcm = Pcm(8000);
    HACMSTREAM has = nullptr;
    ASSERT_EQ(acmStreamOpen(&has, nullptr, &alaw, &pcm, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    DWORD need = 0;
    EXPECT_EQ(acmStreamSize(has, 240, &need, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    // 240 A-law bytes become 240 samples of two bytes, so the estimate may be more than 480 but
    // not less.
    EXPECT_GE(need, 480u);
    std::vector<uint8_t> codes(720, 0xD5);
    // Each of the three calls makes 480 bytes and can hand out 100 of them, because 101 would
    // split a sample. Pump also checks that the source counts as fully used although most of the
    // output is still waiting.
    auto out = Pump(has, codes, 240, 101);  // odd, small destination: whole samples, rest kept
    EXPECT_EQ(out.size(), 100u * 3);
    // An empty source hands out what was kept.
    std::vector<uint8_t> src(1), dst(4096);
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof(h);
    h.pbSrc = src.data();
    h.cbSrcLength = 0;
    h.pbDst = dst.data();
    h.cbDstLength = 4096;
    ASSERT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(acmStreamConvert(has, &h, 0), MMSYSERR_NOERROR);
    // 720 codes make 1440 bytes and 300 were handed out above, so 1140 must still be there, with
    // none lost or repeated.
    EXPECT_EQ(h.cbDstLengthUsed, 1440u - 300u);
    acmStreamUnprepareHeader(has, &h, 0);
    acmStreamClose(has, 0);
}

TEST(AcmFfmpeg, EnumerationAndDetails) {
    struct Seen {
        std::vector<std::string> names;
    } seen;
    // The lambda captures nothing, which lets it convert to the plain callback pointer. The list
    // therefore travels through `inst`.
    auto cb = [](HACMDRIVERID hadid, DWORD_PTR inst, DWORD support) -> BOOL {
        ACMDRIVERDETAILSA d{};
        d.cbStruct = sizeof(d);
        EXPECT_EQ(acmDriverDetailsA(hadid, &d, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(support & ACMDRIVERDETAILS_SUPPORTF_CODEC, ACMDRIVERDETAILS_SUPPORTF_CODEC);
        reinterpret_cast<Seen*>(inst)->names.push_back(d.szShortName);
        return 1;
    };
    ASSERT_EQ(acmDriverEnum(cb, reinterpret_cast<DWORD_PTR>(&seen), 0), MMSYSERR_NOERROR);
    EXPECT_NE(std::find(seen.names.begin(), seen.names.end(), "FFmpeg"), seen.names.end());
    EXPECT_NE(std::find(seen.names.begin(), seen.names.end(), "LAME MP3"), seen.names.end());
    EXPECT_EQ(acmDriverEnum(nullptr, 0, 0), MMSYSERR_INVALPARAM);
    // The flag must be refused before any driver is reported: the callback would write through the
    // null `inst` passed here.
    EXPECT_EQ(acmDriverEnum(cb, 0, 1), MMSYSERR_INVALFLAG);
    // A registered driver whose file cannot be loaded is left out, not fatal.
    EXPECT_TRUE(AcmRegisterDriver("msacm.missing", "no_such_driver.acm", "missing"));
    // Emptied so that the count below comes from the second enumeration alone.
    seen.names.clear();
    ASSERT_EQ(acmDriverEnum(cb, reinterpret_cast<DWORD_PTR>(&seen), 0), MMSYSERR_NOERROR);
    EXPECT_GE(seen.names.size(), 2u);
    EXPECT_FALSE(AcmRegisterDriver(nullptr, "x", "y"));
    EXPECT_FALSE(AcmRegisterDriver("msacm.x", "", "y"));
}

TEST(AcmFfmpeg, SuggestAndDetails) {
    // No extra bytes and cbSize 0: tag, channels and rate are enough for a suggestion. With flags
    // 0 the destination restricts nothing, so the manager fills in the PCM format itself.
    WAVEFORMATEX mp3{WAVE_FORMAT_MPEGLAYER3, 2, 22050, 5000, 1, 0, 0};
    WAVEFORMATEX dst{};
    ASSERT_EQ(acmFormatSuggest(nullptr, &mp3, &dst, sizeof(dst), 0), MMSYSERR_NOERROR);
    EXPECT_EQ(dst.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(dst.nChannels, 2);
    EXPECT_EQ(dst.nSamplesPerSec, 22050u);
    // The fields up to the bits per sample take 16 bytes, so 15 cannot hold even a PCM format
    // without cbSize.
    EXPECT_EQ(acmFormatSuggest(nullptr, &mp3, &dst, 15, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(acmFormatSuggest(nullptr, nullptr, &dst, 18, 0), MMSYSERR_INVALPARAM);
    ACMFORMATTAGDETAILSW t{};
    t.cbStruct = sizeof(t);
    t.dwFormatTag = WAVE_FORMAT_G722_ADPCM;
    EXPECT_EQ(acmFormatTagDetailsW(nullptr, &t, ACM_FORMATTAGDETAILSF_FORMATTAG), MMSYSERR_NOERROR);
    // The 16 bytes up to the bits per sample plus the two of cbSize, so G.722 needs no extra
    // format bytes.
    EXPECT_EQ(t.cbFormatSize, 18u);
    t.dwFormatTag = WAVE_FORMAT_G728_CELP;
    EXPECT_EQ(acmFormatTagDetailsW(nullptr, &t, ACM_FORMATTAGDETAILSF_FORMATTAG), ACMERR_NOTPOSSIBLE);
}

}  // namespace
