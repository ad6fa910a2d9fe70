// The e-mail page from the device tree: the operator opens the page of an NVR with a sender
// and one recipient and sends the test mail. One test request reaches the NVR, carrying the
// sender and the recipients the page shows, and the page says the mail went out.
#include <gtest/gtest.h>

#include <cstdlib>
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
inline const TRect kPageArea{780, 260, 500, 200};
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
    const std::string items = std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini";
    TSimSpec sim;
    sim.args = {"--items", items, "--request-log", log, "--nvr-version", "12840", "--type-code", "190"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    std::string why;
    ASSERT_TRUE(OpenSystemManagement(s, &why)) << why;

    const TShot basePage = s.Screen().Shot();
    s.Screen().Click(kMailOptionX, kMailOptionY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(basePage, kPageArea) > 0.02; }, 30000, 20))
        << "the e-mail page does not show";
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

}  // namespace
}  // namespace acceptance
