// Tooltips: shown when the pointer rests, in UTF-16 from the current code page, below the
// pointer or the control, hidden when the pointer moves on or leaves.
#include <gtest/gtest.h>

#include "compat/uitk/tooltip_wnd.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// A control whose tooltip names the half of it under the pointer.
class HalvesUI : public CControlUI {
public:
    CDuiString GetToolTip() const override {
        POINT pt = m_pManager->GetMousePos();
        return pt.x < (m_rcItem.left + m_rcItem.right) / 2 ? "left half" : "right half";
    }
};

const char kSkin[] =
    "<Window><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<Button name=\"tip\" height=\"30\" tooltip=\"Record all\"/>"
    "<Button name=\"below\" height=\"30\"/><Control/></VerticalLayout></Window>";

class TooltipTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        w_ = std::make_unique<SkinWindow>(kSkin);
        ASSERT_TRUE(w_->Open(300, 200));
    }
    POINT CenterOf(const char* name) {
        POINT at{};
        EXPECT_TRUE(ua::ControlCenter(*w_, w_->Manager().FindControl(name), &at));
        return at;
    }
    void MoveTo(POINT screen) {
        corvane::win32::InjectMouseMove(screen.x, screen.y);
        ua::PumpMessages();
    }
    bool Shown() {
        HWND tip = w_->Manager().GetTooltipWindow();
        return tip && IsWindowVisible(tip);
    }
    std::unique_ptr<SkinWindow> w_;
};

TEST_F(TooltipTest, ShowsWhenThePointerRestsAndHidesWhenItMovesOn) {
    POINT at = CenterOf("tip");
    MoveTo(at);
    EXPECT_FALSE(Shown());
    ua::AdvanceClock(CPaintManagerUI::kHoverTime - 1);
    EXPECT_FALSE(Shown());
    ua::AdvanceClock(1);
    ASSERT_TRUE(Shown());
    HWND tip = w_->Manager().GetTooltipWindow();
    char cls[64] = {};
    GetClassNameA(tip, cls, sizeof(cls));
    EXPECT_STREQ(cls, "tooltips_class32");
    const DWORD styles = DWORD(WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP);
    EXPECT_EQ(DWORD(GetWindowLongA(tip, GWL_STYLE)) & styles, styles);
    EXPECT_EQ(GetWindow(tip, GW_OWNER), HWND(*w_));
    EXPECT_EQ(GetActiveWindow(), HWND(*w_));  // the tooltip never takes the focus
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "Record all");
    EXPECT_EQ(w_->Manager().GetToolTipWnd()->GetText(), u"Record all");
    RECT tr{};
    GetWindowRect(tip, &tr);
    EXPECT_EQ(tr.left, at.x);
    EXPECT_EQ(tr.top, at.y + CToolTipWnd::kPointerDrop);
    corvane::win32::Image img;
    ASSERT_TRUE(corvane::win32::CaptureWindow(tip, &img));
    int ink = 0;
    for (uint32_t p : img.pixels) ink += (p & 0xFF) < 0x60;
    EXPECT_GT(ink, 10);  // the text, drawn with real glyphs

    // Onto another control: the tip goes at once; back again, it waits for the rest.
    MoveTo(CenterOf("below"));
    EXPECT_FALSE(Shown());
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_FALSE(Shown());  // that control has no tooltip
    MoveTo(at);
    EXPECT_FALSE(Shown());
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_TRUE(Shown());

    // A click on the tip itself reaches the control under it.
    w_->ClearEvents();
    RECT wr{};
    GetWindowRect(*w_, &wr);
    POINT onTip{tr.left + 3, tr.top + 3};
    ASSERT_LT(onTip.y, wr.top + 60);  // over the second button
    corvane::win32::InjectMouseButton(onTip.x, onTip.y, 0, true);
    corvane::win32::InjectMouseButton(onTip.x, onTip.y, 0, false);
    ua::PumpMessages();
    auto ev = w_->Events("below");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "bn_click"), 1);
    EXPECT_FALSE(Shown());

    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_TRUE(Shown());
    MoveTo(POINT{wr.right + 300, wr.bottom + 300});  // out of the window
    EXPECT_FALSE(Shown());
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "");
    // A hover that arrives after the pointer has gone shows nothing.
    POINT local = at;
    ScreenToClient(*w_, &local);
    PostMessageA(*w_, WM_MOUSEHOVER, 0, MAKELPARAM(local.x, local.y));
    ua::PumpMessages();
    EXPECT_FALSE(Shown());
}

