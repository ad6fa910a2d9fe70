// The settings window and the file chooser on an Xvfb screen through the SDL2 back end, in
// English: every page shown by a click on its button, and the chooser opened from the
// record folder's browse button. The pictures are written to "settings_screens" in the build
// folder; those in screens/ beside this file were taken so and looked at by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/core/nc_data_profile.h"
#include "client/settings/nvr_system_setting.h"
#include "client/uikit/file_chooser.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"
#include "testing/support/window_skins.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;
namespace fs = std::filesystem;

TEST(SettingsXvfb, EveryPageAndTheChooserOnTheScreen) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";
    InstallFileChooser();

    corvane_test::CTempDir dir("settings_xvfb");
    CNcDataProfile profile(dir.File("dovivo.ini"));
    std::string pics = dir.File("pictures/"), recs = dir.File("records/");
    fs::create_directories(recs + "monday");
    std::ofstream(recs + "monday.mp4") << "x";
    TSysSettingEnv env;
    env.profile = &profile;
    env.getPicPath = [&] { return pics; };
    env.setPicPath = [&](const std::string& p) { return pics = p, true; };
    env.getRecPath = [&] { return recs; };
    env.setRecPath = [&](const std::string& p) { return recs = p, true; };
    env.rcvPortInUse = [] { return uint16_t(21000); };
    env.userName = [] { return std::string("admin"); };
    env.programFolder = [&] { return dir.Path().string(); };
    CNvrSystemSetting* wnd = nullptr;
    env.closed = [&] { wnd = nullptr; };
    OpenNvrSystemSetting(wnd, nullptr, env);
    ASSERT_TRUE(wnd);
    HWND h = wnd->GetHWND();
    SetWindowPos(h, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();

    const fs::path out = fs::path(bin) / "settings_screens";
    fs::create_directories(out);
    const fs::path temp = dir.Path() / "grab";
    fs::create_directories(temp);
    const struct {
        const char* button;
        const char* file;
    } pages[] = {{"SysCommonfunc", "common.png"},
                 {"SysVideoBrowsefunc", "video_browse.png"},
                 {"SysVideoRecordfunc", "video_record.png"},
                 {"SysAssistfunc", "assist.png"},
                 {"SysEMapfunc", "emap.png"},
                 {"SysImportExportfunc", "import_export.png"},
                 {"MonitorKeyBoardfunc", "keyboard.png"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.button);
        ASSERT_TRUE(ua::Click(h, p.button));
        cw::Image shot;
        EXPECT_TRUE(corvane_test::WindowOnScreen(h, &shot, temp.string()));
        EXPECT_TRUE(cw::WritePng(shot, (out / p.file).string()));
    }

    // The general page in Chinese.
    CPaintManagerUI::SetLanguage(1);
    ASSERT_TRUE(ua::Click(h, "SysCommonfunc"));
    cw::Image chinese;
    EXPECT_TRUE(corvane_test::WindowOnScreen(h, &chinese, temp.string()));
    EXPECT_TRUE(cw::WritePng(chinese, (out / "common_cn.png").string()));
    CPaintManagerUI::SetLanguage(3);
    ua::PumpMessages();

    // The chooser over the record page, opened by its browse button, pictured, cancelled.
    ASSERT_TRUE(ua::Click(h, "SysVideoRecordfunc"));
    static cw::Image s_chooser;
    static bool s_shot = false;
    s_shot = false;
    SetTimer(h, 0x5151, 50, [](HWND owner, UINT, UINT_PTR, DWORD) {
        HWND chooser = ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr);
        if (!chooser) return;
        KillTimer(owner, 0x5151);
        s_shot = corvane_test::WindowOnScreen(chooser, &s_chooser, "/tmp");
        POINT pt{};
        if (ua::ControlCenter(chooser, ua::FindControl(chooser, "CancelBtn"), &pt)) {
            cw::InjectMouseMove(pt.x, pt.y);
            cw::InjectMouseButton(pt.x, pt.y, 0, true);
            cw::InjectMouseButton(pt.x, pt.y, 0, false);
        }
    });
    ASSERT_TRUE(ua::Click(h, "recsavepathbrowsebtn"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [] {
            ua::PumpMessages();
            return s_shot && !ua::FindWindowByClassOrTitle("FileChooserWnd", nullptr);
        },
        10000));
    EXPECT_TRUE(cw::WritePng(s_chooser, (out / "chooser.png").string()));
    EXPECT_EQ(ua::GetText(h, "recsavepath"), recs);
    ASSERT_TRUE(ua::Click(h, "Returnbtn"));
    ua::PumpMessages();
    EXPECT_EQ(wnd, nullptr);
}

}  // namespace
