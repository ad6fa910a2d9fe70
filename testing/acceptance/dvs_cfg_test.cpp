// The configuration of a camera from the device tree: the camera's menu opens the dialog on
// the base page with the name the NVR holds; the operator types a new name and saves; one
// write of the base block goes to the NVR, byte for byte the loaded block with only the name
// changed (a letter typed into the alarm restore time is refused as typed), and the success
// balloon shows beside the save button.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The camera menu's "Parameter Settings", beside the point of the right click, and the
// dialog centred over the main window: its caption, the name edit, the save button and the
// balloon's place above it.
inline constexpr int kMenuParamDx = 79, kMenuParamDy = 205;
inline const TRect kDialogCaption{587, 275, 160, 20};
inline constexpr int kNameEditX = 1042, kNameEditY = 386, kRestoreEditX = 995, kRestoreEditY = 498;
inline constexpr int kSaveX = 1089, kSaveY = 789;
inline const TRect kAboveSave{990, 715, 120, 55};
// The network page: its option, the page's area and the registration address control.
inline constexpr int kNetOptionX = 624, kNetOptionY = 383;
inline const TRect kPageArea{780, 345, 400, 300};
inline constexpr int kRegAddrX = 975, kRegAddrY = 470;
// With camera 1 reporting audio, two serial ports and two camera inputs the options run
// base, network, main video, audio, captions, serial port, PTZ (nvrsim's camera has no second
// stream): the serial port option, the tab of port 2 and the baud rate list.
inline constexpr int kSerialOptionX = 624, kSerialOptionY = 503;
inline constexpr int kPort2TabX = 841, kPort2TabY = 359;
inline constexpr int kBaudRateX = 1035, kBaudRateY = 444;
// With two alarm inputs as well the alarm option comes before the serial port one, in its
// place: the option, the tab of input 2, the alarm output list (where the baud rate list is)
// and the box that shows the name on the picture.
inline constexpr int kAlarmOptionX = 624, kAlarmOptionY = 503;
inline constexpr int kInput2TabX = kPort2TabX, kInput2TabY = kPort2TabY;
inline constexpr int kAlarmOutputX = kBaudRateX, kAlarmOutputY = kBaudRateY;
inline constexpr int kShowNameX = 1176, kShowNameY = 388;
// The main video option and the page's bit rate edit.
inline constexpr int kMainVideoOptionX = 624, kMainVideoOptionY = 413;
inline constexpr int kBitRateX = 954, kBitRateY = 472;
// Camera 1 as nvrsim reports it by default offers base, network, main video, motion
// detection, privacy masks, DNS and NTP: the motion option, and the grid over the camera's
// picture with the first cells of its top row.
inline constexpr int kMotionOptionX = 624, kMotionOptionY = 443;
// The privacy option, and its grid, which stands higher by the sensitivity row it lacks.
inline constexpr int kPrivacyOptionX = 624, kPrivacyOptionY = 473;
inline constexpr int kMaskGridUp = 28;
inline constexpr int kMasksOnX = 793, kMasksOnY = 386;
inline const TRect kMaskGrid{780, 434, 354, 265};
// The camera menu's "Upgrade" and the upgrade dialog's caption, centred over the main window.
inline constexpr int kMenuUpgradeDx = 79, kMenuUpgradeDy = 133;
inline const TRect kUpgradeCaption{690, 325, 160, 20};
// The grid: 16 by 12 cells of 22 pixels from (780, 462); a drag from the first cell to the
// third of the third row marks 3 by 3 cells.
inline const TRect kGridArea{780, 462, 354, 265};
inline constexpr int kGridFromX = 790, kGridFromY = 472, kGridToX = 840, kGridToY = 520;

bool OpenDialogOfCamera1(CDeskSession& s, const TSimSpec& sim) {
    if (!s.Start(sim) || !s.LogIn() || !s.WaitTreeFilled()) return false;
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        return false;
    s.Screen().Click(kTreeX + kMenuParamDx, TreeCameraY(1) + kMenuParamDy);
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; }, 30000, 50);
}

std::vector<std::vector<uint8_t>> LoggedWrites(const std::string& log) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR_DVS_SET_CONFIG_REQ) out.push_back(r.body);
    return out;
}

