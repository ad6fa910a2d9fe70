// Pause and play again after the pane has played for a while: the picture moves on at once,
// not only once the stream after the pause has sent as much as the one before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"

namespace acceptance {
namespace {

// The first pane's bars, shown while the pointer is on the pane: its title over the picture's
// top rows and its tool bar over the bottom ones. Each is a band of one flat colour under its
// texts and buttons; the picture they lie over is not.
const TRect kPaneTitleBar{PlaybackPane(0).x + 2, PlaybackPane(0).y + 4, PlaybackPane(0).w - 4, 14};
const TRect kPaneToolBar{PlaybackPane(0).x + 2, kPaneToolY - 10, PlaybackPane(0).w - 4, 20};

// The share of `band`'s pixels that have its commonest colour.
double CommonestColourShare(const TShot& shot, const TRect& band) {
    std::unordered_map<uint32_t, int> counts;
    int most = 0;
    for (int y = band.y; y < band.y + band.h; y++)
        for (int x = band.x; x < band.x + band.w; x++) most = std::max(most, ++counts[shot.At(x, y)]);
    return double(most) / double(band.w * band.h);
}
bool PaneBarsShow(const TShot& shot) {
    return CommonestColourShare(shot, kPaneTitleBar) > 0.5 || CommonestColourShare(shot, kPaneToolBar) > 0.5;
}

// Play or pause on the pane's tool bar, the pointer brought onto the pane first so that the
// bar shows.
bool ClickPause(CDeskSession& s) {
    ShowPaneToolBar(s, 5000);
    return ClickPaneTool(s, kPaneToolPause);
}

// The pointer moved off the pane, until the pane's bars have gone from over its picture.
bool LeavePane(CDeskSession& s) {
    s.Screen().Move(kPlaybackListX, 900);
    return corvane_test::WaitUntil([&] { return !PaneBarsShow(s.Screen().Shot()); }, 10000, 50);
}

TEST(Playback, AfterPlayingAWhileAPausedPanePlaysOnAtOnceWhenResumed) {
    corvane_test::CTempDir tmp("playback_resume");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log));
    ASSERT_TRUE(WaitMovingVideo(s, kPaneInside)) << "the pane shows no recorded video";
    TVcr play;
    ASSERT_TRUE(WaitVcr(log, 0, 2, &play)) << "the pane's playback was not started at its position";

    // Twice: played for some seconds, paused for a few, played again.
    for (int round = 0; round < 2; ++round) {
        std::this_thread::sleep_for(std::chrono::seconds(12));
        size_t seen = VcrCommands(log).size();
        ASSERT_TRUE(ClickPause(s)) << "the pane's tool bar does not show";
        ASSERT_TRUE(WaitVcr(log, seen, 1, nullptr, play.task)) << "pause did not reach the NVR";
        s.Screen().Move(kPlaybackListX, 900);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        seen = VcrCommands(log).size();
        ASSERT_TRUE(ClickPause(s)) << "the paused pane's tool bar does not show";
        ASSERT_TRUE(WaitVcr(log, seen, 2, nullptr, play.task)) << "play after pause did not reach the NVR";
        // Nothing the pointer brings is left over the picture while it is watched.
        ASSERT_TRUE(LeavePane(s)) << "round " << round << ": the pane's bars stay once the pointer has left it";
        EXPECT_TRUE(WaitMovingVideo(s, kPaneInside, 3000))
            << "round " << round << ": the picture stays still after play";
    }
    s.Keep("resumed");
}

}  // namespace
}  // namespace acceptance
