// Messages per second of the messaging platform: between two applications in one process
// and between two processes over a TCP node, beside a condition-variable queue and a
// socket pair measured in the same run.
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/osp/osp.h"

extern char** environ;

namespace {

std::atomic<u64> g_count{0};
std::mutex g_m;
std::condition_variable g_cv;

void Bump() {
    u64 n = ++g_count;
    if ((n & 63) == 0) g_cv.notify_all();
}
void WaitCount(u64 target) {
    std::unique_lock<std::mutex> lk(g_m);
    while (g_count < target) g_cv.wait_for(lk, std::chrono::milliseconds(1));
}

// The in-process handler only counts; the poster waits for the count as the baseline's poster
// waits for its consumer (yielding), so both sides pay the same for learning that a batch is
// through.
std::atomic<u64> g_sunk{0};
class SinkIns : public CInstance {
public:
    void InstanceEntry(CMessage*) override { g_sunk.fetch_add(1, std::memory_order_release); }
};
using SinkApp = zTemplate<SinkIns, 1, CAppNoData, 0>;

bool StartPlatform() {
    static bool ok = [] {
        if (!OspInit(0, 0, nullptr, 16, 4096)) return false;
        auto* sink = new SinkApp();
        return sink->CreateApp("benchsink", 90, 100, 60000) == 0;
    }();
    return ok;
}

// Posts a batch and waits until all have been handled (the queue bounds the backlog).
void BM_OspPostInProcess(benchmark::State& state) {
    if (!StartPlatform()) {
        state.SkipWithError("platform did not start");
        return;
    }
    const int batch = 1000;
    char body[64] = {};
    for (auto _ : state) {
        u64 target = g_sunk.load() + batch;
        for (int i = 0; i < batch; i++)
            while (OspPost(MAKEIID(90, 1), 1, body, sizeof body) != 0) std::this_thread::yield();
        while (g_sunk.load(std::memory_order_acquire) < target) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_OspPostInProcess)->UseRealTime();

// Baseline: the same hand-over through a mutex, a condition variable and a deque.
void BM_CondVarQueue(benchmark::State& state) {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> q;
    std::atomic<u64> done{0};
    bool stop = false;
    std::thread consumer([&] {
        std::unique_lock<std::mutex> lk(m);
        for (;;) {
            cv.wait(lk, [&] { return stop || !q.empty(); });
            if (q.empty() && stop) return;
            q.pop_front();
            done++;
        }
    });
    const int batch = 1000;
    for (auto _ : state) {
        u64 target = done + batch;
        for (int i = 0; i < batch; i++) {
            {
                std::lock_guard<std::mutex> lk(m);
                q.emplace_back(64, 'x');
            }
            cv.notify_one();
        }
        while (done < target) std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lk(m);
        stop = true;
    }
    cv.notify_one();
    consumer.join();
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_CondVarQueue)->UseRealTime();

// Two processes: the peer program echoes every event 100 back as event 101.
class EchoCountIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        if (m->event == 101) Bump();
    }
};
using EchoCountApp = zTemplate<EchoCountIns, 1, CAppNoData, 0>;

struct Peer {
    pid_t pid = -1;
    int in = -1, out = -1;
    u16 port = 0;
    bool Start() {
        const char* bin = getenv("CORVANE_BINARY_DIR");
        std::string path = bin ? std::string(bin) + "/bin/osp_peer" : "/proc/self/exe";
        if (!bin) {
            char self[512];
            ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
            if (n <= 0) return false;
            self[n] = 0;
            path = std::string(self);
            path = path.substr(0, path.find_last_of('/')) + "/osp_peer";
        }
        int pi[2], po[2];
        if (pipe(pi) || pipe(po)) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, pi[0], 0);
        posix_spawn_file_actions_adddup2(&fa, po[1], 1);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ) != 0) return false;
        close(pi[0]);
        close(po[1]);
        in = pi[1];
        out = po[0];
        std::string line;
        for (;;) {
            struct pollfd p {
                out, POLLIN, 0
            };
            if (poll(&p, 1, 20000) <= 0) return false;
            char c;
            if (read(out, &c, 1) != 1) return false;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("PORT ", 0) == 0) {
                port = static_cast<u16>(std::stoi(line.substr(5)));
                return true;
            }
            line.clear();
        }
    }
    ~Peer() {
        if (in >= 0) close(in);
        if (pid > 0) {
            for (int i = 0; i < 60 && waitpid(pid, nullptr, WNOHANG) != pid; i++) usleep(50000);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

void BM_OspNodeRoundTrips(benchmark::State& state) {
    if (!StartPlatform()) {
        state.SkipWithError("platform did not start");
        return;
    }
    static auto* app = [] {
        auto* a = new EchoCountApp();
        a->CreateApp("benchecho", 91, 100, 60000);
        return a;
    }();
    (void)app;
    Peer peer;
    if (!peer.Start()) {
        state.SkipWithError("osp_peer did not start");
        return;
    }
    u32 node = OspConnectTcpNode(htonl(INADDR_LOOPBACK), peer.port, 0, 3, 5000);
    if (!node) {
        state.SkipWithError("no node");
        return;
    }
    const int batch = 200;  // stays below the peer's queue depth
    char body[64] = {};
    for (auto _ : state) {
        u64 target = g_count + batch;
        for (int i = 0; i < batch; i++) OspPost(MAKEIID(60, 1), 100, body, sizeof body, node, MAKEIID(91, 1));
        WaitCount(target);
    }
    OspDisconnectTcpNode(node);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_OspNodeRoundTrips)->UseRealTime();

// Baseline: 64-byte messages echoed over a stream socket pair between two threads.
void BM_SocketPairRoundTrips(benchmark::State& state) {
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
    std::thread echo([&] {
        char buf[64];
        for (;;) {
            size_t got = 0;
            while (got < sizeof buf) {
                ssize_t n = read(sv[1], buf + got, sizeof buf - got);
                if (n <= 0) return;
                got += static_cast<size_t>(n);
            }
            if (write(sv[1], buf, sizeof buf) != sizeof buf) return;
        }
    });
    const int batch = 200;
    char buf[64] = {};
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            if (write(sv[0], buf, sizeof buf) != sizeof buf) break;
        size_t want = sizeof buf * batch, got = 0;
        char rd[4096];
        while (got < want) {
            ssize_t n = read(sv[0], rd, std::min(sizeof rd, want - got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    shutdown(sv[0], SHUT_RDWR);
    close(sv[0]);
    echo.join();
    close(sv[1]);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_SocketPairRoundTrips)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
