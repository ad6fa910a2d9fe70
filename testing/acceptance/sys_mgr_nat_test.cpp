// The NVR's NAT settings from the device tree: the NVR's menu opens system management, the
// page list's NAT entry shows the NAT page with the NVR's service ports, the operator turns
// UPnP mapping on and saves. The UPnP block goes to the NVR with mapping on, no other block
// does, and the success balloon shows beside the save button once the NVR has announced the
// block it took. An NVR slow to give the page's records leaves the page with its reading
// sign up: the operator's clicks meanwhile change and send nothing, and the page saves as
// usual once it has been read.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's NAT entry, the page area, the
// UPnP box and the save button with the balloon's place above it.
inline constexpr int kNatOptionX = 680, kNatOptionY = 484;
inline constexpr int kUpnpX = 791, kUpnpY = 360;
inline const TRect kUpnpBox{783, 352, 16, 16};
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline const TRect kAboveSave{960, 750, 220, 75};

TEST(SystemManagement, TheNatPageSavesUpnpMappingOn) {
    corvane_test::CTempDir dir("acc_sysmgr_nat");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(s.Start(SettingsSim(log)));
    // The NVR's client port record: connect 8000, search 3000, resend 8001.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "value " + std::to_string(NVR30_NC_GET_NCPORT_INFO_ACK) + " 401fb80b411f"),
              "ok");
    ASSERT_TRUE(LogInWithTree(s));

    ASSERT_TRUE(OpenSystemManagement(s));

    ASSERT_TRUE(OpenSettingsPage(s, kNatOptionX, kNatOptionY, "the NAT page"));
    s.Keep("sys_mgr_nat_page");

    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kUpnpX, kUpnpY);
    s.Screen().Click(kSaveX, kSaveY);
    const bool sent = corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50);
    if (!sent) s.Keep("sys_mgr_nat_not_sent");
    ASSERT_TRUE(sent) << "no block reached the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "more than the UPnP block was sent";
    const auto& body = sets.back().body;
    ASSERT_EQ(body.size(), 73u);
    EXPECT_EQ(body[0], 43);  // the UPnP block, 70 bytes
    EXPECT_EQ(body[1], 70);
    EXPECT_EQ(body[3], 1);  // mapping on
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("sys_mgr_nat_saved");
}

TEST(SystemManagement, TheNatPageIgnoresClicksWhileTheSlowNvrIsStillReadAndSavesAfterwards) {
    corvane_test::CTempDir dir("acc_sysmgr_nat_slow");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log)));

    // From now on the NVR gives its configuration records 20 seconds late.
    const std::string getConfig = std::to_string(NVR_NC_GET_CONFIG_ACK);
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "fault " + getConfig + " delay 20000"), "ok");
    ASSERT_TRUE(ShowSettingsPage(s, kNatOptionX, kNatOptionY, "the NAT page"));
    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    const TShot reading = s.Screen().Shot();
    s.Screen().Click(kUpnpX, kUpnpY);
    s.Screen().Click(kSaveX, kSaveY);
    // The clicks came while the page was being read (the sign is still up), and the box did
    // not take its click.
    const TShot clicked = s.Screen().Shot();
    s.Keep("sys_mgr_nat_reading");
    ASSERT_GT(DarkTextWidth(clicked, kPageReadingSign, 0x808080), 0) << "the page shows no reading sign";
    EXPECT_EQ(clicked.Changed(reading, kUpnpBox), 0.0) << "the UPnP box took a click while the page was read";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "clear " + getConfig), "ok");
    ASSERT_TRUE(WaitPageRead(s)) << "the NAT page is not read";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size(), before) << "a block was sent unread";

    // Read, the page takes the same clicks: mapping goes on, in the one UPnP block sent.
    s.Screen().Click(kUpnpX, kUpnpY);
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "no block reached the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "more than the UPnP block was sent";
    ASSERT_EQ(sets.back().body.size(), 73u);
    EXPECT_EQ(sets.back().body[0], 43);
    EXPECT_EQ(sets.back().body[3], 1) << "the click made while reading turned mapping on before";
}

}  // namespace
}  // namespace acceptance
