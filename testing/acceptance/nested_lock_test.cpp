// Two screen locks, one inside the other: with the profile's lock on for one minute, the main
// window locks first and a split window opened by "New Window" twenty seconds later, over the
// first lock. The main window unlocked with the user's password takes clicks at once while the
// split window stays locked.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// "Lock" and "LockTime" of section "LockScreen" in the client's profile, every other line kept.
bool SetLockScreen(const std::string& profile, int lock, int minutes) {
    std::ifstream in(profile);
    std::ostringstream out;
    std::string line;
    bool inLock = false, written = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inLock && (line.rfind("Lock=", 0) == 0 || line.rfind("LockTime=", 0) == 0)) continue;
        out << line << "\n";
        inLock = line == "[LockScreen]";
        if (inLock && !written) {
            out << "Lock=" << lock << "\nLockTime=" << minutes << "\n";
            written = true;
        }
    }
    if (!written) out << "[LockScreen]\nLock=" << lock << "\nLockTime=" << minutes << "\n";
    std::ofstream f(profile, std::ios::trunc);
    f << out.str();
    return bool(f);
}

// The button of the main window's lock pane, in the middle of the screen.
constexpr int kUnlockX = 958, kUnlockY = 539;

// How far the split window is moved; a point of the main window's last pane left free.
constexpr int kSplitShiftX = 540, kSplitShiftY = 220;
constexpr int kMainPaneX = 700, kMainPaneY = 950;
// The left column of the main window, beside the split window.
const TRect kLeftColumn{0, 40, 470, 900};
// The password window's OK button, and the inside of its password box, from its top left
// corner; what is darker than this in the box is its text or its caret.
constexpr int kCheckOkDx = 202, kCheckOkDy = 149;
const TRect kCheckPasswordBox{138, 68, 210, 16};
constexpr uint32_t kBoxInk = 0x808080;
constexpr int kCaretWidth = 2;

// The lock panes on the screen, in stacking order.
std::vector<TWindow> LockPanes(CDeskSession& s) {
    std::vector<TWindow> out;
    for (const TWindow& w : s.Screen().Windows())
        if (w.title.find("LockPaneWnd") != std::string::npos) out.push_back(w);
    return out;
}

// A press on the lock pane's button at (x, y), then the user's password in the window that
// asks for it; false when no such window opens.
bool UnlockWith(CDeskSession& s, int x, int y) {
    TWindow check;
    // A window raised a moment ago may take its first click only to come forward.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; attempt++) {
        s.Screen().Click(x, y);
        shown = s.Screen().WaitWindow("NcAdminVerify", 3000, &check);
    }
    if (!shown) return false;
    // The password box takes the keys once the window has given it the focus, a moment after
    // the window shows: the empty box then shows its caret, a thin line (a window not yet
    // drawn is dark all over).
    const TRect box{check.rect.x + kCheckPasswordBox.x, check.rect.y + kCheckPasswordBox.y, kCheckPasswordBox.w,
                    kCheckPasswordBox.h};
    const bool focused = corvane_test::WaitUntil(
        [&] {
            const int ink = DarkTextWidth(s.Screen().Shot(), box, kBoxInk);
            return ink > 0 && ink <= kCaretWidth;
        },
        30000, 50);
    if (!focused) return false;
    s.Screen().Type(kAdminPassword);
    s.Screen().Click(check.rect.x + kCheckOkDx, check.rect.y + kCheckOkDy);
    return s.Screen().WaitNoWindow("NcAdminVerify", 30000);
}

TEST(NestedLock, TheWindowUnlockedFirstTakesClicksWhileTheOtherStaysLocked) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitLoginWindow());
    ASSERT_EQ(kill(s.DeskPid(), SIGTERM), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50));
    s.Desk().Stop();
    ASSERT_TRUE(SetLockScreen(s.RunDir() + "/data/corvane/dovivo.ini", 1, 1));
    ASSERT_TRUE(s.RestartDesk());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    s.Screen().Click(kNewWindowX, kBarY);
    TWindow split;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w > 300 && w.rect.w < 1900 && w.title.find("Corvane") != std::string::npos) split = w;
            return split.id != 0;
        },
        30000, 100))
        << "no split window opens";
    // The split window is moved to the lower right, off the middle of the screen where the main
    // window's lock pane shows its button.
    ASSERT_EQ(corvane_test::RunProgram({"env", "DISPLAY=" + s.Screen().Display(), "xdotool", "windowmove",
                                        std::to_string(split.id), std::to_string(split.rect.x + kSplitShiftX),
                                        std::to_string(split.rect.y + kSplitShiftY)}),
              0);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.id == split.id) split = w;
            return split.rect.x > kUnlockX;
        },
        10000, 100))
        << "the split window stays at " << split.rect.x << "," << split.rect.y;
    s.Keep("nested_lock_split");
    // The pointer leaves the main window for the split window's device list, and twenty seconds
    // later the split window for a pane of the main window (whose video area keeps the moves to
    // itself): each window counts its minute from the pointer's last move on it.
    const int treeX = split.rect.x + 80, treeY = split.rect.y + 180;
    s.Screen().Move(treeX, treeY);
    s.Screen().Move(treeX + 5, treeY);
    std::this_thread::sleep_for(std::chrono::seconds(20));
    s.Screen().Move(kMainPaneX, kMainPaneY);
    s.Screen().Move(kMainPaneX + 5, kMainPaneY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LockPanes(s).size() == 1; }, 60000, 200)) << "no lock";
    EXPECT_EQ(LockPanes(s).front().rect.w, 1920) << "the split window locks first";
    s.Keep("nested_lock_one");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LockPanes(s).size() == 2; }, 40000, 200)) << "no second lock";
    // The main window locked first; its button beside the split window's lock and the user's
    // password unlock it.
    ASSERT_TRUE(UnlockWith(s, kUnlockX, kUnlockY)) << "no password window over the main window's lock";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LockPanes(s).size() == 1; }, 30000, 100))
        << "the main window's lock stays";
    const TWindow left = LockPanes(s).front();
    EXPECT_EQ(left.rect.x, split.rect.x) << "the lock left is not the split window's";
    s.Keep("nested_lock_main_back");
    // The main window takes clicks at once, while the split window stays locked: its playback
    // tab shows the playback page's device list in the left column.
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kPlaybackTabX, kTitleY);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kLeftColumn) > 0.02; }, 10000, 100))
        << "the unlocked main window takes no click while the split window is locked";
    EXPECT_EQ(LockPanes(s).size(), 1u) << "the split window's lock went with the main window's";
}

}  // namespace
}  // namespace acceptance
