// The edit while it has the focus: what its native window would do over its area.
#include <gtest/gtest.h>

#include <cstring>

#include "uitk_test_support.h"

namespace uitktest {
namespace {

namespace ua = corvane::uitk;

const char kSkin[] =
    "<Window size=\"400,300\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
    "<Edit name=\"plain\" height=\"24\"/>"
    "<Edit name=\"short\" maxchar=\"5\" height=\"24\"/>"
    "<Edit name=\"narrow\" width=\"80\" height=\"24\"/>"
    "<Edit name=\"tall\" nativebkcolor=\"#FFFF0000\" height=\"40\"/>"
    "<Edit name=\"ime\" charfilter=\"true\" height=\"24\"/>"
    "<Edit name=\"num\" number=\"true\" minnumber=\"1\" maxnumber=\"250\" height=\"24\"/>"
    "<Edit name=\"multi\" multiline=\"true\" nativebkcolor=\"#FF00FF00\" height=\"60\"/>"
    "<Control/></VerticalLayout></Window>";

class EditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        w_ = std::make_unique<SkinWindow>(kSkin);
        ASSERT_TRUE(w_->Open(400, 300));
        w_->Manager().PaintNow();
    }
    CEditUI* Get(const char* name) { return w_->Find<CEditUI>(name); }
    void Focus(const char* name) {
        Get(name)->SetFocus();
        w_->ClearEvents();
    }
    long Count(const char* sender, const char* type) { return w_->CountEvents(sender, type); }
    void PutOnClipboard(const std::string& text) {
        ASSERT_TRUE(OpenClipboard(*w_));
        EmptyClipboard();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();
    }
    // Pixels of a colour inside a rectangle of the window.
    int CountColor(const RECT& rc, uint32_t argb) {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(*w_, &img));
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) n += img.pixels[size_t(y * img.width + x)] == argb;
        return n;
    }
    std::unique_ptr<SkinWindow> w_;
};

TEST_F(EditTest, SelectionAndLineLengthNeedTheFocus) {
    auto* e = Get("multi");
    e->SetText("abc\r\ndefgh");
    EXPECT_EQ(e->SetSel(0, -1), 0);
    EXPECT_EQ(e->GetLineLength(), 0);
    long a = -1, b = -1;
    e->GetSel(&a, &b);
    EXPECT_EQ(a, b);  // nothing was selected

    Focus("multi");
    EXPECT_NE(e->SetSel(0, -1), 0);
    e->GetSel(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 10);
    struct Case {
        long start, end;
        int lineLength;
    };
    // Unselected characters on the lines that hold the selection; the caret's line without one.
    for (Case c : {Case{2, 8, 4}, Case{1, 2, 2}, Case{7, 7, 5}, Case{0, 0, 3}, Case{3, 5, 3 + 5}}) {
        e->SetSel(c.start, c.end);
        EXPECT_EQ(e->GetLineLength(), c.lineLength) << c.start << ".." << c.end;
    }
    e->SetSel(2, 8);
    e->SetSel(-1, 0);  // the selection goes, the caret stays
    e->GetSel(&a, &b);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 8);

    auto* p = Get("plain");
    Focus("plain");
    ua::TypeText("hello");
    EXPECT_EQ(p->GetLineLength(), 5);
    p->SetSel(1, 3);
    EXPECT_EQ(p->GetLineLength(), 3);
    Focus("multi");  // the native window of "plain" is gone
    EXPECT_EQ(p->GetLineLength(), 0);
    EXPECT_EQ(p->SetSel(0, 1), 0);
    // Hiding an edit whose native window is open moves the focus away and closes it.
    Focus("plain");
    p->SetVisible(false);
    EXPECT_FALSE(p->IsFocused());
    EXPECT_EQ(w_->Manager().GetFocus(), nullptr);
    EXPECT_EQ(p->GetLineLength(), 0);
}

TEST_F(EditTest, CaretKeysWalkTheLinesOfAMultiLineEdit) {
    auto* e = Get("multi");
    e->SetText("ab\r\ncdef\r\ng");
    Focus("multi");
    long a = 0, b = 0;
    auto caret = [&] {
        e->GetSel(&a, &b);
        return b;
    };
    ua::PressKey(VK_HOME);
    EXPECT_EQ(caret(), 10);  // the start of its own line
    ua::PressKey(VK_UP);
    EXPECT_EQ(caret(), 4);
    ua::PressKey(VK_UP);
    EXPECT_EQ(caret(), 0);
    ua::PressKey(VK_UP);
    EXPECT_EQ(caret(), 0);
    ua::PressKey(VK_END);
    EXPECT_EQ(caret(), 2);
    ua::PressKey(VK_DOWN);
    EXPECT_GT(caret(), 4);
    EXPECT_LE(caret(), 8);
    corvane::win32::InjectKey(VK_CONTROL, true);
    ua::PressKey(VK_END);
    EXPECT_EQ(caret(), 11);
    ua::PressKey(VK_HOME);
    EXPECT_EQ(caret(), 0);
    corvane::win32::InjectKey(VK_CONTROL, false);
    ua::PumpMessages();
}

