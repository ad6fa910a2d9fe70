// Background subtraction of the extraction engine against OpenCV's BackgroundSubtractorMOG2
// on the same synthetic videos, in the same run: foreground F-measure against the
// generator's ground truth (the movers' rectangles) and frames per second, at 352 x 288 and
// 704 x 576. Both see the same frames, from one of two sources (the third argument): 0, the
// tests' generator (a textured still background with per-frame noise and three textured
// movers); 1, a clip made by ffmpeg (a grid scene with temporal noise and three testsrc2
// movers laid over it, decoded to yuv420p), whose movers' rectangles follow from the overlay
// positions. OpenCV gets the frames converted to BGR outside the timed part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>
#include <vector>

#include <unistd.h>

#include "synopsis/motionscan/tests/synth_video.h"
#include "synopsis/motionscan/vs_gmm.h"

namespace {

constexpr int kWarmup = 40;   // frames learned before measuring
constexpr int kFrames = 300;  // measured frames

// Movers that stay inside the picture for all frames, scaled with the picture size.
std::vector<TMover> Movers(int w) {
    const double s = w / 352.0;
    const int n = kWarmup + kFrames;
    return {TMover{int(10 * s), int(40 * s), int(40 * s), int(32 * s), 0.9 * s, 0, 200, 90, 170, 0, n},
            TMover{int(150 * s), int(10 * s), int(24 * s), int(40 * s), 0, 0.6 * s, 60, 170, 90, 0, n},
            TMover{int(300 * s), int(200 * s), int(32 * s), int(32 * s), -0.8 * s, -0.4 * s, 230, 60, 60, 0, n}};
}

// Frames of one source at one size and the movers' rectangles of each.
class CSource {
public:
    CSource(int w, int h, int kind) : m_w(w), m_h(h), m_video(w, h), m_kind(kind) {
        m_video.movers = Movers(w);
        if (kind == 1) m_clip = MakeClip();
    }
    ~CSource() {
        if (!m_clip.empty()) std::filesystem::remove_all(std::filesystem::path(m_clip).parent_path());
    }
    bool Ok() const { return m_kind == 0 || !m_clip.empty(); }
    // Frame n as one 4:2:0 buffer: the generator's with luma noise of -3..3, or the clip's.
    void Frame(int n, std::vector<u8>& out) {
        out.resize(size_t(m_w) * m_h * 3 / 2);
        if (m_kind == 1) {
            std::ifstream f(m_clip, std::ios::binary);
            f.seekg(std::streamoff(out.size()) * n);
            f.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
            return;
        }
        const TAlgFrame* fr = m_video.Frame(n, s64(n) * 40);
        std::copy_n(static_cast<const u8*>(fr->tImg.atPlane[0].pvBuffer), out.size(), out.data());
        u32 seed = 2166136261u ^ u32(n);
        for (size_t i = 0; i < size_t(m_w) * m_h; ++i) {
            seed = seed * 1664525u + 1013904223u;
            out[i] = u8(std::clamp(int(out[i]) + int(seed >> 29) - 3, 0, 255));
        }
    }
    std::vector<u8> Truth(int n) const {
        std::vector<u8> t(size_t(m_w) * m_h, 0);
        for (const auto& m : m_video.movers) {
            int x0 = int(m.x0 + m.vx * n), y0 = int(m.y0 + m.vy * n);
            if (m_kind == 1) x0 = XY(m.x0 + n * m.vx), y0 = XY(m.y0 + n * m.vy);
            for (int r = std::max(0, y0); r < std::min(m_h, y0 + m.h); ++r)
                for (int c = std::max(0, x0); c < std::min(m_w, x0 + m.w); ++c) t[size_t(r) * m_w + c] = 1;
        }
        return t;
    }

private:
    // The overlay's position of an expression value: truncated, then down to even (4:2:0).
    static int XY(double v) { return int(v) & ~1; }
    // The clip, made once per size in a fresh folder under /tmp; empty when ffmpeg fails.
    std::string MakeClip() const {
        std::string dir = "/tmp/bench_motionscan_XXXXXX";
        if (!mkdtemp(dir.data())) return {};
        const std::string file = dir + "/clip.yuv";
        const std::string size = std::to_string(m_w) + "x" + std::to_string(m_h);
        std::string graph =
            "color=c=0x606060:s=" + size + ":r=25,drawgrid=w=16:h=16:t=2:c=0x303030,noise=alls=8:allf=t[b0];";
        std::string last = "b0";
        for (size_t i = 0; i < m_video.movers.size(); ++i) {
            const TMover& m = m_video.movers[i];
            const std::string id = std::to_string(i);
            char pos[160];
            snprintf(pos, sizeof pos, "x='%d+n*%.17g':y='%d+n*%.17g'", m.x0, m.vx, m.y0, m.vy);
            graph += "testsrc2=s=" + std::to_string(m.w) + "x" + std::to_string(m.h) + ":r=25[m" + id + "];[" + last +
                     "][m" + id + "]overlay=" + pos + ":shortest=1[b" + std::to_string(i + 1) + "];";
            last = "b" + std::to_string(i + 1);
        }
        graph += "[" + last + "]format=yuv420p";
        const std::string cmd = "ffmpeg -nostdin -v error -y -filter_complex \"" + graph + "\" -frames:v " +
                                std::to_string(kWarmup + kFrames) + " -f rawvideo '" + file + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return {};
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(file, ec);
        return !ec && bytes == size_t(m_w) * m_h * 3 / 2 * size_t(kWarmup + kFrames) ? file : std::string();
    }
    int m_w, m_h;
    CSynthVideo m_video;
    int m_kind;
    std::string m_clip;
};

// One source per size and kind for the whole run, so that both subtractors see one clip.
CSource& Source(int w, int h, int kind) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<CSource>> sources;
    auto& s = sources[{w, h, kind}];
    if (!s) s = std::make_unique<CSource>(w, h, kind);
    return *s;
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
    CSource& v = Source(int(st.range(0)), int(st.range(1)), int(st.range(2)));
    if (!v.Ok()) {
        st.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    std::vector<u8> yuv;
    for (int n = 0; n < kWarmup; ++n) {
        v.Frame(n, yuv);
        prepare(yuv);
        step();
    }
    TScore score;
    int n = kWarmup;
    for (auto _ : st) {
        v.Frame(n, yuv);
        prepare(yuv);
        const auto t0 = std::chrono::steady_clock::now();
        const u8* mask = step();
        const auto t1 = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        score.Add(mask, v.Truth(n));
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
    ->Args({352, 288, 0})
    ->Args({704, 576, 0})
    ->Args({352, 288, 1})
    ->Args({704, 576, 1})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMog2)
    ->Args({352, 288, 0})
    ->Args({704, 576, 0})
    ->Args({352, 288, 1})
    ->Args({704, 576, 1})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
