// The synopsis player at speed 1: the frames it draws in 10 seconds of play (one every
// 73 ms makes 137), over folders in which an object is always present, so that every
// synopsis frame is drawn: a composer folder written from ground truth, and the folder the
// simulated NVR serves for its finished task (the extraction of a 2-minute recording of
// boxes that keep crossing the picture). The second also tells whether the play
// information reached the planned length and started again at frame 1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "client/summary/summary_player.h"
#include "compat/win32/win32_automation.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/window_skins.h"

namespace {

namespace fs = std::filesystem;

// The frames the play information named, in the order it named them.
class CPlayTrace : public ISummaryPlayInfo {
public:
    void OnPlayInfo(const TSummaryPlayInfo* info) override {
        const int last = m_nLast.exchange(info->nFrameNo);
        if (info->nFrameNo == info->nFrameCount - 1) m_bReachedEnd = true;
        if (m_bReachedEnd && info->nFrameNo == 0 && last != 0) m_bRestarted = true;
    }
    std::atomic<int> m_nLast{-1};
    std::atomic<bool> m_bReachedEnd{false}, m_bRestarted{false};
};

// A scratch folder of the run, which the composer's work files go to as well.
fs::path ScratchDir(const std::string& name) {
    static const fs::path top = fs::temp_directory_path();
    const fs::path dir = top / (name + "_" + std::to_string(getpid()));
    fs::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    return dir;
}

// Plays `folder` for `seconds` at speed 1 and reports what the player drew.
void PlayFor(benchmark::State& state, const fs::path& folder, int seconds) {
    corvane::win32::SelectBackend("headless");
    corvane_test::UseBuiltSkins();
    for (auto _ : state) {
        auto player = std::make_unique<CWndVideoSummaryShow>();
        CPlayTrace trace;
        player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288);
        player->SetPlayInfoSink(&trace);
        if (!player->OpenSummary(folder.string()) || !player->PlaySummary(CWndVideoSummaryShow::DefaultTerms())) {
            state.SkipWithError("the synopsis does not play");
            break;
        }
        const int before = player->DrawCount();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["draws_in_10s"] = player->DrawCount() - before;
        state.counters["planned_frames"] = player->FrameCount();
        if (seconds > 10) {
            std::this_thread::sleep_for(std::chrono::seconds(seconds - 10));
            state.counters["reached_end"] = trace.m_bReachedEnd.load() ? 1 : 0;
            state.counters["started_again"] = trace.m_bRestarted.load() ? 1 : 0;
        }
        player->SetPlayInfoSink(nullptr);
        player->Stop();
        ::DestroyWindow(player->GetHWND());
    }
}

void BM_SummaryPlayerDrawsInTenSeconds(benchmark::State& state) {
    const fs::path dir = ScratchDir("bench_summary_player");
    condenser_test::Scene scene;
    scene.totalFrames = 400;
    // Two objects that overlap in time cover the whole stretch.
    scene.movers.push_back({1, 0, 220, 10, 100, 1, 0, 48, 40, {81, 90, 240}, 1});
    scene.movers.push_back({2, 180, 220, 290, 180, -1, 0, 40, 48, {210, 16, 146}, 1});
    condenser_test::WriteV300Dir(dir / "task", scene);
    PlayFor(state, dir / "task", 10);
    fs::remove_all(dir);
}
BENCHMARK(BM_SummaryPlayerDrawsInTenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#ifdef CORVANE_SIM_SUMMARY_TASK
// The simulated NVR's finished task, played until well past its planned length.
void BM_SummaryPlayerDrawsTheNvrsTaskInTenSeconds(benchmark::State& state) {
    const fs::path dir = ScratchDir("bench_summary_player_nvr");
    PlayFor(state, CORVANE_SIM_SUMMARY_TASK, 70);
    fs::remove_all(dir);
}
BENCHMARK(BM_SummaryPlayerDrawsTheNvrsTaskInTenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
