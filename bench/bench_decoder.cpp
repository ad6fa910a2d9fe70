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

#include "compat/win32/win32.h"
#include "bench/bench_clip.h"
#include "compat/win32/win32_automation.h"
#include "compat/draw/surface.h"
#include "media/codec/vxv_mp4_codec.h"

extern char** environ;

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 100;

using Clip = bench::H264Clip;

const Clip& TheClip() {
    static const Clip clip = bench::MakeH264Clip("bench_decoder", kFrames, 50, 2);
    return clip;
}

using bench::RssMiB;

HWND MakeTile() { return bench::MakeHeadlessTile("BenchDecoderTile", 960, 540); }

// One stream: its own codec wrapper and window; decodes the clip `loops` times. Each picture
// is drawn as the renderer draws it: the decoder's planes converted and scaled straight into
// the window, the picture held (not copied) until the next one.
struct Stream {
    CVxvMp4Codec codec;
    std::unique_ptr<corvane::draw::Surface> scaler =
        corvane::draw::Surface::Create(corvane::draw::SurfaceFormat::Rgb32, 1, 1);
    TVideoPicture kept;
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
                TVideoPicture pic;
                auto& u = const_cast<std::vector<uint8_t>&>(c.units[i]);
                if (!codec.Decode(&f, u.data(), s32(u.size()), &pic, nullptr, 0)) continue;
                RECT client{};
                GetClientRect(hwnd, &client);
                if (corvane::draw::DrawI420ToWindow(hwnd, client, pic.Planes(), RECT{0, 0, kW, kH}, *scaler, nullptr,
                                                    nullptr))
                    ++pictures;
                kept = std::move(pic);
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
    std::vector<std::string> args = {"ffmpeg", "-nostdin",      "-v", "error", "-threads", "1",
                                     "-i",     c.file.string(), "-f", "null",  "-"};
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
