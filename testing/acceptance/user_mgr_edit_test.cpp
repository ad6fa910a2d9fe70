// The operator works in the NVR's user manager as he does it: the NVR menu's User Management,
// the administrator's row selected. He ticks the address restriction and drops it by Cancel:
// the NVR's record comes back, the tick goes and no message shows. He then adds a user whose
// name he types as soon as the add dialog opens, Tab leading on to the two passwords and
// Return to OK: the NVR gets the user under that name and the list shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/user_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the user manager, the row height, the address restriction's box, Cancel and Add.
inline constexpr int kRowDy = 25;
inline constexpr int kIpBoxDx = 290, kIpBoxDy = 44, kCancelDx = 802, kCancelDy = 516, kAddDx = 51, kAddDy = 555;
inline constexpr size_t kNameAt = 1, kNameField = 32;

std::string PlainName(const std::vector<uint8_t>& body) {
    if (body.size() < kNameAt + kNameField) return {};
    uint8_t out[kNameField] = {};
    uint16_t cap = sizeof out;
    if (NcScramblePwd(&body[kNameAt], kNameField, out, &cap) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), std::find(out, out + kNameField, 0) - out);
}

TEST(UserManager, CancelDropsATickAndANameTypedAtOnceMakesTheNewUser) {
    corvane_test::CTempDir dir("acc_user_mgr");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow mgr;
    ASSERT_TRUE(OpenUserManager(s, &mgr));
    const int x = mgr.rect.x, y = mgr.rect.y;
    const TRect firstUser = FirstUserRow(mgr);

    // The administrator's address restriction ticked, then dropped.
    const TShot clean = s.Screen().Shot();
    const TRect ipBox{x + kIpBoxDx, y + kIpBoxDy, 14, 14}, cancel{x + kCancelDx - 40, y + kCancelDy - 8, 80, 16};
    s.Screen().Click(x + kIpBoxDx + 7, y + kIpBoxDy + 7);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            return now.Changed(clean, ipBox) > 0.2 && now.Changed(clean, cancel) > 0.05;
        },
        30000, 50))
        << "the tick does not show, or Cancel stays off";
    s.Keep("user_mgr_ticked");
    s.Screen().Click(x + kCancelDx, y + kCancelDy);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            return now.Changed(clean, ipBox) < 0.05 && now.Changed(clean, cancel) < 0.05;
        },
        30000, 50))
        << "the tick stays, or Cancel stays on";
    ASSERT_EQ(s.Screen().Find("Warning").id, 0ul) << "Cancel shows a message";

    // A user added, the keys typed as soon as the dialog shows.
    const TShot listed = s.Screen().Shot();
    s.Screen().Click(x + kAddDx, y + kAddDy);
    TWindow add;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgUserInfoAdd", 30000, &add)) << "no add dialog";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(listed, add.rect) > 0.3; }, 30000, 50))
        << "the add dialog is not drawn";
    s.Screen().Type("op1");
    s.Screen().Key("Tab");
    s.Screen().Type("Gate.2024");
    s.Screen().Key("Tab");
    s.Screen().Type("Gate.2024");
    s.Keep("user_mgr_add_typed");
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("DlgUserInfoAdd", 30000)) << "Return does not add the user";
    const auto adds = corvane_test::SimRequestsOf(log, NC_NVR20_ADD_USERINFO_REQ);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(PlainName(adds[0].body), "op1");
    const TRect secondUser{firstUser.x, firstUser.y + kRowDy, firstUser.w, firstUser.h};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), secondUser, kTextLimit) > 10; },
                                        30000, 50))
        << "the new user is not listed";
}

}  // namespace
}  // namespace acceptance
