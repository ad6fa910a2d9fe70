#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/playback/playback_scale.h"
#include "client/uikit/client_notify.h"
#include "client/playback/tests/playback_fixture.h"
#include "testing/support/test_support.h"

namespace {

constexpr uint32_t kRecord = 0xFF519ECA, kOwn = 0xFF4E0091, kEvent = 0xFFF04A3E, kTag = 0xFFF58300, kBack = 0xFF131419,
                   kBlack = 0xFF000000, kSynopsis = 0xFF3DFF01, kSearch = 0xFFFFFF00;

struct Posted {
    std::string name;
    uint32_t wParam;
};

struct ScaleFixture : ::testing::Test {
    UtcZone utc;
    TPlaybackContext ctx;
    CPlaybackScaleUI scale{&ctx, 1};
    std::vector<Posted> posted;

    void SetUp() override {
        scale.SetPos(0, 0, 80 + 960, 28);
        scale.SetNotify([this](const std::string& n, uint32_t w, int pane) {
            EXPECT_EQ(pane, 1);
            posted.push_back({n, w});
        });
        TPlaybackPlayerInfo& p = ctx.m_atPane[0];
        p.m_nYear = 2026;
        p.m_nMonth = 12;
        p.m_nDay = 1;
    }
    uint32_t At(const corvane::win32::Image& img, int x, int y) {
        return img.pixels[static_cast<size_t>(y) * img.width + x];
    }
};

}  // namespace

// One day centred on midnight of 1 December: a record of 30 November running past midnight
// is cut at the end of its day; the next day's record, events, a tag and a record in its own
// colour are drawn where their times fall (90 s a pixel).
TEST_F(ScaleFixture, RecordLayerPixels) {
    TPlaybackPlayerInfo& p = ctx.m_atPane[0];
    TNvrRecItem late = Rec(kDay - 3600, kDay + 3600);
    p.AddDayRecords(2026, 11, 30, &late, 1, 0);
    TNvrRecEvent ev[] = {Event(kDay - 3000, kDay - 2500, 0), Event(kDay - 2000, kDay - 1900, 2)};
    p.AddDayEvents(2026, 11, 30, ev, 2, 0);
    TRecTagInfo tag = Tag(kDay - 1000);
    p.AddDayTags(2026, 11, 30, &tag, 1, 0);
    scale.SetView(kDay - 43200, 1);

    corvane::win32::Image img;
    scale.DrawRecordLayer(&img);
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 28);
    EXPECT_EQ(At(img, 430, 15), kBack);
    EXPECT_EQ(At(img, 445, 0), kBack);  // the band starts at row 1
    EXPECT_EQ(At(img, 445, 26), kRecord);
    EXPECT_EQ(At(img, 450, 15), kEvent);   // motion event at 23:10
    EXPECT_EQ(At(img, 458, 15), kRecord);  // kind 2 is never drawn
    EXPECT_EQ(At(img, 468, 5), kTag);
    EXPECT_EQ(At(img, 463, 5), kBlack);
    EXPECT_EQ(At(img, 468, 20), kRecord);
    EXPECT_EQ(At(img, 500, 15), kBack);  // cut at midnight

    TNvrRecItem next[] = {Rec(kDay + 1800, kDay + 3600), Rec(kDay + 7200, kDay + 9000, 2, 0x80000000)};
    p.AddDayRecords(2026, 12, 1, next, 2, 0);
    TNvrRecEvent onOwn = Event(kDay + 7300, kDay + 8000, 0);
    p.AddDayEvents(2026, 12, 1, &onOwn, 1, 0);
    scale.DrawRecordLayer(&img);
    EXPECT_EQ(At(img, 505, 15), kRecord);
    EXPECT_EQ(At(img, 565, 15), kOwn);  // no event marks on it

    ctx.m_dwEventShow = 15 & ~8u & ~1u;
    scale.DrawRecordLayer(&img);
    EXPECT_EQ(At(img, 450, 15), kRecord);
    EXPECT_EQ(At(img, 468, 5), kRecord);
    ctx.m_dwEventShow = 15;
    scale.DrawRecordLayer(&img);
    // The picture goes to a folder of the test's own, never into the working directory.
    corvane_test::CTempDir dir("playback_scale");
    const std::string png = dir.File("playback_scale_level1.png");
    EXPECT_TRUE(corvane::win32::WritePng(img, png));
    EXPECT_TRUE(std::filesystem::exists(png));
}

