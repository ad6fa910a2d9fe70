// The playback scale held in a drag before the camera's first record: the pane will play from
// that record once the scale is let go, and the time tip over the scale names that time, not
// the earlier time dragged to: two drags held at different times before the record show the
// same tip, and each ends in a seek to the record's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane of four: its inside and the row of its time scale below the panes.
const int kScaleY = PlaybackScaleRow(0).CenterY();
constexpr int kScaleGrabX = 700;
// The time tip over the scale's centre line, where it stays while the scale is dragged: the
// inside of its box, its text.
const TRect kTip{PlaybackScaleDayStartX() - 34, PlaybackScaleRow(0).y - 15, 68, 14};
// The pane's tool bar over its bottom rows, and its time scale (the clock and the picture
// above them move; these do not once laid out).
const TRect kToolBarArea{PlaybackPane(0).x - 2, PlaybackPaneToolY(0) - 15, PlaybackPane(0).w + 4, 31};
const TRect kScaleArea = PlaybackScaleRow(0);
// The seek of the VCR command (its code) and where its time lies in the request.
constexpr uint8_t kVcrSeek = 4;
constexpr size_t kVcrCodeAt = 4, kVcrTimeAt = 7;

std::vector<uint32_t> Seeks(const std::string& log) {
    std::vector<uint32_t> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= kVcrTimeAt + 4 &&
            r.body[kVcrCodeAt] == kVcrSeek)
            out.push_back(r.body[kVcrTimeAt] | r.body[kVcrTimeAt + 1] << 8 | r.body[kVcrTimeAt + 2] << 16 |
                          static_cast<uint32_t>(r.body[kVcrTimeAt + 3]) << 24);
    return out;
}

// Real input, the button held between the calls.
void Xdo(const CXScreen& screen, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "DISPLAY=" + screen.Display(), "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    corvane_test::RunProgram(argv);
}

// Of the tip's box: its light background covers most of it while it shows.
bool TipShown(const TShot& s) {
    int light = 0;
    for (int y = kTip.y; y < kTip.y + kTip.h; ++y)
        for (int x = kTip.x; x < kTip.x + kTip.w; ++x) {
            const uint32_t p = s.At(x, y);
            light += (p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 230 && (p & 0xFF) > 230;
        }
    return light > kTip.w * kTip.h / 2;
}

// Holds a drag of the scale `dx` pixels to the right (the view to earlier times) and returns
// the screen while held; the drag ends when the button is let go by Release.
TShot HoldDrag(CDeskSession& s, int dx) {
    CXScreen& screen = s.Screen();
    // The pointer rests on the scale until the pane's bars, which show when the pointer comes
    // over the pane, have been laid out and stand still: on a busy machine a press made while
    // they come lands beside the scale and drags nothing.
    Xdo(screen, {"mousemove", std::to_string(kScaleGrabX), std::to_string(kScaleY)});
    TShot before = screen.Shot();
    corvane_test::WaitUntil(
        [&] {
            const TShot now = screen.Shot();
            const bool still = now.Changed(before, kToolBarArea) == 0 && now.Changed(before, kScaleArea) == 0;
            before = now;
            return still;
        },
        30000, 400);
    Xdo(screen, {"mousedown", "1"});
    for (int i = 1; i <= 8; ++i)
        Xdo(screen, {"mousemove", std::to_string(kScaleGrabX + dx * i / 8), std::to_string(kScaleY), "sleep", "0.04"});
    // The tip follows the pointer: it is nudged by a pixel until the tip shows (a refresh of
    // the pane after the last seek may take it away for a moment).
    TShot held;
    int nudge = 0;
    corvane_test::WaitUntil(
        [&] {
            held = screen.Shot();
            if (TipShown(held)) return true;
            Xdo(screen, {"mousemove", std::to_string(kScaleGrabX + dx + (++nudge % 2)), std::to_string(kScaleY)});
            return false;
        },
        15000, 200);
    // Then its text once the last move has reached it.
    corvane_test::WaitUntil(
        [&] {
            const TShot now = screen.Shot();
            const bool still = now.Changed(held, kTip) == 0;
            held = now;
            return still;
        },
        15000, 300);
    return held;
}

void Release(CDeskSession& s) { Xdo(s.Screen(), {"mouseup", "1"}); }

TEST(PlaybackDragTip, ADragBeforeTheFirstRecordTipsTheRecordsStart) {
    const time_t now = time(nullptr);
    corvane_test::CTempDir tmp("playback_drag_tip");
    const std::string log = tmp.File("requests.log");
    // Half an hour of records, one a minute, that started half an hour ago.
    const uint32_t firstStart = static_cast<uint32_t>(now) - 1800;
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("30:" + std::to_string(firstStart), log)));
    ASSERT_TRUE(PlayFirstCamera(s, log, 20000));

    std::vector<TShot> tips;
    for (int dx : {200, 320}) {
        // A drag whose press the scale did not take (on a busy machine it may come while the
        // pane is laid out again after the last seek) shows the pointer's time where the
        // pointer is, not the held tip: it is made again, at most three times.
        TShot held;
        bool shown = false;
        size_t seeks = 0;
        for (int attempt = 0; attempt < 3 && !shown; attempt++) {
            // The pane plays (again, after the last seek) before the scale is taken.
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            const TShot playing = s.Screen().Shot();
            ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPaneInside) > 0.01; },
                                                30000, 200))
                << "the pane does not play before the drag of " << dx << " pixels";
            seeks = Seeks(log).size();
            held = HoldDrag(s, dx);
            Release(s);
            shown = TipShown(held);
            if (!shown) corvane_test::WaitUntil([&] { return Seeks(log).size() > seeks; }, 10000, 100);
        }
        s.Keep("drag_tip_held_" + std::to_string(dx));
        EXPECT_TRUE(shown) << "no time tip while the scale is held " << dx << " pixels on";
        tips.push_back(held);
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return Seeks(log).size() > seeks; }, 30000, 100))
            << "the drag of " << dx << " pixels ended in no seek";
        const auto all = Seeks(log);
        if (all.size() > seeks) {
            EXPECT_EQ(all.back(), firstStart) << "the pane does not play from the first record";
        }
    }
    // Both name the record's start, not the times dragged to.
    EXPECT_EQ(tips[0].Changed(tips[1], kTip), 0) << "the tips of the two drags name different times";
}

}  // namespace
}  // namespace acceptance
