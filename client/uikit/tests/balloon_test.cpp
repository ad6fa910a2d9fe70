// The balloon tip and the multi-line label: placement beside an anchor, the measure and
// wrapping of the text, unrolling and hiding on the window's timers, and both controls
// drawn in a window (pictures written to the test's log folder).
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>

#include "client/uikit/animate_hor.h"
#include "client/uikit/multi_line_label.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

const char kSkin[] =
    "<Window size=\"400,300\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
    "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    "<Edit name=\"ip\" float=\"true\" pos=\"120,150,280,176\" bkcolor=\"#FFE0E0E0\"/>"
    "<MultiLineLabel name=\"note\" float=\"true\" pos=\"10,200,130,290\" align=\"center\" textcolor=\"#FF000000\""
    " text=\"A long explanatory text that wraps over several lines\"/>"
    "<AnimateEdit name=\"tip\" visible=\"false\"/>"
    "</VerticalLayout></Window>";

TEST(BalloonPlace, AboveBelowAndBesideTheAnchorInsideTheWindow) {
    const RECT client{0, 0, 400, 300};
    const struct {
        const char* name;
        RECT anchor;
        SIZE size;
        RECT placed;
    } cases[] = {
        {"above, centred on the left edge", {120, 150, 280, 176}, {100, 50}, {70, 99, 170, 149}},
        {"above, kept from the left edge", {20, 150, 180, 176}, {100, 50}, {0, 99, 100, 149}},
        {"above, kept from the right edge", {380, 150, 399, 176}, {100, 50}, {300, 99, 400, 149}},
        {"below, no room above", {120, 20, 280, 46}, {100, 50}, {70, 47, 170, 97}},
        {"beside on the left, no room above or below", {250, 20, 300, 260}, {100, 50}, {149, 115, 249, 165}},
        {"beside on the right, no room on the left", {60, 20, 110, 260}, {100, 50}, {110, 115, 210, 165}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT rc = CAnimateHorUI::Place(c.anchor, c.size, client);
        EXPECT_EQ(rc.left, c.placed.left);
        EXPECT_EQ(rc.top, c.placed.top);
        EXPECT_EQ(rc.right, c.placed.right);
        EXPECT_EQ(rc.bottom, c.placed.bottom);
    }
}

class BalloonTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        // The balloon's pictures come from the built skin folder.
        CPaintManagerUI::SetResourcePath((std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/skin/").c_str());
        ASSERT_TRUE(wnd_.Open(100, 100, 400, 300));
        ua::PumpMessages();
        tip_ = static_cast<CAnimateHorUI*>(wnd_.m_PaintManager.FindControl("tip"));
        ASSERT_NE(tip_, nullptr);
        tip_->SetStyle(CAnimateHorUI::WrapText | CAnimateHorUI::HideOnKillFocus);
        tip_->SetWrapWidth(150);
    }
    std::string Shot(const char* name) {
        const char* dir = getenv("CORVANE_TEST_LOG_DIR");
        return std::string(dir ? dir : ".") + "/" + name;
    }
    TestWnd wnd_{kSkin};
    CAnimateHorUI* tip_ = nullptr;
};

TEST_F(BalloonTest, MeasureWrapsAtTheWrapWidthAndKeepsLongTexts) {
    EXPECT_STREQ(tip_->GetClass(), "AnimateEditUI");
    EXPECT_EQ(tip_->GetInterface("animateedit"), tip_);
    EXPECT_EQ(tip_->GetInterface("Label"), nullptr);

    tip_->SetText("short");
    CAnimateHorUI::TMeasure one = tip_->MeasureText();
    EXPECT_EQ(one.text, "short");
    EXPECT_EQ(one.height, 12 + 4 + 23);  // one line: |font height - 4| + 23

    tip_->SetText("0123456789 0123456789 0123456789 0123456789");
    CAnimateHorUI::TMeasure wrapped = tip_->MeasureText();
    const size_t breaks = std::count(wrapped.text.begin(), wrapped.text.end(), '\n');
    EXPECT_GE(breaks, 1u);
    EXPECT_EQ(wrapped.height, static_cast<int>(breaks + 1) * 16 + 23);
    EXPECT_LE(wrapped.width, 150 + 34 + 20);

    // Far more than the 1024 bytes of a fixed buffer, with double-byte characters: nothing is
    // cut and no character is split by a line feed.
    std::string longText;
    for (int i = 0; i < 900; ++i) longText += "\xD6\xD7";
    tip_->SetText(longText.c_str());
    CAnimateHorUI::TMeasure big = tip_->MeasureText();
    std::string joined;
    for (char c : big.text)
        if (c != '\n') joined += c;
    EXPECT_EQ(joined, longText);
    size_t bytes = 0;
    for (char c : big.text) {
        if (c == '\n')
            EXPECT_EQ(bytes % 2, 0u);  // between two characters
        else
            ++bytes;
    }
}

TEST_F(BalloonTest, LinesBreakAtSpacesNeverInsideAWordOrANumber) {
    const char* const kTexts[] = {
        "Please enter a user name of at most thirty-two characters, letters and digits only.",
        "The address must not be 0.0.0.0.",
        "The port must be 1 to 65535.",
        "Please enter a valid e-mail address in the form name@example.com, or leave it empty.",
        "Recipient 3 is not a valid e-mail address.",
        "averyveryverylongwordwithoutanyspacethatiswiderthanthewrapwidth follows",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        tip_->SetText(text);
        const std::string out = tip_->MeasureText().text;
        std::string joined = out;
        joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        EXPECT_EQ(joined, text) << "the line feeds are all that was added";
        size_t from = 0;
        for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', from = nl + 1)) {
            EXPECT_EQ(out[nl - 1], ' ') << "a line ends after a space, not inside a word";
            const std::string line = out.substr(from, nl - from);
            EXPECT_NE(line.find_first_not_of(" .,;:"), std::string::npos) << "no line of marks alone";
        }
        EXPECT_GT(out.size() - out.rfind('\n') - 1, 1u) << "the last line is more than a mark";
    }
    tip_->SetText(kTexts[0]);
    const std::string wrapped = tip_->MeasureText().text;
    EXPECT_GE(std::count(wrapped.begin(), wrapped.end(), '\n'), 2);
    // Letters of single-byte code pages beyond ASCII are letters, not halves of double-byte
    // characters: the lines still break at spaces only (Russian, French).
    const struct {
        int language;
        const char* text;
    } kLetters[] = {
        {9,
         "\xCF\xEE\xF0\xF2 \xE4\xEE\xEB\xE6\xE5\xED \xE1\xFB\xF2\xFC \xEE\xF2 1 \xE4\xEE 65535. "
         "\xC2\xE5\xE1-\xEF\xEE\xF0\xF2 \xE4\xEE\xEB\xE6\xE5\xED \xE1\xFB\xF2\xFC 80 \xE8\xEB\xE8 "
         "\xE1\xEE\xEB\xFC\xF8\xE5 1024."},
        {10,
         "Le port doit \x88tre compris entre 1 et 65535, \x85 l'\x82"
         "cart des ports d\x82j\x85 pris."},
    };
    for (const auto& l : kLetters) {
        SCOPED_TRACE(l.language);
        CPaintManagerUI::SetLanguage(l.language);
        tip_->SetText(l.text);
        const CAnimateHorUI::TMeasure m = tip_->MeasureText();
        const std::string& out = m.text;
        // Every line fits the label's text area: the balloon less 15 pixels at either side.
        HFONT font = wnd_.m_PaintManager.GetFont(tip_->Label()->GetFont());
        ASSERT_NE(font, nullptr);
        size_t from = 0;
        for (size_t nl = out.find('\n'); from <= out.size(); nl = out.find('\n', from)) {
            const std::string line = out.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            EXPECT_LE(font->Measure(UiToUtf32(line.c_str(), CPaintManagerUI::GetCurrentCodePage())) + 30, m.width)
                << line;
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        std::string joined = out;
        joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        EXPECT_EQ(joined, l.text);
        EXPECT_GE(std::count(out.begin(), out.end(), '\n'), 1);
        for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', nl + 1))
            EXPECT_EQ(out[nl - 1], ' ') << "a line ends after a space, not inside a word";
    }
    CPaintManagerUI::SetLanguage(3);
}

// Double-byte text breaks after any character, but a closing mark after the last character that
// fits stays on that line: whichever character the width ends at, no line begins with one.
TEST_F(BalloonTest, DoubleByteLinesNeverBeginWithAClosingMark) {
    for (const char* mark : {".", ",", "!", ")"}) {
        for (int before = 1; before <= 30; ++before) {
            std::string text;
            for (int i = 0; i < before; ++i) text += "\xD6\xD7";
            text += mark;
            text += " ";
            for (int i = 0; i < 12; ++i) text += "\xD6\xD7";
            SCOPED_TRACE(std::string(mark) + " after " + std::to_string(before) + " characters");
            tip_->SetText(text.c_str());
            const std::string out = tip_->MeasureText().text;
            std::string joined = out;
            joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
            EXPECT_EQ(joined, text);
            for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', nl + 1))
                EXPECT_EQ(std::strchr(".,!)", out[nl + 1]), nullptr) << "a line begins with a closing mark";
        }
    }
}

TEST_F(BalloonTest, UnrollsOverTheEditThenHidesAtTheSecondOfFocusLossAndTimeOut) {
    CControlUI* ip = wnd_.m_PaintManager.FindControl("ip");
    // As every window does: the icon and colours once, then the text of each report.
    tip_->SetTipText("error_tip.png", true);
    tip_->InitTipColors();
    tip_->SetText("Invalid address: 300.1.2.3");
    tip_->ShowBeside(ip, tip_);
    const RECT target = tip_->Target();
    EXPECT_EQ(target.bottom, ip->GetPos().top - 1);  // above the edit
    tip_->SetVisible(true);
    for (int i = 0; i < 40 && tip_->Label()->GetText().IsEmpty(); ++i) {
        ua::AdvanceClock(10);
        ua::PumpMessages();
    }
    EXPECT_FALSE(tip_->Label()->GetText().IsEmpty());  // the text once unrolled
    EXPECT_EQ(tip_->GetPos().right, target.right);
    ASSERT_TRUE(ua::Snapshot(wnd_, Shot("balloon_over_edit.png")));
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(wnd_, &img));
    int drawn = 0;
    for (int y = target.top; y < target.bottom; ++y)
        for (int x = target.left; x < target.right; ++x)
            if ((img.pixels[y * img.width + x] & 0xFFFFFF) != 0xFFFFFF) ++drawn;
    EXPECT_GT(drawn, 100);

    // The first of the two events only arms the hide; the second hides.
    TEventUI kill;
    kill.Type = UIEVENT_KILLFOCUS;
    tip_->DoEvent(kill);
    EXPECT_TRUE(tip_->IsVisible());
    ua::AdvanceClock(1000);
    ua::PumpMessages();
    EXPECT_FALSE(tip_->IsVisible());
    EXPECT_EQ(tip_->Label()->GetTextColor(), 0u);  // blinking stopped with the default colour
}

