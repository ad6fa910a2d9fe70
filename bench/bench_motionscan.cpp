// Background subtraction of the extraction engine against OpenCV's BackgroundSubtractorMOG2
// on the same synthetic videos, in the same run: foreground F-measure against the
// generator's ground truth (the movers' rectangles) and frames per second, at 352 x 288 and
// 704 x 576. Both see the same frames: a textured still background with per-frame noise
// and three textured movers; OpenCV gets them converted to BGR outside the timed part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>
#include <vector>

#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_gmm.h"

namespace {

constexpr int kWarmup = 40;   // frames learned before measuring
constexpr int kFrames = 300;  // measured frames

// Movers that stay inside the picture for all frames, scaled with the picture size.
CSynthVideo MakeVideo(int w, int h) {
    CSynthVideo v(w, h);
    const double s = w / 352.0;
    const int n = kWarmup + kFrames;
    v.movers = {TMover{int(10 * s), int(40 * s), int(40 * s), int(32 * s), 0.9 * s, 0, 200, 90, 170, 0, n},
                TMover{int(150 * s), int(10 * s), int(24 * s), int(40 * s), 0, 0.6 * s, 60, 170, 90, 0, n},
                TMover{int(300 * s), int(200 * s), int(32 * s), int(32 * s), -0.8 * s, -0.4 * s, 230, 60, 60, 0, n}};
    return v;
}

// Frame n of the video with noise of -3..3 on the luma, as one 4:2:0 buffer.
void Frame(CSynthVideo& v, int n, std::vector<u8>& out) {
    const TAlgFrame* f = v.Frame(n, s64(n) * 40);
    const int w = v.Width(), h = v.Height();
    out.resize(size_t(w) * h * 3 / 2);
    std::copy_n(static_cast<const u8*>(f->tImg.atPlane[0].pvBuffer), out.size(), out.data());
    u32 seed = 2166136261u ^ u32(n);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = u8(std::clamp(int(out[i]) + int(seed >> 29) - 3, 0, 255));
    }
}

// The movers' rectangles of frame n.
std::vector<u8> Truth(const CSynthVideo& v, int n) {
    const int w = v.Width(), h = v.Height();
    std::vector<u8> t(size_t(w) * h, 0);
    for (const auto& m : v.movers) {
        const int x0 = int(m.x0 + m.vx * n), y0 = int(m.y0 + m.vy * n);
        for (int r = std::max(0, y0); r < std::min(h, y0 + m.h); ++r)
            for (int c = std::max(0, x0); c < std::min(w, x0 + m.w); ++c) t[size_t(r) * w + c] = 1;
    }
    return t;
}

struct TScore {
    double tp = 0, fp = 0, fn = 0;
    void Add(const u8* mask, const std::vector<u8>& truth) {
        for (size_t i = 0; i < truth.size(); ++i) {
            const bool f = mask[i] != 0;
            tp += f && truth[i];
            fp += f && !truth[i];
            fn += !f && truth[i];
        }
    }
    double F() const { return tp > 0 ? 2 * tp / (2 * tp + fp + fn) : 0.0; }
};

// prepare(frame) runs untimed before each frame; step() processes it and returns the mask.
template <class TPrepare, class TStep>
void Run(benchmark::State& st, TPrepare prepare, TStep step) {
    CSynthVideo v = MakeVideo(int(st.range(0)), int(st.range(1)));
    std::vector<u8> yuv;
    for (int n = 0; n < kWarmup; ++n) {
        Frame(v, n, yuv);
        prepare(yuv);
        step();
    }
    TScore score;
    int n = kWarmup;
    for (auto _ : st) {
        Frame(v, n, yuv);
        prepare(yuv);
        const auto t0 = std::chrono::steady_clock::now();
        const u8* mask = step();
        const auto t1 = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        score.Add(mask, Truth(v, n));
        ++n;
    }
    st.counters["fmeasure"] = score.F();
    st.counters["fps"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineGmm(benchmark::State& st) {
    TVSGmmModel* m = nullptr;
    s64 bytes = 0;
    if (VSBgGmm2C3Open(&m, l32(st.range(0)), l32(st.range(1)), &bytes) != 0) {
        st.SkipWithError("model open failed");
        return;
    }
    const u8* in = nullptr;
    Run(
        st, [&](const std::vector<u8>& yuv) { in = yuv.data(); },
        [&] {
            const u8* mask = nullptr;
            VSBgGmm2C3Process(m, in, &mask, nullptr, 0);
            return mask;
        });
    VSBgGmm2C3Close(m);
}

void BM_OpenCvMog2(benchmark::State& st) {
    const int w = int(st.range(0)), h = int(st.range(1));
    cv::Ptr<cv::BackgroundSubtractorMOG2> mog = cv::createBackgroundSubtractorMOG2(500, 16, false);
    cv::Mat bgr, fg;
    Run(
        st,
        [&](const std::vector<u8>& yuv) {
            const cv::Mat src(h * 3 / 2, w, CV_8UC1, const_cast<u8*>(yuv.data()));
            cv::cvtColor(src, bgr, cv::COLOR_YUV2BGR_I420);
        },
        [&] {
            mog->apply(bgr, fg);
            return static_cast<const u8*>(fg.data);
        });
}

}  // namespace

BENCHMARK(BM_EngineGmm)
    ->Args({352, 288})
    ->Args({704, 576})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMog2)
    ->Args({352, 288})
    ->Args({704, 576})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
