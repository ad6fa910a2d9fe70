// The record area of the synopsis page over the playback tab's synopsis pane: the range's
// query and the stop that comes first, the controls for each play state, the speed texts,
// the picture's place in the pane, the screen tip, the span marked from the synopsis and
// the tag window, driven through the page's buttons.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "client/playback/tests/tab_fixture.h"
#include "client/playback/rec_media_wnd.h"
#include "client/summary/tests/summary_page_test_wnd.h"
#include "client/summary/summary_rec_pane.h"
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_rec_scale_ui.h"
#include "client/summary/summary_rec_tag_wnd.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/button.h"
#include "compat/uitk/progress.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = uikittest::ua;

struct CTagRecord : CSeenRecord {
    std::vector<TRecTagInfo> tags;
    int SetRecTagContent30(const TRecTagInfo& tag, uint16_t) override {
        tags.push_back(tag);
        return 0;
    }
};

class SummaryRecPlayTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        TSummaryViewEnv pageEnv;
        pageEnv.nvrObject = [this](int ins) -> void* { return ins == 1 ? &nvr : nullptr; };
        pageEnv.nvrOfObject = [](void*) { return 1; };
        pageEnv.record = [this](int ins) -> INVRRecord* { return ins == 1 ? &tagRecord : nullptr; };
        pageEnv.cameras = [](int) {
            return std::vector<std::pair<std::string, uint32_t>>{
                {"01 Gate", (1u << 16) + 0}, {"02 Yard", (2u << 16) + 0}, {"03 Yard-2", (2u << 16) + 1}};
        };
        wnd = std::make_unique<CSummaryPageTestWnd>(pageEnv, 1600, 900);
        ASSERT_TRUE(wnd->Create(nullptr, "SummaryRecPage", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1600, 900));
        ua::PumpMessages();
        view = wnd->view;
        ASSERT_NE(view, nullptr);
        TSummaryRecPlayEnv recEnv;
        recEnv.tab = [this] { return &tab; };
        recEnv.nvrPresent = [](int ins) { return ins == 1; };
        recEnv.record = [this](int ins) -> INVRRecord* { return ins == 1 && connected ? &env.rec : nullptr; };
        play = std::make_unique<CSummaryRecPlay>(recEnv, &wnd->Manager());
        play->SetView(view);
        view->SetRecPlay(play.get());
        tab.m_fnRefreshSummaryView = [this] { view->RefreshRecPlayCtrls(); };
        tab.m_fnPlaybackWaitWnd = [this](int mode) { return play->ShowWaitWnd(mode); };
        view->InitView();
        view->BindRecScale();
        ten = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 0);
    }
    void TearDown() override {
        view->SetRecPlay(nullptr);
        play.reset();
        wnd.reset();
        UikitTest::TearDown();
    }
    template <class T = CControlUI>
    T* Find(const char* name) {
        return dynamic_cast<T*>(ua::FindControl(*wnd, name));
    }
    TNcRecPlayView& Pane() { return tab.Context().tSummary; }
    // The pane plays task 77 of camera (1, 2, 0) at a play type and speed step.
    void PlayTask(uint8_t type = 11, uint8_t step = 50) {
        Pane().wInsId = 1, Pane().byChnType = 2, Pane().byChn = 0;
        Pane().byState = 3;
        Pane().byPending = 0;
        Pane().abyStartInfo[0] = 77;
        Pane().adwProgress[0] = type | uint32_t(step) << 16;
        Pane().adwProgress[1] = ten + 30;
    }
    // What the client core does with the NVR's stop notice of the synopsis pane.
    void StopNoticeArrives() {
        Pane().byState = 1;
        const int wait = tab.ShowPlaybackWaitWnd(0);
        if (wait == CSummaryRecPlay::kWaitStopForRange) play->OnStopForNewRange();
        if (wait == CSummaryRecPlay::kWaitStopToEnd) play->UpdateSummaryRecPlayView();
        view->RefreshRecPlayCtrls();
    }

    int nvr = 0;
    bool connected = true;
    CTagRecord tagRecord;
    TEnv env;
    CPlaybackTab tab{&env};
    std::unique_ptr<CSummaryPageTestWnd> wnd;
    std::unique_ptr<CSummaryRecPlay> play;
    CVideoSummaryUI* view = nullptr;
    uint32_t ten = 0;
};

