// The real program at the operator's scale: `corvane_desk` started as the run command starts
// it (scripts/run_desk with NVR= and a data folder of its own) under an Xvfb of its own,
// logged in and given a wall of live panes the way an operator does it (a layout chosen on the
// bottom bar, then each camera double-clicked in the device tree), against a standalone nvrsim whose
// cameras stream a clip that carries its frame number. Beside it, in the same X server, as
// many ffplay processes playing the same clip in windows of the panes' sizes at their places.
//
// Per size: CPU per pane (the process's CPU over the panes), frames drawn per second per pane
// (the frame number, a row of black and white blocks, is read back from the screen; each new
// number counts), the UI thread's and the busiest thread's share of a core (ours), resident
// memory. Ours and ffplay alternate, size by size, so both see the same load of the machine.
//
// Time to the first picture: from the double click on a camera's row (its second press, as the
// X server has it) to its picture in its pane, against ffplay in a window at the pane's place
// from the simulator's being asked for the same stream to its first picture (and, a second
// baseline, ffplay's start on the clip as a file), each read back from the screen the same
// way, one camera (one ffplay) after the other, in rounds: median, least and most.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_memory.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/test_support.h"

// Last: Xlib defines names (None, Window, Status) that the headers above use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

namespace {

using acceptance::TRect;
using acceptance::TShot;

constexpr int kCodeFrames = 50, kCodeBits = 6;
constexpr double kWarmSeconds = 3.0, kMeasureSeconds = 5.0;
// The cameras the device tree shows without scrolling (rows of kTreeRowH below the NVR's).
constexpr int kTreeCameras = 16;

// Where the frame number sits in a picture of w x h (fractions of the picture).
struct TCodeLayout {
    static double BlockW() { return 1.0 / 16; }
    static double BlockH() { return 1.0 / 8; }
    static double X(int bit) { return 1.0 / 32 + bit * (3.0 / 40); }
    static double Y() { return 1.0 / 8; }
};

// testsrc2 pictures of w x h with the frame number in blocks, as an H.264 file.
bool MakeCodeClip(const std::string& path, int w, int h) {
    char cmd[1024];
    snprintf(cmd, sizeof cmd,
             "ffmpeg -nostdin -loglevel quiet -f lavfi -i testsrc2=size=%dx%d:rate=25 -frames:v %d -f rawvideo "
             "-pix_fmt yuv420p -",
             w, h, kCodeFrames);
    FILE* in = popen(cmd, "r");
    snprintf(cmd, sizeof cmd,
             "ffmpeg -nostdin -loglevel quiet -y -f rawvideo -pix_fmt yuv420p -s %dx%d -r 25 -i - -c:v libx264 "
             "-preset veryfast -g 25 -bf 0 -x264-params aud=1 -f h264 '%s'",
             w, h, path.c_str());
    FILE* enc = popen(cmd, "w");
    if (!in || !enc) {
        if (in) pclose(in);
        if (enc) pclose(enc);
        return false;
    }
    const int bw = int(w * TCodeLayout::BlockW()), y0 = int(h * TCodeLayout::Y()), bh = int(h * TCodeLayout::BlockH());
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    for (int i = 0; i < kCodeFrames; ++i) {
        if (fread(pic.data(), 1, pic.size(), in) != pic.size()) break;
        for (int b = 0; b < kCodeBits; ++b) {
            const int x = int(w * TCodeLayout::X(b)) & ~1;
            for (int y = y0; y < y0 + bh; ++y) {
                std::fill_n(&pic[size_t(y) * w + x], bw, (i >> b & 1) ? 235 : 16);
                uint8_t* u = &pic[size_t(w) * h + size_t(y / 2) * (w / 2) + x / 2];
                std::fill_n(u, bw / 2, 128);
                std::fill_n(u + size_t(w / 2) * (h / 2), bw / 2, 128);
            }
        }
        fwrite(pic.data(), 1, pic.size(), enc);
    }
    pclose(in);
    return pclose(enc) == 0;
}

// ---- the screen ----

bool Colourful(uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

// The drawn picture inside a pane: the longest run of rows and of columns that are mostly
// colourful (testsrc2 is colour everywhere but on the frame-number blocks and a line or two
// where its bars meet; the panes' frames and bars are grey). The pane's rectangle is the
// layout's ideal one: in large layouts it may reach into a neighbour's picture, which the
// wider dark frame between them keeps apart.
TRect PictureIn(const TShot& s, const TRect& pane) {
    constexpr int kGapInPicture = 3;
    auto lineColourful = [&](bool row, int at) {
        const int n = row ? pane.w : pane.h;
        int c = 0;
        for (int i = 0; i < n; ++i) c += Colourful(row ? s.At(pane.x + i, at) : s.At(at, pane.y + i));
        return c * 3 > n;
    };
    // [first, last] of the longest run of colourful lines among `n` lines from `from`.
    auto longestRun = [&](bool row, int from, int n, int* first, int* last) {
        int best = 0, start = -1, lastColourful = -1;
        for (int at = from; at < from + n; ++at) {
            if (!lineColourful(row, at)) continue;
            if (start < 0 || at - lastColourful > kGapInPicture + 1) start = at;
            lastColourful = at;
            if (at - start + 1 > best) {
                best = at - start + 1;
                *first = start;
                *last = at;
            }
        }
        return best > 0;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (!longestRun(true, pane.y, pane.h, &top, &bottom) || !longestRun(false, pane.x, pane.w, &left, &right))
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Counts the new frame numbers each picture shows, reading one line of pixels per picture.
class CScreenReader {
public:
    CScreenReader(const std::string& display, std::vector<TRect> pictures)
        : m_pics(std::move(pictures)), m_seen(m_pics.size(), 0), m_last(m_pics.size(), -1) {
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
    }
    std::vector<int> Seen() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_seen;
    }

private:
    int LineOf(const TRect& r) const { return r.y + int(r.h * (TCodeLayout::Y() + TCodeLayout::BlockH() / 2)); }
    void Run() {
        // One strip of the screen per distinct line, across the pictures on it.
        std::map<int, std::pair<int, int>> lines;  // y -> [x0, x1)
        for (const TRect& r : m_pics) {
            auto [it, fresh] = lines.try_emplace(LineOf(r), r.x, r.x + r.w);
            if (!fresh) it->second = {std::min(it->second.first, r.x), std::max(it->second.second, r.x + r.w)};
        }
        const Window root = DefaultRootWindow(m_dpy);
        while (!m_stop) {
            for (const auto& [y, span] : lines) {
                XImage* img =
                    XGetImage(m_dpy, root, span.first, y, unsigned(span.second - span.first), 1, AllPlanes, ZPixmap);
                if (!img) continue;
                for (size_t i = 0; i < m_pics.size(); ++i) {
                    if (LineOf(m_pics[i]) != y) continue;
                    const int code = Code(img, m_pics[i], span.first);
                    std::lock_guard<std::mutex> g(m_mutex);
                    if (code >= 0 && code != m_last[i]) ++m_seen[i];
                    if (code >= 0) m_last[i] = code;
                }
                XDestroyImage(img);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    static int Code(XImage* img, const TRect& r, int x0) {
        int code = 0;
        for (int b = 0; b < kCodeBits; ++b) {
            const int x = r.x - x0 + int(r.w * (TCodeLayout::X(b) + TCodeLayout::BlockW() / 2));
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
    std::vector<TRect> m_pics;
    std::mutex m_mutex;
    std::vector<int> m_seen, m_last;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---- the runs ----

int SideFor(int panes) {
    int side = 1;
    while (side * side < panes) ++side;
    return side;
}

std::string ClipFor(int h) {
    static std::map<int, std::string> clips;
    static corvane_test::CTempDir dir{"bench_desk_app"};
    auto it = clips.find(h);
    if (it != clips.end()) return it->second;
    const std::string path = dir.File("code" + std::to_string(h) + ".h264");
    clips[h] = MakeCodeClip(path, h * 16 / 9, h) ? path : "";
    return clips[h];
}

// The same stream in a container ffplay can seek in, so that it loops (a raw H.264 file
// cannot be rewound).
std::string LoopableClip(const std::string& clip) {
    if (clip.empty()) return clip;
    const std::string mkv = clip.substr(0, clip.size() - 5) + ".mkv";
    if (access(mkv.c_str(), R_OK) == 0) return mkv;
    return corvane_test::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-framerate", "25", "-i", clip,
                                     "-c", "copy", mkv}) == 0
               ? mkv
               : "";
}

// Rects of the panes' pictures once every pane shows one; false when they did not in time.
bool WaitPictures(const acceptance::CXScreen& screen, int panes, std::vector<TRect>* out, int timeoutMs) {
    const int side = SideFor(panes);
    return corvane_test::WaitUntil(
        [&] {
            const TShot s = screen.Shot();
            if (s.w == 0) return false;
            out->clear();
            for (int i = 0; i < panes; ++i) {
                const TRect r = PictureIn(s, acceptance::Pane(side, i));
                if (r.w < 32 || r.h < 18) return false;
                out->push_back(r);
            }
            return true;
        },
        timeoutMs, 250);
}

struct TSample {
    double cpu = 0, secs = 0, ui = 0, busiest = 0, rss = 0;
    std::string busiestName;
    std::vector<int> seen;
};

// Warms up, then measures the processes for a while with the screen read back.
TSample Sample(const std::string& display, const std::vector<pid_t>& pids, const std::vector<TRect>& pics,
               pid_t uiProcess) {
    TSample out;
    CScreenReader reader(display, pics);
    if (reader.Ok()) reader.Start();
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmSeconds));
    std::map<int, bench::TThreadCpu> t0;
    double c0 = 0;
    for (pid_t p : pids) c0 += bench::ChildCpuSeconds(p);
    if (uiProcess > 0) t0 = bench::ThreadCpuSeconds(uiProcess);
    reader.Reset();
    const auto w0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    out.seen = reader.Seen();
    double c1 = 0;
    for (pid_t p : pids) c1 += bench::ChildCpuSeconds(p);
    out.secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    out.cpu = c1 - c0;
    if (uiProcess > 0)
        for (const auto& [tid, t] : bench::ThreadCpuSeconds(uiProcess)) {
            const double share = (t.seconds - (t0.count(tid) ? t0[tid].seconds : 0)) / out.secs;
            if (tid == uiProcess) out.ui = share;
            if (share > out.busiest) {
                out.busiest = share;
                out.busiestName = t.name;
            }
        }
    for (pid_t p : pids) out.rss += bench::ProcessRssMiB(p);
    reader.Stop();
    return out;
}

// CPU per playing pane; frames per pane over the panes shown (the pictures read).
void Report(benchmark::State& state, const TSample& s, int panes, bool ours) {
    double frames = 0, worst = 1e9;
    for (int n : s.seen) {
        frames += n;
        worst = std::min<double>(worst, n);
    }
    const double secs = s.secs > 0 ? s.secs : 1;
    state.counters["cpu_pct"] = 100.0 * s.cpu / secs;
    state.counters["cpu_pct_per_pane"] = 100.0 * s.cpu / secs / panes;
    state.counters["fps_per_pane"] = s.seen.empty() ? 0 : frames / secs / double(s.seen.size());
    state.counters["fps_worst_pane"] = s.seen.empty() ? 0 : worst / secs;
    state.counters["rss_mb"] = s.rss;
    if (ours) {
        state.counters["ui_thread_pct"] = 100.0 * s.ui;
        state.counters["busiest_thread_pct"] = 100.0 * s.busiest;
        state.SetLabel("busiest thread: " + s.busiestName);
    }
}

// `panes` cameras playing, then the layout of `shownPanes` chosen (0: the playback page).
void RunDeskApp(benchmark::State& state, int panes, int h, int shownPanes) {
    const std::string clip = ClipFor(h);
    if (clip.empty()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    // The tree lists at most 16 cameras in view; beyond 16 panes each camera plays in several
    // panes at once (a camera may be shown in up to 16), as an operator fills a large wall.
    const int cameras = std::min(panes, kTreeCameras);
    acceptance::TSimSpec cams;
    cams.devices.clear();
    for (int i = 1; i <= cameras; ++i)
        cams.devices.push_back(std::to_string(i) + ":Cam" + std::to_string(i) + ":online:127.0.0.1:1");
    cams.clip = clip;
    cams.clipSize = std::to_string(h * 16 / 9) + "x" + std::to_string(h);
    // A loaded machine may miss a login: the whole start is tried once more then.
    auto session = std::make_unique<acceptance::CDeskSession>();
    if (!session->Start(cams) || !session->LogIn()) {
        session = std::make_unique<acceptance::CDeskSession>();
        if (!session->Start(cams) || !session->LogIn()) {
            state.SkipWithError("the client did not start or log in");
            return;
        }
    }
    acceptance::CDeskSession& s = *session;
    // The device tree lists the NVR's row folded: it is unfolded by its fold mark to the cameras.
    if (!s.WaitCameraRows()) {
        state.SkipWithError("the device tree shows no cameras");
        return;
    }
    // The layout first, by its button on the bottom bar; then each camera's row double-clicked:
    // it plays in the first idle pane.
    // Larger walls start from 16 panes: a camera double-clicked while every shown pane plays
    // goes to the next pane and the layout grows to the next standard one (25, 36, 49, 64).
    static const std::map<int, int> kLayoutButton = {
        {1, acceptance::kOnePaneX}, {4, acceptance::kFourPanesX}, {16, acceptance::kSixteenPanesX}};
    const int firstLayout = std::min(panes, kTreeCameras);
    s.Screen().Click(kLayoutButton.at(firstLayout), acceptance::kBarY);
    // The window takes no input while a pane starts its view: each camera is waited for.
    for (int i = 1; i <= panes; ++i) {
        const int side = SideFor(std::max(i, firstLayout));
        const int camera = (i - 1) % cameras + 1;
        auto playing = [&] {
            const TShot shot = s.Screen().Shot();
            int n = 0;
            for (int p = 0; p < side * side; ++p) n += acceptance::ShowsVideo(shot, acceptance::PaneInside(side, p));
            return n >= i;
        };
        for (int attempt = 0; attempt < 2; ++attempt) {
            s.Screen().DoubleClick(acceptance::kTreeX, acceptance::TreeCameraY(camera));
            if (corvane_test::WaitUntil(playing, 15000, 100)) break;
        }
    }
    if (shownPanes == 0) {
        // The live page behind the playback page: its panes play on, none of them seen.
        s.Screen().Click(acceptance::kPlaybackTabX, acceptance::kTitleY);
        TSample sample;
        for (auto _ : state) sample = Sample(s.Screen().Display(), {s.DeskPid()}, {}, s.DeskPid());
        Report(state, sample, panes, true);
        return;
    }
    if (shownPanes < panes) s.Screen().Click(kLayoutButton.at(shownPanes), acceptance::kBarY);
    std::vector<TRect> pics;
    const bool shown = WaitPictures(s.Screen(), shownPanes, &pics, 30000);
    if (const char* keep = getenv("BENCH_DESK_SHOT")) s.Screen().Shot().SavePpm(keep);
    if (!shown) {
        state.SkipWithError("the panes did not all show video");
        return;
    }
    TSample sample;
    for (auto _ : state) sample = Sample(s.Screen().Display(), {s.DeskPid()}, pics, s.DeskPid());
    Report(state, sample, panes, true);
}

void BM_DeskApp(benchmark::State& state) {
    RunDeskApp(state, int(state.range(0)), int(state.range(1)), int(state.range(0)));
}

// What panes cost that nobody sees: arguments cameras, picture height, panes shown (a smaller
// layout chosen; 0: the live page behind the playback page, its panes playing on).
void BM_DeskAppFewShown(benchmark::State& state) {
    RunDeskApp(state, int(state.range(0)), int(state.range(1)), int(state.range(2)));
}

void BM_FfplayApp(benchmark::State& state) {
    const int panes = int(state.range(0)), h = int(state.range(1));
    const std::string clip = LoopableClip(ClipFor(h));
    corvane_test::XvfbServer xvfb;
    if (clip.empty() || !xvfb.Start("1920x1080x24")) {
        state.SkipWithError("no clip or no Xvfb");
        return;
    }
    acceptance::CXScreen screen(xvfb.Display());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    const int side = SideFor(panes);
    std::vector<std::unique_ptr<corvane_test::CPeerProcess>> players;
    std::vector<pid_t> pids;
    for (int i = 0; i < panes; ++i) {
        const TRect r = acceptance::Pane(side, i);
        auto p = std::make_unique<corvane_test::CPeerProcess>();
        if (!p->Start({"ffplay", "-loglevel", "quiet", "-an", "-noborder", "-loop", "0", "-left", std::to_string(r.x),
                       "-top", std::to_string(r.y), "-x", std::to_string(r.w), "-y", std::to_string(r.h), clip},
                      "/dev/null")) {
            state.SkipWithError("ffplay missing");
            return;
        }
        pids.push_back(p->Pid());
        players.push_back(std::move(p));
    }
    std::vector<TRect> pics;
    const bool shown = WaitPictures(screen, panes, &pics, 30000);
    if (const char* keep = getenv("BENCH_DESK_SHOT")) screen.Shot().SavePpm(keep);
    if (!shown) {
        state.SkipWithError("the ffplay windows did not all show video");
        return;
    }
    TSample sample;
    for (auto _ : state) sample = Sample(xvfb.Display(), pids, pics, -1);
    Report(state, sample, panes, false);
    for (auto& p : players) p->Stop(3000);
}

// ---- time to the first picture ----
//
// Both sides are timed from the event that asks for the picture to the first read of the
// screen that shows it there, each read the same way (only the pane's inside, over a
// connection of its own, as fast as the server answers; the time is that of the read's
// request). Ours starts at the second press of the double click as the X server handed it
// out (its time stamp, an XInput2 raw event), so the input tool's own start and its pauses
// between the presses are left out. ffplay, already started and listening, starts when the
// simulator is asked to stream to it: neither side's process start is counted, and both
// take the stream from its first frame. Several rounds of four panes give the median and
// the spread.

constexpr int kFirstPicturePanes = 4;  // one per pane of the four-pane layout
constexpr int kFirstPictureRounds = 3;
constexpr int kFirstPictureTimeoutMs = 20000;
using TClock = std::chrono::steady_clock;

// Reads one rectangle of the screen over a connection of its own.
class CPaneReader {
public:
    explicit CPaneReader(const std::string& display) : m_dpy(XOpenDisplay(display.c_str())) {}
    ~CPaneReader() {
        if (m_dpy) XCloseDisplay(m_dpy);
    }
    CPaneReader(const CPaneReader&) = delete;
    CPaneReader& operator=(const CPaneReader&) = delete;
    bool Ok() const { return m_dpy != nullptr; }

    // Whether `r` shows a picture (as acceptance::ShowsVideo judges a pane's inside).
    bool ShowsVideo(const TRect& r) {
        XImage* img =
            XGetImage(m_dpy, DefaultRootWindow(m_dpy), r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
        if (!img) return false;
        TShot shot;
        shot.w = r.w;
        shot.h = r.h;
        shot.px.resize(size_t(r.w) * r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) shot.px[size_t(y) * r.w + x] = uint32_t(XGetPixel(img, x, y) & 0xFFFFFF);
        XDestroyImage(img);
        return acceptance::ShowsVideo(shot, {0, 0, r.w, r.h});
    }
    // The time of the request of the first read that shows a picture in `r`; false when none
    // did in time.
    bool WaitPicture(const TRect& r, TClock::time_point* at) {
        const TClock::time_point end = TClock::now() + std::chrono::milliseconds(kFirstPictureTimeoutMs);
        while (TClock::now() < end) {
            const TClock::time_point asked = TClock::now();
            if (ShowsVideo(r)) {
                *at = asked;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool WaitNoPicture(const TRect& r) {
        return corvane_test::WaitUntil([&] { return !ShowsVideo(r); }, kFirstPictureTimeoutMs, 20);
    }

private:
    Display* m_dpy;
};

// The presses of the first mouse button as the X server hands them out (XInput2 raw events
// of the root window), on our clock: the server's time stamps in ms, set against our clock by
// a property change of a window of our own, whose notification carries the server's time.
class CPressClock {
public:
    explicit CPressClock(const std::string& display) : m_dpy(XOpenDisplay(display.c_str())) {
        int event = 0, error = 0, major = 2, minor = 0;
        if (!m_dpy || !XQueryExtension(m_dpy, "XInputExtension", &m_opcode, &event, &error) ||
            XIQueryVersion(m_dpy, &major, &minor) != Success)
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(m_dpy, DefaultRootWindow(m_dpy), &mask, 1);
        m_wnd = XCreateWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                              0, nullptr);
        XSelectInput(m_dpy, m_wnd, PropertyChangeMask);
        m_stamp = XInternAtom(m_dpy, "BENCH_CLOCK", False);
        XSync(m_dpy, False);
        m_ok = true;
    }
    ~CPressClock() {
        if (m_dpy) XCloseDisplay(m_dpy);
    }
    CPressClock(const CPressClock&) = delete;
    CPressClock& operator=(const CPressClock&) = delete;
    bool Ok() const { return m_ok; }

    // Forgets the presses so far.
    void Clear() { Presses(); }
    // The time of the `n`-th press (1: the first) since the last look, on our clock.
    bool Press(int n, TClock::time_point* at) {
        const std::vector<Time> presses = Presses();
        if (int(presses.size()) < n) return false;
        // The server's time now, between two readings of our clock.
        const TClock::time_point before = TClock::now();
        unsigned char one = 1;
        XChangeProperty(m_dpy, m_wnd, m_stamp, XA_INTEGER, 8, PropModeReplace, &one, 1);
        XEvent ev;
        XWindowEvent(m_dpy, m_wnd, PropertyChangeMask, &ev);
        const TClock::time_point after = TClock::now();
        const TClock::time_point serverNow = before + (after - before) / 2;
        const long behind = long(uint32_t(ev.xproperty.time - presses[size_t(n) - 1]));
        *at = serverNow - std::chrono::milliseconds(behind);
        return true;
    }

private:
    std::vector<Time> Presses() {
        std::vector<Time> out;
        XSync(m_dpy, False);
        while (XPending(m_dpy)) {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            XGenericEventCookie* c = &ev.xcookie;
            if (c->type != GenericEvent || c->extension != m_opcode || !XGetEventData(m_dpy, c)) continue;
            if (c->evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(c->data)->detail == 1)
                out.push_back(static_cast<XIRawEvent*>(c->data)->time);
            XFreeEventData(m_dpy, c);
        }
        return out;
    }

    Display* m_dpy;
    Window m_wnd = 0;
    Atom m_stamp = 0;
    int m_opcode = 0;
    bool m_ok = false;
};

// The median, the least and the most of the times, in ms.
void ReportFirstPictures(benchmark::State& state, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    state.counters["first_picture_median_ms"] = 1000.0 * (n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2);
    state.counters["first_picture_min_ms"] = 1000.0 * times.front();
    state.counters["first_picture_max_ms"] = 1000.0 * times.back();
    state.counters["samples"] = double(n);
}

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Ours: the four-pane layout, then each camera's row double-clicked; it plays in the next
// idle pane. Between rounds the bottom bar's button stops every pane.
void BM_DeskFirstPicture(benchmark::State& state) {
    const int h = int(state.range(0));
    const std::string clip = ClipFor(h);
    if (clip.empty()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    acceptance::TSimSpec cams;
    cams.devices.clear();
    for (int i = 1; i <= kFirstPicturePanes; ++i)
        cams.devices.push_back(std::to_string(i) + ":Cam" + std::to_string(i) + ":online:127.0.0.1:1");
    cams.clip = clip;
    cams.clipSize = std::to_string(h * 16 / 9) + "x" + std::to_string(h);
    auto session = std::make_unique<acceptance::CDeskSession>();
    if (!session->Start(cams) || !session->LogIn()) {
        session = std::make_unique<acceptance::CDeskSession>();
        if (!session->Start(cams) || !session->LogIn()) {
            state.SkipWithError("the client did not start or log in");
            return;
        }
    }
    acceptance::CDeskSession& s = *session;
    CPaneReader reader(s.Screen().Display());
    CPressClock presses(s.Screen().Display());
    if (!reader.Ok() || !presses.Ok()) {
        state.SkipWithError("no X connection or no XInput2");
        return;
    }
    if (!s.WaitCameraRows()) {
        state.SkipWithError("the device tree shows no cameras");
        return;
    }
    s.Screen().Click(acceptance::kFourPanesX, acceptance::kBarY);
    std::vector<double> times, toolTimes;
    for (auto _ : state) {
        times.clear();
        for (int round = 0; round < kFirstPictureRounds; ++round) {
            for (int i = 0; i < kFirstPicturePanes; ++i) {
                const TRect inside = acceptance::PaneInside(2, i);
                presses.Clear();
                const TClock::time_point toolStarted = TClock::now();
                std::thread click([&] { s.Screen().DoubleClick(acceptance::kTreeX, acceptance::TreeCameraY(i + 1)); });
                TClock::time_point shown, asked;
                const bool ok = reader.WaitPicture(inside, &shown);
                click.join();
                if (!ok || !presses.Press(2, &asked)) {
                    state.SkipWithError("a camera double-clicked showed no picture");
                    return;
                }
                times.push_back(Seconds(shown - asked));
                toolTimes.push_back(Seconds(asked - toolStarted));
            }
            s.Screen().Click(acceptance::kStopAllX, acceptance::kBarY);
            for (int i = 0; i < kFirstPicturePanes; ++i)
                if (!reader.WaitNoPicture(acceptance::PaneInside(2, i))) {
                    state.SkipWithError("the panes did not stop");
                    return;
                }
        }
    }
    ReportFirstPictures(state, times);
    // What the old way of timing counted in: the input tool's start and its pauses, from its
    // start to the second press.
    std::sort(toolTimes.begin(), toolTimes.end());
    if (!toolTimes.empty()) state.counters["input_tool_ms"] = 1000.0 * toolTimes[toolTimes.size() / 2];
}

// A standalone simulator with the clip, steered through its control channel.
class CStreamSim {
public:
    bool Start(const std::string& clip, const std::string& size, const std::string& log) {
        const char* dir = getenv("CORVANE_BINARY_DIR");
        const std::string bin = std::string(dir && *dir ? dir : ".") + "/bin/nvrsim";
        // A port free when chosen may be taken before the simulator binds it: new ones then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_control = corvane_test::FreeTcpPort();
            const uint16_t port = corvane_test::FreeTcpPort();
            if (!m_sim.Start({bin, "--listen", "127.0.0.1", "--port", std::to_string(port), "--control",
                              std::to_string(m_control), "--clip", clip, size},
                             log))
                return false;
            if (corvane_test::WaitUntil([&] { return Control("fault-count").rfind("ok", 0) == 0; }, 30000, 100))
                return true;
            m_sim.Stop(3000);
        }
        return false;
    }
    std::string Control(const std::string& line) const { return corvane_test::SimControl(m_control, line); }

private:
    corvane_test::CPeerProcess m_sim;
    uint16_t m_control = 0;
};

// Whether a program has bound the UDP port (ffplay binds its RTP port without sharing it).
bool UdpPortBound(uint16_t port) {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
    close(sock);
    return bound;
}

// ffplay on the same stream from a simulator of the same clip: each ffplay started in a
// window at a pane's place on an SDP of a port of its own, and once it listens there the
// simulator is asked to stream the clip to it, as the client's double click asks for a
// camera's view. Between rounds the streams stop and the players end.
void BM_FfplayFirstPicture(benchmark::State& state) {
    const int h = int(state.range(0));
    const std::string clip = ClipFor(h);
    corvane_test::CTempDir dir{"bench_first_picture"};
    corvane_test::XvfbServer xvfb;
    CStreamSim sim;
    if (clip.empty() || !xvfb.Start("1920x1080x24") ||
        !sim.Start(clip, std::to_string(h * 16 / 9) + "x" + std::to_string(h), dir.File("nvrsim.log"))) {
        state.SkipWithError("no clip, no Xvfb or no simulator");
        return;
    }
    CPaneReader reader(xvfb.Display());
    if (!reader.Ok()) {
        state.SkipWithError("no X connection");
        return;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int round = 0; round < kFirstPictureRounds; ++round) {
            std::vector<std::unique_ptr<corvane_test::CPeerProcess>> players;
            std::vector<uint16_t> ports;
            for (int i = 0; i < kFirstPicturePanes; ++i) {
                const TRect r = acceptance::Pane(2, i);
                const uint16_t port = corvane_test::FreeUdpPortPair();
                const std::string sdp = dir.File("pane" + std::to_string(i) + ".sdp");
                std::ofstream(sdp) << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=pane\nc=IN IP4 127.0.0.1\nt=0 0\nm=video "
                                   << port << " RTP/AVP 106\na=rtpmap:106 H264/90000\n";
                auto p = std::make_unique<corvane_test::CPeerProcess>();
                // At its quickest start: the least probing (by default it waits for a second of
                // frames to learn the rate) and no delay in the decoder. Not "nobuffer": that
                // drops the probed first key frame, and the picture waits for the next one.
                const std::vector<std::string> args = {"ffplay",
                                                       "-loglevel",
                                                       "quiet",
                                                       "-protocol_whitelist",
                                                       "file,udp,rtp",
                                                       "-an",
                                                       "-noborder",
                                                       "-flags",
                                                       "low_delay",
                                                       "-probesize",
                                                       "32",
                                                       "-analyzeduration",
                                                       "0",
                                                       "-left",
                                                       std::to_string(r.x),
                                                       "-top",
                                                       std::to_string(r.y),
                                                       "-x",
                                                       std::to_string(r.w),
                                                       "-y",
                                                       std::to_string(r.h),
                                                       sdp};
                if (!p->Start(args, "/dev/null")) {
                    state.SkipWithError("ffplay missing");
                    return;
                }
                players.push_back(std::move(p));
                if (!corvane_test::WaitUntil([&] { return UdpPortBound(port); }, kFirstPictureTimeoutMs, 5)) {
                    state.SkipWithError("ffplay did not listen on its port");
                    return;
                }
                const TClock::time_point asked = TClock::now();
                if (sim.Control("live " + std::to_string(port)) != "ok") {
                    state.SkipWithError("the simulator did not stream");
                    return;
                }
                ports.push_back(port);
                TClock::time_point shown;
                if (!reader.WaitPicture(acceptance::PaneInside(2, i), &shown)) {
                    state.SkipWithError("an ffplay window showed no picture");
                    return;
                }
                times.push_back(Seconds(shown - asked));
            }
            for (uint16_t port : ports) sim.Control("live stop " + std::to_string(port));
            for (auto& p : players) p->Stop(3000);
            for (int i = 0; i < kFirstPicturePanes; ++i)
                if (!reader.WaitNoPicture(acceptance::PaneInside(2, i))) {
                    state.SkipWithError("the ffplay windows did not close");
                    return;
                }
        }
    }
    ReportFirstPictures(state, times);
}

// ffplay opening the clip as a file: each process started in a window at a pane's place,
// timed from its start (its process start included); between rounds they all end. A second
// baseline, without the network: the stream's frames are all at hand at once.
void BM_FfplayFileFirstPicture(benchmark::State& state) {
    const std::string clip = LoopableClip(ClipFor(int(state.range(0))));
    corvane_test::XvfbServer xvfb;
    if (clip.empty() || !xvfb.Start("1920x1080x24")) {
        state.SkipWithError("no clip or no Xvfb");
        return;
    }
    CPaneReader reader(xvfb.Display());
    if (!reader.Ok()) {
        state.SkipWithError("no X connection");
        return;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int round = 0; round < kFirstPictureRounds; ++round) {
            std::vector<std::unique_ptr<corvane_test::CPeerProcess>> players;
            for (int i = 0; i < kFirstPicturePanes; ++i) {
                const TRect r = acceptance::Pane(2, i);
                auto p = std::make_unique<corvane_test::CPeerProcess>();
                const TClock::time_point asked = TClock::now();
                if (!p->Start(
                        {"ffplay", "-loglevel", "quiet", "-an", "-noborder", "-loop", "0", "-left", std::to_string(r.x),
                         "-top", std::to_string(r.y), "-x", std::to_string(r.w), "-y", std::to_string(r.h), clip},
                        "/dev/null")) {
                    state.SkipWithError("ffplay missing");
                    return;
                }
                players.push_back(std::move(p));
                TClock::time_point shown;
                if (!reader.WaitPicture(acceptance::PaneInside(2, i), &shown)) {
                    state.SkipWithError("an ffplay window showed no picture");
                    return;
                }
                times.push_back(Seconds(shown - asked));
            }
            for (auto& p : players) p->Stop(3000);
            for (int i = 0; i < kFirstPicturePanes; ++i)
                if (!reader.WaitNoPicture(acceptance::PaneInside(2, i))) {
                    state.SkipWithError("the ffplay windows did not close");
                    return;
                }
        }
    }
    ReportFirstPictures(state, times);
}

}  // namespace

int main(int argc, char** argv) {
    // The session finds the programs and the run script in the trees this was built from.
    setenv("CORVANE_BINARY_DIR", CORVANE_BINARY_DIR, 0);
    setenv("CORVANE_SOURCE_DIR", CORVANE_SOURCE_DIR, 0);
    signal(SIGPIPE, SIG_IGN);
    // The layouts the live page's bottom bar offers, and the largest wall the panes grow to.
    const std::vector<std::pair<int, int>> sizes = {{1, 360}, {4, 360}, {16, 360}, {64, 360}, {1, 1080}, {16, 1080}};
    for (const auto& [panes, h] : sizes) {
        benchmark::RegisterBenchmark("BM_DeskApp", BM_DeskApp)
            ->Args({panes, h})
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FfplayApp", BM_FfplayApp)
            ->Args({panes, h})
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    for (int h : {360, 1080}) {
        benchmark::RegisterBenchmark("BM_DeskFirstPicture", BM_DeskFirstPicture)
            ->Arg(h)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FfplayFirstPicture", BM_FfplayFirstPicture)
            ->Arg(h)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FfplayFileFirstPicture", BM_FfplayFileFirstPicture)
            ->Arg(h)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_DeskAppFewShown", BM_DeskAppFewShown)
        ->Args({16, 360, 4})
        ->Args({16, 360, 0})
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