// A scale no wider than its margin has an empty strip: its records draw nothing (and do
// not divide by the strip's width).
TEST_F(ScaleFixture, StripWithoutWidthDrawsNothing) {
    TNvrRecItem r = Rec(kDay + 100, kDay + 900);
    ctx.m_atPane[0].AddDayRecords(2026, 12, 1, &r, 1, 0);
    scale.SetView(kDay, 1);
    scale.SetPos(0, 0, 80, 28);
    corvane::win32::Image img;
    scale.DrawRecordLayer(&img);
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.pixels.empty());
}

TEST_F(ScaleFixture, ShortRecordGetsOnePixelAtEveryLevel) {
    TNvrRecItem blip = Rec(kDay + 100, kDay + 100);
    ctx.m_atPane[0].AddDayRecords(2026, 12, 1, &blip, 1, 0);
    for (int level = 1; level <= 4; ++level) {
        scale.SetView(kDay, level);
        corvane::win32::Image img;
        scale.DrawRecordLayer(&img);
        int x = static_cast<int>(100ull * 960 / scale.Span());
        EXPECT_EQ(At(img, x, 10), kRecord) << "level " << level;
    }
}

TEST_F(ScaleFixture, ReleaseRule) {
    const uint32_t D = kDay;
    struct Case {
        int level;
        int64_t offset;  // view start after the drag, from midnight of the calendar day
        const char* name;
        int64_t wOffset;  // wParam from D, or from V when fromView
        bool fromView;
    } cases[] = {
        {1, 50000, "recscale_timechanged", 86401, false},
        {1, 100, "recscale_timechangedquery", 86401, false},
        {1, -43201, "recscale_timechanged", -86399, false},
        {1, -100, "recscale_timechangedquery", -86399, false},
        {2, 3600, nullptr, 0, false},
        {2, 80000, "recscale_timechanged", 14400, true},
        {3, 84000, "recscale_timechanged", 3600, true},
        {2, -100, "recscale_timechangedquery", 0, true},
        {2, -8000, "recscale_timechanged", 0, true},
        // Half span at one second a pixel: half the width, 480.
        {4, -300, "recscale_timechangedquery", 0, true},
        {4, -500, "recscale_timechanged", 0, true},
        {2, 0, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        posted.clear();
        uint32_t V = D + static_cast<uint32_t>(c.offset);
        scale.SetView(V, c.level);
        uint32_t step = c.level == 4 ? 1 : scale.Span() / 960;
        scale.SetView(V - step, c.level);
        scale.OnButtonDown(600, 10);
        scale.OnMouseMove(599, 10);
        scale.OnButtonUp(599, 10);
        ASSERT_EQ(scale.ViewStart(), V);
        // The drag's time tip aside (its own test below).
        std::erase_if(posted, [](const auto& p) { return std::string(p.name) == uinotify::kRecscaleTimetipshow; });
        std::vector<std::string> names;
        for (const auto& p : posted) names.push_back(p.name);
        std::vector<std::string> want = {"recscale_timechangedmove"};
        if (c.name) want.push_back(c.name);
        want.push_back("recscale_timechangedfinish");
        EXPECT_EQ(names, want) << "level " << c.level << " offset " << c.offset;
        if (c.name) {
            uint32_t w = (c.fromView ? V : D) + static_cast<uint32_t>(c.wOffset);
            EXPECT_EQ(posted[1].wParam, w) << "level " << c.level << " offset " << c.offset;
        }
    }
}

// While the scale is dragged its time tip goes with the pointer and names the time under the
// centre line, where the pane will play from.
TEST_F(ScaleFixture, TheTimeTipFollowsADragWithTheCentreTime) {
    scale.SetView(kDay, 2);
    scale.OnButtonDown(600, 10);
    for (int x : {580, 540, 500}) {
        posted.clear();
        scale.OnMouseMove(x, 10);
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(std::string(posted[1].name), uinotify::kRecscaleTimetipshow);
        EXPECT_EQ(posted[1].wParam, scale.GetCurTime());
    }
    scale.OnButtonUp(500, 10);
}

TEST_F(ScaleFixture, ClickAndReversePlay) {
    scale.OnButtonDown(600, 10);
    scale.OnButtonUp(600, 10);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, uinotify::kRecscaleTimechangedfinish);
    posted.clear();
    scale.OnButtonDown(600, 10, true);  // the axis stays put while playing backwards
    EXPECT_FALSE(scale.IsDragging());
    scale.OnButtonDown(40, 10);  // the label margin
    EXPECT_FALSE(scale.IsDragging());
}