TEST_F(SummaryRecPlayTest, ARangeIsQueriedOnceAndStartsAreIgnoredWhileTheQueryWaits) {
    view->SetRecordPaneTask(ten + 120, ten, 0, 1, 2);
    ASSERT_EQ(env.rec.days.size(), 1u);
    const std::vector<uint8_t>& q = env.rec.days[0];
    EXPECT_EQ(q[0], 2);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 31);
    EXPECT_EQ(LoadLe32(&q[3]), ten);
    EXPECT_EQ(LoadLe32(&q[7]), ten + 120);
    EXPECT_EQ(LoadLe16(&q[11]), 0);
    EXPECT_EQ(LoadLe16(&q[13]), 0x200);
    EXPECT_EQ(env.rec.dayOwners[0], CSummaryRecPlay::kOwner);
    EXPECT_EQ(Pane().byPending, 1);
    EXPECT_EQ(Pane().wInsId, 1);
    EXPECT_EQ(Pane().byChnType, 2);
    EXPECT_TRUE(Find("video_summary_rec_waitting_wnd")->IsVisible());
    // Its wait button starts at its first frame, hidden.
    CControlUI* waitBtn = Find("video_summary_rec_wait_btn");
    ASSERT_NE(waitBtn, nullptr);
    EXPECT_STREQ(waitBtn->GetBkImage(), "corvanedesk_wait1.png");
    EXPECT_EQ(waitBtn->GetTag(), 1u);
    EXPECT_FALSE(waitBtn->IsVisible());
    // The waiting overlay covers the record area, also after the page has been laid out again.
    ua::PumpMessages();
    const RECT area = Find("localplayer_play_area")->GetPos(), over = Find("video_summary_rec_waitting_wnd")->GetPos();
    EXPECT_EQ(over.left, area.left);
    EXPECT_EQ(over.top, area.top);
    EXPECT_EQ(over.right, area.right);
    EXPECT_EQ(over.bottom, area.bottom);
    // The scale shows the range: two minutes fit one second a pixel.
    EXPECT_EQ(view->RecScale()->LeftTime(), ten);
    EXPECT_EQ(view->RecScale()->Zoom(), 4);

    view->SetRecordPaneTask(ten + 600, ten + 300, 0, 1, 2);
    EXPECT_EQ(env.rec.days.size(), 1u) << "a start while the query waits is not ignored";
    EXPECT_EQ(play->Range().dwStart, ten);
}

