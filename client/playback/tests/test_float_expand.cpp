// The floating pane toolbars, the detached playback window and the media windows' passing
// on of mouse moves and Escape, headless and by control name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/playback/playback_body.h"
#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "client/playback/tests/page_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"

namespace ua = corvane::uitk;

namespace {

struct TTypedEnv : TEnv {
    int deviceType = 0;
    int NvrDeviceType(uint8_t) override { return deviceType; }
    std::string CameraName(uint8_t, uint8_t, uint8_t chn) override { return "cam" + std::to_string(chn); }
};

class FloatTest : public PlaybackPageTest<TTypedEnv> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        page->SetPaneLayout(16);
        ua::PumpMessages();
        top = page->TopToolbar()->GetHWND();
        bottom = page->BottomToolbar()->GetHWND();
    }
    RECT Player(int n) { return ua::FindControl(hwnd, ("playbackplayer" + std::to_string(n)).c_str())->GetPos(); }
    POINT Centre(int n) {
        const RECT r = Player(n);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Over(int n) {
        const POINT p = Centre(n);
        page->MovePlaybackFloatToolbars(p.x, p.y);
    }
    // Playing as the page's fixture has it, at 09:30:05 on 2026-12-27.
    void Plays(int i, uint8_t state) {
        PlaybackPageTest::Plays(i, state);
        tab.View(i).adwProgress[1] = tab.MakeNvrTime(2026, 12, 27, 9, 30, 5, 1);
        tab.SetPaneDate(i, 2026, 12, 27);
    }
    RECT WndRect(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    }
    HWND top = nullptr, bottom = nullptr;
};

// The toolbars bind to the pane under the mouse and sit over its top and bottom edges; the
// bottom one of a playing pane too narrow for its buttons is widened to their width (580
// pixels at most), centred on the pane; outside every pane both are
// unbound, hidden, and show none of their bars.
TEST_F(FloatTest, ToolbarsFollowThePaneUnderTheMouse) {
    EXPECT_FALSE(IsWindowVisible(top));
    Over(5);
    const RECT r = Player(5);
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, 4);
    EXPECT_TRUE(IsWindowVisible(top) && IsWindowVisible(bottom));
    EXPECT_TRUE(WndRect(top) == (RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 21}));
    EXPECT_TRUE(WndRect(bottom) == (RECT{r.left + 1, r.bottom - 31, r.right - 1, r.bottom - 1}));
    EXPECT_TRUE(ua::IsVisible(bottom, "playbackfloatmediabottombar"));
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackfloatmediatopbar"));
    EXPECT_TRUE(ua::IsVisible(top, "playbackfloatmediatopbar"));
    EXPECT_EQ(ua::GetText(top, "playbacktoolbarindex_toolbar"), "5");

    Plays(4, 3);
    ASSERT_LT(r.right - r.left, 580);
    Over(5);
    const RECT b = WndRect(bottom);
    const int buttons = page->BottomToolbar()->ShownButtonsWidth();
    EXPECT_GT(buttons, r.right - r.left);
    EXPECT_EQ(b.right - b.left, std::min(580, buttons));
    EXPECT_EQ((b.left + b.right) / 2, (r.left + r.right) / 2);

    page->MovePlaybackFloatToolbars(2, 2);
    EXPECT_EQ(page->BottomToolbar()->m_nPaneIndex, -1);
    EXPECT_FALSE(IsWindowVisible(top) || IsWindowVisible(bottom));
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackfloatmediabottombar"));
    EXPECT_FALSE(ua::IsVisible(top, "playbackfloatmediatopbar"));
}

