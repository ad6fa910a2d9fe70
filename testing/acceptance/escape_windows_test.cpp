// Escape as the operator presses it: it closes the window in front, and only that one. The
// NVR menu's User Management and Database Backup and Restore each close by Escape; with both
// open, Escape closes the one with the focus (the one opened last, or the other once clicked),
// not the other, and the keys go to the other, so that the next Escape closes it; the main
// window stays.
// A click on the lower of the two brings it to the front, on the screen as in the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The NVR menu's "User Management" and "Database Backup and Restore".
inline constexpr int kMenuUsersX = 146, kMenuUsersY = 201;
inline constexpr int kMenuDbX = kTreeX + 49, kMenuDbY = 273;

constexpr char kUsers[] = "DlgUserInfoMgr", kBackup[] = "DlgNvrDBImportExport";

// Opens a window from the device tree's NVR menu; true once it is mapped.
bool OpenFromNvrMenu(CDeskSession& s, int x, int y, const char* cls, TWindow* wnd) {
    const bool opened = corvane_test::WaitUntil(
        [&] {
            const TShot before = s.Screen().Shot();
            s.Screen().Click(kTreeX, kTreeNvrY, 3);
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 1000,
                                           50);
        },
        30000, 500);
    if (!opened) return false;
    s.Screen().Click(x, y);
    return s.Screen().WaitWindow(cls, 30000, wnd);
}

TEST(EscapeWindows, EscapeClosesTheWindowInFrontOnly) {
    TSimSpec sim;
    sim.args = {"--nvr-version", "12830"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";

    TWindow users, backup;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuUsersX, kMenuUsersY, kUsers, &users)) << "no user manager";
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow(kUsers, 30000)) << "Escape leaves the user manager open";

    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuDbX, kMenuDbY, kBackup, &backup)) << "no backup and restore window";
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow(kBackup, 30000)) << "Escape leaves the backup window open";

    // Both open, in either order: the one opened last goes first, the keys go to the other,
    // the next Escape closes it, and a third one, in the main window, leaves that alone. With
    // the lower one clicked (its caption shows above the smaller backup window), that one comes
    // to the front and goes first, and the other next.
    struct TStack {
        const char *lower, *upper;
        int lowerX, lowerY, upperX, upperY;
        bool clickLower;
    };
    const TStack stacks[] = {
        {kUsers, kBackup, kMenuUsersX, kMenuUsersY, kMenuDbX, kMenuDbY, false},
        {kBackup, kUsers, kMenuDbX, kMenuDbY, kMenuUsersX, kMenuUsersY, false},
        {kUsers, kBackup, kMenuUsersX, kMenuUsersY, kMenuDbX, kMenuDbY, true},
    };
    for (const TStack& st : stacks) {
        SCOPED_TRACE(std::string(st.upper) + " over " + st.lower + (st.clickLower ? ", the lower one clicked" : ""));
        TWindow lower, upper;
        ASSERT_TRUE(OpenFromNvrMenu(s, st.lowerX, st.lowerY, st.lower, &lower)) << "no lower window";
        ASSERT_TRUE(OpenFromNvrMenu(s, st.upperX, st.upperY, st.upper, &upper)) << "no upper window";
        if (st.clickLower) s.Screen().Click(lower.rect.x + 120, lower.rect.y + 12);
        const char* first = st.clickLower ? st.lower : st.upper;
        const char* second = st.clickLower ? st.upper : st.lower;
        s.Keep(std::string("escape_") + st.upper + "_over_" + st.lower + (st.clickLower ? "_clicked" : ""));
        s.Screen().Key("Escape");
        EXPECT_TRUE(s.Screen().WaitNoWindow(first, 30000)) << "Escape leaves the window with the focus open";
        EXPECT_NE(s.Screen().Find(second).id, 0u) << "Escape closed the other window too";
        s.Screen().Key("Escape");
        EXPECT_TRUE(s.Screen().WaitNoWindow(second, 30000))
            << "the second Escape leaves the other window open: the keys did not go to it";
        // The keys are now the main window's: Escape there closes nothing, and the menu still
        // opens the next window (the input after that Escape was taken in order).
        s.Screen().Key("Escape");
        ASSERT_TRUE(OpenFromNvrMenu(s, kMenuUsersX, kMenuUsersY, kUsers, &upper))
            << "the main window takes no input after the last Escape";
        EXPECT_NE(s.Screen().Find("Corvane Desk").id, 0u) << "Escape closed the main window";
        s.Screen().Key("Escape");
        ASSERT_TRUE(s.Screen().WaitNoWindow(kUsers, 30000)) << "Escape leaves the user manager open";
    }
    EXPECT_TRUE(s.Desk().Running()) << "Escape ended the program";
}

// Where two rectangles overlap (empty when they do not).
TRect Overlap(const TRect& a, const TRect& b) {
    TRect r;
    r.x = std::max(a.x, b.x);
    r.y = std::max(a.y, b.y);
    r.w = std::max(0, std::min(a.x + a.w, b.x + b.w) - r.x);
    r.h = std::max(0, std::min(a.y + a.h, b.y + b.h) - r.y);
    return r;
}

// The place of a window in the X server's stack (bottom first), or -1.
int StackPlace(const CXScreen& screen, unsigned long id) {
    const std::vector<TWindow> all = screen.Windows();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id) return int(i);
    return -1;
}

TEST(EscapeWindows, AClickOnTheLowerWindowBringsItToTheFront) {
    TSimSpec sim;
    sim.args = {"--nvr-version", "12830"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.WaitCameraRows()) << "no cameras under the NVR";

    TWindow users, backup;
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuUsersX, kMenuUsersY, kUsers, &users)) << "no user manager";
    // The user manager alone, once it is drawn and the menu is gone.
    TShot alone;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot a = s.Screen().Shot();
            alone = s.Screen().Shot();
            return alone.Changed(a, users.rect) < 0.002;
        },
        30000, 300));
    ASSERT_TRUE(OpenFromNvrMenu(s, kMenuDbX, kMenuDbY, kBackup, &backup)) << "no backup and restore window";
    const TRect both = Overlap(users.rect, backup.rect);
    ASSERT_GT(both.w * both.h, 0) << "the two windows do not overlap";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(alone, both) > 0.2; }, 30000, 100))
        << "the backup window is not drawn over the user manager";
    ASSERT_LT(StackPlace(s.Screen(), users.id), StackPlace(s.Screen(), backup.id));

    s.Screen().Click(users.rect.x + 120, users.rect.y + 12);  // the user manager's caption
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return StackPlace(s.Screen(), users.id) > StackPlace(s.Screen(), backup.id); }, 30000, 100))
        << "the clicked user manager stays below the backup window in the X server's stack";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(alone, both) < 0.05; }, 30000, 100))
        << "the screen still shows the backup window over the clicked user manager";
    s.Keep("escape_users_raised_over_backup");

    // The one in front has the keys; the backup window under it closes next.
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow(kUsers, 30000)) << "Escape leaves the raised user manager open";
    EXPECT_NE(s.Screen().Find(kBackup).id, 0u) << "Escape closed the backup window too";
    s.Screen().Key("Escape");
    EXPECT_TRUE(s.Screen().WaitNoWindow(kBackup, 30000)) << "the second Escape leaves the backup window open";
    EXPECT_TRUE(s.Desk().Running()) << "Escape ended the program";
}

}  // namespace
}  // namespace acceptance
