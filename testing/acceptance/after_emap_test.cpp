// The pages beside the e-map page after the operator has looked at it: the e-map page opened
// and left untouched, the playback page plays a camera double-clicked in its list and one
// dragged onto a pane, and a camera of the TV-wall tree dragged onto an output of the wall's
// running scheme is sent to the NVR.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The e-map tab, and the e-map page's map area (right of its trees).
constexpr int kEMapTabX = 495;
const TRect kEMapArea{600, 200, 600, 500};

// The second camera's row of the playback list, one row under the first.
constexpr int kPlaybackRowH = 24;

// The TV-wall page at 1920 x 1080: the body and its scroll bar, the scheme list's rows with
// the running scheme (the simulator's third) and its second pane far right on the canvas.
constexpr TRect kWallBody{526, 36, 1160, 1012};
constexpr int kWallBarY = kWallBody.y + kWallBody.h - 7;
constexpr int kSchemeRowX = 1745, kSchemeRowY0 = 47, kSchemeRowH = 26, kRunningScheme = 3;
constexpr int kWallCanvasW = 2000;
const TRect kRunningPane2{1550, 700, 300, 200};
constexpr int kWallTreeRowH = 26;

uint32_t Key(const std::vector<uint8_t>& b) {
    return b.size() >= 4 ? uint32_t(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) : 0;
}

// The saves of the running scheme that carry a camera of `device` in pane entry 2.
bool SavedWithCameraInPane2(const std::string& log, uint8_t device) {
    constexpr size_t kPanesAt = 42, kPaneSize = 36;
    for (const auto& r : corvane_test::SimRequestsOf(log, NC_NVR40_SAVE_TVWALL_STYLE_REQ))
        if (Key(r.body) == kRunningScheme && r.body.size() > kPanesAt + kPaneSize &&
            r.body[kPanesAt + kPaneSize] == device)
            return true;
    return false;
}

bool Retry(const std::function<void()>& act, const std::function<bool()>& done, int each = 2000, int total = 30000) {
    return corvane_test::WaitUntil(
        [&] {
            act();
            return corvane_test::WaitUntil(done, each, 100);
        },
        total, 10);
}

TEST(AfterEMap, PlaybackByDoubleClickAndDragAndATvWallDropStillWork) {
    corvane_test::CTempDir dir("acc_after_emap");
    const std::string log = dir.File("requests.log");
    TSimSpec sim = PlaybackSim("1400:" + std::to_string(TodaysStart()), log);
    sim.args.insert(sim.args.end(), {"--decoder", "200:Wall:online:127.0.0.1:4"});
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(LogInWithTree(s));

    // The e-map page shown, then left for the playback page without a touch.
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kEMapTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kEMapArea) > 0.2; }, 30000, 100))
        << "the e-map page does not show";
    ASSERT_TRUE(s.OpenPlaybackList()) << "the playback list's NVR row does not open";

    // A double click on the first camera plays it in the first pane.
    ASSERT_TRUE(PlayFirstCamera(s, log));
    const size_t starts = Requests(log, NC_NVR30_START_PLAYREC_REQ);

    // The second camera dragged onto the fourth pane plays there.
    const TRect pane4 = PlaybackPane(3);
    const TRect inside4{pane4.x + 40, pane4.y + 40, pane4.w - 80, pane4.h - 100};
    ASSERT_TRUE(Retry(
        [&] {
            s.Screen().Drag(kPlaybackListX, kPlaybackFirstCameraY + kPlaybackRowH, pane4.CenterX(), pane4.CenterY());
        },
        [&] { return Requests(log, NC_NVR30_START_PLAYREC_REQ) > starts; }, 6000))
        << "the dragged camera is not asked to play";
    EXPECT_TRUE(WaitMovingVideo(s, inside4)) << "the fourth pane shows no recorded video";
    s.Keep("after_emap_playback");

    // The TV-wall page: the NVR becomes the wall's NVR, its running scheme is chosen and
    // scrolled to its second pane.
    const TShot playback = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playback, kPlaybackBody) > 0.2; }, 30000, 100))
        << "the TV-wall page does not show";
    const TRect schemeList{1700, 37, 210, 700};
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(empty, schemeList) > 0.02; }))
        << "the NVR's wall schemes do not show";
    const TShot first = s.Screen().Shot();
    const int runningRowY = kSchemeRowY0 + (kRunningScheme - 1) * kSchemeRowH;
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kSchemeRowX, runningRowY); },
                      [&] { return s.Screen().Shot().Changed(first, kWallBody) > 0.01; }))
        << "the running scheme does not show";
    s.Screen().Drag(kWallBody.x + 40, kWallBarY, kWallBody.x + kWallBody.w + 100, kWallBarY);
    const int scroll = kWallCanvasW - kWallBody.w;
    const TRect pane2{kWallBody.x + kRunningPane2.x - scroll, kWallBody.y + kRunningPane2.y, kRunningPane2.w,
                      kRunningPane2.h};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(pane2, 8) >= 2; }, 30000, 100))
        << "the scheme's second pane does not come into view";

    // The tree unfolds to the cameras; the second camera dropped on the second pane is saved
    // into the scheme.
    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeExpandX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01; }))
        << "the NVR's row of the TV-wall tree does not unfold";
    const TShot groups = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeEncodersExpandX, kWallTreeEncodersY); },
                      [&] { return s.Screen().Shot().Changed(groups, kWallTreeUnderEncoders) > 0.01; }))
        << "the encoders group does not open";
    s.Screen().Drag(kWallTreeNvrX + 20, kWallTreeEncodersY + 2 * kWallTreeRowH, pane2.CenterX(), pane2.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return SavedWithCameraInPane2(log, 2); }, 30000, 100))
        << "the camera dropped on the wall's output is not sent to the NVR";
    s.Keep("after_emap_tv_wall");
}

}  // namespace
}  // namespace acceptance
