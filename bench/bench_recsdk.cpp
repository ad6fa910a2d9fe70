// The SDK's task engine: synchronous requests per second and their latency (a device-list
// request answered from the cache of an NVR simulator), beside a plain condition-variable
// queue with one worker that does the same cache read, in the same run.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "bench/bench_logs.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "sdk/recsdk.h"
#include "testing/nvrsim/nvr_sim.h"

using namespace NORV_RECSDK;

namespace {

int LoginOnce() {
    static int id = [] {
        NET_NVR_SetLogPath(0, nullptr);
        OspInit(0, 0, nullptr, 512, 1024);
        g_byNcLogLevel = 0;
        uint16_t port = nvrsim::CNvrSim::Instance().Start();
        TSDK_Init init;
        if (NET_NVR_SDKInit(init.SerializeParam(), 0) != 0) return -1;
        TSDK_NVRLogin l;
        l.dwIp = inet_addr("127.0.0.1");
        l.wPort = port;
        snprintf(l.achUserName, sizeof(l.achUserName), "admin");
        snprintf(l.achPassword, sizeof(l.achPassword), "admin123");
        return NET_NVR_LoginSync(l.SerializeParam());
    }();
    return id;
}

void BM_TaskEngineDeviceList(benchmark::State& state) {
    int id = LoginOnce();
    if (id < 1) {
        state.SkipWithError("login failed");
        return;
    }
    TSDK_NVRDevice devs[256];
    for (auto _ : state) {
        int32_t count = 256;
        if (NET_NVR_GetAllDevice(id, devs, &count) != 0) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskEngineDeviceList)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: one worker thread, a deque under a mutex, a condition variable each way.
void BM_PlainCvQueueDeviceList(benchmark::State& state) {
    int id = LoginOnce();
    CNCLibData* lib = id > 0 ? NcLibGetInsCfg(static_cast<uint16_t>(id))->m_pcLibData : nullptr;
    if (!lib) {
        state.SkipWithError("login failed");
        return;
    }
    std::mutex m;
    std::condition_variable cv, doneCv;
    std::deque<std::function<void()>> q;
    bool stop = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> g(m);
        for (;;) {
            cv.wait(g, [&] { return stop || !q.empty(); });
            if (stop) return;
            auto job = std::move(q.front());
            q.pop_front();
            g.unlock();
            job();
            g.lock();
        }
    });
    for (auto _ : state) {
        bool done = false;
        size_t n = 0;
        {
            std::lock_guard<std::mutex> g(m);
            q.push_back([&] {
                n = lib->GetAllDvsInfo().size();
                std::lock_guard<std::mutex> d(m);
                done = true;
                doneCv.notify_one();
            });
        }
        cv.notify_one();
        std::unique_lock<std::mutex> g(m);
        doneCv.wait(g, [&] { return done; });
        benchmark::DoNotOptimize(n);
    }
    {
        std::lock_guard<std::mutex> g(m);
        stop = true;
    }
    cv.notify_one();
    worker.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCvQueueDeviceList)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    UseOwnLogFolder("bench_recsdk");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The SDK ends its threads and those of the libraries it started before the process
    // exits (a library thread still running at exit ends the process with an abort).
    NET_NVR_SDKCleanup();
    return 0;
}
