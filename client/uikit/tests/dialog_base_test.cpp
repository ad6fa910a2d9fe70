// The dialog base: its notification table under real clicks, control lookup that survives a
// skin without the control, the tip that hides itself, the close with a result and the
// show-once rule of pop-ups.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/uikit/dialog_base.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk_automation.h"
#include "uikit_test_support.h"

namespace {

namespace ua = corvane::uitk;

// Real windows built from this skin get clicks, keys and a clock moved by hand, and what reaches
// the dialog is read from a log. A dialog deletes itself when its window ends, so a test watches
// an HWND slot that is filled after creation and set to null at the end, and does not look at the
// dialog pointer again. The pop-up tests also keep a dialog pointer for ShowOnce, which they have
// to clear themselves once the window is gone.
constexpr char kSkin[] =
    "<Window size=\"300,200\"><VerticalLayout>"
    "<Button name=\"OkBtn\" height=\"30\" /><Button name=\"Other\" height=\"30\" />"
    "<Label name=\"Tip\" height=\"20\" visible=\"false\" /><Edit name=\"Name\" height=\"22\" />"
    "</VerticalLayout></Window>";

// Objects must come from new, because OnFinalMessage deletes them. Destroying the window is
// therefore what frees the dialog.
class Dlg : public CDialogBase {
public:
    explicit Dlg(std::vector<std::string>* log, HWND* closed = nullptr) : log_(log), closed_(closed) {
        // Names of this dialog compare without regard to case.
        On(
            uinotify::kBnClick, "okbtn", [this](TNotifyUI&) { log_->push_back("ok"); }, true);
        // A null name matches any sender. This row has to come after the one for "okbtn": the
        // first match takes the click, so in the reverse order it would swallow every click on
        // OkBtn.
        On(uinotify::kBnClick, nullptr, [this](TNotifyUI& m) { log_->push_back("any:" + Name(m)); });
    }
    const char* GetWindowClassName() const override { return "KitTestDlg"; }
    // The markup itself is returned in place of a file name.
    LPCSTR GetSkinFile() override { return kSkin; }
    void OnNotify(TNotifyUI& m) override {
        // Only timers that the base class has not used up itself arrive here.
        if (m.sType == uinotify::kCtrlnTimer) log_->push_back("timer:" + Name(m));
    }
    // The base class runs first and the slot is cleared while the members still exist; the delete
    // has to be last, as nothing of the object may be used after it.
    void OnFinalMessage(HWND h) override {
        CDialogBase::OnFinalMessage(h);
        if (closed_) *closed_ = nullptr;
        delete this;
    }
    static std::string Name(TNotifyUI& m) { return m.pSender ? m.pSender->GetName().GetData() : ""; }
    using CDialogBase::CloseWith;
    using CDialogBase::Ctl;
    using CDialogBase::SetDefaultButton;
    using CDialogBase::ShowMessage;
    using CDialogBase::ShowTip;

private:
    std::vector<std::string>* log_;
    HWND* closed_;
};

class DialogBaseTest : public uikittest::UikitTest {
protected:
    Dlg* Open(HWND* slot = nullptr, HWND owner = nullptr) {
        auto* d = new Dlg(&log_, slot);
        HWND h = d->Create(owner, "KitTestDlg", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
        // The slot can be filled only now, since Create returns the handle. From here on it is
        // null again exactly when the window has ended.
        if (slot) *slot = h;
        ua::PumpMessages();
        return d;
    }
    std::vector<std::string> log_;
};

TEST_F(DialogBaseTest, ClicksGoToTheFirstRowThatMatchesTheirTypeAndSender) {
    Dlg* d = Open();
    ASSERT_TRUE(ua::Click(d->GetHWND(), "OkBtn"));
    ASSERT_TRUE(ua::Click(d->GetHWND(), "Other"));
    // The click on OkBtn gives "ok" and no "any:OkBtn", so one click runs one row only.
    EXPECT_EQ(log_, (std::vector<std::string>{"ok", "any:Other"}));
    DestroyWindow(d->GetHWND());
}

TEST_F(DialogBaseTest, AMissingControlIsNullNotACrash) {
    Dlg* d = Open();
    EXPECT_NE(d->Ctl<CButtonUI>("OkBtn"), nullptr);
    // Ctl checks the kind as well as the name, so asking for a button as an edit gives null
    // instead of a wrong pointer.
    EXPECT_EQ(d->Ctl<CEditUI>("OkBtn"), nullptr);  // of another kind
    EXPECT_EQ(d->Ctl("NoSuchControl"), nullptr);
    d->ShowTip("NoSuchTip", "x", 7, 100);  // nothing to show, nothing to fail
    DestroyWindow(d->GetHWND());
}

TEST_F(DialogBaseTest, ATipHidesItselfWhenItsTimeIsUpAndOtherTimersPassOn) {
    Dlg* d = Open();
    HWND h = d->GetHWND();
    d->ShowTip("Tip", "too short", 7, 1500);
    EXPECT_TRUE(ua::IsVisible(h, "Tip"));
    EXPECT_EQ(ua::GetText(h, "Tip"), "too short");
    d->m_PaintManager.SetTimer(d->Ctl("Other"), 9, 1000);
    // A step of 1600 passes both the timer of Other at 1000 and the end of the tip at 1500.
    ua::AdvanceClock(1600);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "Tip"));
    // The text is cleared along with hiding the label.
    EXPECT_EQ(ua::GetText(h, "Tip"), "");
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), "timer:Other");
    DestroyWindow(h);
}

