// The record scale and its marker in a window of their own, driven by the mouse: clicks,
// drags of the axis and of the marker, wheel turns, with the notifications the window
// receives; the band of records, events and tags and the ticks as the window shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/playback/scale_ticks.h"
#include "client/summary/summary_rec_scale_ui.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

namespace ua = uikittest::ua;
namespace win = corvane::win32;

class ScaleWnd : public uikittest::TestWnd {
public:
    ScaleWnd()
        : TestWnd(
              "<Window size=\"1100,60\"><VerticalLayout inset=\"0,0,100,0\"><VerticalLayout height=\"28\">"
              "<SummaryRecPlayScale name=\"video_summary_recscale_ctrl\" height=\"28\" bkcolor=\"#FF131419\" />"
              "<PlaybackSummaryBar name=\"video_summary_progress_bar\" float=\"true\" pos=\"24,4,36,23\" />"
              "</VerticalLayout><Control /></VerticalLayout></Window>") {}
    CControlUI* CreateControl(const char* cls) override {
        if (CControlUI* c = CreateSummaryRecScaleControl(cls)) return c;
        return TestWnd::CreateControl(cls);
    }
};

// A day's midnight, local time; the scale 1000 pixels wide draws from x 30 over 970 pixels,
// and the window goes on 100 pixels beyond it.
const uint32_t kDay = MakeLocalDate(2026, 12, 31);
constexpr int kW = 970, kM = 30;
// The x of a time of the day at a day's zoom.
int DayX(uint32_t offset) { return kM + int(uint64_t(offset) * kW / 86400); }

class RecScaleTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(wnd.Open(100, 100, 1100, 60));
        ua::PumpMessages();
        scale = dynamic_cast<CSummaryRecPlayScaleUI*>(ua::FindControl(wnd.GetHWND(), "video_summary_recscale_ctrl"));
        bar = dynamic_cast<CPlaybackSummaryBarUI*>(ua::FindControl(wnd.GetHWND(), "video_summary_progress_bar"));
        ASSERT_NE(scale, nullptr);
        ASSERT_NE(bar, nullptr);
        scale->SetSource(TSummaryRecScaleSource{&pane, nullptr});
        scale->SetSummaryScaleStart(kDay);
        ua::PumpMessages();
        wnd.events.clear();
    }
    // The notification types the window received, in order.
    std::vector<std::string> Told() {
        ua::PumpMessages();
        std::vector<std::string> out;
        for (const auto& [sender, type] : wnd.events)
            if (type.rfind("recscale_", 0) == 0) out.push_back(type);
        wnd.events.clear();
        return out;
    }
    int BarCentre() const { return bar->GetPos().left + 6; }
    win::Image Shot() {
        win::Image img;
        EXPECT_TRUE(ua::Capture(wnd.GetHWND(), &img));
        return img;
    }
    static uint32_t At(const win::Image& img, int x, int y) {
        return img.pixels[size_t(y) * img.width + x] | 0xFF000000;
    }

    ScaleWnd wnd;
    TPlaybackPlayerInfo pane;
    CSummaryRecPlayScaleUI* scale = nullptr;
    CPlaybackSummaryBarUI* bar = nullptr;
};

using T = std::vector<std::string>;

TEST_F(RecScaleTest, AClickMovesTheMarkerThereAndAsksForTheTimeUnderIt) {
    ASSERT_TRUE(ua::ClickAt(wnd.GetHWND(), POINT{515, 14}));
    EXPECT_EQ(Told(), T{uinotify::kRecscaleRecSummaryscaleTimechangedfinish});
    const RECT r = bar->GetPos();
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{509, 8, 521, 27}));
    EXPECT_EQ(scale->GetBarTime(), kDay + 485u * 86400 / kW);
    // The margin left of the drawable part takes no clicks.
    ASSERT_TRUE(ua::ClickAt(wnd.GetHWND(), POINT{20, 14}));
    EXPECT_EQ(Told(), T{});
    EXPECT_EQ(BarCentre(), 515);
}

TEST_F(RecScaleTest, DraggingTheAxisRightShowsEarlierTimesAndLeavesTheMarker) {
    ASSERT_TRUE(ua::ClickAt(wnd.GetHWND(), POINT{400, 14}));
    Told();
    const uint32_t marked = scale->GetBarTime();
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{600, 14}, POINT{697, 14}));
    // Each step moves the left time by its pixels' worth of a day, against the mouse.
    const uint32_t moved = kDay - scale->LeftTime();
    EXPECT_LE(moved, 97u * 86400 / kW);
    EXPECT_GE(moved, 97u * 86400 / kW - 4 * 89);
    EXPECT_EQ(BarCentre(), 400);
    EXPECT_EQ(scale->GetBarTime(), marked - moved);
    const T told = Told();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), uinotify::kRecscaleRecSummaryscaleTimechangedfinish);
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(uinotify::kRecscaleRecSummaryscalemove)),
              long(told.size()) - 1);
}

