// A record download started from a playing pane of the playback page as a user starts it: with
// the pane bars pinned, the pane's download button shows the A and B bars on its scale, the
// start button beside it queues their range, the NVR is asked for the download, and the red
// count badge shows on the "Download Manager" button; opening the manager takes it away.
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

// The first playback pane of four, the pinned tool bar's download button and the start
// download button over the pane's scale (it shows once the download bars do).
const int kToolY = PlaybackPaneToolY(0);
constexpr int kDownloadBarsX = 692;
const int kStartDownloadX = PlaybackScaleButtonX(0, 0), kStartDownloadY = PlaybackScaleRow(0).CenterY();
// The download bars' size label on the pane's scale, left of its centre.
const TRect kScaleLabels{PlaybackScale(0).x, PlaybackScale(0).y, PlaybackScaleDayStartX() - PlaybackScale(0).x,
                         kPlaybackScaleRowH};
// The "Download Manager" button of the playback list's bottom; the badge sits in its top
// right corner.
constexpr int kDownloadManagerX = 400, kDownloadManagerY = 1034;
const TRect kManagerButton{282, 1022, 238, 26};

// Pixels of `r` in the badge's red.
int RedPixels(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = s.At(x, y);
            n += (p >> 16 & 0xFF) > 170 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
        }
    return n;
}

TEST(DownloadBadge, ADownloadStartedFromAPaneShowsItsCountOnTheDownloadManager) {
    corvane_test::CTempDir tmp("download_badge");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(
        s, PlaybackSim("120:" + std::to_string(static_cast<uint32_t>(time(nullptr)) - 3 * 3600), log)));
    ASSERT_TRUE(PlayFirstCamera(s, log, 20000));
    EXPECT_EQ(RedPixels(s.Screen().Shot(), kManagerButton), 0) << "a badge before any download";

    // The bars pinned, then the pane's download button until the A and B bars (with their
    // size in red over the scale) show.
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(kDownloadBarsX, kToolY);
            return corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), kScaleLabels) > 20; }, 3000, 100);
        },
        20000, 10))
        << "the pane's download button shows no download bars";
    s.Keep("download_bars");
    EXPECT_FALSE(Requested(log, NC_NVR30_START_DOWNLOAD_REQ)) << "a download started before the operator asked";

    s.Screen().Click(kStartDownloadX, kStartDownloadY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return Requested(log, NC_NVR30_START_DOWNLOAD_REQ); }, 30000, 100))
        << "Start Download sent nothing to the NVR";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), kManagerButton) > 40; }, 10000, 100))
        << "no count badge on the Download Manager button";
    s.Keep("download_badge");

    s.Screen().Click(kDownloadManagerX, kDownloadManagerY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return RedPixels(s.Screen().Shot(), kManagerButton) == 0; }, 10000, 100))
        << "the badge stays once the download manager is open";
}

}  // namespace
}  // namespace acceptance