TEST(DeviceConfiguration, TheBasePageShowsTheCamerasNameAndSavesANewOne) {
    corvane_test::CTempDir dir("acc_dvscfg");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kMenuParamDx, TreeCameraY(1) + kMenuParamDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; }, 30000, 50))
        << "the configuration dialog does not open";
    s.Keep("dvs_cfg_base_page");

    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kNameEditX, kNameEditY);
    s.Screen().Key("End");
    for (int i = 0; i < 12; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type("Gate East");
    // The restore time takes digits only: a letter before its 10 would make it no number.
    s.Screen().Click(kRestoreEditX, kRestoreEditY);
    s.Screen().Key("Home");
    s.Screen().Type("a");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    // Device 1, kind 2, channel 0, type 0, length 119; the block as nvrsim gives it with the
    // name "GateEast" (the name edit refuses the typed space) in bytes 9 to 41; zero filling
    // to 1,024.
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 0, 0, 0, 0, 119, 0};
    std::vector<uint8_t> block(119);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i);
    const std::string name = "GateEast", version = "V3.2.1.170705";
    for (size_t i = 9; i < 42; ++i) block[i] = i - 9 < name.size() ? uint8_t(name[i - 9]) : 0;
    block[44] = 10;
    block[45] = 0;
    for (size_t i = 46; i < 111; ++i) block[i] = i - 46 < version.size() ? uint8_t(version[i - 46]) : 0;
    golden.insert(golden.end(), block.begin(), block.end());
    golden.resize(1024, 0);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_saved");
}

// The network page shows the addresses nvrsim holds for camera 1 (127.0.0.1); the operator
// changes the last field of the registration address and saves; the one write is the block
// as loaded with only those four bytes changed, in the order they were shown.
TEST(DeviceConfiguration, TheNetworkPageSavesANewRegistrationAddressInTheOrderItShows) {
    corvane_test::CTempDir dir("acc_dvscfg_net");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kNetOptionX, kNetOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kPageArea) > 0.05; }, 30000, 50))
        << "the network page does not show";
    s.Keep("dvs_cfg_network_page");

    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kRegAddrX, kRegAddrY);
    s.Screen().Type("...9");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    // Device 1, kind 2, channel 0, type 2, length 971; nvrsim's block: counting bytes from 2
    // with 127.0.0.1 /24, registration 127.0.0.9 (was .200), multicast 239.1.1.1, gateway
    // 127.0.0.254, PPPoE and DHCP off, empty dial-up texts, 60 s, 3 retries.
    std::vector<uint8_t> golden(1024, 0);
    const uint8_t head[] = {1, 2, 0, 0, 1, 0, 0, 0, 2, 0xCB, 0x03};
    std::copy(std::begin(head), std::end(head), golden.begin());
    uint8_t* block = golden.data() + sizeof head;
    for (size_t i = 0; i < 971; ++i) block[i] = uint8_t(2 + i);
    const struct {
        size_t at;
        std::vector<uint8_t> bytes;
    } fields[] = {{0, {127, 0, 0, 1, 255, 255, 255, 0}},
                  {120, {127, 0, 0, 9, 239, 1, 1, 1}},
                  {541, {127, 0, 0, 254}},
                  {804, std::vector<uint8_t>(65, 0)},
                  {869, {0, 0, 0, 0}},
                  {877, {0, 0, 0, 0}},
                  {881, {60, 0, 0, 0, 3, 0}},
                  {965, {0}}};
    for (const auto& f : fields) std::copy(f.bytes.begin(), f.bytes.end(), block + f.at);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_network_saved");
}

// The serial port page of camera 1: the operator picks port 2, moves its baud rate one down
// the list (9600 to 19200) and saves; the one write is port 2's block as nvrsim holds it with
// only the rate changed, port 2 as the channel byte.
TEST(DeviceConfiguration, TheSerialPortPageSavesTheNewRateOfPortTwo) {
    corvane_test::CTempDir dir("acc_dvscfg_serial");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--device-caps", "1:1:2:2"};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kSerialOptionX, kSerialOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kPageArea) > 0.05; }, 30000, 50))
        << "the serial port page does not show";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(kPort2TabX, kPort2TabY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, kPageArea) > 0.005; }, 30000, 50))
        << "port 2 does not show";
    s.Keep("dvs_cfg_serial_page");
    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kBaudRateX, kBaudRateY);
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    // Device 1, kind 2, port 2 (channel byte 1), type 3, length 23; nvrsim's block of the
    // port counting from 3 with RS485, 19200 bit/s (was 9600), no network ports, PTZ use,
    // port number 2; zero filling to 1,024.
    std::vector<uint8_t> golden = {1, 2,  0,  0,  1,  1,  0, 0, 3, 23, 0, 3, 3, 0x00, 0x4B, 0, 0,
                                   9, 10, 11, 12, 13, 14, 0, 0, 0, 0,  0, 0, 0, 0,    2,    0, 2};
    golden.resize(1024, 0);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_serial_saved");
}