TEST_F(RecScaleTest, TheWheelZoomsAboutTheMarkerAndIsQuietAtTheEnds) {
    scale->SetPlayTime(kDay + 43200, false);
    EXPECT_EQ(pane.m_tPlayStatus.m_dwPlayTime, kDay + 43200);
    EXPECT_EQ(BarCentre(), DayX(43200));
    const uint32_t noon = scale->GetBarTime();
    // Backward at a day's zoom: nothing changes, nothing is told.
    ASSERT_TRUE(ua::Wheel(wnd.GetHWND(), "video_summary_recscale_ctrl", -120));
    EXPECT_EQ(Told(), T{});
    EXPECT_EQ(scale->Zoom(), 1);
    for (int zoom = 2; zoom <= 4; ++zoom) {
        ASSERT_TRUE(ua::Wheel(wnd.GetHWND(), "video_summary_recscale_ctrl", 120));
        EXPECT_EQ(Told(), T{uinotify::kRecscaleRecSummaryscalewheel});
        EXPECT_EQ(scale->Zoom(), zoom);
        // The time under the marker stays there, to within a pixel of the day's zoom.
        EXPECT_NEAR(double(scale->GetBarTime()), double(noon), 90.0) << zoom;
    }
    ASSERT_TRUE(ua::Wheel(wnd.GetHWND(), "video_summary_recscale_ctrl", 120));
    EXPECT_EQ(Told(), T{});
    EXPECT_EQ(scale->Zoom(), 4);
    // Over the marker the wheel does nothing.
    ASSERT_TRUE(ua::Wheel(wnd.GetHWND(), "video_summary_progress_bar", -120));
    EXPECT_EQ(Told(), T{});
    EXPECT_EQ(scale->Zoom(), 4);
}

TEST_F(RecScaleTest, TheDraggedMarkerReportsEachStepAndStopsAtTheEndsOfTheScale) {
    scale->SetPlayTime(kDay + 43200, false);
    const int centre = BarCentre();
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{centre, 17}, POINT{centre + 100, 17}));
    EXPECT_EQ(BarCentre(), centre + 100);
    T told = Told();
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told.back(), uinotify::kRecscaleRecSummarybarchanged);
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(uinotify::kRecscaleRecSummarybarmove)), 4);
    // Far past either end the centre stays on the drawable part.
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{BarCentre(), 17}, POINT{1080, 17}));
    EXPECT_EQ(BarCentre(), 1000);
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{BarCentre() - 2, 17}, POINT{5, 17}));
    EXPECT_EQ(BarCentre(), kM);
    EXPECT_EQ(scale->GetBarTime(), kDay);
    // Coming back, the marker follows from where it stopped, not from where the mouse went.
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{kM, 17}, POINT{kM + 40, 17}));
    EXPECT_EQ(BarCentre(), kM + 40);
}

TEST_F(RecScaleTest, PlaybackMovesTheMarkerOnlyWhileNothingIsDragged) {
    scale->SetTimeRange(kDay + 3600, kDay);
    EXPECT_EQ(scale->Zoom(), 3);  // an hour on 970 pixels
    scale->SetPlayTime(kDay + 1800, false);
    EXPECT_EQ(BarCentre(), kM + 485);
    scale->SetPlayTime(kDay + 7200, false);  // past the end
    EXPECT_EQ(BarCentre(), 1000);
    // The operator holds the scale: playback leaves the marker, but a time outside with
    // atLeftWhenOutside still puts it at the left end.
    POINT press{300, 14};
    ClientToScreen(wnd.GetHWND(), &press);
    win::InjectMouseMove(press.x, press.y);
    win::InjectMouseButton(press.x, press.y, 0, true);
    ua::PumpMessages();
    ASSERT_TRUE(scale->IsDragging());
    scale->SetPlayTime(kDay + 900, false);
    EXPECT_EQ(BarCentre(), 1000);
    scale->SetPlayTime(kDay + 7200, true);
    EXPECT_EQ(BarCentre(), kM);
    win::InjectMouseButton(press.x, press.y, 0, false);
    ua::PumpMessages();
    scale->SetPlayTime(kDay + 900, false);
    EXPECT_EQ(BarCentre(), kM + 242);
}

