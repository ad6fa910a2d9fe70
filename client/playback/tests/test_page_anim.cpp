// The detached window's device list (its NVR menu and its search), the page's animations
// (task tip, snapshot flash, fly-ins), the main window's notice, and the page's texts after
// a language change; headless and by control name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/playback/playback_anim.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "client/playback/tests/page_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/tests/cache_bodies.h"
#include "compat/uitk/notify_types.h"

namespace ua = corvane::uitk;

namespace {

struct TNamedEnv : TEnv {
    std::string CameraName(uint8_t, uint8_t dev, uint8_t) override { return dev == 2 ? "Gate" : "Lobby"; }
    std::string NvrName(uint8_t nvr) override { return nvr == 3 ? "Hall" : ""; }
};

class PageAnimTest : public PlaybackPageTest<TNamedEnv> {
protected:
    void TearDown() override {
        PlaybackPageTest::TearDown();
        CPaintManagerUI::SetLanguage(3);
    }
    CPlaybackSingleExpandWnd* OpenTwin() {
        page->ShowPlaybackExpandWnd();
        ua::PumpMessages();
        return static_cast<CPlaybackSingleExpandWnd*>(page->Twin());
    }
    // NVR 3 "Hall" with the cameras Lobby (device 1) and Gate (device 2), folded.
    void FillList(CPlaybackSingleExpandWnd* twin) {
        using namespace cachetest;
        lib = Cache(12820, 0xFE);
        auto chns = Join({EncChn(1, 0, 0), EncChn(2, 0, 1)});
        ASSERT_EQ(lib->UpdateEncChnList(chns.data(), static_cast<uint32_t>(chns.size())), 1);
        page->m_fnLibOf = [this](uint8_t) -> const INCLibData* { return lib.get(); };
        AddPlaybackListNvr(twin->PlaybackList(), 3, "Hall", lib.get());
    }
    static size_t Jobs(CPlaybackPageWnd* p) {
        return CPaintManagerUI::FromWindow(p->GetHWND())->GetAnimSpooler().Jobs().size();
    }
    static void CloseMenus() {
        ContextMenuParam close;
        close.wParam = 1;
        CMenuWnd::Broadcast(close);
        ua::PumpMessages();
    }
    std::unique_ptr<CNCLibData> lib;
};

// The right button on an NVR row opens its menu (without the tick while deleted devices are
// hidden); its item shows them in this window's list, and the next menu carries the tick. A
// camera row opens no menu.
TEST_F(PageAnimTest, NvrMenuOfTheDetachedList) {
    CPlaybackSingleExpandWnd* twin = OpenTwin();
    ASSERT_NE(twin, nullptr);
    FillList(twin);
    CPlaybackListUI* list = twin->PlaybackList();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(twin->OnListItemRClick(list->GetItemAt(1)), nullptr);
    CMenuWnd* menu = twin->OnListItemRClick(list->GetItemAt(0));
    ASSERT_NE(menu, nullptr);
    ua::PumpMessages();
    CControlUI* mark = menu->GetManager()->FindControl("IconLabel_deleted");
    ASSERT_NE(mark, nullptr);
    EXPECT_STREQ(mark->GetBkImage(), "");
    ASSERT_TRUE(ua::Click(menu->GetHWND(), "playback_list_show_deleteddev"));
    ua::PumpMessages();
    EXPECT_EQ(list->GetRoot()->children[0]->userValue, PlaybackNvrNodeId(3, true));
    CloseMenus();

    menu = twin->OnListItemRClick(list->GetItemAt(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetManager()->FindControl("IconLabel_deleted")->GetBkImage(), "res='511' restype='png' ");
    CloseMenus();
}

// The search button and Return in the field find the next row of this window's list; a
// camera under the folded NVR unfolds it and is selected (and flown in) when timer 2016
// has run; an empty field does nothing.
TEST_F(PageAnimTest, SearchOfTheDetachedList) {
    CPlaybackSingleExpandWnd* twin = OpenTwin();
    ASSERT_NE(twin, nullptr);
    FillList(twin);
    const HWND th = twin->GetHWND();
    CPlaybackListUI* list = twin->PlaybackList();
    CControlUI* edit = ua::FindControl(th, "playback_search_edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(ua::GetText(th, "playback_search_edit"), CPaintManagerUI::GetLangString(50013));
    edit->SetText("gate");
    ASSERT_TRUE(ua::Click(th, "playback_searchbtn"));
    EXPECT_TRUE(list->GetRoot()->children[0]->expanded);
    EXPECT_EQ(list->GetCurSel(), -1);
    ua::AdvanceClock(100);
    ua::PumpMessages();
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(Jobs(twin), 1u);

    edit->SetText("hall");
    CPaintManagerUI::FromWindow(th)->SetFocus(edit);
    EXPECT_EQ(twin->ResponseDefaultKeyEvent(VK_RETURN), 1);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(twin->ResponseDefaultKeyEvent(VK_ESCAPE), 0);
    edit->SetText("");
    ASSERT_TRUE(ua::Click(th, "playback_searchbtn"));
    EXPECT_EQ(list->GetCurSel(), 0);
}

// The task tip line moves on the page while the detached copy is closed, and only on the
// copy while it is open; the animation ends after its half second.
TEST_F(PageAnimTest, TaskTipAnimation) {
    tab.ShowPlaybackTaskInfoTips("busy", 1);
    EXPECT_EQ(Jobs(page.get()), 1u);
    ua::AdvanceClock(600);
    ua::PumpMessages();
    EXPECT_EQ(Jobs(page.get()), 0u);
    CPlaybackSingleExpandWnd* twin = OpenTwin();
    ASSERT_NE(twin, nullptr);
    tab.ShowPlaybackTaskInfoTips("busy", 1);
    EXPECT_EQ(Jobs(page.get()), 0u);
    EXPECT_EQ(Jobs(twin), 1u);
}

// A snapshot flashes over the pane's camera tag (here not shown, so at the pane's corner)
// only while the pane toolbars are pinned; a mode's buttons fly in from their places.
TEST_F(PageAnimTest, SnapshotFlashAndFlyIns) {
    tab.m_bToolbarPinned = 0;
    tab.SnapshotPane(0);
    EXPECT_EQ(Jobs(page.get()), 0u);
    tab.m_bToolbarPinned = 1;
    page->ApplyPlaybackToolbarFloat();
    tab.SnapshotPane(0);
    const auto& jobs = CPaintManagerUI::FromWindow(hwnd)->GetAnimSpooler().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const RECT p = ua::FindControl(hwnd, "playbackplayer1")->GetPos();
    EXPECT_TRUE(jobs[0].rc == (RECT{p.left + 20, p.top + 1, p.left + 40, p.top + 21}));
    EXPECT_EQ(jobs[0].duration, 300u);
    EXPECT_EQ(jobs[0].xOffset, 40);
    EXPECT_EQ(jobs[0].interpolation, UIANIMINTERP_COSINE);
    ua::AdvanceClock(400);
    ua::PumpMessages();

    // A playing pane shows its camera tag, over which the flash now plays.
    Plays(0, 3);
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_TRUE(ua::IsVisible(hwnd, "playbacktoolbarcameratag1"));
    CPaintManagerUI::FromWindow(hwnd)->PaintNow();
    const RECT tag = ua::FindControl(hwnd, "playbacktoolbarcameratag1")->GetPos();
    ASSERT_GT(tag.right, tag.left);
    tab.SnapshotPane(0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].rc == (RECT{tag.left, tag.top, tag.left + 20, tag.top + 20}));
    ua::AdvanceClock(400);
    ua::PumpMessages();

    // The search mode shows the pane's two search buttons and its scale's two, each flown in
    // over 20 x 20.
    tab.ToggleAutoSearchBars(0);
    ASSERT_EQ(jobs.size(), 4u);
    for (const TAnimJobUI& j : jobs) {
        EXPECT_EQ(j.rc.right - j.rc.left, 20);
        EXPECT_EQ(j.rc.bottom - j.rc.top, 20);
    }
}

// A window of the main window's notice: label, icon and area.
class CInfoTipWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "InfoTipTestWnd"; }
    LPCSTR GetSkinFile() override {
        return "<Window size=\"300,60\"><HorizontalLayout name=\"mainframe_info_area\">"
               "<Label name=\"mainframe_info_icon\" width=\"20\"/><Label name=\"mainframe_info_tips\"/>"
               "</HorizontalLayout></Window>";
    }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == uinotify::kCtrlnTimer && msg.wParam == kInfoTipTimer && m_fnTimer) m_fnTimer();
    }
    std::function<void()> m_fnTimer;
};

