// Talk-back end to end: PCM captured from SDL's disk audio driver is encoded in the
// selected audio mode and sent as RTP to a plain UDP socket on loopback. The packets'
// payload type, time stamps and sizes are checked, and the payloads decode back to the
// captured PCM (exactly up to G.711 quantisation, within a signal-to-noise bound for the
// other codecs; AAC is decoded by the ffmpeg program).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "compat/acm/acm.h"
#include "media/codec/audio_enc.h"
#include "media/codec/audio_enc_modes.h"
#include "media/codec/encoder.h"
#include "media/codec/encoder_log.h"
#include "media/codec/soft_encoder.h"
#include "media/transport/tests/shell_capture.h"
#include "media/transport/tests/test_util.h"

namespace {

// SDL reads the driver choice once, at its first use: set it before any test runs.
struct DiskDriver {
    DiskDriver() {
        char tmpl[] = "/tmp/encoder_talkback_XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        EncSetDumpFolder(dir.c_str());
    }
    ~DiskDriver() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
} g_disk;

// A tone whose pitch and loudness keep changing, with a little noise, so that any stretch of
// it is found again at one place only (a pure tone would also match one period away).
std::vector<int16_t> MakeSignal(int rate, int channels, double seconds) {
    const size_t frames = size_t(rate * seconds);
    std::vector<int16_t> s(frames * channels);
    double phase = 0;
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double f = 300 + 250 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * f / rate;
        const double a = 6000 + 4000 * std::sin(2 * M_PI * 1.3 * t);
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            s[i * channels + c] = int16_t(a * std::sin(phase + c) + double(int32_t(noise >> 16) - 32768) / 40.0);
        }
    }
    return s;
}

// Writes the capture file and points the disk driver at it.
std::vector<int16_t> PrepareCapture(const std::string& name, int rate, int channels) {
    std::vector<int16_t> s = MakeSignal(rate, channels, 8.0);
    const auto path = g_disk.dir / (name + ".raw");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 2));
    setenv("SDL_DISKAUDIOFILEIN", path.c_str(), 1);
    return s;
}

struct Packet {
    u8 pt = 0;
    bool marker = false;
    u16 seq = 0;
    u32 ts = 0;
    u32 ssrc = 0;
    std::vector<u8> ext;
    std::vector<u8> payload;
};

// A plain UDP socket on a free loopback port that parses what arrives as RTP.
class RtpSink {
public:
    RtpSink() {
        port = mntest::FreePortPair();
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{0, 100000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RtpSink() { close(fd); }

    // Waits up to `ms` for one packet.
    bool Next(Packet* p, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        u8 buf[2048];
        while (std::chrono::steady_clock::now() < end) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n < 12) continue;
            const size_t cc = buf[0] & 0x0F;
            size_t at = 12 + 4 * cc;
            p->marker = (buf[1] & 0x80) != 0;
            p->pt = buf[1] & 0x7F;
            p->seq = u16(buf[2] << 8 | buf[3]);
            p->ts = u32(buf[4]) << 24 | u32(buf[5]) << 16 | u32(buf[6]) << 8 | buf[7];
            p->ssrc = u32(buf[8]) << 24 | u32(buf[9]) << 16 | u32(buf[10]) << 8 | buf[11];
            p->ext.clear();
            if (buf[0] & 0x10) {
                if (size_t(n) < at + 4) continue;
                const size_t words = size_t(buf[at + 2] << 8 | buf[at + 3]);
                if (size_t(n) < at + 4 + words * 4) continue;
                p->ext.assign(buf + at + 4, buf + at + 4 + words * 4);
                at += 4 + words * 4;
            }
            p->payload.assign(buf + at, buf + n);
            return true;
        }
        return false;
    }
    std::vector<Packet> Take(size_t count) {
        std::vector<Packet> out;
        Packet p;
        while (out.size() < count && Next(&p)) out.push_back(p);
        return out;
    }
    // Skips what already waits in the socket, then `more` packets: those made before a change.
    void SkipSent(size_t more = 2) {
        u8 buf[2048];
        while (recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
        Take(more);
    }
    // Reads until nothing arrives for `quietMs` (at most for 3 s); returns how many came.
    size_t Drain(int quietMs = 300) {
        size_t n = 0;
        Packet p;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end && Next(&p, quietMs)) ++n;
        return n;
    }

