// Record download throughput on loopback: a download of 20 MB of frames from the simulated
// NVR sender at 0 % and 1 % loss, in MB/s, side by side in the same run with iperf3 sending
// UDP over loopback at an unlimited rate (its receiver's MB/s).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rp_api.h"
#include "testing/nvrsim/sim_download.h"
#include "testing/support/test_support.h"

// Times whole downloads from a simulated sender through the receiver into an ASF file, with iperf3
// over the same loopback as the yardstick. RpFtpStartRcv only begins a download: its end arrives
// through OnStatus, which sets g_end, and BM_Download polls that flag. Both benchmarks report 20
// MiB per iteration, so the amount in Frames, in the iperf3 arguments and in SetBytesProcessed
// must be changed together.
extern char** environ;

namespace {

// Global because the callback gets four numbers and no pointer to the caller's data, and atomic so
// that it may be set from another thread than the one polling.
std::atomic<bool> g_end{false};
void OnStatus(u32 status, u32, u32, u32) {
    if (status == Rcv_STATUS_RCV_END) g_end = true;
}

std::vector<nvrsim::TDownloadFrame> Frames(size_t bytes) {
    std::vector<nvrsim::TDownloadFrame> frames;
    for (u32 i = 0; bytes > 0; ++i) {
        // The minimum cuts the last frame so that the sizes add up to exactly the amount asked
        // for. For 20 MiB that makes 1504 frames, the last of 7520 bytes.
        const size_t n = std::min<size_t>(bytes, i % 25 == 0 ? 60000 : 12000);
        frames.push_back({1, i % 25 == 0, i * 40, std::vector<u8>(n, static_cast<u8>(i))});
        bytes -= n;
    }
    return frames;
}

void BM_Download(benchmark::State& state) {
    const int loss = static_cast<int>(state.range(0));
    const std::vector<nvrsim::TDownloadFrame> frames = Frames(20u << 20);
    TRPInitParam init{1, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    RPInit(&init, &sys);
    corvane_test::CTempDir dir;
    for (auto _ : state) {
        nvrsim::TSimDownloadOptions o;
        o.lossPercent = loss;
        nvrsim::CSimDownloadSender sender({{40, 1, 106, 1920, 1080, 4000000}}, frames, o);
        const uint16_t port = sender.Start();
        const uint16_t local = corvane_test::FreeUdpPort();
        TNetAddr addr{htonl(INADDR_LOOPBACK), local};
        u32 ssid = 0;
        RpFtpRcvCreate(&addr, &ssid);
        TFtpUdpRcvParam p{};
        p.m_tLocalAddr = addr;
        p.m_tRemoteAddr = {htonl(INADDR_LOOPBACK), port};
        p.m_pRcvCallBack = &OnStatus;
        snprintf(p.m_abyLocalFilePath, sizeof p.m_abyLocalFilePath, "%s/", dir.Path().c_str());
        snprintf(p.m_abyLocalFileName, sizeof p.m_abyLocalFileName, "b.asf");
        p.m_dwStartTime = 1;
        p.m_dwStopTime = 2;
        p.m_bAutoCutFileName_AddOne = 1;
        // Must come before the start: the previous pass left the flag true, and clearing it
        // afterwards could wipe out an end already reported, leaving the loop below waiting
        // forever.
        g_end = false;
        RpFtpStartRcv(&p, ssid, 0);
        while (!g_end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stopping and deleting aren't part of the download, so they stay out of the time.
        state.PauseTiming();
        RpFtpStopRcv(ssid);
        std::filesystem::remove(dir.File("b.asf"));
        state.ResumeTiming();
    }
    RPRelease();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (20 << 20));
}
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returns the process id, or -1 if the program can't be started. The caller must wait for the
// process. Its output goes to /dev/null to keep it out of the benchmark report.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// iperf3 sending the same 20 MB over UDP on loopback, unlimited rate, 2000-byte datagrams.
void BM_Iperf3Udp(benchmark::State& state) {
    const std::string port = std::to_string(corvane_test::FreeTcpPort());
    // The last argument makes the server quit after one test, hence the single iteration and the
    // check in the loop. iperf3 uses a TCP control connection even for UDP tests, so the port is a
    // free TCP port.
    const pid_t server = Spawn({"iperf3", "-s", "-B", "127.0.0.1", "-p", port, "-1"});
    if (server < 0) {
        state.SkipWithError("iperf3 missing");
        return;
    }
    corvane_test::WaitPortAccepts(static_cast<uint16_t>(std::stoi(port)));
    bool first = true;
    for (auto _ : state) {
        if (!first) {
            state.SkipWithError("iperf3's server serves one run");
            break;
        }
        first = false;
        const pid_t client =
            Spawn({"iperf3", "-c", "127.0.0.1", "-p", port, "-u", "-b", "0", "-l", "2000", "-n", "20M"});
        int st = 0;
        if (client > 0) waitpid(client, &st, 0);
    }
    // Ends the server if it is still running, for example after a client that never connected, so
    // that the waitpid below can't hang.
    kill(server, SIGTERM);
    int st = 0;
    waitpid(server, &st, 0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (20 << 20));
}
BENCHMARK(BM_Iperf3Udp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