// A notice shows in red with its tooltip and icon, animates, and its timer 2014 runs 8 s or,
// long, 10 minutes; hiding empties it.
TEST_F(PageAnimTest, InfoTipsOfTheMainWindow) {
    CInfoTipWnd w;
    ASSERT_NE(w.Create(nullptr, "tips", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 60), nullptr);
    ua::PumpMessages();
    CPaintManagerUI* pm = CPaintManagerUI::FromWindow(w.GetHWND());
    auto* label = static_cast<CLabelUI*>(pm->FindControl("mainframe_info_tips"));
    CControlUI* icon = pm->FindControl("mainframe_info_icon");
    int fired = 0;
    struct TCase {
        bool longTip;
        uint64_t before, after;
    } const cases[] = {{false, 7999, 1}, {true, 599999, 1}};
    for (const TCase& c : cases) {
        ShowInfoTips(pm, "NVR lost", true, c.longTip);
        EXPECT_EQ(ua::GetText(w.GetHWND(), "mainframe_info_tips"), "NVR lost");
        EXPECT_STREQ(label->GetToolTip().GetData(), "NVR lost");
        EXPECT_EQ(label->GetTextColor(), 0xFFFF0000u);
        EXPECT_TRUE(label->IsMouseEnabled());
        EXPECT_STREQ(icon->GetBkImage(), "nvr_alarm_mode_current.png");
        EXPECT_EQ(pm->GetAnimSpooler().Jobs().back().duration, 500u);
        EXPECT_EQ(pm->GetAnimSpooler().Jobs().back().yOffset, 40);
        // The window answers the timer with a hide, as the main window does.
        fired = 0;
        w.m_fnTimer = [&] { ++fired, ShowInfoTips(pm, "", false); };
        ua::AdvanceClock(c.before);
        ua::PumpMessages();
        EXPECT_EQ(fired, 0) << c.longTip;
        ua::AdvanceClock(c.after);
        ua::PumpMessages();
        EXPECT_EQ(fired, 1) << c.longTip;
        EXPECT_EQ(ua::GetText(w.GetHWND(), "mainframe_info_tips"), "");
        EXPECT_EQ(label->GetTextColor(), 0xFF000000u);
        EXPECT_FALSE(label->IsMouseEnabled());
        EXPECT_STREQ(icon->GetBkImage(), "");
    }
    DestroyWindow(w.GetHWND());
}

