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
    env.model = [](uint8_t) { return TAlarmNvrModel{true, 20, 12900}; };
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

    ASSERT_TRUE(ua::Click(hwnd, "nvralarmmanagerclosebtn"));
    for (int i = 0; i < 200 && hwnd; ++i) ua::PumpMessages();
    EXPECT_EQ(hwnd, nullptr);
    if (hwnd) DestroyWindow(hwnd);
    ua::PumpMessages();
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
