// RTP receive over UDP on loopback, like for like: the same H.264 RTP packets, sent at the same
// fixed rate of 4 Mbit/s per stream, go to our receivers (the library's sockets and receive
// task) and to GStreamer (one gst-launch-1.0 process running `udpsrc ! rtpjitterbuffer !
// rtph264depay ! fakesink` per stream), at 1, 16 and 64 streams.
//
// Each iteration is one second of media for every stream. Counters:
// - cpu_us_per_packet: CPU time of the receive side per packet sent. Ours: the CPU of this
//   process less the CPU of the sending thread (getrusage of the process and of the thread).
//   GStreamer: the CPU of its process over the same span (/proc/<pid>/stat, the accounting
//   getrusage reads for a child), pipeline start-up left out.
// - frames_lost (ours): frames sent less frames delivered to the frame callbacks;
//   packets_lost: the receivers' own loss count.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/rtp_h264_packets.h"
#include "media/transport/medianet.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using bench::RtpBytes;

// 4 Mbit/s: 500,000 bytes a second, a 60 kB key frame and 24 frames of 18,333 bytes.
constexpr size_t kKeyBytes = 60000;
constexpr size_t kFrameBytes = 18333;
constexpr int kFramesPerSecond = 25;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double CpuSeconds(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
}

double ChildCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = s.rfind(')');
    if (at == std::string::npos) return 0;
    // Fields after the command name: state is the first, utime the 12th and stime the 13th.
    std::vector<std::string> f;
    for (size_t i = at + 2; i < s.size();) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        f.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    if (f.size() < 13) return 0;
    return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int BindLoopback(u16 port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A free even loopback port whose odd neighbour (RTCP) is free too.
u16 FreePortPair() {
    for (int tries = 0; tries < 200; ++tries) {
        int fd = BindLoopback(0);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        u16 port = static_cast<u16>(ntohs(a.sin_port) & ~1u);
        int rtp = BindLoopback(port), rtcp = BindLoopback(static_cast<u16>(port + 1));
        bool ok = rtp >= 0 && rtcp >= 0;
        if (rtp >= 0) ::close(rtp);
        if (rtcp >= 0) ::close(rtcp);
        if (ok) return port;
    }
    return 0;
}

// Sends one second of every stream, the packets of the streams interleaved and spread evenly
// over the second.
class PacedSender {
public:
    explicit PacedSender(const std::vector<u16>& ports) : ports_(ports) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        int big = 4194304;
        setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        seq_.assign(ports.size(), 0);
        ts_.assign(ports.size(), 0);
    }
    ~PacedSender() { ::close(fd_); }
    PacedSender(const PacedSender&) = delete;
    PacedSender& operator=(const PacedSender&) = delete;

    std::vector<std::vector<RtpBytes>> Prepare() {
        std::vector<std::vector<RtpBytes>> second;
        for (size_t i = 0; i < ports_.size(); ++i)
            second.push_back(bench::H264Second(0x1000u + static_cast<u32>(i), seq_[i], ts_[i], kKeyBytes, kFrameBytes));
        return second;
    }

    // Returns the packets sent.
    uint64_t SendSecond(const std::vector<std::vector<RtpBytes>>& second) {
        const size_t perStream = second[0].size();
        const size_t total = perStream * ports_.size();
        const auto start = Clock::now();
        const double gapNs = 1e9 / static_cast<double>(total);
        uint64_t sent = 0;
        for (size_t k = 0; k < perStream; ++k) {
            for (size_t i = 0; i < ports_.size(); ++i) {
                if (sent % 16 == 0) {
                    auto due =
                        start + std::chrono::nanoseconds(static_cast<int64_t>(gapNs * static_cast<double>(sent)));
                    std::this_thread::sleep_until(due);
                }
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                to.sin_port = htons(ports_[i]);
                const RtpBytes& p = second[i][k];
                while (sendto(fd_, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 &&
                       errno == ENOBUFS) {
                    std::this_thread::yield();
                }
                ++sent;
            }
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(1));
        return sent;
    }

private:
    std::vector<u16> ports_;
    int fd_ = -1;
    std::vector<u16> seq_;
    std::vector<u32> ts_;
};

struct Stream {
    CVxvMediaRcv rcv;
    std::atomic<uint64_t> frames{0};
    static void OnFrame(TFrameHdr*, uintptr_t ctx) {
        reinterpret_cast<Stream*>(ctx)->frames.fetch_add(1, std::memory_order_relaxed);
    }
};

void BM_OurUdpReceive(benchmark::State& state) {
    static const bool started = VxvSocketStartup() == 0;
    if (!started) {
        state.SkipWithError("the socket library did not start");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<u16> ports;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<Stream>();
        u16 port = FreePortPair();
        TLocalNetParam local{};
        local.m_tLocalNet.m_dwRTPAddr = htonl(INADDR_LOOPBACK);
        local.m_tLocalNet.m_wRTPPort = port;
        local.m_tLocalNet.m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
        local.m_tLocalNet.m_wRTCPPort = static_cast<u16>(port + 1);
        if (port == 0 || s->rcv.Create(524288, &Stream::OnFrame, reinterpret_cast<uintptr_t>(s.get()), 0) != 0 ||
            s->rcv.SetNetRcvLocalParam(local) != 0 || s->rcv.StartRcv() != 0) {
            state.SkipWithError("a receiver did not open");
            return;
        }
        ports.push_back(port);
        streams.push_back(std::move(s));
    }
    PacedSender sender(ports);
    uint64_t packets = 0;
    double cpu = 0;
    for (auto _ : state) {
        auto second = sender.Prepare();
        double p0 = CpuSeconds(RUSAGE_SELF), t0 = CpuSeconds(RUSAGE_THREAD);
        packets += sender.SendSecond(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // as for GStreamer below
        cpu += (CpuSeconds(RUSAGE_SELF) - p0) - (CpuSeconds(RUSAGE_THREAD) - t0);
    }
    // The last frame of each stream completes when its marked packet is in; give the receive
    // task a moment to deliver what is still queued.
    const uint64_t expected = static_cast<uint64_t>(state.iterations()) * kFramesPerSecond;
    auto until = Clock::now() + std::chrono::seconds(2);
    auto delivered = [&] {
        uint64_t got = 0;
        for (auto& s : streams) got += std::min(s->frames.load(), expected);
        return got;
    };
    while (delivered() < expected * static_cast<uint64_t>(n) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint64_t lostPackets = 0;
    for (auto& s : streams) {
        TRcvStatistics st{};
        s->rcv.GetStatistics(&st);
        lostPackets += st.m_dwPackLose;
        s->rcv.StopRcv();
    }
    state.counters["cpu_us_per_packet"] = 1e6 * cpu / static_cast<double>(packets);
    state.counters["packets"] = static_cast<double>(packets);
    state.counters["frames_lost"] = static_cast<double>(expected * static_cast<uint64_t>(n) - delivered());
    state.counters["packets_lost"] = static_cast<double>(lostPackets);
}

// The GStreamer process for n streams, started by process id and ended by it.
class GstReceivers {
public:
    explicit GstReceivers(int n) {
        std::vector<std::string> args = {"gst-launch-1.0", "-q"};
        for (int i = 0; i < n; ++i) {
            u16 port = FreePortPair();
            ports_.push_back(port);
            for (const char* s : {"udpsrc", "address=127.0.0.1", "buffer-size=4194304"}) args.push_back(s);
            args.push_back("port=" + std::to_string(port));
            args.push_back("caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=106");
            for (const char* s : {"!", "rtpjitterbuffer", "!", "rtph264depay", "!", "fakesink", "sync=false"})
                args.push_back(s);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    }
    ~GstReceivers() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    GstReceivers(const GstReceivers&) = delete;
    GstReceivers& operator=(const GstReceivers&) = delete;

    // True once every udpsrc holds its port (a plain bind of it fails) and the pipelines had
    // a moment to reach the playing state.
    bool WaitReady() {
        if (pid_ <= 0) return false;
        auto until = Clock::now() + std::chrono::seconds(20);
        for (u16 port : ports_) {
            int fd;
            while ((fd = BindLoopback(port)) >= 0) {
                ::close(fd);
                if (Clock::now() > until || waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }
    pid_t Pid() const { return pid_; }
    const std::vector<u16>& Ports() const { return ports_; }

private:
    pid_t pid_ = 0;
    std::vector<u16> ports_;
};

void BM_GStreamerUdpReceive(benchmark::State& state) {
    if (access("/usr/bin/gst-launch-1.0", X_OK) != 0) {
        state.SkipWithError("gst-launch-1.0 is not installed");
        return;
    }
    GstReceivers gst(static_cast<int>(state.range(0)));
    if (!gst.WaitReady()) {
        state.SkipWithError("the GStreamer pipelines did not start");
        return;
    }
    PacedSender sender(gst.Ports());
    uint64_t packets = 0;
    double cpu = 0;
    for (auto _ : state) {
        auto second = sender.Prepare();
        double c0 = ChildCpuSeconds(gst.Pid());
        packets += sender.SendSecond(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // what is queued is worked off
        cpu += ChildCpuSeconds(gst.Pid()) - c0;
    }
    state.counters["cpu_us_per_packet"] = 1e6 * cpu / static_cast<double>(packets);
    state.counters["packets"] = static_cast<double>(packets);
}

}  // namespace

BENCHMARK(BM_OurUdpReceive)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_GStreamerUdpReceive)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

BENCHMARK_MAIN();