TEST(DeviceConfiguration, TheAlarmPageSavesInputTwoWithItsOutputAndShownName) {
    corvane_test::CTempDir dir("acc_dvscfg_alarm");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--device-caps", "1:1:2:2:2:1"};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kAlarmOptionX, kAlarmOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kPageArea) > 0.05; }, 30000, 50))
        << "the alarm page does not show";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(kInput2TabX, kInput2TabY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(page, kPageArea) > 0.002; }, 30000, 50))
        << "input 2 does not show";
    s.Screen().Click(kAlarmOutputX, kAlarmOutputY);
    s.Screen().Key("Up");
    s.Screen().Key("Return");
    s.Screen().Click(kShowNameX, kShowNameY);
    s.Keep("dvs_cfg_alarm_page");
    const TShot edited = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    // Device 1, kind 2, input 2 (channel byte 1), type 22, length 178; nvrsim's block of the
    // input with output 1 (0, was none) and the name "alarm-2" shown (byte 103); the bytes
    // nvrsim counts from 22 at 102, 104 to 107 and 173 to 176 as it gave them.
    std::vector<uint8_t> golden = {1, 2, 0, 0, 1, 1, 0, 0, 22, 178, 0};
    golden.resize(11 + 100, 0);
    const std::vector<uint8_t> fields = {0, 0, 124, 1, 126, 127, 128, 129, 'a', 'l', 'a', 'r', 'm', '-', '2'};
    golden.insert(golden.end(), fields.begin(), fields.end());
    golden.resize(11 + 173, 0);
    for (uint8_t b : {195, 196, 197, 198, 0}) golden.push_back(b);
    golden.resize(1024, 0);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], golden);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(edited, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_alarm_saved");
}

// The main video page of camera 1 with nvrsim's encoder blocks: the operator types 1000 kbps
// and saves; the NVR (version 12820) takes the old encoder record, 960 kbps (rounded down to
// a multiple of 64) in its first 66 bytes under the length 70, then the smoothness block.
TEST(DeviceConfiguration, TheMainVideoPageSavesTheBitRateRoundedToSixtyFour) {
    corvane_test::CTempDir dir("acc_dvscfg_video");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--video-blocks", "1"};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kMainVideoOptionX, kMainVideoOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kPageArea) > 0.05; }, 30000, 50))
        << "the main video page does not show";
    s.Keep("dvs_cfg_main_video_page");
    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kBitRateX, kBitRateY);
    s.Screen().Key("End");
    for (int i = 0; i < 5; ++i) s.Screen().Key("BackSpace");
    s.Screen().Type("1000");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LoggedWrites(log).size() >= 2; }, 30000, 50))
        << "the blocks did not reach the NVR";
    // Device 1, kind 2, channel 0, type 8, length 70: H264, 960 kbps, key frames every 50,
    // quantisers 51 and 10, 25 frames a second, quality 1, D1, the opaque bytes counting from
    // 8, brightness, contrast and saturation 128, quantiser 10, MPEG4, MJPEG and H264 offered,
    // the H264 block with CIF, D1 and 720P; sharpness 2, at most 25 frames a second, highest
    // 8000 and lowest 64 kbps (most significant byte first).
    std::vector<uint8_t> enc = {1,  2,  0, 0, 1,  0, 0,  0,   8,   70,  0,  5,  0xC0, 0x03, 50, 0, 51,
                                10, 25, 1, 5, 18, 0, 20, 128, 128, 128, 24, 10, 26,   1,    1,  0, 1};
    enc.resize(11 + 58, 0);
    enc[11 + 51 + 2] = 0x01;
    enc[11 + 51 + 4] = 0x01;
    enc[11 + 51 + 6] = 0x02;
    const uint8_t tail[] = {2, 25, 0, 0, 0x1F, 0x40, 0, 64};
    enc.insert(enc.end(), std::begin(tail), std::end(tail));
    enc.resize(1024, 0);
    std::vector<uint8_t> smooth = {1, 2, 0, 0, 1, 0, 0, 0, 28, 8, 0, 10};
    smooth.resize(1024, 0);
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], enc);
    EXPECT_EQ(writes[1], smooth);
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kAboveSave) > 0.05; }, 30000, 20))
        << "no success balloon beside the save button";
    s.Keep("dvs_cfg_main_video_saved");
}