// Ctrl+A selects the whole text wherever the caret stands; a later key works on that selection.
TEST_F(EditTest, CtrlASelectsAllTheText) {
    struct Case {
        const char* edit;
        const char* text;
        long length;
    } cases[] = {{"plain", "camera 12", 9}, {"multi", "ab\r\ncd", 6}, {"num", "42", 2}};
    for (const Case& c : cases) {
        Focus(c.edit);
        ua::TypeText(c.text);
        ua::PressKey(VK_LEFT);
        // The whole chord arrives before the window reads the first of its keys, as a quick
        // hand on a busy screen gives it.
        for (int key : {VK_CONTROL, int('A')}) corvane::win32::InjectKey(key, true);
        for (int key : {int('A'), VK_CONTROL}) corvane::win32::InjectKey(key, false);
        ua::PumpMessages();
        long a = -1, b = -1;
        Get(c.edit)->GetSel(&a, &b);
        EXPECT_EQ(a, 0) << c.edit;
        EXPECT_EQ(b, c.length) << c.edit;
        EXPECT_EQ(Get(c.edit)->GetText(), c.text) << c.edit;  // no "a" typed into it
        ua::TypeText("7");
        EXPECT_EQ(Get(c.edit)->GetText(), "7") << c.edit;
    }
}

TEST_F(EditTest, EnterIsAnnouncedByEveryEdit) {
    Focus("plain");
    ua::TypeText("ab");
    ua::PressKey(VK_RETURN);
    EXPECT_EQ(Count("plain", "en_return"), 1);
    EXPECT_EQ(Get("plain")->GetText(), "ab");
    Focus("multi");
    ua::TypeText("x");
    ua::PressKey(VK_RETURN);
    ua::TypeText("y");
    EXPECT_EQ(Count("multi", "en_return"), 1);
    EXPECT_EQ(Get("multi")->GetText(), "x\r\ny");  // the carriage return still arrives
}

TEST_F(EditTest, TextSetIntoTheNativeWindowIsChecked) {
    auto* num = Get("num");
    num->SetText("999");  // no native window: stored as it is
    EXPECT_EQ(num->GetText(), "999");
    EXPECT_EQ(Count("num", "en_textchanged"), 0);
    Focus("num");
    num->SetText("999");
    EXPECT_EQ(num->GetText(), "250");
    EXPECT_EQ(Count("num", "en_textchanged"), 2);  // the clamped value, then the outer check
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "1 - 250");
    num->SetText("42");
    EXPECT_EQ(Count("num", "en_textchanged"), 3);
    EXPECT_STREQ(w_->Manager().GetToolTipText(), "");  // in range: the tip goes
    // A multi-line native window does not report text set into it.
    Focus("multi");
    Get("multi")->SetText("a\r\nb");
    EXPECT_EQ(Count("multi", "en_textchanged"), 0);
}

TEST_F(EditTest, InputMethodCharactersPassTheFilterAsRuns) {
    CPaintManagerUI::SetLanguage(1);  // code page 936
    auto* e = Get("ime");
    e->AddFilterChars("\xC2\xBC");  // one Chinese character joins the allowed set
    Focus("ime");
    int beeps = CEditUI::GetBeepCount();
    auto ime = [&](WORD code) {
        PostMessageA(*w_, WM_IME_CHAR, code, 0);
        ua::PumpMessages();
    };
    ime(0xC2BC);
    ime(0xCFF1);  // not in the set: dropped without a beep
    ime('a');
    ime('-');
    EXPECT_EQ(e->GetText(),
              "\xC2\xBC"
              "a");
    EXPECT_EQ(CEditUI::GetBeepCount(), beeps);
    e->m_bFilterAllow = false;  // deny-list: the set's characters are the refused ones
    ime(0xC2BC);
    ime(0xCFF1);
    EXPECT_EQ(e->GetText(),
              "\xC2\xBC"
              "a"
              "\xCF\xF1");
    // Without the filter every character arrives; a number edit's native window refuses it.
    Focus("plain");
    ime(0xCFF1);
    EXPECT_EQ(Get("plain")->GetText(), "\xCF\xF1");
    Focus("num");
    ime(0xCFF1);
    EXPECT_EQ(Get("num")->GetText(), "");
    EXPECT_EQ(Count("ime", "en_textchanged"), 0);
}

TEST_F(EditTest, CharacterLimitOfTheNativeWindow) {
    auto* e = Get("short");
    Focus("short");
    int beeps = CEditUI::GetBeepCount();
    ua::TypeText("abcdefg");
    EXPECT_EQ(e->GetText(), "abcde");
    EXPECT_EQ(CEditUI::GetBeepCount(), beeps + 2);
    EXPECT_EQ(Count("short", "en_textchanged"), 5);
    // A paste keeps what fits in place of the selection.
    e->SetSel(1, 3);
    PutOnClipboard("123456");
    e->Paste();
    EXPECT_EQ(e->GetText(), "a12de");
    e->SetSel(5, 5);
    e->Paste();
    EXPECT_EQ(e->GetText(), "a12de");
    // A double-byte character is never cut in half.
    CPaintManagerUI::SetLanguage(1);
    e->SetText("abc");
    e->SetSel(3, 3);
    PutOnClipboard("\xC2\xBC\xCF\xF1");
    e->Paste();
    EXPECT_EQ(e->GetText(), "abc\xC2\xBC");
}

