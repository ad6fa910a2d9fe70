// The group name window on an Xvfb screen through the SDL2 back end, in English: a name typed
// with the keyboard, the picture the screen shows (screens/add_group.png is such a picture,
// looked at by eye), and OK clicked with the mouse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/nvrmgmt/name_wnds.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"
#include "testing/support/window_skins.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

TEST(NameWndXvfb, TheGroupNameWindowTakesATypedNameAndShowsIt) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";

    std::vector<std::string> added;
    HWND hwnd = nullptr;
    TNvrGroupNameEnv env;
    env.nameExists = [](const std::string&) { return false; };
    env.addGroup = [&added](const std::string& n) { added.push_back(n); };
    env.closed = [&hwnd] { hwnd = nullptr; };
    auto* w = new CNvrAddGroup(CNvrAddGroup::MODE_ADD, env);
    ASSERT_TRUE(w->Create(nullptr, "NVRAddGroup", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();

    ASSERT_TRUE(ua::Click(hwnd, "GroupNameEdit"));
    ua::TypeText("Yard cameras");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, "GroupNameEdit"), "Yard cameras");

    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("nvrmgmt_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    cw::Image shot;
    EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
    const std::filesystem::path out = std::filesystem::path(bin) / "nvrmgmt_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / "add_group.png").string()));

    ASSERT_TRUE(ua::Click(hwnd, "OKBtn"));
    EXPECT_EQ(added, std::vector<std::string>{"Yard cameras"});
    EXPECT_EQ(hwnd, nullptr);
    if (hwnd) DestroyWindow(hwnd);
    ua::PumpMessages();
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