TEST_F(ScaleFixture, WheelKeepsTheCentreTime) {
    scale.SetView(kDay, 1);
    const uint32_t noon = kDay + 43200;
    ASSERT_EQ(scale.GetCurTime(), noon);
    EXPECT_TRUE(scale.OnWheel(700, 10, 120));
    EXPECT_EQ(scale.Level(), 2);
    EXPECT_EQ(scale.ViewStart(), kDay + 36000);  // 10:00 to 14:00
    // The time tip under the pointer names the zoomed time, not the one before the zoom.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(std::string(posted.back().name), uinotify::kRecscaleTimetipshow);
    EXPECT_EQ(posted.back().wParam, scale.TimeAtX(700));
    EXPECT_TRUE(scale.OnWheel(700, 10, 120));
    EXPECT_TRUE(scale.OnWheel(700, 10, 120));
    EXPECT_EQ(scale.Level(), 4);
    EXPECT_EQ(scale.GetCurTime(), noon);
    posted.clear();
    EXPECT_TRUE(scale.OnWheel(700, 10, 120));  // already at the finest level
    EXPECT_EQ(scale.Level(), 4);
    EXPECT_TRUE(posted.empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(scale.OnWheel(700, 10, -120));
    EXPECT_EQ(scale.Level(), 1);
    EXPECT_EQ(scale.GetCurTime(), noon);
    EXPECT_FALSE(scale.OnWheel(20, 10, 120));  // outside the strip: passed on
    EXPECT_EQ(scale.Level(), 1);
}

TEST_F(ScaleFixture, FollowsThePlayTimeUnlessDragged) {
    scale.SetCurTime(kDay + 1000, 0);
    EXPECT_EQ(scale.GetCentreTime(), kDay + 1000);
    EXPECT_EQ(ctx.m_atPane[0].m_dwDayStart, kDay + 1000);
    scale.SetCurTime(kDay + 5000, 1);
    EXPECT_EQ(scale.GetCentreTime(), kDay + 1000);
    scale.OnButtonDown(600, 10);
    scale.SetCurTime(kDay + 9000, 0);
    EXPECT_EQ(scale.GetCentreTime(), kDay + 1000);
}

// The cycle range's ends are orange boxes left of the start ("A") and right of the end
// ("B"); tags leave their "T" to the painter.
TEST_F(ScaleFixture, RangeMarksAndLettersOverTheRecords) {
    TPlaybackPlayerInfo& p = ctx.m_atPane[0];
    TNvrRecItem r = Rec(kDay + 3600, kDay + 36000);
    p.AddDayRecords(2026, 12, 1, &r, 1, 0);
    TRecTagInfo tag = Tag(kDay + 9000);
    p.AddDayTags(2026, 12, 1, &tag, 1, 0);
    p.m_bRangeSet = 1;
    p.m_dwRangeStart = kDay + 9000;  // x 100 at 90 s a pixel
    p.m_dwRangeEnd = kDay + 18000;   // x 200
    scale.SetView(kDay, 1);
    corvane::win32::Image img;
    std::vector<TScaleLetter> letters;
    scale.DrawRecordLayer(&img, &letters);
    EXPECT_EQ(At(img, 95, 6), kTag);
    EXPECT_EQ(At(img, 88, 6), kBlack);
    EXPECT_EQ(At(img, 205, 6), kTag);
    EXPECT_EQ(At(img, 211, 6), kBlack);
    EXPECT_EQ(At(img, 150, 6), kRecord);
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[0].letter, 'T');
    EXPECT_EQ(letters[1].letter, 'A');
    EXPECT_EQ(letters[1].x1, 88);
    EXPECT_EQ(letters[1].x2, 100);
    EXPECT_EQ(letters[2].letter, 'B');
    EXPECT_EQ(letters[2].x1, 200);
    // Without the range set, no boxes.
    p.m_bRangeSet = 0;
    letters.clear();
    scale.DrawRecordLayer(&img, &letters);
    EXPECT_EQ(letters.size(), 1u);
    EXPECT_EQ(At(img, 205, 6), kRecord);
}

