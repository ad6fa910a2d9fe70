// The TV-wall playback window headless by control name: the camera list, the calendar, the
// play bar, the record time scale and what they send to the NVR.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "client/tvwall/tests/fake_record.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/tvwall/tv_wall_rec_scale.h"
#include "client/uikit/calendar.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/tree.h"

namespace {

namespace ua = corvane::uitk;
using tvwalltest::Rec;
using tvwalltest::RecordingRecord;

constexpr uint8_t kNvr = 5;
constexpr int kTask = 2;

uint32_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return uint32_t(std::mktime(&tm));
}

class TvWallPlaybackWndTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        CPaintManagerUI::SetResourcePath(TVWALL_SKIN_DIR "/");
        // August 2026 starts on a Saturday.
        tasks_[kTask].m_nYear = 2026;
        tasks_[kTask].m_nMonth = 8;
        tasks_[kTask].m_nDay = 10;
        TTvWallPlaybackEnv env;
        env.play.fnRecord = [this](uint8_t nvr) -> INVRRecord* { return nvr == kNvr ? &rec_ : nullptr; };
        env.play.fnTask = [this](int i) { return &tasks_[i]; };
        // The scale runs in local time; so does this NVR.
        env.play.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
            return Local(y, mo, d, h, mi, s);
        };
        env.play.fnSplitNvrTime = [](uint32_t t, uint8_t, int v[6]) {
            const std::time_t tt = t;
            std::tm tm{};
            localtime_r(&tt, &tm);
            const int out[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
            std::memcpy(v, out, sizeof out);
        };
        env.play.fnToday = [](int ymd[3]) {
            ymd[0] = 2026;
            ymd[1] = 8;
            ymd[2] = 3;
        };
        env.play.fnChnName = [](uint8_t, uint8_t, uint8_t) { return std::string("yard"); };
        env.play.bAutoPlay = false;
        env.fnNvrName = [](uint8_t) { return std::string("wall"); };
        env.fnCameras = [](uint8_t) {
            return std::vector<TTvWallCamera>{{0, 1, 0, true, "gate"}, {1, 1, 1, false, "yard"}};
        };
        env.fnEventShow = [this] { return eventShow_; };
        owner_ = std::make_unique<uikittest::TestWnd>("<Window size=\"800,600\"><VerticalLayout /></Window>");
        ASSERT_TRUE(owner_->Open(0, 0, 800, 600));
        w_ = new CTvWallPlaybackWnd(env, kNvr, kTask, [this] { w_ = nullptr; });
        ASSERT_TRUE(w_->Create(owner_->GetHWND(), "TvWallPlaybackWnd", WS_POPUP | WS_VISIBLE, 0, 0, 960, 640));
        h_ = w_->GetHWND();
        ua::PumpMessages();
    }
    void TearDown() override {
        if (w_) DestroyWindow(h_);
        owner_.reset();
        UikitTest::TearDown();
    }
    CControlUI* C(const char* name) { return ua::FindControl(h_, name); }
    std::string Text(const char* name) { return C(name) ? C(name)->GetText().GetData() : "?"; }
    bool Shown(const char* name) { return C(name) && C(name)->GetParent()->IsVisible(); }
    // A click with the mouse; an operator clicks only what is shown.
    void Click(const char* name) {
        ASSERT_TRUE(ua::IsVisible(h_, name)) << name;
        ASSERT_TRUE(ua::Click(h_, name)) << name;
    }
    CCMonthUI* Month() { return static_cast<CCMonthUI*>(C("tvwall_calendar_date")->GetInterface("CMonth")); }
    // The date the drop-down month button shows.
    std::string ShownDate() {
        char text[16];
        snprintf(text, sizeof text, "%04d-%02d-%02d", Month()->GetYear(), Month()->GetMonth(), Month()->GetDay());
        return text;
    }
    CTvWallRecScaleUI* Scale() {
        return static_cast<CTvWallRecScaleUI*>(C("tvwall_scale")->GetInterface("TvWallRecScale"));
    }
    TRecPlayTaskInfo& Task() { return tasks_[kTask]; }
    void Mouse(int type, int x, int y, WPARAM wParam = 0) {
        TEventUI e;
        e.Type = type;
        e.ptMouse = {x, y};
        e.wParam = wParam;
        Scale()->DoEvent(e);
        ua::PumpMessages();
    }
    // A drag of the scale's axis by `seconds` to later times at the current zoom.
    void DragLater(int seconds) {
        const RECT r = Scale()->GetPos();
        const int w = Scale()->AxisWidth();
        const int px = int(int64_t(seconds) * w / Scale()->Span());
        const int x0 = r.right - 2, y = r.top + 10;
        Mouse(UIEVENT_BUTTONDOWN, x0, y);
        Mouse(UIEVENT_MOUSEMOVE, x0 - px, y);
        Mouse(UIEVENT_BUTTONUP, x0 - px, y);
    }
    void ChooseCameraWithRecords(uint32_t mask) {
        auto* list = static_cast<CPlaybackListUI*>(C("tvwall_camera_list")->GetInterface("PlaybackList"));
        TreeNode* cam = list->GetRoot()->children[0]->children[1].get();
        ASSERT_TRUE(ua::DoubleClick(h_, cam->element));
        w_->Ctrl().OnMonthListReply(kTask, 2026, 8, mask);
        ua::PumpMessages();
    }

    uint32_t eventShow_ = 15;
    RecordingRecord rec_;
    TRecPlayTaskInfo tasks_[kTvWallPlayTasks];
    std::unique_ptr<uikittest::TestWnd> owner_;
    CTvWallPlaybackWnd* w_ = nullptr;
    HWND h_ = nullptr;
};

