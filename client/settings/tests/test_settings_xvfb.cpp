// The settings window and the file, colour and font choosers on an Xvfb screen through the SDL2 back end, in
// English: every page shown by a click on its button, and the chooser opened from the
// record folder's browse button and the e-map page's colour and font buttons. The pictures are written to "settings_screens" in the build
// folder; those in screens/ beside this file were taken so and looked at by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/core/nc_data_profile.h"
#include "client/settings/nvr_system_setting.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/colour_chooser.h"
#include "client/uikit/file_chooser.h"
#include "client/uikit/font_chooser.h"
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

// Clicks `button`, pictures the chooser it opens once it is on the screen, and cancels it
// by a click on its Cancel button.
bool ShootChooser(HWND h, const char* button, const char* chooserClass, cw::Image* shot) {
    static cw::Image s_shot;
    static bool s_taken = false;
    static const char* s_class = nullptr;
    s_taken = false;
    s_class = chooserClass;
    SetTimer(h, 0x5151, 50, [](HWND owner, UINT, UINT_PTR, DWORD) {
        HWND chooser = ua::FindWindowByClassOrTitle(s_class, nullptr);
        if (!chooser) return;
        KillTimer(owner, 0x5151);
        s_taken = corvane_test::WindowOnScreen(chooser, &s_shot, "/tmp");
        POINT pt{};
        if (ua::ControlCenter(chooser, ua::FindControl(chooser, "CancelBtn"), &pt)) {
            cw::InjectMouseMove(pt.x, pt.y);
            cw::InjectMouseButton(pt.x, pt.y, 0, true);
            cw::InjectMouseButton(pt.x, pt.y, 0, false);
        }
    });
    if (!ua::Click(h, button)) return false;
    bool ok = corvane_test::WaitUntil(
        [] {
            ua::PumpMessages();
            return s_taken && !ua::FindWindowByClassOrTitle(s_class, nullptr);
        },
        30000);
    *shot = s_shot;
    return ok;
}

TEST(SettingsXvfb, EveryPageAndTheChooserOnTheScreen) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";
    InstallFileChooser();
    InstallColourChooser();
    InstallFontChooser();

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
    CNCDataEMapManagerEx emap(nullptr, nullptr, dir.Path().string());
    emap.SetCameraFontColorSet(0xFF1B4876u);
    env.emap = &emap;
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

    // The choosers over their pages, opened by their buttons, pictured, cancelled.
    const struct {
        const char* page;
        const char* button;
        const char* chooser;
        const char* file;
    } choosers[] = {{"SysVideoRecordfunc", "recsavepathbrowsebtn", "FileChooserWnd", "chooser.png"},
                    {"SysEMapfunc", "colorbtn", "ColourChooserWnd", "colour_chooser.png"},
                    {"SysEMapfunc", "fontbtn", "FontChooserWnd", "font_chooser.png"}};
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.chooser);
        ASSERT_TRUE(ua::Click(h, c.page));
        cw::Image shot;
        ASSERT_TRUE(ShootChooser(h, c.button, c.chooser, &shot));
        EXPECT_TRUE(cw::WritePng(shot, (out / c.file).string()));
    }
    EXPECT_EQ(ua::GetText(h, "recsavepath"), recs);
    ASSERT_TRUE(ua::Click(h, "Returnbtn"));
    ua::PumpMessages();
    EXPECT_EQ(wnd, nullptr);
}

}  // namespace
