// Live panes as the operator sees them: a wall of play windows in one main window, shown by
// the SDL window back end on an Xvfb server, beside as many ffplay processes playing the same
// RTP streams in windows of the same size at the same places on the same server. Both run as
// processes of their own, one after the other for each size (alternated), while this program
// sends the streams and reads the screen back.
//
// Per size: CPU per pane (the process's CPU over the panes), frames drawn per second per pane
// (every source frame carries its number as a row of black and white blocks; a pane's number
// is read from the screen and each new number counts), the busiest thread and the UI thread's
// share of a core (ours), resident memory, and the frames the panes showed.
//
// `bench_desk_panes --wall PANES COLUMNS PANE_W PANE_H BASE_PORT` is the wall itself (the
// child process): it plays until its standard input closes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_memory.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_ports.h"
#include "media/codec/decoder.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// Last: Xlib defines names (None, Window, Status) that the headers above use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kCodeFrames = 50, kCodeBits = 6;
constexpr double kFramePeriodMs = 40;  // the simulator's 25 frames a second
constexpr double kWarmSeconds = 2.5, kMeasureSeconds = 4.0;

// ---- the wall (child process) ----

// The frames of every pane at each stage inside the wall, summed over the panes: assembled
// by the receivers, gaps in the frame numbers the decoders saw, dropped because the queue was full,
// taken from the queue, decoded, and drawn into the windows.
struct TWallCounts {
    uint64_t received = 0, gaps = 0, queueFull = 0, taken = 0, decoded = 0, drawn = 0, minDrawn = ~0ull;
};

TWallCounts CountWall() {
    TWallCounts c;
    for (int slot = 0; slot < CVxvDecoder::kRegistrySlots; ++slot)
        CVxvDecoder::WithRegistered(u32(slot), [&c](CVxvDecoder& d) {
            TVideoFrameCounts n{};
            if (!d.GetVideoFrameCounts(&n)) return;
            TDecoderStatis s{};
            d.GetDecoderStatis(&s);
            c.received += n.dwReceived;
            c.gaps += s.m_dwIndexLose;
            c.queueFull += s.m_dwBufOverflow;
            c.taken += s.m_dwVideoRecvFrame;
            c.decoded += n.dwDecoded;
            c.drawn += n.dwDrawn;
            c.minDrawn = std::min<uint64_t>(c.minDrawn, n.dwDrawn);
        });
    return c;
}

int RunWall(int panes, int cols, int pw, int ph, int base) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!corvane::win32::SelectBackend("sdl")) return 3;
    OspInit(0, 0, nullptr, 512, 1024);
    g_bDrawIntervalLog = 1;  // the renderers count what they draw
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchDeskWall";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "BenchDeskWall", "wall", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, nullptr,
                               nullptr, nullptr, nullptr);
    if (!top) return 4;
    std::vector<std::unique_ptr<CMonitorWndPanePlay>> plays;
    for (int i = 0; i < panes; i++) {
        HWND h = CreateWindowExA(0, "BenchDeskWall", "", WS_CHILD | WS_VISIBLE, (i % cols) * pw, (i / cols) * ph, pw,
                                 ph, top, nullptr, nullptr, nullptr);
        auto p = std::make_unique<CMonitorWndPanePlay>(i, h);
        if (!h) return 5;
        if (p->CreateDecoder() == 0) return 6;
        TMediaRcvAddr a{};
        a.tVideoRtp = {(uint16_t)(base + 4 * i), htonl(INADDR_LOOPBACK)};
        a.tVideoRtcp = {(uint16_t)(base + 4 * i + 1), htonl(INADDR_LOOPBACK)};
        p->SetNetParam(a);
        p->SetAudioVideo(false);
        p->StartPlay();
        plays.push_back(std::move(p));
    }
    const DWORD ui = GetCurrentThreadId();
    // Each 's' on standard input asks for the counts; its end ends the wall.
    std::thread watch([ui] {
        char c;
        while (read(0, &c, 1) > 0) {
            if (c != 's') continue;
            const TWallCounts n = CountWall();
            printf("counts %llu %llu %llu %llu %llu %llu %llu\n", (unsigned long long)n.received,
                   (unsigned long long)n.gaps, (unsigned long long)n.queueFull, (unsigned long long)n.taken,
                   (unsigned long long)n.decoded, (unsigned long long)n.drawn, (unsigned long long)n.minDrawn);
            fflush(stdout);
        }
        PostThreadMessageA(ui, WM_QUIT, 0, 0);
    });
    fputs("ready\n", stdout);
    fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    watch.join();
    for (auto& p : plays) p->StopPlay();
    plays.clear();
    DestroyWindow(top);
    return 0;
}