TEST_F(EditTest, PastedTextPassesTheCharacterFilter) {
    auto* e = Get("ime");
    Focus("ime");
    PutOnClipboard("a-b c!9");
    e->Paste();
    EXPECT_EQ(e->GetText(), "abc9");
}

TEST_F(EditTest, NumberStyleIsTakenWhenTheNativeWindowIsMade) {
    auto* e = Get("plain");
    Focus("plain");
    e->SetNumberOnly(true);
    ua::TypeText("a");
    EXPECT_EQ(e->GetText(), "a");  // this native window has no number style
    Focus("short");
    Focus("plain");
    int beeps = CEditUI::GetBeepCount();
    ua::TypeText("b");
    EXPECT_EQ(e->GetText(), "a");
    EXPECT_EQ(CEditUI::GetBeepCount(), beeps + 1);
}

TEST_F(EditTest, NativeAreaAndItsBackground) {
    auto* tall = Get("tall");
    auto* multi = Get("multi");
    const RECT& pos = tall->GetPos();
    RECT inset{pos.left + 4, pos.top + 3, pos.right - 4, pos.bottom - 3};
    const TFontInfo* f = w_->Manager().GetFontInfo(tall->GetFont());
    ASSERT_NE(f, nullptr);
    // A single line: as high as the font, centred in the inset area.
    RECT native = tall->GetNativeRect();
    EXPECT_EQ(native.left, inset.left);
    EXPECT_EQ(native.right, inset.right);
    EXPECT_EQ(native.bottom - native.top, f->tmHeight);
    EXPECT_EQ(native.top, inset.top + (inset.bottom - inset.top - f->tmHeight) / 2);
    // Several lines: the whole inset area.
    const RECT& mpos = multi->GetPos();
    RECT mnative = multi->GetNativeRect();
    EXPECT_EQ(mnative.top, mpos.top + 3);
    EXPECT_EQ(mnative.bottom, mpos.bottom - 3);

    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00;
    EXPECT_EQ(CountColor(pos, red), 0);  // the colour belongs to the native window only
    Focus("tall");
    int area = (native.right - native.left) * (native.bottom - native.top);
    EXPECT_GT(CountColor(native, red), area * 3 / 4);
    EXPECT_EQ(CountColor(RECT{pos.left, pos.top, pos.right, native.top}, red), 0);
    Focus("multi");
    EXPECT_EQ(CountColor(pos, red), 0);
    int marea = (mnative.right - mnative.left) * (mnative.bottom - mnative.top);
    EXPECT_GT(CountColor(mnative, green), marea * 3 / 4);
    ua::TypeText("first\rsecond");
    EXPECT_TRUE(ua::Snapshot(*w_, (temp_.Path() / "native.png").string()));
}

TEST_F(EditTest, ClicksPlaceTheCaretInTextThatScrolls) {
    auto* e = Get("plain");
    e->SetText("hello");
    RECT native = e->GetNativeRect();
    POINT mid{0, (native.top + native.bottom) / 2};
    ua::ClickAt(*w_, POINT{native.left + 1, mid.y});
    ASSERT_TRUE(e->IsFocused());
    ua::TypeText("X");
    EXPECT_EQ(e->GetText(), "Xhello");
    HFONT font = w_->Manager().GetFont(e->GetFont());
    ASSERT_NE(font, nullptr);
    int xOfL = font->Measure(U"Xhel");
    ua::ClickAt(*w_, POINT{native.left + xOfL + 1, mid.y});
    ua::TypeText("-");
    EXPECT_EQ(e->GetText(), "Xhel-lo");

    // A double click selects the word under the pointer.
    e->SetText("one two three");
    int xTwo = font->Measure(U"one tw");
    POINT at{native.left + xTwo, mid.y};
    ua::ClickAt(*w_, at);
    POINT screen = at;
    ClientToScreen(*w_, &screen);
    corvane::win32::InjectMouseButton(screen.x, screen.y, 0, true, true);
    corvane::win32::InjectMouseButton(screen.x, screen.y, 0, false);
    ua::PumpMessages();
    long a = 0, b = 0;
    e->GetSel(&a, &b);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);

    // A text longer than the box scrolls so that the caret stays in view: a click at the
    // right edge lands near the end, not where the unscrolled text would have it.
    auto* n = Get("narrow");
    Focus("narrow");
    ua::TypeText(std::string(40, 'W'));
    RECT nn = n->GetNativeRect();
    ua::ClickAt(*w_, POINT{nn.right - 2, (nn.top + nn.bottom) / 2});
    n->GetSel(&a, &b);
    EXPECT_GE(a, 38);
    ua::PressKey(VK_HOME);
    ua::ClickAt(*w_, POINT{nn.left + 1, (nn.top + nn.bottom) / 2});
    n->GetSel(&a, &b);
    EXPECT_EQ(a, 0);
}

}  // namespace
}  // namespace uitktest