TEST_F(DialogBaseTest, ShowOnceKeepsOnePopupUntilItsWindowEnds) {
    HWND slotWnd = nullptr;
    Dlg* slot = nullptr;
    int made = 0;
    auto make = [&] {
        ++made;
        return Open(&slotWnd);
    };
    Dlg* first = CDialogBase::ShowOnce(slot, make);
    // The filled slot is returned as it is, so make runs once for two calls.
    EXPECT_EQ(CDialogBase::ShowOnce(slot, make), first);
    EXPECT_EQ(made, 1);
    // The window ends and the dialog is deleted while the messages are pumped, so first and slot
    // must not be followed after that.
    first->CloseWith(1);
    ua::PumpMessages();
    EXPECT_EQ(slotWnd, nullptr);
    // ShowOnce looks at the slot to decide whether a pop-up exists. Left alone, it would still
    // hold the address of the deleted dialog.
    slot = nullptr;  // the owner's closed hook
    EXPECT_NE(CDialogBase::ShowOnce(slot, make), nullptr);
    EXPECT_EQ(made, 2);
    DestroyWindow(slot->GetHWND());
}

// The second form makes the pop-up over its owner and centres it there; an existing one is
// centred and shown again, unless a visible one is to be left where the operator put it.
TEST_F(DialogBaseTest, ShowOnceOverAnOwnerCentresAgainUnlessAVisibleOneIsKept) {
    auto* owner = new Dlg(&log_);
    ASSERT_NE(owner->Create(nullptr, "Owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400), nullptr);
    HWND slotWnd = nullptr;
    Dlg* slot = nullptr;
    int made = 0, again = 0;
    // Unlike the first form, make only builds the object here; ShowOnce creates the window from
    // the TPopupOpen values.
    auto make = [&] {
        ++made;
        return new Dlg(&log_, &slotWnd);
    };
    auto onAgain = [&](Dlg*) { ++again; };
    // Compares the middle points of both windows. Halving whole pixels can lose one, so a
    // difference of 1 still counts as centred.
    auto centred = [&] {
        RECT o{}, s{};
        GetWindowRect(owner->GetHWND(), &o);
        GetWindowRect(slot->GetHWND(), &s);
        return std::abs((o.left + o.right) / 2 - (s.left + s.right) / 2) <= 1 &&
               std::abs((o.top + o.bottom) / 2 - (s.top + s.bottom) / 2) <= 1;
    };
    // A shift of 40 and 30 is far beyond that tolerance, so the pop-up is surely off centre. An
    // ASSERT that fails in here leaves only the lambda, not the test.
    auto moveAway = [&] {
        RECT s{};
        GetWindowRect(slot->GetHWND(), &s);
        SetWindowPos(slot->GetHWND(), nullptr, s.left + 40, s.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_FALSE(centred());
        ASSERT_TRUE(IsWindowVisible(slot->GetHWND()));
    };
    const CDialogBase::TPopupOpen centreAgain{owner->GetHWND(), "KitTestDlg", WS_POPUP | WS_VISIBLE};
    // The last value, true, asks for a visible pop-up to be left where it is.
    const CDialogBase::TPopupOpen keepVisible{owner->GetHWND(), "KitTestDlg", WS_POPUP | WS_VISIBLE, true};

    Dlg* first = CDialogBase::ShowOnce(slot, centreAgain, make, onAgain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot, first);
    // Filled by hand, because Open was not used. Without it the slot would be null all along and
    // the check after closing would prove nothing.
    slotWnd = first->GetHWND();
    EXPECT_TRUE(IsWindowVisible(first->GetHWND()));
    EXPECT_TRUE(centred());
    // onAgain is only for a pop-up that existed already, so the first showing does not call it.
    EXPECT_EQ(again, 0);

    moveAway();
    EXPECT_EQ(CDialogBase::ShowOnce(slot, centreAgain, make, onAgain), first);
    EXPECT_TRUE(centred());
    EXPECT_EQ(again, 1);

    moveAway();
    // The pop-up is visible and is to be kept, so it is neither moved nor reported through
    // onAgain.
    EXPECT_EQ(CDialogBase::ShowOnce(slot, keepVisible, make, onAgain), first);
    EXPECT_FALSE(centred());
    EXPECT_EQ(again, 1);
    ::ShowWindow(first->GetHWND(), SW_HIDE);
    // Once hidden, the same pop-up is shown and centred again, since the keep rule covers visible
    // windows only.
    EXPECT_EQ(CDialogBase::ShowOnce(slot, keepVisible, make, onAgain), first);
    EXPECT_TRUE(IsWindowVisible(first->GetHWND()));
    EXPECT_TRUE(centred());
    EXPECT_EQ(made, 1);

    first->CloseWith(1);
    ua::PumpMessages();
    EXPECT_EQ(slotWnd, nullptr);
    slot = nullptr;  // the owner's closed hook
    // onAgain may be left out.
    EXPECT_NE(CDialogBase::ShowOnce(slot, centreAgain, make), nullptr);
    EXPECT_EQ(made, 2);
    // The pop-up goes first: destroying an owner also destroys the windows it owns, which would
    // delete the dialog that slot points to.
    DestroyWindow(slot->GetHWND());
    DestroyWindow(owner->GetHWND());
}

TEST_F(DialogBaseTest, EscapeClosesOnlyTheWindowInFrontWhereverItsOwnerKeptTheFocus) {
    HWND first = nullptr, second = nullptr, third = nullptr;
    Open(&first);
    ASSERT_TRUE(ua::Click(first, "Name"));  // the focus stays in the first window's edit
    // The windows form a chain, each owned by the one before, while the focus stays in the edit of
    // the first.
    Open(&second, first);
    Open(&third, second);
    ua::PressKey(VK_ESCAPE);
    // Escape is typed while the focus is two windows down, and yet only the front window closes.
    // Each further press closes one more.
    EXPECT_EQ(third, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    ua::PressKey(VK_ESCAPE);
    EXPECT_EQ(second, nullptr);
    ASSERT_NE(first, nullptr);
    ua::TypeText("ab");
    EXPECT_EQ(ua::GetText(first, "Name"), "ab") << "typing reaches the edit the first window kept";
    ua::PressKey(VK_ESCAPE);
    EXPECT_EQ(first, nullptr);
}

// Two tools of one main window, the second opened over the first: each Escape closes the
// window in front and the keys go back to the one below, never to the main window.
TEST_F(DialogBaseTest, EscapeClosesTwoToolsOfOneMainWindowInTurnAndTheMainWindowStays) {
    HWND main = nullptr, lower = nullptr, upper = nullptr;
    Open(&main);
    Open(&lower, main);
    ASSERT_TRUE(ua::Click(lower, "Name"));
    // Both tools belong to main and not to each other, so ownership alone would not lead from
    // upper back to lower.
    Open(&upper, main);
    ua::PressKey(VK_ESCAPE);
    EXPECT_EQ(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(GetActiveWindow(), lower);
    ua::TypeText("ab");
    EXPECT_EQ(ua::GetText(lower, "Name"), "ab") << "typing reaches the tool below";
    ua::PressKey(VK_ESCAPE);
    EXPECT_EQ(lower, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(main);
}

TEST_F(DialogBaseTest, AMessageBoxGivesTheFocusBackToTheEditTypedIn) {
    HWND h = nullptr;
    Dlg* d = Open(&h);
    ASSERT_TRUE(ua::Click(h, "Name"));
    ua::TypeText("a");
    // A refusal said in a box: once the box is answered, typing goes on in the edit.
    uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
    box.Looks(1);
    d->ShowMessage("Enter a name.", "Name", MB_OK);
    ua::PumpMessages();
    EXPECT_TRUE(box.Answered());
    EXPECT_EQ(GetActiveWindow(), h);
    ua::TypeText("b");
    // The "b" lands behind the "a" without another click, so the box gave back the focus and not
    // just the active window.
    EXPECT_EQ(ua::GetText(h, "Name"), "ab");
    DestroyWindow(h);
}

TEST_F(DialogBaseTest, ReturnPressesTheDefaultButtonUnlessTheFocusTakesIt) {
    HWND h = nullptr;
    Dlg* d = Open(&h);
    ASSERT_TRUE(ua::Click(h, "Name"));
    ua::PressKey(VK_RETURN);
    EXPECT_TRUE(log_.empty()) << "no default button, nothing pressed";
    d->SetDefaultButton("OkBtn");
    ua::PressKey(VK_RETURN);
    // The focus is in an edit, which leaves Return to the default button.
    EXPECT_EQ(log_, (std::vector<std::string>{"ok"}));
    log_.clear();
    ASSERT_TRUE(ua::Click(h, "Other"));
    ua::PressKey(VK_RETURN);
    // One entry comes from the click and one from Return. There is no "ok", so the default button
    // was not pressed as well.
    EXPECT_EQ(log_, (std::vector<std::string>{"any:Other", "any:Other"})) << "a focused button presses itself only";
    log_.clear();
    ASSERT_TRUE(ua::Click(h, "Name"));
    d->Ctl("OkBtn")->SetEnabled(false);
    ua::PressKey(VK_RETURN);
    // Enabled again before it is hidden, so that each state is tested by itself.
    d->Ctl("OkBtn")->SetEnabled(true);
    d->Ctl("OkBtn")->SetVisible(false);
    ua::PressKey(VK_RETURN);
    EXPECT_TRUE(log_.empty()) << "a disabled or hidden default button is not pressed";
    DestroyWindow(h);
}

}  // namespace
