// Real peers on loopback: ffmpeg makes an H.264 clip at test time; GStreamer decodes what our
// sender sends and packetises what our receiver assembles; ffprobe accepts the PS and TS
// writers' output and ffmpeg decodes the assembled frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "media/transport/tsps.h"
#include "media/transport/tests/test_util.h"

extern char** environ;

namespace {
using Bytes = std::vector<u8>;
using namespace mntest;
namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/medianet-peer-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& n) const { return path + "/" + n; }
    std::string path;
};

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCmd(const std::vector<std::string>& args) { return Wait(Spawn(args)); }

// A program a test started, ended by its id however the test leaves (a failed assertion
// included, which would otherwise leave it holding the test's output open): an interrupt
// first, so that GStreamer finishes its file, then a kill when it has not ended in 10 s.
class CSpawned {
public:
    explicit CSpawned(pid_t pid) : m_pid(pid) {}
    ~CSpawned() { End(); }
    CSpawned(const CSpawned&) = delete;
    CSpawned& operator=(const CSpawned&) = delete;
    pid_t Pid() const { return m_pid; }
    void End() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGINT);
        for (int i = 0; i < 200 && waitpid(m_pid, nullptr, WNOHANG) != m_pid; i++) {
            if (i == 199) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Waits until some process has a UDP socket bound to the port (the peer is ready to receive).
bool WaitUdpBound(u16 port, int ms = 20000) {
    char hex[8];
    snprintf(hex, sizeof hex, ":%04X", port);
    for (int waited = 0; waited < ms; waited += 50) {
        std::ifstream in("/proc/net/udp");
        std::string line;
        while (std::getline(in, line)) {
            size_t colon = line.find(':', line.find(':') + 1);
            if (colon != std::string::npos && line.compare(colon, 5, hex) == 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// True when no datagram waits in the receive queue of the UDP socket bound to the port (its
// reader has taken everything sent so far), or when no such socket is there.
bool UdpQueueEmpty(u16 port) {
    char hex[8];
    snprintf(hex, sizeof hex, ":%04X", port);
    std::ifstream in("/proc/net/udp");
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':', line.find(':') + 1);
        if (colon == std::string::npos || line.compare(colon, 5, hex) != 0) continue;
        // sl local rem st tx_queue:rx_queue ...
        std::istringstream fields(line);
        std::string sl, local, remote, state, queues;
        fields >> sl >> local >> remote >> state >> queues;
        size_t sep = queues.find(':');
        if (sep != std::string::npos && std::stoul(queues.substr(sep + 1), nullptr, 16) != 0) return false;
    }
    return true;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Access units of an Annex B stream with access unit delimiters, each rewritten with 4-byte
// start codes and without the delimiter.
std::vector<Bytes> AccessUnits(const Bytes& s) {
    std::vector<Bytes> aus;
    std::vector<std::pair<size_t, size_t>> nals;  // payload start, end
    size_t i = 0;
    while (i + 3 <= s.size()) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            if (!nals.empty()) nals.back().second = (i > 0 && s[i - 1] == 0) ? i - 1 : i;
            nals.push_back({i + 3, s.size()});
            i += 3;
        } else {
            ++i;
        }
    }
    Bytes cur;
    for (auto& n : nals) {
        u8 type = s[n.first] & 0x1F;
        if (type == 9) {
            if (!cur.empty()) aus.push_back(cur);
            cur.clear();
            continue;
        }
        cur.insert(cur.end(), {0, 0, 0, 1});
        cur.insert(cur.end(), s.begin() + static_cast<long>(n.first), s.begin() + static_cast<long>(n.second));
    }
    if (!cur.empty()) aus.push_back(cur);
    return aus;
}

class Peers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunCmd({"ffmpeg",
                          "-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          "testsrc=size=320x240:rate=25",
                          "-frames:v",
                          "50",
                          "-pix_fmt",
                          "yuv420p",
                          "-c:v",
                          "libx264",
                          "-profile:v",
                          "baseline",
                          "-g",
                          "25",
                          "-bf",
                          "0",
                          "-bsf:v",
                          "h264_metadata=aud=insert",
                          "-f",
                          "h264",
                          dir / "clip.h264"}),
                  0);
        aus = AccessUnits(ReadFile(dir / "clip.h264"));
        ASSERT_EQ(aus.size(), 50u);
    }
    static bool IsKey(const Bytes& au) {
        for (size_t i = 0; i + 4 < au.size(); ++i)
            if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1 && (au[i + 3] & 0x1F) == 5) return true;
        return false;
    }
    TempDir dir;
    std::vector<Bytes> aus;
};

