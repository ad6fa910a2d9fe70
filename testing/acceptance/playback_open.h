// Opening the playback page as the operator does: a simulated NVR with records whose requests
// are logged, the client logged in, the page's device list opened to the NVR's cameras, and
// the first camera played in the first pane.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {

// Inside the first of the page's four panes, clear of its title and bars.
inline const TRect kPaneInside{640, 150, 340, 300};

// Local midnight of today (the playback page asks for today's records first).
inline uint32_t TodaysStart() {
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    lt.tm_hour = lt.tm_min = lt.tm_sec = 0;
    return static_cast<uint32_t>(mktime(&lt));
}

// The requests of `event` the NVR has received (its log starts again with each start).
inline size_t Requests(const std::string& log, uint16_t event) {
    size_t n = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log)) n += r.wEvent == event;
    return n;
}
inline bool Requested(const std::string& log, uint16_t event) { return Requests(log, event) > 0; }

// The simulator with `records` ("COUNT:START", one record a minute) and every request
// logged to `log`.
inline TSimSpec PlaybackSim(const std::string& records, const std::string& log) {
    TSimSpec sim;
    sim.records = {records};
    sim.args = {"--request-log", log};
    return sim;
}

// Started against `sim`, logged in, and the playback page's list opened to the cameras.
inline testing::AssertionResult StartInPlaybackList(CDeskSession& s, const TSimSpec& sim) {
    if (!s.Start(sim)) return testing::AssertionFailure() << "the session does not start";
    if (testing::AssertionResult in = LogInWithTree(s); !in) return in;
    if (!s.OpenPlaybackList()) return testing::AssertionFailure() << "the playback list shows no cameras";
    return testing::AssertionSuccess();
}

// The list's first camera double-clicked: the NVR is asked to play its records, and the first
// pane shows them within `videoMs`.
inline testing::AssertionResult PlayFirstCamera(CDeskSession& s, const std::string& log, int videoMs = 30000) {
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    if (!corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_PLAYREC_REQ); }, 30000, 100))
        return testing::AssertionFailure() << "the pane did not start playing the camera's records";
    if (!corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), kPaneInside); }, videoMs, 100))
        return testing::AssertionFailure() << "the pane shows no recorded video";
    return testing::AssertionSuccess();
}

// The first pane's digital zoom (the sixteenth button of its bar while it plays) clicked
// until its tools show in the pane's title: true once the title's `tools` change.
inline bool SwitchOnDigitalZoom(CDeskSession& s, const TRect& tools) {
    const TRect pane = PlaybackPane(0);
    const int zoomX = pane.x + 15 + 24 * 15, toolY = PlaybackPaneToolY(0);
    const TShot before = s.Screen().Shot();
    return corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(zoomX, toolY);
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, tools) > 0.2; }, 3000, 100);
        },
        30000, 10);
}

// Today's records on the simulator from midnight on, and the first camera playing them.
inline testing::AssertionResult PlayToday(CDeskSession& s, const std::string& log) {
    if (testing::AssertionResult in = StartInPlaybackList(s, PlaybackSim("1400:" + std::to_string(TodaysStart()), log));
        !in)
        return in;
    return PlayFirstCamera(s, log);
}

}  // namespace acceptance
