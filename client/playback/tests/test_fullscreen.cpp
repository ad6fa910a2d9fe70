// Full-screen playback headless: the grid and the maximised pane, where the floating
// toolbar goes for a mouse point, and leaving with Escape, which gives the media windows
// back to their owner and ends the window.
#include <gtest/gtest.h>

#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/rec_media_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"

namespace ua = corvane::uitk;

namespace {

class FullScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessPlaybackUi(); }
    void SetUp() override {
        wnd = new CPlaybackFullScreenWnd(&tab);
        wnd->m_fnDestroyed = [this] { wnd = nullptr; };
        ASSERT_NE(wnd->Create(nullptr, "PlaybackFullScreenWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1920, 1080), nullptr);
        hwnd = wnd->GetHWND();
        MoveWindow(hwnd, 0, 0, 1920, 1080, TRUE);  // the opener puts it over a monitor's work area
        ua::PumpMessages();
    }
    void TearDown() override {
        if (wnd) DestroyWindow(hwnd);
        ua::PumpMessages();
    }
    RECT Pos(int n) { return ua::FindControl(hwnd, ("playbackfullscreenpane" + std::to_string(n)).c_str())->GetPos(); }
    TEnv env;
    CPlaybackTab tab{&env};
    CPlaybackFullScreenWnd* wnd = nullptr;
    HWND hwnd = nullptr;
};

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// 16 panes over 1920 x 1080: cells of 478 x 268 at steps of 480 and 270; the toolbar
// follows the bottom strip of the pane under the mouse, the top strip of the body gives
// the display-mode bar, anywhere else hides and unbinds it.
TEST_F(FullScreenTest, GridCellsAndTheToolbarPlaceForAPoint) {
    const RECT b = ua::FindControl(hwnd, "playerFullScreenBody")->GetPos();
    ASSERT_TRUE(b == (RECT{0, 0, 1920, 1080})) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    EXPECT_TRUE(Pos(6) == (RECT{480, 270, 958, 538}));
    EXPECT_TRUE(Pos(16) == (RECT{1440, 810, 1918, 1078}));
    struct TCase {
        POINT at;
        int pane;
        bool shown;
        RECT place;
    } const cases[] = {
        {{700, 520}, 5, true, {481, 507, 957, 537}},   {{481, 507}, 5, true, {481, 507, 957, 537}},
        {{700, 537}, -1, false, {481, 507, 957, 537}},  // the strip's bottom edge is outside
        {{960, 10}, -1, true, {893, 0, 1027, 26}},     {{700, 400}, -1, false, {893, 0, 1027, 26}},
    };
    for (const TCase& c : cases) {
        wnd->MoveFloatToolbar(c.at.x, c.at.y);
        EXPECT_EQ(wnd->ToolbarPane(), c.pane) << c.at.x << "," << c.at.y;
        EXPECT_EQ(wnd->ToolbarShown(), c.shown) << c.at.x << "," << c.at.y;
        EXPECT_TRUE(wnd->ToolbarRect() == c.place) << c.at.x << "," << c.at.y;
    }
    auto* body = static_cast<CPlaybackFullScreenBodyUI*>(
        ua::FindControl(hwnd, "playerFullScreenBody")->GetInterface("PlaybackFullScreenBody"));
    body->SetMaxPane(7);
    body->SetPos(body->GetPos());
    EXPECT_TRUE(Pos(7) == (RECT{0, 0, 1920, 1080}));
    EXPECT_FALSE(ua::IsVisible(hwnd, "playbackfullscreenpane1"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbackfullscreenpane7"));
}

// Escape gives the media windows back to the owner's window, lays the page out again and
// ends the full-screen window.
TEST_F(FullScreenTest, EscapeGivesTheMediaWindowsBackAndEnds) {
    CRecMediaWnd media(3);
    ASSERT_NE(media.Create(hwnd, "RecMediaWnd", WS_CHILD | WS_VISIBLE, 0, 0, 0, 100, 100), nullptr);
    wnd->SetPaneMediaWnd(&media, 2);
    RECT r{};
    GetWindowRect(media.GetHWND(), &r);
    EXPECT_EQ(r.right - r.left, Pos(3).right - Pos(3).left - 2);
    const HWND owner =
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    wnd->m_hRestoreParent = owner;
    int relayouts = 0, hidden = 0;
    wnd->m_fnRelayoutBody = [&] { ++relayouts; };
    wnd->m_fnHideFloatToolbars = [&] { ++hidden; };
    SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ua::PumpMessages();
    EXPECT_EQ(GetParent(media.GetHWND()), owner);
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(wnd, nullptr);
    DestroyWindow(media.GetHWND());
    DestroyWindow(owner);
    ua::PumpMessages();
}

// The toolbar: unbound it shows the display-mode buttons with the current one lit, and a
// mode button switches the mode; bound to a playing pane it shows that pane's buttons,
// without the restricted ones in synchronous mode, and reverse play only on pane 1.
TEST_F(FullScreenTest, ToolbarFollowsItsBindingAndThePane) {
    CPlaybackFloatToolbar* bar = wnd->Toolbar();
    ASSERT_NE(bar, nullptr);
    const HWND tb = bar->GetHWND();
    EXPECT_FALSE(IsWindowVisible(tb));
    wnd->MoveFloatToolbar(960, 10);
    EXPECT_TRUE(IsWindowVisible(tb));
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbacktoolbarbtnscreen2"));
    EXPECT_FALSE(ua::IsVisible(tb, "tb_playbackctrlplay"));
    auto lit = [&](const char* n) { return ua::FindControl(tb, n)->GetBkColor() == 0xFF1DB2E3u; };
    EXPECT_TRUE(lit("tb_playbacktoolbarbtnscreen1"));
    ASSERT_TRUE(ua::Click(tb, "tb_playbacktoolbarbtnscreen2"));
    EXPECT_EQ(tab.ScreenMode(), 1);
    EXPECT_TRUE(lit("tb_playbacktoolbarbtnscreen2"));
    EXPECT_FALSE(lit("tb_playbacktoolbarbtnscreen1"));

    env.version = 12823;
    for (int i : {0, 5}) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1, v.byChnType = 1, v.byChn = static_cast<uint8_t>(i), v.byState = 3;
    }
    wnd->MoveFloatToolbar(700, 520);  // pane 6's strip
    EXPECT_EQ(bar->m_nPaneIndex, 5);
    EXPECT_FALSE(ua::IsVisible(tb, "tb_playbacktoolbarbtnscreen2"));
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbackctrlplay"));
    EXPECT_STREQ(ua::FindControl(tb, "tb_playbackctrlplay")->GetBkImage(), "file='playback_toolbar_pause.png'");
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbackctrlstop"));
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbackctrlfast"));
    EXPECT_FALSE(ua::IsVisible(tb, "tb_playbackctrlbackplay"));
    wnd->MoveFloatToolbar(200, 260);  // pane 1's strip
    EXPECT_EQ(bar->m_nPaneIndex, 0);
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbackctrlbackplay"));
    tab.Context().byMode = 1;
    tab.UpdatePlaybackPaneCtrls(0);  // the pane refresh reaches the bound toolbar
    EXPECT_FALSE(ua::IsVisible(tb, "tb_playbackctrlfast"));
    EXPECT_FALSE(ua::IsVisible(tb, "tb_playbackctrlbackplay"));
    EXPECT_TRUE(ua::IsVisible(tb, "tb_playbackctrlstop"));
}

// Bound to pane 1 of an NVR that plays in reverse, the toolbar takes a pane that stopped
// out of reverse play; a pane of an NVR without it keeps its flag.
TEST_F(FullScreenTest, ToolbarTakesAStoppedPaneOutOfReversePlay) {
    CRecPlaybackDecoder& d = tab.Decoder(0);
    TNcRecPlayView& v = tab.View(0);
    v.wInsId = 1, v.byChnType = 1, v.byChn = 0, v.byState = 2;
    for (const auto& [version, left] : {std::pair{12822, 1}, std::pair{12823, 0}}) {
        env.version = static_cast<uint16_t>(version);
        d.m_bReversePlay = 1;
        wnd->MoveFloatToolbar(960, 10);   // unbinds
        wnd->MoveFloatToolbar(200, 260);  // pane 1's strip
        ASSERT_EQ(wnd->Toolbar()->m_nPaneIndex, 0);
        EXPECT_EQ(d.m_bReversePlay, left) << version;
        EXPECT_FALSE(ua::IsVisible(wnd->Toolbar()->GetHWND(), "tb_playbackctrlbackplay"));
    }
}

}  // namespace
