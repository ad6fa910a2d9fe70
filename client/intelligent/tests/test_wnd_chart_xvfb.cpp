// The chart window on an Xvfb screen through the SDL2 back end, in English: five charts fed
// with known readings, the curves in their colours on the screen (screens/chart_window.png is
// such a picture, looked at by eye), and the span switched with the mouse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "client/intelligent/chart/wnd_chart.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

// Readings every 5 seconds over the last ten minutes, a slow wave around each base value.
std::vector<TEnvSample> Readings(double base, double swing, int64_t now) {
    std::vector<TEnvSample> list;
    for (int i = 120; i >= 0; --i) list.push_back({float(base + swing * std::sin(i / 9.0)), now - i * 5});
    return list;
}

int CountColour(const cw::Image& shot, uint32_t rgb) {
    int n = 0;
    for (uint32_t p : shot.pixels) n += (p & 0xFFFFFF) == rgb;
    return n;
}

TEST(WndChartXvfb, FiveChartsDrawThePanesCurves) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";

    const int64_t now = std::time(nullptr);
    const std::vector<TEnvSample> lists[5] = {Readings(24, 6, now), Readings(55, 15, now), Readings(90, 60, now),
                                              Readings(12, 5, now), Readings(0.08, 0.05, now)};
    bool closed = false;
    auto* w = new CWndChart(nullptr, 0x1F);
    ASSERT_TRUE(w->Create(nullptr, "WndChart", WS_POPUP, 0, 0, 0, 0, 0));
    HWND hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 20, 20, 994, 550, SWP_NOZORDER);
    TChartEnv env;
    env.samples = [&lists](int series, std::vector<TEnvSample>* list) { return *list = lists[series - 1], true; };
    env.channelTitle = [] { return std::string("Tank yard"); };
    env.closed = [&closed] { closed = true; };
    w->SetDataSource(env);
    ::ShowWindow(hwnd, SW_SHOW);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "T10"));
    ua::PumpMessages();
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(w->Chart(s)->m_nTimeSpan, 2) << s;

    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("intelligent_chart_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    cw::Image shot;
    ASSERT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
    for (uint32_t curve : {0x009EE7u, 0xFFF45Cu, 0x22AC38u, 0x7A0EB6u, 0xF8B551u})
        EXPECT_GT(CountColour(shot, curve), 100) << std::hex << curve;
    const std::filesystem::path out = std::filesystem::path(bin) / "intelligent_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / "chart_window.png").string()));

    ASSERT_TRUE(ua::Click(hwnd, "closebtn"));
    ua::PumpMessages();
    EXPECT_TRUE(closed);
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
