// The playback page as an operator uses it: a camera double-clicked in the playback list
// searches its day (the NVR is asked, the records fill the pane's time scale), and the pane's
// play button starts the recording (the NVR is asked to play it, the pane shows moving video).
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane of four, its inside, the strip of its time scale right of the
// current day's start, and the play button of the tool bar that shows over the scale while
// the pointer is on the pane.
const TRect kPlaybackPaneInside{640, 150, 340, 300};
const TRect kScaleAfterDayStart{860, 535, 200, 25};
constexpr int kPaneToolPlayX = 548, kPaneToolY = 552;

// Today's records, one a minute from local midnight (the page searches today at first).
std::string TodaysRecords() {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
    return "1400:" + std::to_string(static_cast<long long>(mktime(&lt)));
}

bool Requested(const std::string& log, uint16_t event) {
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == event) return true;
    return false;
}

TEST(Playback, ADoubleClickedCameraSearchesItsDayAndThePlayButtonPlaysIt) {
    corvane_test::CTempDir tmp("playback");
    const std::string log = tmp.File("requests.log");
    TSimSpec sim;
    sim.records = {TodaysRecords()};
    sim.args = {"--request-log", log};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list shows no cameras";

    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_QUERY_DVSEVENT_REQ); }, 20000, 100))
        << "the NVR was not asked for the camera's records";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kScaleAfterDayStart) > 0.5; },
                                        20000, 100))
        << "the day's records do not show on the pane's time scale";
    EXPECT_FALSE(ShowsVideo(s.Screen().Shot(), kPlaybackPaneInside)) << "the pane plays before it is asked to";

    // The tool bar shows while the pointer is on the pane.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPlaybackPaneInside.CenterX(), kPlaybackPaneInside.CenterY());
            s.Screen().Click(kPaneToolPlayX, kPaneToolY);
            return corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_PLAYREC_REQ); }, 3000, 100);
        },
        20000, 100))
        << "the play button did not ask the NVR to play the recording";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPlaybackPaneInside); }, 20000, 100))
        << "the pane shows no recorded video";
    const TShot playing = s.Screen().Shot();
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPlaybackPaneInside) > 0.01; },
                                        10000, 100))
        << "the pane's picture does not move";
    s.Keep("playing");
}

}  // namespace
}  // namespace acceptance
