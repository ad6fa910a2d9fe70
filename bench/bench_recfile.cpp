// Record-file throughput: writing and reading ASF and MP4 files of a 25 frame/s H.264-like
// stream with 8 kHz audio (a 20 kB key frame each second, 3 kB frames between, 160-byte audio
// frames every 20 ms). Counters: frames and megabytes per second, write and read system calls
// per frame (from /proc/self/io), and, side by side in the same run, ffmpeg remuxing the same
// file with -c copy through its asf and mov muxers and demuxers. Also: resident memory per
// open writer, and the cost of the MP4 moov backups as the recording grows (each backup
// rewrites the whole moov, so the cost per frame rises with the length).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/record/asf_file_reader.h"
#include "media/record/asf_file_writer.h"
#include "media/record/asf_stream.h"
#include "media/record/mp4_file_reader.h"
#include "media/record/mp4_file_writer.h"

// Media builds a synthetic stream in memory, WriteAll pushes it through a file writer, and the
// benchmarks time that or the reading and remuxing of the result. The write and read benchmarks
// are templates over the writer and reader classes, so ASF and MP4 pass through the same code and
// their figures can be compared. System call counts are the difference of two process-wide ReadIo
// snapshots, so nothing unrelated may run between them. Test data is built before the timed loops.
// Files are named by TempPath and removed by the benchmark that made them.
extern char** environ;

namespace {

struct TIo {
    long long reads = 0, writes = 0;
};
// The kernel prints lines such as "syscr: 123", so reading in pairs leaves the colon on the key,
// and the comparisons below include it. The totals run from the start of the process, so a single
// snapshot says little and callers subtract two. If the file can't be opened, both counts stay 0.
TIo ReadIo() {
    TIo io;
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value;
    while (in >> key >> value) {
        if (key == "syscr:") io.reads = value;
        if (key == "syscw:") io.writes = value;
    }
    return io;
}

// Heap bytes in use (the writers' objects, buffers and tables, and the stdio buffers).
double HeapKb() { return static_cast<double>(mallinfo2().uordblks) / 1024.0; }

// The name follows the process id with no separator: id 4321 and ".asf" end in
// bench_recfile_4321.asf. The id keeps two runs at the same time apart. Within one run the same
// suffix gives the same path, so two benchmarks that share a suffix must not overlap.
std::string TempPath(const char* name) {
    return std::string(P_tmpdir) + "/bench_recfile_" + std::to_string(getpid()) + name;
}

// stream must match byStreamNumber in Video (1) and Audio (2), and time is in milliseconds.
struct TFrame {
    u8 stream;
    bool key;
    u32 time;
    std::vector<u8> data;
};

// seconds of media.
std::vector<TFrame> Media(int seconds) {
    std::vector<TFrame> frames;
    const std::vector<u8> sets = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E, 0xE9, 0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80};
    for (int s = 0; s < seconds; ++s) {
        for (int f = 0; f < 25; ++f) {
            const bool key = f == 0;
            std::vector<u8> d = key ? sets : std::vector<u8>{};
            d.insert(d.end(), {0, 0, 0, 1, static_cast<u8>(key ? 0x65 : 0x41)});
            // The filler is added to what d already holds: a key frame has 17 + 5 + 20000 = 20022
            // bytes, another frame 5 + 3000 = 3005. The filler byte isn't zero, so no start code
            // can appear inside it.
            d.resize(d.size() + (key ? 20000 : 3000), 0x5A);
            // Second 2, frame 3 gives 2000 + 120 = 2120 ms. The audio frames pushed below get 2120
            // and 2140, and the next video frame 2160, so times never go backwards in the list.
            const u32 t = static_cast<u32>(s * 1000 + f * 40);
            frames.push_back({1, key, t, std::move(d)});
            frames.push_back({2, false, t, std::vector<u8>(160, 0xD5)});
            frames.push_back({2, false, t + 20, std::vector<u8>(160, 0xD5)});
        }
    }
    return frames;
}

TStreamProperty Video() {
    TStreamProperty p{};
    p.wStreamType = 1;
    p.byStreamNumber = 1;
    p.tVideo.dwImageWidth = p.tVideo.dwEncodedImageWidth = 704;
    p.tVideo.dwImageHeight = p.tVideo.dwEncodedImageHeight = 576;
    p.tVideo.dwFormatDataSize = 40;
    p.tVideo.dwCompressionID = FourCC('V', 'X', 'H', '4');
    return p;
}

// These values depend on each other and on Media: 8000 samples per second of one byte on one
// channel make 8000 bytes per second, so a 160-byte frame lasts the 20 ms by which Media spaces
// them. wStreamType stays 0 from the initialiser, where Video sets 1.
TStreamProperty Audio() {
    TStreamProperty p{};
    p.byStreamNumber = 2;
    p.tAudio.wCodecID_FormatTag = 6;
    p.tAudio.wNumberOfChannels = 1;
    p.tAudio.dwSamplesPerSecond = 8000;
    p.tAudio.dwAverageNumberOfBytesPerSecond = 8000;
    p.tAudio.wBlockAlignment = 1;
    p.tAudio.wBitsPerSample = 8;
    return p;
}