// A shown bar is grabbed before the axis, follows the mouse, and stops at the row's ends
// with the grip kept on the same spot of the bar.
TEST_F(ScaleFixture, RangeBarsDragWithinTheRow) {
    scale.SetView(kDay, 1);
    scale.PlaceSearchBars();
    const int a0 = scale.BarLeft(CPlaybackScaleUI::kSearchBarA);
    scale.OnButtonDown(a0 + 3, 12);  // hidden bars are not grabbed: the axis is
    EXPECT_TRUE(scale.IsDragging());
    scale.OnButtonUp(a0 + 3, 12);
    posted.clear();
    scale.SetSearchBarsShown(true);
    scale.OnButtonDown(a0 + 3, 12);
    EXPECT_FALSE(scale.IsDragging());
    EXPECT_TRUE(scale.IsBarDragging());
    scale.OnMouseMove(a0 + 3 + 90, 12);
    EXPECT_EQ(scale.BarLeft(CPlaybackScaleUI::kSearchBarA), a0 + 90);
    EXPECT_EQ(scale.GetSearchBarATime(), kDay + static_cast<uint32_t>(a0 + 90 - 74) * 90);
    scale.OnMouseMove(-500, 12);  // stops with its left edge at left + 74
    EXPECT_EQ(scale.BarLeft(CPlaybackScaleUI::kSearchBarA), 74);
    EXPECT_EQ(scale.GetSearchBarATime(), kDay);
    scale.OnMouseMove(-400, 12);  // the grip is still left of the bar: no move
    EXPECT_EQ(scale.BarLeft(CPlaybackScaleUI::kSearchBarA), 74);
    scale.OnButtonUp(5000, 12);  // right edge at right + 6
    EXPECT_EQ(scale.BarLeft(CPlaybackScaleUI::kSearchBarA), 80 + 960 + 6 - 12);
    EXPECT_FALSE(scale.IsBarDragging());
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].name, uinotify::kRecscaleProgressbarmove);
    EXPECT_EQ(posted[3].name, uinotify::kRecscaleProgressbarchanged);
    EXPECT_EQ(posted[3].wParam, uint32_t(CPlaybackScaleUI::kSearchBarA));
    // Download bars show with the pane's download or lock mode.
    EXPECT_FALSE(scale.BarShown(CPlaybackScaleUI::kDownloadBarA));
    ctx.m_atPane[0].m_bRangeBarShown = 1;
    EXPECT_TRUE(scale.BarShown(CPlaybackScaleUI::kDownloadBarB));
}