// What a bound toolbar offers by the pane and its NVR: the event buttons of a lock-less type
// only while paused, the lock button of a late family from version 12818 (the pane's own
// waits for 12829), reverse play on pane 1 only and not in synchronous mode, never the
// download and synopsis buttons; the texts follow the play position.
TEST_F(FloatTest, BoundToolbarShowsWhatThePaneOffers) {
    struct TCase {
        int deviceType;
        uint16_t version;
        uint8_t state;
        bool events, lock;
    } const cases[] = {
        {93, 12818, 3, false, false}, {93, 12818, 4, true, false}, {140, 12818, 3, true, true},
        {140, 12817, 3, true, false}, {60, 12830, 3, true, false}, {0, 12818, 3, true, true},
    };
    for (const TCase& c : cases) {
        env.deviceType = c.deviceType;
        env.version = c.version;
        Plays(4, c.state);
        Over(5);
        SCOPED_TRACE(testing::Message() << c.deviceType << "/" << c.version << "/" << int(c.state));
        EXPECT_EQ(ua::IsVisible(bottom, "playbackctrllastevent_toolbar"), c.events);
        EXPECT_EQ(ua::IsVisible(bottom, "playbackctrlnextevent_toolbar"), c.events);
        EXPECT_EQ(ua::IsVisible(bottom, "playbackctrlfilelock_toolbar"), c.lock);
        EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrldownload_toolbar"));
        EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlsummary_toolbar"));
    }
    env.deviceType = 140;
    env.version = 12818;
    EXPECT_FALSE(tab.PaneLockOffered(4));

    Plays(4, 3);
    Over(5);
    EXPECT_EQ(ua::GetText(top, "playbacktoolbartimetip_toolbar"), "09:30:05");
    EXPECT_EQ(ua::GetText(top, "playbacktoolbardatetip_toolbar"), "2026-12-27");
    EXPECT_EQ(ua::GetText(top, "playbacktoolbarcameraname_toolbar"),
              "cam5(" + std::string(CPaintManagerUI::GetLangString(51406)) + ")");
    EXPECT_STREQ(ua::FindControl(bottom, "playbackctrlplay_toolbar")->GetBkImage(),
                 "file='playback_toolbar_pause.png'");
    // The progress moves the top toolbar's clock.
    tab.UpdatePaneProgress(5, tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 1), false);
    tab.View(4).adwProgress[1] = tab.MakeNvrTime(2026, 12, 27, 10, 0, 0, 1);
    tab.UpdatePaneProgress(5, tab.View(4).adwProgress[1], false);
    EXPECT_EQ(ua::GetText(top, "playbacktoolbartimetip_toolbar"), "10:00:00");

    env.version = 12823;
    env.deviceType = 0;
    Plays(0, 4);
    Over(1);
    EXPECT_TRUE(ua::IsVisible(bottom, "playbackctrlbackplay_toolbar"));
    Over(5);
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlbackplay_toolbar"));
    tab.SetPlayMode(1);
    Over(1);
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlbackplay_toolbar"));
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlfast_toolbar"));
    EXPECT_TRUE(ua::IsVisible(bottom, "playbackctrlstop_toolbar"));
}

