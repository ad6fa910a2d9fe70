// One picture drawn into a pane as the renderer's plain drawing does it (converted and shrunk
// straight into the window's surface), per picture size and pane size of the live layouts:
// from pictures already read by the processor (one drawn over and over) and from pictures
// it has not read lately (a ring larger than its caches, as a pane meets them while other
// panes decode).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_clip.h"
#include "compat/draw/surface.h"
#include "compat/win32/win32.h"

namespace {

constexpr size_t kColdBytes = size_t(96) << 20;  // beyond the last-level cache

void BM_DrawIntoPane(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), pw = int(state.range(2)), ph = int(state.range(3));
    const bool cold = state.range(4) != 0;
    const size_t bytes = size_t(w) * h * 3 / 2;
    const size_t count = cold ? kColdBytes / bytes + 1 : 1;
    std::vector<std::vector<uint8_t>> pictures(count, std::vector<uint8_t>(bytes));
    for (size_t p = 0; p < count; ++p)
        for (size_t i = 0; i < bytes; ++i) pictures[p][i] = uint8_t(i * 7 + (i >> 11) + p);
    HWND hwnd = bench::MakeHeadlessTile("BenchDrawPane", pw, ph);
    auto scaler = corvane::draw::Surface::Create(corvane::draw::SurfaceFormat::Rgb32, 1, 1);
    size_t next = 0;
    for (auto _ : state) {
        const uint8_t* pic = pictures[next].data();
        next = (next + 1) % count;
        if (!corvane::draw::DrawI420ToWindow(hwnd, RECT{0, 0, pw, ph}, pic, w, h, RECT{0, 0, w, h}, *scaler, nullptr,
                                             nullptr)) {
            state.SkipWithError("not drawn");
            break;
        }
    }
    DestroyWindow(hwnd);
}

// Picture w, h; pane w, h (the 4-, 16- and 64-pane layouts of a 1920 x 1080 screen); cold.
BENCHMARK(BM_DrawIntoPane)
    ->Args({1920, 1080, 472, 262, 0})
    ->Args({1920, 1080, 472, 262, 1})
    ->Args({1920, 1080, 950, 530, 1})
    ->Args({640, 360, 236, 130, 0})
    ->Args({640, 360, 236, 130, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