    int fd = -1;
    u16 port = 0;
    bool ok = false;
};

TNetSndParam Destination(u16 dstPort) { return mntest::SndParam(mntest::FreePortPair(), dstPort); }

// The talk-back holder's order: create, select the mode, start capture; then one
// destination, capture, encoding and sending.
void StartTalkBack(CVxvEncoder& enc, u8 mode, u16 dstPort, u32 ssrc = 0) {
    ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 1), 0);
    ASSERT_EQ(enc.SetAudioEncParam(mode, 0, 30), 0);
    ASSERT_EQ(enc.StartCap(1), 0);
    const TNetSndParam dst = Destination(dstPort);
    ASSERT_EQ(enc.SetNetSndParam(&dst), 0);
    ASSERT_EQ(enc.StartCap(1), 0);
    ASSERT_EQ(enc.StartAudioEnc(), 0);
    ASSERT_EQ(enc.SetSSRC(ssrc), 0);
}

int AlawToLinear(u8 a) {
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0) {
        t += 8;
    } else {
        t += 0x108;
        if (seg > 1) t <<= seg - 1;
    }
    return (a & 0x80) ? t : -t;
}

int UlawToLinear(u8 u) {
    u = u8(~u);
    int t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return (u & 0x80) ? (0x84 - t) : (t - 0x84);
}

// Decodes each payload as one conversion through the compression manager.
std::vector<int16_t> DecodeThroughAcm(u8 mode, const std::vector<Packet>& packets) {
    const TAudioModeEntry& e = AudioModeEntry(mode);
    HACMSTREAM has = nullptr;
    std::vector<int16_t> pcm;
    if (acmStreamOpen(&has, nullptr, &e.tCoded.tFmt, &e.tCapture.tFmt, nullptr, 0, 0, 0) != MMSYSERR_NOERROR) {
        ADD_FAILURE() << "no decoder for mode " << int(mode);
        return pcm;
    }
    std::vector<u8> out(1 << 16);
    for (const Packet& p : packets) {
        std::vector<u8> in = p.payload;
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof h;
        h.pbSrc = in.data();
        h.cbSrcLength = DWORD(in.size());
        h.pbDst = out.data();
        h.cbDstLength = DWORD(out.size());
        EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
        if (acmStreamConvert(has, &h, 0) == MMSYSERR_NOERROR) {
            const int16_t* s = reinterpret_cast<const int16_t*>(out.data());
            pcm.insert(pcm.end(), s, s + h.cbDstLengthUsed / 2);
        }
        acmStreamUnprepareHeader(has, &h, 0);
    }
    acmStreamClose(has, 0);
    return pcm;
}

