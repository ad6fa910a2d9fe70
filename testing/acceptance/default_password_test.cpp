// An NVR still on its factory password as the operator meets it: the client does not connect
// it by itself after the login; the operator's connect brings the prompt, whose Disconnect lets
// the NVR go; the next connect's Change Now leads to the forced password change, whose new
// password reaches the NVR, and the NVR stays connected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The connect button at the right of the NVR's row (shown while the pointer is on the row).
inline constexpr int kConnectX = 213;
inline const TRect kNvrRow{40, 128, 200, 24};
// The prompt's Change Now and Disconnect; in the password dialog, the old, new and
// confirmation edits and OK.
inline constexpr int kChangeNowDx = 200, kDisconnectDx = 338, kPromptButtonDy = 166;
inline constexpr int kEditDx = 287, kOldDy = 82, kNewDy = 112, kConfirmDy = 170, kOkDx = 279, kOkDy = 239;
// Where the request carries the new password.
inline constexpr size_t kNewPwdAt = 845, kPwdField = 32;
// The automatic connection tries an NVR from 3 s after the login, every half second.
inline constexpr int kAutoConnectChanceMs = 6000;

std::string Plain(const std::vector<uint8_t>& body, size_t at) {
    if (body.size() < at + kPwdField) return {};
    uint8_t out[kPwdField] = {};
    uint16_t cap = sizeof out;
    if (NcScramblePwd(&body[at], kPwdField, out, &cap) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), std::find(out, out + kPwdField, 0) - out);
}

// The connect button of the NVR's row, clicked once the row shows its buttons; false when
// they do not show.
bool ClickConnect(CDeskSession& s) {
    const TShot before = s.Screen().Shot();
    s.Screen().Move(kTreeX, kTreeNvrY);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kNvrRow) > 0.01; }, 30000, 50))
        return false;
    s.Screen().Click(kConnectX, kTreeNvrY - 1);
    return true;
}

TEST(DefaultPassword, AnNvrOnItsFactoryPasswordIsConnectedOnlyByTheOperatorAndAsksForANewOne) {
    corvane_test::CTempDir dir("acc_default_password");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.account = std::string("admin:") + kAdminPassword;  // the NVR's factory password
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogInLocally());
    EXPECT_FALSE(s.Sim().WaitClients(1, kAutoConnectChanceMs)) << "the NVR was connected by itself";

    ASSERT_TRUE(ClickConnect(s)) << "the NVR's row shows no buttons under the pointer";
    TWindow prompt;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgDefaultPasswordTips", 30000, &prompt)) << "no prompt on the connect";
    EXPECT_GE(s.Sim().Clients(), 1);
    s.Keep("default_password_prompt");
    s.Screen().Click(prompt.rect.x + kDisconnectDx, prompt.rect.y + kPromptButtonDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("DlgDefaultPasswordTips", 30000)) << "Disconnect left the prompt open";
    EXPECT_TRUE(s.Sim().WaitNoClient(30000)) << "the declined NVR stays connected";

    ASSERT_TRUE(ClickConnect(s)) << "the NVR's row shows no buttons under the pointer again";
    ASSERT_TRUE(s.Screen().WaitWindow("DlgDefaultPasswordTips", 30000, &prompt)) << "no prompt on the second connect";
    s.Screen().Click(prompt.rect.x + kChangeNowDx, prompt.rect.y + kPromptButtonDy);
    TWindow dlg;
    ASSERT_TRUE(s.Screen().WaitWindow("DlgUserInfoModPwd", 30000, &dlg)) << "no forced password change";
    const struct {
        int dy;
        const char* text;
    } typed[] = {{kOldDy, kAdminPassword}, {kNewDy, "Yard.2027"}, {kConfirmDy, "Yard.2027"}};
    for (const auto& t : typed) {
        s.Screen().Click(dlg.rect.x + kEditDx, dlg.rect.y + t.dy);
        s.Screen().Type(t.text);
    }
    s.Keep("default_password_forced_change");
    s.Screen().Click(dlg.rect.x + kOkDx, dlg.rect.y + kOkDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("DlgUserInfoModPwd", 30000)) << "the accepted change left the dialog open";
    const auto mods = corvane_test::SimRequestsOf(log, NC_NVR20_MOD_USERPWD_REQ);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(Plain(mods[0].body, kNewPwdAt), "Yard.2027");
    EXPECT_EQ(s.Sim().Clients(), 1) << "the NVR was let go after its password was changed";
    EXPECT_TRUE(s.WaitCameraRows()) << "the NVR's cameras are not listed";
}

}  // namespace
}  // namespace acceptance