// The control under the resting pointer leaves the window (its row removed): its tip goes
// with it, though the pointer does not move.
TEST_F(TooltipTest, GoesWithItsControl) {
    MoveTo(CenterOf("tip"));
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ASSERT_TRUE(Shown());
    auto* root = static_cast<CContainerUI*>(w_->Manager().FindControl("root"));
    ASSERT_TRUE(root->Remove(w_->Manager().FindControl("tip")));
    ua::PumpMessages();
    EXPECT_FALSE(Shown());
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "");
}

// The control hidden under the resting pointer, itself or with its container: its tip goes,
// it loses its hot look (so it is drawn plain when shown again), and the control that comes
// in under the pointer shows its own tip only after a rest of its own.
TEST_F(TooltipTest, GoesWhenItsControlIsHidden) {
    for (const char* hidden : {"tip", "root"}) {
        SCOPED_TRACE(hidden);
        auto* tip = static_cast<CButtonUI*>(w_->Manager().FindControl("tip"));
        MoveTo(CenterOf("tip"));
        ua::AdvanceClock(CPaintManagerUI::kHoverTime);
        ASSERT_TRUE(Shown());
        ASSERT_TRUE(tip->GetButtonState() & UISTATE_HOT);
        w_->Manager().FindControl(hidden)->SetVisible(false);
        ua::PumpMessages();
        EXPECT_FALSE(Shown());
        EXPECT_STREQ(w_->Manager().GetToolTipText(), "");
        EXPECT_FALSE(tip->GetButtonState() & UISTATE_HOT);
        w_->Manager().FindControl(hidden)->SetVisible(true);
        tip->SetVisible(true);
        ua::PumpMessages();
        EXPECT_FALSE(tip->GetButtonState() & UISTATE_HOT);
        MoveTo(CenterOf("below"));
    }
}

// The control is replaced under the resting pointer before the tip comes (a list row rebuilt
// in place): the tip shown for the new one goes with it as well.
TEST_F(TooltipTest, GoesWithAControlThatCameInUnderTheStillPointer) {
    MoveTo(CenterOf("tip"));
    auto* root = static_cast<CContainerUI*>(w_->Manager().FindControl("root"));
    ASSERT_TRUE(root->Remove(w_->Manager().FindControl("tip")));
    auto* again = new CButtonUI;
    again->SetFixedHeight(30);
    again->SetToolTip("Record all");
    ASSERT_TRUE(root->AddAt(again, 0));
    ua::PumpMessages();
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(root->Remove(again));
    ua::PumpMessages();
    EXPECT_FALSE(Shown());
}

// A window opened over the one with the tip (a dialog, with the pointer still where it was)
// takes the tip away, and so does a modal window's disabling of its owner.
TEST_F(TooltipTest, HidesWhenItsWindowLosesActivationOrIsDisabled) {
    const POINT at = CenterOf("tip");
    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ASSERT_TRUE(Shown());
    SkinWindow dialog(kSkin);
    ASSERT_TRUE(dialog.Open(200, 100));
    ShowWindow(dialog, SW_SHOWNORMAL);
    ua::PumpMessages();
    ASSERT_EQ(GetActiveWindow(), HWND(dialog));
    EXPECT_FALSE(Shown()) << "the tip stays over the dialog";
    DestroyWindow(dialog);
    ua::PumpMessages();

    SetActiveWindow(*w_);
    MoveTo(CenterOf("below"));
    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ASSERT_TRUE(Shown());
    EnableWindow(*w_, FALSE);
    ua::PumpMessages();
    EXPECT_FALSE(Shown()) << "the tip stays on a disabled window";
    EnableWindow(*w_, TRUE);
}

// A press opens what lies where the tip would be (a menu, a drop-down list): the tip goes and
// comes back on that control only after the pointer has left it.
TEST_F(TooltipTest, APressEndsTheTipUntilThePointerLeavesTheControl) {
    const POINT at = CenterOf("tip");
    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    ASSERT_TRUE(Shown());
    corvane::win32::InjectMouseButton(at.x, at.y, 0, true);
    corvane::win32::InjectMouseButton(at.x, at.y, 0, false);
    ua::PumpMessages();
    EXPECT_FALSE(Shown());
    ua::AdvanceClock(CPaintManagerUI::kHoverTime * 3);
    EXPECT_FALSE(Shown()) << "the tip came back while the pointer rests on the pressed control";
    MoveTo(POINT{at.x + 1, at.y});
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_FALSE(Shown());

    MoveTo(CenterOf("below"));
    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_TRUE(Shown()) << "the tip does not show again once the pointer came back";
}

