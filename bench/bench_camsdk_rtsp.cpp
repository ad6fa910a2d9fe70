// RTSP receive and forward for 1 and 32 sessions: the SDK's RTSP client against GStreamer's RTSP
// server (a 25 fps JPEG test picture), side by side with ffmpeg doing the same work
// (ffmpeg -rtsp_transport tcp -i <url> -c copy -f rtp rtp://127.0.0.1:<port>, one per session).
//
// Each iteration runs the sessions for three seconds. Counters: forwarded packets per second,
// loss (the share of forwarded packets that did not reach the local receiver), and cpu, the
// share of one core spent per session (this process for the SDK, the ffmpeg processes for
// ffmpeg).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "camsdk/rtsp/rs_session.h"
#include "camsdk/rtsp/rtsp_wrapper.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

namespace {

// Both benchmarks sleep for this long per iteration and divide their counters by it, so the two
// sides stay comparable.
constexpr double kSeconds = 3.0;

// User plus system time of `who`: 1 s and 500,000 us give 1.5. RUSAGE_SELF covers all threads of
// this process; RUSAGE_CHILDREN covers only children that have ended and been waited for.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// UDP receivers on consecutive port pairs, counting datagrams until stopped.
class CReceivers {
public:
    explicit CReceivers(int n) {
        for (int i = 0; i < n; ++i) {
            int fd = socket(AF_INET, SOCK_DGRAM, 0);
            // Asks for a 4 MiB receive buffer so that bursts wait in the kernel instead of being
            // dropped and counted as loss; the system may grant less.
            int big = 4 << 20;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(corvane_test::FreeUdpPortPair());
            bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // Reads the port back from the socket, so Port() reports what the socket really holds.
            socklen_t l = sizeof a;
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
            m_fds.push_back(fd);
            m_ports.push_back(ntohs(a.sin_port));
        }
        // Started only after the loop has filled m_fds, which does not change again, so the thread
        // reads it without a lock.
        m_thread = std::thread([this] {
            std::vector<pollfd> p;
            for (int fd : m_fds) p.push_back(pollfd{fd, POLLIN, 0});
            char buf[2048];
            while (!m_stop) {
                // The 20 ms timeout bounds how long the thread takes to notice m_stop when no
                // packets arrive.
                if (poll(p.data(), p.size(), 20) <= 0) continue;
                // Empties each ready socket before polling again. MSG_DONTWAIT ends the inner loop
                // once nothing is queued, and a datagram longer than buf is cut but still counts
                // as one.
                for (auto& e : p)
                    while ((e.revents & POLLIN) && recv(e.fd, buf, sizeof buf, MSG_DONTWAIT) > 0) ++m_count;
            }
        });
    }
    ~CReceivers() {
        // The thread uses the descriptors until it is joined, so they are closed only after that.
        m_stop = true;
        m_thread.join();
        for (int fd : m_fds) close(fd);
    }
    uint16_t Port(int i) const { return m_ports[size_t(i)]; }
    uint64_t Count() const { return m_count; }

private:
    std::vector<int> m_fds;
    std::vector<uint16_t> m_ports;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_count{0};
    std::thread m_thread;
};

std::unique_ptr<CCamSimProcess> g_server;

// The server starts on the first call and is then shared by both benchmarks; callers take port 0
// to mean that it is not available.
uint16_t ServerPort() {
    if (!g_server)
        g_server = std::make_unique<CCamSimProcess>(std::vector<std::string>{}, "/usr/bin/python3", RTSPSRV_PATH);
    return g_server->Port();
}

void BM_SdkRtspForward(benchmark::State& state) {
    const int n = int(state.range(0));
    const uint16_t port = ServerPort();
    if (!port) {
        state.SkipWithError("no RTSP server");
        return;
    }
    camsdk::rtsp_init();
    uint64_t forwarded = 0, received = 0;
    double cpu = 0;
    for (auto _ : state) {
        // The receivers are bound before any session starts, so the first forwarded packets
        // already find an open port.
        CReceivers rx(n);
        std::vector<uint32_t> handles;
        // Taken before the sessions start and read again after they stop, so setup and teardown
        // count too, as does the receiver thread, which runs in this process.
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        for (int i = 0; i < n; ++i) {
            camsdk::TRtspStartArgs a{0x7F000001, port,       htonl(INADDR_LOOPBACK),
                                     0,          0,          0,
                                     0,          rx.Port(i), uint16_t(rx.Port(i) + 1),
                                     "",         "",         "rtsp://127.0.0.1:" + std::to_string(port) + "/test"};
            uint32_t h = 0;
            if (camsdk::rtspwrap::Start(a, &h)) handles.push_back(h);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        for (uint32_t h : handles) {
            // The statistics are read by handle, so this comes before Stop.
            camsdk::TRsStats s{};
            if (camsdk::rtsp_session_stats(h, &s)) forwarded += s.qwForwarded;
            camsdk::rtspwrap::Stop(h);
        }
        cpu += CpuSeconds(RUSAGE_SELF) - cpu0;
        // Gives datagrams still queued on the loopback time to be counted; the CPU reading above
        // is already taken, so the wait does not enter it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        received += rx.Count();
    }
    camsdk::rtsp_release();
    const double wall = kSeconds * double(state.iterations());
    state.counters["packets_per_s"] = double(forwarded) / wall;
    // 1000 forwarded and 990 received give 0.01. With nothing forwarded the loss is set to 1,
    // which also avoids dividing by zero.
    state.counters["loss"] = forwarded ? 1.0 - double(received) / double(forwarded) : 1.0;
    // 4.8 CPU seconds over 3 s with 32 sessions give 0.05, or 5% of a core each.
    state.counters["cpu_per_session"] = cpu / wall / n;
}

void BM_FfmpegRtspForward(benchmark::State& state) {
    const int n = int(state.range(0));
    const uint16_t port = ServerPort();
    if (!port) {
        state.SkipWithError("no RTSP server");
        return;
    }
    uint64_t received = 0;
    double cpu = 0;
    corvane_test::CTempDir dir("bench-rtsp");
    for (auto _ : state) {
        CReceivers rx(n);
        const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
        std::vector<std::unique_ptr<corvane_test::CPeerProcess>> peers;
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<corvane_test::CPeerProcess>();
            p->Start({"ffmpeg", "-nostdin", "-v", "error", "-rtsp_transport", "tcp", "-i",
                      "rtsp://127.0.0.1:" + std::to_string(port) + "/test", "-c", "copy", "-f", "rtp",
                      "rtp://127.0.0.1:" + std::to_string(rx.Port(i))},
                     dir.File("ffmpeg" + std::to_string(i) + ".log"));
            peers.push_back(std::move(p));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        peers.clear();  // each ended by its process id
        // RUSAGE_CHILDREN does not include running processes, so the peers have to be gone before
        // this reading; taken earlier, it would miss their work.
        cpu += CpuSeconds(RUSAGE_CHILDREN) - cpu0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        received += rx.Count();
    }
    const double wall = kSeconds * double(state.iterations());
    // Here the rate is of packets received, as there is no count from the sending side; for the
    // same reason no loss is reported.
    state.counters["packets_per_s"] = double(received) / wall;
    state.counters["cpu_per_session"] = cpu / wall / n;
}

}  // namespace

// One iteration is enough because its length is fixed by the sleep, and real time is used because
// a sleeping thread spends hardly any CPU time.
BENCHMARK(BM_SdkRtspForward)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegRtspForward)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
