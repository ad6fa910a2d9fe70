// Formatting and creating partitions as the operator does it: the NVR's menu opens the disk
// manager with the simulated NVR's disks in their bays; bay 2's format button lists its
// partitions, the first opens the format panel, OK asks and Yes sends the one format request;
// bay 4's partition view splits its disk in two, Create asks and Yes sends the planned sizes.
// The NVR's answers are said in boxes. Bay 1's record-use view switches recording off on its
// second partition after its busy first one refused; bay 4 ticked and initialised gets one
// partition of the whole disk, formatted. On the IP SAN page a logged-off target is logged on
// with a user name. Bay 2's group button moves its disk into another disk group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/nvr_menu.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's "Disk Management" beside the point of the right click; in the window, bay
// 2's format button, its first partition's button and the format panel's OK.
inline constexpr int kMenuDiskDx = 85, kMenuDiskY = 249;
inline constexpr int kBay2FormatDx = 204, kBay2FormatDy = 305;
inline constexpr int kFirstPartDx = 124, kFirstPartDy = 335;
inline constexpr int kPanelOkDx = 644, kPanelOkDy = 491;
// Bay 4's partition button, its count combo, its first size edit and its Create button.
inline constexpr int kBay4PartitionDx = 439, kBay4ToolbarDy = 315;
inline constexpr int kBay4CountDx = 477, kBay4CountDy = 342;
inline constexpr int kBay4FirstSizeDx = 477, kBay4FirstSizeDy = 365;
inline constexpr int kBay4CreateDx = 362, kBay4CreateDy = 455;

// Bay 1's record-use button, its two partitions' switches; bay 4's selection box and the
// initialise button of the bottom row.
inline constexpr int kBay1RecordDx = 291, kBay1RecordDy = 86;
inline constexpr int kBay1SwitchDx = 24, kBay1FirstSwitchDy = 160, kBay1SecondSwitchDy = 184;
inline constexpr int kBay4SelectDx = 331, kBay4SelectDy = 290;
inline constexpr int kInitialiseDx = 189, kInitialiseDy = 881;

// The IP SAN tab, the target list's second row, its Log on button; in the login panel the
// user-name box, the two edits and OK.
inline constexpr int kIpSanTabDx = 222, kIpSanTabDy = 47;
inline constexpr int kSecondTargetDx = 320, kSecondTargetDy = 556, kLogOnDx = 910, kLogOnDy = 844;
inline constexpr int kWithUserDx = 445, kWithUserDy = 378, kEditDx = 700, kUserDy = 406, kPasswordDy = 434;
inline constexpr int kLoginOkDx = 664, kLoginOkDy = 492;

// Bay 2's group button, beside its size; in the group panel group 3 and OK.
inline constexpr int kBay2GroupDx = 273, kBay2GroupDy = 329;
inline constexpr int kGroup3Dx = 528, kGroup3Dy = 424, kGroupOkDx = 683, kGroupOkDy = 525;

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
        30000, 50);
}

// Opens the disk manager from the device tree's NVR menu, once it shows the disks.
::testing::AssertionResult OpenDiskManager(CDeskSession& s, TWindow* wnd) {
    const TShot before = s.Screen().Shot();
    if (::testing::AssertionResult opened =
            OpenFromNvrMenu(s, kTreeX + kMenuDiskDx, kMenuDiskY, "NVRDiskManagerWnd", wnd);
        !opened)
        return opened;
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, wnd->rect) > 0.3; }, 30000, 50))
        return ::testing::AssertionFailure() << "the disk manager shows nothing";
    return ::testing::AssertionSuccess();
}

bool BoxGone(CDeskSession& s, const TWindow& box) {
    return corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.id == box.id) return false;
            return true;
        },
        30000, 50);
}