// One day of the synopsis pane: record A from 04:00 to a second before its last pixel ends
// (its 3-second tail reaches the next pixel), an event from 05:00 running past A's end, a
// tag inside A, a record of no length at noon and a tag outside every record.
class RecScaleBandTest : public RecScaleTest {
protected:
    static constexpr uint32_t kAStart = 14400, kAEnd = 21643, kEventStart = 18000, kTagIn = 16000, kNoLength = 43200,
                              kTagOut = 60000;
    void SetUp() override {
        RecScaleTest::SetUp();
        TNvrRecItem a, zero;
        a.dwStart = kDay + kAStart, a.dwEnd = kDay + kAEnd;
        zero.dwStart = zero.dwEnd = kDay + kNoLength;
        const TNvrRecItem recs[] = {a, zero};
        pane.AddDayRecords(2026, 12, 31, recs, 2, 1);
        TNvrRecEvent ev;
        ev.m_dwStartTime = kDay + kEventStart, ev.m_dwEndTime = kDay + 20000, ev.m_dwExtra = 10000;
        pane.AddDayEvents(2026, 12, 31, &ev, 1, 1);
        TRecTagInfo tags[2];
        SetTagTime(&tags[0], kDay + kTagIn);
        SetTagTime(&tags[1], kDay + kTagOut);
        pane.AddDayTags(2026, 12, 31, tags, 2, 1);
        scale->ResetPaintCache();
    }
};

TEST_F(RecScaleBandTest, RecordsEventsAndTagsAreDrawnWhereTheirTimesLie) {
    const win::Image img = Shot();
    constexpr int y = 4;
    struct Case {
        int x;
        uint32_t colour;
        const char* what;
    } cases[] = {
        {DayX(kAStart) - 1, CSummaryRecPlayScaleUI::kBandColour, "before A"},
        {DayX(kAStart), CSummaryRecPlayScaleUI::kRecordColour, "A's first pixel"},
        {DayX(kEventStart) - 1, CSummaryRecPlayScaleUI::kRecordColour, "A before the event"},
        {DayX(kEventStart) + 1, CSummaryRecPlayScaleUI::kEventColour, "the event"},
        {DayX(kAEnd + 3) - 1, CSummaryRecPlayScaleUI::kEventColour, "the event over A's tail"},
        {DayX(kAEnd + 3), CSummaryRecPlayScaleUI::kBandColour, "the event past A"},
        {DayX(kNoLength), CSummaryRecPlayScaleUI::kRecordColour, "the record of no length"},
        {DayX(kNoLength) + 1, CSummaryRecPlayScaleUI::kBandColour, "after it"},
        {DayX(kTagOut), CSummaryRecPlayScaleUI::kBandColour, "the tag outside the records"},
        {DayX(kTagIn) - 4, CSummaryRecPlayScaleUI::kTagColour, "the tag's mark"},
        {DayX(kTagIn) - 5, CSummaryRecPlayScaleUI::kBlack, "the mark's frame"},
    };
    ASSERT_EQ(DayX(kAEnd + 3), DayX(kAEnd) + 1);  // the fixture's tail crosses a pixel
    for (const Case& c : cases) EXPECT_EQ(At(img, c.x, y), c.colour) << c.what << " at " << c.x;
    // The "T" of the tag is written in black inside its mark: a bar and a stem.
    int letter = 0;
    for (int yy = 2; yy < 9; ++yy)
        for (int x = DayX(kTagIn) - 4; x < DayX(kTagIn) + 4; ++x)
            letter += At(img, x, yy) == CSummaryRecPlayScaleUI::kBlack;
    EXPECT_EQ(letter, 6 + 2 * 4);
    EXPECT_EQ(At(img, DayX(kTagIn), 3), CSummaryRecPlayScaleUI::kBlack);
    EXPECT_EQ(At(img, DayX(kTagIn), 7), CSummaryRecPlayScaleUI::kBlack);
}

TEST_F(RecScaleBandTest, TheSynopsisRangeCutsTheRecords) {
    scale->SetSource(TSummaryRecScaleSource{&pane, [] { return std::make_pair(kDay + 15000, kDay + 20000); }});
    const win::Image img = Shot();
    EXPECT_EQ(At(img, DayX(15000) - 1, 4), CSummaryRecPlayScaleUI::kBandColour);
    EXPECT_EQ(At(img, DayX(15000), 4), CSummaryRecPlayScaleUI::kRecordColour);
    EXPECT_EQ(At(img, DayX(20000) - 1, 4), CSummaryRecPlayScaleUI::kEventColour);
    EXPECT_EQ(At(img, DayX(20000) + 1, 4), CSummaryRecPlayScaleUI::kBandColour);
    EXPECT_EQ(At(img, DayX(kNoLength), 4), CSummaryRecPlayScaleUI::kBandColour);
}

