// Decoding and drawing of 1080p H.264 through the codec wrapper and the renderer, for 1, 4
// and 16 streams at once, beside N ffmpeg processes decoding the same clip (one each) to a null
// output in the same run; resident memory per decoder after start and after a long stream.
#include <benchmark/benchmark.h>

#include "bench/bench_memory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "compat/draw/draw.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "media/codec/vxv_mp4_codec.h"

extern char** environ;

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 100;

struct Clip {
    std::filesystem::path dir, file;
    std::vector<std::vector<uint8_t>> units;
    std::vector<bool> keys;
    bool ok = false;
};

const Clip& TheClip() {
    static Clip clip = [] {
        Clip c;
        char tmpl[] = "/tmp/bench_decoder_XXXXXX";
        if (!mkdtemp(tmpl)) return c;
        c.dir = tmpl;
        c.file = c.dir / "clip.h264";
        const std::string cmd = "ffmpeg -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
                                std::to_string(kFrames) +
                                " -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 50 -bf 2 -x264-params aud=1 -f h264 '" +
                                c.file.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return c;
        std::ifstream f(c.file, std::ios::binary);
        std::vector<uint8_t> s((std::istreambuf_iterator<char>(f)), {});
        std::vector<size_t> starts;
        for (size_t i = 0; i + 4 < s.size(); ++i)
            if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1 && (s[i + 4] & 0x1F) == 9) starts.push_back(i);
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : s.size();
            c.units.emplace_back(s.begin() + starts[k], s.begin() + end);
            bool key = false;
            for (size_t i = starts[k]; i + 3 < end; ++i)
                if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (s[i + 3] & 0x1F) == 5) key = true;
            c.keys.push_back(key);
        }
        c.ok = c.units.size() == size_t(kFrames);
        return c;
    }();
    return clip;
}

using bench::RssMiB;

HWND MakeTile() {
    static const char* cls = [] {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchDecoderTile";
        RegisterClassExA(&wc);
        return "BenchDecoderTile";
    }();
    return CreateWindowExA(0, cls, "tile", WS_POPUP | WS_VISIBLE, 0, 0, 960, 540, nullptr, nullptr, nullptr, nullptr);
}

// One stream: its own codec wrapper and window; decodes the clip `loops` times.
struct Stream {
    CVxvMp4Codec codec;
    corvane::draw::VideoPainter painter;
    TDecoderParam param{};
    TDecoderStatus status{};
    HWND hwnd = nullptr;
    int pictures = 0;

    void Run(const Clip& c, int loops) {
        for (int l = 0; l < loops; ++l) {
            for (size_t i = 0; i < c.units.size(); ++i) {
                TFrameHdr f{};
                f.m_bKeyFrame = c.keys[i];
                codec.SetKeyFrame(f.m_bKeyFrame);
                if (!codec.SetRatio(&param, &status, kW, kH, MEDIA_TYPE_H264)) continue;
                u8* pic = nullptr;
                s32 len = 0;
                auto& u = const_cast<std::vector<uint8_t>&>(c.units[i]);
                if (codec.ConvertEx(&f, u.data(), s32(u.size()), &pic, &len, nullptr, 0)) {
                    painter.Draw(pic, kW, kH);
                    ++pictures;
                }
            }
        }
    }
};

void BM_DecodeAndDraw(benchmark::State& state) {
    const Clip& c = TheClip();
    if (!c.ok) {
        state.SkipWithError("ffmpeg with libx264 could not make the clip");
        return;
    }
    const int n = int(state.range(0));
    const double before = RssMiB();
    std::vector<std::unique_ptr<Stream>> streams;
    for (int i = 0; i < n; ++i) {
        streams.push_back(std::make_unique<Stream>());
        streams.back()->hwnd = MakeTile();
        streams.back()->painter.SetWindow(streams.back()->hwnd);
    }
    int total = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (auto& s : streams) threads.emplace_back([&c, p = s.get()] { p->Run(c, 1); });
        for (auto& t : threads) t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double afterStart = RssMiB();
    // A longer stream: five more passes over the clip, to see whether memory grows.
    std::vector<std::thread> threads;
    for (auto& s : streams) threads.emplace_back([&c, p = s.get()] { p->Run(c, 5); });
    for (auto& t : threads) t.join();
    const double afterLong = RssMiB();
    for (auto& s : streams) total += s->pictures;
    state.counters["pictures_drawn"] = total;
    state.counters["fps_total"] = double(kFrames) * n * state.iterations() / seconds;
    state.counters["fps_per_stream"] = double(kFrames) * state.iterations() / seconds;
    state.counters["rss_MiB_per_decoder_after_start"] = (afterStart - before) / n;
    state.counters["rss_MiB_per_decoder_after_long"] = (afterLong - before) / n;
    for (auto& s : streams) DestroyWindow(s->hwnd);
}
BENCHMARK(BM_DecodeAndDraw)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The like-for-like baseline: N ffmpeg processes at once, each decoding one stream of the
// same clip into a null output (one decoding thread each), in the same run.
void BM_FfmpegProcesses(benchmark::State& state) {
    const Clip& c = TheClip();
    if (!c.ok) {
        state.SkipWithError("ffmpeg with libx264 could not make the clip");
        return;
    }
    const int n = int(state.range(0));
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", c.file.string(),
                                     "-f", "null", "-"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<pid_t> pids;
        for (int i = 0; i < n; ++i) {
            pid_t pid = -1;
            if (posix_spawnp(&pid, "ffmpeg", &quiet, nullptr, argv.data(), environ) == 0) pids.push_back(pid);
        }
        bool ok = int(pids.size()) == n;
        for (pid_t pid : pids) {
            int st = 0;
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
        }
        if (!ok) state.SkipWithError("ffmpeg failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["fps_total"] = double(kFrames) * n * state.iterations() / seconds;
}
BENCHMARK(BM_FfmpegProcesses)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