// Counts the frame payloads, not the size of the file. One second holds 20022 + 24 * 3005 + 50 *
// 160 = 100142 bytes, so Media(60) comes to about 6 MB.
size_t Bytes(const std::vector<TFrame>& frames) {
    size_t n = 0;
    for (const TFrame& f : frames) n += f.data.size();
    return n;
}

// Writer can be a class without a common base, but it must have all the calls used here,
// SetMoovFreq and SetMp4BufferSize included, even for ASF. The file is closed on return, so a
// caller may open it for reading straight away.
template <class Writer>
void WriteAll(Writer& w, const std::string& path, const std::vector<TFrame>& frames, u32 moovFrequency = 0) {
    w.Open(path.c_str(), nullptr, 0);
    // Both descriptions live until after Close, so the pointers given to AddStream stay valid for
    // the whole recording.
    TStreamProperty v = Video(), a = Audio();
    w.AddStream(&v);
    w.AddStream(&a);
    // With 0 the call is left out and the writer keeps its own setting. Like the streams and the
    // buffer size, the frequency is set before BeginWriting.
    if (moovFrequency) w.SetMoovFreq(moovFrequency);
    w.SetMp4BufferSize(1 << 20);
    w.BeginWriting();
    for (const TFrame& f : frames)
        w.WriteSample(f.stream, f.data.data(), static_cast<u32>(f.data.size()), f.key, f.time, 40, nullptr);
    w.EndWriting();
    w.Close();
}

