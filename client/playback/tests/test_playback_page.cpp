// The playback page headless: pane controls found by name run the tab's operations, the
// body lays the panes out by layout, the media windows sit over the pictures, and the
// scale control paints the pane's records with the cursor in the middle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>
#include <unistd.h>

#include "client/playback/cycle_time_wnd.h"
#include "client/playback/decoder_status_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/date_time_ctrl.h"
#include "client/playback/tests/page_fixture.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_setting_wnd.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/tag_setting_wnd.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/tooltip_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/tests/null_record.h"
#include "compat/uitk/notify_types.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

struct CStartRecord : CNullRecord {
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    std::vector<uint16_t> startOwners;
    std::vector<uint8_t> vcrCodes;
    int StartPlayRec30(const void*, uint32_t, uint16_t value) override {
        startOwners.push_back(value);
        return 0;
    }
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t) override {
        vcrCodes.push_back(cmd[4]);
        return 0;
    }
    // The synopsis marks asked for and the tasks asked by id.
    std::vector<std::vector<uint8_t>> extQueries;
    std::vector<uint32_t> taskGets;
    int QueryDvsEventExt(const uint8_t req[30], uint16_t) override {
        extQueries.emplace_back(req, req + 30);
        return 0;
    }
    int GetSingleSummaryTask(const TSummaryTaskInfo& task) override {
        taskGets.push_back(task.dwTaskId);
        return 0;
    }
    // The synopsis tasks asked for, each taken.
    int creates = 0;
    int CreateSummaryTask(const void*, uint32_t) override { return ++creates, 0; }
    int searches = 0;
    int IntelligentQueryRecord(const uint8_t*, uint16_t) override { return ++searches, 0; }
    std::vector<std::pair<TRecTagInfo, uint16_t>> tags;
    int SetRecTagContent30(const TRecTagInfo& tag, uint16_t value) override {
        tags.emplace_back(tag, value);
        return 0;
    }
};

struct TEnv : IPlaybackTabEnv {
    CStartRecord rec;
    INVRRecord* Record(uint8_t) override { return &rec; }
    uint16_t NvrVersion(uint8_t) override { return 0x3214; }
    bool PlayChnRecord(uint8_t, int, uint8_t out[16]) override {
        std::memset(out, 0, 16);
        return true;
    }
};

class PageTest : public PlaybackPageTest<TEnv> {
protected:
    void SetUp() override {
        // The pane toolbars pinned inside the panes, where these tests click them.
        tab.m_bToolbarPinned = 1;
        PlaybackPageTest::SetUp();
    }
};

// A synopsis NVR: the scales ask it for their synopsis marks.
struct TSynopsisEnv : TEnv {
    int NvrDeviceType(uint8_t) override { return 116; }
};
class SynopsisPageTest : public PlaybackPageTest<TSynopsisEnv> {
protected:
    void SetUp() override {
        tab.m_bToolbarPinned = 1;  // the pane toolbars stay off the scales
        PlaybackPageTest::SetUp();
    }
    // The first pane playing on 2026-12-27; that day's midnight on the NVR's clock.
    uint32_t PlayTheDay() {
        Plays(0, 3);
        tab.SetPaneDate(0, 2026, 12, 27);
        return tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 1);
    }
    // The first pane's camera, channel 1 of NVR 1, and when `recorded` its record of the day
    // of midnight `mid` from one to four o'clock.
    TPlaybackPlayerInfo& FirstPaneCamera(uint32_t mid, bool recorded) {
        TPlaybackPlayerInfo& pane = tab.Records().m_atPane[0];
        pane.m_byNvrId = 1, pane.m_byChnType = 1, pane.m_byChnId = 1;
        if (recorded) {
            TNvrRecItem it;
            it.dwStart = mid + 3600;
            it.dwEnd = mid + 4 * 3600;
            pane.AddDayRecords(2026, 12, 27, &it, 1, 0);
        }
        return pane;
    }
    // The first pane current and the tab's synopsis button clicked: its selection rectangle.
    void SelectFirstPane() {
        tab.SelectPlaybackPane(1);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(hwnd, "playbackscalesummarybtn"));
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsVisible(hwnd, "playbackscalesummaryselrect1"));
    }
};

// An NVR whose clock runs five hours off the PC's.
struct TBiasEnv : TEnv {
    int TimeZoneBias(uint8_t) override { return 5; }
};
class BiasPageTest : public PlaybackPageTest<TBiasEnv> {
protected:
    void SetUp() override {
        tab.m_bToolbarPinned = 1;
        PlaybackPageTest::SetUp();
    }
};

// Half an hour before the NVR's midnight the pane's tips give the NVR's day and time, the
// ones its scale shows, not the PC's.
TEST_F(BiasPageTest, ThePaneTipsGiveThePlayPositionOnTheNvrsClock) {
    Plays(0, 3);
    tab.SetPaneDate(0, 2026, 12, 27);
    tab.View(0).adwProgress[1] = tab.MakeNvrTime(2026, 12, 27, 23, 30, 5, 1);
    page->RefreshPaneCtrls(0);
    EXPECT_EQ(ua::GetText(hwnd, "playbacktoolbardatetip1"), "2026-12-27");
    EXPECT_EQ(ua::GetText(hwnd, "playbacktoolbartimetip1"), "23:30:05");
}

// With the synopsis information shown, the pane's camera's stretches are asked for; over one
// the scale's bottom rows hold its task button, whose click asks the NVR for the task and
// opens the synopsis view.
TEST_F(SynopsisPageTest, ATaskMarkOfTheScaleClickedOpensItsTaskInTheSynopsisView) {
    const uint32_t mid = PlayTheDay();
    FirstPaneCamera(mid, true);
    tab.Scale(0).SetCurTime(mid + 9000, 0);
    int opened = 0;
    tab.m_fnOpenSummaryView = [&] { ++opened; };
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "Display_summary_info_btn"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.extQueries.size(), 2u);
    EXPECT_EQ(env.rec.extQueries[0][0], 1);
    EXPECT_EQ(env.rec.extQueries[0][1], 1);
    // The NVR's stretch of task 4242, as the client core hands it on.
    uint8_t item[14] = {1, 1};
    const uint32_t from = mid + 2 * 3600, to = mid + 3 * 3600;
    std::memcpy(item + 2, "\x92\x10\0\0", 4);
    std::memcpy(item + 6, &from, 4);
    std::memcpy(item + 10, &to, 4);
    tab.AddSummarySpan(1, item);
    const RECT r = ua::FindControl(hwnd, "scale1")->GetPos();
    const int x = tab.Scale(0).XOfTime(from + 1800);
    // Above the bottom rows the click is the scale's own; on them it is the task's.
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{x, r.top + 2}));
    EXPECT_TRUE(env.rec.taskGets.empty());
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{x, r.bottom - 4}));
    ua::PumpMessages();
    EXPECT_EQ(env.rec.taskGets, std::vector<uint32_t>{4242});
    EXPECT_EQ(opened, 1);
}