TEST(DiskManager, TheNvrMenuFormatsBayTwosFirstPartitionAfterTheQuestion) {
    corvane_test::CTempDir dir("acc_disk_mgr");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));
    s.Keep("disk_manager");

    // Bay 2's partitions, the first one's panel, OK: the question comes before anything is sent.
    const TRect bay2{wnd.rect.x + 8, wnd.rect.y + 280, 300, 180};
    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay2FormatDx, wnd.rect.y + kBay2FormatDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, bay2) > 0.05; }, 30000, 50))
        << "bay 2 lists no partitions to format";
    s.Screen().Click(wnd.rect.x + kFirstPartDx, wnd.rect.y + kFirstPartDy);
    const TRect panel{wnd.rect.x + 440, wnd.rect.y + 300, 360, 200};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, panel) > 0.2; }, 30000, 50))
        << "no format panel";
    const std::vector<unsigned long> beforeQuestion = Shown(s);
    s.Screen().Click(wnd.rect.x + kPanelOkDx, wnd.rect.y + kPanelOkDy);
    TWindow question;
    ASSERT_TRUE(WaitBox(s, beforeQuestion, &question)) << "no question before the format";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_FDISK_PARTITION_REQ).empty()) << "formatted before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(BoxGone(s, question));
    // The answer's box may show as soon as the question goes.
    std::vector<unsigned long> beforeResult = beforeQuestion;
    beforeResult.push_back(question.id);

    // One request: partition 3 (E:) as the standard file system, for the disk in bay 2.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_FDISK_PARTITION_REQ).empty(); }, 30000, 50))
        << "Yes formats nothing";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x03, 0x06}));
    EXPECT_EQ(sent[0].wValue, 2);
    TWindow result;
    ASSERT_TRUE(WaitBox(s, beforeResult, &result)) << "the NVR's answer is not said";
    s.Keep("disk_manager_formatted");
    s.Screen().Click(result.rect.x + result.rect.w - 50, result.rect.y + result.rect.h - 25);
    EXPECT_TRUE(BoxGone(s, result));
}

TEST(DiskManager, BayFoursPartitionViewSplitsItsDiskInTwoAfterTheQuestion) {
    corvane_test::CTempDir dir("acc_disk_create");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));

    const TRect bay4{wnd.rect.x + 316, wnd.rect.y + 275, 300, 196};
    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay4PartitionDx, wnd.rect.y + kBay4ToolbarDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, bay4) > 0.05; }, 30000, 50))
        << "bay 4 shows no partition view";
    // Two partitions, the first of 200 GB: its digits after the first are typed anew.
    s.Screen().Click(wnd.rect.x + kBay4CountDx, wnd.rect.y + kBay4CountDy);
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    s.Screen().Click(wnd.rect.x + kBay4FirstSizeDx, wnd.rect.y + kBay4FirstSizeDy);
    s.Screen().Key("End");
    s.Screen().Key("BackSpace");
    s.Screen().Key("BackSpace");
    s.Screen().Type("00");
    s.Keep("disk_manager_partition_view");
    const std::vector<unsigned long> beforeQuestion = Shown(s);
    s.Screen().Click(wnd.rect.x + kBay4CreateDx, wnd.rect.y + kBay4CreateDy);
    TWindow question;
    ASSERT_TRUE(WaitBox(s, beforeQuestion, &question)) << "no question before the creation";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_CREATE_PARTITION_REQ).empty()) << "created before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(BoxGone(s, question));
    std::vector<unsigned long> beforeResult = beforeQuestion;
    beforeResult.push_back(question.id);

    // Disk 4, then 200 GB and the rest of its 476940 MB, each 32 bits little-endian.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_CREATE_PARTITION_REQ).empty(); }, 30000, 50))
        << "Yes creates nothing";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x04, 0, 0, 0, 0x00, 0x20, 0x03, 0x00, 0x0C, 0x27, 0x04, 0x00}));
    TWindow result;
    ASSERT_TRUE(WaitBox(s, beforeResult, &result)) << "the NVR's answer is not said";
    s.Keep("disk_manager_partitions_created");
    s.Screen().Click(result.rect.x + result.rect.w - 50, result.rect.y + result.rect.h - 25);
    EXPECT_TRUE(BoxGone(s, result));
}

