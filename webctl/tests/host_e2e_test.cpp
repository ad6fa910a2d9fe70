// The main road end to end: the test page in the headless browser beside the control in the
// test host drives the control through window.external only: the grid, a login to the
// simulated NVR, its devices and a live view in window 1, whose pixels are the simulator's
// clip; the NVR going away reaches the page's event function once.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/clip_support.h"
#include "testing/support/stream_port_range.h"
#include "webctl/host/host_wnd.h"

namespace {

using corvane_test::CPeerProcess;
using corvane_test::CTempDir;

// Window 1 of the 2 x 2 grid in the control's 640 x 480: (1, 1) to (319, 239).
constexpr int kClipW = 318, kClipH = 238;
constexpr int kWnd1X = webctl::kHostPageWidth + 1, kWnd1Y = 1;

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True when the thread's queue holds no message (the pump has handled all posted so far).
bool QueueEmpty() {
    MSG m;
    return !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}

// The best PSNR of a picture (ARGB) against the frames of ffmpeg's decode (RGB24).
double BestPsnr(const std::vector<uint32_t>& shot, const std::vector<uint8_t>& frames) {
    const size_t bytes = size_t(kClipW) * kClipH * 3;
    double best = 0;
    for (size_t f = 0; f + bytes <= frames.size(); f += bytes) {
        double se = 0;
        for (size_t i = 0; i < size_t(kClipW) * kClipH; i++)
            for (int c = 0; c < 3; c++) {
                const double d = double((shot[i] >> (16 - 8 * c)) & 0xFF) - double(frames[f + i * 3 + size_t(c)]);
                se += d * d;
            }
        const double mse = se / double(bytes);
        best = std::max(best, mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse));
    }
    return best;
}

TEST(WebctlHost, PageDrivesTheControlAndHearsTheNvrGo) {
    // A port table and stream ports of this program's own (the SDK's table is shared by every
    // process loading it); the host started below inherits both.
    setenv("RECSDK_PORT_TABLE", ("webctl_host_test_" + std::to_string(getpid())).c_str(), 1);
    const int ports = sdktest::ClaimStreamPorts();
    ASSERT_NE(ports, 0) << "every range of stream ports is held";
    setenv("RECSDK_PORT_BASE", std::to_string(ports).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    CTempDir dir("webctl_e2e");
    const std::string clip = dir.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, kClipW, kClipH, 25, 0));
    const std::vector<uint8_t> frames = codectest::FfmpegDecode(clip, "rgb24");
    ASSERT_FALSE(frames.empty());
    CPeerProcess sim;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start({NVRSIM_PROGRAM, "--port", std::to_string(port), "--clip", clip,
                           std::to_string(kClipW) + "x" + std::to_string(kClipH)},
                          dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));

    // The control is registered from its library file, as another program would do it.
    void* lib = dlopen(WEBCTL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
    ASSERT_TRUE(reg && reg() == S_OK);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        webctl::CWebctlHostWnd host(std::string(WEBCTL_HOST_PAGE) + "?port=" + std::to_string(port) + "&road=1");
        ASSERT_TRUE(host.Open()) << host.Error();
        auto page = [&](const char* expr) {
            Json::Value v;
            corvane::webview::CWebView* view = host.Page()->GetWebView();
            return view && view->Evaluate(expr, &v) ? v : Json::Value();
        };
        ASSERT_TRUE(PumpUntil([&] { return page("results.done === true || !!results.error").asBool(); }, 60000));
        const Json::Value results = page("results");
        ASSERT_EQ(results["login"]["retcode"].asInt(), 0) << results.toStyledString();
        const int nvrId = results["login"]["nvrid"].asInt();
        EXPECT_GE(nvrId, 1);
        EXPECT_EQ(results["devices"]["retcode"].asInt(), 0);
        EXPECT_EQ(results["devices"]["AllDev"][0]["devName"].asString(), "cam-1");
        EXPECT_EQ(results["preview"]["retcode"].asInt(), 0);

        // Window 1 shows the clip as ffmpeg decodes it.
        std::vector<uint32_t> shot(size_t(kClipW) * kClipH);
        double best = 0;
        PumpUntil(
            [&] {
                corvane::win32::Image img;
                if (!corvane::win32::CaptureWindow(host.GetHWND(), &img)) return false;
                for (int y = 0; y < kClipH; y++)
                    for (int x = 0; x < kClipW; x++)
                        shot[size_t(y) * kClipW + x] = img.pixels[size_t(y + kWnd1Y) * img.width + size_t(x + kWnd1X)];
                best = BestPsnr(shot, frames);
                return best >= 30.0;
            },
            20000);
        EXPECT_GE(best, 30.0) << "best PSNR of window 1 against the clip";
        if (const char* keep = getenv("CORVANE_KEEP_SCREENSHOTS"))
            corvane::win32::SnapshotPng(host.GetHWND(), std::string(keep) + "/webctl_host.png");

        // The NVR goes: the page hears it once, with the NVR's id.
        sim.Stop();
        EXPECT_TRUE(PumpUntil([&] { return page("disconnects.length").asInt() >= 1; }, 40000));
        // Whatever the SDK posted with the first notice is handled before the count is read.
        EXPECT_TRUE(PumpUntil(QueueEmpty));
        const Json::Value heard = page("disconnects");
        ASSERT_EQ(heard.size(), 1u) << heard.toStyledString();
        EXPECT_EQ(heard[0].asInt(), nvrId);
    }
    CoUninitialize();
}

}  // namespace
