// The synopsis player at speed 1: the frames it draws in 10 seconds of play (one every
// 73 ms makes 137), over a composer folder in which an object is always present, so that
// every synopsis frame is drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "client/synopsis/summary_player.h"
#include "compat/win32/win32_automation.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/window_skins.h"

namespace {

void BM_SummaryPlayerDrawsInTenSeconds(benchmark::State& state) {
    namespace fs = std::filesystem;
    corvane::win32::SelectBackend("headless");
    corvane_test::UseBuiltSkins();
    const fs::path dir = fs::temp_directory_path() / ("bench_summary_player_" + std::to_string(getpid()));
    fs::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    condenser_test::Scene scene;
    scene.totalFrames = 400;
    // Two objects that overlap in time cover the whole stretch.
    scene.movers.push_back({1, 0, 220, 10, 100, 1, 0, 48, 40, {81, 90, 240}, 1});
    scene.movers.push_back({2, 180, 220, 290, 180, -1, 0, 40, 48, {210, 16, 146}, 1});
    condenser_test::WriteV300Dir(dir / "task", scene);
    for (auto _ : state) {
        auto player = std::make_unique<CWndVideoSummaryShow>();
        player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288);
        if (!player->OpenSummary((dir / "task").string()) ||
            !player->PlaySummary(CWndVideoSummaryShow::DefaultTerms())) {
            state.SkipWithError("the synopsis does not play");
            break;
        }
        const int before = player->DrawCount();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["draws_in_10s"] = player->DrawCount() - before;
        state.counters["planned_frames"] = player->FrameCount();
        player->Stop();
        ::DestroyWindow(player->GetHWND());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SummaryPlayerDrawsInTenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
