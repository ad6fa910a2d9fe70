// The NVR's picture in picture from the device tree: the operator switches it on, takes
// the entrance as the main picture, the lobby and the parking as little pictures of the
// 3 x 3 grid, and saves. The NVR holds one write of the first channel (its 418 bytes and
// the 11 common bytes). Opened again, the window shows the same channel.
#include <gtest/gtest.h>

#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A picture: its device, then x, y, width and height at bytes 8 to 15.
void PutPicture(std::vector<uint8_t>& b, size_t at, uint8_t dev, uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    b[at] = dev;
    Put16(b, at + 8, x);
    Put16(b, at + 10, y);
    Put16(b, at + 12, w);
    Put16(b, at + 14, h);
}

// The request as the NVR gets it: kind 3, the length 429, the channel, the common bytes and
// two spare bytes.
std::vector<uint8_t> ExpectedWrite() {
    constexpr size_t kHead = 3, kChannel = 418, kCommon = 11, kSpare = 2;
    std::vector<uint8_t> out(kHead + kChannel + kCommon + kSpare, 0);
    out[0] = 3;
    Put16(out, 1, kChannel + kCommon);
    const size_t c = kHead;
    out[c] = 1;                        // the first channel
    const std::string name = "PIP 0";  // its name as offered
    std::copy(name.begin(), name.end(), out.begin() + c + 1);
    out[c + 34] = 30;  // frames per second
    Put16(out, c + 35, 1024);
    Put16(out, c + 37, 1920);
    Put16(out, c + 39, 1080);
    Put16(out, c + 41, 9);                           // the 3 x 3 grid
    Put16(out, c + 43, 2);                           // two little pictures
    PutPicture(out, c + 45, 1, 0, 0, 1920, 1080);    // the entrance under everything
    PutPicture(out, c + 63, 2, 0, 0, 640, 360);      // the lobby in the first cell
    PutPicture(out, c + 81, 3, 640, 360, 640, 360);  // the parking in the centre
    out[c + 353] = 75;                               // I-frame interval
    const size_t common = kHead + kChannel;
    Put16(out, common, 512);  // upload cap in kbit/s
    out[common + 2] = 15;     // maximum delay
    return out;
}

constexpr int kPipEntryX = 97, kPipEntryY = 537;
const TRect kWindowArea{580, 200, 760, 680};
const TRect kBoxArea{620, 476, 680, 20};  // the message box's caption

// The NVR's menu, then its picture-in-picture entry; true once the window is there.
bool OpenPip(CDeskSession& s) {
    const TShot tree = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kTreeArea) > 0.01; }, 30000, 50))
        return false;
    const TShot menu = s.Screen().Shot();
    s.Screen().Click(kPipEntryX, kPipEntryY);
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(menu, kWindowArea) > 0.3; }, 30000, 50);
}

// Picks item `item` (0 the no-source item) of the source combo at (x, y); false when its
// list does not drop down.
bool ChooseSource(CDeskSession& s, int x, int y, int item) {
    const TShot closed = s.Screen().Shot();
    s.Screen().Click(x, y);
    if (!corvane_test::WaitUntil(
            [&] {
                return s.Screen().Shot().Changed(closed, TRect{x - 100, y + 10, 200, 120}) > 0.05;
            },
            30000, 50))
        return false;
    s.Screen().Click(x, y + 22 + 25 * item);
    return true;
}

TEST(PipSetting, AChannelIsSwitchedOnChosenSavedAndShownAgain) {
    corvane_test::CTempDir dir("acc_pip");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--type-code", "135", "--nvr-version", "12840", "--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(OpenPip(s)) << "the picture-in-picture window did not open";
    s.Keep("pip_window");
    const TShot off = s.Screen().Shot();
    s.Screen().Click(623, 244);  // picture in picture on
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(off, kBoxArea) > 0.5; }, 30000, 50))
        << "switching on says nothing";
    s.Keep("pip_switched_on");
    const TShot said = s.Screen().Shot();
    s.Screen().Click(1255, 585);  // OK
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(said, kBoxArea) > 0.5; }, 30000, 50))
        << "OK leaves the message open";
    ASSERT_TRUE(ChooseSource(s, 802, 302, 1)) << "no list of main pictures";    // the entrance as the main picture
    ASSERT_TRUE(ChooseSource(s, 715, 430, 2)) << "no list for the first cell";  // the lobby in the first cell
    ASSERT_TRUE(ChooseSource(s, 963, 555, 3)) << "no list for the centre";      // the parking in the centre
    const TShot chosen = s.Screen().Shot();
    s.Keep("pip_chosen");
    s.Screen().Click(1283, 860);  // save
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR_SET_VIRTUAL_CHN_CFG_REQ).empty(); }, 30000, 50))
        << "the channel did not reach the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_VIRTUAL_CHN_CFG_REQ);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].body, ExpectedWrite());

    // Closed (the NVR asked for no restart) and opened again: the same channel.
    s.Screen().Click(1323, 214);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(chosen, kWindowArea) > 0.3; }, 30000, 50));
    ASSERT_TRUE(OpenPip(s));
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(chosen, kWindowArea) < 0.03; }, 30000, 50))
        << "the window opened again does not show the saved channel";
    s.Keep("pip_reopened");
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR_SET_VIRTUAL_CHN_CFG_REQ).size(), 1u) << "opening wrote again";
}

}  // namespace
}  // namespace acceptance