// An empty pane shows no buttons and clears the name; its buttons act on the bound pane
// only; a pane refresh reaches the toolbar bound to it.
TEST_F(FloatTest, ButtonsActOnTheBoundPaneAndRefreshesReachThem) {
    Over(3);
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlplay_toolbar"));
    EXPECT_EQ(ua::GetText(top, "playbacktoolbarcameraname_toolbar"), "");
    Plays(2, 1);
    tab.UpdatePlaybackPaneCtrls(2);
    EXPECT_TRUE(ua::IsVisible(bottom, "playbackctrlplay_toolbar"));
    EXPECT_FALSE(ua::IsVisible(bottom, "playbackctrlstop_toolbar"));
    EXPECT_EQ(ua::GetText(top, "playbacktoolbarcameraname_toolbar"),
              "cam3(" + std::string(CPaintManagerUI::GetLangString(51403)) + ")");
    ASSERT_TRUE(ua::Click(bottom, "playbackctrlplay_toolbar"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.startOwners.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 3);
    Plays(2, 3);
    tab.UpdatePlaybackPaneCtrls(2);
    ASSERT_TRUE(ua::Click(bottom, "playbackctrlstop_toolbar"));
    EXPECT_EQ(env.rec.stops.size(), 1u);
    // Unbound, a click does nothing.
    page->BottomToolbar()->m_nPaneIndex = -1;
    ASSERT_TRUE(ua::Click(bottom, "playbackctrlstop_toolbar"));
    EXPECT_EQ(env.rec.stops.size(), 1u);
}

// The pin button pins the in-pane toolbars (stored in the profile): the floating toolbars
// go and mouse moves no longer bring them; unpinned again they float.
TEST_F(FloatTest, PinnedToolbarsStayInThePanes) {
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbacktoolbarbottompane1"));
    Over(1);
    ASSERT_TRUE(IsWindowVisible(top));
    ASSERT_TRUE(ua::Click(hwnd, "playbackbtn_toolbar_float"));
    EXPECT_EQ(tab.m_bToolbarPinned, 1);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbacktoolbarbottompane1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbacktoolbartoppane16"));
    EXPECT_FALSE(IsWindowVisible(top));
    const POINT p = Centre(2);
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_FALSE(IsWindowVisible(top));
    ASSERT_TRUE(ua::Click(hwnd, "playbackbtn_toolbar_float"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbacktoolbarbottompane1"));
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, 1);
}

// Full screen from the page's button: a mouse move over a pane's picture reaches the
// full-screen window's toolbar, and, while the toolbars float, the page's; Escape there ends
// full screen and the media windows come back.
TEST_F(FloatTest, MediaWindowsPassOnMovesAndEscape) {
    // Only playing panes show their pictures.
    Plays(6, 3);
    Plays(2, 3);
    page->PlaceMediaWnds();
    CRecMediaWnd* media = page->MediaWnd(6);
    SendMessageA(media->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, 6);
    EXPECT_TRUE(IsWindowVisible(top));
    tab.m_bToolbarPinned = 1;
    SendMessageA(page->MediaWnd(2)->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(page->TopToolbar()->m_nPaneIndex, 6);

    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnfullscreen"));
    ua::PumpMessages();
    CPlaybackFullScreenWnd* fs = page->FullScreenWnd();
    ASSERT_NE(fs, nullptr);
    ASSERT_EQ(GetParent(media->GetHWND()), fs->GetHWND());
    EXPECT_EQ(fs->ToolbarPane(), -1);
    RECT rc{};
    GetClientRect(media->GetHWND(), &rc);
    // Pinned or not, the full-screen window hears of the move: its toolbar takes the pane's
    // bottom strip.
    SendMessageA(media->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(5, rc.bottom - 10));
    EXPECT_EQ(fs->ToolbarPane(), 6);
    EXPECT_TRUE(fs->ToolbarShown());
    SendMessageA(media->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
    EXPECT_EQ(page->FullScreenWnd(), nullptr);
    EXPECT_EQ(GetParent(media->GetHWND()), hwnd);
}

// In full screen the pictures of ready and empty panes show too: a ready pane offers its
// large play button, which a click starts (the window hit-tests it, the toolkit hearing no
// presses there); a click beside it only selects the pane; an empty pane asks for a camera.
TEST_F(FloatTest, InFullScreenTheReadyPanesPlayButtonStartsIt) {
    Plays(3, 1);
    tab.UpdatePlaybackPaneCtrls(3);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnfullscreen"));
    ua::PumpMessages();
    CPlaybackFullScreenWnd* fs = page->FullScreenWnd();
    ASSERT_NE(fs, nullptr);
    const HWND ready = page->MediaWnd(3)->GetHWND(), empty = page->MediaWnd(4)->GetHWND();
    ASSERT_EQ(GetParent(ready), fs->GetHWND());
    EXPECT_TRUE(IsWindowVisible(ready));
    EXPECT_TRUE(ua::IsVisible(ready, "playbackmediaplaybtn"));
    EXPECT_FALSE(ua::IsVisible(ready, "playbackmediadragcamera"));
    EXPECT_TRUE(ua::IsVisible(empty, "playbackmediadragcamera"));
    EXPECT_TRUE(ua::IsVisible(empty, "playbackmediatexttip"));
    EXPECT_EQ(ua::GetText(empty, "playbackmediatexttip"), CPaintManagerUI::GetLangString(50043));
    EXPECT_FALSE(ua::IsVisible(empty, "playbackmediaplaybtn"));

    ASSERT_TRUE(ua::ClickAt(ready, POINT{4, 4}));
    ua::PumpMessages();
    EXPECT_TRUE(env.rec.startOwners.empty());
    EXPECT_EQ(tab.Context().nSelPane, 4);
    ASSERT_TRUE(ua::Click(ready, "playbackmediaplaybtn"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.startOwners.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 4);
    SendMessageA(fs->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
}

// In full screen a double click on a playing pane's picture leaves full screen, and the page
// keeps the pane count it had: no pane of it was enlarged behind.
TEST_F(FloatTest, InFullScreenADoubleClickOnAPictureLeavesFullScreen) {
    Plays(6, 3);
    page->PlaceMediaWnds();
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnfullscreen"));
    ua::PumpMessages();
    ASSERT_NE(page->FullScreenWnd(), nullptr);
    const HWND media = page->MediaWnd(6)->GetHWND();
    ASSERT_EQ(GetParent(media), page->FullScreenWnd()->GetHWND());
    ASSERT_TRUE(ua::DoubleClickAt(media, POINT{20, 20}));
    ua::PumpMessages();
    EXPECT_EQ(page->FullScreenWnd(), nullptr) << "full screen stayed";
    EXPECT_EQ(GetParent(media), hwnd);
    CPlaybackBodyUI* body = page->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->MaxPane(), 0) << "the page's pane was enlarged behind full screen";
}

// The refresh timers of the synopsis pane and of the tracking panes only redraw a paused
// picture: they keep no statistics as the tab's panes do.
TEST_F(FloatTest, SynopsisAndTrackingTimersKeepNoStatistics) {
    CRecMediaWnd synopsis(20), tracking(101), pane(1);
    TNcRecPlayView view;
    view.byState = 4;
    uint8_t group = 4;
    synopsis.Bind(&tab.SummaryDecoder(), nullptr, &view);
    tracking.Bind(&tab.TrackDecoder(1), nullptr, &view);
    tracking.BindGroupState(&group);
    pane.Bind(&tab.Decoder(0), nullptr, &view);
    synopsis.OnRefreshTimer();
    tracking.OnRefreshTimer();
    pane.OnRefreshTimer();
    EXPECT_EQ(tab.SummaryDecoder().StatisTick(), 0);
    EXPECT_EQ(tab.TrackDecoder(1).StatisTick(), 0);
    EXPECT_EQ(tab.Decoder(0).StatisTick(), 100);
}

// The detached window: opened once from the page's button, it takes the media windows and
// toolbars, mirrors every refresh, runs its controls through the tab, swaps its maximise
// buttons, ignores Escape, and gives everything back when it closes.
TEST_F(FloatTest, DetachedWindowMirrorsThePageAndGivesBack) {
    int opened = 0, closed = 0;
    page->m_fnExpandWndOpened = [&] { ++opened; };
    page->m_fnExpandWndClosed = [&] { ++closed; };
    tab.m_bToolbarPinned = 1;  // the panes' own buttons, clicked below
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    CPlaybackPageWnd* twin = page->Twin();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    EXPECT_EQ(page->Twin(), twin);
    EXPECT_FALSE(ua::IsVisible(th, "playbacktoolbarbtnsingle"));
    // The click brought the page over the copy, a window of its own: the copy comes forward
    // again before its buttons are clicked.
    ::SetForegroundWindow(th);
    ua::PumpMessages();
    EXPECT_EQ(GetParent(page->MediaWnd(0)->GetHWND()), th);
    EXPECT_EQ(GetParent(top), th);
    // The copy shows the page's layout; a layout button of the copy lays out both.
    EXPECT_EQ(twin->Body()->Layout(), 16);
    ASSERT_TRUE(ua::Click(th, "playbacktoolbarbtnstyle4"));
    EXPECT_EQ(twin->Body()->Layout(), 4);
    EXPECT_EQ(page->Body()->Layout(), 4);
    ua::PumpMessages();

    // A refresh of the tab reaches both copies; the copy's buttons run the tab.
    Plays(1, 1);
    tab.UpdatePlaybackPaneCtrls(1);
    EXPECT_TRUE(ua::IsVisible(th, "playbackctrlplay2"));
    EXPECT_EQ(ua::GetText(hwnd, "playbacktoolbardatetip2"), "2026-12-27");
    EXPECT_EQ(ua::GetText(th, "playbacktoolbardatetip2"), "2026-12-27");
    ASSERT_TRUE(ua::Click(th, "playbackctrlplay2"));
    ua::PumpMessages();
    ASSERT_EQ(env.rec.startOwners.size(), 1u);
    EXPECT_EQ(env.rec.startOwners[0], 2);
    // The media window sits over the copy's picture once the pane plays, the toolbars over the
    // copy's pane (the bottom one not widened there).
    Plays(1, 3);
    tab.UpdatePlaybackPaneCtrls(1);
    RECT m{};
    GetWindowRect(page->MediaWnd(1)->GetHWND(), &m);
    POINT o{0, 0};
    ClientToScreen(th, &o);
    const RECT screen = ua::FindControl(th, "playbackscreen2")->GetPos();
    EXPECT_NEAR((m.left + m.right) / 2 - o.x, (screen.left + screen.right) / 2, 1);
    tab.m_bToolbarPinned = 0;
    const RECT player = ua::FindControl(th, "playbackplayer2")->GetPos();
    SendMessageA(th, WM_MOUSEMOVE, 0, MAKELPARAM((player.left + player.right) / 2, (player.top + player.bottom) / 2));
    EXPECT_EQ(page->BottomToolbar()->m_nPaneIndex, 1);
    RECT b{};
    GetWindowRect(bottom, &b);
    EXPECT_EQ(b.right - b.left, player.right - player.left - 2);

    SendMessageA(th, WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
    ASSERT_TRUE(IsWindow(th));
    SendMessageA(th, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(ua::IsVisible(th, "singleplayback_restorebtn"));
    EXPECT_FALSE(ua::IsVisible(th, "singleplayback_maxbtn"));
    SendMessageA(th, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(ua::IsVisible(th, "singleplayback_restorebtn"));
    EXPECT_TRUE(ua::IsVisible(th, "singleplayback_maxbtn"));

    ASSERT_TRUE(ua::Click(th, "singleplayback_closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(th));
    EXPECT_EQ(page->Twin(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(GetParent(page->MediaWnd(0)->GetHWND()), hwnd);
    EXPECT_EQ(GetParent(top), hwnd);
    // The page takes its refreshes and its media windows' places again.
    Plays(1, 3);
    tab.UpdatePlaybackPaneCtrls(1);
    GetWindowRect(page->MediaWnd(1)->GetHWND(), &m);
    o = POINT{0, 0};
    ClientToScreen(hwnd, &o);
    const RECT back = ua::FindControl(hwnd, "playbackscreen2")->GetPos();
    EXPECT_NEAR((m.left + m.right) / 2 - o.x, (back.left + back.right) / 2, 1);
}

}  // namespace

namespace {

// The task tip line: a message in red, on the detached copy too, and the resting text again
// five seconds later on both.
TEST_F(FloatTest, TaskTipLineShowsAMessageForFiveSeconds) {
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    ASSERT_NE(page->Twin(), nullptr);
    const HWND th = page->Twin()->GetHWND();
    const std::string message = CPaintManagerUI::GetLangString(50058), rest = CPaintManagerUI::GetLangString(50043);
    tab.ShowPlaybackTaskInfoTips("StrNum='50058'", 1);
    for (HWND h : {hwnd, th}) {
        EXPECT_EQ(ua::GetText(h, "playbacktaskinfotips"), message);
        EXPECT_EQ(static_cast<CLabelUI*>(ua::FindControl(h, "playbacktaskinfotips"))->GetTextColor(), 0xFFFF0000u);
    }
    corvane::win32::AdvanceTestClock(4900);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, "playbacktaskinfotips"), message);
    corvane::win32::AdvanceTestClock(100);
    ua::PumpMessages();
    for (HWND h : {hwnd, th}) {
        EXPECT_EQ(ua::GetText(h, "playbacktaskinfotips"), rest);
        EXPECT_EQ(static_cast<CLabelUI*>(ua::FindControl(h, "playbacktaskinfotips"))->GetTextColor(), 0xFFFFFFFFu);
    }
    DestroyWindow(th);
    ua::PumpMessages();
}

// A synopsis download's wait: the icon turns through its eight frames while the download
// runs and goes at 100 percent; the percentage is shown.
TEST_F(FloatTest, SynopsisDownloadWaitTurnsUntilDone) {
    ASSERT_TRUE(tab.m_fnSummaryWait);
    tab.m_fnSummaryWait(40);
    CControlUI* b = ua::FindControl(hwnd, "playback_summary_wait_btn");
    EXPECT_TRUE(b->IsVisible());
    EXPECT_STREQ(b->GetBkImage(), "playback_download_flag_wait1.png");
    char want[64];
    std::snprintf(want, sizeof want, CPaintManagerUI::GetLangString(9317), 40);
    EXPECT_EQ(ua::GetText(hwnd, "playback_summary_wait_tips"), want);
    for (int i = 0; i < 8; ++i) {
        corvane::win32::AdvanceTestClock(100);
        ua::PumpMessages();
    }
    EXPECT_STREQ(b->GetBkImage(), "playback_download_flag_wait1.png");  // 2..8, then 1 again
    corvane::win32::AdvanceTestClock(100);
    ua::PumpMessages();
    EXPECT_STREQ(b->GetBkImage(), "playback_download_flag_wait2.png");
    tab.m_fnSummaryWait(60);  // a second start keeps the frame
    EXPECT_STREQ(b->GetBkImage(), "playback_download_flag_wait2.png");
    tab.m_fnSummaryWait(100);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(b->GetTag(), 0u);
}

// The snapshot folder counts as shown by a visible top-level window whose title names it.
TEST_F(FloatTest, SnapshotFolderWindowIsFoundByItsTitle) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PicFolderTestWnd";
    RegisterClassA(&wc);
    auto make = [](const char* title, DWORD style) {
        return CreateWindowExA(0, "PicFolderTestWnd", title, WS_POPUP | style, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    };
    std::vector<HWND> wnds;
    for (const char* title : {"Pictures - Files", "\xe6\xa1\x8c\xe9\x9d\xa2", "Local Disk (D:)"})
        wnds.push_back(make(title, WS_VISIBLE));
    const HWND hidden = make("shots", 0);
    for (HWND w : wnds) ASSERT_NE(w, nullptr);
    struct TCase {
        const char* folder;
        HWND want;
    } const cases[] = {
        {"/home/op/Pictures/", wnds[0]}, {"/home/op/Desktop/", wnds[1]}, {"D:\\", wnds[2]},
        {"/srv/shots/", nullptr},  // only a hidden window names it
        {"/srv/D:/", wnds[2]},     // an ordinary folder named "D:" matches any title holding it
    };
    for (const TCase& c : cases) EXPECT_EQ(FindPicFolderWnd(c.folder), c.want) << c.folder;
    for (HWND w : wnds) DestroyWindow(w);
    DestroyWindow(hidden);
}

// The page going (the main window ends) closes its detached copy first.
TEST_F(FloatTest, DetachedWindowClosesWithThePage) {
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    ASSERT_NE(page->Twin(), nullptr);
    const HWND th = page->Twin()->GetHWND();
    DestroyWindow(hwnd);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(th));
    EXPECT_EQ(page->Twin(), nullptr);
}

// While the detached window is open the settings button of either window opens the one
// settings window, over the detached window.
TEST_F(FloatTest, OneSettingsWindowOverTheDetachedWindow) {
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    CPlaybackPageWnd* twin = page->Twin();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    ::SetForegroundWindow(th);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(th, "playbacktoolbarbtnsetting"));
    ua::PumpMessages();
    ASSERT_NE(page->SettingWnd(), nullptr);
    const HWND settings = page->SettingWnd()->GetHWND();
    EXPECT_EQ(GetWindow(settings, GW_OWNER), th);
    EXPECT_EQ(twin->SettingWnd(), nullptr);
    ::SetForegroundWindow(hwnd);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsetting"));
    ua::PumpMessages();
    EXPECT_EQ(page->SettingWnd() ? page->SettingWnd()->GetHWND() : nullptr, settings);
    EXPECT_EQ(twin->SettingWnd(), nullptr);
}

// A camera row dropped on a pane's picture area of the detached window goes into that pane;
// an NVR row, other text or a point beside the panes places nothing.
TEST_F(FloatTest, CameraDroppedOnTheDetachedWindow) {
    ASSERT_TRUE(ua::Click(hwnd, "playbacktoolbarbtnsingle"));
    ua::PumpMessages();
    auto* twin = static_cast<CPlaybackSingleExpandWnd*>(page->Twin());
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    CPlaybackSingleDropTarget* target = twin->DropTarget();
    ASSERT_NE(target, nullptr);
    const RECT r = ua::FindControl(th, "playbackscreen3")->GetPos();
    POINT in{r.left + 4, r.top + 4}, out{2, 2};
    ClientToScreen(th, &in);
    ClientToScreen(th, &out);
    struct TCase {
        const char* text;
        POINT at;
        uint8_t chnType;
    } const cases[] = {{"junk", in, 0},
                       {"302120959", in, 0} /* 0x1201FFFF, an NVR row */,
                       {"318833664", out, 0},
                       {"318833664", in, 4} /* 0x13010400 */};
    for (const TCase& c : cases) {
        auto* data = new CDataObject(c.text);
        DWORD effect = DROPEFFECT_COPY;
        target->DragEnter(data, 0, POINTL{c.at.x, c.at.y}, &effect);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(target->Drop(data, 0, POINTL{c.at.x, c.at.y}, &effect), S_OK);
        data->Release();
        EXPECT_EQ(tab.View(2).byChnType, c.chnType) << c.text;
    }
    DestroyWindow(th);
    ua::PumpMessages();
}

}  // namespace
