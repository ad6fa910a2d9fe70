// The web view on an animated local page: frames per second that reach the window, and the
// time from a mouse press in the window to the page's changed picture in the window.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace {

using corvane::webview::CWebView;

// The page: its background turns every frame; a press paints the corner block blue.
const char kPage[] =
    "<!DOCTYPE html><html><body style='margin:0'><div id='b' style='position:absolute;left:0;top:0;"
    "width:100px;height:100px;background:#f00'></div><script>var n=0;function f(){n++;"
    "document.body.style.background='rgb('+(n%256)+','+((n*3)%256)+',80)';requestAnimationFrame(f);}"
    "requestAnimationFrame(f);window.addEventListener('mousedown',function(){"
    "var b=document.getElementById('b');b.style.background=b.style.background=='blue'?'red':'blue';});"
    "</script></body></html>";

// Host window, browser view and the temporary page file, set up together in the constructor. The
// benchmarks must check ok before they use the view.
struct TView {
    HWND host = nullptr;
    CWebView view;
    std::string page;
    bool ok = false;
    TView() {
        corvane::win32::SelectBackend("headless");
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "WebViewBenchHost";
        RegisterClassExA(&wc);
        host = CreateWindowExA(0, "WebViewBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
        // mkdtemp replaces the X characters in place, so this has to be a writable array. If it
        // fails, ok stays false and no browser is started.
        char dir[] = "/tmp/webview-bench-XXXXXX";
        if (!mkdtemp(dir)) return;
        page = std::string(dir) + "/page.html";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the browser opens it.
        std::ofstream(page) << kPage;
        // Each step needs the one before it, and the chain stops at the first failure.
        ok = view.Create(host, RECT{0, 0, 640, 480}) && view.Navigate(page) && view.WaitLoaded(30000);
    }
    // The view goes before the window that hosts it, and the page before its folder, because rmdir
    // removes only an empty one.
    ~TView() {
        view.Destroy();
        unlink(page.c_str());
        rmdir(page.substr(0, page.rfind('/')).c_str());
        DestroyWindow(host);
    }
    // Empties the message queue without blocking, then lets the view handle its own events. The
    // benchmarks have no other message loop, so they must call this while they wait.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        view.ProcessEvents();
    }
    // Reads the pixel at (50, 50), the middle of the page's 100x100 corner block, or returns 0
    // when the surface cannot be locked. The pitch is used as a count of pixels, not bytes.
    uint32_t Corner() {
        corvane::win32::SurfaceLock s;
        if (!corvane::win32::LockWindowSurface(view.GetWindow(), &s)) return 0;
        uint32_t p = s.pixels[50 * s.pitch + 50];
        corvane::win32::UnlockWindowSurface(view.GetWindow(), false);
        return p;
    }
};

// Both benchmarks share this view. A failed start is kept too, so each of them then skips instead
// of trying again.
TView& View() {
    static TView* v = new TView();  // one browser for the run
    return *v;
}

void BM_WebViewFramesPerSecond(benchmark::State& state) {
    TView& v = View();
    if (!v.ok) {
        state.SkipWithError("no browser");
        return;
    }
    for (auto _ : state) {
        const int before = v.view.FramesShown();
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2)) {
            v.Pump();
            // A 2 ms pause is short against the 16.7 ms of a 60 Hz frame, so the polling hardly
            // holds frames back.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Measured again because the last pass runs a little over 2 seconds: 120 frames in 2.002 s
        // count as 59.9, not 60.
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["frames_per_second"] = (v.view.FramesShown() - before) / secs;
        state.SetIterationTime(secs);
    }
}
BENCHMARK(BM_WebViewFramesPerSecond)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WebViewInputToPixel(benchmark::State& state) {
    TView& v = View();
    if (!v.ok) {
        state.SkipWithError("no browser");
        return;
    }
    for (auto _ : state) {
        // Brings the window up to date first, so that the colour taken next is the settled result
        // of the previous press.
        v.Pump();
        const uint32_t before = v.Corner();
        const auto t0 = std::chrono::steady_clock::now();
        // The page listens on its whole window, so a press at (300, 300) toggles the block
        // although it lies outside it. The block covers the animated background, so its pixel
        // changes through the press and not through the animation.
        SendMessageA(v.view.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
        SendMessageA(v.view.GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
        // Ends at the first changed pixel. A press that shows no change is given up after 5
        // seconds, and that wait is recorded as its time.
        while (v.Corner() == before && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
            v.Pump();
            // Sets the resolution of the result: a change is noticed about 0.2 ms late at most,
            // plus the time of one Pump.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
// The timed span is the one given to SetIterationTime, so the Pump and the first pixel read before
// each press are left out.
BENCHMARK(BM_WebViewInputToPixel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
