// The alarm record play window's reading of a history alarm and of the alarm pane.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "client/nvrmgmt/alarm/nvr_alarm_rec_play.h"

namespace {

// Builds a zeroed alarm record with camera entries of six bytes from offset 21, device first and
// channel next. Entry 4, for example, starts at 45. Entries not given stay zero and so read as
// free.
std::array<uint8_t, 797> AlarmWith(std::initializer_list<std::pair<uint8_t, uint8_t>> cams) {
    std::array<uint8_t, 797> a{};
    size_t i = 0;
    for (auto [dev, chn] : cams) {
        a[21 + i * 6] = dev;
        a[21 + i * 6 + 1] = chn;
        ++i;
    }
    return a;
}

TEST(AlarmRecPlay, UnknownCamerasAreMarkedAndLeftOutAndTheNextKnownOneComesFirst) {
    // Entry 0 names a camera the NVR does not have, entry 1 is free, entry 3 was marked before.
    auto a = AlarmWith({{7, 2}, {0, 0}, {3, 1}, {255, 4}, {5, 0}});
    // {255, 4} is put in the cache on purpose: if the marked entry were looked up, it would be
    // found and a third camera returned.
    const std::set<std::pair<int, int>> cache = {{3, 1}, {5, 0}, {255, 4}};
    const auto cams = AlarmRecCameras(a.data(), 9, [&](uint8_t d, uint8_t c) { return cache.count({d, c}) > 0; });
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0].byDevId, 3);
    // The tag holds the 9 passed in, then device and channel, a byte each: device 3, channel 1
    // ends in 090301. Results keep the order of the record, so entry 2 comes before entry 4.
    EXPECT_EQ(cams[0].dwTag, 0x06090301u);
    EXPECT_EQ(cams[1].dwTag, 0x06090500u);
    EXPECT_EQ(AlarmRecDevOfTag(cams[1].dwTag), 5);
    EXPECT_EQ(AlarmRecChnOfTag(cams[0].dwTag), 1);
    EXPECT_EQ(a[21], 255) << "the unknown camera is marked in the record";
    EXPECT_EQ(a[21 + 6], 0) << "a free entry stays free";
    EXPECT_EQ(a[21 + 18], 255) << "a marked entry is not looked up again";
}

TEST(AlarmRecPlay, AnAlarmWithoutKnownCamerasHasNone) {
    auto a = AlarmWith({{1, 0}, {2, 0}});
    EXPECT_TRUE(AlarmRecCameras(a.data(), 0, [](uint8_t, uint8_t) { return false; }).empty());
    EXPECT_TRUE(AlarmRecCameras(a.data(), 0, nullptr).empty());
}

TEST(AlarmRecPlay, SpeedTextByStateTypeAndStep) {
    struct Case {
        uint8_t state;
        int type, step, text;
    };
    // Paused gives 51413 at step 50, where playing gives 51406. Step 55 reads as 50 does. At step
    // 90 the type decides: 11 gives 51412, 12 gives 51413 and 1 gives 51406.
    const Case cases[] = {
        {kPanePaused, 11, 50, 51413},  {kPanePlaying, 11, 10, 51411}, {kPanePlaying, 13, 20, 51409},
        {kPanePlaying, 14, 30, 51404}, {kPanePlaying, 11, 40, 51405}, {kPanePlaying, 11, 50, 51406},
        {kPanePlaying, 11, 60, 51407}, {kPanePlaying, 11, 70, 51408}, {kPanePlaying, 11, 80, 51410},
        {kPanePlaying, 11, 90, 51412}, {kPanePlaying, 11, 55, 51406}, {kPanePlaying, 12, 90, 51413},
        {kPanePlaying, 24, 10, 51413}, {kPanePlaying, 1, 90, 51406},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmRecSpeedTextId(c.state, c.type, c.step).Number(), c.text)
            << "state " << int(c.state) << " type " << c.type << " step " << c.step;
}

TEST(AlarmRecPlay, TimeTextShowsHoursMinutesAndSeconds) {
    EXPECT_EQ(AlarmRecTimeText(0, 0), "00:00:00/00:00:00");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(AlarmRecTimeText(61, 3725), "00:01:01/01:02:05");
    // Hours do not wrap at a day or at 100; the field grows to three digits instead.
    EXPECT_EQ(AlarmRecTimeText(359999, 360000), "99:59:59/100:00:00");
}

TEST(AlarmRecPlay, VideoRectangleFollowsTheVideoAspectOnlyWhilePlaying) {
    struct Case {
        uint8_t state;
        int w, h;
        RECT want;
    };
    const RECT pane{10, 20, 412, 322};  // 400 x 300 inside the one-pixel border
    // The video is fitted and centred inside the border. 800x300 shrinks to 400x150, leaving 75
    // above and below, so top is 21 + 75 = 96. 300x300 keeps its size with 50 on either side, so
    // left is 11 + 50 = 61. With no size known, 0x0, the whole inner area is used. States other
    // than playing and paused give an empty rectangle.
    const Case cases[] = {
        {kPaneEmpty, 704, 576, {0, 0, 0, 0}},        {kPaneReady, 704, 576, {0, 0, 0, 0}},
        {kPaneBetween, 704, 576, {0, 0, 0, 0}},      {kPanePlaying, 800, 300, {11, 96, 411, 246}},
        {kPanePaused, 300, 300, {61, 21, 361, 321}}, {kPanePlaying, 400, 300, {11, 21, 411, 321}},
        {kPanePlaying, 0, 0, {11, 21, 411, 321}},
    };
    for (const Case& c : cases) {
        const RECT r = AlarmRecVideoRect(pane, c.state, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << int(c.state) << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << int(c.state) << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << int(c.state) << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << int(c.state) << " " << c.w << "x" << c.h;
    }
}

}  // namespace