// ---- the clip ----

struct TCodeLayout {
    int w, h;
    int BlockW() const { return w / 16; }
    int BlockH() const { return h / 8; }
    int X(int bit) const { return w / 32 + bit * (w * 3 / 40); }
    int Y() const { return h / 8; }
};

// testsrc2 pictures of w x h with the frame number in blocks, H.264 for the simulator.
bool MakeCodeClip(const std::string& dir, int w, int h, std::vector<nvrsim::TSimFrame>* out) {
    const std::string clip = dir + "/code" + std::to_string(h) + ".h264";
    char cmd[1024];
    snprintf(cmd, sizeof cmd,
             "ffmpeg -nostdin -loglevel quiet -f lavfi -i testsrc2=size=%dx%d:rate=25 -frames:v %d -f rawvideo "
             "-pix_fmt yuv420p -",
             w, h, kCodeFrames);
    FILE* in = popen(cmd, "r");
    snprintf(cmd, sizeof cmd,
             "ffmpeg -nostdin -loglevel quiet -y -f rawvideo -pix_fmt yuv420p -s %dx%d -r 25 -i - -c:v libx264 "
             "-preset veryfast -g 25 -bf 0 -x264-params aud=1 -f h264 '%s'",
             w, h, clip.c_str());
    FILE* enc = popen(cmd, "w");
    if (!in || !enc) return false;
    const TCodeLayout L{w, h};
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    for (int i = 0; i < kCodeFrames; ++i) {
        if (fread(pic.data(), 1, pic.size(), in) != pic.size()) break;
        for (int b = 0; b < kCodeBits; ++b)
            for (int y = L.Y(); y < L.Y() + L.BlockH(); ++y) {
                std::fill_n(&pic[size_t(y) * w + L.X(b)], L.BlockW(), (i >> b & 1) ? 235 : 16);
                uint8_t* u = &pic[size_t(w) * h + size_t(y / 2) * (w / 2) + L.X(b) / 2];
                std::fill_n(u, L.BlockW() / 2, 128);
                std::fill_n(u + size_t(w / 2) * (h / 2), L.BlockW() / 2, 128);
            }
        fwrite(pic.data(), 1, pic.size(), enc);
    }
    pclose(in);
    if (pclose(enc) != 0) return false;
    for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clip))) {
        nvrsim::TSimFrame f;
        f.bytes = codectest::FourByteStartCodes(u.bytes, 6);
        f.bKey = u.key;
        out->push_back(std::move(f));
    }
    return int(out->size()) == kCodeFrames;
}

// ---- measuring ----

// Counts the new frame numbers each pane shows, reading one line of pixels per row of panes.
class CScreenReader {
public:
    CScreenReader(const std::string& display, int panes, int cols, int pw, int ph, int clipW, int clipH)
        : m_panes(panes),
          m_cols(cols),
          m_pw(pw),
          m_ph(ph),
          m_layout{clipW, clipH},
          m_seen(panes, 0),
          m_last(panes, -1) {
        m_dpy = XOpenDisplay(display.c_str());
    }
    ~CScreenReader() {
        Stop();
        if (m_dpy) XCloseDisplay(m_dpy);
    }
    bool Ok() const { return m_dpy != nullptr; }
    void Start() {
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    void Reset() {
        std::lock_guard<std::mutex> g(m_mutex);
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_skipped = m_passes = 0;
        m_latencies.clear();
    }
    std::vector<int> Seen() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_seen;
    }
    // Frame numbers that a pane went past between two reads (drawn too close together for
    // the reader, or never shown), and the reads of the whole screen since the reset.
    int Skipped() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_skipped;
    }
    int Passes() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_passes;
    }
    // Glass to glass: the sender of pane i sends frame k at starts[i] + k x 40 ms (its fixed
    // schedule, started just after the time given); each new number read is matched to the
    // last frame of that number due by then. The median over every pane, in ms; -1 without one.
    void SetSendStarts(std::vector<std::chrono::steady_clock::time_point> starts) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_starts = std::move(starts);
    }
    double MedianLatencyMs() {
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_latencies.empty()) return -1;
        std::vector<double> v = m_latencies;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }

private:
    void Run() {
        const Window root = DefaultRootWindow(m_dpy);
        const int rows = (m_panes + m_cols - 1) / m_cols;
        const int y0 = (m_layout.Y() + m_layout.BlockH() / 2) * m_ph / m_layout.h;
        while (!m_stop) {
            for (int r = 0; r < rows; ++r) {
                XImage* img = XGetImage(m_dpy, root, 0, r * m_ph + y0, unsigned(m_cols * m_pw), 1, AllPlanes, ZPixmap);
                if (!img) continue;
                for (int c = 0; c < m_cols && r * m_cols + c < m_panes; ++c) {
                    const int code = Code(img, c * m_pw);
                    const int i = r * m_cols + c;
                    std::lock_guard<std::mutex> g(m_mutex);
                    if (code >= 0 && code != m_last[i]) {
                        ++m_seen[i];
                        if (m_last[i] >= 0) m_skipped += (code - m_last[i] + kCodeFrames) % kCodeFrames - 1;
                        if (size_t(i) < m_starts.size()) AddLatency(m_starts[size_t(i)], code);
                    }
                    if (code >= 0) m_last[i] = code;
                }
                XDestroyImage(img);
            }
            {
                std::lock_guard<std::mutex> g(m_mutex);
                ++m_passes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    void AddLatency(std::chrono::steady_clock::time_point start, int code) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const long due = long(ms / kFramePeriodMs);
        if (due < 0) return;
        const long frame = due - ((due - code) % kCodeFrames + kCodeFrames) % kCodeFrames;
        if (frame >= 0) m_latencies.push_back(ms - frame * kFramePeriodMs);
    }
    int Code(XImage* img, int x0) const {
        int code = 0;
        for (int b = 0; b < kCodeBits; ++b) {
            const int x = x0 + (m_layout.X(b) + m_layout.BlockW() / 2) * m_pw / m_layout.w;
            const unsigned long px = XGetPixel(img, x, 0);
            const int v = int(((px >> 16 & 0xFF) * 3 + (px >> 8 & 0xFF) * 6 + (px & 0xFF)) / 10);
            if (v > 180)
                code |= 1 << b;
            else if (v > 70)
                return -1;
        }
        return code < kCodeFrames ? code : -1;
    }

    Display* m_dpy = nullptr;
    int m_panes, m_cols, m_pw, m_ph;
    TCodeLayout m_layout;
    std::mutex m_mutex;
    std::vector<int> m_seen, m_last;
    int m_skipped = 0, m_passes = 0;
    std::vector<std::chrono::steady_clock::time_point> m_starts;
    std::vector<double> m_latencies;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The shared set-up: one Xvfb, one clip per picture size.
struct TStage {
    corvane_test::XvfbServer xvfb;
    bool ok = false;
    std::string dir;
    std::map<int, std::vector<nvrsim::TSimFrame>> clips;  // by picture height
};

TStage* g_stage = nullptr;

// The stage is never destroyed: windows made on its server stay open to the end. The server
// alone is ended at exit, after everything made after it is gone.
TStage& Stage() {
    static struct TServerReaper {
        ~TServerReaper() {
            if (g_stage) g_stage->xvfb.Stop();
        }
    } reaper;
    static TStage* s = g_stage = [] {
        auto* t = new TStage;
        char tmpl[] = "/tmp/bench_desk_XXXXXX";
        if (!mkdtemp(tmpl)) return t;
        t->dir = tmpl;
        OspInit(0, 0, nullptr, 512, 1024);
        VxvSocketStartup();
        t->ok = t->xvfb.Start(std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24") &&
                MakeCodeClip(t->dir, 640, 360, &t->clips[360]) && MakeCodeClip(t->dir, 1920, 1080, &t->clips[1080]);
        return t;
    }();
    return *s;
}

uint16_t FreeBase(int streams) {
    for (uint16_t base = 14000; base < 30000; base += 512) {
        bool free = true;
        for (int i = 0; i < streams * 4 && free; i++) free = ProbeUdpPort(uint16_t(base + i)) == 1;
        if (free) return base;
    }
    return 0;
}

struct TGrid {
    int cols, pw, ph;
};

// Panes of 640 x 360 at most, as many columns as the square of the count needs.
TGrid GridFor(int panes) {
    const int cols = int(std::ceil(std::sqrt(double(panes))));
    const int rows = (panes + cols - 1) / cols;
    return {cols, std::min(640, kScreenW / cols), std::min(360, kScreenH / rows)};
}

pid_t Spawn(const std::vector<std::string>& args, int* stdinFd, int* stdoutFd) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    *stdinFd = in[1];
    *stdoutFd = out[0];
    return pid;
}

void EndProcess(pid_t pid, int stdinFd, int stdoutFd, bool term) {
    if (stdinFd >= 0) close(stdinFd);
    if (term) kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            close(stdoutFd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(stdoutFd);
}

std::string g_self;

// Reads the wall's output until it says it plays (its logging comes first); false after 20 s.
bool WaitReady(int fd) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, size_t(n));
    }
    return out.find("ready\n") != std::string::npos;
}

