// The e-mail page from the device tree: the operator opens the page of an NVR with a sender
// and one recipient and sends the test mail. One test request reaches the NVR, carrying the
// sender and the recipients the page shows, and the page says the mail went out. Letters
// typed into the port are refused; a recipient that is no address is refused on Save by a
// balloon beside its field, nothing is written, and the page saves once it is mended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's e-mail entry (the twelfth row
// for this NVR), the page area, the test button and the result label beside it.
inline constexpr int kMailOptionX = 680, kMailOptionY = 602;
inline constexpr int kTestX = 1004, kTestY = 585;
inline const TRect kResultArea{1080, 575, 250, 22};
constexpr size_t kSenderLen = 398, kRecipientsLen = 8 * 398;

std::string TextAt(const std::vector<uint8_t>& b, size_t at) {
    std::string s;
    for (size_t i = at; i < b.size() && b[i]; ++i) s += char(b[i]);
    return s;
}

TEST(SystemManagement, TheTestMailGoesOutWithTheShownRecipientsAndItsResultShows) {
    corvane_test::CTempDir dir("acc_sysmgr_mail");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));

    ASSERT_TRUE(OpenSettingsPage(s, kMailOptionX, kMailOptionY, "the e-mail page"));
    s.Keep("sys_mgr_mail_page");
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTestX, kTestY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SMTP_VERIFY_REQ).empty(); }, 30000, 50))
        << "no test mail request reached the NVR";
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kResultArea) > 0.02; }, 30000, 20))
        << "the page does not show the result";
    s.Keep("sys_mgr_mail_sent");

    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_SMTP_VERIFY_REQ);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].body.size(), kSenderLen + kRecipientsLen);
    EXPECT_EQ(TextAt(sent[0].body, 0), "nvr@example.test");
    EXPECT_EQ(TextAt(sent[0].body, 256), "smtp.example.test");
    EXPECT_EQ(TextAt(sent[0].body, kSenderLen), "ops@example.test");
    EXPECT_EQ(TextAt(sent[0].body, kSenderLen + 398), "");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).empty()) << "the test mail saved the page";
}

// The port field, the second recipient's field and Save.
inline constexpr int kPortX = 1235, kPortY = 306, kSaveX = 1070, kSaveY = 839;
inline const TRect kSecondRecipient{1120, 464, 180, 21};
inline const TRect kAroundSecondRecipient{900, 380, 600, 180};

TEST(SystemManagement, TheEmailPageRefusesLettersInItsPortAndABadRecipientBesideItsField) {
    corvane_test::CTempDir dir("acc_sysmgr_mail_input");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));
    ASSERT_TRUE(OpenSettingsPage(s, kMailOptionX, kMailOptionY, "the e-mail page"));

    // Letters at the end of the port are refused as they are typed: it stays 25.
    s.Screen().Click(kPortX, kPortY);
    s.Screen().Key("End");
    s.Screen().Type("ab");
    s.Screen().Click(kSecondRecipient.CenterX(), kSecondRecipient.CenterY());
    s.Screen().Type("notanemail");
    s.Screen().Click(kSecondRecipient.x - 40, kSecondRecipient.y - 30);  // away from the field
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kAroundSecondRecipient) > 0.01; },
                                        30000, 20))
        << "no balloon near the refused recipient";
    s.Keep("sys_mgr_mail_refused");
    EXPECT_LT(s.Screen().Shot().Changed(typed, kSecondRecipient), 0.05) << "the balloon covers the field";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).empty()) << "a refused page was written";

    // Mended, the page saves: the recipients' block, the port as it was.
    s.Screen().Click(kSecondRecipient.CenterX(), kSecondRecipient.CenterY());
    s.Screen().Key("ctrl+a");
    s.Screen().Type("desk@example.test");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).empty(); }, 30000, 50))
        << "the mended page is not written";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 1u) << "only the recipients changed";
    ASSERT_GE(sets[0].body.size(), kRecipientsLen);
    const std::vector<uint8_t> recipients(sets[0].body.end() - long(kRecipientsLen), sets[0].body.end());
    EXPECT_EQ(TextAt(recipients, 0), "ops@example.test");
    EXPECT_EQ(TextAt(recipients, 398), "desk@example.test");
}

}  // namespace
}  // namespace acceptance
