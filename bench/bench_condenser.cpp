// Composed synopsis frames per second at 1920 x 1088 (the budget is 73 ms a frame) and,
// on the same frames in the same run, OpenCV's pyrDown/pyrUp over the frame and its
// seamlessClone of the same composite as yardsticks; the memory of one open session.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_memory.h"
#include "synopsis/condenser/condenser.h"
#include "synopsis/condenser/tests/fixture_writer.h"

namespace fs = std::filesystem;
using namespace condenser_test;

namespace {

constexpr int32_t kW = 1920, kH = 1088;

// Carries a callback's result to the thread waiting in WaitFlag. The fields are atomic, as the two
// sides may run on different threads.
struct Flag {
    std::atomic<int32_t> done{0}, err{0}, len{0};
};

// Reports that are not final are ignored; only the finished one releases the waiter.
void OnObjNum(TOAFilterStatus* s, void* c) {
    if (s->l32Finished) static_cast<Flag*>(c)->done = 1;
}
void OnDir(TOADirReport*, void*) {}
void OnPlay(TOAStartPlayStatus* s, void* c) {
    auto* f = static_cast<Flag*>(c);
    // err and len are stored before done, so a waiter that sees done also sees the values that
    // belong to it.
    f->err = s->l32ErrCode;
    f->len = s->l32PlayLen;
    if (s->l32Finished) f->done = 1;
}

// Polls every 10 ms, up to 6000 times, so it gives up after about a minute and returns false.
bool WaitFlag(const Flag& f) {
    for (int i = 0; i < 6000 && !f.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return f.done;
}

// Eight walkers crossing a 1920 x 1088 scene over 150 frames, filtered and planned once.
struct Synopsis {
    fs::path root;
    std::vector<char> dirs = std::vector<char>(OA_DATA_DIR_LEN, 0);
    void* h = nullptr;
    int32_t frames = 0;
    double rssBefore = 0, rssOpen = 0;
    Synopsis() {
        root = fs::temp_directory_path() / ("bench_condenser_" + std::to_string(getpid()));
        fs::create_directories(root / "tmp");
        Scene s;
        s.videoW = kW, s.videoH = kH, s.bgW = kW, s.bgH = kH, s.totalFrames = 150;
        // The second and third values reach 70 + 80 = 150 for the last mover, just the scene's
        // totalFrames, and the first colour value tops out at 40 + 25 * 7 = 215, within a byte.
        for (int32_t i = 0; i < 8; ++i)
            s.movers.push_back({i + 1,
                                i * 10,
                                80,
                                40 + i * 60,
                                100 + i * 110,
                                12,
                                1,
                                64,
                                96,
                                {static_cast<uint8_t>(40 + 25 * i), 90, 160},
                                1});
        WriteV300Dir(root / "data", s);
        // Set after root is worked out, since temp_directory_path itself reads TMPDIR, and before
        // the session opens, so temporary files that follow the variable land under root and are
        // removed with it.
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        snprintf(dirs.data(), OA_DATA_DIR_LEN, "%s", (root / "data").c_str());
        TOASynopOpenIn in{sizeof in, 1, dirs.data(), {}};
        // Read after the fixture has been written, so that the difference to rssOpen covers
        // opening the session and not making its data.
        rssBefore = bench::RssMiB();
        if (OASynopOpen(&h, &in) != 0) return;
        rssOpen = bench::RssMiB();
        Flag ff;
        TOAFilterIn f{};
        f.u32StructSize = sizeof f;
        f.l32FilterMode = 1;
        f.tFilterTerms.s64StartTime = f.tFilterTerms.s64EndTime = -1;
        f.pfGetObjNumFunc = OnObjNum, f.pvGetObjNumContext = &ff, f.pfGetDirInfoFunc = OnDir;
        // Every early return leaves frames at 0, which is how the benchmark learns that the setup
        // failed.
        if (OASynopFilter(h, &f) != 0 || !WaitFlag(ff)) return;
        // The plan needs the segment's filter-groups file, written just after the report.
        for (int i = 0; i < 600; ++i) {
            // A fresh flag per attempt, so a finished but failed try cannot pass for the next one.
            // The loop pauses 10 ms after each failure and stops after 600 attempts.
            Flag pf;
            TOASynopSPIn sp{sizeof sp, 5, OnPlay, &pf};
            if (OASynopStartPlay(h, &sp) == 0 && WaitFlag(pf) && pf.err == 0) {
                frames = pf.len;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Synopsis() {
        // The session is closed before its data folder is deleted.
        if (h) OASynopClose(h);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Filtering and planning run once, on first use, and stay outside the timed loop.
Synopsis& Shared() {
    static Synopsis s;
    return s;
}

void BM_CondenserComposeFrame(benchmark::State& state) {
    Synopsis& s = Shared();
    if (!s.h || s.frames < 1) {
        state.SkipWithError("the synopsis could not be filtered and planned");
        return;
    }
    // I420 has a full-size luma plane and two quarter-size chroma planes: 1920 * 1088 * 3 / 2 =
    // 3,133,440 bytes.
    std::vector<uint8_t> pic(static_cast<size_t>(kW) * kH * 3 / 2);
    int32_t f = 0, composed = 0;
    for (auto _ : state) {
        TOASynopIn in{sizeof in, f};
        TOASynopOut out{};
        out.u32StructSize = sizeof out;
        UtiSetTImage(&out.tSynopImg, 0, UTI_FMT_I420, kW, kH, pic.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0);
        // A failed frame still counts as an iteration and so towards fps; composed falling short
        // of the iteration count shows it.
        if (OASynopPlay(s.h, &in, &out) == 0) ++composed;
        // Steps through the planned frames in order and starts over after the last, so the index
        // stays within 0 to frames - 1.
        f = (f + 1) % s.frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["composed"] = composed;
    state.counters["session_MiB"] = s.rssOpen - s.rssBefore;
}

// The same frame size through OpenCV's pyramid: the ten levels the cloning walks, down and up.
void BM_OpenCvPyrDownUp(benchmark::State& state) {
    cv::Mat plane(kH + 2, kW + 2, CV_32F, cv::Scalar(1.0f));
    std::vector<cv::Mat> levels(10);
    for (auto _ : state) {
        levels[0] = plane;
        for (int l = 1; l < 10; ++l) cv::pyrDown(levels[l - 1], levels[l]);
        cv::Mat up = levels[9];
        for (int l = 8; l >= 0; --l) {
            cv::Mat t;
            // The target size is given because pyrDown rounds up: a width of 961 halves to 481,
            // which would double to 962 and no longer match the level it is added to.
            cv::pyrUp(up, t, levels[l].size());
            up = t + levels[l];
        }
        benchmark::DoNotOptimize(up.data);
    }
}

// OpenCV's seamless cloning of eight object boxes of one frame into the background.
void BM_OpenCvSeamlessClone(benchmark::State& state) {
    cv::Mat bg(kH, kW, CV_8UC3, cv::Scalar(120, 128, 128)), fg = bg.clone(), out;
    cv::Mat mask(kH, kW, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < 8; ++i) {
        // Box i sits where a start of 40 + 60 * i has moved on by 40 steps of 12 pixels: the first
        // at x 520, the last at 940.
        const cv::Rect r(40 + i * 60 + 12 * 40, 100 + i * 110, 64, 96);
        fg(r).setTo(cv::Scalar(40 + 25 * i, 90, 160));
        // The mask is drawn 2 pixels inside each box, 60 x 92 of 64 x 96, so the blending border
        // still lies on the object's own colour.
        mask(cv::Rect(r.x + 2, r.y + 2, r.width - 4, r.height - 4)).setTo(255);
    }
    // Covers all eight masks: x from 522 to 1002 and y from 102 to 964, so 480 x 862.
    const cv::Rect all = cv::boundingRect(mask);
    for (auto _ : state) {
        // seamlessClone centres the patch on the given point; passing the centre of its own
        // rectangle, (762, 533), puts the boxes back where they were drawn.
        cv::seamlessClone(fg(all), bg, mask(all), cv::Point(all.x + all.width / 2, all.y + all.height / 2), out,
                          cv::NORMAL_CLONE);
        benchmark::DoNotOptimize(out.data);
    }
}

}  // namespace

BENCHMARK(BM_CondenserComposeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvPyrDownUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvSeamlessClone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