// The page's scale under the record pane, moved by the record playback: the range's start and
// zoom, the records cut to the task's stretch, the marker at the play time; where the operator
// lets go of the scale or the marker the playing recording is sought.
TEST_F(SummaryRecPlayTest, TheScaleFollowsTheRecordingAndSeeksItWhereTheOperatorLetsGo) {
    CSummaryRecPlayScaleUI* scale = view->RecScale();
    ASSERT_NE(scale, nullptr);
    const RECT pos = scale->GetPos();
    const int width = pos.right - pos.left - 30;
    ASSERT_GT(width, 300);
    ASSERT_NE(Find(CPlaybackSummaryBarUI::kName)->GetParent(), nullptr);
    EXPECT_EQ(std::string(Find(CPlaybackSummaryBarUI::kName)->GetParent()->GetName()), "video_summary_recscale_area");

    // Two hours: a quarter of the scale's four hours, from the start.
    view->SetRecordPaneTask(ten + 7200, ten, 0, 1, 2);
    EXPECT_EQ(scale->LeftTime(), ten);
    EXPECT_EQ(scale->Zoom(), 2);
    // The records came and the recording plays: the waiting animation is gone.
    tab.ShowPlaybackWaitWnd(0);
    PlayTask();
    view->UpdateRecPlayTime(ten + 3600);
    const int at = pos.left + 30 + int(3600u * uint32_t(width) / 14400);
    EXPECT_EQ(Find(CPlaybackSummaryBarUI::kName)->GetPos().left, at - 6);
    EXPECT_EQ(scale->GetBarTime(), ten + (uint32_t(at - pos.left - 30) * 14400 / uint32_t(width)));

    // A click on the scale seeks there; a wheel turn does not.
    auto seeks = [this] {
        std::vector<uint32_t> out;
        for (const auto& cmd : env.rec.vcrs)
            if (cmd[4] == 4) out.push_back(LoadLe32(&cmd[7]));
        return out;
    };
    const int y = (pos.top + pos.bottom) / 2;
    ASSERT_TRUE(ua::ClickAt(*wnd, POINT{pos.left + 200, y}));
    ua::PumpMessages();
    ASSERT_EQ(seeks().size(), 1u);
    EXPECT_EQ(seeks()[0], ten + 170u * 14400 / uint32_t(width));
    ASSERT_TRUE(ua::Wheel(*wnd, CSummaryRecPlayScaleUI::kName, 120));
    ua::PumpMessages();
    EXPECT_EQ(seeks().size(), 1u);
    // The marker dragged to the right: a later time.
    ASSERT_TRUE(ua::Drag(*wnd, POINT{pos.left + 200, pos.bottom - 10}, POINT{pos.left + 260, pos.bottom - 10}));
    ua::PumpMessages();
    ASSERT_EQ(seeks().size(), 2u);
    EXPECT_EQ(seeks()[1], scale->GetBarTime());
    EXPECT_GT(seeks()[1], seeks()[0]);
    // The axis dragged: the seek goes to the time now under the marker, which stayed put.
    ASSERT_TRUE(ua::Drag(*wnd, POINT{pos.left + 400, y}, POINT{pos.left + 300, y}));
    ua::PumpMessages();
    ASSERT_EQ(seeks().size(), 3u);
    EXPECT_EQ(seeks()[2], scale->GetBarTime());
    EXPECT_GT(seeks()[2], seeks()[1]);
}

// A query the NVR never answers gives up after its wait: the overlay goes, the search's
// failure shows over the picture and the operator can open the task again. An answer in time
// leaves no failure behind.
TEST_F(SummaryRecPlayTest, AnUnansweredRecordQueryEndsItsWaitWithTheFailureText) {
    CControlUI* wait = Find("video_summary_rec_waitting_wnd");
    CControlUI* tipArea = Find("video_summary_screen_alarmctrl");
    view->SetRecordPaneTask(ten + 120, ten, 0, 1, 2);
    ASSERT_TRUE(wait->IsVisible());
    ua::AdvanceClock(CSummaryRecPlay::kQueryWaitMs - 100);
    ua::PumpMessages();
    EXPECT_TRUE(wait->IsVisible()) << "the query was given up early";
    EXPECT_EQ(Pane().byPending, 1);
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_FALSE(wait->IsVisible());
    EXPECT_EQ(Pane().byPending, 0);
    EXPECT_TRUE(tipArea->IsVisible());
    EXPECT_STREQ(Find("video_summary_screenalarmtexttip")->GetText().GetData(),
                 LangStr(CSummaryRecPlay::kQueryFailedText));
    view->SetRecordPaneTask(ten + 120, ten, 0, 1, 2);
    EXPECT_EQ(env.rec.days.size(), 2u) << "the range cannot be asked for again";

    // Answered in time (the client core hides the wait with the records): nothing is given up.
    ua::AdvanceClock(6000);
    ua::PumpMessages();
    ASSERT_FALSE(tipArea->IsVisible());
    tab.ShowPlaybackWaitWnd(0);
    Pane().byPending = 0;
    Pane().byState = 1;
    ua::AdvanceClock(CSummaryRecPlay::kQueryWaitMs + 1000);
    ua::PumpMessages();
    EXPECT_FALSE(tipArea->IsVisible()) << "an answered query still failed";
    EXPECT_EQ(Pane().byState, 1);
}