TEST(DiskManager, BayOnesRecordUseViewStopsRecordingOnItsSecondPartition) {
    corvane_test::CTempDir dir("acc_disk_record");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));

    const TRect bay1{wnd.rect.x + 8, wnd.rect.y + 71, 300, 196};
    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay1RecordDx, wnd.rect.y + kBay1RecordDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, bay1) > 0.05; }, 30000, 50))
        << "bay 1 shows no record-use view";
    // The first partition is busy: the NVR is asked, nothing is changed.
    const TShot view = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay1SwitchDx, wnd.rect.y + kBay1FirstSwitchDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_GET_PTISBUSY_REQ).empty(); }, 30000, 50))
        << "the busy partition was not asked about";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(view, bay1) > 0.002; }, 30000, 50))
        << "the refusal is not shown";
    s.Keep("disk_manager_record_busy");
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_MODIFY_PARTITION_REQ).empty())
        << "a busy partition was changed";

    s.Screen().Click(wnd.rect.x + kBay1SwitchDx, wnd.rect.y + kBay1SecondSwitchDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_MODIFY_PARTITION_REQ).empty(); }, 30000, 50))
        << "the switch sends nothing";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_MODIFY_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Partition 2 of disk 1 (EXT3, state 3, 953865 MB all free) with its record flag cleared,
    // the pane as the caller value.
    std::vector<uint8_t> entry(151, 0);
    entry[0] = 2, entry[1] = 2, entry[2] = 1, entry[3] = 3;
    entry[133] = 0x09, entry[134] = 0x8E, entry[135] = 0x0E;
    entry[137] = 0x09, entry[138] = 0x8E, entry[139] = 0x0E;
    EXPECT_EQ(sent[0].body, entry);
    EXPECT_EQ(sent[0].wValue, 1);
    // The second switch shows off once the NVR's new table came.
    const TRect secondBox{wnd.rect.x + 14, wnd.rect.y + kBay1SecondSwitchDy - 9, 18, 18};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(view, secondBox) > 0.1; }, 30000, 50))
        << "the second partition still shows recording";
    s.Keep("disk_manager_record_use");
}

TEST(DiskManager, BayFourTickedAndInitialisedIsPartitionedWholeAndFormatted) {
    corvane_test::CTempDir dir("acc_disk_init");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));

    const TRect bottom{wnd.rect.x + 8, wnd.rect.y + 866, 400, 30};
    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay4SelectDx, wnd.rect.y + kBay4SelectDy);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, bottom) > 0.01; }, 30000, 50))
        << "ticking bay 4 does not offer the initialisation";
    const std::vector<unsigned long> beforeQuestion = Shown(s);
    s.Screen().Click(wnd.rect.x + kInitialiseDx, wnd.rect.y + kInitialiseDy);
    TWindow question;
    ASSERT_TRUE(WaitBox(s, beforeQuestion, &question)) << "no question before the initialisation";
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_CREATE_PARTITION_REQ).empty())
        << "initialised before the answer";
    s.Screen().Click(question.rect.x + question.rect.w - 135, question.rect.y + question.rect.h - 25);
    ASSERT_TRUE(BoxGone(s, question));
    std::vector<unsigned long> beforeResult = beforeQuestion;
    beforeResult.push_back(question.id);

    TWindow result;
    ASSERT_TRUE(WaitBox(s, beforeResult, &result)) << "the end of the initialisation is not said";
    // Disk 4 whole (476940 MB), then its new partition 6 formatted with the disk as the value.
    const auto created = corvane_test::SimRequestsOf(log, NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].body, (std::vector<uint8_t>{0x04, 0, 0, 0, 0x0C, 0x47, 0x07, 0x00}));
    const auto formatted = corvane_test::SimRequestsOf(log, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(formatted.size(), 1u);
    EXPECT_EQ(formatted[0].body, (std::vector<uint8_t>{0x06, 0x06}));
    EXPECT_EQ(formatted[0].wValue, 4);
    s.Keep("disk_manager_initialised");
    s.Screen().Click(result.rect.x + result.rect.w - 50, result.rect.y + result.rect.h - 25);
    EXPECT_TRUE(BoxGone(s, result));
}