// The motion detection page shows the camera's live picture behind its grid (the moving test
// picture changes under it); the operator marks an area by dragging over the grid and saves;
// the NVR gets the motion block of camera 1 with the area switched on.
TEST(DeviceConfiguration, TheMotionPageMarksAnAreaOverTheLivePictureAndSavesIt) {
    corvane_test::CTempDir dir("acc_dvscfg_motion");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    s.Keep("dvs_cfg_motion_base");
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kMotionOptionX, kMotionOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kGridArea) > 0.05; }, 30000, 50))
        << "the motion page does not show";
    // The live picture moves behind the grid.
    const TShot first = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(first, kGridArea) > 0.01; }, 30000, 100))
        << "no live picture behind the grid";
    s.Keep("dvs_cfg_motion_live");
    s.Screen().Drag(kGridFromX, kGridFromY, kGridToX, kGridToY);
    s.Keep("dvs_cfg_motion_marked");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    const std::vector<uint8_t>& w = writes[0];
    ASSERT_GT(w.size(), 13u);
    // Device 1, kind 2, channel 0, type 20; a block longer than a packet goes whole, 11 bytes
    // of head and the data; switched on with one area.
    EXPECT_EQ(w.size(), 11u + (w[9] | w[10] << 8));
    EXPECT_EQ(std::vector<uint8_t>(w.begin(), w.begin() + 9), (std::vector<uint8_t>{1, 2, 0, 0, 1, 0, 0, 0, 20}));
    EXPECT_EQ(w[11 + 0], 1) << "detection on";
    // Among the areas (from byte 2, 10 bytes each: x, y, width, height, little-endian, in the
    // device's 720 by 576 picture) the one marked: 3 cells of 45 by 48 each way from the corner.
    const std::vector<uint8_t> want = {0, 0, 0, 0, 135, 0, 144, 0};
    bool found = false;
    for (int i = 0; i < w[11 + 1] && !found; ++i)
        found = std::equal(want.begin(), want.end(), w.begin() + 11 + 2 + 10 * i);
    EXPECT_TRUE(found) << "the marked area was not saved";
    s.Keep("dvs_cfg_motion_saved");
}

// The privacy mask page shows the live picture behind its grid (28 pixels higher, it has no
// sensitivity row); where nvrsim holds none, the operator switches the masks on and a mask
// dragged over the picture is saved.
TEST(DeviceConfiguration, ThePrivacyPageMasksAnAreaOverTheLivePictureAndSavesIt) {
    corvane_test::CTempDir dir("acc_dvscfg_privacy");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(OpenDialogOfCamera1(s, sim)) << "the configuration dialog does not open";
    const TShot base = s.Screen().Shot();
    s.Screen().Click(kPrivacyOptionX, kPrivacyOptionY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(base, kMaskGrid) > 0.05; }, 30000, 50))
        << "the privacy page does not show";
    const TShot first = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(first, kMaskGrid) > 0.01; }, 30000, 100))
        << "no live picture behind the grid";
    // The operator switches the masks on, then marks.
    s.Screen().Click(kMasksOnX, kMasksOnY);
    s.Screen().Drag(kGridFromX, kGridFromY - kMaskGridUp, kGridToX, kGridToY - kMaskGridUp);
    s.Keep("dvs_cfg_privacy_marked");
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !LoggedWrites(log).empty(); }, 30000, 50))
        << "no block reached the NVR";
    const auto writes = LoggedWrites(log);
    ASSERT_EQ(writes.size(), 1u);
    const std::vector<uint8_t>& w = writes[0];
    ASSERT_EQ(w.size(), 1024u);
    // Device 1, kind 2, channel 0, type 17, length 129: one mask from byte 1 (x, y, width and
    // height, little-endian), the 3 by 3 cells from the corner.
    EXPECT_EQ(std::vector<uint8_t>(w.begin(), w.begin() + 11),
              (std::vector<uint8_t>{1, 2, 0, 0, 1, 0, 0, 0, 17, 129, 0}));
    EXPECT_EQ(w[11], 1);
    EXPECT_EQ(std::vector<uint8_t>(w.begin() + 12, w.begin() + 20), (std::vector<uint8_t>{0, 0, 0, 0, 135, 0, 144, 0}));
}

// The camera menu's "Upgrade" opens the firmware upgrade dialog with camera 1's type chosen
// and the cameras of that type listed and ticked; no upgrade is asked of the NVR before a
// package is chosen.
TEST(DeviceConfiguration, TheCameraMenuOpensTheUpgradeWithTheCameraTicked) {
    corvane_test::CTempDir dir("acc_dvs_upgrade");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled()) << "the client does not start";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50));
    s.Keep("dvs_upgrade_menu");
    s.Screen().Click(kTreeX + kMenuUpgradeDx, TreeCameraY(1) + kMenuUpgradeDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kUpgradeCaption) > 0.5; }, 30000, 50))
        << "the upgrade dialog does not open";
    s.Keep("dvs_upgrade_dialog");
    // The dialog asks for the FTP account it will upload with and reads each listed device's
    // version from its base block; no upgrade is requested.
    // The reads go out while the dialog fills its list: the log is read again until they are in.
    auto count = [&](uint16_t ev) { return corvane_test::SimRequestsOf(log, ev).size(); };
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return count(NC_NVR_GET_FTP_INFO_REQ) > 0; }, 30000, 50));
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return count(NC_NVR_DVS_GET_CONFIG_REQ) >= 4; }, 30000, 50))
        << "base blocks read: " << count(NC_NVR_DVS_GET_CONFIG_REQ);
    EXPECT_EQ(count(NC_NVR30_DVS_UPDATE_REQ), 0u);
}

}  // namespace
}  // namespace acceptance