// When the play reaches the end of the range the scale shows the range again, whatever the
// operator did to it meanwhile with the mouse.
TEST_F(SummaryRecPlayTest, ThePlayReachingTheRangesEndBringsTheScaleBackToTheRange) {
    CSummaryRecPlayScaleUI* scale = view->RecScale();
    const RECT pos = scale->GetPos();
    const int y = (pos.top + pos.bottom) / 2;
    tab.m_fnSummaryPlayTime = [this](uint32_t now) { view->UpdateRecPlayTime(now); };
    view->SetRecordPaneTask(ten + 7200, ten, 0, 1, 2);
    tab.ShowPlaybackWaitWnd(0);
    PlayTask();
    tab.SummaryShowPlayTime(ten + 60);
    // The operator drags the axis towards earlier times and zooms in about the marker.
    ASSERT_TRUE(ua::Drag(*wnd, POINT{pos.left + 200, y}, POINT{pos.left + 400, y}));
    ASSERT_TRUE(ua::Wheel(*wnd, CSummaryRecPlayScaleUI::kName, 120));
    ua::PumpMessages();
    ASSERT_EQ(scale->Zoom(), 3);
    ASSERT_LT(scale->LeftTime(), ten);
    // Short of the end nothing moves the axis back; at the end the two hours show again.
    tab.SummaryShowPlayTime(ten + 7199);
    EXPECT_EQ(scale->Zoom(), 3);
    tab.SummaryShowPlayTime(ten + 7200);
    EXPECT_EQ(scale->Zoom(), 2);
    EXPECT_EQ(scale->LeftTime(), ten);
    // The marker stands at the right end of the range.
    const int width = pos.right - pos.left - 30;
    EXPECT_EQ(Find(CPlaybackSummaryBarUI::kName)->GetPos().left,
              pos.left + 30 + int(7200u * uint32_t(width) / 14400) - 6);
}

// The scale was drawn while the query waited; the records that come draw the band anew.
TEST_F(SummaryRecPlayTest, TheRecordsOfTheQueryRedrawTheScalesBand) {
    tab.m_fnSummaryScaleCache = [this] {
        if (play->Scale().resetCache) play->Scale().resetCache();
    };
    CSummaryRecPlayScaleUI* scale = view->RecScale();
    view->SetRecordPaneTask(ten + 120, ten, 0, 1, 2);
    ::InvalidateRect(wnd->GetHWND(), nullptr, FALSE);
    ua::PumpMessages();
    ASSERT_TRUE(scale->HasPaintCache());
    TNvrRecItem item;
    item.dwStart = ten;
    item.dwEnd = ten + 600;
    tab.Records().m_tSummaryPane.AddDayRecords(2026, 12, 27, &item, 1, 0);
    tab.SummaryRefreshForPage();
    EXPECT_FALSE(scale->HasPaintCache()) << "the band drawn without the records stays";
}

TEST_F(SummaryRecPlayTest, ANewRangeWhilePlayingStopsThePlayAndIsQueriedAfterTheStopNotice) {
    PlayTask();
    play->Range().byNvr = 1;
    view->SetRecordPaneTask(ten + 900, ten + 600, 0, 1, 2);
    ASSERT_EQ(env.rec.stops, std::vector<uint32_t>{77});
    EXPECT_EQ(env.rec.stopOwners[0], CSummaryRecPlay::kOwner);
    EXPECT_TRUE(env.rec.days.empty()) << "the new range is asked for before the play stopped";
    EXPECT_EQ(play->Range().dwStart, ten + 600);

    StopNoticeArrives();
    ASSERT_EQ(env.rec.days.size(), 1u);
    EXPECT_EQ(LoadLe32(&env.rec.days[0][3]), ten + 600);
    EXPECT_EQ(Pane().byPending, 1);
}

TEST_F(SummaryRecPlayTest, EndingThePlayStopsItFirstAndThenClearsTheRange) {
    play->Range() = TSummaryRecRange{1, 2, 0, ten, ten + 120};
    PlayTask();
    play->UpdateSummaryRecPlayView();
    EXPECT_EQ(env.rec.stops, std::vector<uint32_t>{77});
    EXPECT_EQ(play->Range().byNvr, 1) << "the range went before the stop came";
    StopNoticeArrives();
    EXPECT_EQ(play->Range().byNvr, 0);
    EXPECT_EQ(play->Range().dwEnd, 0u);
    EXPECT_EQ(Pane().byState, 0);

    // A disconnected NVR cannot be asked to stop: the pane is cleared at once.
    play->Range() = TSummaryRecRange{1, 2, 0, ten, ten + 120};
    PlayTask();
    connected = false;
    play->UpdateSummaryRecPlayView();
    EXPECT_EQ(env.rec.stops.size(), 1u);
    EXPECT_EQ(Pane().byState, 0);
    EXPECT_EQ(play->Range().byNvr, 0);
}