// Decodes the payloads, one ADTS stream, with the ffmpeg program.
std::vector<int16_t> DecodeWithFfmpeg(const std::string& name, const WAVEFORMATEX& pcm,
                                      const std::vector<Packet>& packets) {
    const auto in = g_disk.dir / (name + ".aac"), out = g_disk.dir / (name + ".pcm");
    {
        std::ofstream f(in, std::ios::binary);
        for (const Packet& p : packets)
            f.write(reinterpret_cast<const char*>(p.payload.data()), std::streamsize(p.payload.size()));
    }
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f aac -i '" + in.string() + "' -f s16le -ac " +
                            std::to_string(pcm.nChannels) + " -ar " + std::to_string(pcm.nSamplesPerSec) + " '" +
                            out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Signal-to-noise ratio (dB) of `got` against `ref` at `lag`, over every fourth value; gives
// up early where the two plainly differ.
double SnrAt(const std::vector<int16_t>& ref, const int16_t* got, size_t n, size_t lag) {
    double sig = 0, err = 0;
    for (size_t i = 0; i < n && lag + i < ref.size(); i += 4) {
        const double r = ref[lag + i], d = double(got[i]) - r;
        sig += r * r;
        err += d * d;
        if (err > sig * 0.5 && i > n / 4) break;
    }
    return 10 * std::log10((sig + 1) / (err + 1));
}

// Where `n` values of `got` lie in `ref`: the lag of the best ratio within [from, to].
size_t FindLag(const std::vector<int16_t>& ref, const int16_t* got, size_t n, size_t from, size_t to, int channels,
               double* snr) {
    size_t best = from;
    *snr = -100;
    for (size_t lag = from; lag <= to && lag + n <= ref.size(); lag += size_t(channels)) {
        const double v = SnrAt(ref, got, n, lag);
        if (v > *snr) {
            *snr = v;
            best = lag;
        }
    }
    return best;
}

// Follows `got` through `ref` in pieces of `piece` values. The capture layer may drop a few
// values between two buffers when none is queued, so each piece is looked for around and a
// little past the end of the previous one. Returns each piece's lag and ratio.
struct Piece {
    size_t lag;
    double snr;
};
std::vector<Piece> FollowPieces(const std::vector<int16_t>& ref, const std::vector<int16_t>& got, size_t skip,
                                size_t piece, int channels) {
    std::vector<Piece> out;
    size_t next = 0;
    for (size_t at = skip; at + piece <= got.size(); at += piece) {
        double snr = 0;
        const size_t from = out.empty() ? 0 : next;
        const size_t to = out.empty() ? ref.size() : next + 64 * size_t(channels);
        const size_t lag =
            FindLag(ref, got.data() + at, piece, from >= 16 * size_t(channels) ? from - 16 * size_t(channels) : from,
                    to, channels, &snr);
        out.push_back({lag, snr});
        next = lag + piece;
    }
    return out;
}

double MedianSnr(std::vector<Piece> pieces) {
    if (pieces.empty()) return -100;
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.snr < b.snr; });
    return pieces[pieces.size() / 2].snr;
}