TEST_F(Peers, GStreamerDecodesWhatOurSenderSends) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 port = FreePortPair(), local = FreePortPair();
    std::string out = dir / "decoded.yuv";
    CSpawned gst(Spawn({"gst-launch-1.0", "-q", "-e", "udpsrc", "port=" + std::to_string(port), "address=127.0.0.1",
                        "caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=106", "!",
                        "rtph264depay", "!", "avdec_h264", "!", "videoconvert", "!", "video/x-raw,format=I420", "!",
                        "filesink", "buffer-mode=2", "location=" + out}));
    ASSERT_GT(gst.Pid(), 0);
    ASSERT_TRUE(WaitUdpBound(port));
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(524288, 4000000, 25, MEDIA_TYPE_H264, 0), 0);
    TNetSndParam p = SndParam(local, port);
    ASSERT_EQ(snd.SetNetSndParam(p), 0);
    const size_t frameBytes = 320 * 240 * 3 / 2;
    auto decoded = [&] {
        struct stat st {};
        return stat(out.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) / frameBytes : 0;
    };
    u32 ts = 0;
    auto send = [&](const Bytes& au) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = const_cast<u8*>(au.data());
        f.m_dwDataSize = static_cast<u32>(au.size());
        f.m_dwTimeStamp = ts;
        f.m_byFrameRate = 25;
        f.m_bKeyFrame = IsKey(au);
        ts += 3600;
        return snd.Send(&f);
    };
    // The pipeline may still be starting when its socket is bound: repeat the first key frame
    // until GStreamer has decoded one, so that none of the clip is sent into a pipeline that
    // drops it.
    for (int k = 0; k < 400 && decoded() == 0; ++k) {
        ASSERT_EQ(send(aus[0]), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const size_t before = decoded();
    ASSERT_GT(before, 0u);
    for (const Bytes& au : aus) {
        ASSERT_EQ(send(au), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // Every datagram is in GStreamer's socket once Send returns; its end of stream follows
    // whatever it has read, so it is stopped once it has read them all.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return UdpQueueEmpty(port); }, 30000));
    gst.End();
    // Every frame of the clip but possibly the last, still in the decoder when it was
    // stopped, is decoded (warm-up frames still in flight only add to the count).
    EXPECT_GE(decoded(), before + 48);
}

TEST_F(Peers, OurReceiverAssemblesGStreamerPacketsIntoDecodableFrames) {
    Library lib;
    ASSERT_TRUE(lib.ok);
    ASSERT_EQ(RunCmd({"ffmpeg", "-v", "error", "-y", "-f", "h264", "-r", "25", "-i", dir / "clip.h264", "-c", "copy",
                      dir / "clip.mp4"}),
              0);
    u16 port = FreePortPair();
    Collector got;
    CVxvMediaRcv rcv;
    ASSERT_EQ(rcv.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(port)), 0);
    rcv.StartRcv();
    ASSERT_EQ(RunCmd({"gst-launch-1.0", "-q", "filesrc", "location=" + (dir / "clip.mp4"), "!", "qtdemux", "!",
                      "h264parse", "!", "rtph264pay", "aggregate-mode=none", "config-interval=-1", "pt=106", "mtu=1400",
                      "!", "udpsink", "host=127.0.0.1", "port=" + std::to_string(port), "sync=true"}),
              0);
    ASSERT_TRUE(got.WaitFor(49, 30000));
    auto list = got.Take();
    std::string out = dir / "assembled.h264";
    {
        std::ofstream f(out, std::ios::binary);
        for (auto& fr : list) f.write(reinterpret_cast<const char*>(fr.data.data()), static_cast<long>(fr.data.size()));
    }
    EXPECT_TRUE(list[0].key);
    EXPECT_EQ(list[0].width, 320);
    EXPECT_EQ(list[0].height, 240);
    std::string n =
        Capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
                out + "'");
    EXPECT_GE(std::atoi(n.c_str()), 49) << n;
}

// The NAL units of an Annex B stream as (offset of the start code, payload start, payload end);
// start codes are 00 00 01 or 00 00 00 01.
std::vector<std::array<size_t, 3>> NalUnits(const Bytes& s) {
    std::vector<std::array<size_t, 3>> nals;
    for (size_t i = 0; i + 3 <= s.size(); ++i) {
        if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1) continue;
        size_t sc = (i > 0 && s[i - 1] == 0) ? i - 1 : i;
        if (!nals.empty()) nals.back()[2] = sc;
        nals.push_back({sc, i + 3, s.size()});
        i += 2;
    }
    return nals;
}