// The synopsis selection of a pane, by the operator's hand: the tab's synopsis button puts
// the selection rectangle over the pane's scale as a control of its own, framed in white; a
// drag of it moves the range of the setting area; Start makes the task, which ends the
// selection, and the scale's synopsis start button marks the pane ready three seconds later.
// The pane bar's own synopsis button (hidden in every state) switches the same selection.
TEST_F(SynopsisPageTest, TheSelectionRectangleIsDraggedAndItsTaskMarksThePaneReady) {
    const uint32_t mid = PlayTheDay();
    TPlaybackPlayerInfo& pane = FirstPaneCamera(mid, true);
    tab.Scale(0).SetCurTime(mid + 9000, 0);
    tab.SelectPlaybackPane(1);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscalesummaryselrect1"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackscalesummarybtn"));
    ua::PumpMessages();
    ASSERT_EQ(pane.m_bSummarySelect, 1);
    ASSERT_TRUE(ua::IsVisible(hwnd, "playbackscalesummaryselrect1"));
    const CPlaybackScaleUI& scale = tab.Scale(0);
    const RECT row = ua::FindControl(hwnd, "scale1")->GetPos();
    RECT rect = ua::FindControl(hwnd, "playbackscalesummaryselrect1")->GetPos();
    EXPECT_EQ(rect, (RECT{scale.SummaryRectLeft(), row.top, scale.SummaryRectRight(), row.bottom}));
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(hwnd, &img));
    const int mx = (rect.left + rect.right) / 2;
    EXPECT_EQ(img.pixels[static_cast<size_t>(row.top) * img.width + mx], 0xFFFFFFFFu);

    // The pointer is the hand over its inside and the size cursor over its edges.
    POINT on{(rect.left + rect.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(hwnd, &on);
    corvane::win32::InjectMouseMove(on.x, on.y);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_HAND));
    POINT edge{rect.left + 1, (row.top + row.bottom) / 2};
    ::ClientToScreen(hwnd, &edge);
    corvane::win32::InjectMouseMove(edge.x, edge.y);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZEWE));

    // Dragged by its inside 40 pixels to the right: the selection and the setting's range follow.
    const int64_t start = tab.SummarySetting().start;
    const int left = scale.SummaryRectLeft();
    const int my = (row.top + row.bottom) / 2;
    ASSERT_TRUE(ua::Drag(hwnd, POINT{mx, my}, POINT{mx + 40, my}));
    ua::PumpMessages();
    EXPECT_EQ(scale.SummaryRectLeft(), left + 40);
    rect = ua::FindControl(hwnd, "playbackscalesummaryselrect1")->GetPos();
    EXPECT_EQ(rect.left, left + 40);
    EXPECT_GT(tab.SummarySetting().start, start);

    // Start: the task is made, the selection ends and the pane is ready three seconds later.
    ASSERT_TRUE(ua::Click(hwnd, "summarysetting_start_btn"));
    ua::PumpMessages();
    EXPECT_EQ(env.rec.creates, 1);
    EXPECT_EQ(pane.m_bSummarySelect, 0);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscalesummaryselrect1"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscalestartsummary1"));
    EXPECT_EQ(ua::FindControl(hwnd, "playbackscalestartsummary1")->GetTag(), 1u);
    ua::AdvanceClock(2900);
    ua::PumpMessages();
    EXPECT_EQ(pane.m_bSummaryReady, 0);
    ua::AdvanceClock(100);
    ua::PumpMessages();
    EXPECT_EQ(pane.m_bSummaryReady, 1);

    // The pane bar's synopsis button names the synopsis; clicked, it switches the selection.
    CControlUI* own = ua::FindControl(hwnd, "playbackctrlsummary1");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::string(own->GetToolTip().GetData()), CPaintManagerUI::GetLangString(50051));
    page->RefreshPaneCtrls(0);
    EXPECT_FALSE(own->IsVisible());
    own->SetVisible(true);  // the page never shows it: for the click only
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlsummary1"));
    EXPECT_EQ(pane.m_bSummarySelect, 1);
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlsummary1"));
    EXPECT_EQ(pane.m_bSummarySelect, 0);
}

// An edge of the selection dragged moves only its own side of the setting's range; the
// other side keeps what the setting held. The inside dragged moves both.
TEST_F(SynopsisPageTest, AnEdgeOfTheSelectionDraggedSetsOnlyItsSideOfTheRange) {
    const uint32_t mid = PlayTheDay();
    FirstPaneCamera(mid, false);
    tab.Scale(0).SetCurTime(mid + 9000, 0);
    ASSERT_NO_FATAL_FAILURE(SelectFirstPane());
    const CPlaybackScaleUI& scale = tab.Scale(0);
    const RECT row = ua::FindControl(hwnd, "scale1")->GetPos();
    const int y = (row.top + row.bottom) / 2;
    struct Case {
        const char* what;
        int grab;  // 0 left edge, 1 inside, 2 right edge
        int dx;
        bool startMoves, endMoves;
    } cases[] = {
        {"left edge", 0, -30, true, false},
        {"right edge", 2, 30, false, true},
        {"inside", 1, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting holds a range of its own, apart from the rectangle's.
        tab.SetSummarySetting(1, mid + 60, mid + 86000, 1);
        const int64_t start = tab.SummarySetting().start, end = tab.SummarySetting().end;
        const int l = scale.SummaryRectLeft(), r = scale.SummaryRectRight();
        const int x = c.grab == 0 ? l + 1 : c.grab == 2 ? r - 2 : (l + r) / 2;
        ASSERT_TRUE(ua::Drag(hwnd, POINT{x, y}, POINT{x + c.dx, y}));
        ua::PumpMessages();
        EXPECT_EQ(tab.SummarySetting().start != start, c.startMoves);
        EXPECT_EQ(tab.SummarySetting().end != end, c.endMoves);
    }
}

// The scale's time tip goes when the pointer comes from the scale onto the selection
// rectangle and stays away over it, while the rectangle is dragged and after it is let go;
// it comes back on the scale beside it and goes when the pointer leaves the scale.
TEST_F(SynopsisPageTest, TheTimeTipStaysAwayFromTheSelection) {
    const uint32_t mid = PlayTheDay();
    tab.Scale(0).SetCurTime(mid + 9000, 0);
    ASSERT_NO_FATAL_FAILURE(SelectFirstPane());
    std::vector<bool> shown;
    page->m_fnScaleTimeTip = [&](bool show, uint32_t, int) { shown.push_back(show); };
    const CPlaybackScaleUI& scale = tab.Scale(0);
    const RECT row = ua::FindControl(hwnd, "scale1")->GetPos();
    const int y = (row.top + row.bottom) / 2;
    auto moveTo = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(hwnd, &p);
        corvane::win32::InjectMouseMove(p.x, p.y);
        ua::PumpMessages();
    };
    const int beside = scale.SummaryRectLeft() - 30;
    moveTo(beside, y);
    moveTo(beside + 1, y);
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(shown.back()) << "no tip over the scale";
    const int x = (scale.SummaryRectLeft() + scale.SummaryRectRight()) / 2;
    moveTo(x, y);
    moveTo(x + 1, y);
    ASSERT_FALSE(shown.back()) << "the tip stays over the rectangle";
    const size_t onRect = shown.size();
    const int left = scale.SummaryRectLeft();
    ASSERT_TRUE(ua::Drag(hwnd, POINT{x + 1, y}, POINT{x + 41, y}));
    moveTo(x + 42, y);
    EXPECT_EQ(shown.size(), onRect) << "the rectangle's drag brought a tip";
    EXPECT_EQ(scale.SummaryRectLeft(), left + 40) << "the rectangle was not dragged";
    moveTo(scale.SummaryRectLeft() - 30, y);
    moveTo(scale.SummaryRectLeft() - 29, y);
    EXPECT_TRUE(shown.back()) << "no tip over the scale beside the rectangle";
    moveTo(beside, row.top - 40);
    EXPECT_FALSE(shown.back()) << "the tip stays off the scale";
}

// Embedded in the main window the page is a child window: Escape after a click on an empty
// stretch of its tool bar (the page as wide as the main window's) leaves it standing.
TEST_F(PageTest, EscapeLeavesThePageEmbeddedInItsHost) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PlaybackPageTestHost";
    RegisterClassExA(&wc);
    HWND host = CreateWindowExA(0, wc.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 900, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    DestroyWindow(hwnd);
    ua::PumpMessages();
    page = std::make_unique<CPlaybackPageWnd>(&tab);
    ASSERT_NE(page->Create(host, "PlaybackPage", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                           1600, 900),
              nullptr);
    hwnd = page->GetHWND();
    ::MoveWindow(hwnd, 0, 0, 1600, 900, TRUE);
    ua::PumpMessages();
    const RECT bar = ua::FindControl(hwnd, "playbacktoolbar")->GetPos();
    const RECT last = ua::FindControl(hwnd, "playbacktoolbarbtnsetting")->GetPos();
    ASSERT_LT(last.right + 10, bar.right);
    ASSERT_TRUE(ua::ClickAt(hwnd, POINT{bar.right - 4, (bar.top + bar.bottom) / 2}));
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    DestroyWindow(hwnd);
    DestroyWindow(host);
    ua::PumpMessages();
}

TEST(PaneOfControl, MatchesTheNumberIgnoringCase) {
    EXPECT_EQ(PaneOfControl("playbackctrlplay%d", "PlaybackCtrlPlay12"), 11);
    EXPECT_EQ(PaneOfControl("playbackctrlplay%d", "playbackctrlplay17"), -1);
    EXPECT_EQ(PaneOfControl("playbackctrlplay%d", "playbackctrlplay1x"), -1);
}

