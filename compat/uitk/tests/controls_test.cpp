// Combo and edit behaviour that windows rely on.
#include <gtest/gtest.h>

#include "compat/uitk/notify_types.h"
#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// Combos and edits from one skin are driven through direct calls and injected keys, then checked
// by their text, selection and logged notifications. Each ControlsTest opens this skin anew in
// SetUp; Focus gives an edit the keyboard and then empties the log, so later counts leave out
// whatever the focus change raised. The last test uses a window and skin of its own to take a
// button out of the tree during its own click.
const char kSkin[] =
    "<Window size=\"400,200\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<Combo name=\"combo\" width=\"120\">"
    "<ListLabelElement name=\"c0\" text=\"1/30\"/><ListLabelElement name=\"c1\" text=\"30\" enabled=\"false\"/>"
    "<ListLabelElement name=\"c2\" text=\"60\"/></Combo>"
    "<Combo name=\"auto\" width=\"120\"/>"
    "<Edit name=\"filtered\" charfilter=\"true\" height=\"24\"/>"
    "<Edit name=\"num\" number=\"true\" minnumber=\"1\" maxnumber=\"250\" height=\"24\"/>"
    "<Edit name=\"zero\" number=\"true\" height=\"24\"/>"
    "<Edit name=\"pass\" password=\"true\" height=\"24\"/>"
    "<Edit name=\"multi\" multiline=\"true\" height=\"40\"/>"
    "<HorizontalLayout height=\"24\"><Edit name=\"p1\" maxchar=\"61\"/><Edit name=\"p2\" maxchar=\"61\"/>"
    "<Edit name=\"p3\" maxchar=\"61\"/></HorizontalLayout>"
    "</VerticalLayout></Window>";

class ControlsTest : public SkinWindowTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal assertion inside OpenSkin only leaves that function; the macro makes SetUp stop
        // as well, so the test body does not run without a window.
        ASSERT_NO_FATAL_FAILURE(OpenSkin(kSkin));
    }
    void Focus(const char* name) {
        Get<CControlUI>(name)->SetFocus();
        w_->ClearEvents();
    }
};

TEST_F(ControlsTest, ComboSelectionByCode) {
    auto* combo = Get<CComboUI>("combo");
    w_->ClearEvents();
    EXPECT_TRUE(combo->SelectItem(1));  // a disabled item: selected, shown, not notified
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), "30");
    EXPECT_EQ(Count("combo", "cbn_itemselect"), 0);
    // 7 is past the last of the three items, so the last one, index 2, is taken; being enabled, it
    // is notified.
    EXPECT_TRUE(combo->SelectItem(7));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(Count("combo", "cbn_itemselect"), 1);
    EXPECT_TRUE(combo->SelectItem(2));
    EXPECT_EQ(Count("combo", "cbn_itemselect"), 1);
    EXPECT_FALSE(combo->SelectItem(-1));
    EXPECT_EQ(combo->GetCurSel(), -1);
    // "30" is already part of "1/30" at index 0, while the exact match is the item at index 1.
    EXPECT_EQ(combo->FindItemContaining("30"), 0);
    EXPECT_EQ(combo->FindItemByText("30"), 1);
    EXPECT_EQ(combo->FindItemContaining("90"), -1);
    EXPECT_EQ(combo->FindItemByText("90"), -1);
}

TEST_F(ControlsTest, ComboFollowsChangesWhileOpen) {
    auto* combo = Get<CComboUI>("combo");
    ASSERT_TRUE(combo->Activate());
    ASSERT_TRUE(combo->IsDropped());
    auto* extra = new CListLabelElementUI;
    extra->SetName("c3");
    extra->SetText("90");
    combo->Add(extra);
    ua::PumpMessages();
    ASSERT_TRUE(combo->IsDropped());
    HWND drop = combo->GetDropWindow()->GetHWND();
    EXPECT_NE(ua::FindControl(drop, "c3"), nullptr);
    combo->RemoveAll();
    ua::PumpMessages();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetCount(), 0);
    // Adding while closed opens nothing.
    auto* item = new CListLabelElementUI;
    combo->Add(item);
    EXPECT_FALSE(combo->IsDropped());
}

TEST_F(ControlsTest, ComboHeightFollowsTheDefaultFontOfTheLanguage) {
    CPaintManagerUI::SetLanguage(9);
    auto* combo = Get<CComboUI>("auto");
    const TFontInfo* f = w_->Manager().GetDefaultFontInfo();
    ASSERT_NE(f, nullptr);
    // The width comes from the skin, not from the 100 offered; the height is the font's plus 12,
    // so a tmHeight of 14 would give 26.
    EXPECT_EQ(combo->EstimateSize(SIZE{100, 100}).cy, f->tmHeight + 12);
    EXPECT_EQ(combo->EstimateSize(SIZE{100, 100}).cx, 120);
}

TEST_F(ControlsTest, CharacterFilter) {
    Focus("filtered");
    int beeps = CEditUI::GetBeepCount();
    ua::TypeText("ab1 -Z");
    EXPECT_EQ(ua::GetText(*w_, "filtered"), "ab1Z");
    // The space and the minus are refused with one beep each; the other four characters go in.
    EXPECT_EQ(CEditUI::GetBeepCount(), beeps + 2);
    ua::PressKey(VK_BACK);
    EXPECT_EQ(ua::GetText(*w_, "filtered"), "ab1");
    auto* e = Get<CEditUI>("filtered");
    e->AddFilterChars("-");
    e->AddFilterChars("-");
    std::string chars = e->GetFilterChars().Str();
    EXPECT_EQ(chars.back(), '-');
    EXPECT_EQ(std::count(chars.begin(), chars.end(), '-'), 1);
    // With the flag off the same set lists the refused characters: 'a' is in it, '+' is not.
    e->m_bFilterAllow = false;
    EXPECT_FALSE(e->IsCharAllowed('a'));
    EXPECT_TRUE(e->IsCharAllowed('+'));
}

