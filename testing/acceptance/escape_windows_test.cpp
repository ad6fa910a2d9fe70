// Escape as the operator presses it: it closes the window in front, and only that one. The
// NVR menu's User Management and Database Backup and Restore each close by Escape; with both
// open, Escape closes the one opened last (in front, with the focus), not the other, and the
// keys go to the one below, so that the next Escape closes it; the main window stays.
#include <gtest/gtest.h>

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
    // the next Escape closes it, and a third one, in the main window, leaves that alone.
    struct TStack {
        const char *lower, *upper;
        int lowerX, lowerY, upperX, upperY;
    };
    const TStack stacks[] = {
        {kUsers, kBackup, kMenuUsersX, kMenuUsersY, kMenuDbX, kMenuDbY},
        {kBackup, kUsers, kMenuDbX, kMenuDbY, kMenuUsersX, kMenuUsersY},
    };
    for (const TStack& st : stacks) {
        SCOPED_TRACE(std::string(st.upper) + " over " + st.lower);
        TWindow lower, upper;
        ASSERT_TRUE(OpenFromNvrMenu(s, st.lowerX, st.lowerY, st.lower, &lower)) << "no lower window";
        ASSERT_TRUE(OpenFromNvrMenu(s, st.upperX, st.upperY, st.upper, &upper)) << "no upper window";
        s.Keep(std::string("escape_") + st.upper + "_over_" + st.lower);
        s.Screen().Key("Escape");
        EXPECT_TRUE(s.Screen().WaitNoWindow(st.upper, 30000)) << "Escape leaves the window in front open";
        EXPECT_NE(s.Screen().Find(st.lower).id, 0u) << "Escape closed the window behind too";
        s.Screen().Key("Escape");
        EXPECT_TRUE(s.Screen().WaitNoWindow(st.lower, 30000))
            << "the second Escape leaves the window below open: the keys did not go back to it";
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

}  // namespace
}  // namespace acceptance
