// The record schedule from the device tree: the NVR's menu opens system management, the page
// list's record entry shows the record and snapshot page, the operator picks the second
// channel and the fourth day, switches the first segment on from 08:00 to 12:30 and saves.
// Exactly one record request reaches the NVR, the second channel's, byte for byte; nothing
// else is written, and the success balloon shows beside the save button.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's record entry, the page area,
// the channel and day lists, the first segment's box and its two clocks (hour and minute
// fields), the save button with the balloon's place above it.
inline constexpr int kRecOptionX = 680, kRecOptionY = 334;
inline constexpr int kChannelX = 1000, kChannelY = 310;
inline constexpr int kDayX = 1000, kDayY = 339;
inline constexpr int kSegOneX = 790, kSegOneY = 395;
inline constexpr int kBeginHourX = 920, kBeginMinuteX = 948, kEndHourX = 1038, kEndMinuteX = 1068;
inline constexpr int kSaveX = 1070, kSaveY = 840;
inline const TRect kAboveSave{960, 750, 220, 75};
// The fourth day of the list, schedule day 3.
inline constexpr int kDay = 3;

TEST(SystemManagement, TheRecordPageSendsTheOneChannelWhoseScheduleChanged) {
    corvane_test::CTempDir dir("acc_sysmgr_recsnap");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(s.Start(SettingsSim(log)));
    // The NVR's snapshot settings: at most 2048 MB, 500 MB taken, every 10 seconds, two
    // pictures; the page refuses a save while they are out of range.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "value " + std::to_string(NVR_NC_GET_GRABP_CONFIG_ACK) +
                                                               " 00080000f40100000a000200"),
              "ok");
    ASSERT_TRUE(LogInWithTree(s));

    ASSERT_TRUE(OpenSystemManagement(s));

    ASSERT_TRUE(OpenSettingsPage(s, kRecOptionX, kRecOptionY, "the record and snapshot page"));
    s.Keep("sys_mgr_rec_snap_page");

    // The second channel, then the fourth day: each list opens, the arrow keys walk down,
    // Enter takes the item.
    const struct { int x, y, downs; } kPicks[] = {{kChannelX, kChannelY, 1}, {kDayX, kDayY, kDay}};
    for (const auto& p : kPicks) {
        s.Screen().Click(p.x, p.y);
        for (int i = 0; i < p.downs; ++i) s.Screen().Key("Down");
        s.Screen().Key("Return");
    }
    s.Screen().Click(kSegOneX, kSegOneY);
    const struct {
        int x;
        const char* digits;
    } kFields[] = {{kBeginHourX, "08"}, {kBeginMinuteX, "00"}, {kEndHourX, "12"}, {kEndMinuteX, "30"}};
    for (const auto& f : kFields) {
        s.Screen().Click(f.x, kSegOneY);
        s.Screen().Type(f.digits);
    }
    s.Keep("sys_mgr_rec_snap_edited");

    // What the desk itself may write on its own is counted before the save.
    const uint16_t kOthers[] = {NC_NVR_SET_CONFIG_REQ, NC_NVR_SET_GRABP_CONFIG_REQ, NC_NVR30_SET_GLOBALRECPARAM_REQ};
    std::vector<size_t> othersBefore;
    for (uint16_t event : kOthers) othersBefore.push_back(corvane_test::SimRequestsOf(log, event).size());
    const TShot edited = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    const bool sent = corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_RECORD_CONFIG_REQ).empty(); }, 30000, 50);
    if (!sent) s.Keep("sys_mgr_rec_snap_not_sent");
    ASSERT_TRUE(sent) << "no record request reached the NVR";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(edited, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("sys_mgr_rec_snap_saved");

    // The header (device 2, 2, 0, 0, 1, channel 0, 0, 0), then the channel's record: device
    // 2, channel 0, three bytes as the NVR gave them, the week with day 3's first segment
    // 08:00 to 12:30 switched on.
    std::vector<uint8_t> golden(153, 0);
    const uint8_t head[] = {0x02, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::copy(std::begin(head), std::end(head), golden.begin());
    const uint8_t slot[] = {0x08, 0x00, 0x0C, 0x1E, 0x01};
    std::copy(std::begin(slot), std::end(slot), golden.begin() + 8 + 5 + 20 * kDay);
    const auto records = corvane_test::SimRequestsOf(log, NC_NVR_SET_RECORD_CONFIG_REQ);
    ASSERT_EQ(records.size(), 1u) << "another channel's record was sent too";
    EXPECT_EQ(records[0].body, golden);
    for (size_t i = 0; i < std::size(kOthers); ++i)
        EXPECT_EQ(corvane_test::SimRequestsOf(log, kOthers[i]).size(), othersBefore[i])
            << "request " << kOthers[i] << " was sent as well";
}

}  // namespace
}  // namespace acceptance
