// Pause and play again after the pane has played for a while: the picture moves on at once,
// not only once the stream after the pause has sent as much as the one before it.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane's inside and its tool bar (play or pause at the bar's left end).
const TRect kPaneInside{640, 150, 340, 300};
const int kPaneToolY = PlaybackPaneToolY(0);
constexpr int kPaneToolPause = 13;

uint32_t TodaysStart() {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
    return static_cast<uint32_t>(mktime(&lt));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The codes of the VCR commands that reached the NVR, oldest first, and their play tasks.
struct TVcr {
    uint32_t task = 0;
    uint8_t code = 0;
};
std::vector<TVcr> VcrCommands(const std::string& log) {
    std::vector<TVcr> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= 11)
            out.push_back({Le32(r.body, 0), r.body[4]});
    return out;
}
bool WaitVcr(const std::string& log, size_t seen, uint8_t code, TVcr* out = nullptr, uint32_t task = 0) {
    return corvane_test::WaitUntil(
        [&] {
            const std::vector<TVcr> all = VcrCommands(log);
            for (size_t i = seen; i < all.size(); i++)
                if (all[i].code == code && (task == 0 || all[i].task == task)) {
                    if (out) *out = all[i];
                    return true;
                }
            return false;
        },
        30000, 100);
}

bool Requested(const std::string& log, uint16_t event) {
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == event) return true;
    return false;
}

// The left end of the pane's tool bar: the first dark pixel of its row.
int ToolBarLeft(const TShot& shot) {
    for (int x = 500; x < 560; x++) {
        const uint32_t p = shot.At(x, kPaneToolY);
        if (((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) return x;
    }
    return 534;
}

bool ClickPause(CDeskSession& s) {
    const TRect bar{kPaneInside.x - 120, kPaneToolY - 6, 240, 12};
    const TShot before = s.Screen().Shot();
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, bar) > 0.05; }, 5000, 100);
    if (!corvane_test::WaitUntil([&] { return ToolBarLeft(s.Screen().Shot()) < 540; }, 30000, 100)) return false;
    const int x = ToolBarLeft(s.Screen().Shot()) + kPaneToolPause;
    s.Screen().Move(x, kPaneToolY);
    s.Screen().Click(x, kPaneToolY);
    return true;
}

bool WaitMovingVideo(CDeskSession& s, int ms) {
    TShot last = s.Screen().Shot();
    return corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            const bool moving = ShowsVideo(now, kPaneInside) && now.Changed(last, kPaneInside) > 0.01;
            last = now;
            return moving;
        },
        ms, 100);
}

TEST(Playback, AfterPlayingAWhileAPausedPanePlaysOnAtOnceWhenResumed) {
    corvane_test::CTempDir tmp("playback_resume");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    TSimSpec sim;
    sim.records = {"1400:" + std::to_string(TodaysStart())};
    sim.args = {"--request-log", log};
    ASSERT_TRUE(s.Start(sim) && s.LogIn() && s.WaitTreeFilled() && s.OpenPlaybackList())
        << "the playback list shows no cameras";
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_PLAYREC_REQ); }, 30000, 100))
        << "the pane did not start playing once its day's records had arrived";
    ASSERT_TRUE(WaitMovingVideo(s, 30000)) << "the pane shows no recorded video";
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
        // The pointer leaves the pane, and its tool bar has gone before the picture is watched.
        s.Screen().Move(kPlaybackListX, 900);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(WaitMovingVideo(s, 3000)) << "round " << round << ": the picture stays still after play";
    }
    s.Keep("resumed");
}

}  // namespace
}  // namespace acceptance