TEST_F(PageTest, ButtonsRunTheTabOperationsOfTheirPane) {
    for (int i : {0, 2}) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1;
        v.byChnType = 1;
        v.byState = 1;
        tab.SetPaneDate(i, 2026, 12, 27);
        page->RefreshPaneCtrls(i);
    }
    // An empty pane offers no play button; a ready one offers play and the day, no stop.
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackctrlplay2"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackctrlplay3"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackctrlstop3"));
    EXPECT_EQ(ua::GetText(hwnd, "playbacktoolbardatetip3"), "2026-12-27");
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbacktoolbartimetip3"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlplay3"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.startOwners.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 3);
    // Pane 1 playing: its play button pauses it, the same button resumes it.
    tab.View(0).byState = 3;
    tab.View(0).abyStartInfo[0] = 5;
    tab.View(0).adwProgress[0] = 11;
    tab.View(0).adwProgress[1] = tab.MakeNvrTime(2026, 12, 27, 9, 30, 5, 1);
    page->RefreshPaneCtrls(0);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackctrlstop1"));
    EXPECT_EQ(ua::GetText(hwnd, "playbacktoolbartimetip1"), "09:30:05");
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlplay1"));
    ua::PumpMessages();
    EXPECT_EQ(tab.View(0).byState, 4);
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlplay1"));
    ua::PumpMessages();
    EXPECT_EQ(tab.View(0).byState, 3);
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlfast1"));
    ua::PumpMessages();
    EXPECT_EQ(env.rec.vcrCodes, (std::vector<uint8_t>{1, 2, 3}));
    // The play button turns into the pause button while it plays.
    auto tip = [&](const char* name) { return std::string(ua::FindControl(hwnd, name)->GetToolTip().GetData()); };
    EXPECT_EQ(tip("playbackctrlplay1"), CPaintManagerUI::GetLangString(51413));
    EXPECT_EQ(tip("playbackctrlplay3"), CPaintManagerUI::GetLangString(50027));
    // The close button of pane 3 empties it (it does not play yet).
    ASSERT_TRUE(ua::Click(hwnd, "playerclose3"));
    EXPECT_EQ(tab.View(2).byState, 0);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackctrlplay3"));
}

TEST_F(PageTest, BodyLaysOutTheLayoutAndTheMediaWindowsFollow) {
    CPlaybackBodyUI* body = page->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Layout(), 4);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackplayer4"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackplayer5"));
    const RECT a = ua::FindControl(hwnd, "playbackplayer1")->GetPos();
    const RECT b = ua::FindControl(hwnd, "playbackplayer2")->GetPos();
    EXPECT_EQ(a.top, b.top);
    EXPECT_GT(b.left, a.right);
    // A playing pane's picture lies over its screen; an empty pane's stays away.
    Plays(0, 3);
    page->PlaceMediaWnds();
    EXPECT_TRUE(IsWindowVisible(page->MediaWnd(0)->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(page->MediaWnd(1)->GetHWND()));
    RECT m{};
    GetWindowRect(page->MediaWnd(0)->GetHWND(), &m);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const RECT s = ua::FindControl(hwnd, "playbackscreen1")->GetPos();
    // The picture keeps its shape, centred on the screen.
    EXPECT_NEAR((m.left + m.right) / 2 - origin.x, (s.left + s.right) / 2, 1);
    EXPECT_EQ(m.bottom - m.top, s.bottom - s.top);
    EXPECT_FALSE(IsWindowVisible(page->MediaWnd(4)->GetHWND()));

    body->SetMaxPane(2);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackplayer1"));
    EXPECT_EQ(ua::FindControl(hwnd, "playbackplayer2")->GetPos().right, body->GetPos().right);
    body->SetMaxPane(0);
    body->SetLayout(16);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackplayer16"));
}

// The tab's toolbar: layouts, synchronous mode hiding the 9- and 16-pane buttons and cutting
// the body to four panes, the selected looks, the current pane's border.
TEST_F(PageTest, TabToolbarShapesThePage) {
    CPlaybackBodyUI* body = page->Body();
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnstyle16"));
    EXPECT_EQ(body->Layout(), 16);
    EXPECT_NE(ua::FindControl(hwnd, "playbacktoolbarbtnmulti")->GetBkColor(), 0u);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackplayer1")->GetBorderColor(), 0xFFFFFF00u);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsync"));
    EXPECT_EQ(tab.Context().byMode, 1);
    EXPECT_EQ(body->Layout(), 4);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbacktoolbarbtnstyle9"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbacktoolbarbtnstyle16"));
    EXPECT_EQ(ua::FindControl(hwnd, "playbacktoolbarbtnmulti")->GetBkColor(), 0u);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnmulti"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbacktoolbarbtnstyle16"));
    EXPECT_EQ(body->Layout(), 4);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnscreen3"));
    EXPECT_EQ(tab.ScreenMode(), 2);
    EXPECT_NE(ua::FindControl(hwnd, "playbacktoolbarbtnscreen3")->GetBkColor(), 0u);
    EXPECT_EQ(ua::FindControl(hwnd, "playbacktoolbarbtnscreen1")->GetBkColor(), 0u);
    tab.SelectPlaybackPane(3);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackplayer3")->GetBorderColor(), 0xFFFFFF00u);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackplayer1")->GetBorderColor(), 0xFF24272Au);
}

// A selected toggle button under the pointer keeps its blue face behind its white text.
TEST_F(PageTest, ASelectedToggleButtonStaysReadableUnderThePointer) {
    for (const char* name : {"playbacktoolbarbtnsync", "playbacktoolbarbtnmulti", "playbacktoolbarbtnscreen2",
                             "playbacktoolbarbtnscreen3", "playbacktoolbarbtnscreen1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ua::Click(hwnd, name));  // the pointer stays over it
        ua::PumpMessages();
        CControlUI* c = ua::FindControl(hwnd, name);
        ASSERT_NE(c->GetBkColor(), 0u);
        corvane::win32::Image img;
        ASSERT_TRUE(ua::Capture(hwnd, &img));
        const RECT r = c->GetPos();
        // Beside the text, inside the frame.
        const uint32_t p = img.pixels[size_t((r.top + r.bottom) / 2) * size_t(img.width) + size_t(r.left + 6)];
        const int luma = (2126 * int(p >> 16 & 0xFF) + 7152 * int(p >> 8 & 0xFF) + 722 * int(p & 0xFF)) / 10000;
        EXPECT_LT(luma, 170) << std::hex << p;
    }
}

// A camera row dropped on a pane's picture goes into that pane; between two pictures it is
// ignored.
TEST_F(PageTest, CameraDroppedOnAPicture) {
    const RECT r = ua::FindControl(hwnd, "playbackscreen2")->GetPos();
    POINT inside{r.left + 5, r.top + 5}, between{r.left - 3, r.top + 5};
    ClientToScreen(hwnd, &inside);
    ClientToScreen(hwnd, &between);
    EXPECT_EQ(page->OnPlaybackDragData(0x13010300, between), 0);
    EXPECT_EQ(tab.View(1).byChnType, 0);
    EXPECT_EQ(page->OnPlaybackDragData(0x13010300, inside), 0);
    EXPECT_EQ(tab.View(1).byChnType, 3);
    EXPECT_EQ(tab.Context().nSelPane, 2);
    EXPECT_EQ(page->PaneAtPoint(POINT{r.right, r.top}), -1);  // right edge excluded
}

// The volume slider shows a playing pane's volume unless the pane is muted, and sets the
// pane's volume when it is moved.
TEST_F(PageTest, VolumeSliderFollowsMuteAndSetsTheVolume) {
    tab.View(0).byState = 3;
    tab.Decoder(0).SetVolumeByte(120);
    page->RefreshPaneCtrls(0);
    auto* slider = dynamic_cast<CSliderUI*>(ua::FindControl(hwnd, "playbackctrlvoiceslider1"));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsVisible());
    EXPECT_EQ(slider->GetValue(), 120);
    slider->SetValue(200);
    TNotifyUI msg;
    msg.sType = uinotify::kSnValuechanged;
    msg.pSender = slider;
    page->Notify(msg);
    EXPECT_EQ(tab.Decoder(0).m_byVolume, 200);
    tab.Decoder(0).SetMuteFlag(1);
    page->RefreshPaneCtrls(0);
    EXPECT_FALSE(slider->IsVisible());
    EXPECT_FALSE(ua::FindControl(hwnd, "playbackctrlvoiceslider2")->IsVisible());  // empty pane
    tab.Decoder(0).SetMuteFlag(0);
    tab.View(0).byState = 0;
}

