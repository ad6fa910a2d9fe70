// Live panes: CPU and resident memory of 1, 16 and 64 play windows receiving, decoding and
// drawing the simulated NVR's live RTP streams (320 x 240 H.264 at 25 frames a second),
// side by side in the same run with ffplay playing the same number of the same streams
// (each ffplay a process of its own, its CPU read from /proc). And the glass-to-glass
// latency of one pane: every source frame carries its number as a row of black and white
// blocks; the time from sending a frame to seeing its number in the play window's pixels,
// beside the time to ffmpeg's decoded picture of the same RTP stream.
//
// The CPU pair is a rough one, kept for the memory and latency figures around it: these play
// windows are headless (the window layer composes nothing and sends nothing to a screen) and
// their frames are counted as received, while every ffplay draws into an X server. The
// like-for-like comparisons, both sides drawing on one Xvfb and counted from the screen, are
// bench_desk_panes and bench_desk_app; the ratio table reads those.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/tests/sim_clip.h"
#include "media/transport/media_snd.h"
#include "testing/support/clip_support.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "platform/osp/osp.h"
#include "testing/xvfb/xvfb_server.h"

extern char** environ;

namespace {

constexpr int kW = 320, kH = 240;
constexpr double kMeasureSeconds = 3.0;

bool ClipReady() {
    static const bool ok = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        OspInit(0, 0, nullptr, 512, 1024);
        char tmpl[] = "/tmp/bench_liveview_XXXXXX";
        return mkdtemp(tmpl) && SetSimClip(tmpl, 50, kW, kH);
    }();
    return ok;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double RssMb(pid_t pid = 0) {
    std::ifstream f(pid ? "/proc/" + std::to_string(pid) + "/statm" : std::string("/proc/self/statm"));
    long pages = 0, rss = 0;
    f >> pages >> rss;
    return rss * (double)sysconf(_SC_PAGESIZE) / (1 << 20);
}

double ProcCpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < s.size()) {
        size_t sp = s.find(' ', pos);
        fields.push_back(s.substr(pos, sp - pos));
        if (sp == std::string::npos) break;
        pos = sp + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13) return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / (double)sysconf(_SC_CLK_TCK);
}

// A free block of even ports, 4 per stream.
uint16_t FreeBase(int streams) {
    for (uint16_t base = 12000; base < 30000; base += 512) {
        bool free = true;
        for (int i = 0; i < streams * 4 && free; i++) free = ProbeUdpPort((uint16_t)(base + i)) == 1;
        if (free) return base;
    }
    return 0;
}

void StartStreams(uint16_t base, int n) {
    for (int i = 0; i < n; i++)
        nvrsim::CSimLiveMedia::Instance().Start(htonl(INADDR_LOOPBACK), (uint16_t)(base + 4 * i));
}

