// Record store read throughput: a generated folder store with one record of 1500 frames of
// about 20 kB (25 frame/s, one minute), read frame by frame through a play handle; side by
// side in the same run, dd and fio reading the same block file, and ffmpeg demuxing an MP4
// of about the same size (-c copy to the null muxer). Counters: megabytes per second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "rpdata.h"
#include "store_fixture.h"

// POSIX leaves this declaration to the program. Spawn hands it to the child processes so that they
// inherit this process's environment.
extern char** environ;

namespace {

// The first call creates the folder and later calls return the same path. The process id in the
// name keeps two runs at the same time out of each other's files; main deletes the folder at the
// end.
const std::string& Dir() {
    static const std::string s = [] {
        std::string d = std::string(P_tmpdir) + "/bench_recstore_" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return s;
}

struct TStore {
    uint64_t qwBytes = 0;
    uint32_t dwFrames = 0;
};

// The first call writes the store and registers it with the library, and later calls only return
// the totals. Each benchmark calls this before its timed loop, so the generation is not measured.
// The files have to be on disk before the folder is added as a disk.
const TStore& Store() {
    static const TStore s = [] {
        TStore t;
        CStoreFixture fx(Dir(), 3, true, 64, 1);
        TFixBlock b;
        TFixRecord r;
        r.dwStart = 1700000000;
        r.wDuration = 60;
        // Frame 37 falls in second 1 at 12 * 40 = 480 ms. One second holds a key frame of 60000
        // bytes, 24 frames of 18000 and 25 * 320 of audio, 500000 bytes together, so the minute
        // carries 30 MB of payload.
        for (uint32_t i = 0; i < 1500; ++i) {
            TFixFrame f;
            f.dwSecond = r.dwStart + i / 25;
            f.dwMilli = i % 25 * 40;
            f.bKey = i % 25 == 0;
            f.dwVideoBytes = f.bKey ? 60000 : 18000;
            f.dwAudioBytes = 320;
            r.vecFrames.push_back(f);
        }
        // The record is copied into the block and the block into the fixture, so both must be
        // complete before these assignments.
        b.vecRecords = {r};
        fx.vecBlocks = {b};
        fx.Write();
        // This is the size of the whole block file, which dd and fio read from end to end; the
        // store benchmark counts frame payload instead.
        t.qwBytes = std::filesystem::file_size(Dir() + "/bk0");
        t.dwFrames = 1500;
        TRpdataInitParam p;
        uint8_t byDisk = 0;
        uint16_t wPart = 0;
        rpdata2_init(&p, nullptr);
        rpdata2_disk_add(0, Dir().c_str(), &byDisk);
        TPartInfoParm parm = fx.Parm();
        // byDisk was filled in by the disk call above, so the partition can only be added after
        // the disk.
        rpdata2_partition_add(0, byDisk, 0, &parm, &wPart);
        return t;
    }();
    return s;
}

// Runs a program found through PATH and waits for it, so a timed call covers process start, work
// and exit. Returns the exit code, or -1 when the program could not be started or was ended by a
// signal.
int Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the child's start.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StoreReadForward(benchmark::State& state) {
    const TStore& s = Store();
    // Allocated once, outside the timed loop. 1 MiB and 64 KiB leave room for the largest frames
    // written, 60000 bytes of video and 320 of audio.
    std::vector<uint8_t> v(1 << 20), a(1 << 16);
    uint64_t qwBytes = 0;
    for (auto _ : state) {
        uint32_t fd = 0;
        rpdata2_play_start(0, rpd_make_handle(0, 0, 0, 1), &fd, nullptr);
        for (;;) {
            TRpdFrameInfo f;
            // The lengths go in as buffer capacity and are read back below as the bytes of the
            // frame, so they are set again for each read. A length left over from an 18000-byte
            // frame would be too small for the next key frame.
            f.m_pbyVideoBuf1 = v.data(), f.dwVideoLen1 = uint32_t(v.size());
            f.m_pbyAudioBuf1 = a.data(), f.dwAudioLen1 = uint32_t(a.size());
            // The only way out of the loop: a nonzero result ends the pass.
            if (rpdata_read_frame(0, fd, &f, 0, 0, 0, nullptr) != 0) break;
            qwBytes += f.dwVideoLen1 + f.dwAudioLen1;
        }
        rpdata2_play_stop(0, fd);
    }
    state.counters["MB/s"] = benchmark::Counter(double(qwBytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["frames"] = s.dwFrames;
}
BENCHMARK(BM_StoreReadForward)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DdSameBlockFile(benchmark::State& state) {
    const TStore& s = Store();
    for (auto _ : state) Spawn({"dd", "if=" + Dir() + "/bk0", "of=/dev/null", "bs=512k", "status=none"});
    state.counters["MB/s"] =
        benchmark::Counter(double(s.qwBytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
// The work happens in a child process, whose CPU time is not counted here, so the rate has to rest
// on wall-clock time.
BENCHMARK(BM_DdSameBlockFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FioSameBlockFile(benchmark::State& state) {
    const TStore& s = Store();
    // Probed before the loop, so a missing fio is reported as a skip and the probe is not timed.
    if (Spawn({"fio", "--version"}) != 0) {
        state.SkipWithError("fio is not installed");
        return;
    }
    for (auto _ : state)
        Spawn({"fio", "--name=rd", "--filename=" + Dir() + "/bk0", "--rw=read", "--bs=512k", "--readonly",
               "--output=/dev/null"});
    state.counters["MB/s"] =
        benchmark::Counter(double(s.qwBytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FioSameBlockFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegDemuxMp4(benchmark::State& state) {
    const TStore& s = Store();
    const std::string strMp4 = Dir() + "/same.mp4";
    // The library may enter this function several times while it settles the iteration count; the
    // check keeps the slow encode to one run. The bit rate spreads the block file over 60 seconds:
    // 30,000,000 bytes would give 4,000,000 bit/s.
    if (!std::filesystem::exists(strMp4))
        Spawn({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-t", "60", "-c:v",
               "libx264", "-preset", "ultrafast", "-b:v", std::to_string(s.qwBytes * 8 / 60), strMp4});
    // The encoder only approaches the requested rate, so the throughput uses the real file size.
    uint64_t qwSize = std::filesystem::exists(strMp4) ? std::filesystem::file_size(strMp4) : 0;
    for (auto _ : state) Spawn({"ffmpeg", "-v", "error", "-i", strMp4, "-c", "copy", "-f", "null", "-"});
    state.counters["MB/s"] =
        benchmark::Counter(double(qwSize) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegDemuxMp4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out in place of BENCHMARK_MAIN because work remains after the last benchmark: the
// library is shut down first, then the folder it had registered is deleted.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rpdata2_exit(0);
    std::filesystem::remove_all(Dir());
    return 0;
}