TEST_F(ControlsTest, NumberRangeClampsAndShowsTheTip) {
    Focus("num");
    ua::TypeText("0");
    EXPECT_EQ(ua::GetText(*w_, "num"), "0");  // below the minimum, no clamp flag
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "1 - 250");
    auto* num = Get<CEditUI>("num");
    num->SetText("");
    num->m_bClampToMin = true;
    ua::TypeText("0");
    EXPECT_EQ(ua::GetText(*w_, "num"), "1");
    num->SetText("");
    w_->ClearEvents();
    ua::TypeText("300");
    EXPECT_EQ(ua::GetText(*w_, "num"), "250");
    // 3 and 30 give one notification each; 300 gives two, as the clamp to 250 sets the text again
    // inside the first check.
    EXPECT_EQ(Count("num", "en_textchanged"), 4);
    ua::TypeText("x");
    EXPECT_EQ(ua::GetText(*w_, "num"), "250");

    Focus("zero");
    ua::TypeText("5");
    // Without minnumber and maxnumber in the skin the upper bound acts as 0, so a typed 5 is
    // clamped to 0.
    EXPECT_EQ(ua::GetText(*w_, "zero"), "0");
}

TEST_F(ControlsTest, SharedLengthOverPartners) {
    auto* p1 = Get<CEditUI>("p1");
    auto* p2 = Get<CEditUI>("p2");
    auto* p3 = Get<CEditUI>("p3");
    for (CEditUI* e : {p1, p2, p3}) e->m_bSharedLength = true;
    p1->m_pPartner1 = p2, p1->m_pPartner2 = p3;
    p2->m_pPartner1 = p1, p2->m_pPartner2 = p3;
    p3->m_pPartner1 = p1, p3->m_pPartner2 = p2;
    p1->SetText(std::string(20, 'a').c_str());
    p2->SetText(std::string(20, 'b').c_str());
    Focus("p3");
    ua::TypeText(std::string(19, 'c'));
    EXPECT_EQ(p3->GetText().GetLength(), 19);  // 20 + 21 + 20 = 61
    // The three texts hold 20 + 20 + 19 = 59 characters here, and the next is refused two short of
    // maxchar 61; the refusal sends no notification.
    ua::TypeText("c");
    EXPECT_EQ(p3->GetText().GetLength(), 19);
    EXPECT_EQ(Count("p3", "en_textchanged"), 19);
}

TEST_F(ControlsTest, MultiLineLimitAndPasswordPaste) {
    auto* multi = Get<CEditUI>("multi");
    multi->m_nMaxLine = 2;
    Focus("multi");
    int beeps = CEditUI::GetBeepCount();
    ua::TypeText("a\rb\r");
    std::string text = multi->GetText().Str();
    // Two lines allow one break, so the second return is refused with a beep, while the full stop
    // typed later still fits on the last line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1);
    EXPECT_EQ(CEditUI::GetBeepCount(), beeps + 1);
    ua::TypeText(".");
    EXPECT_EQ(multi->GetText().Str().back(), '.');

    auto* pass = Get<CEditUI>("pass");
    Focus("pass");
    ua::TypeText("secret");
    EXPECT_EQ(pass->GetText(), "secret");
    pass->Paste();
    EXPECT_EQ(pass->GetText(), "");
    // Six typed characters and the paste, which empties a password edit instead of inserting.
    EXPECT_EQ(Count("pass", "en_textchanged"), 7);
}

}  // namespace
}  // namespace uitktest

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

// A button whose click takes its own row out of the list and then runs a nested message loop,
// as a click that opens a modal box does while the box's owner drops the rows behind it.
class RowDropWindow : public SkinWindow {
public:
    RowDropWindow()
        : SkinWindow(
              "<Window size=\"300,200\"><VerticalLayout name=\"rows\">"
              "<HorizontalLayout name=\"row\" height=\"30\"><Button name=\"del\" text=\"x\"/></HorizontalLayout>"
              "<HorizontalLayout height=\"30\"/></VerticalLayout></Window>") {}
    void Notify(TNotifyUI& msg) override {
        SkinWindow::Notify(msg);
        if (msg.sType != uinotify::kBnClick || !msg.pSender || msg.pSender->GetName() != "del") return;
        auto* rows = Find<CVerticalLayoutUI>("rows");
        rows->Remove(Find("row"));
        // Pumping here gives any deferred deletion its chance to run while msg.pSender is still in
        // use by the click.
        ua::PumpMessages();
        // The removed button must still be found under its name while its click is being handled;
        // after the outer pump it must be gone.
        keptWhileHandled = Find("del") == msg.pSender;
    }
    // Stays false if the click never reaches the handler, so the test fails then too.
    bool keptWhileHandled = false;
};

TEST_F(UiTest, AControlTakenOutByItsOwnClickLivesUntilTheClickIsHandled) {
    RowDropWindow w;
    ASSERT_TRUE(w.Open(300, 200));
    ASSERT_TRUE(ua::Click(w, "del"));
    EXPECT_TRUE(w.keptWhileHandled);
    ua::PumpMessages();
    EXPECT_EQ(w.Find("del"), nullptr);
    EXPECT_EQ(w.Find("row"), nullptr);
}

}  // namespace
}  // namespace uitktest
