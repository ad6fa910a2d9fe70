// Playback: painting the record layer of 16 pane time scales over a busy day, and 16 pane
// decoders receiving 1080p H.264 over RTP at four times the normal rate (100 frames a
// second each, decoder mode 3 at 4x as the tab sets it), beside 16 ffmpeg processes
// decoding the same clip into a null output in the same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/playback/playback_tab.h"
#include "compat/win32/win32.h"
#include "bench/bench_clip.h"
#include "compat/win32/win32_automation.h"
#include "media/transport/medianet.h"

namespace {

constexpr int kPanes = 16, kFrames = 100;

struct TNullEnv : IPlaybackTabEnv {
    INVRRecord* Record(uint8_t) override { return nullptr; }
    uint16_t NvrVersion(uint8_t) override { return 0x3214; }
    bool PlayChnRecord(uint8_t, int, uint8_t*) override { return false; }
};

// A day of one-minute records with an alarm event every ten minutes, in each pane.
void FillDay(CPlaybackTab& tab) {
    for (int p = 0; p < kPanes; ++p) {
        const uint32_t mid = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0);
        std::vector<TNvrRecItem> recs(1440);
        std::vector<TNvrRecEvent> events(144);
        for (uint32_t i = 0; i < 1440; ++i) {
            recs[i].dwId = i;
            recs[i].dwStart = mid + i * 60;
            recs[i].dwEnd = mid + i * 60 + 59;
        }
        for (uint32_t i = 0; i < 144; ++i) {
            events[i].m_dwKind = 1;
            events[i].m_dwStartTime = mid + i * 600;
            events[i].m_dwEndTime = mid + i * 600 + 30;
        }
        tab.Records().m_atPane[p].AddDayRecords(2026, 12, 27, recs.data(), 1440, 1);
        tab.Records().m_atPane[p].AddDayEvents(2026, 12, 27, events.data(), 144, 1);
        tab.Scale(p).SetPos(0, 0, CPlaybackScaleUI::kMargin + 400, 40);
        tab.Scale(p).SetCurTime(mid + 43200, 0);
    }
}

