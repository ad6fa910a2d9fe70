// The TV-wall page's layout-style and rename windows headless.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_scheme_list_item.h"
#include "client/uikit/client_notify.h"
#include "client/tvwall/tv_wall_tool_wnds.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

namespace ua = corvane::uitk;

class TvWallToolWnds : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        owner_ = std::make_unique<uikittest::TestWnd>("<Window size=\"800,600\"><VerticalLayout /></Window>");
        ASSERT_TRUE(owner_->Open(0, 0, 800, 600));
    }
    void TearDown() override {
        owner_.reset();
        UikitTest::TearDown();
    }
    // Creates the window as a popup of the shared owner under its own class name; false when no
    // window handle came back.
    template <class W>
    bool Make(W* w) {
        return w->Create(owner_->GetHWND(), w->GetWindowClassName(), WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0) != nullptr;
    }
    std::unique_ptr<uikittest::TestWnd> owner_;
};

TEST_F(TvWallToolWnds, LayoutButtonsFollowTheModelsChannelCapacity) {
    bool closed = false;
    // The first callback gives no wall body, which the last step of this test relies on.
    auto* w = new CTvWallSchemeLayoutStyleWnd([] { return nullptr; }, [&] { closed = true; });
    ASSERT_TRUE(Make(w));
    HWND h = w->GetHWND();
    struct Case {
        int capacity;
        // The capacity is no plain upper limit: 28 and 32 both enable 36, while 3 leaves just the
        // single pane. The small capacity follows a larger one, so the buttons must also be
        // switched off again.
        std::vector<int> enabled;
    } cases[] = {
        {32, {1, 4, 9, 16, 25, 36}}, {3, {1}}, {28, {1, 4, 9, 16, 25, 36}}, {64, {1, 4, 9, 16, 25, 36, 49, 64}}};
    for (const Case& c : cases) {
        w->EnableLayoutStyles(true, c.capacity);
        std::vector<int> on;
        // The buttons are tried in ascending order, so the result compares directly with the
        // expected list.
        for (int n : {1, 4, 9, 16, 25, 36, 49, 64})
            if (ua::IsEnabled(h, ("tvwall_layout_style_" + std::to_string(n)).c_str())) on.push_back(n);
        EXPECT_EQ(on, c.enabled) << c.capacity;
    }
    // A capacity of 1 would turn off the button for 64 if it were applied; the last case left it
    // on.
    w->EnableLayoutStyles(false, 1);  // an NVR that is not connected changes nothing
    EXPECT_TRUE(ua::IsEnabled(h, "tvwall_layout_style_64"));
    // Without a body a layout button only closes the window.
    ASSERT_TRUE(uikittest::QueueClick(h, "tvwall_layout_style_9"));
    // The queued click is handled here and closes the window, so from now on the test uses the
    // handle h and no longer w.
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(closed);
}

TEST_F(TvWallToolWnds, RenameTakesOnlyANonEmptyNameTheOwnerAccepts) {
    std::vector<std::string> asked;
    bool accept = false, closed = false;
    // The name is handed over in this static member, so it must be set before the window is
    // created and fills its edit field.
    CTvWallSchemeRenameWnd::s_strName = "Lobby";
    auto* w = new CTvWallSchemeRenameWnd(
        [&](const std::string& n) {
            asked.push_back(n);
            // The flag is captured by reference, so setting it later changes the owner's answer to
            // the next Ok.
            return accept;
        },
        [&] { closed = true; });
    ASSERT_TRUE(Make(w));
    HWND h = w->GetHWND();
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "SchemeName"), "Lobby");

    // An empty name: the message, the window stays, the owner is not asked.
    ua::FindControl(h, "SchemeName")->SetText("");
    // Set up before the queued click is pumped, since the box opens and must be answered inside
    // that pumping.
    uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
    box.Looks(1);
    ASSERT_TRUE(uikittest::QueueClick(h, "Ok"));
    ua::PumpMessages();
    EXPECT_TRUE(box.Answered());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(IsWindow(h));

    // A refused name keeps the window open; a taken one closes it.
    ua::FindControl(h, "SchemeName")->SetText("Hall");
    ASSERT_TRUE(uikittest::QueueClick(h, "Ok"));
    ua::PumpMessages();
    // Only the non-empty name reached the owner; the refused empty one left no entry.
    EXPECT_EQ(asked, std::vector<std::string>{"Hall"});
    EXPECT_TRUE(IsWindow(h));
    accept = true;
    ASSERT_TRUE(uikittest::QueueClick(h, "Ok"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(closed);
    // The static member outlives the window and now carries the entered name.
    EXPECT_EQ(CTvWallSchemeRenameWnd::s_strName, "Hall");
}

}  // namespace

namespace {

// A window whose skin holds one scheme list row.
class RowWnd : public uikittest::TestWnd {
public:
    RowWnd()
        : TestWnd(
              "<Window size=\"300,100\"><VerticalLayout name=\"parent\"><TvWallSchListItemUI name=\"row\" "
              "height=\"24\"><Label name=\"ItemTitle\" /></TvWallSchListItemUI></VerticalLayout></Window>") {}
    // The skin names a tag of its own for the row, and this call supplies the control for it; for
    // other class names it returns null.
    CControlUI* CreateControl(const char* cls) override {
        return std::strcmp(cls, CTvWallSchemeListItemUI::kTag) == 0 ? new CTvWallSchemeListItemUI : nullptr;
    }
};

TEST_F(TvWallToolWnds, ADoubleClickOnAVisibleEnabledSchemeRowAsksToApplyIt) {
    RowWnd wnd;
    ASSERT_TRUE(wnd.Open(0, 0, 300, 100));
    CControlUI* row = wnd.m_PaintManager.FindControl("row");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetInterface(CTvWallSchemeListItemUI::kTag), nullptr);
    // Sends a double click and returns the count of notifications since the window opened, not
    // just the new ones. An unchanged 1 therefore means that the last event sent nothing, and the
    // final 2 that one more arrived.
    auto doubleClicks = [&] {
        TEventUI e;
        e.Type = UIEVENT_DBLCLICK;
        e.pSender = row;
        // The event goes straight to the row without a mouse position, so it is the row's own
        // handling of the disabled and hidden states that is tested.
        row->DoEvent(e);
        ua::PumpMessages();
        int n = 0;
        for (const auto& [sender, type] : wnd.events) n += type == uinotify::kTvwallSchemeListItemDoubleClick;
        return n;
    };
    EXPECT_EQ(doubleClicks(), 1);
    row->SetEnabled(false);
    EXPECT_EQ(doubleClicks(), 1);
    row->SetEnabled(true);
    row->SetVisible(false);
    EXPECT_EQ(doubleClicks(), 1);
    // Without mouse input the event goes to the parent, which sends nothing.
    row->SetVisible(true);
    row->SetMouseEnabled(false);
    EXPECT_EQ(doubleClicks(), 1);
    row->SetMouseEnabled(true);
    EXPECT_EQ(doubleClicks(), 2);
}

}  // namespace