// The stream as x264 wrote it, cut into access units without touching a byte: a new unit
// begins at the first non-slice NAL unit behind a slice, or at a slice with first_mb_in_slice 0
// behind a slice.
std::vector<Bytes> RawAccessUnits(const Bytes& s) {
    std::vector<Bytes> aus;
    auto nals = NalUnits(s);
    size_t auStart = 0;
    bool prevSlice = false;
    for (size_t k = 0; k < nals.size(); ++k) {
        u8 type = s[nals[k][1]] & 0x1F;
        bool slice = type == 1 || type == 5;
        bool firstMb = slice && nals[k][1] + 1 < s.size() && (s[nals[k][1] + 1] & 0x80);
        if (k > 0 && prevSlice && (!slice || firstMb)) {
            aus.emplace_back(s.begin() + static_cast<long>(auStart), s.begin() + static_cast<long>(nals[k][0]));
            auStart = nals[k][0];
        }
        prevSlice = slice;
    }
    if (!nals.empty()) aus.emplace_back(s.begin() + static_cast<long>(auStart), s.end());
    return aus;
}

// The same access unit with every NAL unit behind a 4-byte start code.
Bytes WithFourByteStartCodes(const Bytes& au) {
    Bytes out;
    for (auto& n : NalUnits(au)) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), au.begin() + static_cast<long>(n[1]), au.begin() + static_cast<long>(n[2]));
    }
    return out;
}