// A new language: the skin's texts, the pane refresh's texts and the detached window's search
// hint come in the new language.
TEST_F(PageAnimTest, LanguageChangeRereadsThePageTexts) {
    Plays(0, 1);
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(ua::GetText(hwnd, "playbackcameraname1"), "Lobby(Ready)");
    CPlaybackSingleExpandWnd* twin = OpenTwin();
    ASSERT_NE(twin, nullptr);
    const HWND th = twin->GetHWND();
    const std::string hint = ua::GetText(th, "playback_search_edit");
    const std::string button = ua::GetText(th, "playback_searchbtn");
    CPaintManagerUI::SetLanguage(10);
    ua::PumpMessages();
    const std::string state = CPaintManagerUI::GetLangString(51403);
    EXPECT_NE(state, "Ready");
    EXPECT_EQ(ua::GetText(hwnd, "playbackcameraname1"), "Lobby(" + state + ")");
    EXPECT_EQ(ua::GetText(th, "playbackcameraname1"), "Lobby(" + state + ")");
    EXPECT_EQ(ua::GetText(th, "playback_search_edit"), CPaintManagerUI::GetLangString(50013));
    EXPECT_NE(ua::GetText(th, "playback_search_edit"), hint);
    EXPECT_EQ(ua::GetText(th, "playback_searchbtn"), CPaintManagerUI::GetLangString(60019));
    EXPECT_NE(ua::GetText(th, "playback_searchbtn"), button);
}

}  // namespace
