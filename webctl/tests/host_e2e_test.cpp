// The main road end to end: the test page in the headless browser beside the control in the
// test host drives the control through window.external only: the grid, a login to the
// simulated NVR, its devices and a live view in window 1, whose pixels are the simulator's
// clip; the NVR going away reaches the page's event function once.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "compat/webview/web_view.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/clip_support.h"
#include "testing/support/sim_request_log_reader.h"
#include "testing/support/stream_port_range.h"
#include "webctl/host/host_wnd.h"
#include "webctl/webctl_ids.h"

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

        // The control lists one connection to its events, the host's: an event sent through
        // the listed sink reaches the page's function.
        IDispatch* ctrl = host.ControlDispatch();
        ASSERT_NE(ctrl, nullptr);
        IConnectionPointContainer* points = nullptr;
        ASSERT_EQ(ctrl->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
        ctrl->Release();
        IConnectionPoint* events = nullptr;
        ASSERT_EQ(points->FindConnectionPoint(webctl::kDispWebctlEvents, &events), S_OK);
        points->Release();
        IEnumConnections* list = nullptr;
        ASSERT_EQ(events->EnumConnections(&list), S_OK);
        events->Release();
        CONNECTDATA got[2] = {};
        ULONG n = 0;
        EXPECT_EQ(list->Next(2, got, &n), S_FALSE);
        list->Release();
        ASSERT_EQ(n, 1u);
        EXPECT_NE(got[0].dwCookie, 0u);
        IDispatch* sink = nullptr;
        ASSERT_EQ(got[0].pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)), S_OK);
        got[0].pUnk->Release();
        EXPECT_EQ(corvane::com::InvokeById(sink, webctl::DISPID_NVR_ONALARMNTY,
                                           {corvane::com::CVariant(std::string("listed"))}),
                  S_OK);
        sink->Release();
        EXPECT_TRUE(PumpUntil([&] { return page("alarms.length").asInt() == 1; }));
        EXPECT_EQ(page("alarms[0]").asString(), "listed");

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

// The best PSNR of window 1 against the clip within `timeoutMs`.
double Window1Psnr(HWND host, const std::vector<uint8_t>& frames, int timeoutMs) {
    std::vector<uint32_t> shot(size_t(kClipW) * kClipH);
    double best = 0;
    PumpUntil(
        [&] {
            corvane::win32::Image img;
            if (!corvane::win32::CaptureWindow(host, &img)) return false;
            for (int y = 0; y < kClipH; y++)
                for (int x = 0; x < kClipW; x++)
                    shot[size_t(y) * kClipW + x] = img.pixels[size_t(y + kWnd1Y) * img.width + size_t(x + kWnd1X)];
            best = std::max(best, BestPsnr(shot, frames));
            return best >= 30.0;
        },
        timeoutMs);
    return best;
}

std::vector<corvane_test::TLoggedRequest> Requests(const std::string& log, uint16_t event) {
    std::vector<corvane_test::TLoggedRequest> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == event) out.push_back(r);
    return out;
}