TEST_F(TvWallPlaybackWndTest, FirstShowListsTheCamerasAndTheShownMonth) {
    auto* list = static_cast<CPlaybackListUI*>(C("tvwall_camera_list")->GetInterface("PlaybackList"));
    ASSERT_EQ(list->GetRoot()->children.size(), 1u);
    const TreeNode* nvr = list->GetRoot()->children[0].get();
    EXPECT_EQ(nvr->userValue, 0x1200FFFFu + kNvr * 0x10000u);
    ASSERT_EQ(nvr->children.size(), 2u);
    EXPECT_EQ(nvr->children[1]->userValue, 0x13000000u + kNvr * 0x10000u + 0x0101u);
    EXPECT_NE(std::string(nvr->children[1]->text.GetData()).find("01 yard"), std::string::npos);
    // A month that starts on a Saturday: day 1 in cell 7, day 31 in cell 37.
    EXPECT_EQ(Text("tvwall_dateindex6"), "");
    EXPECT_FALSE(C("tvwall_dateindex6")->IsEnabled());
    EXPECT_EQ(Text("tvwall_dateindex7"), "1");
    EXPECT_EQ(Text("tvwall_dateindex37"), "31");
    EXPECT_EQ(Text("tvwall_dateindex38"), "");
    EXPECT_EQ(ShownDate(), "2026-08-10");
    EXPECT_EQ(Scale()->ViewStart(), Local(2026, 8, 10));
    for (const char* n : {"tvwall_ctrl_play", "tvwall_ctrl_stop", "tvwall_toolbar_datetip"})
        EXPECT_FALSE(Shown(n)) << n;
    EXPECT_EQ(Text("tvwall_toolbar_cameraname"), "");
}