TEST(DiskManager, TheIpSanPageLogsTheSecondTargetOnWithAUserName) {
    corvane_test::CTempDir dir("acc_disk_ipsan");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));

    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kIpSanTabDx, wnd.rect.y + kIpSanTabDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_GET_TARGETSTABLE_REQ).empty(); }, 30000, 50))
        << "the IP SAN page asks for no targets";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, wnd.rect) > 0.05; }, 30000, 50))
        << "no IP SAN page";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kSecondTargetDx, wnd.rect.y + kSecondTargetDy);
    s.Screen().Click(wnd.rect.x + kLogOnDx, wnd.rect.y + kLogOnDy);
    const TRect panel{wnd.rect.x + 420, wnd.rect.y + 300, 400, 250};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, panel) > 0.2; }, 30000, 50))
        << "no login panel";
    s.Screen().Click(wnd.rect.x + kWithUserDx, wnd.rect.y + kWithUserDy);
    s.Screen().Click(wnd.rect.x + kEditDx, wnd.rect.y + kUserDy);
    s.Screen().Type("sanuser");
    s.Screen().Click(wnd.rect.x + kEditDx, wnd.rect.y + kPasswordDy);
    s.Screen().Type("s3cret");
    s.Keep("disk_manager_ipsan_logon");
    s.Screen().Click(wnd.rect.x + kLoginOkDx, wnd.rect.y + kLoginOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_TARGETS_LOGON_REQ).empty(); }, 30000, 50))
        << "OK logs nothing on";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR30_TARGETS_LOGON_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // store2, not logged on, no automatic login, row 2, its portal 192.168.10.20:3260, then the
    // user name and password in their 32-byte fields.
    std::vector<uint8_t> target(174, 0);
    const std::string name = "iqn.2026-01.lan.san:store2", user = "sanuser", password = "s3cret";
    std::copy(name.begin(), name.end(), target.begin());
    target[102] = 2;
    target[104] = 192, target[105] = 168, target[106] = 10, target[107] = 20;
    target[108] = 0xBC, target[109] = 0x0C;
    std::copy(user.begin(), user.end(), target.begin() + 110);
    std::copy(password.begin(), password.end(), target.begin() + 142);
    EXPECT_EQ(sent[0].body, target);
    const TRect secondRow{wnd.rect.x + 12, wnd.rect.y + kSecondTargetDy - 10, 600, 20};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, secondRow) > 0.01; }, 30000, 50))
        << "the target's new state is not shown";
    s.Keep("disk_manager_ipsan_logged_on");
}

// The NVR's disk groups as it answers them: 16 records of 405 bytes (number, full-disk
// policy, 128 device slots of 3 bytes, disk mask at 386, total and free MB), the storage
// mode at 6480. Disks 1 and 2 are in group 1 with camera 1, disk 3 in group 2; disk groups
// are the mode.
std::vector<uint8_t> DiskGroups() {
    std::vector<uint8_t> t(6484, 0);
    auto put32 = [&t](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) t[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    t[0] = 1, t[2] = 1;
    put32(386, 0x3);
    t[405] = 2;
    put32(405 + 386, 0x4);
    put32(6480, 1);
    return t;
}

TEST(DiskManager, BayTwosGroupButtonMovesItsDiskIntoGroupThree) {
    corvane_test::CTempDir dir("acc_disk_group");
    const std::string log = dir.File("requests.log"), items = dir.File("items.ini");
    {
        std::ofstream f(items);
        f << "[values]\n" << NVR_NC_GET_DISKGRP_TABLE_ACK << "=";
        char x[3];
        for (uint8_t b : DiskGroups()) {
            std::snprintf(x, sizeof x, "%02x", b);
            f << x;
        }
        f << "\n";
    }
    TSimSpec sim;
    sim.args = {"--items", items};
    CDeskSession s;
    ASSERT_TRUE(StartLoggedIn(s, log, sim));
    TWindow wnd;
    ASSERT_TRUE(OpenDiskManager(s, &wnd));

    const TShot disks = s.Screen().Shot();
    s.Screen().Click(wnd.rect.x + kBay2GroupDx, wnd.rect.y + kBay2GroupDy);
    const TRect panel{wnd.rect.x + 400, wnd.rect.y + 350, 440, 200};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, panel) > 0.2; }, 30000, 50))
        << "no group panel";
    s.Screen().Click(wnd.rect.x + kGroup3Dx, wnd.rect.y + kGroup3Dy);
    s.Keep("disk_manager_group_panel");
    s.Screen().Click(wnd.rect.x + kGroupOkDx, wnd.rect.y + kGroupOkDy);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_DISKGRP_TABLE_REQ).empty(); }, 30000, 50))
        << "OK writes no groups";
    const auto sent = corvane_test::SimRequestsOf(log, NC_NVR_SET_DISKGRP_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Disk 2's bit leaves group 1 for group 3; every group carries its number.
    std::vector<uint8_t> want = DiskGroups();
    for (int n = 1; n <= 16; ++n) want[405 * size_t(n - 1)] = uint8_t(n);
    want[386] = 0x1;
    want[2 * 405 + 386] = 0x2;
    EXPECT_EQ(sent[0].body, want);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(disks, panel) < 0.01; }, 30000, 50))
        << "the group panel stays";
}

}  // namespace
}  // namespace acceptance
