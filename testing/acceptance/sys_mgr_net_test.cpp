// The NVR's network settings from the device tree: the NVR's menu opens system management,
// the page list's network entry shows the network page with the NVR's address, the operator
// turns packet retransmission on and saves. The retransmission switch goes to the NVR as 1,
// the network record (unchanged) does not, and the success balloon shows beside the save
// button. The page list's next entry then shows the serial-port page.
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

// In the dialog centred over the main window: the page list's network and serial-port
// entries, the page area, the retransmission box and the save button with the balloon's
// place above it.
inline constexpr int kNetOptionX = 680, kNetOptionY = 304;
inline constexpr int kRetransportX = 790, kRetransportY = 618;
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline constexpr int kSerialOptionX = 680, kSerialOptionY = 394;
inline const TRect kAboveSave{960, 750, 220, 75};

TEST(SystemManagement, TheNetworkPageSavesTheRetransmissionSwitch) {
    corvane_test::CTempDir dir("acc_sysmgr_net");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(s.Start(SettingsSim(log)));
    // The NVR's client port record: connect 8000, search 3000, resend 8001.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "value " + std::to_string(NVR30_NC_GET_NCPORT_INFO_ACK) + " 401fb80b411f"),
              "ok");
    ASSERT_TRUE(LogInWithTree(s));

    ASSERT_TRUE(OpenSystemManagement(s));

    ASSERT_TRUE(OpenSettingsPage(s, kNetOptionX, kNetOptionY, "the network page"));
    s.Keep("sys_mgr_net_page");

    const size_t before_save = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kRetransportX, kRetransportY);
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_RETRANSPORT_REQ).empty(); }, 30000, 50))
        << "the retransmission switch did not reach the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_RETRANSPORT_REQ);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].body, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size(), before_save)
        << "an unchanged block was sent";
    s.Keep("sys_mgr_net_saved");

    // The serial ports entry of the page list (after video output), this one-port NVR's.
    const TShot saved = s.Screen().Shot();
    s.Screen().Click(kSerialOptionX, kSerialOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(saved, kPageArea) > 0.02; }, 30000, 20))
        << "the serial-port page does not show";
    s.Keep("sys_mgr_serial_page");
}

}  // namespace
}  // namespace acceptance