// The picture's own drop target hands the dropped row's id to its pane; text that is no
// number is no row.
TEST_F(PageTest, CameraDroppedThroughThePicturesDropTarget) {
    CPlaybackDropTarget* target = page->MediaWnd(2)->DropTarget();
    ASSERT_NE(target, nullptr);
    struct {
        const char* text;
        uint8_t chnType;
    } cases[] = {{"junk", 0}, {"318833664", 4}};  // 0x13010400
    for (const auto& c : cases) {
        auto* data = new CDataObject(c.text);
        DWORD effect = DROPEFFECT_COPY;
        target->DragEnter(data, 0, POINTL{}, &effect);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(target->Drop(data, 0, POINTL{}, &effect), S_OK);
        data->Release();
        EXPECT_EQ(tab.View(2).byChnType, c.chnType) << c.text;
    }
}

// A press on a pane's picture selects the pane; a double click maximises it and gives it
// back, but not while digital zoom takes the mouse.
TEST_F(PageTest, PicturePressSelectsAndDoubleClickMaximises) {
    const HWND media = page->MediaWnd(1)->GetHWND();
    SendMessageA(media, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(tab.Context().nSelPane, 2);
    SendMessageA(media, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(page->Body()->MaxPane(), 2);
    EXPECT_EQ(page->Body()->Layout(), 4);
    SendMessageA(media, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(page->Body()->MaxPane(), 0);
    tab.Decoder(1).m_bZoomMode = 1;
    SendMessageA(media, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(page->Body()->MaxPane(), 0);
    tab.Decoder(1).m_bZoomMode = 0;
}

// On the picture of a zoomed pane a band starts the flight towards it; the picture's size
// follows the decoder's message for this window only; with the synopsis selection on a
// drag draws an area and a right click on it takes it away.
TEST_F(PageTest, PictureMouseToolsZoomAndDrawAreas) {
    page->PlaceMediaWnds();
    CRecMediaWnd* wnd = page->MediaWnd(0);
    const HWND media = wnd->GetHWND();
    RECT rc{};
    GetClientRect(media, &rc);
    ASSERT_GT(rc.right, 100);
    ASSERT_GT(rc.bottom, 100);
    CRecPlaybackDecoder& dec = tab.Decoder(0);
    SendMessageA(media, CRecMediaWnd::kResolutionChanged, reinterpret_cast<WPARAM>(page->MediaWnd(1)->GetHWND()),
                 MAKELPARAM(1920, 1080));
    EXPECT_EQ(dec.PicWidth(), 352);
    SendMessageA(media, CRecMediaWnd::kResolutionChanged, reinterpret_cast<WPARAM>(media), MAKELPARAM(1920, 1080));
    EXPECT_EQ(dec.PicWidth(), 1920);
    SendMessageA(media, CRecMediaWnd::kResolutionChanged, reinterpret_cast<WPARAM>(media), 0);
    EXPECT_EQ(dec.PicHeight(), 288);

    dec.SetZoomMode(1);
    SendMessageA(media, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right / 4, rc.bottom / 4));
    SendMessageA(media, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right / 2, rc.bottom / 2));
    SendMessageA(media, WM_LBUTTONUP, 0, MAKELPARAM(rc.right * 3 / 4, rc.bottom * 3 / 4));
    float l, r, t, b;
    dec.GetZoomView(&l, &r, &t, &b);
    EXPECT_GT(l, 0.0f);
    EXPECT_LT(r, 1.0f);
    dec.SetZoomMode(0);
    dec.GetZoomView(&l, &r, &t, &b);
    EXPECT_EQ(l, 0.0f);

    tab.Records().m_atPane[0].m_bSummarySelect = 1;
    SendMessageA(media, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(media, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 50));
    SendMessageA(media, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    ASSERT_EQ(wnd->SummaryAreas().Areas().size(), 1u);
    EXPECT_EQ(wnd->SummaryAreas().Areas()[0].left, 10 * 352 / rc.right);
    SendMessageA(media, WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
    EXPECT_TRUE(wnd->SummaryAreas().Areas().empty());
    tab.Records().m_atPane[0].m_bSummarySelect = 0;
}

// The current pane's scale dragged back over midnight: the calendar marks the day before.
TEST_F(PageTest, TheCalendarFollowsTheScaleDraggedIntoAnotherDay) {
    tab.SelectPlaybackPane(1);
    tab.SetPaneDate(0, 2026, 12, 27);
    tab.UpdatePlaybackDateIndex(0);
    ua::PumpMessages();
    // 2026-12-01 is a Tuesday: the 27th is cell 29, the 26th cell 28.
    ASSERT_EQ(ua::FindControl(hwnd, "playbackdateindex29")->GetBorderColor(), 0xFFFF0000);
    const RECT row = ua::FindControl(hwnd, "scale1")->GetPos();
    const int x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
    ASSERT_TRUE(ua::Drag(hwnd, POINT{x, y}, POINT{x + (row.right - row.left) / 4, y}));
    ua::PumpMessages();
    ASSERT_EQ(tab.View(0).tShownDate.byDay, 26);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackdateindex28")->GetBorderColor(), 0xFFFF0000);
    EXPECT_EQ(ua::FindControl(hwnd, "playbackdateindex29")->GetBorderColor(), 0u);
}

// Switching the digital zoom or the search grid of a playing pane ends its synopsis
// selection: the areas drawn on its picture go too.
TEST_F(PageTest, ZoomAndSearchGridEndTheSynopsisSelectionWithItsAreas) {
    Plays(0, 3);
    page->PlaceMediaWnds();
    page->RefreshPaneCtrls(0);
    CRecMediaWnd* wnd = page->MediaWnd(0);
    const HWND media = wnd->GetHWND();
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    for (const char* button : {"playbackctrlzoom1", "playbackctrlautosearch1"}) {
        SCOPED_TRACE(button);
        p.m_bSummarySelect = 1;
        SendMessageA(media, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessageA(media, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 50));
        SendMessageA(media, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
        ASSERT_EQ(wnd->SummaryAreas().Areas().size(), 1u);
        ASSERT_TRUE(ua::Click(hwnd, button));
        EXPECT_EQ(p.m_bSummarySelect, 0);
        EXPECT_TRUE(wnd->SummaryAreas().Areas().empty());
        ASSERT_TRUE(ua::Click(hwnd, button));  // and off again
    }
}

// NVR 3 keeps crop margins; NVR 5 has no data.
struct TCropEnv : TEnv {
    bool CropMargins(uint8_t nvr, int out[4]) override {
        const int crop[4] = {4, 6, 8, 2};  // top, bottom, left, right
        std::memcpy(out, crop, sizeof crop);
        return nvr == 3;
    }
};
class CropPageTest : public PlaybackPageTest<TCropEnv> {
protected:
    void SetUp() override {
        tab.m_bToolbarPinned = 1;  // the pane toolbars where the tests click them
        PlaybackPageTest::SetUp();
    }
};

TEST_F(CropPageTest, TheZoomMarginsStartFromTheNvrsCropMargins) {
    page->PlaceMediaWnds();
    const HWND media = page->MediaWnd(0)->GetHWND();
    CRecPlaybackDecoder& dec = tab.Decoder(0);
    dec.SetZoomMode(1);
    int m[4];
    tab.View(0).wInsId = 5;
    SendMessageA(media, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    dec.GetPaneMargins(m);
    EXPECT_EQ(std::vector<int>(m, m + 4), std::vector<int>({0, 0, 0, 0}));
    // The whole picture: exactly the NVR's margins {left, top, right, bottom}.
    tab.View(0).wInsId = 3;
    SendMessageA(media, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    dec.GetPaneMargins(m);
    EXPECT_EQ(std::vector<int>(m, m + 4), std::vector<int>({8, 4, 2, 6}));
    // Zoomed in by one wheel step (0.01 of each side) on top of them.
    SendMessageA(media, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    dec.GetPaneMargins(m);
    EXPECT_EQ(m[0], 8 + 3);
    EXPECT_EQ(m[1], 4 + 2);
    dec.SetZoomMode(0);
}

// The zoom switched off by its button while the picture still flies towards a band: the
// flight ends there and the whole picture stays shown.
TEST_F(CropPageTest, ZoomSwitchedOffDuringItsFlightShowsTheWholePicture) {
    Plays(0, 3);
    tab.View(0).wInsId = 3;
    page->PlaceMediaWnds();
    page->RefreshPaneCtrls(0);
    const HWND media = page->MediaWnd(0)->GetHWND();
    CRecPlaybackDecoder& dec = tab.Decoder(0);
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlzoom1"));
    ASSERT_EQ(dec.m_bZoomMode, 1);
    RECT rc{};
    GetClientRect(media, &rc);
    ASSERT_TRUE(ua::Drag(media, POINT{rc.right / 4, rc.bottom / 4}, POINT{rc.right * 3 / 4, rc.bottom * 3 / 4}));
    ua::PumpMessages();
    float l, r, t, b;
    dec.GetZoomView(&l, &r, &t, &b);
    ASSERT_GT(l, 0.0f) << "the band started no flight";
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlzoom1"));
    ASSERT_EQ(dec.m_bZoomMode, 0);
    // Long enough for the whole flight (a tenth of the way every 40 ms).
    for (int i = 0; i < 40; ++i) {
        corvane::win32::AdvanceTestClock(40);
        ua::PumpMessages();
    }
    int m[4];
    dec.GetPaneMargins(m);
    EXPECT_EQ(std::vector<int>(m, m + 4), std::vector<int>({0, 0, 0, 0}));
    dec.GetZoomView(&l, &r, &t, &b);
    EXPECT_EQ(std::vector<float>({l, r, t, b}), std::vector<float>({0, 1, 0, 1}));
}

TEST(PictureRect, DisplayModes) {
    struct Case {
        int w, h, mode;
        RECT want;
    } cases[] = {
        {1920, 1080, 0, {0, 113, 400, 338}},  // wider than the area: full width, centred
        {288, 352, 0, {16, 0, 384, 450}},     // taller: full height, centred
        {352, 288, 1, {0, 0, 400, 450}},      // stretched
        {352, 288, 2, {24, 81, 376, 369}},    // own size, centred
        {1920, 1080, 2, {0, 0, 400, 450}},    // too big for its own size: the whole area
        {0, 0, 0, {0, 0, 400, 450}},
    };
    for (const Case& c : cases) {
        const RECT r = PictureRect(RECT{0, 0, 400, 450}, c.w, c.h, c.mode);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h << " mode " << c.mode;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h << " mode " << c.mode;
    }
}

// Hovering a pane's scale over an event names it in the tips line; leaving clears it.
TEST_F(PageTest, ScaleHoverNamesTheEvent) {
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byState = 1;
    tab.SetPaneDate(0, 2026, 12, 27);
    const uint32_t at = tab.MakeNvrTime(2026, 12, 27, 9, 0, 0, 1);
    TNvrRecItem it;
    it.dwStart = at - 600;
    it.dwEnd = at + 600;
    TNvrRecEvent ev;
    ev.m_dwKind = 0;
    ev.m_dwStartTime = at - 60;
    ev.m_dwEndTime = at + 60;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    tab.Records().m_atPane[0].AddDayEvents(2026, 12, 27, &ev, 1, 0);
    page->OnScaleNotify("recscale_timetipshow", at, 1);
    EXPECT_EQ(ua::GetText(hwnd, "playbackquickdownloadtip"), CPaintManagerUI::GetLangString(41155));
    page->OnScaleNotify("recscale_timetiphide", 0, 1);
    EXPECT_EQ(ua::GetText(hwnd, "playbackquickdownloadtip"), "");
}

TEST_F(PageTest, ScaleControlPaintsRecordsUnderTheCursor) {
    const uint32_t mid = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0);
    TNvrRecItem it;
    it.dwStart = mid + 3600;
    it.dwEnd = mid + 7200;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    tab.Scale(0).SetCurTime(mid + 5400, 0);  // level 1: a day over the strip
    ua::PumpMessages();
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(hwnd, &img));
    CControlUI* scale = ua::FindControl(hwnd, "scale1");
    ASSERT_NE(scale, nullptr);
    const RECT r = scale->GetPos();
    const int cx = r.left + CPlaybackScaleUI::kMargin + (r.right - r.left - CPlaybackScaleUI::kMargin) / 2;
    auto at = [&](int x, int y) { return img.pixels[static_cast<size_t>(y) * img.width + x]; };
    EXPECT_EQ(at(cx, r.bottom - 3), 0xFFFF0000u);       // the cursor line
    EXPECT_EQ(at(cx + 3, r.bottom - 10), 0xFF519ECAu);  // inside the record
    EXPECT_NE(at(r.right - 3, r.bottom - 10), 0xFF519ECAu);
    const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ua::Snapshot(hwnd, (out / "page_headless.png").string()));
}

// A finished file opens in the local player as exactly one argument, whatever its name
// holds (spaces, quotes, shell characters); an unfinished one does not open.
TEST_F(PageTest, FinishedFileOpensInThePlayerAsOneArgument) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pbplayer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path out = dir / "args.txt";
    {
        std::ofstream sh(dir / "recplayer");
        sh << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
           << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(dir / "recplayer", std::filesystem::perms::owner_all);
    TRecDownloadTask& t = tab.Records().m_vecDownloadTask.emplace_back();
    t.m_dwTaskId = 10000;
    t.m_nState = 2;
    t.m_strFilePath = "/rec/cam 1; rm -rf x \"$(id)\".asf";
    CRecPlaybackDownloadMgrWnd mgr(&tab);
    mgr.m_strPlayerDir = dir.string();
    EXPECT_FALSE(mgr.OpenTaskFile(10000));
    t.m_nState = 3;
    ASSERT_TRUE(mgr.OpenTaskFile(10000));
    // The player is a process of its own: it may start late on a busy machine.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return std::filesystem::exists(out); }, 30000, 20));
    std::ifstream in(out);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "[" + t.m_strFilePath + "]\n");
    mgr.m_bEmbeddedRun = true;
    corvane::win32::SetMessageBoxProvider(
        [](HWND, const std::string&, const std::string&, UINT, HWND) { return IDOK; });
    EXPECT_FALSE(mgr.OpenTaskFile(10000));
    corvane::win32::SetMessageBoxProvider(nullptr);
    std::filesystem::remove_all(dir);
}

// The cycle-time window: OK writes the chosen range and ends with 1; a start not before
// the end shows the error tip and keeps the window; Escape cancels like the cancel button.
TEST_F(PageTest, CycleTimeWindowAppliesOnOkOnly) {
    const uint32_t mid = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0);
    auto open = [&](uint32_t a, uint32_t b) {
        auto* w = new CPlaybackCycleTimeSettingWnd(&tab);
        w->m_dwRangeStart = a;
        w->m_dwRangeEnd = b;
        w->m_nPaneIndex = 2;
        EXPECT_NE(w->Create(hwnd, "Cycle", WS_POPUP | WS_VISIBLE, 0, 0, 0, 360, 200), nullptr);
        ua::PumpMessages();
        return w;
    };
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[2];
    std::unique_ptr<CPlaybackCycleTimeSettingWnd> bad(open(mid + 7200, mid + 3600));
    ASSERT_TRUE(ua::Click(bad->GetHWND(), "timesetting_ok_btn"));
    EXPECT_EQ(ua::GetText(bad->GetHWND(), "timesetting_errtips"), CPaintManagerUI::GetLangString(50224));
    EXPECT_EQ(bad->Result(), 0);
    EXPECT_EQ(p.m_dwRangeStart, 0u);
    ua::AdvanceClock(5000);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(bad->GetHWND(), "timesetting_errtips"), "");
    // Escape: closed as cancelled, nothing written.
    SetFocus(bad->GetHWND());
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_EQ(bad->Result(), 2);
    EXPECT_EQ(p.m_dwRangeStart, 0u);

    std::unique_ptr<CPlaybackCycleTimeSettingWnd> good(open(mid + 3600, mid + 7230));
    ASSERT_TRUE(ua::Click(good->GetHWND(), "timesetting_ok_btn"));
    EXPECT_EQ(good->Result(), 1);
    EXPECT_EQ(p.m_dwRangeStart, mid + 3600);
    EXPECT_EQ(p.m_dwRangeEnd, mid + 7230);
}

// The download time window writes the range of the pane's provisional task, and nothing
// when the pane has none; a one-second range is accepted.
TEST_F(PageTest, DownloadTimeWindowWritesTheProvisionalTask) {
    const uint32_t mid = tab.MakeNvrTime(2026, 12, 27, 0, 0, 0, 0);
    TRecDownloadTask& task = tab.Records().m_vecDownloadTask.emplace_back();
    task.m_dwTaskId = 10007;
    for (uint32_t kind : {0u, 10007u}) {
        tab.Records().m_atPane[1].m_nRangeKind = kind;
        CPlaybackDownloadTimeSettingWnd w(&tab);
        w.m_dwRangeStart = mid + 100;
        w.m_dwRangeEnd = mid + 101;
        w.m_nPaneIndex = 1;
        ASSERT_NE(w.Create(hwnd, "Download time", WS_POPUP | WS_VISIBLE, 0, 0, 0, 360, 200), nullptr);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(w.GetHWND(), "timesetting_ok_btn"));
        EXPECT_EQ(w.Result(), 1);
        EXPECT_EQ(tab.Records().FindDownloadTask(10007)->m_dwStartTime, kind ? mid + 100 : 0u);
        EXPECT_EQ(tab.Records().FindDownloadTask(10007)->m_dwEndTime, kind ? mid + 101 : 0u);
    }
}

// The tag window: the typed text is held to 32 characters and sent with the pane's camera
// and the play position as a record tag, the pane number as the request's user data.
TEST_F(PageTest, TagWindowSendsTheTagOfThePane) {
    TNcRecPlayView& v = tab.View(3);
    v.wInsId = 1;
    v.byChnType = 2;
    v.byChn = 5;
    v.byState = 3;
    CRecPlaybackTagSettingWnd w(&tab, 4);
    w.m_dwTagTime = 0x11223344;
    ASSERT_NE(w.Create(hwnd, "Tag", WS_POPUP | WS_VISIBLE, 0, 0, 0, 320, 130), nullptr);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(w.GetHWND(), "rectagedit"));
    ua::TypeText("front door at night, person with a bag");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(w.GetHWND(), "rectagedit").size(), 32u);
    ASSERT_TRUE(ua::Click(w.GetHWND(), "rectagok"));
    ASSERT_EQ(env.rec.tags.size(), 1u);
    const TRecTagInfo& tag = env.rec.tags[0].first;
    EXPECT_EQ(env.rec.tags[0].second, 4);
    EXPECT_EQ(tag.abyData[0], 2);
    EXPECT_EQ(tag.abyData[1], 5);
    EXPECT_EQ(TagTime(tag), 0x11223344u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.abyData + 6)), "front door at night, person with");
}

