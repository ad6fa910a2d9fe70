// The image page on an Xvfb screen through the SDL2 back end, in English: a cut value typed
// and corrected, the default sharpness clicked, and the picture the screen shows
// (client/nvrmgmt/tests/screens/image_cut.png is such a picture, looked at by eye).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/nvrmgmt/sysmgr/tests/image_cut_host.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;
using namespace image_cut_test;

TEST(ImageCutXvfb, ThePageTakesTypedCutLinesAndTheDefaultSharpness) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";

    TFakeNvr nvr;
    auto* host = new CImageCutHost(nvr);
    HWND hwnd = host->Create(nullptr, "ImageCut", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(hwnd, nullptr);
    SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    host->page->LoadData(nullptr);
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return !host->page->Loading();
    }));

    ASSERT_TRUE(ua::Click(hwnd, "imageleft"));
    ua::PressKey(VK_END);
    ua::PressKey(VK_BACK);
    ua::TypeText("14");
    ASSERT_TRUE(ua::Click(hwnd, "imagedefault"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, "imageleft"), "12");
    EXPECT_EQ(ua::GetText(hwnd, "imagelabelsharpness"), "128");

    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("image_cut_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    cw::Image shot;
    EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
    const std::filesystem::path out = std::filesystem::path(bin) / "nvrmgmt_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / "image_cut.png").string()));

    EXPECT_TRUE(host->page->SaveData(nullptr));
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0].dwLeft, 12u);
    DestroyWindow(hwnd);
    ua::PumpMessages();
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