TEST_F(SummaryRecPlayTest, TheControlsFollowThePlayState) {
    struct {
        uint8_t state;
        bool screenPlay, timesShown, fastEnabled, voiceEnabled;
        int tooltip;
    } cases[] = {
        {0, false, false, false, false, 50027}, {1, true, false, false, false, 50027},
        {2, false, false, false, false, 50027}, {3, false, true, true, true, 51413},
        {4, false, true, false, true, 50027},
    };
    PlayTask(11, 70);
    tab.SummaryDecoder().m_byVolume = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        Pane().byState = c.state;
        view->RefreshRecPlayCtrls();
        EXPECT_EQ(Find("video_summary_screenplayctrl")->IsVisible(), c.screenPlay);
        EXPECT_EQ(Find("video_summary_rec_time_info")->IsVisible(), c.timesShown);
        EXPECT_EQ(Find("video_summary_rec_play_speed")->IsVisible(), c.timesShown);
        EXPECT_FALSE(Find("video_summary_rec_cycle_btn")->IsVisible());
        EXPECT_EQ(Find("video_summary_rec_fast_btn")->IsEnabled(), c.fastEnabled);
        EXPECT_EQ(Find("video_summary_rec_slow_btn")->IsEnabled(), c.fastEnabled);
        EXPECT_EQ(Find("video_summary_rec_voice_btn")->IsEnabled(), c.voiceEnabled);
        auto* slider = Find<CSliderUI>("video_summary_rec_voice_slider");
        EXPECT_EQ(slider->IsEnabled(), c.voiceEnabled);
        EXPECT_EQ(slider->GetValue(), c.voiceEnabled ? 200 : 0);
        EXPECT_STREQ(Find("video_summary_rec_play_btn")->GetToolTip().GetData(), LangStr(c.tooltip));
    }
    // Paused, the speed field says so; playing at step 70 it shows 4x.
    EXPECT_STREQ(Find("video_summary_rec_play_speed")->GetText().GetData(), LangStr(51413));
    Pane().byState = 3;
    view->UpdateRecPlayTime(ten + 31);
    EXPECT_STREQ(Find("video_summary_rec_play_speed")->GetText().GetData(), LangStr(51408));
}

TEST(SummaryRecSpeedText, ByPlayTypeAndStep) {
    struct {
        int type, step, text;
    } cases[] = {{12, 70, 51413}, {11, 70, 51408}, {13, 10, 51411}, {14, 90, 51412}, {11, 20, 51409},
                 {11, 55, 51406}, {1, 70, 51406},  {13, 60, 51407}, {14, 30, 51404}, {11, 80, 51410}};
    for (const auto& c : cases)
        EXPECT_EQ(CVideoSummaryUI::RecSpeedText(c.type, c.step).Number(), c.text) << c.type << "/" << c.step;
}

