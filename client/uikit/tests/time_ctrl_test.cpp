// The time-of-day control: typing, stepping, layout without seconds and the running clock.
#include "client/uikit/local_time.h"
#include "client/uikit/client_notify.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

// Width is a parameter because two tests depend on the layout it leads to; extra adds attributes
// to the same DateTimeCtrl element.
std::string Skin(const char* extra, int width = 120) {
    return std::string(
               "<Window size=\"400,300\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
               "<VerticalLayout inset=\"10,10,10,10\"><DateTimeCtrl name=\"tm\" width=\"") +
           std::to_string(width) +
           "\" height=\"24\" selectclr=\"#FF3AA9FF\" topnormal=\"file='time_up.png'\" tophot=\"file='time_up_hot.png'\""
           " bottomnormal=\"file='time_down.png'\" buttomhot=\"file='time_down_hot.png'\" " +
           extra + "/><Edit name=\"other\" height=\"22\"/></VerticalLayout></Window>";
}

class TimeCtrlTest : public UikitTest {
protected:
    void Open(const char* extra = "", int width = 120) {
        wnd = std::make_unique<TestWnd>(Skin(extra, width));
        ASSERT_TRUE(wnd->Open(100, 100, 400, 300));
        tm = static_cast<CDuiTimeCtrl*>(wnd->m_PaintManager.FindControl("tm"));
        ASSERT_TRUE(tm);
        ASSERT_EQ(tm, tm->GetInterface("duiTimeCtrl"));
        ua::PumpMessages();
    }
    // The window goes first, while the host and the language strings that the base tear-down drops
    // are still in place.
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    void Press(const RECT& r) { ASSERT_TRUE(ua::ClickAt(*wnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2})); }
    std::string Shown() {
        char s[16];
        int64_t t = tm->GetTime();
        snprintf(s, sizeof s, "%02d:%02d:%02d", TimeGetHour(t), TimeGetMinute(t), TimeGetSecond(t));
        return s;
    }
    // Counts since the last events.clear(), so a test clears after its set-up to keep earlier
    // notifications out of the sum.
    int Changes() {
        int n = 0;
        for (auto& [sender, type] : wnd->events) n += sender == "tm" && type == uinotify::kTmctrlTimeChanged;
        return n;
    }
    std::unique_ptr<TestWnd> wnd;
    // Borrowed from the window's skin: valid only while wnd lives.
    CDuiTimeCtrl* tm = nullptr;
};

TEST_F(TimeCtrlTest, TypedDigitsFillTheCurrentField) {
    Open();
    tm->SetTime(MakeTime64(2024, 6, 1, 9, 5, 0));
    Press(tm->GetFieldRect(0));
    wnd->events.clear();
    // A digit joins the one before it while the result fits the field, otherwise it starts the
    // field again. Hours: 1, then 2 gives 12, then 5 gives 05. Minutes: 9, then 7 would make 97
    // and gives 07. Seconds: 6, then 0 would make 60 and gives 00.
    struct Step {
        int field;
        const char* typed;
        const char* shown;
    } steps[] = {{0, "1", "01:05:00"}, {0, "2", "12:05:00"}, {0, "5", "05:05:00"}, {1, "9", "05:09:00"},
                 {1, "7", "05:07:00"}, {2, "6", "05:07:06"}, {2, "0", "05:07:00"}};
    // The hours were pressed above, so this starts at 0. A field is pressed only when it changes,
    // which lets the digits of one field follow each other without a new selection.
    int field = 0;
    for (const Step& s : steps) {
        if (s.field != field) Press(tm->GetFieldRect(field = s.field));
        ua::TypeText(s.typed);
        EXPECT_EQ(Shown(), s.shown) << s.typed;
    }
    // Each of the seven digits alters the time shown and sends one notification; the date stays as
    // set.
    EXPECT_EQ(Changes(), 7);
    EXPECT_EQ(TimeGetDay(tm->GetTime()), 1);
}