// Call this after the loop, when iterations() is final. The kIsRate counters are totals that the
// library divides by the elapsed time, while the calls per frame are finished values: 10 runs of
// 4500 frames with 9000 write calls give 9000 / 45000 = 0.2.
void Counters(benchmark::State& state, size_t frames, size_t bytes, const TIo& before, const TIo& after) {
    const double n = static_cast<double>(frames) * static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["MB_per_s"] = benchmark::Counter(
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["write_calls_per_frame"] = static_cast<double>(after.writes - before.writes) / n;
    state.counters["read_calls_per_frame"] = static_cast<double>(after.reads - before.reads) / n;
}

template <class Writer>
void BM_Write(benchmark::State& state, const char* ext) {
    const std::vector<TFrame> frames = Media(60);
    const std::string path = TempPath(ext);
    const TIo before = ReadIo();
    for (auto _ : state) {
        // A new writer for each pass puts construction, the closing of the file and destruction
        // into the measured time. The path stays the same, so later passes write over an existing
        // file.
        Writer w;
        WriteAll(w, path, frames);
    }
    Counters(state, frames.size(), Bytes(frames), before, ReadIo());
    remove(path.c_str());
}

template <class Writer, class Reader>
void BM_Read(benchmark::State& state, const char* ext) {
    const std::vector<TFrame> frames = Media(60);
    const std::string path = TempPath(ext);
    {
        // The block destroys the writer before the snapshot below, so its system calls aren't
        // counted as those of the reader.
        Writer w;
        WriteAll(w, path, frames);
    }
    const TIo before = ReadIo();
    size_t read = 0;
    for (auto _ : state) {
        Reader r;
        r.Open(path.c_str(), nullptr, 0, nullptr);
        r.Start(0, false, false);
        u32 st = 0;
        // A result other than 0 ends the loop, whether it means the end of the file or an error.
        TStreamDataPayload* f = nullptr;
        while (r.GetNextFrame(&st, &f) == 0) ++read;
        benchmark::DoNotOptimize(f);
    }
    Counters(state, frames.size(), Bytes(frames), before, ReadIo());
    // The rates from Counters are based on the frames written, not on those returned. This counter
    // shows whether the reader delivered them: 4500 is the number put into the file.
    state.counters["frames_read"] = static_cast<double>(read) / static_cast<double>(state.iterations());
    remove(path.c_str());
}

// ffmpeg remuxing our file with -c copy: its demuxer of the input and its muxer of the format.
void BM_FfmpegRemux(benchmark::State& state, const char* ext, const char* format) {
    const std::vector<TFrame> frames = Media(60);
    // The output gets a name of its own, for example ending in .out.asf, because ffmpeg can't
    // write to the file it is reading. The temporary string lives until TempPath has returned.
    const std::string in = TempPath(ext), out = TempPath(std::string(".out").append(ext).c_str());
    if (std::string(ext) == ".asf") {
        CVxvASFFileWriter w;
        WriteAll(w, in, frames);
    } else {
        CVxmMp4FileWriter w;
        WriteAll(w, in, frames);
    }
    for (auto _ : state) {
        // No shell is involved, so paths need no quoting, and the list must end with a null
        // pointer. The -y is needed from the second pass on, when the output already exists and
        // ffmpeg would otherwise refuse or ask.
        const char* argv[] = {"ffmpeg", "-v",   "quiet", "-y",   "-i",        in.c_str(),
                              "-c",     "copy", "-f",    format, out.c_str(), nullptr};
        pid_t pid;
        // posix_spawnp returns an error number and 0 on success. The time includes starting the
        // process, a cost that the in-process benchmarks don't have.
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("ffmpeg not found");
            break;
        }
        // Waiting makes the pass last as long as the remux and leaves no zombie process behind.
        waitpid(pid, nullptr, 0);
    }
    state.counters["frames_per_s"] = benchmark::Counter(
        static_cast<double>(frames.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    remove(in.c_str());
    remove(out.c_str());
}

void BM_MemoryPerWriter(benchmark::State& state, bool mp4) {
    for (auto _ : state) {
        // Taken before the vector exists, so the difference covers the writers and the small
        // pointer table. No samples are written, so memory that a writer takes later isn't
        // included. All 64 stay open until the measurement: growth of 6400 kB would show as 100 kB
        // per writer.
        const double before = HeapKb();
        std::vector<std::unique_ptr<IVxmFileWriter>> writers;
        for (int i = 0; i < 64; ++i) {
            // The two branches have different pointer types, so one is cast to the common base for
            // the conditional to compile.
            writers.emplace_back(mp4 ? static_cast<IVxmFileWriter*>(new CVxmMp4FileWriter()) : new CVxvASFFileWriter());
            const std::string path = TempPath((std::to_string(i) + (mp4 ? ".mp4" : ".asf")).c_str());
            writers.back()->Open(path.c_str(), nullptr, 0);
            TStreamProperty v = Video(), a = Audio();
            writers.back()->AddStream(&v);
            writers.back()->AddStream(&a);
            writers.back()->BeginWriting();
        }
        state.counters["kB_per_writer"] = (HeapKb() - before) / 64.0;
        for (int i = 0; i < 64; ++i) {
            writers[static_cast<size_t>(i)]->Close();
            remove(TempPath((std::to_string(i) + (mp4 ? ".mp4" : ".asf")).c_str()).c_str());
        }
    }
}

// A backup every 25 samples over recordings of growing length: the time per frame grows
// with the length because every backup rewrites the whole moov.
void BM_Mp4MoovBackup(benchmark::State& state) {
    const std::vector<TFrame> frames = Media(static_cast<int>(state.range(0)));
    const std::string path = TempPath(".backup.mp4");
    // The benchmark's own timer covers both recordings of a pass, so the two parts are timed
    // separately here.
    double seconds = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            // The block ends the writer's life before t1 is read, so its destruction counts as
            // part of this recording and not of the next.
            CVxmMp4FileWriter w;
            WriteAll(w, path, frames, 25);
        }
        auto t1 = std::chrono::steady_clock::now();
        {
            CVxmMp4FileWriter w;
            WriteAll(w, path, frames, 0);
        }
        auto t2 = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(frames.size()) * static_cast<double>(state.iterations());
    // Both figures use the same frame count, so their difference is the cost of the backups per
    // frame. At 60 seconds of media, 0.9 s over 4500 frames gives 200 microseconds.
    state.counters["us_per_frame_with_backups"] = seconds / n * 1e6;
    state.counters["us_per_frame_without"] = plain / n * 1e6;
    remove(path.c_str());
}

void BM_WriteAsf(benchmark::State& state) { BM_Write<CVxvASFFileWriter>(state, ".asf"); }
void BM_WriteMp4(benchmark::State& state) { BM_Write<CVxmMp4FileWriter>(state, ".mp4"); }
void BM_ReadAsf(benchmark::State& state) { BM_Read<CVxvASFFileWriter, CVxvASFFileReader>(state, ".asf"); }
void BM_ReadMp4(benchmark::State& state) { BM_Read<CVxmMp4FileWriter, CVxmMp4FileReader>(state, ".mp4"); }

}  // namespace

// Wall-clock time is used because CPU time would leave out waiting for the disk and, in the ffmpeg
// cases, the work of the child process.
BENCHMARK(BM_WriteAsf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteMp4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAsf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadMp4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegRemux, asf, ".asf", "asf")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegRemux, mp4, ".mp4", "mp4")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// The word after the function names the case, and the rest is passed on after state. One iteration
// is enough, since the counter is assigned rather than summed and a second pass would replace it.
BENCHMARK_CAPTURE(BM_MemoryPerWriter, asf, false)->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerWriter, mp4, true)->Iterations(1);
BENCHMARK(BM_Mp4MoovBackup)->Arg(60)->Arg(240)->Arg(960)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