TEST(SummaryRecPicture, FitsTheAreaAtTheVideosRatio) {
    struct {
        RECT area;
        int w, h;
        RECT want;
    } cases[] = {
        // 16:9 in a square: full width, centred vertically.
        {{0, 0, 600, 600}, 1920, 1080, {0, 132, 600, 469}},
        // 4:3 in a wide pane: full height, centred horizontally.
        {{10, 20, 810, 320}, 640, 480, {210, 20, 610, 320}},
        // Equal ratios: the whole area.
        {{1, 1, 1921, 1081}, 1280, 720, {1, 1, 1921, 1081}},
        // No picture size yet: the whole area, nothing divided by zero.
        {{0, 0, 400, 300}, 0, 0, {0, 0, 400, 300}},
        {{0, 0, 400, 300}, 1280, 0, {0, 0, 400, 300}},
        {{0, 0, 400, 300}, 0, 720, {0, 0, 400, 300}},
        // A pane too small to hold a picture keeps its rectangle.
        {{5, 5, 5, 5}, 1280, 720, {5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        const RECT r = FitRecPicture(c.area, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}

TEST_F(SummaryRecPlayTest, AnErrorTipOverThePictureGoesAfterFiveSeconds) {
    Pane().byState = 1;
    view->RefreshRecPlayCtrls();
    view->ShowScreenTip("No records", true);
    EXPECT_TRUE(Find("video_summary_screen_alarmctrl")->IsVisible());
    EXPECT_TRUE(Find("video_summary_screenerrortag")->IsVisible());
    EXPECT_FALSE(Find("video_summary_screenplayctrl")->IsVisible());
    EXPECT_STREQ(Find("video_summary_screenalarmtexttip")->GetText().GetData(), "No records");
    ua::AdvanceClock(4900);
    ua::PumpMessages();
    EXPECT_TRUE(Find("video_summary_screen_alarmctrl")->IsVisible()) << "the tip went before its five seconds";
    ua::AdvanceClock(200);
    ua::PumpMessages();
    EXPECT_FALSE(Find("video_summary_screen_alarmctrl")->IsVisible());
    EXPECT_TRUE(Find("video_summary_screenplayctrl")->IsVisible());
    EXPECT_STREQ(Find("video_summary_screenalarmtexttip")->GetText().GetData(), "");
}

TEST_F(SummaryRecPlayTest, TheButtonsDriveTheSynopsisPane) {
    // Ready: the big play button on the picture starts the play of the range.
    play->Range() = TSummaryRecRange{1, 2, 0, ten, ten + 120};
    tab.SetSummaryPlayRange(ten, ten + 120);
    Pane().wInsId = 1, Pane().byChnType = 2, Pane().byState = 1;
    view->RefreshRecPlayCtrls();
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_screenplaybtn"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.starts.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], CSummaryRecPlay::kOwner);
    // Playing: the row's stop button stops it.
    tab.ShowPlaybackWaitWnd(0);
    PlayTask();
    view->RefreshRecPlayCtrls();
    ua::PumpMessages();
    // Its download button queues the range as a record download.
    Pane().tShownDate = TNcRecDate{2026, 12, 27};
    TNvrRecItem item;
    item.dwStart = ten - 60;
    item.dwEnd = ten + 600;
    tab.Records().m_tSummaryPane.AddDayRecords(2026, 12, 27, &item, 1, 0);
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_rec_download_btn"));
    ua::PumpMessages();
    ASSERT_EQ(tab.Records().m_vecDownloadTask.size(), 1u);
    EXPECT_EQ(tab.Records().m_vecDownloadTask[0].m_dwStartTime, ten);
    EXPECT_EQ(tab.Records().m_vecDownloadTask[0].m_dwEndTime, ten + 120);
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_rec_stop_btn"));
    ua::PumpMessages();
    EXPECT_EQ(env.rec.stops, std::vector<uint32_t>{77});
}

TEST_F(SummaryRecPlayTest, ASpanWithRecordsShowsTheMarksButtonWhichClearsIt) {
    TNvrRecItem item;
    item.dwStart = ten;
    item.dwEnd = ten + 120;
    tab.Records().m_tSummaryPane.AddDayRecords(2026, 12, 27, &item, 1, 0);
    PlayTask();
    play->SetSummaryPlaySpan(ten + 500, ten + 520);
    EXPECT_FALSE(play->Cycling()) << "a span without records is kept";
    play->SetSummaryPlaySpan(ten + 10, ten + 30);
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(play->Span(&a, &b));
    EXPECT_EQ(a, ten + 10);
    EXPECT_EQ(b, ten + 30);
    ua::PumpMessages();
    ASSERT_TRUE(Find("video_summary_rec_cycle_btn")->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_rec_cycle_btn"));
    ua::PumpMessages();
    EXPECT_FALSE(play->Cycling());
    EXPECT_FALSE(Find("video_summary_rec_cycle_btn")->IsVisible());
}

TEST_F(SummaryRecPlayTest, TheTagWindowTagsTheTasksCameraAndLetsTheSynopsisPlayOnWhenItCloses) {
    view->OpenTagWindow(ten, 1);
    EXPECT_EQ(view->TagWindow(), nullptr) << "a tag window without a playing record";
    play->Range() = TSummaryRecRange{1, 2, 0, ten, ten + 120};
    PlayTask();
    view->SetUserPaused(true);
    EXPECT_TRUE(Find("summary_player_play_btn")->IsVisible());
    view->OpenTagWindow(ten + 42, 1);
    CSummaryRecTagWnd* tag = view->TagWindow();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(::IsWindowVisible(tag->GetHWND()));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*tag, "rectagedit"));
    ua::TypeText("gate");
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*tag, "rectagok"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !::IsWindow(tag->GetHWND());
        },
        30000, 20));
    ASSERT_EQ(tagRecord.tags.size(), 1u);
    EXPECT_EQ(tagRecord.tags[0].abyData[0], 2);
    EXPECT_EQ(tagRecord.tags[0].abyData[1], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tagRecord.tags[0].abyData + 6), 4), "gate");
    // Closed, the synopsis is no longer paused by the operator.
    EXPECT_TRUE(Find("summary_player_pause_btn")->IsVisible());
    EXPECT_FALSE(Find("summary_player_play_btn")->IsVisible());
}