// The settings window shows the playback state and its close button stores the choices:
// the key-frame option wins, unselected event kinds give 0, the scales are redrawn only when
// the event kinds changed.
TEST_F(PageTest, SettingsWindowStoresTheChoices) {
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("pbsettings_" + std::to_string(getpid()) + ".ini");
    std::filesystem::remove(ini);
    CNcDataProfile profile(ini.string());
    tab.Records().m_bAutoPlay = 1;
    tab.Records().m_dwEventShow = 5;
    tab.m_b4KPlay = 1;
    int redraws = 0;
    tab.m_fnRedrawScale = [&](int) { ++redraws; };
    CPlaybackSettingWnd w(&tab, profile);
    ASSERT_NE(w.Create(hwnd, "Settings", WS_POPUP | WS_VISIBLE, 0, 0, 0, 420, 330), nullptr);
    ua::PumpMessages();
    const HWND s = w.GetHWND();
    EXPECT_TRUE(ua::IsSelected(s, "rec_local_setting_autoplay"));
    EXPECT_TRUE(ua::IsSelected(s, "rec_local_setting_FullFrame"));
    EXPECT_FALSE(ua::IsSelected(s, "rec_local_setting_autoPlay"));
    EXPECT_TRUE(ua::IsSelected(s, "rec_local_setting_md_event"));
    EXPECT_FALSE(ua::IsSelected(s, "rec_local_setting_ai_event"));
    EXPECT_TRUE(ua::IsSelected(s, "rec_local_setting_vl_event"));
    for (const char* n : {"rec_local_setting_autoplay", "rec_local_setting_md_event", "rec_local_setting_vl_event"})
        ASSERT_TRUE(ua::Click(s, n));
    ASSERT_TRUE(ua::Click(s, "rec_local_setting_KeyFrame"));
    EXPECT_FALSE(ua::IsSelected(s, "rec_local_setting_FullFrame"));  // one group
    w.StoreSettings();
    EXPECT_EQ(tab.Records().m_bAutoPlay, 0);
    EXPECT_EQ(tab.Records().m_dwEventShow, 0u);
    EXPECT_EQ(tab.m_b4KPlay, 2);
    EXPECT_EQ(profile.GetInt("PlaybackEventShow", "PlayBackSetting", -1), 0);
    EXPECT_EQ(profile.GetInt("PlaybackAutoPlay", "PlayBackSetting", -1), 0);
    EXPECT_EQ(profile.GetInt("Playback4KPlay", "PlayBackSetting", -1), 2);
    EXPECT_EQ(redraws, CPlaybackTab::kPanes);
    ASSERT_TRUE(ua::Click(s, "playlocalsetclosebtn"));  // the same choices again: no redraw
    EXPECT_EQ(redraws, CPlaybackTab::kPanes);
    ua::PumpMessages();
    // The toolbar's settings button opens one window from the current settings.
    page->SetProfile(profile);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsetting"));
    ua::PumpMessages();
    ASSERT_NE(page->SettingWnd(), nullptr);
    EXPECT_TRUE(ua::IsSelected(page->SettingWnd()->GetHWND(), "rec_local_setting_KeyFrame"));
    const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ua::Snapshot(page->SettingWnd()->GetHWND(), (out / "settings.png").string()));
    std::filesystem::remove(ini);
}