TEST_F(TimeCtrlTest, UpButtonPastMidnightChangesTheDate) {
    Open();
    tm->SetTime(MakeTime64(2024, 6, 1, 23, 30, 0));
    Press(tm->GetFieldRect(0));
    wnd->events.clear();
    // The step carries into the date: one hour after 23:30 on June 1 is 00:30 on June 2.
    Press(tm->GetUpRect());
    EXPECT_EQ(Shown(), "00:30:00");
    EXPECT_EQ(TimeGetDay(tm->GetTime()), 2);
    EXPECT_EQ(Changes(), 1);
    Press(tm->GetFieldRect(1));
    Press(tm->GetDownRect());
    EXPECT_EQ(Shown(), "00:29:00");
    // The wheel steps the current field while the control has the focus.
    RECT r = tm->GetFieldRect(1);
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(*wnd, &pt);
    // 120 is one wheel notch upward, which takes 00:29 back to 00:30.
    corvane::win32::InjectWheel(pt.x, pt.y, 120);
    ua::PumpMessages();
    EXPECT_EQ(Shown(), "00:30:00");
    // Up, down and wheel make three; pressing the minutes field in between adds none.
    EXPECT_EQ(Changes(), 3);
}

TEST_F(TimeCtrlTest, WithoutSecondsTheWidthIsDividedByThree) {
    Open("bNeedSec=\"FALSE\"", 130);
    RECT pos = tm->GetPos();
    // At a width of 130 this is (130 - 10) / 3 = 40, so the minutes start 48 from the left edge.
    int g = (pos.right - pos.left - 10) / 3;
    EXPECT_EQ(tm->GetFieldRect(0).right - tm->GetFieldRect(0).left, g);
    EXPECT_EQ(tm->GetFieldRect(1).left, pos.left + g + 8);
    EXPECT_TRUE(IsRectEmpty(&tm->GetFieldRect(2)));
    EXPECT_EQ(tm->GetUpRect().right, pos.right - 3);
}

TEST_F(TimeCtrlTest, NarrowControlPlacesItsButtonsByTheDigitWidth) {
    Open("", 20);
    HFONT font = wnd->m_PaintManager.GetFont(0);
    int e = 0;
    for (const char* d = "1234567890"; *d; ++d) {
        char s[2] = {*d, 0};
        e = std::max(e, font->Measure(UiToUtf32(s, 0)));
    }
    int x = tm->GetPos().left;
    // The button hangs on the left edge and the widest digit e, not on the right edge. With e = 8,
    // say, it would span x - 2 to x + 21, past the control's width of 20.
    EXPECT_EQ(tm->GetUpRect().left, x + 3 * e - 26);
    EXPECT_EQ(tm->GetUpRect().right, x + 3 * e - 3);
    EXPECT_EQ(ua::FindControl(*wnd, "top")->GetPos().left, x + 3 * e - 26);
}

TEST_F(TimeCtrlTest, DisabledControlTakesNoInput) {
    Open();
    tm->SetTime(MakeTime64(2024, 6, 1, 10, 0, 0));
    tm->SetEnabled(false);
    wnd->events.clear();
    Press(tm->GetUpRect());
    ua::TypeText("5");
    EXPECT_EQ(Shown(), "10:00:00");
    EXPECT_EQ(Changes(), 0);
}

TEST_F(TimeCtrlTest, RunningClockAdvancesWithoutNotifying) {
    Open("timeauto=\"true\"");
    tm->SetTime(MakeTime64(2024, 6, 1, 8, 0, 58));
    wnd->events.clear();
    // Two steps of a second cover the plain tick and the carry from 59 seconds into the minute.
    ua::AdvanceClock(1000);
    EXPECT_EQ(Shown(), "08:00:59");
    ua::AdvanceClock(1000);
    EXPECT_EQ(Shown(), "08:01:00");
    EXPECT_EQ(Changes(), 0);
}

}  // namespace
}  // namespace uikittest
