// An alarm at the NVR raises the blinking alarm sign on the main window's caption; a click on
// it opens the alarm list with the alarm's row, and the sign goes once the alarm has ended.
// An alarm of a camera blinks the frame of the live pane that plays it.
#include <gtest/gtest.h>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

// The sign's place on the caption, left of the user's name.
const TRect kSign{1388, 0, 36, 28};
// In the alarm list: the first row's source column, and the close button.
constexpr int kListSourceDx = 170, kListRowDy = 64, kListSourceW = 230, kListRowH = 20;
constexpr int kListCloseDx = 514, kListCloseDy = 339;

// The sign's red lamp: pixels of a strong red inside the sign's place.
int LampPixels(const TShot& s) {
    int n = 0;
    for (int y = kSign.y; y < kSign.y + kSign.h; ++y)
        for (int x = kSign.x; x < kSign.x + kSign.w; ++x) {
            const uint32_t p = s.At(x, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (r > 180 && g < 100 && b < 100) ++n;
        }
    return n;
}

TEST(AlarmSign, AnNvrAlarmRaisesTheSignWhichOpensTheAlarmListAndGoesWithTheAlarm) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot quiet = s.Screen().Shot();
    EXPECT_EQ(LampPixels(quiet), 0) << "a sign without an alarm";

    // Input 2 of the NVR itself raises its alarm.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "alarm 0 3 0 1"), "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LampPixels(s.Screen().Shot()) > 20; }, 30000, 100))
        << "no alarm sign on the caption";
    s.Keep("alarm_sign_shown");

    s.Screen().Click(kSign.CenterX(), kSign.CenterY());
    TWindow list;
    ASSERT_TRUE(s.Screen().WaitWindow("WndAlarmInfo", 30000, &list)) << "the sign opens no alarm list";
    const TRect source{list.rect.x + kListSourceDx, list.rect.y + kListRowDy, kListSourceW, kListRowH};
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), source, 0x808080) > 20; }, 30000, 100))
        << "the alarm list shows no row naming the alarm's source";
    s.Keep("alarm_sign_list");
    s.Screen().Click(list.rect.x + kListCloseDx, list.rect.y + kListCloseDy);
    ASSERT_TRUE(s.Screen().WaitNoWindow("WndAlarmInfo")) << "the alarm list does not close";

    // The alarm ends at the NVR: the caption is as it was before it.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "alarm 1 3 0 1"), "ok 1");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(quiet, kSign) == 0.0; }, 30000, 100))
        << "the sign stays after the alarm ended";
}

// The first row's check box (left in the time column) and the list's buttons.
const TRect kListBox{12, 62, 22, 24};
constexpr int kListClearDx = 247, kListLinkageDx = 394, kListButtonDy = 339;

// The alarm list's rows carry a check box: nothing checked, Clear Alarm and Linkage View say
// so; the checked alarm is cleared at the NVR and its row leaves the open list.
TEST(AlarmSign, TheAlarmListClearsTheCheckedAlarmAtTheNvr) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "alarm 0 3 0 1"), "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return LampPixels(s.Screen().Shot()) > 20; }, 30000, 100));
    s.Screen().Click(kSign.CenterX(), kSign.CenterY());
    TWindow list;
    ASSERT_TRUE(s.Screen().WaitWindow("WndAlarmInfo", 30000, &list));
    const TRect source{list.rect.x + kListSourceDx, list.rect.y + kListRowDy, kListSourceW, kListRowH};
    const auto rowShown = [&] { return DarkTextWidth(s.Screen().Shot(), source, 0x808080) > 20; };
    ASSERT_TRUE(corvane_test::WaitUntil(rowShown, 30000, 100)) << "no alarm row";
    const TRect box{list.rect.x + kListBox.x, list.rect.y + kListBox.y, kListBox.w, kListBox.h};
    const TShot unchecked = s.Screen().Shot();
    EXPECT_GE(DarkTextWidth(unchecked, box, 0xC0C0C0), 10) << "the row shows no check box";

    // Nothing checked: both buttons tell the operator, and nothing goes.
    for (int dx : {kListClearDx, kListLinkageDx}) {
        s.Screen().Click(list.rect.x + dx, list.rect.y + kListButtonDy);
        TWindow box;
        ASSERT_TRUE(s.Screen().WaitWindow("Information", 30000, &box)) << "no word with nothing checked";
        s.Screen().Key("Return");
        ASSERT_TRUE(s.Screen().WaitNoWindow("Information", 30000));
    }
    EXPECT_TRUE(rowShown());

    s.Screen().Click(box.CenterX(), box.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(unchecked, box) > 0.05; }, 30000, 100))
        << "the click does not tick the box";
    s.Keep("alarm_list_checked");
    s.Screen().Click(list.rect.x + kListClearDx, list.rect.y + kListButtonDy);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !rowShown(); }, 30000, 100)) << "the cleared alarm stays listed";
    // The row itself goes, its check box with it: not an empty row left ticked.
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), box, 0xC0C0C0) < 10; }, 30000, 100))
        << "the cleared alarm leaves an empty ticked row";
    s.Keep("alarm_list_cleared");
    EXPECT_FALSE(s.Screen().Find("Information").id) << "a checked alarm is not cleared";
}

// Pixels of the colour on a pane's left frame (its first column, clear of the picture), along
// its middle.
int EdgePixels(const TShot& s, const TRect& pane, uint32_t rgb) {
    int n = 0;
    for (int y = pane.CenterY() - 40; y < pane.CenterY() + 40; ++y)
        for (int x = pane.x - 1; x <= pane.x + 1; ++x) n += (s.At(x, y) & 0xFFFFFF) == rgb;
    return n;
}

TEST(AlarmSign, AnAlarmOfAPlayingCameraBlinksItsPanesFrameRedUntilItEnds) {
    constexpr uint32_t kRed = 0xFF0000, kYellow = 0xFFFF00;
    CDeskSession s;
    ASSERT_TRUE(s.StartPlaying(1, false));
    const TRect pane = Pane(2, 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return EdgePixels(s.Screen().Shot(), pane, kYellow) > 20; }, 30000, 100))
        << "the playing pane has no focus frame";
    const TShot quiet = s.Screen().Shot();
    EXPECT_EQ(EdgePixels(quiet, pane, kRed), 0) << "a red frame without an alarm";

    // A disk error alarm of the first camera (device 1): its pane's frame turns red and back to yellow.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "alarm 0 5 1 0"), "ok 1");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return EdgePixels(s.Screen().Shot(), pane, kRed) > 20; }, 30000, 20))
        << "the pane of the alarmed camera does not turn red";
    s.Keep("alarm_pane_red");
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return EdgePixels(s.Screen().Shot(), pane, kYellow) > 20; }, 30000, 20))
        << "the pane's frame does not blink";

    // The alarm ends: the sign goes and the frame stays yellow.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "alarm 1 5 1 0"), "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(quiet, kSign) == 0.0; }, 30000, 100));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return EdgePixels(s.Screen().Shot(), pane, kYellow) > 20; }, 30000, 100));
    for (int shot = 0; shot < 5; ++shot)
        EXPECT_EQ(EdgePixels(s.Screen().Shot(), pane, kRed), 0) << "the frame blinks on after the alarm ended";
}

}  // namespace
}  // namespace acceptance