// The result a playback tool window closed with (-1 while open).
template <class W>
class CClosing : public W {
public:
    using W::W;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) closedWith = int(wParam);
        return W::HandleMessage(uMsg, wParam, lParam);
    }
    int closedWith = -1;
};

// Each playback tool window ends by each of its closing buttons and by Escape with the result
// it always gave: the tag, decoder-status and settings windows with 1, the download time
// window with 2 (cancelled, nothing written).
TEST_F(PageTest, ToolWindowsEndByTheirButtonsAndByEscapeWithTheirResult) {
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("pbclose_" + std::to_string(getpid()) + ".ini");
    CNcDataProfile profile(ini.string());
    constexpr const char* kEscape = nullptr;
    const struct {
        const char* window;
        const char* button;  // kEscape: the key
        int result;
    } cases[] = {
        {"tag", "rectagcancel", 1},
        {"tag", "playbacktagsettingclosebtn", 1},
        {"tag", kEscape, 1},
        {"decoder status", "playbackdecstatusclosebtn", 1},
        {"decoder status", kEscape, 1},
        {"settings", "playlocalsetclosebtn", 1},
        {"settings", kEscape, 1},
        {"download time", "timesetting_cancel_btn", 2},
        {"download time", "playback_download_timesetting_closebtn", 2},
        {"download time", kEscape, 2},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.window) + " / " + (c.button ? c.button : "Escape");
        std::unique_ptr<CWndBase> w;
        std::function<int()> result;
        auto make = [&](auto* made) {
            w.reset(made);
            result = [made] { return made->closedWith; };
        };
        if (std::string(c.window) == "tag")
            make(new CClosing<CRecPlaybackTagSettingWnd>(&tab, 4));
        else if (std::string(c.window) == "decoder status")
            make(new CClosing<CRecPlaybackDecoderStatusWnd>(&tab, 3));
        else if (std::string(c.window) == "settings")
            make(new CClosing<CPlaybackSettingWnd>(&tab, profile));
        else
            make(new CClosing<CPlaybackDownloadTimeSettingWnd>(&tab));
        ASSERT_NE(w->Create(hwnd, "Tool", WS_POPUP | WS_VISIBLE, 0, 0, 0, 420, 330), nullptr) << what;
        ua::PumpMessages();
        const HWND h = w->GetHWND();
        if (c.button) {
            ASSERT_TRUE(ua::Click(h, c.button)) << what;
        } else {
            SetFocus(h);
            ua::PressKey(VK_ESCAPE);
        }
        ua::PumpMessages();
        EXPECT_FALSE(::IsWindow(h)) << what;
        EXPECT_EQ(result(), c.result) << what;
    }
    std::filesystem::remove(ini);
}

// The decoder-status window made for pane 3 stays pane 3's when pane 1 asks for it.
TEST_F(PageTest, DecoderStatusWindowKeepsItsPane) {
    for (int i : {0, 2}) tab.View(i).byState = 3;
    EXPECT_TRUE(page->DispatchPaneCommand("playbackctrlinfo3"));
    ua::PumpMessages();
    ASSERT_NE(page->DecoderStatusWnd(), nullptr);
    EXPECT_EQ(page->DecoderStatusWnd()->PaneNo(), 3);
    page->DispatchPaneCommand("playbackctrlinfo1");
    EXPECT_EQ(page->DecoderStatusWnd()->PaneNo(), 3);
    tab.View(1).byState = 1;
    page->DispatchPaneCommand("playbackctrltag2");  // a pane that does not play gets none
    EXPECT_EQ(page->TagSettingWnd(), nullptr);
}

