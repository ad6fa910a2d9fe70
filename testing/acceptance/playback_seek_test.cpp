// The playback scale dragged as a new user drags it: past the day's last record, into the
// hours still to come, the pane does not seek there (the NVR is asked for no such time) and
// keeps playing what it played.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The first playback pane of four: its inside and the row of its time scale.
const int kScaleY = PlaybackScaleRow(0).CenterY();
// The seek of the VCR command (its code) and where its time lies in the request.
constexpr uint8_t kVcrSeek = 4;
constexpr size_t kVcrCodeAt = 4, kVcrTimeAt = 7;

// The latest time of a seek that reached the NVR; 0 for none.
uint32_t LatestSeek(const std::string& log) {
    uint32_t latest = 0;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= kVcrTimeAt + 4 &&
            r.body[kVcrCodeAt] == kVcrSeek) {
            const uint32_t t = r.body[kVcrTimeAt] | r.body[kVcrTimeAt + 1] << 8 | r.body[kVcrTimeAt + 2] << 16 |
                               static_cast<uint32_t>(r.body[kVcrTimeAt + 3]) << 24;
            latest = t > latest ? t : latest;
        }
    return latest;
}

TEST(PlaybackSeek, ADragPastTheLastRecordIntoTheFutureSeeksNowhere) {
    corvane_test::CTempDir tmp("playback_seek");
    const std::string log = tmp.File("requests.log");
    // Two hours of records, one a minute, that ended an hour ago.
    const uint32_t now = static_cast<uint32_t>(time(nullptr));
    const uint32_t firstStart = now - 3 * 3600, lastEnd = now - 3600;
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("120:" + std::to_string(firstStart), log)));
    ASSERT_TRUE(PlayFirstCamera(s, log));

    // The scale pulled far to the left: its centre passes the last record and the clock.
    s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
    s.Screen().Drag(1060, kScaleY, 620, kScaleY);
    EXPECT_FALSE(corvane_test::WaitUntil([&] { return LatestSeek(log) > lastEnd; }, 5000, 100))
        << "the pane was sent to a time after its last record";
    s.Keep("after_drag_into_the_future");
    const TShot after = s.Screen().Shot();
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(after, kPaneInside) > 0.01; }, 30000, 100))
        << "the pane no longer plays";
}

}  // namespace
}  // namespace acceptance
