// The alarm window on an Xvfb screen through the SDL2 back end, in English: each pane opened
// by a click on its tab and its picture kept (screens/alarm_mgr_*.png, looked at by eye).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

TEST(AlarmMgrXvfb, EveryPaneShowsOnTheScreen) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";

    HWND hwnd = nullptr;
    TNvrAlarmEnv env;
    // A model with the auxiliary and HDMI outputs: the camera panel shows every column.
    env.model = [](uint8_t) { return TAlarmNvrModel{true, 116, 12900}; };
    // One camera online and one offline, and a decoder: the combos show them by their pictures.
    env.channels = [](uint8_t) {
        return std::vector<TAlarmChannel>{{1, 0, 1, "Gate", true}, {2, 0, 2, "Yard", false}};
    };
    env.decoders = [](uint8_t) { return std::vector<TAlarmDecoder>{{200, "Wall", true}}; };
    env.closed = [&hwnd](CNVRAlarmManagerWnd*) { hwnd = nullptr; };
    auto* w = new CNVRAlarmManagerWnd(env);
    w->m_byNvrInsId = 1;
    ASSERT_TRUE(w->Create(nullptr, "NVRAlarmManagerWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0));
    hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();

    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("nvrmgmt_alarm_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    const std::filesystem::path out = std::filesystem::path(bin) / "nvrmgmt_screens";
    std::filesystem::create_directories(out);
    const struct {
        const char* tab;
        const char* pane;
        const char* file;
    } panes[] = {{"nvralarmmode_system", "nvralarmpane_system", "alarm_mgr_system.png"},
                 {"nvralarmmode_input", "nvralarmpane_input", "alarm_mgr_input.png"},
                 {"nvralarmmode_current", "nvralarmpane_current", "alarm_mgr_current.png"},
                 {"nvralarmmode_history", "nvralarmpane_history", "alarm_mgr_history.png"},
                 {"nvralarmmode_service", "nvralarmpane_service", "alarm_mgr_service.png"}};
    for (const auto& p : panes) {
        ASSERT_TRUE(ua::Click(hwnd, p.tab)) << p.tab;
        ua::PumpMessages();
        EXPECT_TRUE(ua::IsVisible(hwnd, p.pane)) << p.pane;
        cw::Image shot;
        EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string())) << p.pane;
        EXPECT_TRUE(cw::WritePng(shot, (out / p.file).string())) << p.file;
    }

    // The source list dropped down: the online and the offline camera, drawn over the pane
    // below the combo.
    cw::Image service;
    ASSERT_TRUE(corvane_test::WindowOnScreen(hwnd, &service, temp.string()));
    ASSERT_TRUE(ua::Click(hwnd, "nvralarmsourcecombo"));
    RECT wrc{};
    GetWindowRect(hwnd, &wrc);
    wrc.right = wrc.left + service.width, wrc.bottom = wrc.top + service.height;
    const RECT combo = ua::FindControl(hwnd, "nvralarmsourcecombo")->GetPos();
    const size_t below = size_t(combo.bottom + 12) * size_t(service.width) + size_t(combo.left + 30);
    cw::Image sources;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return corvane_test::ScreenPart(wrc, &sources, temp.string()) && below < sources.pixels.size() &&
                   sources.pixels[below] != service.pixels[below];
        },
        5000, 50));
    EXPECT_TRUE(cw::WritePng(sources, (out / "alarm_mgr_service_sources.png").string()));
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();

    // The camera linked: its actions in two lines in each slot's row, inside the window.
    ASSERT_TRUE(ua::Click(hwnd, "nvralarmmd_linkdevice_combo"));
    ua::PumpMessages();
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(hwnd, "nvralarm_md_caption_check4"));
    cw::Image camera;
    EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &camera, temp.string()));
    EXPECT_TRUE(cw::WritePng(camera, (out / "alarm_mgr_service_camera.png").string()));

    ASSERT_TRUE(ua::Click(hwnd, "nvralarmmanagerclosebtn"));
    for (int i = 0; i < 200 && hwnd; ++i) ua::PumpMessages();
    EXPECT_EQ(hwnd, nullptr);
    if (hwnd) DestroyWindow(hwnd);
    ua::PumpMessages();
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