// x264 puts 4-byte start codes in front of the parameter sets and 3-byte ones in front of the
// SEI and the IDR slice behind them: sent through our sender as written, the key frames still
// arrive marked and every NAL unit arrives whole.
TEST(RealX264, KeyFramesBehindThreeByteStartCodesArriveMarked) {
    TempDir dir;
    ASSERT_EQ(RunCmd({"ffmpeg",
                      "-v",
                      "error",
                      "-y",
                      "-f",
                      "lavfi",
                      "-i",
                      "testsrc=size=320x240:rate=25",
                      "-frames:v",
                      "40",
                      "-pix_fmt",
                      "yuv420p",
                      "-c:v",
                      "libx264",
                      "-g",
                      "10",
                      "-bf",
                      "0",
                      "-f",
                      "h264",
                      dir / "raw.h264"}),
              0);
    Bytes stream = ReadFile(dir / "raw.h264");
    auto aus = RawAccessUnits(stream);
    ASSERT_EQ(aus.size(), 40u);
    bool sawThreeByteIdr = false;
    for (auto& n : NalUnits(stream))
        if ((stream[n[1]] & 0x1F) == 5 && n[1] - n[0] == 3) sawThreeByteIdr = true;
    ASSERT_TRUE(sawThreeByteIdr) << "the clip no longer mixes start-code lengths";

    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 rcvPort = FreePortPair(), sndPort = FreePortPair();
    Collector got;
    CVxvMediaRcv rcv;
    ASSERT_EQ(rcv.Create(524288, &Collector::Proc, got.Ctx(), 0), 0);
    ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort, Loopback(), static_cast<u16>(sndPort + 1))), 0);
    ASSERT_EQ(rcv.StartRcv(), 0);
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(524288, 8000000, 25, MEDIA_TYPE_H264, 0x4444), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, rcvPort)), 0);
    for (size_t i = 0; i < aus.size(); ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = aus[i].data();
        f.m_dwDataSize = static_cast<u32>(aus[i].size());
        f.m_dwTimeStamp = static_cast<u32>(3600 * (i + 1));
        f.m_byFrameRate = 25;
        f.m_wVideoHeight = 240;
        ASSERT_EQ(snd.Send(&f), 0);
        for (int t = 0; t < 5; ++t) {
            TFrameHdr tick{};
            snd.Send(&tick, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got.WaitFor(aus.size()));
    auto list = got.Take();
    size_t keys = 0;
    for (size_t i = 0; i < aus.size(); ++i) {
        SCOPED_TRACE(i);
        bool idr = false;
        for (auto& n : NalUnits(aus[i])) idr |= (aus[i][n[1]] & 0x1F) == 5;
        EXPECT_EQ(bool(list[i].key), idr);
        keys += idr;
        EXPECT_EQ(list[i].data, WithFourByteStartCodes(aus[i]));
        EXPECT_EQ(list[i].width, 320);
        EXPECT_EQ(list[i].height, 240);
    }
    EXPECT_GE(keys, 4u);
}

TEST_F(Peers, FfprobeAcceptsProgramAndTransportStreams) {
    for (u32 type : {TSPS_STREAM_PS, TSPS_STREAM_TS}) {
        SCOPED_TRACE(type);
        std::string path = dir / (type == TSPS_STREAM_PS ? "out.mpg" : "out.ts");
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        auto out = [](u8* d, u32 n, void* ctx, TTspsFrame*) { fwrite(d, 1, n, static_cast<FILE*>(ctx)); };
        TSPSHANDLE h = TspsWriteOpen(type, out, f, 0);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(TspsWriteSetProgram(h, 106, 8), 0);
        Bytes audio(320, 0xD5);
        for (size_t i = 0; i < aus.size(); ++i) {
            TTspsFrame fr{};
            fr.m_byMediaType = 106;
            fr.m_pData = aus[i].data();
            fr.m_dwDataSize = static_cast<u32>(aus[i].size());
            fr.m_dwTimeStamp = static_cast<u32>(90000 + 3600 * i);
            fr.m_bKeyFrame = IsKey(aus[i]);
            ASSERT_EQ(TspsWriteWriteFrame(h, &fr), 0);
            TTspsFrame fa{};
            fa.m_byMediaType = 8;
            fa.m_pData = audio.data();
            fa.m_dwDataSize = 320;
            fa.m_dwTimeStamp = static_cast<u32>(90000 + 3600 * i);
            ASSERT_EQ(TspsWriteWriteFrame(h, &fa), 0);
        }
        TspsWriteWriteEnd(h);
        TspsWriteClose(h);
        fclose(f);
        std::string codec =
            Capture("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 '" + path + "'");
        EXPECT_NE(codec.find("h264"), std::string::npos) << codec;
        std::string n = Capture(
            "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
            path + "'");
        EXPECT_GE(std::atoi(n.c_str()), 49) << n;
    }
}

}  // namespace