// Each of the page's pop-ups: a second open keeps the one window; closed by its button it
// leaves the page, and the next open makes a new one.
TEST_F(PageTest, PagePopupsAreMadeOnceAndForgottenWhenClosed) {
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("pbonce_" + std::to_string(getpid()) + ".ini");
    page->SetProfile(CNcDataProfile(ini.string()));
    tab.View(0).byState = 3;
    const struct {
        const char* what;
        const char* command;  // null: the toolbar's settings button
        const char* closeButton;
        std::function<CWndBase*()> open;
    } cases[] = {
        {"decoder status", "playbackctrlinfo1", "playbackdecstatusclosebtn",
         [this] { return page->DecoderStatusWnd(); }},
        {"tag", "playbackctrltag1", "rectagcancel", [this] { return page->TagSettingWnd(); }},
        {"settings", nullptr, "playlocalsetclosebtn", [this] { return page->SettingWnd(); }},
    };
    for (const auto& c : cases) {
        auto open = [&] {
            if (c.command)
                EXPECT_TRUE(page->DispatchPaneCommand(c.command)) << c.what;
            else
                EXPECT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsetting")) << c.what;
            ua::PumpMessages();
            return c.open();
        };
        CWndBase* first = open();
        ASSERT_NE(first, nullptr) << c.what;
        const HWND h = first->GetHWND();
        EXPECT_TRUE(IsWindowVisible(h)) << c.what;
        EXPECT_EQ(GetWindow(h, GW_OWNER), hwnd) << c.what;
        RECT r{};
        GetWindowRect(h, &r);
        const SIZE skin = first->m_PaintManager.GetInitSize();  // the size its skin gives
        EXPECT_GT(skin.cx, 0) << c.what;
        EXPECT_EQ(r.right - r.left, skin.cx) << c.what;
        EXPECT_EQ(r.bottom - r.top, skin.cy) << c.what;
        EXPECT_EQ(open(), first) << c.what;
        ASSERT_TRUE(ua::Click(h, c.closeButton)) << c.what;
        ua::PumpMessages();
        EXPECT_FALSE(IsWindow(h)) << c.what;
        EXPECT_EQ(c.open(), nullptr) << c.what;
        CWndBase* again = open();
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_TRUE(IsWindowVisible(again->GetHWND())) << c.what;
        DestroyWindow(again->GetHWND());
        ua::PumpMessages();
        EXPECT_EQ(c.open(), nullptr) << c.what;
    }
    std::filesystem::remove(ini);
}

// The status texts: rates and picture size as they come, loss ratios with the loss text,
// and frame counts since the start, zero while the pane does not decode.
TEST_F(PageTest, DecoderStatusShowsTheCountsOfAPaneThatDoesNotDecodeAsZero) {
    CRecPlaybackDecoderStatusWnd wnd(&tab, 3);
    ASSERT_NE(wnd.Create(hwnd, "Status", WS_POPUP | WS_VISIBLE, 0, 0, 0, 420, 330), nullptr);
    TDecoderStatis s{};
    s.m_byVideoFrameRate = 25;
    s.m_wVideoBitRate = 2048;
    s.m_wAudioBitRate = 64;
    s.m_dwWidth = 704;
    s.m_dwHeight = 576;
    s.m_dwVideoRecvFrame = 900;
    s.m_wVideoLoseRatio = 3;
    s.m_wAudioLoseRatio = 0;
    wnd.ShowStatistics(s);
    const std::string loss = LangStr(9351);
    const struct {
        const char* name;
        std::string text;
    } shown[] = {
        {"playbackvideoframe", "25"},      {"playbackvideocode", "2048"},    {"playbackvideoResolution", "704 * 576"},
        {"playbackaudiocode", "64"},       {"playbackreceivevideonum", "0"}, {"playbacklostvideo", "3%" + loss},
        {"playbacklostaudio", "0%" + loss}};
    for (const auto& c : shown) EXPECT_EQ(ua::GetText(wnd.GetHWND(), c.name), c.text) << c.name;
    ::DestroyWindow(wnd.GetHWND());
    ua::PumpMessages();
}

}  // namespace

