// The playing pane's tool bar on the playback page as a new user tries it: the Faster
// button keeps its icon while the pointer is on it, and Decoder Status opens a window that
// shows every line of the pane's decoding figures.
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

// The first playback pane of four and the row of the tool bar that shows over its bottom
// while the pointer is on the pane, from the pane's left edge; its buttons from the first,
// 24 pixels apart, while the pane plays: play, stop, slower, faster, ... and Decoder Status
// the fifteenth.
const int kToolY = PlaybackPaneToolY(0);
constexpr int kToolStep = 24;
const int kToolFirstX = PlaybackPane(0).x + 1 + kToolStep / 2;
constexpr int kToolFast = 3, kToolDecoderStatus = 14;

// The pane's tool bar shows: its first button's place is no longer the page's background.
bool ToolBarShown(const TShot& shot) {
    const uint32_t p = shot.At(kToolFirstX - 5, kToolY);
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// Share of the pixels of `r` in the tool bar buttons' hover colour.
double HotShare(const TShot& shot, const TRect& r) {
    constexpr uint32_t kHot = 0x3A4048;
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) n += shot.At(x, y) == kHot;
    return double(n) / (r.w * r.h);
}

TEST(PlaybackTools, FasterKeepsItsIconUnderThePointerAndDecoderStatusShowsEveryLine) {
    corvane_test::CTempDir tmp("playback_tools");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInPlaybackList(
        s, PlaybackSim("120:" + std::to_string(static_cast<uint32_t>(time(nullptr)) - 3 * 3600), log)));
    ASSERT_TRUE(PlayFirstCamera(s, log));

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Move(kPaneInside.CenterX(), kPaneInside.CenterY());
            s.Screen().Move(kPaneInside.CenterX() + 5, kPaneInside.CenterY() + 5);
            return corvane_test::WaitUntil([&] { return ToolBarShown(s.Screen().Shot()); }, 2000, 100);
        },
        30000, 10))
        << "the pane's tool bar does not show";

    // The pointer on Faster: its face takes the hover colour, and its icon stays on it.
    const int fast = kToolFirstX + kToolFast * kToolStep;
    s.Screen().Move(fast, kToolY);
    const TRect face{fast - 6, kToolY - 6, 12, 12};
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return HotShare(shot, face) > 0.2 && shot.Colours(face, 8) >= 3;
        },
        30000, 100))
        << "the Faster button shows a flat square under the pointer";
    s.Keep("faster_hover");

    // Decoder Status: its window lists every figure, the last line (audio loss) included.
    const int status = kToolFirstX + kToolDecoderStatus * kToolStep;
    s.Screen().Move(status, kToolY);
    s.Screen().Click(status, kToolY);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("DecoderStatusWnd", 30000, &wnd)) << "Decoder Status opens no window";
    const TRect firstLine{wnd.rect.x + 8, wnd.rect.y + 34, wnd.rect.w - 16, 18};
    const TRect lastLine{wnd.rect.x + 8, wnd.rect.y + 270, wnd.rect.w - 16, 20};
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return DarkTextWidth(shot, firstLine, 0x606060) > 150 && DarkTextWidth(shot, lastLine, 0x606060) > 150;
        },
        30000, 100))
        << "the Decoder Status window does not show all its lines";
    s.Keep("decoder_status");
}

}  // namespace
}  // namespace acceptance
