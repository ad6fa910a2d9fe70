// The client settings window: opened from the caption bar's menu, a switch of the general
// page changed with the mouse and saved, and still on after the client was closed and
// started again.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The caption bar's menu button and its first entry, "SystemSetting".
inline constexpr int kMenuX = 1837, kSettingEntryX = 1835, kSettingEntryY = 37;
// Places in the settings window: the "Direct drawing" box, Save and Return.
inline constexpr int kDirectDrawX = 270, kDirectDrawY = 186;
inline constexpr int kSaveX = 541, kReturnX = 757, kButtonsY = 519;
const char kSettingsTitle[] = "NVRSystemSettingWnd";

// Whether a window that was not there before is mapped (the menu).
bool NewWindowShows(const CXScreen& screen, const std::vector<TWindow>& before) {
    for (const TWindow& w : screen.Windows()) {
        bool known = false;
        for (const TWindow& b : before) known = known || b.id == w.id;
        if (!known) return true;
    }
    return false;
}

bool OpenSettings(CDeskSession& s, TWindow* wnd) {
    return corvane_test::WaitUntil(
        [&] {
            const std::vector<TWindow> before = s.Screen().Windows();
            s.Screen().Click(kMenuX, kTitleY);
            if (!corvane_test::WaitUntil([&] { return NewWindowShows(s.Screen(), before); }, 3000, 50)) return false;
            s.Screen().Click(kSettingEntryX, kSettingEntryY);
            return s.Screen().WaitWindow(kSettingsTitle, 3000, wnd);
        },
        20000, 10);
}

TEST(Settings, ASwitchSavedInTheSettingsWindowIsKeptAfterARestart) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    TWindow wnd;
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the menu opens no settings window";
    const TRect box{wnd.rect.x + kDirectDrawX - 8, wnd.rect.y + kDirectDrawY - 8, 16, 16};
    const TShot off = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kDirectDrawX, wnd.rect.y + kDirectDrawY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(off, box) > 0.1; }, 5000, 50))
        << "the box does not show the click";
    const TShot on = s.Screen().Shot();
    s.Keep("settings_changed");
    s.Screen().Click(wnd.rect.x + kSaveX, wnd.rect.y + kButtonsY);
    s.Screen().Click(wnd.rect.x + kReturnX, wnd.rect.y + kButtonsY);
    ASSERT_TRUE(s.Screen().WaitNoWindow(kSettingsTitle, 10000)) << "Return leaves the window open";

    // Closed with the close button and its question, then started again.
    s.Screen().Click(kCloseX, kTitleY);
    TWindow question;
    ASSERT_TRUE(s.Screen().WaitWindow("Warning", 10000, &question)) << "no exit question";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 15000, 50));
    s.Desk().Stop();
    ASSERT_TRUE(s.RestartDesk());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(OpenSettings(s, &wnd)) << "the settings window does not open after the restart";
    const TRect again{wnd.rect.x + kDirectDrawX - 8, wnd.rect.y + kDirectDrawY - 8, 16, 16};
    TShot now;
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            now = s.Screen().Shot();
            return now.Changed(on, again) < 0.05;
        },
        5000, 50))
        << "the switch is off again after the restart";
    s.Keep("settings_after_restart");
}

}  // namespace
}  // namespace acceptance