// The synopsis selection rectangle: its first place, moved by its inside and resized by its
// edge strips, always over the strip and at least 8 pixels wide; its edges read as times.
TEST_F(ScaleFixture, SummaryRectangleMovesAndResizesWithinTheStrip) {
    scale.SetView(kDay, 1);
    scale.ResetSummaryRect();
    scale.SetSummaryRectShown(true);
    EXPECT_EQ(scale.SummaryRectLeft(), 3 * 120 + 86);
    EXPECT_EQ(scale.SummaryRectRight(), 5 * 120 + 86);
    EXPECT_EQ(scale.GetSummarySelStart(), kDay + (446u - 80) * 90);
    const struct {
        const char* name;
        int press, to;
        int left, right;
        uint32_t code;
    } cases[] = {
        {"move", 500, 550, 496, 736, 0},
        {"move stops at the strip's left", 500, 0, 80, 320, 0},
        {"move stops at the right", 500, 2000, 800, 1040, 0},
        {"left edge", 447, 300, 300, 686, 1},
        {"left edge keeps 8 pixels", 447, 900, 678, 686, 1},
        {"right edge", 684, 1200, 446, 1040, 2},
        {"right edge keeps 8 pixels", 684, 100, 446, 454, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scale.ResetSummaryRect();
        posted.clear();
        scale.OnButtonDown(c.press, 10);
        scale.OnMouseMove(c.to, 10);
        scale.OnButtonUp(c.to, 10);
        EXPECT_EQ(scale.SummaryRectLeft(), c.left);
        EXPECT_EQ(scale.SummaryRectRight(), c.right);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, uinotify::kRecscaleVideosummaryRectchanged);
        EXPECT_EQ(posted[0].wParam, c.code);
        EXPECT_FALSE(scale.IsDragging());
    }
    // Hidden, a press there drags the axis instead.
    scale.SetSummaryRectShown(false);
    scale.OnButtonDown(500, 10);
    EXPECT_TRUE(scale.IsDragging());
}

