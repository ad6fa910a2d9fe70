// The playback scale let go by an operator: a drag into a day without records plays from the
// next record, and the drag after it plays from where it was let go; a dragged download
// bar's time tip names the time the bar stands at.
#include <gtest/gtest.h>

#include <cstdlib>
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

const int kScaleY = PlaybackScaleRow(0).CenterY();
constexpr uint8_t kVcrSeek = 4, kVcrHold = 1;
constexpr size_t kVcrCodeAt = 4, kVcrTimeAt = 7;

struct TVcr {
    uint8_t code;
    uint32_t time;
};
std::vector<TVcr> Vcrs(const std::string& log) {
    std::vector<TVcr> out;
    for (const auto& r : corvane_test::ReadSimRequestLog(log))
        if (r.wEvent == NC_NVR30_PLAYREC_VCRCTRL_CMD && r.body.size() >= kVcrTimeAt + 4)
            out.push_back(
                {r.body[kVcrCodeAt],
                 static_cast<uint32_t>(r.body[kVcrTimeAt] | r.body[kVcrTimeAt + 1] << 8 | r.body[kVcrTimeAt + 2] << 16 |
                                       static_cast<uint32_t>(r.body[kVcrTimeAt + 3]) << 24)});
    return out;
}

std::vector<uint32_t> Seeks(const std::string& log) {
    std::vector<uint32_t> out;
    for (const TVcr& v : Vcrs(log))
        if (v.code == kVcrSeek) out.push_back(v.time);
    return out;
}

// A drag of the scale from x0 to x1 once the pane plays and the pointer has rested on the
// scale (a press while the pane's bars are laid out again lands beside it), made again until
// it ends in a seek; the time sought, 0 for none.
uint32_t DragSeek(CDeskSession& s, const std::string& log, int x0, int x1) {
    uint32_t sought = 0;
    corvane_test::WaitUntil(
        [&] {
            const TShot playing = s.Screen().Shot();
            corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPaneInside) > 0.01; }, 30000, 200);
            s.Screen().Move(x0, kScaleY);
            TShot before = s.Screen().Shot();
            corvane_test::WaitUntil(
                [&] {
                    const TShot now = s.Screen().Shot();
                    const bool still = now.Changed(before, PlaybackScaleRow(0)) == 0;
                    before = now;
                    return still;
                },
                10000, 300);
            const size_t seen = Seeks(log).size();
            s.Screen().Drag(x0, kScaleY, x1, kScaleY);
            if (!corvane_test::WaitUntil([&] { return Seeks(log).size() > seen; }, 10000, 100)) return false;
            sought = Seeks(log).back();
            return true;
        },
        60000, 10);
    return sought;
}

TEST(PlaybackScaleDrop, TheDragAfterOneIntoADayWithoutRecordsPlaysFromWhereItWasLetGo) {
    corvane_test::CTempDir tmp("playback_scale_drop");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play today's records";
    const uint32_t today = TodaysStart();

    // To the right, into yesterday, which has no records: the pane plays from today's first.
    EXPECT_EQ(DragSeek(s, log, 900, 1100), today) << "the drag into yesterday does not play from today's first record";
    // Then 300 pixels to the left, about seven hours (a day over the scale's 1,034 pixels)
    // into today: the pane plays from there, not from the day's first record again.
    const uint32_t second = DragSeek(s, log, 1100, 800);
    s.Keep("second_drop");
    EXPECT_GT(second, today + 5 * 3600) << "the next drag plays from " << (second - today) << " s after midnight";
    EXPECT_LT(second, today + 9 * 3600) << "the next drag plays from " << (second - today) << " s after midnight";
}

