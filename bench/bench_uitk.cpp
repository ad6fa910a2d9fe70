// The window toolkit at 1920x1080: layout and paint of a 64-pane grid and of a 10 000-row
// list (frames per second; the goal is 60), and the time to build a skin.
#include <benchmark/benchmark.h>

#include "bench/bench_memory.h"

#include <string>

#include "compat/uitk/uitk.h"
#include "compat/uitk/uitk_automation.h"

namespace {

// A window whose controls come from a skin string. The skin is parsed while the window is being
// created, so controls can be looked up as soon as Create has returned.
class BenchWindow : public CWindowWnd {
public:
    explicit BenchWindow(std::string xml) : xml_(std::move(xml)) {}
    const char* GetWindowClassName() const override { return "UitkBenchWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // The paint manager needs the window handle before the builder uses it, and the finished
        // tree is attached last. Returning -1 from WM_CREATE makes the window creation fail, so a
        // skin that does not parse leaves no window.
        if (uMsg == WM_CREATE) {
            pm.Init(m_hWnd);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(xml_.c_str(), nullptr, nullptr, &pm);
            if (!root) return -1;
            pm.AttachDialog(root);
            return 0;
        }
        LRESULT res = 0;
        // The paint manager sees each other message first; the base class gets only what it did
        // not handle.
        if (pm.MessageHandler(uMsg, wParam, lParam, res)) return res;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    // Public because the benchmarks find controls and force paints through it.
    CPaintManagerUI pm;

private:
    std::string xml_;
};

// Builds 64 panes in 8 columns, so 8 rows. Each pane is 6 controls (two layouts, label, button,
// plain control, progress bar), which with the grid itself makes 385 to lay out and paint.
std::string GridSkin() {
    std::string xml =
        "<Window><Font name=\"DejaVu Sans\" size=\"12\"/>"
        "<TileLayout name=\"grid\" columns=\"8\" childpadding=\"2\" bkcolor=\"#FF202020\">";
    for (int i = 0; i < 64; ++i) {
        xml +=
            "<VerticalLayout bkcolor=\"#FF101010\" bordersize=\"1\" bordercolor=\"#FF4080C0\">"
            "<HorizontalLayout height=\"20\" bkcolor=\"#FF303040\"><Label text=\"Camera " +
            std::to_string(i + 1) +
            "\" font=\"0\" textcolor=\"#FFFFFFFF\"/><Button width=\"20\" text=\"x\" "
            "textcolor=\"#FFFFFFFF\"/></HorizontalLayout>"
            "<Control/><Progress height=\"4\" value=\"50\"/></VerticalLayout>";
    }
    return xml + "</TileLayout></Window>";
}

// The static initializer runs once however many benchmarks call this. The backend must be chosen
// before the first window is created.
void Prepare() {
    static bool done = [] {
        corvane::win32::SelectBackend("headless");
        corvane::win32::SetHeadlessMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}}});
        return true;
    }();
    (void)done;
}

void Frames(benchmark::State& state, BenchWindow& w) {
    const double before = bench::RssMiB();
    // The list benchmark arrives with its window already created and filled; the grid benchmark
    // leaves the creation to this line.
    if (!w.GetHWND()) w.Create(nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1920, 1080);
    ShowWindow(w.GetHWND(), SW_SHOW);
    // Handles the messages left by creating and showing the window, so they do not fall into the
    // first timed frame.
    corvane::uitk::PumpMessages();
    // The open window's own memory (its skin, surfaces and controls) once it has been shown.
    state.counters["rss_MiB_open_window"] = bench::RssMiB() - before;
    for (auto _ : state) {
        // Asks for a new layout, so that each pass measures layout and paint together; PaintNow
        // then draws at once, with no wait for a paint message.
        w.pm.NeedUpdate();
        w.pm.PaintNow();
    }
    // Iterations divided by time, so 16.7 ms a frame reads as 60. These benchmarks do not ask for
    // real time, so the library divides by CPU time.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    DestroyWindow(w.GetHWND());
    // The messages of the destroyed window are handled here, while the caller's window object
    // still exists.
    corvane::uitk::PumpMessages();
}

void BM_Grid64LayoutPaint(benchmark::State& state) {
    Prepare();
    BenchWindow w(GridSkin());
    Frames(state, w);
}
BENCHMARK(BM_Grid64LayoutPaint)->Unit(benchmark::kMillisecond);

void BM_List10000LayoutPaint(benchmark::State& state) {
    Prepare();
    BenchWindow w(
        "<Window><Font name=\"DejaVu Sans\" size=\"12\"/><List name=\"list\" bkcolor=\"#FFFFFFFF\">"
        "<ListHeader height=\"22\"><ListHeaderItem text=\"Time\" width=\"200\"/><ListHeaderItem text=\"Channel\" "
        "width=\"200\"/>"
        "<ListHeaderItem text=\"Event\"/></ListHeader></List></Window>");
    // Created hidden, since the list control exists only once the skin is built. The rows go in
    // before Frames shows the window.
    w.Create(nullptr, "bench", WS_POPUP, 0, 0, 0, 1920, 1080);
    auto* list = static_cast<CListUI*>(w.pm.FindControl("list"));
    for (int i = 0; i < 10000; ++i) {
        auto* row = new CListTextElementUI;
        list->Add(row);
        // Columns 0 to 2 follow the order of the header items. Row 75 reads "10:15" and "Channel
        // 11", from 75 % 60 and 75 % 64.
        row->SetText(0, ("2026-12-21 10:" + std::to_string(i % 60)).c_str());
        row->SetText(1, ("Channel " + std::to_string(i % 64)).c_str());
        row->SetText(2, "Motion detected");
    }
    Frames(state, w);
}
BENCHMARK(BM_List10000LayoutPaint)->Unit(benchmark::kMillisecond);

void BM_SkinLoad(benchmark::State& state) {
    Prepare();
    std::string xml = GridSkin();
    for (auto _ : state) {
        // A new manager and builder for each pass, so nothing parsed earlier is reused. No window
        // is involved, and the skin string is made outside the loop.
        CPaintManagerUI pm;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
        benchmark::DoNotOptimize(root);
        // The tree was not attached to the manager, so it still belongs to this loop. Its deletion
        // is part of the measured time.
        delete root;
    }
}
BENCHMARK(BM_SkinLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
