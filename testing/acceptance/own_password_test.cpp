// The operator changes the password of his own NVR account as he does it: the NVR menu's
// User Management, then Change My Password; the old and the new password typed go to the NVR
// in one request, the dialog closes, and the client's output holds neither password.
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

// In the user manager, "Change My Password"; in the password dialog, the old, new and
// confirmation edits and OK.
inline constexpr int kChangeOwnDx = 273, kChangeOwnDy = 554;
inline constexpr int kEditDx = 287, kOldDy = 82, kNewDy = 112, kConfirmDy = 170, kOkDx = 279, kOkDy = 239;
// Where the record carries the old password and where the new one follows it.
inline constexpr size_t kOldPwdAt = 34, kNewPwdAt = 845, kPwdField = 32;

std::string Plain(const std::vector<uint8_t>& body, size_t at) {
    if (body.size() < at + kPwdField) return {};
    uint8_t out[kPwdField] = {};
    uint16_t cap = sizeof out;
    if (NcScramblePwd(&body[at], kPwdField, out, &cap) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), std::find(out, out + kPwdField, 0) - out);
}

TEST(OwnPassword, TheOldAndTheNewPasswordTypedReachTheNvrInOneRequest) {
    corvane_test::CTempDir dir("acc_own_password");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow mgr;
    ASSERT_TRUE(OpenUserManager(s, &mgr));
    s.Screen().Click(mgr.rect.x + kChangeOwnDx, mgr.rect.y + kChangeOwnDy);
    TWindow dlg;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgUserInfoModPwd", 30000, &dlg)) << "no password dialog";
    const struct {
        int dy;
        const char* text;
    } typed[] = {{kOldDy, "admin123"}, {kNewDy, "Gate.2024"}, {kConfirmDy, "Gate.2024"}};
    for (const auto& t : typed) {
        s.Screen().Click(dlg.rect.x + kEditDx, dlg.rect.y + t.dy);
        s.Screen().Type(t.text);
    }
    s.Keep("own_password_typed");
    s.Screen().Click(dlg.rect.x + kOkDx, dlg.rect.y + kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("DlgUserInfoModPwd", 30000)) << "the accepted change left the dialog open";
    const auto mods = corvane_test::SimRequestsOf(log, NC_NVR20_MOD_USERPWD_REQ);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(Plain(mods[0].body, kOldPwdAt), "admin123");
    EXPECT_EQ(Plain(mods[0].body, kNewPwdAt), "Gate.2024");
    EXPECT_TRUE(s.Screen().Find("DlgUserInfoMgr").id) << "the user manager went with the dialog";
    const std::string out = s.DeskOutput();
    EXPECT_EQ(out.find("admin123"), std::string::npos) << "the old password is in the client's output";
    EXPECT_EQ(out.find("Gate.2024"), std::string::npos) << "the new password is in the client's output";
}

}  // namespace
}  // namespace acceptance