TEST_F(PageTest, InfoPanelFollowsTheSelectionAndReadsWhatWasTyped) {
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byState = 3;
    tab.SetPaneDate(0, 2026, 12, 27);
    tab.Records().m_nCurPane = 1;
    auto height = [&] { return ua::FindControl(hwnd, "playback_InfoSetting")->GetFixedHeight(); };
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackquickdownloadtip"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "summarysetting_startrecdownload_btn"));
    EXPECT_EQ(height(), 154);
    // The download sub-mode: the range of the pane's selection and its size.
    ASSERT_TRUE(ua::Click(hwnd, "playbackscaledownloadbtn"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackquickdownloadtip"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "summarysetting_startrecdownload_btn"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "summarysetting_recdownload_tips"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "summarysetting_start_btn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "radio_summary_setting_D1"));
    EXPECT_EQ(height(), 168);
    EXPECT_EQ(ua::GetText(hwnd, "summarysetting_cur_wnd"), " (1)");
    EXPECT_EQ(ua::GetText(hwnd, "summarysetting_recdownload_tips"), RangeSizeText(0));
    // The controls give back the range the tab put into them.
    const int64_t start = tab.SummarySetting().start, end = tab.SummarySetting().end;
    page->ReadSummarySettingCtrls();
    EXPECT_EQ(tab.SummarySetting().start, start);
    EXPECT_EQ(tab.SummarySetting().end, end);
    ASSERT_TRUE(ua::Click(hwnd, "summarysetting_back_btn"));
    ua::PumpMessages();
    EXPECT_EQ(tab.Records().m_atPane[0].m_bSummarySelect, 0);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackquickdownloadtip"));
    EXPECT_EQ(height(), 154);

    // The synopsis sub-mode offers the resolutions, D1 first; 720P chosen is read back.
    tab.SummarySetting().tag = 0;
    tab.ToggleSummarySelection(0);
    EXPECT_TRUE(ua::IsVisible(hwnd, "radio_summary_setting_720P"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "summarysetting_start_btn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "summarysetting_startrecdownload_btn"));
    EXPECT_TRUE(ua::IsSelected(hwnd, "radio_summary_setting_D1"));
    ASSERT_TRUE(ua::Click(hwnd, "radio_summary_setting_720P"));
    page->ReadSummarySettingCtrls();
    EXPECT_EQ(tab.SummarySetting().resolution, 2);
    // An empty range: the red error tip.
    const uint32_t t = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 1);
    tab.SetSummarySetting(1, t, t, 1);
    ASSERT_TRUE(ua::Click(hwnd, "summarysetting_start_btn"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, "summarysetting_errtips"), CPaintManagerUI::GetLangString(50224));
    EXPECT_EQ(static_cast<CLabelUI*>(ua::FindControl(hwnd, "summarysetting_errtips"))->GetTextColor(), 0xFFFF0000);
    // The selection rectangle shows as a white frame on the pane's scale.
    ua::PumpMessages();
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(hwnd, &img));
    const CPlaybackScaleUI& scale = tab.Scale(0);
    const int fx = (scale.SummaryRectLeft() + scale.SummaryRectRight()) / 2;
    const RECT sr = ua::FindControl(hwnd, "scale1")->GetPos();
    EXPECT_EQ(img.pixels[static_cast<size_t>(sr.top) * img.width + fx], 0xFFFFFFFFu);
    const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ua::Snapshot(hwnd, (out / "page_info_panel.png").string()));

    // The synopsis information buttons: refresh only while the marks show.
    EXPECT_TRUE(ua::IsVisible(hwnd, "Display_summary_info_btn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "Refresh_summary_info_btn"));
    ASSERT_TRUE(ua::Click(hwnd, "Display_summary_info_btn"));
    ua::PumpMessages();
    EXPECT_EQ(tab.Records().m_bMotionObjMode, 1);
    EXPECT_TRUE(ua::IsVisible(hwnd, "Refresh_summary_info_btn"));
    ASSERT_TRUE(ua::Click(hwnd, "Refresh_summary_info_btn"));
    ua::PumpMessages();
    EXPECT_EQ(tab.Records().m_bShowSummaryInfo, 1);
    EXPECT_TRUE(ua::IsSelected(hwnd, "Refresh_summary_info_btn"));
}

// The picture of a playing pane refreshes every 100 ms and copies the decoder's statistics
// once a minute; its error tip goes after 5 seconds, and a new text starts them anew.
// A playing pane's own bar offers the intelligent drawing (switched where a decoder plays,
// against the simulator) and, in the download range mode,
// the download start; with the search grid on its scale offers the search and its clearing.
TEST_F(PageTest, ThePinnedBarAndTheScaleOfferTheModesButtons) {
    Plays(0, 3);
    page->RefreshPaneCtrls(0);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackctrlCameraSmart1"));
    for (const char* hidden : {"playbackctrlsummary1", "playbackctrlstartrecloading1", "playbackscalerecsearchstart1",
                               "playbackscalerecsearchclear1", "playbackctrlCameraSmart2"})
        EXPECT_FALSE(ua::IsVisible(hwnd, hidden)) << hidden;

    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlautosearch1"));
    ASSERT_TRUE(ua::IsVisible(hwnd, "playbackscalerecsearchstart1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscalerecsearchclear1"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackscalerecsearchstart1"));
    EXPECT_EQ(env.rec.searches, 1);
    ASSERT_TRUE(ua::Click(hwnd, "playbackscalerecsearchclear1"));
    EXPECT_FALSE(tab.Records().m_atPane[0].HasSearchResults());
    ASSERT_TRUE(ua::Click(hwnd, "playbackctrlautosearch1"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscalerecsearchstart1"));

    ASSERT_TRUE(ua::Click(hwnd, "playbackctrldownload1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackctrlstartrecloading1"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackctrlsummary1"));
}

// Panes without a playback show no picture window: the page's screen offers a ready pane's
// play button, which starts it, and a press or a double click on an empty pane selects or
// maximises it there.
TEST_F(PageTest, TheScreenOfAPaneWithoutPictureTakesItsClicks) {
    Plays(1, 1);
    page->RefreshPaneCtrls(1);
    EXPECT_FALSE(IsWindowVisible(page->MediaWnd(1)->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(page->MediaWnd(2)->GetHWND()));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl2"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl3"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_alarmctrl2"));
    ASSERT_TRUE(ua::Click(hwnd, "playbackscreenplaybtn2"));
    ASSERT_EQ(env.rec.startOwners.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 2);

    ASSERT_TRUE(ua::Click(hwnd, "playbackscreen3"));
    EXPECT_EQ(tab.Context().nSelPane, 3);
    ASSERT_TRUE(ua::DoubleClick(hwnd, "playbackscreen3"));
    ua::PumpMessages();
    EXPECT_EQ(page->Body()->MaxPane(), 3);
    EXPECT_EQ(env.rec.startOwners.size(), 1u);
    // Playing, the pane's picture lies over the screen and the play control goes.
    Plays(1, 3);
    page->RefreshPaneCtrls(1);
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl2"));
}

TEST_F(PageTest, PictureTimersRefreshAndHideTheErrorTip) {
    CRecMediaWnd* wnd = page->MediaWnd(0);
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byState = 4;
    page->RefreshPaneCtrls(0);
    EXPECT_TRUE(wnd->RefreshTimerOn());
    for (int i = 0; i < 10; ++i) {
        corvane::win32::AdvanceTestClock(100);
        ua::PumpMessages();
    }
    EXPECT_EQ(tab.Decoder(0).StatisTick(), 1000);
    // A minute of ticks starts the count again.
    for (int i = 10; i < 600; ++i) tab.Decoder(0).OnRefreshTick(true);
    EXPECT_EQ(tab.Decoder(0).StatisTick(), 0);
    v.byState = 1;
    page->RefreshPaneCtrls(0);
    EXPECT_FALSE(wnd->RefreshTimerOn());

    // An error shows in the picture (icon and text) and over the page's screen, in place of
    // the ready pane's play controls; it goes after five seconds, a new text starting them anew.
    const HWND media = wnd->GetHWND(), hwnd = page->GetHWND();
    auto tipShown = [&] { return ua::IsVisible(media, "playbackmediaderrortag"); };
    EXPECT_TRUE(ua::IsVisible(media, "playbackmediaplaybtn"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    wnd->ShowTextTip("no records");
    EXPECT_TRUE(tipShown());
    EXPECT_TRUE(ua::IsVisible(media, "playbackmediaalarmtexttip"));
    EXPECT_EQ(ua::GetText(media, "playbackmediaalarmtexttip"), "no records");
    EXPECT_FALSE(ua::IsVisible(media, "playbackmediaplaybtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreenalarmtexttip1"));
    EXPECT_EQ(ua::GetText(hwnd, "playbackscreenalarmtexttip1"), "no records");
    corvane::win32::AdvanceTestClock(4000);
    ua::PumpMessages();
    wnd->ShowTextTip("no answer");
    EXPECT_EQ(ua::GetText(hwnd, "playbackscreenalarmtexttip1"), "no answer");
    corvane::win32::AdvanceTestClock(4000);
    ua::PumpMessages();
    EXPECT_TRUE(tipShown());
    corvane::win32::AdvanceTestClock(1000);
    ua::PumpMessages();
    EXPECT_FALSE(tipShown());
    EXPECT_FALSE(ua::IsVisible(media, "playbackmedia_alarmctrl"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_alarmctrl1"));
    // The pane's refresh gives the ready pane its play controls back.
    EXPECT_TRUE(ua::IsVisible(media, "playbackmediaplaybtn"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));

    // The pointer resting on the error text over the page's screen shows the text as its
    // tip; when the error time ends the tip goes with the text, and does not stay over the
    // play button that takes its place.
    wnd->ShowTextTip("no answer");
    ua::PumpMessages();
    CPaintManagerUI& pm = *ua::ManagerOf(hwnd);
    POINT at{};
    ASSERT_TRUE(ua::ControlCenter(hwnd, ua::FindControl(hwnd, "playbackscreenalarmtexttip1"), &at));
    corvane::win32::InjectMouseMove(at.x, at.y);
    ua::PumpMessages();
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ua::PumpMessages();
    ASSERT_STREQ(pm.GetToolTipText(), "no answer");
    ua::AdvanceClock(CRecMediaWnd::kErrorTipMs);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackscreen_alarmctrl1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackscreen_playctrl1"));
    EXPECT_STREQ(pm.GetToolTipText(), "");
    EXPECT_FALSE(pm.GetToolTipWnd() && pm.GetToolTipWnd()->IsShown());
}

namespace {

// The download range's times typed as an operator does: a click on a field, then two digits;
// each field keeps both while the size estimate follows each digit.
TEST_F(PageTest, TheDownloadRangeTakesTwoDigitsInEachTimeField) {
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byState = 3;
    tab.SetPaneDate(0, 2026, 12, 27);
    tab.Records().m_nCurPane = 1;
    ASSERT_TRUE(ua::Click(hwnd, "playbackscaledownloadbtn"));
    ua::PumpMessages();
    CPaintManagerUI& pm = *ua::ManagerOf(hwnd);
    auto* c = static_cast<CDuiTimeCtrl*>(pm.FindControl("summarysetting_starttime")->GetInterface("duiTimeCtrl"));
    ASSERT_NE(c, nullptr);
    c->SetTime(MakeTime64(2026, 12, 27, 0, 0, 0));
    ua::PumpMessages();
    const RECT r = c->GetPos();
    const int g = (r.right - r.left - 10) / 4;
    struct TCase {
        int field;
        const char* typed;
        int hour, minute, second;
    } cases[] = {{0, "13", 13, 0, 0}, {1, "25", 13, 25, 0}, {2, "40", 13, 25, 40}, {1, "10", 13, 10, 40}};
    for (const TCase& k : cases) {
        const POINT at{r.left + 3 + k.field * (g + 5) + g / 2, (r.top + r.bottom) / 2};
        ASSERT_TRUE(ua::ClickAt(hwnd, at));
        ua::TypeText(k.typed);
        ua::PumpMessages();
        const std::tm tm = TimeGetLocalTm(c->GetTime());
        EXPECT_EQ(tm.tm_hour, k.hour) << k.typed;
        EXPECT_EQ(tm.tm_min, k.minute) << k.typed;
        EXPECT_EQ(tm.tm_sec, k.second) << k.typed;
    }
}

}  // namespace
