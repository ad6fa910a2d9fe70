// Receive engine throughput for 1, 16 and 64 H.264 streams, side by side with a GStreamer
// pipeline (udpsrc ! rtpjitterbuffer ! rtph264depay ! fakesink) fed the same packets.
//
// Each iteration is one second of media per stream (25 frames: a 20 kB key frame every second,
// 3 kB frames between). Counters: packets and frames per second of wall time, and
// cpu_per_stream, the share of one core a real-time stream costs (CPU seconds spent per stream
// per second of media).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/rtp_h264_packets.h"
#include "media/transport/medianet.h"

// Feeds identical RTP packets to two receivers: CVxvMediaRcv objects inside this process, and one
// gst-launch-1.0 child reached over loopback UDP. Both benchmarks build their packets with
// OneSecond while the timer is paused, then hand them out interleaved, packet k of every stream
// before packet k + 1. CPU time is read around that hand-out, from getrusage for the engine and
// from /proc for the child, so the sender's cost stays out of the child's figure. Sequence numbers
// and timestamps live outside the iteration loop and are passed by reference, so a stream can
// carry on from one iteration to the next.
extern char** environ;

namespace {
using Bytes = std::vector<u8>;

// One second of one stream as RTP packets: a 20 kB key frame, 3 kB frames between.
std::vector<Bytes> OneSecond(u32 ssrc, u16& seq, u32& ts) { return bench::H264Second(ssrc, seq, ts, 20000, 3000); }

// User plus system time of the whole process, all threads included, so work the engine does off
// the calling thread is counted too.
double ProcessCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The process name in the stat line may hold spaces or brackets, so parsing starts after the last
// ')'. The first field there is number 3 of the line, which puts utime (14) at f[11] and stime
// (15) at f[12]. With 100 ticks a second, 150 and 50 ticks give 2.0 seconds. A process that is
// gone yields 0.
double ChildCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> f;
    size_t i = close + 2;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        f.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    if (f.size() < 13) return 0;
    return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

u32 g_frames = 0;
void CountFrame(TFrameHdr*, uintptr_t) { ++g_frames; }

void BM_ReceiveEngine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CVxvMediaRcv>> rcv;
    std::vector<u16> seq(static_cast<size_t>(n), 0);
    std::vector<u32> ts(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        rcv.push_back(std::make_unique<CVxvMediaRcv>());
        rcv.back()->Create(524288, &CountFrame, 0, 0);
        rcv.back()->StartRcv();
    }
    uint64_t packets = 0;
    // Reset once per run, not per iteration: the counter must cover the same iterations as
    // packets.
    g_frames = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<Bytes>> second;
        for (int i = 0; i < n; ++i)
            second.push_back(
                OneSecond(0x1000u + static_cast<u32>(i), seq[static_cast<size_t>(i)], ts[static_cast<size_t>(i)]));
        state.ResumeTiming();
        double c0 = ProcessCpuSeconds();
        // The count of stream 0 serves as the bound for all streams, so every stream must yield
        // the same number of packets per second.
        size_t count = second[0].size();
        for (size_t k = 0; k < count; ++k)
            for (int i = 0; i < n; ++i) {
                Bytes& p = second[static_cast<size_t>(i)][k];
                rcv[static_cast<size_t>(i)]->InputRtpData(p.data(), static_cast<u32>(p.size()), 1);
            }
        cpu += ProcessCpuSeconds() - c0;
        packets += count * static_cast<size_t>(n);
    }
    state.counters["packets_per_s"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(g_frames, benchmark::Counter::kIsRate);
    // An iteration is one media second per stream, so 0.032 CPU seconds over 16 streams and one
    // iteration give 0.002, or 0.2 % of a core.
    state.counters["cpu_per_stream"] = cpu / n / static_cast<double>(state.iterations());
}

void BM_GStreamerPipeline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (access("/usr/bin/gst-launch-1.0", X_OK) != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    std::vector<u16> ports;
    std::vector<std::string> args = {"gst-launch-1.0", "-q"};
    for (int i = 0; i < n; ++i) {
        // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. The
        // socket is closed again so that udpsrc can bind the port itself.
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ports.push_back(ntohs(a.sin_port));
        ::close(fd);
        for (const char* s : {"udpsrc", "address=127.0.0.1", "buffer-size=4194304"}) args.push_back(s);
        args.push_back("port=" + std::to_string(ports.back()));
        args.push_back("caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=106");
        // No "!" follows the sink, so each stream is a separate chain within one process, and a
        // single pid covers them all. With sync=false the sink does not wait for the clock.
        for (const char* s : {"!", "rtpjitterbuffer", "!", "rtph264depay", "!", "fakesink", "sync=false"})
            args.push_back(s);
    }
    // argv points into the strings of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("gst-launch-1.0 did not start");
        return;
    }
    // Datagrams sent before the child has bound its ports would be lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int out = socket(AF_INET, SOCK_DGRAM, 0);
    int big = 4194304;
    setsockopt(out, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    std::vector<u16> seq(static_cast<size_t>(n), 0);
    std::vector<u32> ts(static_cast<size_t>(n), 0);
    uint64_t packets = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<Bytes>> second;
        for (int i = 0; i < n; ++i)
            second.push_back(
                OneSecond(0x1000u + static_cast<u32>(i), seq[static_cast<size_t>(i)], ts[static_cast<size_t>(i)]));
        state.ResumeTiming();
        double c0 = ChildCpuSeconds(pid);
        size_t count = second[0].size();
        for (size_t k = 0; k < count; ++k) {
            for (int i = 0; i < n; ++i) {
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                to.sin_port = htons(ports[static_cast<size_t>(i)]);
                Bytes& p = second[static_cast<size_t>(i)][k];
                sendto(out, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            // The pause comes after every eighth round, not every eighth packet: with 64 streams,
            // 512 packets go out between pauses. The pauses are part of the wall time behind the
            // rates.
            if (k % 8 == 7)
                std::this_thread::sleep_for(std::chrono::microseconds(200));  // keep the kernel queues from overflowing
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the pipeline drain what was sent
        cpu += ChildCpuSeconds(pid) - c0;
        packets += count * static_cast<size_t>(n);
    }
    ::close(out);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    state.counters["packets_per_s"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
    // Computed from the frames sent, not counted at the sink: 16 streams over 5 iterations make
    // 2000.
    state.counters["frames_per_s"] =
        benchmark::Counter(25.0 * n * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_per_stream"] = cpu / n / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReceiveEngine)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed iteration count makes the library call the function once per stream count, so the
// pipeline is not restarted while it searches for a suitable count.
BENCHMARK(BM_GStreamerPipeline)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
