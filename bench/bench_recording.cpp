// Recordings at once: 16 and 64 recorders each write the same ten seconds of 1280x720 H.264
// and 8 kHz mu-law (made by ffmpeg) into their own ASF files, fed four times faster than
// real time; the CPU the process spends per stream and per second of recording is set
// beside ffmpeg's own CPU for `-c copy` of the same streams into ASF in the same run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/record/asf_file_reader.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_api.h"
#include "testing/support/test_support.h"

namespace {

// ffmpeg makes one source file, Source loads its frames into memory once, and BM_Recordings hands
// them to all recorders at a steady pace. The CPU time comes from getrusage: RUSAGE_SELF for the
// recorders in this process, RUSAGE_CHILDREN for the ffmpeg copies in BM_FfmpegCopy. Both results
// are divided by the same stream seconds, so they can be compared directly. kSeconds sets the
// source length as well as that divisor.
constexpr u32 kSeconds = 10;
constexpr u32 kSpeed = 4;

struct TSrcFrame {
    bool video;
    bool key;
    u32 ms;
    std::vector<u8> data;
};

// The statics make the first call run ffmpeg and later calls return the same path. A failure is
// remembered too: the path is then empty, which callers must check.
std::string SourceFile() {
    static corvane_test::CTempDir dir;
    static const std::string path = [] {
        const std::string p = dir.File("src.asf");
        // A key frame comes every 25 frames, one second at this rate. Without B-frames the stored
        // order is also the display order, so timestamps rise from one video frame to the next.
        const std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=" + std::to_string(kSeconds) +
            " -f lavfi -i sine=frequency=440:sample_rate=8000:duration=" + std::to_string(kSeconds) +
            " -c:v libx264 -preset veryfast -b:v 2M -g 25 -bf 0 -x264-params repeat-headers=1 -pix_fmt yuv420p"
            " -c:a pcm_mulaw -f asf '" +
            p + "'";
        return system(cmd.c_str()) == 0 ? p : std::string();
    }();
    return path;
}

// Returns an empty list if the source couldn't be made or opened. The bytes are copied out of the
// reader because the list outlives it.
const std::vector<TSrcFrame>& Source() {
    static const std::vector<TSrcFrame> frames = [] {
        std::vector<TSrcFrame> out;
        CVxvASFFileReader r;
        if (SourceFile().empty() || r.Open(SourceFile().c_str(), nullptr, 0, nullptr) != 0) return out;
        TStreamProperty p{};
        u8 codec[256];
        p.tVideo.pbyCodecSpecificData = codec;
        p.tVideo.dwFormatDataSize = 40 + sizeof codec;
        // Video is taken to be stream 1 unless the first stream has another type, in which case it
        // is 2. This relies on the file holding just two streams, numbered 1 and 2.
        u8 videoNumber = 1;
        if (r.GetStreamPropertyByIndex(0, &p) == 0 && p.wStreamType != 1) videoNumber = 2;
        r.Start(0, false, false);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        while (r.GetNextFrame(&state, &f) == 0)
            out.push_back({f->byStreamNumber == videoNumber, f->dwKeyFrame != 0, f->dwTimeStamp,
                           std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
        return out;
    }();
    return frames;
}

// Adds user and system time: 1.5 s and 0.25 s give 1.75. RUSAGE_SELF covers all threads of the
// process, so background writing is included. RUSAGE_CHILDREN covers only children that have ended
// and been waited for.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_Recordings(benchmark::State& state) {
    const u32 n = static_cast<u32>(state.range(0));
    // The first call may run ffmpeg, so it comes before the loop and its clocks.
    const std::vector<TSrcFrame>& frames = Source();
    if (frames.empty()) {
        state.SkipWithError("ffmpeg could not make the source");
        return;
    }
    TRPInitParam init{n, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    RPInit(&init, &sys);
    std::vector<u32> ids(n);
    // The recorders are made once and reused: each pass starts and stops them, and they are
    // released after the loop.
    for (u32& id : ids) RPCreateRec(&id);
    corvane_test::CTempDir dir;
    double cpu = 0, wall = 0;
    u64 lost = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < n; ++i) {
            TRecStartParam p{};
            p.m_bNoNetRcv = 1;
            snprintf(p.m_achRecPath, sizeof p.m_achRecPath, "%s/", dir.Path().c_str());
            // The index gives each recorder its own file in the shared folder.
            snprintf(p.m_achRecName, sizeof p.m_achRecName, "rec%u.asf", i);
            p.m_dwStartTime = 1700000000;
            p.m_bAddOne = 1;
            RPStartRec(ids[i], &p);
        }
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const auto t0 = std::chrono::steady_clock::now();
        u32 videoId = 0, audioId = 0;
        for (const TSrcFrame& f : frames) {
            // The wake-up time is counted from t0 and not from the previous frame, so small delays
            // don't add up and a late feeder catches up. A frame at 2000 ms is due after 500000
            // microseconds, and ten seconds of media take about 2.5 s.
            std::this_thread::sleep_until(
                t0 + std::chrono::microseconds(static_cast<u64>(f.ms - frames.front().ms) * 1000 / kSpeed));
            TFrameHdr h{};
            // All recorders are given the same bytes. The cast is there only because the header's
            // pointer isn't const.
            h.m_pData = const_cast<u8*>(f.data.data());
            h.m_dwDataSize = static_cast<u32>(f.data.size());
            h.m_dwSSRC = 0x1234;
            const u32 ms = f.ms - frames.front().ms;
            if (f.video) {
                h.m_byMediaType = 106;
                h.m_byFrameRate = 25;
                h.m_dwFrameID = ++videoId;
                // Video timestamps count a 90 kHz clock, so 40 ms is 3600 ticks. Audio below
                // counts samples at 8 kHz, so 20 ms is 160.
                h.m_dwTimeStamp = ms * 90;
                h.m_bKeyFrame = f.key;
                h.m_wVideoWidth = 1280;
                h.m_wVideoHeight = 720;
            } else {
                h.m_byMediaType = 0;
                h.m_dwFrameID = ++audioId;
                h.m_dwTimeStamp = ms * 8;
            }
            for (u32 id : ids) RpGetRecorder(id)->InputFrame(f.video ? 1 : 0, &h);
        }
        // Until every writer has written what it holds.
        for (u32 id : ids) {
            CRecAsf* w = RpGetRecorder(id)->Writer();
            while (w->Buffered() > 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lost += w->Statis(1).full + w->Statis(1).lost;
        }
        // Read after the wait above, so the CPU time includes writing done in the background and
        // not just the feeding.
        cpu += CpuSeconds(RUSAGE_SELF) - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The CPU and wall figures are already taken, and the pause keeps the clean-up out of the
        // benchmark's own time as well. Emptying the folder lets the next pass start with new
        // files.
        state.PauseTiming();
        for (u32 id : ids) RPStopRec(id);
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove(e.path());
        state.ResumeTiming();
    }
    for (u32 id : ids) RPReleaseRec(id);
    RPRelease();
    // Two passes of 16 recorders make 2 * 16 * 10 = 320 stream seconds. 1.6 s of CPU would then
    // show as 5 ms per stream second, or 0.5 percent of one core.
    const double streamSeconds = static_cast<double>(state.iterations()) * n * kSeconds;
    state.counters["cpu_ms_per_stream_s"] = cpu * 1000 / streamSeconds;
    state.counters["cpu_percent_per_stream"] = cpu * 100 / streamSeconds;
    state.counters["frames_lost"] = static_cast<double>(lost);
    // How many times faster than real time everything was written (one manager task serves
    // all recorders here; fed at four times real time, 4 is the most it can show).
    state.counters["x_realtime"] = static_cast<double>(state.iterations()) * kSeconds / wall;
}
BENCHMARK(BM_Recordings)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ffmpeg copying the same streams into ASF, one process per stream; its own CPU time.
void BM_FfmpegCopy(benchmark::State& state) {
    const u32 n = static_cast<u32>(state.range(0));
    // This also makes the source before the first CPU reading. That ffmpeg is a child process too,
    // and its encoding would otherwise be charged to the copies.
    if (SourceFile().empty()) {
        state.SkipWithError("ffmpeg could not make the source");
        return;
    }
    corvane_test::CTempDir dir;
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(RUSAGE_CHILDREN);
        std::string cmd;
        for (u32 i = 0; i < n; ++i)
            cmd += "ffmpeg -v error -y -i '" + SourceFile() + "' -c copy -f asf '" +
                   dir.File("copy" + std::to_string(i) + ".asf") + "' & ";
        // The copies run in the background at the same time, and the shell must wait for them:
        // only then does their CPU time reach the shell, and through system() the RUSAGE_CHILDREN
        // total of this process.
        cmd += "wait";
        if (system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        cpu += CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    }
    const double streamSeconds = static_cast<double>(state.iterations()) * n * kSeconds;
    state.counters["cpu_ms_per_stream_s"] = cpu * 1000 / streamSeconds;
    state.counters["cpu_percent_per_stream"] = cpu * 100 / streamSeconds;
}
BENCHMARK(BM_FfmpegCopy)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