TEST_F(TvWallPlaybackWndTest, ACameraItsRecordDaysAndPlayFromTheWindow) {
    ChooseCameraWithRecords(1u << 9);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month", "day"}));
    EXPECT_EQ(rec_.calls[0].bytes[2], 1);
    EXPECT_EQ(Task().m_nPlayState, kPlayDayHasRecords);
    // The 10th (cell 16) has records and is the shown day.
    EXPECT_EQ(C("tvwall_dateindex16")->GetBkColor(), 0xFF1DB2E3u);
    EXPECT_EQ(C("tvwall_dateindex17")->GetBkColor(), 0u);
    EXPECT_EQ(static_cast<CLabelUI*>(C("tvwall_dateindex16"))->GetTextColor(), 0xFFFF0000u);
    EXPECT_TRUE(Shown("tvwall_ctrl_play"));
    EXPECT_FALSE(Shown("tvwall_ctrl_stop"));
    EXPECT_EQ(Text("tvwall_toolbar_datetip"), "2026-08-10");

    Task().AddDayRecords(2026, 8, 10, std::array{Rec(Local(2026, 8, 10, 8), Local(2026, 8, 10, 9))}.data(), 1, 1);
    Click("tvwall_ctrl_play");
    ASSERT_EQ(rec_.calls.back().op, "start");
    w_->Ctrl().OnStartReply(kTask, 77);
    Task().m_byPlayType = 11;
    ua::PumpMessages();
    EXPECT_TRUE(Shown("tvwall_ctrl_stop"));
    EXPECT_TRUE(Shown("tvwall_ctrl_fast"));
    const char* normal = CPaintManagerUI::GetLangString(51406);
    EXPECT_EQ(Text("tvwall_toolbar_cameraname"), "yard(" + std::string(normal ? normal : "") + ")");
    // The large area, where no video shows, says where it plays and in what state.
    const char* where = CPaintManagerUI::GetLangString(51420);
    EXPECT_EQ(Text("tvwall_output_state"), std::string(where ? where : "") + "\n" + Text("tvwall_toolbar_cameraname"));
    Click("tvwall_ctrl_oneframe");
    EXPECT_EQ(rec_.calls.back().op, "vcr");
    EXPECT_EQ(rec_.calls.back().bytes[4], kVcrPause);
    EXPECT_FALSE(Shown("tvwall_ctrl_fast"));
    Click("tvwall_ctrl_stop");
    EXPECT_EQ(rec_.calls.back().op, "stop");
}

TEST_F(TvWallPlaybackWndTest, DayCellsAndMonthButtons) {
    ChooseCameraWithRecords(1u << 9);
    rec_.calls.clear();
    Click("tvwall_dateindex16");  // the shown day
    EXPECT_TRUE(rec_.calls.empty());
    Click("tvwall_dateindex17");  // the 11th: no records
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(Task().m_nPlayState, kPlayDayEmpty);
    EXPECT_EQ(Task().m_nDay, 11);
    // 31 August, then the next month: 30 September.
    Click("tvwall_dateindex37");
    Click("tvwall_calendar_right");
    EXPECT_EQ(Task().m_nMonth, 9);
    EXPECT_EQ(Task().m_nDay, 30);
    EXPECT_EQ(ShownDate(), "2026-09-30");
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month"}));
    EXPECT_EQ(rec_.calls[0].bytes[6], 9);
}

