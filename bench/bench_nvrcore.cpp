// Client library core: result-queue delivery to 32 windows against a plain
// condition-variable queue, and the time from connect to synchronised for 1, 16 and 64 NVRs:
// each NVR a simulator in a process of its own, as at a site (one NVR per connection), and,
// for comparison, one simulator in this process serving all of them from its one task.
#include <benchmark/benchmark.h>

#include "bench/bench_logs.h"
#include "bench/bench_cpu.h"
#include "bench/bench_memory.h"

#include <arpa/inet.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

void InitOnce() {
    static bool done = [] {
        OspInit(0, 0, nullptr, 512, 1024);
        g_byNcLogLevel = 0;
        g_dwNcLibPrintMask = 0;
        NcLibInit(21000);
        return true;
    }();
    (void)done;
}

constexpr int kWnds = 32;

// The 99th percentile of latencies in nanoseconds, in microseconds.
double P99Us(std::vector<int64_t> v) {
    if (v.empty()) return 0;
    size_t at = (v.size() * 99) / 100;
    std::nth_element(v.begin(), v.begin() + (long)at, v.end());
    return (double)v[at] / 1000.0;
}

// Counts deliveries; lParam carries the post time for the latency of the last window. Only
// the pump thread calls it and reads the counts until it is joined, so they are plain
// counters, as the baseline's pump keeps its own.
struct CountingHandler : CMsgHandler {
    uint64_t delivered = 0;
    uint64_t latencyNs = 0;
    std::vector<int64_t> latencies;
    int Send(uintptr_t wnd, uint32_t, uintptr_t, uintptr_t lp) override {
        delivered++;
        if (wnd == kWnds) {
            int64_t ns = Clock::now().time_since_epoch().count() - (int64_t)lp;
            latencyNs += (uint64_t)ns;
            latencies.push_back(ns);
        }
        return 1;
    }
    const char* GetMsgName(uint32_t) override { return ""; }
    int IsWndValid(uintptr_t) override { return 1; }
    void Wake(CMsgQueue*) override {}
};