// A scale that moves and changes width (its pane relaid, or shown by the other playback
// window, first as an empty strip) keeps the rectangle and the bars over the same times,
// within the strip, at a second a pixel too.
// Back at its old place, everything is exactly where it was.
TEST_F(ScaleFixture, SelectionAndBarsKeepTheirTimesWhenTheScaleMoves) {
    scale.SetView(kDay, 1);  // 90 s a pixel from x = 80
    scale.ResetSummaryRect();
    scale.PlaceRangeBars();
    scale.PlaceSearchBars();
    const uint32_t start = scale.GetSummarySelStart(), end = scale.GetSummarySelEnd();
    const uint32_t barA = scale.GetDownloadBarATime(), searchB = scale.GetSearchBarBTime();
    const int left = scale.SummaryRectLeft(), right = scale.SummaryRectRight(), bar = scale.DownloadBarALeft();

    scale.SetPos(0, 0, 0, 0);
    scale.SetPos(300, 500, 300 + 80 + 480, 528);  // 180 s a pixel
    EXPECT_NEAR(scale.GetSummarySelStart(), start, 180);
    EXPECT_NEAR(scale.GetSummarySelEnd(), end, 180);
    EXPECT_NEAR(scale.GetDownloadBarATime(), barA, 180);
    EXPECT_NEAR(scale.GetSearchBarBTime(), searchB, 180);

    scale.SetPos(0, 0, 80 + 960, 28);
    EXPECT_EQ(scale.SummaryRectLeft(), left);
    EXPECT_EQ(scale.SummaryRectRight(), right);
    EXPECT_EQ(scale.DownloadBarALeft(), bar);

    // Moved on the narrow strip, the rectangle keeps the place it was moved to.
    scale.SetPos(300, 500, 300 + 80 + 480, 528);
    const int x = (scale.SummaryRectLeft() + scale.SummaryRectRight()) / 2;
    scale.OnButtonDown(x, 510);
    scale.OnMouseMove(x + 20, 510);
    scale.OnButtonUp(x + 20, 510);
    const uint32_t moved = scale.GetSummarySelStart();
    scale.SetPos(0, 0, 80 + 960, 28);
    EXPECT_NEAR(scale.GetSummarySelStart(), moved, 90);

    // Put on the wide strip and zoomed on the narrow one to a second a pixel, the rectangle
    // keeps the times it names after the zoom.
    scale.SetView(kDay, 3);
    scale.SetSummaryRect(80 + 300, 80 + 500);
    scale.SetPos(300, 500, 300 + 80 + 480, 528);
    ASSERT_TRUE(scale.OnWheel(380 + 240, 510, 120));
    ASSERT_EQ(scale.Level(), 4);
    const uint32_t zoomedStart = scale.GetSummarySelStart(), zoomedEnd = scale.GetSummarySelEnd();
    scale.SetPos(0, 0, 80 + 960, 28);
    EXPECT_NEAR(scale.GetSummarySelStart(), zoomedStart, 1);
    EXPECT_NEAR(scale.GetSummarySelEnd(), zoomedEnd, 1);

    // A second a pixel, where the width is the span: the narrow strip keeps the time under
    // the centre line, and the rectangle and the bars their times, cut at the strip's ends; a
    // view centred on the play time again leaves them there. Back on the wide strip, all is
    // as it was.
    scale.SetView(kDay, 4);
    scale.SetSummaryRect(80 + 100, 80 + 700);
    scale.SetDownloadBars(kDay + 300, kDay + 600);
    const uint32_t centre = scale.GetCurTime(), selEnd = scale.GetSummarySelEnd();
    scale.SetPos(300, 500, 300 + 80 + 480, 528);
    EXPECT_EQ(scale.GetCurTime(), centre);
    EXPECT_EQ(scale.SummaryRectLeft(), 380);  // its time lies before the narrow view
    EXPECT_EQ(scale.GetSummarySelEnd(), selEnd);
    EXPECT_EQ(scale.GetDownloadBarATime(), kDay + 300);
    EXPECT_EQ(scale.GetDownloadBarBTime(), kDay + 600);
    scale.SetCurTime(centre, 0);
    EXPECT_EQ(scale.GetSummarySelEnd(), selEnd);
    EXPECT_EQ(scale.GetDownloadBarBTime(), kDay + 600);
    scale.SetPos(0, 0, 80 + 960, 28);
    EXPECT_EQ(scale.ViewStart(), kDay);
    EXPECT_EQ(scale.SummaryRectLeft(), 80 + 100);
    EXPECT_EQ(scale.SummaryRectRight(), 80 + 700);
}

