// Formatting a partition as the operator does it: the NVR's menu opens the disk manager with
// the simulated NVR's disks in their bays; bay 2's format button lists its partitions, the
// first opens the format panel, OK asks and Yes sends the one format request; the NVR's
// answer is said in a box.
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

// The NVR menu's "Disk Management" beside the point of the right click; in the window, bay
// 2's format button, its first partition's button and the format panel's OK.
inline constexpr int kMenuDiskDx = 85, kMenuDiskY = 249;
inline constexpr int kBay2FormatDx = 178, kBay2FormatDy = 305;
inline constexpr int kFirstPartDx = 124, kFirstPartDy = 335;
inline constexpr int kPanelOkDx = 524, kPanelOkDy = 491;

std::vector<corvane_test::TLoggedRequest> Logged(const std::string& log, uint16_t event) {
    std::vector<corvane_test::TLoggedRequest> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == event) out.push_back(r);
    return out;
}

// The ids of the windows shown now.
std::vector<unsigned long> Shown(CDeskSession& s) {
    std::vector<unsigned long> ids;
    for (const TWindow& w : s.Screen().Windows()) ids.push_back(w.id);
    return ids;
}

// A message box of the client that was not there in `before`, once it shows.
bool WaitBox(CDeskSession& s, const std::vector<unsigned long>& before, TWindow* box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 400 &&
                    std::find(before.begin(), before.end(), w.id) == before.end()) {
                    *box = w;
                    return true;
                }
            return false;
        },
        15000, 50);
}

bool BoxGone(CDeskSession& s, const TWindow& box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.id == box.id) return false;
            return true;
        },
        10000, 50);
}

TEST(DiskManager, TheNvrMenuFormatsBayTwosFirstPartitionAfterTheQuestion) {
    corvane_test::CTempDir dir("acc_disk_mgr");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 10000, 50))
        << "the NVR's menu does not open";
    s.Screen().Click(kTreeX + kMenuDiskDx, kMenuDiskY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("NVRDiskManagerWnd", 10000, &wnd)) << "no disk manager";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd.rect) > 0.3; }, 10000, 50))
        << "the disk manager shows nothing";
    s.Keep("disk_manager");

    // Bay 2's partitions, the first one's panel, OK: the question comes before anything is sent.
    const TRect bay2{wnd.rect.x + 8, wnd.rect.y + 280, 240, 180};
    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay2FormatDx, wnd.rect.y + kBay2FormatDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, bay2) > 0.05; }, 10000, 50))
        << "bay 2 lists no partitions to format";
    s.Screen().Click(wnd.rect.x + kFirstPartDx, wnd.rect.y + kFirstPartDy);
    const TRect panel{wnd.rect.x + 320, wnd.rect.y + 300, 360, 200};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, panel) > 0.2; }, 10000, 50))
        << "no format panel";
    const std::vector<unsigned long> beforeQuestion = Shown(s);
    s.Screen().Click(wnd.rect.x + kPanelOkDx, wnd.rect.y + kPanelOkDy);
    TWindow question;
    ASSERT_TRUE(WaitBox(s, beforeQuestion, &question)) << "no question before the format";
    EXPECT_TRUE(Logged(log, NC_NVR_FDISK_PARTITION_REQ).empty()) << "formatted before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(BoxGone(s, question));
    // The answer's box may show as soon as the question goes.
    std::vector<unsigned long> beforeResult = beforeQuestion;
    beforeResult.push_back(question.id);

    // One request: partition 3 (E:) as the standard file system, for the disk in bay 2.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !Logged(log, NC_NVR_FDISK_PARTITION_REQ).empty(); }, 10000, 50))
        << "Yes formats nothing";
    const auto sent = Logged(log, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x03, 0x06}));
    EXPECT_EQ(sent[0].wValue, 2);
    TWindow result;
    ASSERT_TRUE(WaitBox(s, beforeResult, &result)) << "the NVR's answer is not said";
    s.Keep("disk_manager_formatted");
    s.Screen().Click(result.rect.x + result.rect.w - 50, result.rect.y + result.rect.h - 25);
    EXPECT_TRUE(BoxGone(s, result));
}

}  // namespace
}  // namespace acceptance