TEST(PlaybackScaleDrop, AHeldDragTellsTheNvrEachSecondWhereThePaneWillPlayFrom) {
    corvane_test::CTempDir tmp("playback_held_drag");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play today's records";
    const uint32_t today = TodaysStart();

    // Held 100 pixels to the left (about two hours and twenty minutes later in the day): while
    // the button is down the NVR is told each second where the pane stands, a seek there
    // first, then (the NVR playing there) a hold at that time.
    const TShot playing = s.Screen().Shot();
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPaneInside) > 0.01; }, 30000, 200));
    s.Screen().Move(900, kScaleY);
    const size_t seen = Vcrs(log).size();
    auto positions = [&] {
        std::vector<TVcr> out;
        const std::vector<TVcr> all = Vcrs(log);
        for (size_t k = seen; k < all.size(); k++)
            if (all[k].code == kVcrSeek || all[k].code == kVcrHold) out.push_back(all[k]);
        return out;
    };
    s.Screen().Press(900, kScaleY);
    for (int x = 890; x >= 800; x -= 10) s.Screen().Move(x, kScaleY);
    const bool ticked = corvane_test::WaitUntil([&] { return positions().size() >= 2; }, 30000, 100);
    const std::vector<TVcr> held = positions();
    s.Screen().Release();
    ASSERT_TRUE(ticked) << held.size() << " positions reached the NVR while the drag was held";
    EXPECT_EQ(held[0].code, kVcrSeek) << "the first position is no seek";
    for (const TVcr& v : held) {
        EXPECT_GT(v.time, today + 3600) << "a position while held at " << v.time - today << " s after midnight";
        EXPECT_LT(v.time, today + 4 * 3600) << "a position while held at " << v.time - today << " s after midnight";
    }
}

// The pane's download bars in the scale's row: the grip of A and of B.
int DownloadBarX(int bar) {
    const TRect row = PlaybackScaleRow(0);
    return bar == 0 ? row.x + 3 * (row.w / 8 + 2) - 6 : row.x + 5 * (row.w / 8);
}
const int kBarY = PlaybackScaleRow(0).y + 16;

// The time tip above the scale: its white box's left end in the line above the row, -1
// without one. It stands 33 pixels left of the time it names.
int TipTimeX(const TShot& shot) {
    const int y = PlaybackScaleRow(0).y - 10;
    for (int x = PlaybackScaleRow(0).x; x < PlaybackScaleRow(0).x + PlaybackScaleRow(0).w; x++) {
        const uint32_t p = shot.At(x, y);
        if ((p >> 16 & 0xFF) >= 248 && (p >> 8 & 0xFF) >= 248 && (p & 0xFF) >= 248) return x + 33;
    }
    return -1;
}

TEST(PlaybackScaleDrop, ADraggedDownloadBarsTipNamesTheTimeWhereTheBarIs) {
    corvane_test::CTempDir tmp("playback_bar_tip");
    const std::string log = tmp.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(PlayToday(s, log)) << "the first camera does not play today's records";

    // The bars pinned, then the pane's download button until bars A and B show.
    s.Screen().Click(kPlaybackPinBarsX, kPlaybackPinBarsY);
    const TRect grip{DownloadBarX(0) - 5, kBarY - 5, 10, 10};
    const TShot before = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            s.Screen().Click(692, PlaybackPaneToolY(0));
            return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, grip) > 0.2; }, 3000, 100);
        },
        30000, 10))
        << "the pane's download button shows no download bars";

    for (int bar : {0, 1}) {
        SCOPED_TRACE(bar == 0 ? "bar A" : "bar B");
        const int from = DownloadBarX(bar), to = from + 120;
        s.Screen().Move(from, kBarY);
        s.Screen().Press(from, kBarY);
        for (int x = from + 8; x <= to; x += 8) s.Screen().Move(x, kBarY);
        int at = -1;
        EXPECT_TRUE(
            corvane_test::WaitUntil([&] { return std::abs((at = TipTimeX(s.Screen().Shot())) - to) <= 8; }, 10000, 100))
            << "the tip names the time at x " << at << ", the bar is at " << to;
        s.Keep(std::string("bar_tip_") + (bar == 0 ? "a" : "b"));
        s.Screen().Release();
    }
}

}  // namespace
}  // namespace acceptance