TEST_F(SummaryRecPlayTest, TheRecordWindowGoesFullScreenAndEscapeBringsItBack) {
    play->Range().hParent = wnd->GetHWND();
    play->CreateSummaryRecMediaWnd();
    ASSERT_NE(play->Range().pMediaWnd, nullptr);
    HWND media = play->Range().pMediaWnd->GetHWND();
    auto* pane = Find<CSummaryRecPlayPaneUI>("video_summary_recplay_ctrl");
    ASSERT_EQ(pane->MediaWnd(), media);
    EXPECT_FALSE(::IsWindowVisible(media)) << "the window shows before anything plays";
    // Playing a 16:9 recording: the window takes the pane's width less a pixel each side.
    PlayTask();
    tab.SummaryDecoder().SetPicSize(1280, 720);
    view->RefreshRecPlayCtrls();
    ua::PumpMessages();
    ASSERT_TRUE(::IsWindowVisible(media));
    const RECT p = pane->GetPos();
    const RECT want = FitRecPicture({p.left + 1, p.top + 1, p.right - 1, p.bottom - 1}, 1280, 720);
    RECT in{};
    ::GetWindowRect(media, &in);
    EXPECT_EQ(in.right - in.left, want.right - want.left);
    EXPECT_EQ(in.bottom - in.top, want.bottom - want.top);

    ASSERT_TRUE(ua::Click(*wnd, "video_summary_rec_fullscreen_btn"));
    ua::PumpMessages();
    CSummaryRecFullScreenWnd* popup = play->FullScreenWnd();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(::GetParent(media), popup->GetHWND());
    RECT full{};
    ::GetWindowRect(media, &full);
    EXPECT_GT(full.right - full.left, in.right - in.left);

    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_EQ(play->FullScreenWnd(), nullptr);
    EXPECT_EQ(::GetParent(media), wnd->GetHWND());
    RECT back{};
    ::GetWindowRect(media, &back);
    EXPECT_EQ(back.right - back.left, in.right - in.left);
    EXPECT_TRUE(::IsWindowVisible(media));
}

TEST_F(SummaryRecPlayTest, TheTaskInfoNamesTheStretchAndTheCamera) {
    view->ShowTaskInfo(1, 2, 0, ten, ten + 120);
    EXPECT_STREQ(Find("video_summary_ipcname")->GetText().GetData(), "02 Yard");
    const std::string stretch = Find("SummarySnapshotTimespan")->GetText().GetData();
    EXPECT_EQ(stretch, "2026-12-27 10:00:00 - 2026-12-27 10:02:00");
    // The camera is a channel of its device; one the NVR does not list leaves the label.
    struct {
        uint8_t device, channel;
        const char* label;
    } cases[] = {{2, 1, "03 Yard-2"}, {1, 0, "01 Gate"}, {2, 0, "02 Yard"}, {1, 1, "02 Yard"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.device) + "/" + std::to_string(c.channel));
        view->ShowTaskInfo(1, c.device, c.channel, ten, ten + 120);
        EXPECT_STREQ(Find("video_summary_ipcname")->GetText().GetData(), c.label);
    }
}

}  // namespace
