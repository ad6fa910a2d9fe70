// The calendar field: typing, committing, the wheel, and the drop-down's views and clicks.
#include "client/uikit/calendar.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/local_time.h"
#include "compat/win32/win32_automation.h"
#include "uikit_test_support.h"

namespace uikittest {
namespace {

const char kSkin[] =
    "<Window size=\"400,300\"><Font name=\"DejaVu Sans\" size=\"12\" default=\"true\"/>"
    "<VerticalLayout inset=\"10,10,10,10\" childpadding=\"10\">"
    "<Calendar name=\"cal\" width=\"170\" height=\"22\" rightnormal=\"file='month_btn.png'\" "
    "righthot=\"file='month_btn_hot.png'\""
    " day_hot=\"file='day_hot.png'\" day_push=\"file='day_push.png'\" header_normal=\"file='header.png'\""
    " pre_normal=\"file='pre.png'\" next_normal=\"file='next.png'\"/>"
    "<Edit name=\"other\" height=\"22\"/>"
    "</VerticalLayout></Window>";

class CalendarTest : public UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        wnd = std::make_unique<TestWnd>(kSkin);
        ASSERT_TRUE(wnd->Open(100, 100, 400, 300));
        cal = static_cast<CCMonthUI*>(wnd->m_PaintManager.FindControl("cal"));
        ASSERT_TRUE(cal);
        ua::PumpMessages();
    }
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    POINT FieldPoint(int field) {
        const RECT& r = cal->GetFieldRect(field);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Presets the date and gives a field the focus.
    void Start(int y, int m, int d, int field) {
        cal->SetTimeSilent(MakeTime64(y, m, d, 23, 59, 0));
        ASSERT_TRUE(ua::ClickAt(*wnd, FieldPoint(field)));
        ASSERT_TRUE(cal->IsFocused());
        ASSERT_EQ(cal->GetCurrentField(), field);
        wnd->events.clear();
    }
    int Changes() {
        int n = 0;
        for (auto& [sender, type] : wnd->events) n += sender == "cal" && type == uinotify::kMthDateChanged;
        return n;
    }
    std::string Shown() {
        return std::to_string(cal->GetYear()) + "-" + std::to_string(cal->GetMonth()) + "-" +
               std::to_string(cal->GetDay());
    }
    std::unique_ptr<TestWnd> wnd;
    CCMonthUI* cal = nullptr;
};

TEST_F(CalendarTest, TypingTheYearShowsItWithoutCommitting) {
    Start(1999, 5, 5, 0);
    ua::TypeText("2024");
    EXPECT_EQ(cal->GetYear(), 2024);
    ua::TypeText("0");
    EXPECT_EQ(cal->GetYear(), 2024);  // a year of 0 shows the last valid year
    EXPECT_EQ(Changes(), 0);
    // Outside Chinese a date reads year-month-day, with no letters for the units.
    EXPECT_EQ(cal->GetShownText(), "2024-05-05");
}

TEST_F(CalendarTest, TypingTheMonthCommitsAtOnce) {
    struct Case {
        int month;
        const char* typed;
        int expected;
    } cases[] = {{1, "2", 12}, {1, "9", 12}, {12, "5", 5}, {5, "0", 1}, {3, "7", 7}};
    for (const Case& c : cases) {
        Start(2023, c.month, 10, 1);
        ua::TypeText(c.typed);
        EXPECT_EQ(cal->GetMonth(), c.expected) << c.month << " + " << c.typed;
        EXPECT_EQ(Changes(), 1);
    }
    // 31 February becomes a day of March, and the fields follow.
    Start(2023, 5, 31, 1);
    ua::TypeText("2");
    EXPECT_EQ(Shown(), "2023-3-3");
}

TEST_F(CalendarTest, TypingTheDayStaysInsideTheMonth) {
    Start(2023, 2, 2, 2);
    ua::TypeText("9");
    EXPECT_EQ(cal->GetDay(), 9);  // 29 exceeds 28
    ua::TypeText("1");
    EXPECT_EQ(cal->GetDay(), 1);  // 91
    ua::TypeText("5");
    EXPECT_EQ(cal->GetDay(), 15);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(CalendarTest, LeavingCommitsAClampedDate) {
    Start(2000, 6, 6, 0);
    ua::TypeText("1980");
    ASSERT_TRUE(ua::Click(*wnd, "other"));
    EXPECT_EQ(Shown(), "1990-6-6");
    EXPECT_EQ(Changes(), 1);
    Start(2024, 2, 29, 0);
    ua::TypeText("2023");
    ASSERT_TRUE(ua::Click(*wnd, "other"));
    EXPECT_EQ(Shown(), "2023-2-28");
    int64_t t = cal->GetTime();
    EXPECT_EQ(TimeGetHour(t), 23);
    EXPECT_EQ(TimeGetMinute(t), 59);
}

TEST_F(CalendarTest, WheelOverTheDayMovesOneDayAndNotifies) {
    Start(2024, 3, 31, 2);
    POINT pt = FieldPoint(2);
    ClientToScreen(*wnd, &pt);
    corvane::win32::InjectWheel(pt.x, pt.y, -120);  // towards the user: forwards
    ua::PumpMessages();
    EXPECT_EQ(Shown(), "2024-4-1");
    corvane::win32::InjectWheel(pt.x, pt.y, 120);
    corvane::win32::InjectWheel(pt.x, pt.y, 120);
    ua::PumpMessages();
    EXPECT_EQ(Shown(), "2024-3-30");
    EXPECT_EQ(Changes(), 3);
}

TEST_F(CalendarTest, DropDownShowsTheMonthAndTakesADay) {
    // September 2024 starts on a Sunday: the first row is the end of August.
    cal->SetTimeSilent(MakeTime64(2024, 9, 12, 23, 59, 0));
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    CCMonthWnd* drop = cal->GetDropDown();
    ASSERT_TRUE(drop);
    HWND dh = drop->GetHWND();
    RECT rc{};
    GetWindowRect(dh, &rc);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.bottom - rc.top, 161);
    EXPECT_EQ(drop->GetView(), 0);
    EXPECT_EQ(drop->DayCell(0)->GetText(), "25");
    EXPECT_EQ(drop->DayCell(0)->m_nInMonth, 0);
    EXPECT_EQ(drop->DayCell(7)->GetText(), "01");
    EXPECT_EQ(drop->DayCell(7)->m_nInMonth, 1);
    EXPECT_EQ(drop->DayCell(37)->GetText(), "01");  // 1 October
    EXPECT_EQ(drop->Title()->GetText(), "2024-09");
    EXPECT_TRUE(drop->DayCell(18)->IsSelectedCell());  // the current date
    wnd->events.clear();
    // A grey day of the previous month switches the grid and keeps the drop-down open.
    auto centre = [&](CControlUI* c) {
        RECT r = c->GetPos();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    ASSERT_TRUE(ua::ClickAt(dh, centre(drop->DayCell(2))));
    EXPECT_EQ(Shown(), "2024-8-27");
    ASSERT_TRUE(IsWindow(dh));
    EXPECT_EQ(drop->Title()->GetText(), "2024-08");
    EXPECT_EQ(Changes(), 1);
    // A day of the month shown closes it with one more notification.
    ASSERT_TRUE(ua::ClickAt(dh, centre(drop->DayCell(10))));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(dh));
    EXPECT_EQ(cal->GetDropDown(), nullptr);
    EXPECT_EQ(Shown(), "2024-8-7");  // August 2024 begins on a Thursday: cell 4 is the 1st
    EXPECT_EQ(Changes(), 2);
}

TEST_F(CalendarTest, ArrowsStopAtTheRangeEnds) {
    struct Case {
        int y, m;
        bool next;
        const char* expected;
    } cases[] = {{2999, 12, true, "2999-12-15"},
                 {1990, 1, false, "1990-1-15"},
                 {2024, 5, true, "2024-6-15"},
                 {2024, 5, false, "2024-4-15"}};
    for (const Case& c : cases) {
        cal->SetTimeSilent(MakeTime64(c.y, c.m, 15, 23, 59, 0));
        ASSERT_TRUE(cal->Activate());
        ua::PumpMessages();
        CCMonthWnd* drop = cal->GetDropDown();
        ASSERT_TRUE(drop);
        RECT r = (c.next ? drop->Next() : drop->Prev())->GetPos();
        ASSERT_TRUE(ua::ClickAt(drop->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        EXPECT_EQ(Shown(), c.expected);
        DestroyWindow(drop->GetHWND());
        ua::PumpMessages();
    }
}

TEST_F(CalendarTest, KeysInTheMonthView) {
    cal->SetTimeSilent(MakeTime64(2024, 5, 10, 23, 59, 0));
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    CCMonthWnd* drop = cal->GetDropDown();
    ASSERT_TRUE(drop);
    RECT r = drop->Title()->GetPos();
    ASSERT_TRUE(ua::ClickAt(drop->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ASSERT_EQ(drop->GetView(), 1);
    EXPECT_EQ(drop->MonthCell(4)->GetText(), "05");
    EXPECT_TRUE(drop->MonthCell(4)->IsSelectedCell());
    SetFocus(drop->GetHWND());
    ua::PressKey(VK_UP);
    EXPECT_EQ(TimeGetMonth(drop->GetCurTime()), 2);
    ua::PressKey(VK_DOWN);
    ua::PressKey(VK_DOWN);
    EXPECT_EQ(TimeGetMonth(drop->GetCurTime()), 8);
    EXPECT_TRUE(drop->MonthCell(7)->IsSelectedCell());
    EXPECT_EQ(cal->GetMonth(), 5);  // keys do not notify the control
    // The title again: the year view of the decade.
    ASSERT_TRUE(ua::ClickAt(drop->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ASSERT_EQ(drop->GetView(), 2);
    EXPECT_EQ(drop->Title()->GetText(), "2020-2030");
    EXPECT_EQ(drop->MonthCell(0)->GetText(), "2019");
    EXPECT_TRUE(drop->MonthCell(5)->IsSelectedCell());
    DestroyWindow(drop->GetHWND());
}

TEST_F(CalendarTest, TextsFollowTheLanguage) {
    ASSERT_TRUE(CPaintManagerUI::LoadLangFile(
        "<Language><String num=\"50014\" text=\"Nedele\"/><String num=\"50015\" text=\"Pondeli\"/></Language>", 8));
    CPaintManagerUI::SetLanguage(8);
    ua::PumpMessages();
    cal->SetTimeSilent(MakeTime64(2024, 9, 12, 23, 59, 0));
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    CCMonthWnd* drop = cal->GetDropDown();
    ASSERT_TRUE(drop);
    // Czech and Russian take the first three bytes of strings 50014 to 50020, with wider cells.
    EXPECT_EQ(drop->Header(0)->GetText(), "Ned");
    EXPECT_EQ(drop->Header(1)->GetText(), "Pon");
    EXPECT_EQ(drop->Header(2)->GetText(), "");  // no text in the table
    EXPECT_EQ(drop->Header(1)->GetPos().left, 42 - 8);
    EXPECT_EQ(drop->Header(1)->GetPos().right, 42 + 50);
    EXPECT_EQ(drop->Title()->GetText(), "2024-09");
    EXPECT_EQ(cal->GetShownText(), "2024-09-12");
    DestroyWindow(drop->GetHWND());
    ua::PumpMessages();
    // Simplified Chinese: the units and the title in GBK.
    CPaintManagerUI::SetLanguage(1);
    ua::PumpMessages();
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    drop = cal->GetDropDown();
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->Title()->GetText(), "2024\xC4\xEA 9\xD4\xC2");
    EXPECT_EQ(drop->Header(0)->GetText(), "\xC8\xD5");
    EXPECT_EQ(cal->GetShownText(),
              "2024\xC4\xEA"
              "09\xD4\xC2"
              "12\xC8\xD5");
    DestroyWindow(drop->GetHWND());
}

TEST_F(CalendarTest, DropDownOpensAboveNearTheBottomOfTheScreen) {
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    RECT pos = cal->GetPos();
    POINT top{pos.left, pos.top};
    ClientToScreen(*wnd, &top);
    // Move the window so that the control ends 100 pixels above the screen's bottom.
    RECT wr{};
    GetWindowRect(*wnd, &wr);
    int dy = (desk.bottom - 100) - (top.y + (pos.bottom - pos.top));
    SetWindowPos(*wnd, nullptr, wr.left, wr.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(cal->Activate());
    ua::PumpMessages();
    RECT rc{};
    GetWindowRect(cal->GetDropDown()->GetHWND(), &rc);
    EXPECT_EQ(rc.bottom, top.y + dy - 2);
    DestroyWindow(cal->GetDropDown()->GetHWND());
}

}  // namespace
}  // namespace uikittest