TEST_F(TvWallPlaybackWndTest, TheDropDownMonthPicksTheDayAndAsksForItsMonth) {
    ChooseCameraWithRecords(1u << 9);
    rec_.calls.clear();
    // Today (the 3rd, cell 9) and the shown day have rounded frames; other days none.
    const SIZE round{2, 2};
    auto rounded = [&](const char* cell) { return C(cell)->GetBorderRound().cx == round.cx; };
    EXPECT_TRUE(rounded("tvwall_dateindex16"));
    EXPECT_FALSE(rounded("tvwall_dateindex17"));
    const RECT button = Month()->GetButtonRect();
    ASSERT_TRUE(ua::ClickAt(h_, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    ua::PumpMessages();
    CCMonthWnd* drop = Month()->GetDropDown();
    ASSERT_NE(drop, nullptr) << "the button opens the month";
    // August 2026 begins on a Saturday: the 20th is cell 25 of the drop-down.
    CControlUI* day = drop->DayCell(25);
    ASSERT_EQ(day->GetText(), "20");
    const RECT r = day->GetPos();
    ASSERT_TRUE(ua::ClickAt(drop->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(Month()->GetDropDown(), nullptr);
    EXPECT_EQ(Task().m_nDay, 20);
    EXPECT_EQ(ShownDate(), "2026-08-20");
    // The new shown day is cell 26, framed in red; the 10th is plain again.
    EXPECT_EQ(static_cast<CLabelUI*>(C("tvwall_dateindex26"))->GetTextColor(), 0xFFFF0000u);
    EXPECT_TRUE(rounded("tvwall_dateindex26"));
    EXPECT_EQ(C("tvwall_dateindex17")->GetBorderSize(), 0);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"month"}));
    EXPECT_EQ(rec_.calls[0].bytes[6], 8);
}

TEST_F(TvWallPlaybackWndTest, RecordBarsOfTheScale) {
    const uint32_t day = Local(2026, 8, 10);
    Task().m_byNvrId = kNvr;
    TNvrRecEvent alarm{};
    alarm.m_dwKind = 0;
    alarm.m_dwStartTime = day + 7200;
    alarm.m_dwEndTime = day + 7300;
    Task().AddDayRecords(
        2026, 8, 10,
        std::array{Rec(day + 3600, day + 3600), Rec(day + 7000, day + 8000), Rec(day + 86390, day + 90000)}.data(), 3,
        1);
    Task().AddDayEvents(2026, 8, 10, &alarm, 1, 1);
    Scale()->ResetPaintCache();
    const std::vector<TScaleBar> bars = Scale()->Bars();
    ASSERT_EQ(bars.size(), 4u);
    const int w = Scale()->AxisWidth();
    EXPECT_EQ(bars[0].rc.right - bars[0].rc.left, 1);  // equal start and end: one pixel
    EXPECT_EQ(bars[2].colour, 0xFFAD0303u);            // the alarm over the second record
    EXPECT_EQ(bars[2].rc.left, int(int64_t(7200) * w / 86400));
    // Past midnight the bar ends at the end of its day.
    EXPECT_EQ(bars[3].rc.right, w);
    // Kind-0 events go with switch bit 1; the records stay.
    eventShow_ = 14;
    Scale()->ResetPaintCache();
    EXPECT_EQ(Scale()->Bars().size(), 3u);
    // A record ending at 23:59:50 is drawn to 23:59:53 (zoom 4: one second a pixel).
    const RECT r = Scale()->GetPos();
    for (int i = 0; i < 3; ++i) Mouse(UIEVENT_SCROLLWHEEL, r.left + 100, r.top + 10, MAKEWPARAM(0, 120));
    ASSERT_EQ(Scale()->Zoom(), 4);
    Scale()->SetViewStart(day + 86300);
    TNvrRecItem late = Rec(day + 86200, day + 86390);
    Task().AddDayRecords(2026, 8, 10, &late, 1, 1);
    Scale()->ResetPaintCache();
    ASSERT_EQ(Scale()->Bars().size(), 1u);
    EXPECT_EQ(Scale()->Bars()[0].rc.left, 0);
    EXPECT_EQ(Scale()->Bars()[0].rc.right, 93);
}

// The progress handle dragged by the mouse past both ends of the axis stops at them (left +
// 74 and right + 6) and, released, seeks the playing record to the time under its centre.
TEST_F(TvWallPlaybackWndTest, TheProgressHandleDraggedStopsAtTheAxisEndsAndSeeksOnRelease) {
    ChooseCameraWithRecords(1u << 9);
    Task().AddDayRecords(2026, 8, 10, std::array{Rec(Local(2026, 8, 10, 0), Local(2026, 8, 10, 23))}.data(), 1, 1);
    Click("tvwall_ctrl_play");
    w_->Ctrl().OnStartReply(kTask, 77);
    Task().m_byPlayType = 11;
    ua::PumpMessages();
    const RECT r = Scale()->GetPos();
    CControlUI* handle = C("tvwall_progress");
    ASSERT_NE(handle->GetInterface("PlaybackProgressBar"), nullptr);
    auto centre = [&] {
        const RECT h = handle->GetPos();
        return POINT{(h.left + h.right) / 2, (h.top + h.bottom) / 2};
    };
    // Left past the axis start: the handle stops at left + 74.
    Mouse(UIEVENT_BUTTONDOWN, r.left + 400, r.top + 10);
    Mouse(UIEVENT_BUTTONUP, r.left + 400, r.top + 10);
    rec_.calls.clear();
    POINT c = centre();
    ASSERT_TRUE(ua::Drag(h_, c, POINT{r.left + 10, c.y}));
    EXPECT_EQ(handle->GetPos().left, r.left + 74);
    // Right past the end: it stops with its right edge at right + 6.
    c = centre();
    ASSERT_TRUE(ua::Drag(h_, c, POINT{r.right + 200, c.y}));
    EXPECT_EQ(handle->GetPos().right, r.right + 6);
    // Back into the axis (grabbed on its half inside the scale): the release seeks to the
    // time under the handle.
    c = centre();
    c.x -= 3;
    const POINT to{r.left + 80 + Scale()->AxisWidth() / 2, c.y};
    ASSERT_TRUE(ua::Drag(h_, c, to));
    EXPECT_EQ(handle->GetPos().left, to.x - 3);
    ASSERT_FALSE(rec_.calls.empty());
    EXPECT_EQ(rec_.calls.back().op, "vcr");
    EXPECT_EQ(rec_.calls.back().bytes[4], kVcrSeek);
    uint32_t seek = 0;
    std::memcpy(&seek, rec_.calls.back().bytes.data() + 7, 4);
    EXPECT_EQ(seek, Scale()->GetProgressTime());
}

TEST_F(TvWallPlaybackWndTest, DragsClicksAndTheWheelOnTheScale) {
    ChooseCameraWithRecords((1u << 9) | (1u << 10));
    rec_.calls.clear();
    // Zoom 1, 30000 s later: a query of the 11th, the shown day stays.
    DragLater(30000);
    ASSERT_EQ(rec_.Ops(), (std::vector<std::string>{"day"}));
    EXPECT_EQ(tvwalltest::U32(rec_.calls[0].bytes, 3), Local(2026, 8, 11));
    EXPECT_EQ(Task().m_nDay, 10);
    // Back, then 50000 s later: the view lies mostly in the 11th, which becomes the shown day.
    Scale()->SetViewStart(Local(2026, 8, 10));
    rec_.calls.clear();
    DragLater(50000);
    EXPECT_EQ(Task().m_nDay, 11);
    // A click at the axis start puts the handle there; its time is the view start.
    const RECT r = Scale()->GetPos();
    Mouse(UIEVENT_BUTTONDOWN, r.left + 80, r.top + 10);
    Mouse(UIEVENT_BUTTONUP, r.left + 80, r.top + 10);
    EXPECT_EQ(C("tvwall_progress")->GetPos().left, r.left + 74);
    EXPECT_EQ(C("tvwall_progress")->GetPos().right, r.left + 86);
    EXPECT_EQ(Scale()->GetProgressTime(), Scale()->ViewStart());
    // Wheel back at zoom 1 and forward at zoom 4 change nothing.
    const uint32_t start = Scale()->ViewStart();
    Mouse(UIEVENT_SCROLLWHEEL, r.left + 200, r.top + 10, MAKEWPARAM(0, uint16_t(-120)));
    EXPECT_EQ(Scale()->Zoom(), 1);
    EXPECT_EQ(Scale()->ViewStart(), start);
    const uint32_t under = Scale()->TimeOfX(r.left + 200);
    for (int i = 0; i < 4; ++i) Mouse(UIEVENT_SCROLLWHEEL, r.left + 200, r.top + 10, MAKEWPARAM(0, 120));
    EXPECT_EQ(Scale()->Zoom(), 4);
    EXPECT_NEAR(double(Scale()->TimeOfX(r.left + 200)), double(under), 30.0);  // anchored at the cursor
    // Zoom 2, a drag that keeps the view end before the next midnight: nothing asked.
    Mouse(UIEVENT_SCROLLWHEEL, r.left + 200, r.top + 10, MAKEWPARAM(0, uint16_t(-120)));
    Mouse(UIEVENT_SCROLLWHEEL, r.left + 200, r.top + 10, MAKEWPARAM(0, uint16_t(-120)));
    ASSERT_EQ(Scale()->Zoom(), 2);
    Scale()->SetViewStart(Local(2026, 8, 11, 1));
    rec_.calls.clear();
    const int before = Task().m_nDay;
    DragLater(3600);
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(Task().m_nDay, before);
}

}  // namespace