// A dialog of the window opened by a click while the pointer rests on the tool (it opens
// beside it, before the hover time is up): the rest that ends afterwards shows no tip over
// the dialog; once the dialog is gone, the tip comes again.
TEST_F(TooltipTest, NoTipComesWhileADialogOfItsWindowIsActive) {
    const POINT at = CenterOf("tip");
    MoveTo(at);
    SkinWindow dialog(kSkin);
    ASSERT_TRUE(dialog.Open(200, 100, *w_));
    ::SetWindowPos(dialog, nullptr, 600, 400, 200, 100, SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOWNORMAL);
    ua::PumpMessages();
    ASSERT_EQ(GetActiveWindow(), HWND(dialog));
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_FALSE(Shown()) << "the tip came over the dialog";
    DestroyWindow(dialog);
    ua::PumpMessages();
    ASSERT_EQ(GetActiveWindow(), HWND(*w_));
    MoveTo(CenterOf("below"));
    MoveTo(at);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_TRUE(Shown());
}

TEST_F(TooltipTest, TheControlIsAskedForItsTextWhereThePointerRests) {
    auto* halves = new HalvesUI;
    halves->SetFixedHeight(40);
    static_cast<CContainerUI*>(w_->Manager().FindControl("root"))->Add(halves);
    ua::PumpMessages();
    w_->Manager().PaintNow();
    RECT rc = halves->GetPos();
    POINT left{rc.left + 10, (rc.top + rc.bottom) / 2}, right{rc.right - 10, left.y};
    ClientToScreen(*w_, &left);
    ClientToScreen(*w_, &right);
    MoveTo(left);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "left half");
    MoveTo(right);
    ua::AdvanceClock(CPaintManagerUI::kHoverTime);
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "right half");
}

TEST_F(TooltipTest, TextOnRequestGoesBelowTheControlAndStaysOnTheScreen) {
    CControlUI* below = w_->Manager().FindControl("below");
    w_->Manager().PaintNow();
    // The pointer is elsewhere: the tip hangs under the control.
    CControlUI::ShowTip(below, "range 1 - 250");
    ASSERT_TRUE(Shown());
    HWND tip = w_->Manager().GetTooltipWindow();
    RECT wr{}, tr{};
    GetWindowRect(*w_, &wr);
    GetWindowRect(tip, &tr);
    EXPECT_EQ(tr.left, wr.left + below->GetPos().left);
    EXPECT_EQ(tr.top, wr.top + below->GetPos().bottom + 2);
    CControlUI::HideTip(below);
    EXPECT_FALSE(Shown());

    // At the bottom right of the work area the tip moves above the control and to the left.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(*w_, MONITOR_DEFAULTTONEAREST), &mi));
    SetWindowPos(*w_, nullptr, mi.rcWork.right - 40, mi.rcWork.bottom - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    GetWindowRect(*w_, &wr);
    CControlUI::ShowTip(below, "a text long enough to need the room");
    GetWindowRect(tip, &tr);
    EXPECT_LE(tr.bottom, wr.top + below->GetPos().top);
    EXPECT_EQ(tr.right, mi.rcWork.right);
    // A null text or one with nothing in it changes nothing.
    CControlUI::ShowTip(below, nullptr);
    w_->Manager().ShowToolTip("", below->GetPos());
    EXPECT_TRUE(Shown());
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "a text long enough to need the room");
}

TEST_F(TooltipTest, TextIsConvertedFromTheLanguagesCodePage) {
    CControlUI* tip = w_->Manager().FindControl("tip");
    w_->Manager().PaintNow();
    CPaintManagerUI::SetLanguage(7);  // Thai, code page 874
    CControlUI::ShowTip(tip, "\xCA\xC7\xD1\xCA\xB4\xD5");
    EXPECT_EQ(w_->Manager().GetToolTipWnd()->GetText(), u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35");
    CPaintManagerUI::SetLanguage(9);  // Russian, code page 1251
    CControlUI::ShowTip(tip, "\xCF\xF0\xE8");
    EXPECT_EQ(w_->Manager().GetToolTipWnd()->GetText(), u"\u041F\u0440\u0438");
    CPaintManagerUI::SetLanguage(1);  // Chinese, code page 936
    CControlUI::ShowTip(tip, "\xC2\xBC\xCF\xF1 A&B");
    EXPECT_EQ(w_->Manager().GetToolTipWnd()->GetText(), u"\u5F55\u50CF A&B");
    EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace uitktest