void BM_LivePanes(benchmark::State& state) {
    const int n = (int)state.range(0);
    if (!ClipReady()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    const uint16_t base = FreeBase(n);
    const double rss0 = RssMb();
    std::vector<std::unique_ptr<CMonitorWndPanePlay>> plays;
    std::vector<HWND> wnds;
    for (int i = 0; i < n; i++) {
        HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, (i % 8) * 160, (i / 8) * 120, 160, 120,
                                 nullptr, nullptr, nullptr, nullptr);
        wnds.push_back(h);
        auto p = std::make_unique<CMonitorWndPanePlay>(i, h);
        if (p->CreateDecoder() == 0) {
            state.SkipWithError("decoder");
            return;
        }
        TMediaRcvAddr a{};
        a.tVideoRtp = {(uint16_t)(base + 4 * i), htonl(INADDR_LOOPBACK)};
        a.tVideoRtcp = {(uint16_t)(base + 4 * i + 1), htonl(INADDR_LOOPBACK)};
        p->SetNetParam(a);
        p->SetAudioVideo(false);
        p->StartPlay();
        plays.push_back(std::move(p));
    }
    StartStreams(base, n);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    double cpu = 0, wall = 0;
    uint64_t frames0 = 0, frames1 = 0;
    for (auto _ : state) {
        TDecoderStatis st{};
        frames0 = 0;
        for (auto& p : plays) frames0 += p->GetStatis(&st) ? st.m_dwVideoRecvFrame : 0;
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        cpu += CpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames1 = 0;
        for (auto& p : plays) frames1 += p->GetStatis(&st) ? st.m_dwVideoRecvFrame : 0;
    }
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    state.counters["rss_mb"] = RssMb() - rss0;
    state.counters["fps_per_pane"] = (double)(frames1 - frames0) / kMeasureSeconds / n;
    nvrsim::CSimLiveMedia::Instance().StopAll();
    plays.clear();
    for (HWND h : wnds) DestroyWindow(h);
}
BENCHMARK(BM_LivePanes)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// ffplay on the same RTP streams: one process per stream, reading an SDP of the stream.
void BM_FfplayPanes(benchmark::State& state) {
    const int n = (int)state.range(0);
    if (!ClipReady()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    const uint16_t base = FreeBase(n);
    char tmpl[] = "/tmp/bench_ffplay_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("temp");
        return;
    }
    // ffplay draws on an X server of its own: SDL's dummy video has no renderer, and an ffplay
    // without one does not decode at all. The players get the display; this process keeps its own.
    // One server for every row, ended with the program (its destructor stops it).
    static corvane_test::XvfbServer server;
    static corvane_test::XvfbServer* xvfb = server.Start("1920x1080x24") ? &server : nullptr;
    if (!xvfb) {
        state.SkipWithError("no Xvfb for ffplay");
        return;
    }
    const char* oldDisplay = getenv("DISPLAY");
    const std::string keptDisplay = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    std::vector<pid_t> pids;
    for (int i = 0; i < n; i++) {
        const std::string sdp = std::string(tmpl) + "/s" + std::to_string(i) + ".sdp";
        std::ofstream(sdp) << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=pane\nc=IN IP4 127.0.0.1\nt=0 0\nm=video "
                           << base + 4 * i << " RTP/AVP 106\na=rtpmap:106 H264/90000\n";
        pid_t p = Spawn({"ffplay", "-loglevel", "quiet", "-protocol_whitelist", "file,udp,rtp", "-an", "-x", "160",
                         "-y", "120", sdp});
        if (p < 0) {
            state.SkipWithError("ffplay missing");
            break;
        }
        pids.push_back(p);
    }
    if (oldDisplay)
        setenv("DISPLAY", keptDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    StartStreams(base, n);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    double cpu = 0, wall = 0, rss = 0;
    for (auto _ : state) {
        double c0 = 0, c1 = 0;
        for (pid_t p : pids) c0 += ProcCpuSeconds(p);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        for (pid_t p : pids) c1 += ProcCpuSeconds(p);
        cpu += c1 - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (pid_t p : pids) rss += RssMb(p);
    }
    state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["rss_mb"] = rss;
    // A player that decodes costs CPU; one that only waits (no picture size found in the
    // stream) is no baseline, and says so rather than give a ratio.
    if (wall > 0 && 100.0 * cpu / wall < 1.0 * n)
        state.SkipWithError(
            ("ffplay did not decode the streams (" + std::to_string(100.0 * cpu / wall) + " %)").c_str());
    nvrsim::CSimLiveMedia::Instance().StopAll();
    for (pid_t p : pids) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
    }
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_FfplayPanes)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- glass-to-glass latency ----

constexpr int kCodeFrames = 50, kCodeBits = 6, kBlock = 40, kBlockY = 40;

int BlockX(int bit) { return 20 + bit * 48; }

