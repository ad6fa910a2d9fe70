// Live panes: CPU and resident memory of 1, 16 and 64 play windows receiving, decoding and
// drawing the simulated NVR's live RTP streams (320 x 240 H.264 at 25 frames a second),
// side by side in the same run with ffplay playing the same number of the same streams
// (each ffplay a process of its own, its CPU read from /proc).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/tests/sim_clip.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "platform/osp/osp.h"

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
    std::vector<pid_t> pids;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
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
    nvrsim::CSimLiveMedia::Instance().StopAll();
    for (pid_t p : pids) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
    }
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_FfplayPanes)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
