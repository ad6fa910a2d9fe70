// Copies of alarm settings on the cached records: a device's actions within a linkage, one
// day into other days and sources, and video-loss settings, with the self-recording camera.
#include <gtest/gtest.h>

#include "client/nvrmgmt/alarm/nvr_alarm_copy.h"

namespace {

using namespace alarmrec;

uint8_t* Dev(uint8_t* link, size_t i) { return link + kLinkDevAt + i * kDevLen; }
void SetDev(uint8_t* link, size_t i, uint8_t dev, uint8_t chn, uint16_t action, uint8_t preset = 0) {
    uint8_t* e = Dev(link, i);
    e[kDevIdAt] = dev, e[kDevChnAt] = chn, e[kDevPresetAt] = preset;
    StoreLe16(e + kDevActionAt, action);
}

// Camera 5's motion setting: Wednesday's first slot 08:00-12:00 with the buzzer, output 2,
// camera 5 recording itself, camera 9 taking a snapshot and camera 3 going to preset 7.
TSrvAlarmCfg Camera5() {
    TSrvAlarmCfg c;
    c.bySrcId = 5;
    const int wed = 2 * 4;
    uint8_t* t = c.Time(wed);
    t[0] = 8, t[2] = 12, t[4] = 1;
    uint8_t* l = c.Link(wed);
    StoreLe16(l + kLinkActionAt, kActionBuzzer);
    StoreLe16(l + kLinkOutputsAt, 2);
    SetDev(l, 0, 5, 0, 1);
    SetDev(l, 1, 9, 0, 2);
    SetDev(l, 2, 3, 0, 16, 7);
    return c;
}

TEST(AlarmCopy, DayCodesNameTheWeekDays) {
    EXPECT_EQ(alarmcopy::DaysOfCode(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(alarmcopy::DaysOfCode(1), std::vector<int>{0});
    EXPECT_EQ(alarmcopy::DaysOfCode(7), std::vector<int>{6});
    EXPECT_TRUE(alarmcopy::DaysOfCode(8).empty());
    EXPECT_TRUE(alarmcopy::DaysOfCode(-1).empty());
}

TEST(AlarmCopy, ADayCopiedToAnotherCameraMakesThatCameraRecordItself) {
    TSrvAlarmCfg from = Camera5(), to;
    to.bySrcId = 9;
    for (int day : alarmcopy::DaysOfCode(0)) alarmcopy::CopyDay(from, 2, to, day, 5);
    for (int day = 0; day < 7; ++day) {
        const uint8_t* t = to.Time(day * 4);
        EXPECT_EQ(t[0], 8) << day;
        EXPECT_EQ(t[4], 1) << day;
        uint8_t* l = to.Link(day * 4);
        EXPECT_EQ(LoadLe16(l + kLinkActionAt), kActionBuzzer);
        EXPECT_EQ(LoadLe16(l + kLinkOutputsAt), 2);
        // Camera 9 records itself; camera 5 takes the snapshot; camera 3 is as it was.
        EXPECT_EQ(Dev(l, 0)[kDevIdAt], 9);
        EXPECT_EQ(LoadLe16(Dev(l, 0) + kDevActionAt), 1);
        EXPECT_EQ(Dev(l, 1)[kDevIdAt], 5);
        EXPECT_EQ(LoadLe16(Dev(l, 1) + kDevActionAt), 2);
        EXPECT_EQ(Dev(l, 2)[kDevIdAt], 3);
        EXPECT_EQ(Dev(l, 2)[kDevPresetAt], 7);
    }
    // The other slots of the shown day were empty, and are so in the copy.
    EXPECT_EQ(to.Time(1)[4], 0);
    EXPECT_EQ(Dev(to.Link(1), 0)[kDevIdAt], 0);
}

TEST(AlarmCopy, NoSwapWithoutASelfLinkWithActions) {
    struct {
        uint16_t selfAction;
        int shownSrc;
    } const cases[] = {{0, 5}, {1, 6}};
    for (const auto& c : cases) {
        TSrvAlarmCfg from = Camera5(), to;
        StoreLe16(Dev(from.Link(8), 0) + kDevActionAt, c.selfAction);
        to.bySrcId = 9;
        alarmcopy::CopyDay(from, 2, to, 0, c.shownSrc);
        EXPECT_EQ(Dev(to.Link(0), 0)[kDevIdAt], 5) << c.selfAction << " " << c.shownSrc;
        EXPECT_EQ(Dev(to.Link(0), 1)[kDevIdAt], 9);
    }
    // Copied onto its own source the setting stays as it is.
    TSrvAlarmCfg from = Camera5(), self = Camera5();
    alarmcopy::CopyDay(from, 2, self, 4, 5);
    EXPECT_EQ(Dev(self.Link(16), 0)[kDevIdAt], 5);
}

TEST(AlarmCopy, ADevicesActionsGoToAnotherDeviceOrClearIt) {
    TSrvAlarmCfg c = Camera5();
    uint8_t* l = c.Link(8);
    // Camera 3's preset goes to camera 4, which takes a free entry with its channel.
    ASSERT_TRUE(alarmcopy::CopyDevActions(l, 3, 4, 1));
    EXPECT_EQ(Dev(l, 3)[kDevIdAt], 4);
    EXPECT_EQ(Dev(l, 3)[kDevChnAt], 1);
    EXPECT_EQ(LoadLe16(Dev(l, 3) + kDevActionAt), 16);
    EXPECT_EQ(Dev(l, 3)[kDevPresetAt], 7);
    // And camera 9's snapshot over camera 4's entry.
    ASSERT_TRUE(alarmcopy::CopyDevActions(l, 9, 4, 1));
    EXPECT_EQ(LoadLe16(Dev(l, 3) + kDevActionAt), 2);
    EXPECT_EQ(Dev(l, 3)[kDevPresetAt], 0);
    // Camera 2 has no entry: camera 4 keeps its entry without actions; camera 6 gets none.
    ASSERT_TRUE(alarmcopy::CopyDevActions(l, 2, 4, 1));
    EXPECT_EQ(Dev(l, 3)[kDevIdAt], 4);
    EXPECT_EQ(LoadLe16(Dev(l, 3) + kDevActionAt), 0);
    EXPECT_FALSE(alarmcopy::CopyDevActions(l, 2, 6, 0));
    EXPECT_EQ(Dev(l, 4)[kDevIdAt], 0);
    // A full table takes no further device.
    for (size_t i = 0; i < kDevs; ++i)
        if (Dev(l, i)[kDevIdAt] == 0) SetDev(l, i, uint8_t(100 + i % 100), 0, 0);
    EXPECT_FALSE(alarmcopy::CopyDevActions(l, 9, 99, 0));
}

TEST(AlarmCopy, VideoLossCopyKeepsTheTargetsSourceAndOrigin) {
    TSrvAlarmCfgVl from, to;
    from.bySrcId = 5, to.bySrcId = 9;
    uint8_t* f = from.handle.data();
    StoreLe32(f + kHandleTypeAt, 2);
    StoreLe32(f + 4, 0xA1B2C3D4);
    f[kHandleOriginAt] = 5, f[kHandleDetailAt] = 1, f[kHandleModeAt] = 2;
    StoreLe16(from.Link() + kLinkActionAt, kActionEmail);
    SetDev(from.Link(), 0, 5, 0, 1);
    to.handle[kHandleOriginAt] = 9;
    alarmcopy::CopyVl(from, to, 5);
    std::vector<uint8_t> expected = from.handle;
    expected[kHandleOriginAt] = 9;
    expected[kHandleLinkAt + kLinkDevAt + kDevIdAt] = 9;  // camera 9 records itself
    EXPECT_EQ(to.handle, expected);
}

}  // namespace