// A clip whose frame i shows i in binary: block b white when bit b is set.
bool MakeClockClip(const std::string& dir, std::vector<nvrsim::TSimFrame>* out) {
    const std::string raw = dir + "/clock.yuv", clip = dir + "/clock.h264";
    {
        std::ofstream f(raw, std::ios::binary);
        std::vector<uint8_t> pic(kW * kH * 3 / 2, 128);
        for (int i = 0; i < kCodeFrames; ++i) {
            std::fill(pic.begin(), pic.begin() + kW * kH, 128);
            for (int b = 0; b < kCodeBits; ++b)
                for (int y = kBlockY; y < kBlockY + kBlock; ++y)
                    std::fill_n(&pic[y * kW + BlockX(b)], kBlock, (i >> b & 1) ? 235 : 16);
            f.write(reinterpret_cast<const char*>(pic.data()), (std::streamsize)pic.size());
        }
    }
    if (!codectest::Run("ffmpeg -nostdin -loglevel quiet -y -f rawvideo -pix_fmt yuv420p -s 320x240 -r 25 -i '" + raw +
                        "' -c:v libx264 -preset veryfast -tune zerolatency -g 10 -bf 0 -x264-params aud=1 -f h264 '" +
                        clip + "'"))
        return false;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clip))) {
        nvrsim::TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        out->push_back(std::move(f));
    }
    return (int)out->size() == kCodeFrames;
}

// The frame number read from a picture by a luma function at clip coordinates; -1 when a
// block is neither black nor white (a picture between frames or not yet drawn).
template <class Luma>
int ReadCode(Luma luma) {
    int code = 0;
    for (int b = 0; b < kCodeBits; ++b) {
        const int v = luma(BlockX(b) + kBlock / 2, kBlockY + kBlock / 2);
        if (v > 180)
            code |= 1 << b;
        else if (v > 70)
            return -1;
    }
    return code < kCodeFrames ? code : -1;
}