TEST_F(RecScaleBandTest, TheBandIsKeptUntilTheViewTheRecordsOrTheSizeChange) {
    Shot();
    EXPECT_TRUE(scale->HasPaintCache());
    scale->SetSummaryScaleStart(kDay);
    EXPECT_TRUE(scale->HasPaintCache());
    // A record added without a reset is not drawn; the reset draws it.
    TNvrRecItem late;
    late.dwStart = kDay + 70000, late.dwEnd = kDay + 72000;
    pane.AddDayRecords(2026, 12, 31, &late, 1, 0);
    EXPECT_EQ(At(Shot(), DayX(71000), 4), CSummaryRecPlayScaleUI::kBandColour);
    scale->ResetPaintCache();
    EXPECT_FALSE(scale->HasPaintCache());
    EXPECT_EQ(At(Shot(), DayX(71000), 4), CSummaryRecPlayScaleUI::kRecordColour);
    scale->SetSummaryScaleStart(kDay + 600);
    EXPECT_FALSE(scale->HasPaintCache());
    // A narrower window draws the band for its width: A starts at its x there.
    scale->SetSummaryScaleStart(kDay);
    Shot();
    ASSERT_TRUE(SetWindowPos(wnd.GetHWND(), nullptr, 0, 0, 600, 60, SWP_NOMOVE | SWP_NOZORDER));
    ua::PumpMessages();
    const int w = scale->GetPos().right - scale->GetPos().left - kM;
    ASSERT_LT(w, kW);
    const int x = kM + int(uint64_t(kAStart) * uint32_t(w) / 86400);
    const win::Image narrow = Shot();
    EXPECT_EQ(At(narrow, x - 1, 4), CSummaryRecPlayScaleUI::kBandColour);
    EXPECT_EQ(At(narrow, x, 4), CSummaryRecPlayScaleUI::kRecordColour);
}

// An NVR an hour east of the client: its 31 December starts at 23:00 local time, and the
// pane files a record from its 00:00 to 02:00 under that date; shown from 22:00 local.
TEST_F(RecScaleTest, RecordsAreCutToTheDaysOfTheNvrsCalendar) {
    const uint32_t nvrDay = kDay - 3600;
    TNvrRecItem rec;
    rec.dwStart = nvrDay, rec.dwEnd = nvrDay + 7200;
    pane.AddDayRecords(2026, 12, 31, &rec, 1, 1);
    TSummaryRecScaleSource src{&pane, nullptr};
    src.dateOf = [](uint32_t t, int* y, int* m, int* d) {
        const std::tm tm = ScaleLocalTime(t + 3600);
        *y = tm.tm_year + 1900, *m = tm.tm_mon + 1, *d = tm.tm_mday;
    };
    src.dayStart = [](int y, int m, int d) { return MakeLocalDate(y, m, d) - 3600; };
    scale->SetSource(src);
    scale->SetSummaryScaleStart(kDay - 7200);
    const win::Image img = Shot();
    // 23:30 local is 00:30 of the NVR's day: drawn (looked at under the date, between ticks).
    EXPECT_EQ(At(img, DayX(5400), 25), CSummaryRecPlayScaleUI::kRecordColour);
    EXPECT_EQ(At(img, DayX(3600) - 1, 25), CSummaryRecPlayScaleUI::kBandColour);
}

// Labels and ticks at a day's zoom: hour ticks only, labels over the even hours, and the
// date in its colour over the midnight at the left end.
TEST_F(RecScaleTest, ADaysTicksLabelTheEvenHoursAndTheDateAtMidnight) {
    const win::Image img = Shot();
    const int bottom = 28;
    EXPECT_EQ(At(img, DayX(3600), bottom - 3), CSummaryRecPlayScaleUI::kTickColour);
    EXPECT_EQ(At(img, DayX(1800), bottom - 3), CSummaryRecPlayScaleUI::kBandColour);  // no half-hour ticks
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(img, x, y) != CSummaryRecPlayScaleUI::kBandColour;
        return n;
    };
    // Label boxes lie from 16 to 6 pixels above the bottom.
    for (int hour = 1; hour <= 11; ++hour) {
        const int x = DayX(hour * 3600);
        if (hour % 2)
            EXPECT_EQ(inked(x - 15, bottom - 16, x + 15, bottom - 6), 0) << hour;
        else
            EXPECT_GT(inked(x - 15, bottom - 16, x + 15, bottom - 6), 5) << hour;
    }
    // The date over the midnight at the left end is drawn in blue.
    int blue = 0;
    for (int y = 0; y < bottom - 16; ++y)
        for (int x = 0; x < DayX(0) + 34; ++x) {
            const uint32_t p = At(img, x, y);
            blue += int(p & 0xFF) > int((p >> 16) & 0xFF) + 60;
        }
    EXPECT_GT(blue, 10);
}

}  // namespace