// The synopsis task button takes the hover over a task segment of the pane's camera on the
// bottom 12 rows while the synopsis marks show, and a press on it asks for the task.
TEST_F(ScaleFixture, SummaryTaskButtonOverASegment) {
    scale.SetView(kDay, 1);  // 90 s a pixel from x = 80
    TPlaybackPlayerInfo& p = ctx.m_atPane[0];
    p.m_byNvrId = 2, p.m_byChnType = 5, p.m_byChnId = 1;
    TNvrRecItem r = Rec(kDay, kDay + 36000);
    p.AddDayRecords(2026, 12, 1, &r, 1, 0);
    TSummaryExtInfo seg;
    seg.m_byNvrId = 2, seg.m_byChnType = 5, seg.m_byChnId = 1, seg.m_dwKey = 99;
    seg.m_dwStartTime = kDay + 9000, seg.m_dwEndTime = kDay + 18000;  // x 180 to 280
    ctx.m_vecSummaryExtInfo.push_back(seg);
    TSummaryExtInfo other = seg;
    other.m_byChnId = 2, other.m_dwStartTime = kDay + 27000, other.m_dwEndTime = kDay + 30000;
    ctx.m_vecSummaryExtInfo.push_back(other);

    scale.OnMouseMove(200, 20);  // the marks are off: a plain tip
    EXPECT_FALSE(scale.TaskButtonPlaced());
    ctx.m_bMotionObjMode = 1;
    const struct {
        const char* name;
        int x, y;
        bool placed;
    } cases[] = {{"on the segment's bottom rows", 200, 20, true},
                 {"above them", 200, 10, false},
                 {"on its left edge", 180, 20, false},
                 {"another camera's segment", 400, 20, false},
                 {"beside every segment", 320, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        scale.OnMouseMove(c.x, c.y);
        EXPECT_EQ(scale.TaskButtonPlaced(), c.placed);
        // The button swallows the hover; elsewhere the tip shows.
        EXPECT_EQ(posted.empty(), c.placed);
    }
    scale.OnMouseMove(250, 25);
    ASSERT_TRUE(scale.TaskButtonPlaced());
    EXPECT_EQ(scale.TaskButtonRect().left, 180);
    EXPECT_EQ(scale.TaskButtonRect().right, 280);
    EXPECT_EQ(scale.TaskButtonRect().top, 16);
    EXPECT_EQ(scale.TaskButtonSegment().m_dwKey, 99u);
    posted.clear();
    scale.OnButtonDown(250, 25);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, uinotify::kRecscaleSummarytaskclick);
    EXPECT_FALSE(scale.IsDragging());
    // The view moving under the still mouse: the button follows its segment while the
    // cursor stays on it, and collapses once the segment has moved away from the cursor.
    scale.SetView(kDay + 900, 1);
    scale.UpdateSummaryTaskBtn(250, 25);
    ASSERT_TRUE(scale.TaskButtonPlaced());
    EXPECT_EQ(scale.TaskButtonRect().left, 170);
    scale.SetView(kDay - 9000, 1);
    scale.UpdateSummaryTaskBtn(250, 25);
    EXPECT_FALSE(scale.TaskButtonPlaced());
    // Marks switched off, or the mouse gone from the scale: collapsed.
    scale.SetView(kDay, 1);
    scale.OnMouseMove(250, 25);
    ctx.m_bMotionObjMode = 0;
    scale.UpdateSummaryTaskBtn(250, 25);
    EXPECT_FALSE(scale.TaskButtonPlaced());
    ctx.m_bMotionObjMode = 1;
    scale.OnMouseMove(250, 25);
    ASSERT_TRUE(scale.TaskButtonPlaced());
    posted.clear();
    scale.OnMouseLeave();
    EXPECT_FALSE(scale.TaskButtonPlaced());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, uinotify::kRecscaleTimetiphide);
}

