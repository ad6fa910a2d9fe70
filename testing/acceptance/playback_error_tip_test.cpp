// A playback the NVR refuses: the pane's screen says why in red under an error icon for five
// seconds, the text's tip showing while the pointer rests on it; then the text goes with its
// tip, and the pane offers its play button where the text was, without the old tip over it.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/playback_open.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The middle of the first pane's screen, where the error text and the play button show.
TRect ScreenMiddle() {
    const TRect p = PlaybackPane(0);
    return {p.CenterX() - 150, p.CenterY() - 50, 300, 100};
}

bool Red(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; }
bool White(uint32_t p) { return ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220; }

// The red text's middle in `r`, or x -1 when there is too little red.
struct TAt {
    int x = -1, y = -1;
};
TAt RedMiddle(const TShot& s, const TRect& r) {
    long sx = 0, sy = 0, n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++)
            if (Red(s.At(x, y))) sx += x, sy += y, ++n;
    if (n < 30) return TAt{};
    return TAt{int(sx / n), int(sy / n)};
}
int Whites(const TShot& s, const TRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) n += White(s.At(x, y));
    return n;
}

// A shown tooltip: a mapped window without a title, one line high, near (x, y).
bool TipNear(const CXScreen& screen, int x, int y) {
    for (const TWindow& w : screen.Windows())
        if (w.title.empty() && w.rect.h > 8 && w.rect.h < 50 && w.rect.w > 20 && w.rect.x < x + 60 &&
            w.rect.x + w.rect.w > x - 60 && w.rect.y > y - 80 && w.rect.y < y + 80)
            return true;
    return false;
}

TEST(PlaybackErrorTip, TheErrorTextsTipGoesWithTheTextAndLeavesThePlayButtonFree) {
    corvane_test::CTempDir tmp("playback_error_tip");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(s, PlaybackSim("120:" + std::to_string(TodaysStart()), log)));
    // The pane's start, which follows its day's records by itself, is refused.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "record-fail play 1"), "ok");
    s.Screen().DoubleClick(kPlaybackListX, kPlaybackFirstCameraY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the pane did not ask the NVR to play";

    // The text shows; the pointer rests on it until its tip shows.
    const TRect middle = ScreenMiddle();
    TAt text;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            text = RedMiddle(s.Screen().Shot(), middle);
            return text.x >= 0;
        },
        30000, 50))
        << "the refused playback shows no error text on the pane";
    s.Screen().Move(text.x - 1, text.y);
    s.Screen().Move(text.x, text.y);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return TipNear(s.Screen(), text.x, text.y); }, 4000, 50))
        << "the error text shows no tip under the resting pointer";
    s.Keep("error_tip");

    // Five seconds on: the text has gone and the play button shows under the still pointer,
    // and the text's tip has gone with it.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return RedMiddle(shot, middle).x < 0 && Whites(shot, middle) > 150;
        },
        30000, 100))
        << "the error text does not give way to the play button";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return !TipNear(s.Screen(), text.x, text.y); }, 3000, 100))
        << "the error text's tip stays over the play button";
    s.Keep("play_button_free");
}

}  // namespace
}  // namespace acceptance
