// Restoring an NVR's factory settings as the operator does it: the NVR menu's "System
// Recovery" asks for the logged-in user's password, a wrong one is refused, the right one
// opens the groups; two are chosen, Restore asks and Yes sends the one request. The
// simulated NVR says it restored its settings, and the client lets it go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's "System Recovery" beside the point of the right click; in the password
// window, the password box and OK; in the restore window, the Users and Network boxes and
// Restore.
inline constexpr int kMenuRecoveryDx = 85, kMenuRecoveryY = 393;
inline constexpr int kPasswordDx = 258, kPasswordDy = 110, kOkDx = 261, kOkDy = 189;
inline constexpr int kUsersDx = 20, kUsersDy = 73, kNetworkDx = 20, kNetworkDy = 125;
inline constexpr int kRestoreDx = 257, kRestoreDy = 259;
// The error tip's row under the password box.
inline constexpr int kTipDy = 136, kTipW = 180, kTipH = 18;

bool HasWindow(CDeskSession& s, const std::string& title) {
    for (const TWindow& w : s.Screen().Windows())
        if (w.title == title) return true;
    return false;
}

TEST(RestoreFactory, TheRightPasswordOpensTheGroupsAndRestoreSendsTheChosenOnesAfterTheQuestion) {
    corvane_test::CTempDir dir("acc_restore_fac");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuRecoveryDx, kMenuRecoveryY);
    TWindow admin;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRSysAdminWnd", 30000, &admin)) << "no password window";

    // A wrong password: the error tip shows, nothing opens.
    const TRect tip{admin.rect.x + 8, admin.rect.y + kTipDy, kTipW, kTipH};
    const TShot asked = s.Screen().Shot();
    s.Screen().Click(admin.rect.x + kPasswordDx, admin.rect.y + kPasswordDy);
    s.Screen().Type("admin999");
    s.Screen().Click(admin.rect.x + kOkDx, admin.rect.y + kOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(asked, tip) > 0.02; }, 30000, 50))
        << "a wrong password is not refused; window at " << admin.rect.x << "," << admin.rect.y << " " << admin.rect.w
        << "x" << admin.rect.h;
    EXPECT_FALSE(HasWindow(s, "NvrRestoreFacWnd"));
    s.Keep("restore_factory_wrong_password");

    s.Screen().Click(admin.rect.x + kPasswordDx, admin.rect.y + kPasswordDy);
    s.Screen().Type("admin123");
    s.Screen().Click(admin.rect.x + kOkDx, admin.rect.y + kOkDy);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NvrRestoreFacWnd", 30000, &wnd)) << "the right password opens nothing";
    s.Screen().Click(wnd.rect.x + kUsersDx, wnd.rect.y + kUsersDy);
    s.Screen().Click(wnd.rect.x + kNetworkDx, wnd.rect.y + kNetworkDy);
    s.Keep("restore_factory_groups");

    std::vector<unsigned long> shown;
    for (const TWindow& w : s.Screen().Windows()) shown.push_back(w.id);
    s.Screen().Click(wnd.rect.x + kRestoreDx, wnd.rect.y + kRestoreDy);
    TWindow question;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.h < 400 && std::find(shown.begin(), shown.end(), w.id) == shown.end()) {
                    question = w;
                    return true;
                }
            return false;
        },
        30000, 50))
        << "no question before the restore";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_RECOVER_FACTORY_SET_REQ).empty())
        << "restored before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);

    // One request: users and network restored, the other six groups kept.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_RECOVER_FACTORY_SET_REQ).empty(); }, 30000, 50))
        << "Yes restores nothing";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_RECOVER_FACTORY_SET_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    // The NVR says it restored its settings: the client lets it go and both windows end.
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return !HasWindow(s, "NvrRestoreFacWnd") && !HasWindow(s, "NVRSysAdminWnd"); }, 30000, 100))
        << "the restore windows stay after the NVR went";
    s.Keep("restore_factory_nvr_let_go");
}

}  // namespace
}  // namespace acceptance