// The synopsis marks of the pane's camera, 90 s a pixel from x = 0 of the layer (28 rows:
// the band is rows 1 to 26): task stretches take the band's bottom eight rows, motion
// objects the rows above them, only over records; a record in its own colour shows them
// and the search marks, but no event marks.
TEST_F(ScaleFixture, SynopsisMarksTakeTheirRowsOverTheRecords) {
    scale.SetView(kDay, 1);
    TPlaybackPlayerInfo& p = ctx.m_atPane[0];
    p.m_byNvrId = 2, p.m_byChnType = 5, p.m_byChnId = 1;
    TNvrRecItem recs[] = {Rec(kDay, kDay + 36000), Rec(kDay + 40500, kDay + 49500, 2, 0x80000000)};
    p.AddDayRecords(2026, 12, 1, recs, 2, 0);
    TNvrRecEvent ev = Event(kDay + 40500, kDay + 49500, 0);
    p.AddDayEvents(2026, 12, 1, &ev, 1, 0);
    TRecSearchResult hit{kDay + 47700, kDay + 48600, 0};  // x 530 to 540
    p.SetSearchResults(&hit, 1);
    auto span = [](uint8_t chn, uint32_t from, uint32_t to) { return TSummaryExtInfo{2, 5, chn, 7, from, to}; };
    ctx.m_vecSummaryExtInfo = {span(1, kDay + 9000, kDay + 18000),    // x 100 to 200
                               span(2, kDay + 20700, kDay + 24300),   // another camera's, x 230 to 270
                               span(1, kDay + 60300, kDay + 69300),   // beside the records, x 670 to 770
                               span(1, kDay + 45000, kDay + 46800),   // on the own-colour record, x 500 to 520
                               span(1, kDay - 9000, kDay - 900),      // before the view
                               span(1, kDay + 31500, kDay + 31560)};  // a minute: x 350, a pixel
    TSummaryMotionObj obj;
    obj.m_byNvrId = 2, obj.m_byChnType = 5, obj.m_byChnId = 1;
    obj.m_dwStartTime = kDay + 27000, obj.m_dwEndTime = kDay + 29700;  // x 300 to 330
    ctx.m_vecMotionObj = {obj};

    corvane::win32::Image img;
    scale.DrawRecordLayer(&img);
    ASSERT_EQ(img.height, 28);
    EXPECT_EQ(At(img, 150, 19), kRecord) << "the marks are off";
    ctx.m_bMotionObjMode = 1;
    scale.DrawRecordLayer(&img);
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } cases[] = {{"a stretch's bottom row", 150, 26, kSynopsis},
                 {"a stretch's top row", 150, 19, kSynopsis},
                 {"above a stretch", 150, 18, kRecord},
                 {"the row under the band", 150, 27, kBack},
                 {"a stretch's first column", 100, 22, kSynopsis},
                 {"after a stretch's last column", 200, 22, kRecord},
                 {"an object's top row", 310, 1, kSynopsis},
                 {"an object's bottom row", 310, 18, kSynopsis},
                 {"under an object", 310, 19, kRecord},
                 {"another camera's stretch", 250, 22, kRecord},
                 {"a stretch beside the records", 700, 22, kBack},
                 {"a stretch on the own-colour record", 510, 22, kSynopsis},
                 {"above it, no event mark", 510, 10, kOwn},
                 {"a search mark on the own-colour record", 535, 10, kSearch},
                 {"the strip's first column, a stretch before the view", 0, 22, kRecord},
                 {"a stretch shorter than a pixel", 350, 22, kSynopsis},
                 {"beside it", 351, 22, kRecord}};
    for (const auto& c : cases) EXPECT_EQ(At(img, c.x, c.y), c.colour) << c.what;
}

namespace {

// The centre time at level 1 shows as a whole minute, the next one when the centre falls
// within a minute; the finer levels show the second under the centre line. The exact time
// stays the time under the centre line at every level.
TEST_F(ScaleFixture, TheCentreTimeOfADayShowsAsAWholeMinute) {
    constexpr uint32_t kDayStart = 1796083200;  // 2026-12-01 00:00:00 UTC
    struct TCase {
        int level;
        uint32_t view, shown, exact;
    } cases[] = {
        {1, kDayStart, kDayStart + 43200, kDayStart + 43200},            // a whole minute stays
        {1, kDayStart + 7, kDayStart + 43260, kDayStart + 43207},        // 12:00:07 shows 12:01
        {1, kDayStart + 59, kDayStart + 43260, kDayStart + 43259},       // 12:00:59 shows 12:01
        {2, kDayStart + 7, kDayStart + 7 + 7200, kDayStart + 7 + 7200},  // level 2: the second itself
    };
    for (const TCase& c : cases) {
        scale.SetView(c.view, c.level);
        EXPECT_EQ(scale.GetCurTime(), c.shown) << c.level << " " << c.view - kDayStart;
        EXPECT_EQ(scale.GetCentreTime(), c.exact) << c.level << " " << c.view - kDayStart;
    }
}

}  // namespace