// Asks the wall for its counts (see RunWall) and reads them; false when it does not answer.
bool ReadCounts(int inFd, int outFd, TWallCounts* c) {
    if (write(inFd, "s", 1) != 1) return false;
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        const size_t at = out.find("counts ");
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            unsigned long long v[7];
            if (sscanf(out.c_str() + at, "counts %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4],
                       &v[5], &v[6]) != 7)
                return false;
            *c = TWallCounts{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
            return true;
        }
        pollfd p{outFd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[512];
        const ssize_t n = read(outFd, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, size_t(n));
    }
    return false;
}

// One run: the processes, the streams, the readback, the counters.
void Measure(benchmark::State& state, bool ours) {
    const int panes = int(state.range(0)), clipH = int(state.range(1));
    TStage& st = Stage();
    if (!st.ok) {
        state.SkipWithError("no Xvfb or no clip (ffmpeg missing?)");
        return;
    }
    const int clipW = clipH * 16 / 9;
    const TGrid g = GridFor(panes);
    const uint16_t base = FreeBase(panes);
    nvrsim::CSimLiveMedia::Instance().SetClip(st.clips[clipH], clipW, clipH);
    setenv("DISPLAY", st.xvfb.Display().c_str(), 1);
    std::vector<pid_t> pids;
    std::vector<std::pair<int, int>> fds;
    auto start = [&](const std::vector<std::string>& args) {
        int in = -1, out = -1;
        pid_t p = Spawn(args, &in, &out);
        if (p > 0) {
            pids.push_back(p);
            fds.push_back({in, out});
        }
        return p > 0;
    };
    bool started = true;
    if (ours) {
        started = start({g_self, "--wall", std::to_string(panes), std::to_string(g.cols), std::to_string(g.pw),
                         std::to_string(g.ph), std::to_string(base)});
        started = started && WaitReady(fds[0].second);
    } else {
        for (int i = 0; i < panes && started; i++) {
            const std::string sdp = st.dir + "/s" + std::to_string(i) + ".sdp";
            std::ofstream(sdp) << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=pane\nc=IN IP4 127.0.0.1\nt=0 0\nm=video "
                               << base + 4 * i << " RTP/AVP 106\na=rtpmap:106 H264/90000\n";
            started = start({"ffplay", "-loglevel", "quiet", "-protocol_whitelist", "file,udp,rtp", "-an", "-noborder",
                             "-left", std::to_string((i % g.cols) * g.pw), "-top", std::to_string((i / g.cols) * g.ph),
                             "-x", std::to_string(g.pw), "-y", std::to_string(g.ph), sdp});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // ffplay opens its sockets
    }
    if (!started) {
        for (size_t i = 0; i < pids.size(); ++i) EndProcess(pids[i], fds[i].first, fds[i].second, true);
        state.SkipWithError(ours ? "wall did not start" : "ffplay missing");
        return;
    }
    std::vector<std::chrono::steady_clock::time_point> starts;
    for (int i = 0; i < panes; i++) {
        starts.push_back(std::chrono::steady_clock::now());
        nvrsim::CSimLiveMedia::Instance().Start(htonl(INADDR_LOOPBACK), uint16_t(base + 4 * i));
    }
    CScreenReader reader(st.xvfb.Display(), panes, g.cols, g.pw, g.ph, clipW, clipH);
    reader.SetSendStarts(starts);
    if (reader.Ok()) reader.Start();
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmSeconds));
    double cpu = 0, wall = 0, uiShare = 0, busiest = 0, rss = 0;
    std::string busiestName;
    std::vector<int> seen;
    int skipped = 0, passes = 0;
    double latency = -1;
    uint64_t sent = 0, restarts = 0;
    TWallCounts k0, k1;
    bool counted = false;
    auto& media = nvrsim::CSimLiveMedia::Instance();
    for (auto _ : state) {
        std::map<int, bench::TThreadCpu> t0;
        double c0 = 0;
        for (pid_t p : pids) c0 += bench::ChildCpuSeconds(p);
        if (ours) t0 = bench::ThreadCpuSeconds(pids[0]);
        counted = ours && ReadCounts(fds[0].first, fds[0].second, &k0);
        const uint64_t sent0 = media.FramesSent(), restarts0 = media.ScheduleRestarts();
        reader.Reset();
        const auto w0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        seen = reader.Seen();
        skipped = reader.Skipped();
        latency = reader.MedianLatencyMs();
        passes = reader.Passes();
        sent = media.FramesSent() - sent0;
        restarts = media.ScheduleRestarts() - restarts0;
        counted = counted && ReadCounts(fds[0].first, fds[0].second, &k1);
        double c1 = 0;
        for (pid_t p : pids) c1 += bench::ChildCpuSeconds(p);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        wall += secs;
        cpu += c1 - c0;
        if (ours) {
            for (const auto& [tid, t] : bench::ThreadCpuSeconds(pids[0])) {
                const double share = (t.seconds - (t0.count(tid) ? t0[tid].seconds : 0)) / secs;
                if (tid == pids[0]) uiShare = share;
                if (share > busiest) {
                    busiest = share;
                    busiestName = t.name;
                }
            }
        }
        for (pid_t p : pids) rss += bench::ProcessRssMiB(p);
    }
    reader.Stop();
    nvrsim::CSimLiveMedia::Instance().StopAll();
    for (size_t i = 0; i < pids.size(); ++i) EndProcess(pids[i], fds[i].first, fds[i].second, !ours);
    double frames = 0, worst = 1e9;
    for (int s : seen) {
        frames += s;
        worst = std::min<double>(worst, s);
    }
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    state.counters["cpu_pct_per_pane"] = 100.0 * cpu / wall / panes;
    state.counters["fps_per_pane"] = frames / wall / panes;
    state.counters["fps_worst_pane"] = seen.empty() ? 0 : worst / wall;
    state.counters["rss_mb"] = rss;
    // The frames per pane and second at each stage, from the sender to the screen.
    const double perPane = wall * panes;
    state.counters["sent_fps"] = sent / perPane;
    state.counters["sender_restarts"] = double(restarts);
    state.counters["readback_skipped"] = skipped;
    state.counters["readback_passes_s"] = passes / wall;
    // Only while every sender kept its first schedule are the send times known.
    if (restarts == 0 && latency >= 0) state.counters["glass_to_glass_ms"] = latency;
    if (counted) {
        state.counters["rcv_fps"] = (k1.received - k0.received) / perPane;
        state.counters["frame_gaps"] = double(k1.gaps - k0.gaps);
        state.counters["queue_full"] = double(k1.queueFull - k0.queueFull);
        state.counters["taken_fps"] = (k1.taken - k0.taken) / perPane;
        state.counters["decoded_fps"] = (k1.decoded - k0.decoded) / perPane;
        state.counters["drawn_fps"] = (k1.drawn - k0.drawn) / perPane;
    }
    if (ours) {
        state.counters["ui_thread_pct"] = 100.0 * uiShare;
        state.counters["busiest_thread_pct"] = 100.0 * busiest;
        state.SetLabel("busiest thread: " + busiestName);
    }
}

void BM_DeskPanes(benchmark::State& state) { Measure(state, true); }
void BM_FfplayWall(benchmark::State& state) { Measure(state, false); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--wall")
        return RunWall(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    // Ours and ffplay alternate, size by size, so both see the same load of the machine.
    const std::vector<std::pair<int, int>> sizes = {{1, 360}, {4, 360}, {16, 360}, {64, 360}, {1, 1080}, {16, 1080}};
    for (const auto& [panes, h] : sizes) {
        benchmark::RegisterBenchmark("BM_DeskPanes", BM_DeskPanes)
            ->Args({panes, h})
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FfplayWall", BM_FfplayWall)
            ->Args({panes, h})
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
