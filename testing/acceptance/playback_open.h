// Opening the playback page as the operator does: a simulated NVR with records whose requests
// are logged, the client logged in, the page's device list opened to the NVR's cameras, and
// the first camera played in the first pane; the buttons of that pane's tool bar, the VCR
// commands they send the NVR, and the pane's picture as it moves.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {

// Inside the first of the page's four panes, clear of its title and bars.
inline const TRect kPaneInside{640, 150, 340, 300};

// The first pane's tool bar row (shown over the pane's bottom while the pointer is on the
// pane). While the pane plays the bar holds play or pause, stop, slower and faster from its
// left end, which moves with the buttons the bar shows.
inline const int kPaneToolY = PlaybackPaneToolY(0);
inline constexpr int kPaneToolPause = 13, kPaneToolFast = 86;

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

// The VCR commands that reached the NVR, oldest first: play task, code, speed step and the
// time they carry.
struct TVcr {
    uint32_t task = 0;
    uint8_t code = 0, step = 0;
    uint32_t time = 0;
};
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline std::vector<TVcr> VcrCommands(const std::string& log) {
    std::vector<TVcr> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= 11)
            out.push_back({Le32(r.body, 0), r.body[4], r.body[6], Le32(r.body, 7)});
    return out;
}
// Waits for a command of `code` after the first `seen` ones; with `task`, one for that play
// task only (the client pauses and stops a task no pane plays with the same command).
inline bool WaitVcr(const std::string& log, size_t seen, uint8_t code, TVcr* out = nullptr, uint32_t task = 0) {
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

// The left end of the first pane's tool bar, the first dark pixel of its row from the page's
// light background left of the pane.
inline int ToolBarLeft(const TShot& shot) {
    for (int x = 500; x < 560; x++) {
        const uint32_t p = shot.At(x, kPaneToolY);
        if (((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) return x;
    }
    return 534;
}

// The pointer brought onto the first pane from elsewhere, until the pane's tool bar shows over
// the pane's bottom (within `timeoutMs`).
inline bool ShowPaneToolBar(CDeskSession& s, int timeoutMs = 30000) {
    const TRect bar{kPaneInside.x - 120, kPaneToolY - 6, 240, 12};
    const TShot before = s.Screen().Shot();
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, bar) > 0.05; }, timeoutMs, 100);
}

// Clicks a button of the first pane's tool bar, with the pointer on the pane first so that
// the bar shows; `offset` from the bar's left end, or at `x` when not negative. False when the
// bar's left end does not come left of 540.
inline bool ClickPaneTool(CDeskSession& s, int offset, int x = -1) {
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    if (x < 0) {
        if (!corvane_test::WaitUntil([&] { return ToolBarLeft(s.Screen().Shot()) < 540; }, 30000, 100)) return false;
        x = ToolBarLeft(s.Screen().Shot()) + offset;
    }
    s.Screen().Move(x, kPaneToolY);
    s.Screen().Click(x, kPaneToolY);
    return true;
}

// Recorded video on a pane within `timeoutMs`: its picture moves between two looks that both
// show many colours. A ready pane's play button has many colours too, but stands still, and a
// started pane stays black until its first frame has been decoded.
inline bool WaitMovingVideo(CDeskSession& s, const TRect& inside, int timeoutMs = 30000) {
    TShot last = s.Screen().Shot();
    return corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            const bool moving = ShowsVideo(now, inside) && ShowsVideo(last, inside) && now.Changed(last, inside) > 0.01;
            last = now;
            return moving;
        },
        timeoutMs, 100);
}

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
