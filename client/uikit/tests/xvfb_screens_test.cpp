// The message box, a menu, the calendar and the time control shown through SDL2 on an Xvfb
// server: the screen shows exactly what the windows drew, and the pictures are written out
// (the fixtures beside this file are such pictures, looked at by eye).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "client/uikit/animate_hor.h"
#include "client/uikit/calendar.h"
#include "client/uikit/local_time.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"
#include "uikit_test_support.h"

extern char** environ;

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name, so it must stay visible and must not be
    // dropped as unused. The line silences leaks whose call stack passes through that library;
    // others are still reported.
    return "leak:libdbus-1.so\n";
}

namespace uikittest {
namespace {

const int kScreenW = 1280, kScreenH = 800;

// The server and its state are static and shared by the tests of the suite, while the folders are
// set up for each test. A server that does not start makes the tests skip and not fail.
class UikitXvfb : public ::testing::Test {
protected:
    // One server for the whole program: the window layer stays connected to it.
    static void SetUpTestSuite() {
        xvfb_ = new corvane_test::XvfbServer;
        started_ = xvfb_->Start();
        // DISPLAY has to be set before the first window opens, since SDL finds the X server
        // through it when it connects.
        if (started_) setenv("DISPLAY", xvfb_->Display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (!started_) GTEST_SKIP() << "Xvfb could not start";
        ASSERT_TRUE(corvane::win32::SelectBackend("sdl"));
        // The server is a separate process, so waiting for its picture needs time that passes by
        // itself and not a clock moved by the test.
        corvane::win32::UseRealClock();
        // The process number keeps runs that go on at the same time out of each other's folder.
        temp_ = std::filesystem::temp_directory_path() / ("uikit_xvfb_" + std::to_string(getpid()));
        std::filesystem::create_directories(temp_);
        InstallTestLanguage(temp_);
        // The pictures go to the build folder, or to the current one when the variable is not set.
        // TearDown removes only temp_, so they remain for viewing.
        out_ =
            std::filesystem::path(getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".") / "uikit_screens";
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        // Messages still queued are handled before the folder with the test's files is removed.
        ua::PumpMessages();
        // With an error code the removal does not throw. That matters after a skip too, when
        // TearDown still runs and temp_ is empty.
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }
    // Waits until the screen shows the window's picture where it is opaque, and writes the
    // screen's part of the window as a PNG.
    void ExpectOnScreen(HWND hwnd, const std::string& name) {
        // Both checks let the test go on, so a picture is still written when the screen did not
        // match, and the mismatch can be looked at.
        corvane::win32::Image shot;
        EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp_.string(), kScreenW, kScreenH)) << name;
        EXPECT_TRUE(corvane::win32::WritePng(shot, (out_ / (name + ".png")).string()));
    }
    static inline corvane_test::XvfbServer* xvfb_ = nullptr;
    static inline bool started_ = false;
    std::filesystem::path temp_, out_;
};

TEST_F(UikitXvfb, MessageBoxWindow) {
    CNvrMessageBox box(nullptr, 0, "The recording could not be saved.\nCheck the free space of the disk.", "Record",
                       0x31);
    // The box is created and not run modally, so the test keeps control while it is shown. It is
    // given no size, and the move below keeps whatever size it has through SWP_NOSIZE.
    ASSERT_TRUE(box.Create(nullptr, "Record", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    SetWindowPos(box, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ExpectOnScreen(box, "message_box");
    DestroyWindow(box);
}

TEST_F(UikitXvfb, Menu) {
    TestWnd owner("<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FFF4F7FB\"/></Window>");
    ASSERT_TRUE(owner.Open(40, 40, 300, 200));
    auto* menu = new CMenuWnd(owner);
    g_hMenuOwner = owner;
    // The skin names its font and uses colours with an alpha of FF. The background is therefore
    // opaque and takes part in the comparison with the screen.
    menu->Init("xml", nullptr,
               "<Window><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
               "<Menu bkcolor=\"#FFFFFFFF\" bordersize=\"1\" bordercolor=\"#FF1B4876\" itemtextcolor=\"#FF202020\""
               " itemhotbkcolor=\"#FFD8ECFF\" itemtextpadding=\"24,0,0,0\">"
               "<MenuElement name=\"m_live\" text=\"Open live view\" height=\"24\"/>"
               "<MenuElement name=\"m_play\" text=\"Play back\" height=\"24\"/>"
               "<MenuElement name=\"m_snap\" text=\"Take a snapshot\" height=\"24\"/>"
               "<MenuElement name=\"m_props\" text=\"Properties\" height=\"24\"/></Menu></Window>",
               400, 120);
    ua::PumpMessages();
    ASSERT_TRUE(IsWindow(menu->GetHWND()));
    ExpectOnScreen(menu->GetHWND(), "menu");
    // The menu is destroyed while its owner still exists, and the global is cleared afterwards
    // because the owner ends with the test.
    DestroyWindow(menu->GetHWND());
    g_hMenuOwner = nullptr;
}

TEST_F(UikitXvfb, CalendarAndTimeControl) {
    TestWnd wnd(
        "<Window size=\"360,80\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
        "<HorizontalLayout bkcolor=\"#FFF4F7FB\" inset=\"12,12,12,12\" childpadding=\"16\">"
        "<Calendar name=\"cal\" width=\"170\" height=\"22\" rightnormal=\"file='month_btn.png'\" "
        "righthot=\"file='month_btn_hot.png'\""
        " day_hot=\"file='day_hot.png'\" day_push=\"file='day_push.png'\" day_focus=\"file='day_push.png'\""
        " header_normal=\"file='header.png'\" pre_normal=\"file='pre.png'\" next_normal=\"file='next.png'\"/>"
        "<DateTimeCtrl name=\"tm\" width=\"130\" height=\"24\" bordersize=\"1\" bordercolor=\"#FF9AB8D8\" "
        "bkcolor=\"#FFFFFFFF\""
        " selectclr=\"#FF3AA9FF\" topnormal=\"file='time_up.png'\" bottomnormal=\"file='time_down.png'\"/>"
        "</HorizontalLayout></Window>");
    ASSERT_TRUE(wnd.Open(100, 100, 360, 80));
    // The casts are not checked at run time: they hold because the skin element Calendar is built
    // as a CCMonthUI and DateTimeCtrl as a CDuiTimeCtrl. The assertion below catches only a
    // control that was not found.
    auto* cal = static_cast<CCMonthUI*>(wnd.m_PaintManager.FindControl("cal"));
    auto* tm = static_cast<CDuiTimeCtrl*>(wnd.m_PaintManager.FindControl("tm"));
    ASSERT_TRUE(cal && tm);
    // Fixed times keep the pictures the same whatever day the test runs.
    cal->SetTimeSilent(MakeTime64(2024, 9, 12, 23, 59, 0));
    tm->SetTime(MakeTime64(2024, 9, 12, 14, 5, 30));
    ExpectOnScreen(wnd, "time_control");
    // The drop-down is a window of its own, so it is opened after the first picture and compared
    // through its own handle.
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    ASSERT_TRUE(cal->GetDropDown());
    ExpectOnScreen(cal->GetDropDown()->GetHWND(), "calendar");
    DestroyWindow(cal->GetDropDown()->GetHWND());
}

}  // namespace
}  // namespace uikittest

namespace uikittest {
namespace {

// A balloon reporting a bad address over its edit, and a wrapped explanatory label.
TEST_F(UikitXvfb, BalloonOverAnEditAndAWrappedLabel) {
    // The balloon's pictures come from the built skin folder.
    CPaintManagerUI::SetResourcePath((std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/skin/").c_str());
    // The tip starts hidden and is shown once it has its text and place. The note is 160 pixels
    // wide, too narrow for its sentence, so the picture shows the wrapping.
    TestWnd wnd(
        "<Window size=\"400,300\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
        "<VerticalLayout bkcolor=\"#FFF3F5F8\">"
        "<Edit name=\"ip\" float=\"true\" pos=\"120,150,280,172\" bkcolor=\"#FFFFFFFF\"/>"
        "<MultiLineLabel name=\"note\" float=\"true\" pos=\"10,200,170,290\" align=\"center\""
        " textcolor=\"#FF1E2630\" text=\"The address is given as four numbers from 0 to 255, each apart by a dot.\"/>"
        "<AnimateEdit name=\"tip\" visible=\"false\"/></VerticalLayout></Window>");
    ASSERT_TRUE(wnd.Open(100, 100, 400, 300));
    auto* tip = static_cast<CAnimateHorUI*>(wnd.m_PaintManager.FindControl("tip"));
    ASSERT_NE(tip, nullptr);
    tip->SetStyle(CAnimateHorUI::WrapText | CAnimateHorUI::HideOnKillFocus);
    tip->SetWrapWidth(150);
    tip->SetTipText("error_tip.png", true);
    tip->SetText("Invalid address: 300.1.2.3");
    // The balloon is placed by the edit's position, so the edit must already be laid out, which is
    // why the window is opened first.
    tip->ShowBeside(wnd.m_PaintManager.FindControl("ip"), tip);
    tip->SetVisible(true);
    // The label gets its text only some time after the tip is shown. Nothing else handles messages
    // during the wait, so the condition pumps them itself on each try; without that the text could
    // not arrive before the limit.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !tip->Label()->GetText().IsEmpty();
        },
        30000));
    ExpectOnScreen(wnd, "balloon_and_label");
}

}  // namespace
}  // namespace uikittest
