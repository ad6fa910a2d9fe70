// Post-to-dispatch throughput and latency of window messages from worker threads to the UI
// thread, beside a plain mutex and condition-variable queue doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace {

const UINT kPost = WM_APP + 7;
std::atomic<int64_t> g_received{0};
std::vector<int64_t>* g_latencies = nullptr;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kPost) {
        if (g_latencies && lp) g_latencies->push_back(NowNs() - int64_t(lp));
        g_received.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND BenchWindow() {
    static HWND hwnd = [] {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = BenchProc;
        wc.lpszClassName = "CorvaneBench";
        RegisterClassExA(&wc);
        return CreateWindowExA(0, "CorvaneBench", "bench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }();
    return hwnd;
}

// The baseline: one mutex, one condition variable, one deque.
class PlainQueue {
public:
    void Push(int64_t v) {
        {
            std::lock_guard<std::mutex> lock(m_);
            q_.push_back(v);
        }
        cv_.notify_one();
    }
    int64_t Pop() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return !q_.empty(); });
        int64_t v = q_.front();
        q_.pop_front();
        return v;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<int64_t> q_;
};

void BM_PostMessageThroughput(benchmark::State& state) {
    HWND hwnd = BenchWindow();
    const int threads = int(state.range(0)), each = 20000;
    int64_t refused = 0;
    for (auto _ : state) {
        g_received = 0;
        std::atomic<int64_t> refusedNow{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int i = 0; i < each; ++i)
                    while (!PostMessageA(hwnd, kPost, 0, 0)) {
                        refusedNow.fetch_add(1, std::memory_order_relaxed);
                        std::this_thread::yield();  // the queue is full: the UI thread catches up
                    }
            });
        MSG msg;
        while (g_received < int64_t(threads) * each && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        for (auto& w : workers) w.join();
        refused += refusedNow;
    }
    state.SetItemsProcessed(state.iterations() * threads * each);
    state.counters["refused_posts"] = benchmark::Counter(double(refused), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PostMessageThroughput)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainQueueThroughput(benchmark::State& state) {
    const int threads = int(state.range(0)), each = 20000;
    PlainQueue q;
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int i = 0; i < each; ++i) q.Push(0);
            });
        int64_t sum = 0;
        for (int i = 0; i < threads * each; ++i) sum += q.Pop();
        benchmark::DoNotOptimize(sum);
        for (auto& w : workers) w.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * each);
}
BENCHMARK(BM_PlainQueueThroughput)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void ReportLatency(benchmark::State& state, std::vector<int64_t>& lat) {
    if (lat.empty()) return;
    std::sort(lat.begin(), lat.end());
    state.counters["p50_us"] = double(lat[lat.size() / 2]) / 1000.0;
    state.counters["p99_us"] = double(lat[lat.size() * 99 / 100]) / 1000.0;
}

// One message in flight: a worker posts, the UI thread dispatches, the worker posts again.
void BM_PostMessageLatency(benchmark::State& state) {
    HWND hwnd = BenchWindow();
    std::vector<int64_t> lat;
    lat.reserve(200000);
    g_latencies = &lat;
    const int rounds = 2000;
    for (auto _ : state) {
        g_received = 0;
        std::thread worker([&] {
            for (int i = 0; i < rounds; ++i) {
                PostMessageA(hwnd, kPost, 0, LPARAM(NowNs()));
                while (g_received.load() <= i) std::this_thread::yield();
            }
        });
        MSG msg;
        while (g_received < rounds && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        worker.join();
    }
    g_latencies = nullptr;
    state.SetItemsProcessed(state.iterations() * rounds);
    ReportLatency(state, lat);
}
BENCHMARK(BM_PostMessageLatency)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainQueueLatency(benchmark::State& state) {
    PlainQueue q;
    std::vector<int64_t> lat;
    lat.reserve(200000);
    const int rounds = 2000;
    for (auto _ : state) {
        std::atomic<int> done{0};
        std::thread worker([&] {
            for (int i = 0; i < rounds; ++i) {
                q.Push(NowNs());
                while (done.load() <= i) std::this_thread::yield();
            }
        });
        for (int i = 0; i < rounds; ++i) {
            int64_t sent = q.Pop();
            lat.push_back(NowNs() - sent);
            done = i + 1;
        }
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * rounds);
    ReportLatency(state, lat);
}
BENCHMARK(BM_PlainQueueLatency)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
