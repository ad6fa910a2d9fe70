// The map body on an 8000 x 6000 picture with 270 cameras: the frame time of a pan step
// and of a zoom step (layout, camera states, picture and icons painted), and the picture's
// load; beside it, in the same run, the image viewer feh under Xvfb on the same picture
// (its time from start to the first frame on the screen).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/xvfb/xvfb_server.h"

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench_emap_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The benchmark's picture, made once by ffmpeg.
const std::string& Picture() {
    static const std::string path = [] {
        const std::string p = (Folder() / "plan.jpg").string();
        corvane_test::RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=8000x6000",
                                  "-frames:v", "1", "-q:v", "4", p});
        return p;
    }();
    return path;
}

struct TMapSetup {
    std::unique_ptr<CRecordingEMapManager> mgr;
    std::unique_ptr<CEMapHostWnd> host;
};

TMapSetup* Setup() {
    static TMapSetup* s = [] {
        cw::SelectBackend("headless");
        cw::UseTestClock();
        CPaintManagerUI::SetResourcePath(EMAP_BIN_SKIN_DIR "/");
        auto* t = new TMapSetup;
        t->mgr = std::make_unique<CRecordingEMapManager>((Folder() / "cfg").string());
        t->mgr->ReloadForUser(1);
        TEMapAddInfo a;
        a.Type = EMAP_TYPE_AREA;
        CopyEMapText(a.szName, "Plant");
        t->mgr->CreateMap(a, 0);
        a.Type = EMAP_TYPE_PICTURE;
        CopyEMapText(a.szName, "Site");
        CopyEMapText(a.szPicPath, Picture().c_str());
        t->mgr->CreateMap(a, 1);
        for (int i = 0; i < EMAP_MAX_POINTS; ++i) {
            TEMapCameraInfoEx c;
            c.byEMapId = 2, c.byNvrId = 1, c.byDevId = uint8_t(i / 16), c.byChnId = uint8_t(i % 16), c.bShow = 1;
            c.fXPos = float(i % 18) / 18.0f + 0.02f, c.fYPos = float(i / 18) / 15.0f + 0.02f;
            snprintf(c.abyEleName, sizeof c.abyEleName, "Camera %d", i + 1);
            t->mgr->AddMonitorPoint(c);
        }
        t->mgr->SetEditMode(0);
        t->host = std::make_unique<CEMapHostWnd>(t->mgr.get(), 0);
        t->host->Open();
        SetWindowPos(t->host->GetHWND(), nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
        t->mgr->SelectMap(2);
        for (int i = 0; i < 100 && !t->host->Page()->Body()->PictureLoaded(); ++i) {
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
        return t;
    }();
    return s;
}

void Frame(TMapSetup* s) {
    cw::Image img;
    ua::Capture(s->host->GetHWND(), &img);
    benchmark::DoNotOptimize(img.pixels.data());
}

void BM_EMapPan(benchmark::State& state) {
    TMapSetup* s = Setup();
    s->mgr->SetView(0.5f, 0.5f, 1.0f);
    float cx = 0.2f;
    for (auto _ : state) {
        cx = cx > 0.8f ? 0.2f : cx + 0.01f;
        s->mgr->SetCentre(cx, 0.5f);
        Frame(s);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EMapPan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EMapZoom(benchmark::State& state) {
    TMapSetup* s = Setup();
    float z = 0.25f;
    for (auto _ : state) {
        z = z > 4.5f ? 0.25f : z * 1.25f;
        s->mgr->SetView(0.5f, 0.5f, z);
        Frame(s);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EMapZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EMapPictureLoad(benchmark::State& state) {
    TMapSetup* s = Setup();
    CEMapBodyUI* body = s->host->Page()->Body();
    for (auto _ : state) {
        body->LoadMapPicture();
        Frame(s);
    }
}
BENCHMARK(BM_EMapPictureLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// feh on the same picture, fitted into a 1920 x 1080 window: from its start to its window
// on the screen, timed by xdotool's wait for the window.
void BM_FehFirstFrame(benchmark::State& state) {
    // Ended with the program (its destructor stops it).
    static corvane_test::XvfbServer server;
    static corvane_test::XvfbServer* xvfb = server.Start("1920x1080x24") ? &server : nullptr;
    if (!xvfb) {
        state.SkipWithError("Xvfb could not start");
        return;
    }
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    for (auto _ : state) {
        corvane_test::CPeerProcess feh;
        const auto start = std::chrono::steady_clock::now();
        if (!feh.Start({"feh", "--geometry", "1920x1080", "--scale-down", "--title", "benchfeh", Picture()})) {
            state.SkipWithError("feh could not start");
            return;
        }
        corvane_test::RunProgram({"xdotool", "search", "--sync", "--name", "benchfeh"});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        feh.Stop(2000);
    }
}
BENCHMARK(BM_FehFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