// A page of the test's own plays back a record found through the control: the record's
// pictures reach window 1, six speed steps up from normal end at the fastest and stay
// there, the snapshot is named after the device, the camera is moved, and a live view in
// the same window stops the playback first.
TEST(WebctlHost, PagePlaysBackARecordPacesItSnapsAndMovesTheCamera) {
    setenv("RECSDK_PORT_TABLE", ("webctl_host_pb_" + std::to_string(getpid())).c_str(), 1);
    const int ports = sdktest::ClaimStreamPorts();
    ASSERT_NE(ports, 0) << "every range of stream ports is held";
    setenv("RECSDK_PORT_BASE", std::to_string(ports).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
    CTempDir dir("webctl_pb");
    const std::string clip = dir.File("clip.h264"), log = dir.File("requests.log");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, kClipW, kClipH, 25, 0));
    const std::vector<uint8_t> frames = codectest::FfmpegDecode(clip, "rgb24");
    ASSERT_FALSE(frames.empty());
    CPeerProcess sim;
    const uint16_t port = corvane_test::FreeTcpPort();
    // Two 30-second records from 2023-11-14 22:13:20 UTC.
    ASSERT_TRUE(sim.Start(
        {NVRSIM_PROGRAM, "--port", std::to_string(port), "--device", "1:Gate:online", "--records", "2:1700000000:30",
         "--request-log", log, "--clip", clip, std::to_string(kClipW) + "x" + std::to_string(kClipH)},
        dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    void* lib = dlopen(WEBCTL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
    ASSERT_TRUE(reg && reg() == S_OK);
    // Snapshots go only inside the user's folders: the pictures folder is the test's.
    std::filesystem::create_directories(dir.File("pic"));
    setenv("XDG_PICTURES_DIR", dir.File("pic").c_str(), 1);
    ASSERT_LE(dir.File("pic/a.jpg").size(), 63u) << "the snapshot path the control keeps";

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        webctl::CWebctlHostWnd host(
            std::string(WEBCTL_PLAYBACK_PAGE) + "?port=" + std::to_string(port) +
            "&start=2023-11-14%2022:00:00&end=2023-11-14%2023:00:00&snap=" + dir.File("pic/a.jpg"));
        ASSERT_TRUE(host.Open()) << host.Error();
        auto page = [&](const char* expr) {
            Json::Value v;
            corvane::webview::CWebView* view = host.Page()->GetWebView();
            return view && view->Evaluate(expr, &v) ? v : Json::Value();
        };
        ASSERT_TRUE(PumpUntil([&] { return page("typeof proceed === 'function' || !!results.error").asBool(); }, 60000))
            << page("results").toStyledString();
        Json::Value results = page("results");
        ASSERT_EQ(results["query"]["retcode"].asInt(), 0) << results.toStyledString();
        ASSERT_EQ(results["query"]["AllRecord"].size(), 2u) << results.toStyledString();
        EXPECT_EQ(results["query"]["AllRecord"][0]["starttime"].asString(), "2023-11-14 22:13:20");
        ASSERT_EQ(results["playback"]["retcode"].asInt(), 0) << results.toStyledString();
        EXPECT_GE(Window1Psnr(host.GetHWND(), frames, 20000), 30.0) << "the record's pictures in window 1";
        const size_t playbacks = Requests(log, NC_NVR30_START_PLAYREC_REQ).size();
        EXPECT_EQ(playbacks, 1u);

        page("proceed()");
        ASSERT_TRUE(PumpUntil([&] { return page("results.done === true || !!results.error").asBool(); }, 60000));
        results = page("results");
        ASSERT_FALSE(results.isMember("error")) << results.toStyledString();
        for (const Json::Value& r : results["speeds"]) EXPECT_EQ(r["retcode"].asInt(), 0);
        EXPECT_EQ(results["snapshot"]["retcode"].asInt(), 0);
        EXPECT_EQ(results["ptz"]["retcode"].asInt(), 0);
        EXPECT_EQ(results["preview"]["retcode"].asInt(), 0);

        // Speed steps of 10 from 50 (normal): 60, 70, 80 and the fastest, 90, where it stays.
        ASSERT_TRUE(PumpUntil([&] { return Requests(log, NC_NVR30_PLAYREC_VCRCTRL_CMD).size() >= 6; }));
        std::vector<int> steps;
        for (const auto& r : Requests(log, NC_NVR30_PLAYREC_VCRCTRL_CMD))
            if (r.body.size() >= 7 && r.body[4] == 3) steps.push_back(r.body[6]);
        EXPECT_EQ(steps, (std::vector<int>{60, 70, 80, 90, 90, 90}));
        // The snapshot: the path without its ending, the device's name.
        EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir.File("pic/a-Gate.jpg")); }, 10000));
        // The camera of window 1 is moved: command 2 for device 1.
        ASSERT_TRUE(PumpUntil([&] { return !Requests(log, NC_NVR_CAMCTRL_CMD).empty(); }));
        const auto ptz = Requests(log, NC_NVR_CAMCTRL_CMD);
        ASSERT_GE(ptz[0].body.size(), 2u);
        EXPECT_EQ(ptz[0].body[0], 1);
        EXPECT_EQ(ptz[0].body[1], 2);
        // The live view stopped the playback, and window 1 shows the live clip.
        EXPECT_TRUE(PumpUntil([&] { return Requests(log, NC_NVR30_STOP_PLAYREC_REQ).size() == 1; }));
        EXPECT_GE(Window1Psnr(host.GetHWND(), frames, 20000), 30.0) << "the live pictures in window 1";
    }
    CoUninitialize();
    unsetenv("XDG_PICTURES_DIR");
    sim.Stop();
}

}  // namespace
