/*
 * Checks what a play window does around its picture: where the picture is placed, when lost frames
 * call for a lower video rate, and what the overlay paints. The loss watch is fed running totals,
 * one sample a second, and answers NONE, NOTIFY or REDUCE. The last test hands such verdicts
 * straight to a pane, with a fake environment and play window counting the calls, to see which
 * streams are really lowered.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/liveview/pane_loss_watch.h"
#include "client/liveview/pane_play_fit.h"
#include "client/liveview/pane_play_overlay.h"
#include "compat/draw/surface.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ASPECT with 1920 x 800 in 640 x 360: the width limits, the height is 640 * 800 / 1920 = 266, and
// (360 - 266) / 2 = 47 is left above. NATIVE centres a picture that fits. For a larger one the
// last flag decides: 1920 x 1200 becomes 576 x 360 from x = 32 when it is set, and is stretched
// over the region when it is not.
TEST(PanePlayFit, DisplayModes) {
    const RECT region{0, 0, 640, 360};
    struct {
        int mode, vw, vh;
        bool four;
        RECT want;
    } cases[] = {
        {PANE_DISPLAY_FILL, 320, 240, false, {0, 0, 640, 360}},
        {PANE_DISPLAY_ASPECT, 320, 240, false, {80, 0, 560, 360}},
        {PANE_DISPLAY_ASPECT, 1920, 800, false, {0, 47, 640, 313}},
        {PANE_DISPLAY_NATIVE, 320, 240, false, {160, 60, 480, 300}},
        {PANE_DISPLAY_NATIVE, 1920, 1080, true, {0, 0, 640, 360}},
        {PANE_DISPLAY_NATIVE, 1920, 1080, false, {0, 0, 640, 360}},
        {PANE_DISPLAY_NATIVE, 1920, 1200, true, {32, 0, 608, 360}},
        {PANE_DISPLAY_NATIVE, 1920, 1200, false, {0, 0, 640, 360}},
        // No picture size: the region, never a division by zero.
        {PANE_DISPLAY_ASPECT, 0, 0, false, {0, 0, 640, 360}},
        {PANE_DISPLAY_NATIVE, 320, 0, true, {0, 0, 640, 360}},
    };
    for (auto& c : cases) {
        RECT r = FitPlayRect(region, c.mode, c.vw, c.vh, c.four);
        EXPECT_TRUE(Same(r, c.want)) << c.mode << " " << c.vw << "x" << c.vh << ": " << r.left << "," << r.top << ","
                                     << r.right << "," << r.bottom;
    }
    // An empty region comes back as it is; its height of 0 must not be used as a divisor either.
    EXPECT_TRUE(Same(FitPlayRect(RECT{5, 5, 5, 5}, PANE_DISPLAY_ASPECT, 320, 240, false), RECT{5, 5, 5, 5}));
}

// Counters of one sample a second: `received` frames, `lostPct` percent of them lost.
struct Feed {
    uint32_t received = 0, lost = 0;
    CPaneLossWatch::EAction Step(CPaneLossWatch& w, uint32_t frames, uint32_t lostFrames) {
        received += frames;
        lost += lostFrames;
        return w.Sample(received, lost);
    }
};

// The first sample can only set the starting point, so five high seconds need six samples.
// SetPending makes the next high second answer REDUCE, which also clears the pending mark and the
// count.
TEST(PaneLossWatch, FiveHighSecondsNotifyThenTheNextReduces) {
    CPaneLossWatch w;
    Feed f;
    EXPECT_EQ(f.Step(w, 0, 0), CPaneLossWatch::NONE);  // baseline
    for (int s = 1; s <= 4; s++) EXPECT_EQ(f.Step(w, 25, 5), CPaneLossWatch::NONE) << s;
    EXPECT_EQ(f.Step(w, 25, 5), CPaneLossWatch::NOTIFY);  // second 5
    w.SetPending();
    EXPECT_EQ(f.Step(w, 25, 5), CPaneLossWatch::REDUCE);  // second 6
    EXPECT_FALSE(w.Pending());
    EXPECT_EQ(w.Count(), 0);
    EXPECT_TRUE(CPaneLossWatch::Asks(true, 10243));
    EXPECT_FALSE(CPaneLossWatch::Asks(false, 10243));  // sub stream
    EXPECT_FALSE(CPaneLossWatch::Asks(true, 10242));
}

TEST(PaneLossWatch, ASecondWithoutFramesBreaksTheRun) {
    CPaneLossWatch w;
    Feed f;
    f.Step(w, 0, 0);
    for (int s = 0; s < 4; s++) f.Step(w, 25, 5);
    // Without this empty second the next high one would be the fifth and notify. With it, five new
    // ones are needed.
    EXPECT_EQ(f.Step(w, 0, 0), CPaneLossWatch::NONE);  // writes 0 into the ring
    for (int s = 0; s < 4; s++) EXPECT_EQ(f.Step(w, 25, 5), CPaneLossWatch::NONE);
    EXPECT_EQ(f.Step(w, 25, 5), CPaneLossWatch::NOTIFY);
    // Low loss never notifies; counters that went back (a new decoder) end the sample.
    CPaneLossWatch low;
    Feed g;
    g.Step(low, 0, 0);
    // 3 lost beside 25 received stays below the limit, while 5 beside 25 is above it.
    for (int s = 0; s < 10; s++) EXPECT_EQ(g.Step(low, 25, 3), CPaneLossWatch::NONE);
    // The totals fall from 250 to 0 here; an unchecked unsigned difference would be 4294967046
    // frames.
    EXPECT_EQ(low.Sample(0, 0), CPaneLossWatch::NONE);
}

// The overlays draw into the context the renderer hands its draw callback (its pitch in
// pixels), here that of the renderer's own back surface.
TEST(PaneOverlay, RecordMarkAndDragRectangle) {
    auto back = corvane::draw::Surface::Create(corvane::draw::SurfaceFormat::Rgb32, 100, 80);
    ASSERT_TRUE(back);
    corvane::draw::DrawContext dc = back->Context(nullptr, 352, 288);
    // Index i is y * 100 + x and takes the rows as packed, 100 pixels of 4 bytes each.
    auto px = [&](size_t i) {
        uint32_t p;
        std::memcpy(&p, back->Bits() + i * 4, 4);
        return p;
    };
    TPaneOverlayState s;
    EXPECT_FALSE(CPaneOverlay::NeedsDrawing(s));
    s.bRecordMark = true;
    s.nMouseMode = 2;
    s.bRectDrawing = true;
    // The drag runs from upper right to lower left, so the corners must be put in order before
    // drawing: left is 20 and top is 10, although the drag began at x = 90.
    s.ptStart = {90, 10};
    s.ptNow = {20, 150};  // beyond the frame: clipped
    EXPECT_TRUE(CPaneOverlay::NeedsDrawing(s));
    CPaneOverlay::Draw(s, &dc);
    EXPECT_EQ(px(70 * 100 + 5), 0xFFE02020u);   // the mark, lower left
    EXPECT_EQ(px(10 * 100 + 20), 0xFF00FF00u);  // the rectangle's top edge
    // Inside the rectangle nothing is painted: it is an outline, not a filled area.
    EXPECT_EQ(px(40 * 100 + 50), 0u);
    // A null context must be accepted without a crash; there is no result to compare.
    CPaneOverlay::Draw(s, nullptr);
}

}  // namespace

#include "client/liveview/tests/fake_body_owner.h"

namespace {

// Stands in for the NVR side and counts the requests. The channel entry is copied because it
// arrives by reference and is read after the call.
struct LossEnv : FakePaneEnv {
    int cleared = 0, reduced = 0;
    bool reduces = true;
    TNcChnEntry last{};
    void ClearViewFlag(uint16_t, uint8_t) override { cleared++; }
    bool NvrReducesVideoRate(uint16_t) override { return reduces; }
    int ReduceVideoRate(uint16_t, const TNcChnEntry& c) override {
        reduced++;
        last = c;
        return 0;
    }
};

struct PendingPlay : FakePlayWnd {
    int due = 0;
    void ReductionDue() override { due++; }
};

// Only minor 0 with version 10243 gets a reduction; a different minor or version 10242 gets none,
// even though the REDUCE verdict arrives. The view flag is cleared once over both verdicts in each
// case.
TEST(PaneLossVerdict, MainStreamOfANewNvrIsLowered) {
    struct {
        uint8_t minor;
        uint16_t version;
        int due, reduced;
    } cases[] = {{0, 10243, 1, 1}, {1, 10243, 0, 0}, {0, 10242, 0, 0}};
    for (auto c : cases) {
        // The pane is given the addresses of env, play and info, so it is declared last and
        // destroyed first.
        LossEnv env;
        env.version = c.version;
        PendingPlay play;
        TPaneBrowseInfo info;
        CMonitorBodyPaneUI pane(&env);
        pane.AttachPlayWnd(&play, &info);
        info.nState = PANE_VIEWING;
        info.wNvrInsId = 1;
        info.byDevId = 4;
        info.byChnId = 2;
        info.byMinor = c.minor;
        pane.OnLossVerdict(CPaneLossWatch::NOTIFY, 5);
        pane.OnLossVerdict(CPaneLossWatch::REDUCE, 5);
        EXPECT_EQ(play.due, c.due) << c.minor << " " << c.version;
        EXPECT_EQ(env.cleared, 1);  // with any version
        EXPECT_EQ(env.reduced, c.reduced);
        if (c.reduced) {
            // Device 4 and channel 2 differ, so swapping the two in the request would show.
            EXPECT_EQ(env.last.tDevNo.byDevId, 4);
            EXPECT_EQ(env.last.byChnIdx, 2);
            EXPECT_EQ(env.last.bValid, 1);
        }
    }
}

}  // namespace
