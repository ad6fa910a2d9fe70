// The login and a dialog walked by keyboard alone, in English and again after the caption's
// language button has switched to Simplified Chinese: Tab moves a dotted focus frame from
// control to control, Enter on the focused Log In button logs in, Enter in the dialog's name
// field acts on its confirming button and Escape closes the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The login window's password field and Log In button (the skin's layout).
TRect PasswordField(const TWindow& login) { return {login.rect.x + 140, login.rect.y + 66, 226, 18}; }
TRect LogInButton(const TWindow& login) { return {login.rect.x + 175, login.rect.y + 196, 96, 26}; }
// The caption's language button and, in its list, Simplified Chinese (first row below a
// 2-pixel frame, rows 24 high).
const TRect kLanguageButton{1603, 3, 94, 20};
// The e-map page: its tree's first row and the button that adds an area under it.
// The page's body, which shows the area that becomes current.
const TRect kEMapBody{522, 70, 1388, 946};
constexpr int kEMapTabX = 495, kEMapTreeRowX = 400, kEMapTreeRowY = 104, kAddAreaX = 460, kAddAreaY = 54;

using TPoint = TFocusAt;
bool Inside(const TPoint& p, const TRect& r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// One Tab, and the place the frame moves to (bounded; the last place seen when it does not).
TPoint TabFrom(CDeskSession& s, const TRect& window, TPoint from, const std::string& keys = "Tab") {
    s.Screen().Key(keys);
    TPoint at = from;
    corvane_test::WaitUntil(
        [&] {
            at = FocusFrame(s.Screen().Shot(), window);
            return at.x >= 0 && !(at == from);
        },
        30000, 50);
    return at;
}

// The login walked by keyboard: the password typed at once, Tab by Tab to Log In, the frame
// in a new place after each; Enter there logs in.
void WalkLogin(CDeskSession& s, const std::string& language) {
    TWindow login;
    ASSERT_TRUE(s.WaitLoginWindow(&login)) << language;
    // Typed again only into a field that still shows nothing after a long wait (keys sent
    // before the window took the keyboard are lost).
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; attempt++) {
        s.Screen().Type(kAdminPassword);
        typed = corvane_test::WaitUntil(
            [&] { return DarkTextWidth(s.Screen().Shot(), PasswordField(login), 0x606060) > 20; }, 15000, 100);
    }
    ASSERT_TRUE(typed) << language << ": what the user types first goes to no field";
    std::vector<TPoint> seen;
    TPoint at;
    for (int tab = 0; tab < 8 && !Inside(at, LogInButton(login)); tab++) {
        const TPoint next = TabFrom(s, login.rect, at);
        ASSERT_FALSE(next == at) << language << ": Tab " << tab + 1 << " shows no focus frame in a new place";
        seen.push_back(at = next);
    }
    s.Keep("keyboard_login_" + language);
    ASSERT_TRUE(Inside(at, LogInButton(login))) << language << ": Tab does not reach Log In";
    EXPECT_GE(seen.size(), 2u) << language << ": the focus went to Log In at once";
    // Shift+Tab goes back, Tab forward again.
    const TPoint back = TabFrom(s, login.rect, at, "shift+Tab");
    EXPECT_TRUE(seen.size() < 2 || back == seen[seen.size() - 2]) << language << ": Shift+Tab does not go back";
    at = TabFrom(s, login.rect, back);
    ASSERT_TRUE(Inside(at, LogInButton(login))) << language;
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("LocalUserLogInOut", 30000)) << language << ": Enter on Log In does not log in";
}

// The add-area dialog of the e-map page opened with the mouse (again while a busy machine is
// late to take the clicks).
bool OpenAddArea(CDeskSession& s, TWindow* dlg) {
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kEMapTabX, kTitleY);
            s.Screen().Click(kEMapTreeRowX, kEMapTreeRowY);
            s.Screen().Click(kAddAreaX, kAddAreaY);
            return s.Screen().WaitWindow("EMapAddNewArea", 5000, dlg);
        },
        45000, 10);
}

// The dialog walked by keyboard: a name typed into the field that has the keyboard, Tab
// moves the frame on; Escape closes the dialog and makes nothing; opened again with the keys
// in its name field, a name typed at once and Enter make the area and close the dialog.
void WalkDialog(CDeskSession& s, const std::string& language) {
    TWindow dlg;
    ASSERT_TRUE(OpenAddArea(s, &dlg)) << language << ": no add-area dialog";
    const TRect body = dlg.rect;
    const TPoint first = TabFrom(s, body, {});
    ASSERT_GE(first.x, 0) << language << ": Tab shows no focus frame in the dialog";
    const TPoint second = TabFrom(s, body, first);
    EXPECT_FALSE(second == first) << language << ": a second Tab leaves the frame where it was";
    s.Keep("keyboard_dialog_" + language);
    s.Screen().Key("Escape");
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << language << ": Escape leaves the dialog open";

    ASSERT_TRUE(OpenAddArea(s, &dlg)) << language << ": the dialog does not open again";
    const TShot tree = s.Screen().Shot();
    s.Screen().Type(language == "english" ? "Gate" : "Hall");  // the second run's area is another
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << language << ": Enter does not confirm";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kEMapBody) > 0.05; }, 30000, 100))
        << language << ": the area typed and confirmed by Enter is not shown";
}

TEST(DeskKeyboardWalk, TheLoginAndADialogAreWalkedByKeysInEnglishAndInChinese) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    WalkLogin(s, "english");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    WalkDialog(s, "english");
    ASSERT_FALSE(HasFatalFailure());

    // Simplified Chinese from the caption's language button; the window reads in it.
    const TShot english = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kLanguageButton.CenterX(), kTitleY);
            std::vector<TWindow> lists;
            corvane_test::WaitUntil(
                [&] {
                    lists.clear();
                    for (const TWindow& w : s.Screen().Windows())
                        if (w.title.empty() && w.rect.h >= 50 && w.rect.w > 40 && w.rect.w < 1000) lists.push_back(w);
                    return !lists.empty();
                },
                5000, 50);
            if (lists.empty()) return false;
            const TWindow& list = lists.back();
            s.Screen().Move(list.rect.x + list.rect.w - 12, list.rect.y + 14);
            s.Screen().Click(list.rect.x + list.rect.w - 12, list.rect.y + 14);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(english, kLanguageButton) > 0.05; },
                                           5000, 100);
        },
        45000, 10))
        << "the language button does not switch to Chinese";

    // Logged out (the client ends), started again: the login in Chinese.
    const std::vector<TWindow> before = s.Screen().Windows();
    TWindow box;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kLogInOutX, kTitleY);
            return corvane_test::WaitUntil(
                [&] {
                    for (const TWindow& w : s.Screen().Windows()) {
                        bool old = false;
                        for (const TWindow& b : before) old = old || b.id == w.id;
                        if (!old && w.rect.w > 100 && w.rect.h > 80) return box = w, true;
                    }
                    return false;
                },
                1000, 50);
        },
        30000, 10))
        << "the log-out button asks nothing";
    s.Screen().Click(box.rect.x + box.rect.w - 135, box.rect.y + box.rect.h - 25);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50)) << "the client still runs";
    s.Desk().Stop();
    ASSERT_TRUE(s.RestartDesk());
    WalkLogin(s, "chinese");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras after the restart";
    WalkDialog(s, "chinese");
}

}  // namespace
}  // namespace acceptance