struct ModeCase {
    const char* name;
    u8 mode;
    u8 pt;
    size_t payloadSize;  // 0: not fixed
    u32 tsStep;          // 240: the time stamp advances 240 a frame; 90: so, sent as 90 kHz multiples; 0: fixed
    size_t meanSize;     // mean payload bytes over the frames, when sizes vary (0: not checked)
    double minSnr;       // for the codecs other than G.711
    size_t skip;         // decoded values skipped before comparing (codec start-up)
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class TalkBackModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TalkBackModes, CapturedPcmIsEncodedAndSent) {
    const ModeCase& c = GetParam();
    const TAudioModeEntry& e = AudioModeEntry(c.mode);
    const int channels = e.tCapture.tFmt.nChannels;
    const std::vector<int16_t> captured = PrepareCapture(c.name, int(e.tCapture.tFmt.nSamplesPerSec), channels);
    if (e.tCoded.tFmt.wFormatTag == WAVE_FORMAT_G726_ADPCM) {
        ASSERT_TRUE(AcmRegisterDriver("msacm.vxg726", "libvxg726.so", "VAZ G.726 A-law Audio Codec for MSACM"));
    }

    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    CVxvEncoder enc;
    StartTalkBack(enc, c.mode, sink.port);
    const std::vector<Packet> packets = sink.Take(24);
    ASSERT_EQ(packets.size(), 24u);
    if (c.meanSize) {
        size_t total = 0;
        for (const Packet& p : packets) total += p.payload.size();
        EXPECT_NEAR(double(total) / double(packets.size()), double(c.meanSize), double(c.meanSize) / 8);
    }
    EXPECT_EQ(enc.Status()->m_bAudioCapStart, 1u);
    EXPECT_EQ(enc.Status()->m_bAudioEncStart, 1u);
    EXPECT_EQ(enc.Status()->m_bAudioSendStart, 1u);

    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Packet& p = packets[i];
        EXPECT_EQ(p.pt, c.pt);
        EXPECT_TRUE(p.marker);
        EXPECT_EQ(p.ssrc, packets[0].ssrc);
        if (c.payloadSize) {
            EXPECT_EQ(p.payload.size(), c.payloadSize);
        }
        // Frame time stamps advance by 240 for payload types 0, 5 and 8, and for the modes
        // whose frames keep the zeroed record's type 0; other types send them to a 90 kHz
        // multiple.
        if (c.tsStep == 240) {
            EXPECT_EQ(p.ts - packets[0].ts, 240 * i);
        } else if (c.tsStep == 90) {
            EXPECT_EQ(p.ts, 240 * (i + 1) / 90 * 90);
        } else {
            EXPECT_EQ(p.ts, packets[0].ts);
        }
        if (i > 0) {
            EXPECT_EQ(u16(p.seq - packets[i - 1].seq), 1);
        }
        // The private extension carries the audio mode.
        ASSERT_GE(p.ext.size(), 4u);
        EXPECT_EQ(p.ext[2], c.mode);
        if (c.pt != MEDIA_TYPE_MP3) {
            ASSERT_EQ(p.ext.size(), 12u);
            EXPECT_EQ(u32(p.ext[8]) << 24 | u32(p.ext[9]) << 16 | u32(p.ext[10]) << 8 | p.ext[11], p.ts);
        }
    }

    if (c.mode == 5 || c.mode == 6) {
        // Each frame is one captured buffer, within one quantiser step of every sample.
        std::vector<int16_t> decoded;
        for (const Packet& p : packets)
            for (u8 b : p.payload) decoded.push_back(int16_t(c.mode == 5 ? AlawToLinear(b) : UlawToLinear(b)));
        const std::vector<Piece> pieces = FollowPieces(captured, decoded, 0, 240, 1);
        ASSERT_EQ(pieces.size(), packets.size());
        EXPECT_EQ(pieces[0].lag % 240, 0u);
        for (size_t k = 0; k < pieces.size(); ++k) {
            EXPECT_GT(pieces[k].snr, 30.0) << k;
            for (size_t i = 0; i < 240; ++i) {
                const int x = captured[pieces[k].lag + i];
                ASSERT_LE(std::abs(decoded[k * 240 + i] - x), 16 + std::abs(x) / 16) << k << " " << i;
            }
        }
    } else {
        std::vector<Packet> frames = packets;
        if (c.pt == MEDIA_TYPE_AACLC) {
            // AAC goes out behind one AU header (16-bit header length 16, 13-bit size,
            // 3-bit index), then the ADTS frame.
            for (Packet& p : frames) {
                ASSERT_GT(p.payload.size(), 11u);
                EXPECT_EQ(p.payload[0] << 8 | p.payload[1], 16);
                EXPECT_EQ(size_t((p.payload[2] << 8 | p.payload[3]) >> 3), p.payload.size() - 4);
                p.payload.erase(p.payload.begin(), p.payload.begin() + 4);
                EXPECT_EQ(p.payload[0], 0xFF);
                EXPECT_EQ(p.payload[1] & 0xF0, 0xF0);
            }
        }
        if (AudioModeIsMp3(c.mode)) {
            // The voice-activity mark (low bit of byte 3) is set on loud frames.
            size_t marked = 0;
            for (const Packet& p : frames) marked += p.payload[3] & 1;
            EXPECT_GT(marked, 0u);
        }
        const std::vector<int16_t> decoded = e.tCoded.tFmt.wFormatTag == WAVE_FORMAT_PRIVATE_AAC
                                                 ? DecodeWithFfmpeg(c.name, e.tCapture.tFmt, frames)
                                                 : DecodeThroughAcm(c.mode, frames);
        EXPECT_GT(MedianSnr(FollowPieces(captured, decoded, c.skip, 480 * size_t(channels), channels)), c.minSnr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TalkBackModes,
    ::testing::Values(ModeCase{"alaw", 5, 8, 240, 240, 0, 0, 0}, ModeCase{"mulaw", 6, 0, 240, 240, 0, 0, 0},
                      ModeCase{"g722", 10, 9, 0, 0, 240, 30, 480}, ModeCase{"ima_adpcm", 13, 5, 256, 240, 0, 20, 1010},
                      ModeCase{"aac16k", 14, 102, 0, 0, 0, 20, 4096}, ModeCase{"mp3_32k", 3, 99, 0, 0, 0, 12, 4608},
                      ModeCase{"g726_16k", 19, 99, 60, 90, 0, 12, 480},
                      ModeCase{"g726_32k", 21, 99, 120, 90, 0, 25, 480}, ModeCase{"g723_1", 7, 4, 24, 0, 0, 10, 480},
                      ModeCase{"aac32k", 15, 104, 0, 0, 0, 20, 4096},
                      ModeCase{"mp3_32k_stereo", 4, 99, 0, 0, 0, 12, 9216}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

TEST(TalkBack, VolumeScalesAndMuteSendsSilenceAtTheSameRate) {
    const std::vector<int16_t> captured = PrepareCapture("volume", 8000, 1);
    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    CVxvEncoder enc;
    StartTalkBack(enc, 5, sink.port);
    ASSERT_EQ(enc.SetAudioVolume(128), 0);
    u8 v = 0;
    ASSERT_EQ(enc.GetAudioVolume(&v), 0);
    EXPECT_EQ(v, 128);
    sink.SkipSent();  // frames already on their way at full volume

    const std::vector<Packet> quiet = sink.Take(12);
    ASSERT_EQ(quiet.size(), 12u);
    std::vector<int16_t> decoded;
    for (const Packet& p : quiet)
        for (u8 b : p.payload) decoded.push_back(int16_t(AlawToLinear(b)));
    std::vector<int16_t> expected(captured.size());
    for (size_t i = 0; i < captured.size(); ++i) expected[i] = int16_t(float(captured[i]) * (128.0f / 255.0f));
    const std::vector<Piece> pieces = FollowPieces(expected, decoded, 0, 240, 1);
    ASSERT_EQ(pieces.size(), quiet.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        for (size_t i = 0; i < 240; ++i) {
            const int x = expected[pieces[k].lag + i];
            ASSERT_LE(std::abs(decoded[k * 240 + i] - x), 16 + std::abs(x) / 16) << k << " " << i;
        }
    }

    ASSERT_EQ(enc.SetAudioMute(1), 0);
    sink.SkipSent();
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<Packet> muted = sink.Take(10);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(muted.size(), 10u);
    for (const Packet& p : muted) {
        ASSERT_EQ(p.payload.size(), 240u);
        for (u8 b : p.payload) ASSERT_EQ(b, 0xD5);  // A-law silence
    }
    EXPECT_GT(ms, 150.0);  // still paced by the capture, not faster
    ASSERT_EQ(enc.SetAudioMute(0), 0);
    sink.SkipSent();
    const std::vector<Packet> back = sink.Take(4);
    ASSERT_EQ(back.size(), 4u);
    bool sound = false;
    for (u8 b : back[3].payload) sound |= b != 0xD5;
    EXPECT_TRUE(sound);
}

TEST(TalkBack, StagesStopAndStartInTheHoldersOrder) {
    PrepareCapture("stages", 8000, 1);
    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    CVxvEncoder enc;
    StartTalkBack(enc, 5, sink.port, 0x51515151);
    Packet p;
    ASSERT_TRUE(sink.Next(&p));
    EXPECT_EQ(p.ssrc, 0x51515151u);

    // Stopping: sending, encoding, capture. Nothing arrives afterwards.
    EXPECT_EQ(enc.StopAudioSend(), 0);
    EXPECT_EQ(enc.StopAudioEnc(), 0);
    EXPECT_EQ(enc.StopCap(1), 0);
    EXPECT_EQ(enc.Status()->m_bAudioSendStart, 0u);
    EXPECT_EQ(enc.Status()->m_bAudioEncStart, 0u);
    EXPECT_EQ(enc.Status()->m_bAudioCapStart, 0u);
    sink.Drain(100);
    EXPECT_FALSE(sink.Next(&p, 400));

    // Starting again restarts the paused device; the sender picks a new SSRC.
    const TNetSndParam dst = Destination(sink.port);
    EXPECT_EQ(enc.SetNetSndParam(&dst), 0);
    EXPECT_EQ(enc.StartCap(1), 0);
    EXPECT_EQ(enc.Status()->m_bAudioCapStart, 1u);
    EXPECT_EQ(enc.StartAudioEnc(), 0);
    EXPECT_EQ(enc.SetSSRC(0), 0);
    ASSERT_TRUE(sink.Next(&p));
    EXPECT_EQ(p.pt, 8);
    EXPECT_EQ(p.payload.size(), 240u);

    // Removing the destinations stops the packets while sending stays on.
    EXPECT_EQ(enc.SetNetSndParam(nullptr), 0);
    EXPECT_EQ(enc.Status()->m_tAudioSendParam.m_byNum, 0);
    sink.Drain(100);
    EXPECT_FALSE(sink.Next(&p, 300));
    EXPECT_EQ(enc.Status()->m_bAudioSendStart, 1u);
}

TEST(TalkBack, ModeChangeWhileSendingKeepsTheDestinationWithANewSsrc) {
    PrepareCapture("modechange", 8000, 1);
    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    CVxvEncoder enc;
    StartTalkBack(enc, 5, sink.port, 0x1234);
    Packet p;
    ASSERT_TRUE(sink.Next(&p));
    EXPECT_EQ(p.pt, 8);
    EXPECT_EQ(p.ssrc, 0x1234u);
    // Selecting the current mode again does nothing.
    EXPECT_EQ(enc.SetAudioEncMode(5), 0);
    ASSERT_TRUE(sink.Next(&p));
    EXPECT_EQ(p.ssrc, 0x1234u);

    EXPECT_EQ(enc.SetAudioEncMode(6), 0);
    std::vector<Packet> after;
    for (int i = 0; i < 40 && after.size() < 5; ++i)
        if (sink.Next(&p) && p.pt == 0) after.push_back(p);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_NE(after[0].ssrc, 0x1234u);
    EXPECT_EQ(after[0].ext[2], 6);
    // The mode change put the volume back to its unity value.
    u8 v = 0;
    EXPECT_EQ(enc.GetAudioVolume(&v), 0);
    EXPECT_EQ(v, 255);
}

TEST(TalkBack, WatchdogRestartsACaptureThatStoppedDelivering) {
    PrepareCapture("watchdog", 8000, 1);
    CVxvAudioEnc::SetWatchdogPeriod(300);
    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    CVxvEncoder enc;
    StartTalkBack(enc, 5, sink.port);
    Packet p;
    ASSERT_TRUE(sink.Next(&p));
    EXPECT_EQ(enc.StopCap(1), 0);  // pauses the device
    sink.Drain(100);
    // Two watchdog periods without a buffer restart it.
    EXPECT_TRUE(sink.Next(&p, 3000));
    EXPECT_EQ(p.pt, 8);
    CVxvAudioEnc::SetWatchdogPeriod(10000);
}

TEST(TalkBack, ModesWithoutAnEncoderFailAndLeaveNoMode) {
    PrepareCapture("nomode", 8000, 1);
    mntest::Library lib;
    // G.723.1 at 5.3 kbit/s, G.728, G.729, G.722.1 Annex C and 0x7A22 have no encoder here.
    for (u8 mode : {u8(8), u8(9), u8(11), u8(12), u8(17)}) {
        SCOPED_TRACE(int(mode));
        CVxvEncoder enc;
        ASSERT_EQ(enc.CreateEncoder(nullptr, 0, 0, 1), 0);
        EXPECT_NE(enc.SetAudioEncMode(mode), 0);
        EXPECT_EQ(enc.Status()->m_bAudioCapStart, 0u);
        EXPECT_EQ(enc.Engine()->AudioEnc().AudioMode(), kNoAudioMode);
        EXPECT_NE(enc.StartAudioEnc(), 0);
        // A working mode can still be selected afterwards.
        EXPECT_EQ(enc.SetAudioEncMode(5), 0);
        EXPECT_EQ(enc.Status()->m_bAudioCapStart, 1u);
    }
}

TEST(TalkBack, ShellShowsTheStatusOfTheNewestEncoder) {
    PrepareCapture("shell", 8000, 1);
    mntest::ScreenCapture& screen = mntest::ScreenCapture::Get();
    mntest::Library lib;
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    {
        CVxvEncoder enc;
        StartTalkBack(enc, 5, sink.port);
        screen.Clear();
        encodershow();
        const std::string text = screen.After("视频目的地址数");
        EXPECT_NE(text.find("     音频捕获:1\n"), std::string::npos) << text;
        EXPECT_NE(text.find("     音频编码:1\n"), std::string::npos);
        EXPECT_NE(text.find("     音频发送:1\n"), std::string::npos);
        EXPECT_NE(text.find("     视频捕获:0\n"), std::string::npos);
        EXPECT_NE(text.find("     音频目的地址数:1\n"), std::string::npos);
        const std::string remote = "         远端地址 RTP: 127.0.0.1:" + std::to_string(sink.port) +
                                   ",RTCP: 127.0.0.1:" + std::to_string(sink.port + 1) + "\n\n";
        EXPECT_NE(text.find(remote), std::string::npos) << text;
        EXPECT_NE(text.find("     视频目的地址数:0\n"), std::string::npos);

        // Capture start and stop traces at level 2 only. Capture already runs after the
        // mode selection, so StartCap (1) does nothing until StopCap (1) paused it.
        enclogon(2);
        screen.Clear();
        enc.StartCap(1);
        EXPECT_TRUE(screen.WaitFor("StartAudioCap m_byCapType:1 m_bStartAudioCap:1..."));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // no restart: a slow machine only lets this pass
        EXPECT_EQ(screen.Text().find("RestartCap"), std::string::npos);
        enc.StopCap(1);
        EXPECT_TRUE(screen.WaitFor("[StopAudioCap] PauseCap bRet=1   \n"));
        EXPECT_TRUE(screen.WaitFor("[StopAudioCap] bRet=1 ....."));
        screen.Clear();
        enc.StartCap(1);
        EXPECT_TRUE(screen.WaitFor("StartAudioCap RestartCap bRet=1   \n"));
        EXPECT_TRUE(screen.WaitFor("StartAudioCap bRet=1 ....."));  // the last line: nothing more is on its way
        enclogoff();
        screen.Clear();
        enc.StopCap(1);
        enc.StartCap(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // silent with the log off, as above
        EXPECT_EQ(screen.Text().find("AudioCap"), std::string::npos);

        screen.Clear();
        checkaudin();
        EXPECT_TRUE(screen.WaitFor("音频采集能力 Ok\t 1\n"));
        EXPECT_EQ(setftype(5), 5);
        EXPECT_EQ(setftype(4), 4);
        EXPECT_EQ(g_nEncFrameType, 5);
    }
    screen.Clear();
    encodershow();
    EXPECT_TRUE(screen.WaitFor("     ***********无状态**************      \n"));
}

TEST(TalkBack, EncoderAloneKeepsTheMediaLibraryUntilItsSenderIsGone) {
    PrepareCapture("alone", 8000, 1);
    RtpSink sink;
    ASSERT_TRUE(sink.ok);
    // No other user of the media library: the encoder's engine starts and releases it.
    for (int round = 0; round < 2; ++round) {
        CVxvEncoder enc;
        StartTalkBack(enc, 5, sink.port);
        Packet p;
        ASSERT_TRUE(sink.Next(&p));
        EXPECT_EQ(p.pt, 8);
    }
}

}  // namespace