void BM_ResultQueue32Windows(benchmark::State& state) {
    InitOnce();
    CMsgQueue* q = CMsgQueue::Instance();
    CountingHandler h;
    q->m_pHandler = &h;
    const int kItems = 2000;
    for (auto _ : state) {
        h.delivered = 0;
        h.latencyNs = 0;
        h.latencies.clear();
        std::thread pump([&] {
            while (h.delivered < (uint64_t)kItems * kWnds) GetNvrMessage(q);
        });
        for (int i = 0; i < kItems; i++) {
            TMsgItemNode it{};
            for (int w = 0; w < kWnds; w++) it.ahWnd[w] = (uintptr_t)(w + 1);
            it.wMsgId = WM_NCLIB_SYNCDATA_STATE_NTY;
            it.dwLParam = (uintptr_t)Clock::now().time_since_epoch().count();
            q->MessageProc(&it);
        }
        pump.join();
    }
    state.counters["posts/s"] = benchmark::Counter((double)kItems * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["latency_us"] = (double)h.latencyNs / kItems / 1000.0;
    state.counters["p99_latency_us"] = P99Us(h.latencies);
    q->m_pHandler = nullptr;
    CMsgQueue::Destroy();
}
BENCHMARK(BM_ResultQueue32Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: a mutex, a condition variable and a deque, delivering each item to 32 windows.
void BM_PlainCvQueue32Windows(benchmark::State& state) {
    const int kItems = 2000;
    for (auto _ : state) {
        std::mutex m;
        std::condition_variable cv;
        std::deque<TMsgItemNode> dq;
        uint64_t latency = 0;
        std::vector<int64_t> latencies;
        std::thread pump([&] {
            for (int n = 0; n < kItems; n++) {
                std::unique_lock<std::mutex> g(m);
                cv.wait(g, [&] { return !dq.empty(); });
                TMsgItemNode it = dq.front();
                dq.pop_front();
                g.unlock();
                for (int w = 0; w < kWnds; w++) benchmark::DoNotOptimize(it.ahWnd[w]);
                int64_t ns = Clock::now().time_since_epoch().count() - (int64_t)it.dwLParam;
                latency += (uint64_t)ns;
                latencies.push_back(ns);
            }
        });
        for (int i = 0; i < kItems; i++) {
            TMsgItemNode it{};
            for (int w = 0; w < kWnds; w++) it.ahWnd[w] = (uintptr_t)(w + 1);
            it.dwLParam = (uintptr_t)Clock::now().time_since_epoch().count();
            {
                std::lock_guard<std::mutex> g(m);
                dq.push_back(it);
            }
            cv.notify_one();
        }
        pump.join();
        state.counters["latency_us"] = (double)latency / kItems / 1000.0;
        state.counters["p99_latency_us"] = P99Us(latencies);
    }
    state.counters["posts/s"] = benchmark::Counter((double)kItems * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainCvQueue32Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

std::mutex g_syncMutex;
std::condition_variable g_syncCv;
int g_synced = 0;
int g_failed = 0;

// The client's window thread: starts the synchronisation of each NVR that logged in, as a
// window does on the login result (the library's task must not wait in the request).
class CSyncStarter {
public:
    CSyncStarter() : m_thread([this] { Run(); }) {}
    ~CSyncStarter() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_bQuit = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    void Start(uint16_t ins) {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_ins.push_back(ins);
        }
        m_cv.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> g(m_mutex);
        for (;;) {
            m_cv.wait(g, [this] { return m_bQuit || !m_ins.empty(); });
            if (m_ins.empty()) return;
            uint16_t ins = m_ins.front();
            m_ins.pop_front();
            g.unlock();
            NcLibSyncLibData(ins);
            g.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<uint16_t> m_ins;
    bool m_bQuit = false;
    std::thread m_thread;
};
CSyncStarter* g_pStarter = nullptr;

int SyncSink(TMsgItemNode* item) {
    if (item->wMsgId != WM_NCLIB_SYNCDATA_STATE_NTY && item->wMsgId != WM_NCLIB_LOGIN_RES &&
        item->wMsgId != WM_NCLIB_CONNECTNVR_NTY)
        return 0;
    uint16_t ins = (uint16_t)(item->dwWParam >> 16);
    uint16_t result = (uint16_t)item->dwWParam;
    bool counted = false;
    if (item->wMsgId == WM_NCLIB_CONNECTNVR_NTY) {
        if (result) {
            counted = true;
        } else {
            TNcLoginInfo l{};
            strcpy(l.achUserName, "admin");
            strcpy(l.achPassword, "admin123");
            NcLibTryNat(ins, l);
        }
    } else if (item->wMsgId == WM_NCLIB_LOGIN_RES) {
        if (result)
            counted = true;
        else
            g_pStarter->Start(ins);
    } else if (result == 0 && (item->dwLParam == 22 || item->dwLParam == 0)) {
        counted = true;
    }
    if (!counted) return 0;
    {
        std::lock_guard<std::mutex> g(g_syncMutex);
        if (item->wMsgId == WM_NCLIB_SYNCDATA_STATE_NTY && item->dwLParam == 22)
            g_synced++;
        else
            g_failed++;
    }
    g_syncCv.notify_all();
    return 0;
}

// Connects NVR i to 127.0.0.1:ports[i] for every NVR of the case and times each round from
// the first connect to the last NVR synchronised (or failed). The CPU time this process
// spends in the timed part, per NVR, shows the client's own cost apart from waiting; the CPU
// time of the simulators in the same rounds, when `peerCpu` reads it, their share of the
// machine that the client waits for.
void ConnectToSynced(benchmark::State& state, const std::vector<uint16_t>& ports,
                     const std::function<double()>& peerCpu = nullptr) {
    const int n = (int)ports.size();
    CSyncStarter starter;
    g_pStarter = &starter;
    NcLibMsgSink = &SyncSink;
    double rssPerNvr = 0, cpuSeconds = 0, peerSeconds = 0;
    // The simulators' CPU is read outside the timed part: before the first round and after
    // the clean-up of each round.
    double peerMark = peerCpu ? peerCpu() : 0;
    for (auto _ : state) {
        const double rssBefore = bench::RssMiB();
        const double cpuBefore = bench::CpuSeconds(RUSAGE_SELF);
        std::vector<uint16_t> ins;
        for (int i = 0; i < n; i++) ins.push_back(g_cNcLibApp.NewNvrInstance());
        {
            std::lock_guard<std::mutex> g(g_syncMutex);
            g_synced = g_failed = 0;
        }
        for (int i = 0; i < n; i++) NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins[i], ports[i], 1, nullptr);
        {
            std::unique_lock<std::mutex> g(g_syncMutex);
            if (!g_syncCv.wait_for(g, std::chrono::seconds(60), [&] { return g_synced + g_failed >= n; }))
                state.SkipWithError("an NVR neither synchronised nor failed within a minute");
            else if (g_failed)
                state.SkipWithError("an NVR did not synchronise");
        }
        state.PauseTiming();
        cpuSeconds += bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
        if (peerCpu) peerSeconds += peerCpu() - peerMark;
        rssPerNvr = (bench::RssMiB() - rssBefore) / n;
        for (uint16_t i : ins) {
            NcLibDisconnectNvr(i);
            NcLibReleaseInstance(i);
        }
        OspTaskDelay(100);
        if (peerCpu) peerMark = peerCpu();
        state.ResumeTiming();
    }
    NcLibMsgSink = nullptr;
    g_pStarter = nullptr;
    state.counters["rss_MiB_per_nvr"] = rssPerNvr;
    if (state.iterations()) {
        state.counters["client_cpu_ms_per_nvr"] = cpuSeconds * 1e3 / n / (double)state.iterations();
        if (peerCpu) state.counters["sim_cpu_ms_per_nvr"] = peerSeconds * 1e3 / n / (double)state.iterations();
    }
}

// The standalone simulator program beside this one in the build's bin folder.
std::string SimulatorProgram() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / "nvrsim";
}

// One simulated NVR per process, each on a free loopback port; all are ended by their
// process ids when the fleet goes.
class CSimFleet {
public:
    bool Start(int n) {
        const std::string program = SimulatorProgram();
        for (int i = 0; i < n; i++) {
            // A port just looked up can come back from the next look-up: each is used once.
            uint16_t port = 0;
            for (int tries = 0; tries < 100 && (!port || std::count(m_ports.begin(), m_ports.end(), port)); tries++)
                port = corvane_test::FreeTcpPort();
            auto p = std::make_unique<corvane_test::CPeerProcess>();
            if (!port || !p->Start({program, "--listen", "127.0.0.1", "--port", std::to_string(port)}, "/dev/null"))
                return false;
            m_procs.push_back(std::move(p));
            m_ports.push_back(port);
        }
        // A port taken by another program between the look-up and the simulator's listen
        // would accept too: each simulator must still be running once its port accepts.
        for (size_t i = 0; i < m_ports.size(); i++)
            if (!corvane_test::WaitPortAccepts(m_ports[i]) || !m_procs[i]->Running()) return false;
        return true;
    }
    // All are asked to end at once; each is then waited for (and killed if it lingers).
    ~CSimFleet() {
        for (auto& p : m_procs)
            if (p->Pid() > 0) kill(p->Pid(), SIGTERM);
    }
    const std::vector<uint16_t>& Ports() const { return m_ports; }
    // CPU seconds all simulators of the fleet used so far: the scheduler's figure of each of
    // their threads, in nanoseconds, rather than the clock ticks of /proc/<pid>/stat.
    double CpuSeconds() const {
        double sum = 0;
        for (const auto& p : m_procs) {
            std::error_code ec;
            for (const auto& t :
                 std::filesystem::directory_iterator("/proc/" + std::to_string(p->Pid()) + "/task", ec)) {
                std::ifstream f(t.path() / "schedstat");
                unsigned long long ns = 0;
                if (f >> ns) sum += (double)ns / 1e9;
            }
        }
        return sum;
    }

private:
    std::vector<std::unique_ptr<corvane_test::CPeerProcess>> m_procs;
    std::vector<uint16_t> m_ports;
};

void BM_ConnectToSynced(benchmark::State& state) {
    InitOnce();
    CSimFleet fleet;
    if (!fleet.Start((int)state.range(0))) {
        state.SkipWithError("the simulators did not start");
        return;
    }
    ConnectToSynced(state, fleet.Ports(), [&fleet] { return fleet.CpuSeconds(); });
}
BENCHMARK(BM_ConnectToSynced)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// All NVRs on the one simulator of this process: that simulator's single task answers (and
// compresses) every reply, so the figure is bound by it rather than by the client.
void BM_ConnectToSyncedOneSimulator(benchmark::State& state) {
    InitOnce();
    uint16_t port = nvrsim::CNvrSim::Instance().Start();
    ConnectToSynced(state, std::vector<uint16_t>((size_t)state.range(0), port));
}
BENCHMARK(BM_ConnectToSyncedOneSimulator)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    UseOwnLogFolder("bench_nvrcore");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
