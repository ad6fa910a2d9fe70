// Monitor windows through SDL2 on an Xvfb server with two screens joined by Xinerama: a
// split window goes onto the second screen; the screens are written out as pictures (the
// fixtures beside this file are such pictures, looked at by eye).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "client/core/nc_monitors.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection and fontconfig's font cache keep buffers for the life of the
// process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

namespace ua = corvane::uitk;
const int kScreenW = 1024, kScreenH = 768;

class MonitorXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new corvane_test::XvfbServer;
        started_ = xvfb_->Start("1024x768x24", {"-screen", "1", "1024x768x24", "+xinerama"});
        if (started_)
            setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!started_)
            GTEST_SKIP() << "Xvfb could not start";
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        corvane::win32::UseRealClock();
        temp_ = std::filesystem::temp_directory_path() / ("monitor_xvfb_" + std::to_string(getpid()));
        std::filesystem::create_directories(temp_);
        uikittest::InstallTestLanguage(temp_);
        out_ = std::filesystem::path(getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".") / "monitor_screens";
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        ua::PumpMessages();
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }
    static inline corvane_test::XvfbServer* xvfb_ = nullptr;
    static inline bool started_ = false;
    std::filesystem::path temp_, out_;
};

TEST_F(MonitorXvfb, SplitWindowOpensOnTheSecondScreen) {
    TMonitorWndRegistry reg;
    auto main = std::make_unique<CMonitorWndBase>(MONITOR_WND_MAIN, &reg);
    ASSERT_TRUE(main->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600));
    MonitorWndsAdd(&reg, main.get());
    ASSERT_TRUE(PlaceMonitorWndOnMonitor(main.get(), 0));
    auto split = std::make_unique<CMonitorWndBase>(MONITOR_WND_SPLIT, &reg);
    ASSERT_TRUE(split->Create(nullptr, "Corvane Desk", WS_POPUP | WS_VISIBLE, 0, 0, 0, 640, 480));
    MonitorWndsAdd(&reg, split.get());
    SetWindowPos(split->GetHWND(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(PlaceMonitorWndOnMonitor(split.get(), split->m_nScreenIndex));
    MonitorWndsCreatePanePlayWnds(&reg, main->GetHWND());
    ASSERT_TRUE(MonitorWndsSplitPanes(&reg, 2, 1));

    // Debian's Xvfb lays its Xinerama screens over each other at 0,0 and the window layer
    // may see them as one display. With two displays the split window fills the second;
    // with one it is centred on it, as when there are more windows than displays.
    CMonitors monitors;
    ASSERT_FALSE(monitors.m_vecMonitors.empty());
    RECT display{}, rc{};
    const size_t shown = monitors.m_vecMonitors.size() > 1 ? 1 : 0;
    ASSERT_TRUE(monitors.m_vecMonitors[shown]->GetMonitorRect(&display));
    GetWindowRect(split->GetHWND(), &rc);
    if (shown == 1) {
        EXPECT_EQ(rc.left, display.left);
        EXPECT_EQ(rc.right, display.right);
    } else {
        EXPECT_EQ(rc.left, (kScreenW - (rc.right - rc.left)) / 2);
        EXPECT_EQ(rc.top, (kScreenH - (rc.bottom - rc.top)) / 2);
    }
    EXPECT_EQ(GetParent(reg.panePlayWnds[40]), split->GetHWND());

    // The screen shows the split window's frame (it is above the main window): its caption
    // colour at the top, the window background below it.
    std::string raw;
    for (int attempt = 0; attempt < 20; ++attempt) {
        ua::PumpMessages();
        usleep(100000);
        ua::PumpMessages();
        ASSERT_TRUE(corvane_test::GrabRootRgb((temp_ / "root.rgb").string()));
        std::ifstream in(temp_ / "root.rgb", std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(raw.size(), size_t(kScreenW * kScreenH * 3));
        auto px = [&](int x, int y) {
            size_t o = (size_t(y) * kScreenW + size_t(x)) * 3;
            return uint32_t(uint8_t(raw[o])) << 16 | uint32_t(uint8_t(raw[o + 1])) << 8 | uint8_t(raw[o + 2]);
        };
        if (px(rc.left + 200, rc.top + 10) == 0x1B4876 && px(rc.left + 4, rc.top + 400) == 0xF3F5F8)
            break;
    }
    corvane::win32::Image shot;
    shot.width = kScreenW;
    shot.height = kScreenH;
    shot.pixels.resize(size_t(shot.width) * shot.height);
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = 0xFF000000u | uint32_t(uint8_t(raw[i * 3])) << 16 | uint32_t(uint8_t(raw[i * 3 + 1])) << 8 |
                         uint8_t(raw[i * 3 + 2]);
    EXPECT_EQ(shot.pixels[size_t(rc.top + 10) * shot.width + size_t(rc.left + 200)] & 0xFFFFFF, 0x1B4876u);
    EXPECT_EQ(shot.pixels[size_t(rc.top + 400) * shot.width + size_t(rc.left + 4)] & 0xFFFFFF, 0xF3F5F8u);
    EXPECT_TRUE(corvane::win32::WritePng(shot, (out_ / "split_on_second_screen.png").string()));

    split.reset();
    main.reset();
    MonitorWndsDestroyPanePlayWnds(&reg);
}

}  // namespace