void BM_PaintSixteenScales(benchmark::State& state) {
    TNullEnv env;
    CPlaybackTab tab(&env);
    FillDay(tab);
    for (int p = 0; p < kPanes; ++p) tab.Scale(p).SetView(tab.Scale(p).ViewStart(), static_cast<int>(state.range(0)));
    corvane::win32::Image layer;
    for (auto _ : state)
        for (int p = 0; p < kPanes; ++p) {
            tab.Scale(p).DrawRecordLayer(&layer);
            benchmark::DoNotOptimize(layer.pixels.data());
        }
    state.counters["ms_per_scale"] = benchmark::Counter(static_cast<double>(state.iterations() * kPanes),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintSixteenScales)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

using Clip = bench::H264Clip;

const Clip& TheClip() {
    static const Clip clip = bench::MakeH264Clip("bench_playback", kFrames, 25, 0);
    return clip;
}

HWND MakeTile() { return bench::MakeHeadlessTile("BenchPlaybackTile", 480, 270); }

// Sends the clip as RTP to a local port at `fps` frames a second until stopped.
void SendLoop(const Clip& c, uint16_t port, int fps, const std::atomic<bool>& stop) {
    CVxvMediaSnd snd;
    if (snd.Create(1 << 20, 200000000, 25, MEDIA_TYPE_H264, 0x1000 + port) != 0) return;
    TNetSndParam p{};
    p.m_byNum = 1;
    p.m_tLocalNet.m_dwRTPAddr = p.m_tLocalNet.m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
    p.m_tRemoteNet[0].m_dwRTPAddr = p.m_tRemoteNet[0].m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
    p.m_tRemoteNet[0].m_wRTPPort = port;
    p.m_tRemoteNet[0].m_wRTCPPort = static_cast<u16>(port + 1);
    if (snd.SetNetSndParam(p) != 0) return;
    const auto step = std::chrono::microseconds(1000000 / fps);
    auto next = std::chrono::steady_clock::now();
    for (u32 i = 0; !stop; ++i) {
        const size_t k = i % c.units.size();
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = const_cast<u8*>(c.units[k].data());
        f.m_dwDataSize = static_cast<u32>(c.units[k].size());
        f.m_byFrameRate = 25;  // the record's own rate; the NVR sends it four times as fast
        f.m_dwFrameID = i + 1;
        f.m_dwTimeStamp = i * (90000 / 25);
        f.m_bKeyFrame = c.keys[k];
        f.m_wVideoWidth = 1920;
        f.m_wVideoHeight = 1080;
        snd.Send(&f);
        next += step;
        std::this_thread::sleep_until(next);
    }
}

// Counts the pictures a pane decoder draws (its after-draw callback).
struct TDrawCounter : IVideoAddDraw {
    std::atomic<uint64_t> n{0};
    void OnVideoDraw(uintptr_t) override { ++n; }
};

void BM_SixteenPanesAt4x(benchmark::State& state) {
    const Clip& c = TheClip();
    if (!c.ok || VxvSocketStartup() != 0) {
        state.SkipWithError("ffmpeg with libx264 could not make the clip, or no transport");
        return;
    }
    std::vector<HWND> wnds;
    std::vector<std::unique_ptr<CRecPlaybackDecoder>> decs;
    std::vector<TDrawCounter> drawn(kPanes);
    for (int i = 0; i < kPanes; ++i) {
        wnds.push_back(MakeTile());
        auto d = std::make_unique<CRecPlaybackDecoder>();
        d->SetPlayWnd(wnds.back());
        TNcRecRcvParam r{};
        r.tAddr.tVideoRtp = {static_cast<uint16_t>(42000 + 4 * i), 0};
        r.tAddr.tVideoRtcp = {static_cast<uint16_t>(42001 + 4 * i), 0};
        r.dwStreamKind = 1;
        d->Setup(r, 1, 1);
        d->StartDecoding();
        const TSpeedStep s = SpeedOfStep(70);
        d->SetPlayRate(s.mode, s.rate);
        d->SetDrawContext(&drawn[i]);
        decs.push_back(std::move(d));
    }
    double seconds = 0;
    uint64_t decoded = 0, received = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> senders;
        std::vector<uint64_t> before(kPanes);
        std::vector<uint32_t> rcvBefore(kPanes);
        for (int i = 0; i < kPanes; ++i) {
            TDecoderStatis st{};
            decs[i]->GetStatistics(&st);
            rcvBefore[i] = st.m_dwVideoRecvFrame;
            before[i] = drawn[i].n;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPanes; ++i)
            senders.emplace_back([&, i] { SendLoop(c, static_cast<uint16_t>(42000 + 4 * i), 100, stop); });
        std::this_thread::sleep_for(std::chrono::seconds(5));
        stop = true;
        for (auto& t : senders) t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (int i = 0; i < kPanes; ++i) {
            TDecoderStatis st{};
            decs[i]->GetStatistics(&st);
            received += st.m_dwVideoRecvFrame - rcvBefore[i];
            decoded += drawn[i].n - before[i];
        }
    }
    state.counters["fps_per_pane"] = static_cast<double>(decoded) / kPanes / seconds;
    state.counters["fps_total"] = static_cast<double>(decoded) / seconds;
    state.counters["received_fps_per_pane"] = static_cast<double>(received) / kPanes / seconds;
    for (auto& d : decs) d->StopDecoding();
    for (HWND w : wnds) DestroyWindow(w);
}
BENCHMARK(BM_SixteenPanesAt4x)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sixteen ffmpeg processes decoding the same clip at once, one thread each.
void BM_FfmpegSixteenAtOnce(benchmark::State& state) {
    const Clip& c = TheClip();
    if (!c.ok) {
        state.SkipWithError("ffmpeg with libx264 could not make the clip");
        return;
    }
    std::string cmd;
    for (int i = 0; i < kPanes; ++i)
        cmd += "ffmpeg -nostdin -v error -threads 1 -stream_loop 4 -i '" + c.file.string() +
               "' -f null - >/dev/null 2>&1 & ";
    cmd += "wait";
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["fps_per_stream"] = 5.0 * kFrames * state.iterations() / seconds;
}
BENCHMARK(BM_FfmpegSixteenAtOnce)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