struct TLatency {
    std::mutex m;
    std::vector<double> ms;
    void Add(double v) {
        std::lock_guard<std::mutex> g(m);
        ms.push_back(v);
    }
    double Median() {
        std::lock_guard<std::mutex> g(m);
        if (ms.empty()) return -1;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

using TClock = std::chrono::steady_clock;

double MsSince(int64_t ns) { return (double)(TClock::now().time_since_epoch().count() - ns) / 1e6; }

void BM_GlassToGlassOnePane(benchmark::State& state) {
    char tmpl[] = "/tmp/bench_g2g_XXXXXX";
    std::vector<nvrsim::TSimFrame> clip;
    if (!ClipReady() || !mkdtemp(tmpl) || !MakeClockClip(tmpl, &clip)) {
        state.SkipWithError("no clock clip (ffmpeg missing?)");
        return;
    }
    const uint16_t base = FreeBase(2);
    // The pane: a plain top-level window that the play window draws into.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchG2GPane";
        return RegisterClassA(&wc) != 0;
    }();
    HWND h = registered ? CreateWindowExA(0, "BenchG2GPane", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                          nullptr, nullptr)
                        : nullptr;
    if (!h) {
        state.SkipWithError("window");
        return;
    }
    auto play = std::make_unique<CMonitorWndPanePlay>(0, h);
    TMediaRcvAddr a{};
    a.tVideoRtp = {base, htonl(INADDR_LOOPBACK)};
    a.tVideoRtcp = {(uint16_t)(base + 1), htonl(INADDR_LOOPBACK)};
    if (play->CreateDecoder() == 0 || !play->SetNetParam(a)) {
        state.SkipWithError("decoder");
        return;
    }
    play->SetAudioVideo(false);
    play->StartPlay();
    // ffmpeg on the same stream, its decoded grey pictures read from a pipe.
    const std::string sdp = std::string(tmpl) + "/g.sdp";
    std::ofstream(sdp) << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=pane\nc=IN IP4 127.0.0.1\nt=0 0\nm=video " << base + 4
                       << " RTP/AVP 106\na=rtpmap:106 H264/90000\n";
    int fds[2];
    pid_t ff = -1;
    if (pipe(fds) == 0) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"ffmpeg",       "-nostdin", "-loglevel", "quiet",    "-protocol_whitelist",
                                         "file,udp,rtp", "-fflags",  "nobuffer",  "-flags",   "low_delay",
                                         "-i",           sdp,        "-f",        "rawvideo", "-pix_fmt",
                                         "gray",         "-"};
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&ff, "ffmpeg", &fa, nullptr, argv.data(), environ) != 0) ff = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
    }
    // The sender: both destinations get every packet at once; the send time of each frame
    // number is kept.
    std::array<std::atomic<int64_t>, kCodeFrames> sent{};
    std::atomic<bool> stop{false};
    CVxvMediaSnd snd;
    TNetSndParam p{};
    p.m_byNum = 2;
    for (int d = 0; d < 2; ++d) {
        p.m_tRemoteNet[d].m_dwRTPAddr = htonl(INADDR_LOOPBACK);
        p.m_tRemoteNet[d].m_wRTPPort = (uint16_t)(base + 4 * d);
        p.m_tRemoteNet[d].m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
        p.m_tRemoteNet[d].m_wRTCPPort = (uint16_t)(base + 4 * d + 1);
    }
    if (snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x5157) != 0 || snd.SetNetSndParam(p) != 0) {
        state.SkipWithError("sender");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // ffmpeg opens its socket
    std::thread sender([&] {
        for (uint32_t i = 0; !stop; ++i) {
            const nvrsim::TSimFrame& fr = clip[i % clip.size()];
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_H264;
            f.m_pData = const_cast<u8*>(fr.bytes.data());
            f.m_dwDataSize = (u32)fr.bytes.size();
            f.m_byFrameRate = 25;
            f.m_dwFrameID = i + 1;
            f.m_dwTimeStamp = i * 3600;
            f.m_bKeyFrame = fr.bKey;
            f.m_wVideoWidth = kW;
            f.m_wVideoHeight = kH;
            sent[i % kCodeFrames] = TClock::now().time_since_epoch().count();
            snd.Send(&f);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    TLatency ours, theirs;
    std::thread reader([&] {
        if (ff < 0) return;
        std::vector<uint8_t> pic(kW * kH);
        int last = -1;
        for (;;) {
            size_t got = 0;
            while (got < pic.size()) {
                ssize_t n = read(fds[0], pic.data() + got, pic.size() - got);
                if (n <= 0) return;
                got += (size_t)n;
            }
            const int code = ReadCode([&](int x, int y) { return (int)pic[y * kW + x]; });
            if (code >= 0 && code != last) theirs.Add(MsSince(sent[code]));
            last = code;
        }
    });
    for (auto _ : state) {
        const auto end = TClock::now() + std::chrono::duration<double>(kMeasureSeconds);
        int last = -1;
        corvane::win32::Image img;
        while (TClock::now() < end) {
            if (corvane::win32::CaptureWindow(h, &img) && img.width > 0 && img.height > 0) {
                const int code = ReadCode([&](int x, int y) {
                    const uint32_t px = img.pixels[(size_t)(y * img.height / kH) * img.width + x * img.width / kW];
                    return (int)(((px >> 16 & 0xFF) * 3 + (px >> 8 & 0xFF) * 6 + (px & 0xFF)) / 10);
                });
                if (code >= 0 && code != last) ours.Add(MsSince(sent[code]));
                last = code;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    stop = true;
    sender.join();
    if (ff > 0) {
        kill(ff, SIGTERM);
        waitpid(ff, nullptr, 0);
    }
    reader.join();
    close(fds[0]);
    state.counters["pane_ms"] = ours.Median();
    state.counters["pane_frames"] = (double)ours.ms.size();
    state.counters["ffmpeg_ms"] = theirs.Median();
    state.counters["ffmpeg_frames"] = (double)theirs.ms.size();
    play.reset();
    DestroyWindow(h);
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_GlassToGlassOnePane)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