// A user who clicks into the refused field at once, while the balloon still unrolls or
// before its late focus timer, keeps the field: the typed text goes there, and the balloon
// still hides one second after unrolling.
TEST_F(BalloonTest, AFieldClickedWhileTheBalloonShowsKeepsTheFocusAndTheTypedText) {
    CControlUI* ip = wnd_.m_PaintManager.FindControl("ip");
    tip_->SetTipText("error_tip.png", true);
    tip_->InitTipColors();
    const struct {
        const char* name;
        int stepsBeforeClick;  // 10 ms animation steps run before the click
    } cases[] = {
        {"clicked before the first step", 0},
        {"clicked while unrolling", 1},
        {"clicked after unrolling, before the focus timer", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wnd_.m_PaintManager.SetFocus(nullptr);
        ip->SetText("");
        tip_->SetText("Invalid address: 300.1.2.3");
        tip_->ShowBeside(ip, tip_);
        tip_->SetVisible(true);
        for (int i = 0; i < c.stepsBeforeClick; ++i) {
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
        ASSERT_TRUE(ua::Click(wnd_, ip));
        ua::PumpMessages();
        for (int i = 0; i < 30; ++i) {  // the rest of the unrolling and the focus timer
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
        EXPECT_EQ(wnd_.m_PaintManager.GetFocus(), ip);
        ua::TypeText("10.1.2.3");
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(wnd_, "ip"), "10.1.2.3");
        ua::AdvanceClock(1000);
        ua::PumpMessages();
        EXPECT_FALSE(tip_->IsVisible()) << "the balloon stays up";
    }
}

// A window that refuses as the configuration pages do: on Save its balloon shows the
// message above the field, and then the field is given the focus.
class RefusingWnd : public TestWnd {
public:
    using TestWnd::TestWnd;
    void Notify(TNotifyUI& msg) override {
        TestWnd::Notify(msg);
        if (msg.sType != uinotify::kBnClick || !msg.pSender || msg.pSender->GetName() != "save") return;
        CControlUI* ip = m_PaintManager.FindControl("ip");
        auto* tip = static_cast<CAnimateHorUI*>(m_PaintManager.FindControl("tip"));
        tip->SetText("The port must not be above 65535.");
        tip->ShowBeside(ip, tip);
        tip->SetVisible(true);
        ip->SetFocus();
    }
};

const char kRefusalSkin[] =
    "<Window size=\"400,300\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
    "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    "<Edit name=\"ip\" float=\"true\" pos=\"120,150,280,176\" bkcolor=\"#FFE0E0E0\"/>"
    "<Button name=\"save\" float=\"true\" pos=\"300,260,380,284\" text=\"Save\"/>"
    "<AnimateEdit name=\"tip\" visible=\"false\"/>"
    "</VerticalLayout></Window>";

class BalloonRefusal : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        CPaintManagerUI::SetResourcePath((std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/skin/").c_str());
    }
    RefusingWnd wnd{kRefusalSkin};
};

// The balloon takes the focus from the field its window focused with the message, so it
// stays up as long as the operator stays with it; a click into the field then hides it and
// leaves the typing there.
TEST_F(BalloonRefusal, AMessageWhoseFieldIsFocusedAfterItStaysUntilTheUserMovesOn) {
    ASSERT_TRUE(wnd.Open(100, 100, 400, 300));
    ua::PumpMessages();
    auto* tip = static_cast<CAnimateHorUI*>(wnd.m_PaintManager.FindControl("tip"));
    CControlUI* ip = wnd.m_PaintManager.FindControl("ip");
    ASSERT_NE(tip, nullptr);
    tip->SetStyle(CAnimateHorUI::WrapText | CAnimateHorUI::HideOnKillFocus);
    tip->SetTipText("error_tip.png", true);
    tip->InitTipColors();
    for (int round = 0; round < 2; ++round) {  // the second Save after the first was mended
        SCOPED_TRACE(round);
        ASSERT_TRUE(ua::Click(wnd, "save"));
        ua::PumpMessages();
        for (int i = 0; i < 1000; ++i) {  // unrolling, one second after it, and eight more
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
        EXPECT_TRUE(tip->IsVisible()) << "the message went without the operator";
        ASSERT_TRUE(ua::Click(wnd, "ip"));
        ua::PumpMessages();
        EXPECT_FALSE(tip->IsVisible());
        EXPECT_EQ(wnd.m_PaintManager.GetFocus(), ip);
        ua::EraseText(wnd, "ip");
        ua::TypeText("8080");
        ua::PumpMessages();
        EXPECT_EQ(ua::GetText(wnd, "ip"), "8080");
    }
}

TEST_F(BalloonTest, MultiLineLabelWrapsFromTheTopLeft) {
    auto* note = static_cast<CMultiLineLabelUI*>(wnd_.m_PaintManager.FindControl("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->GetClass(), "MultiLineLabelUI");
    EXPECT_EQ(note->GetInterface("Label"), nullptr);
    EXPECT_EQ(note->GetInterface("MultiLineLabel"), note);
    ASSERT_TRUE(ua::Snapshot(wnd_, Shot("multi_line_label.png")));
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(wnd_, &img));
    const RECT rc = note->GetPos();
    int firstRow = -1, lastRow = -1, firstCol = img.width;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if ((img.pixels[y * img.width + x] & 0xFFFFFF) != 0xFFFFFF) {
                if (firstRow < 0) firstRow = y;
                lastRow = y;
                firstCol = std::min(firstCol, x);
            }
    ASSERT_GE(firstRow, 0);
    EXPECT_LT(firstRow - rc.top, 6);        // from the top, not centred
    EXPECT_LT(firstCol - rc.left, 4);       // from the left, although the skin says center
    EXPECT_GT(lastRow - firstRow, 3 * 12);  // over several lines
}

}  // namespace
}  // namespace uikittest
