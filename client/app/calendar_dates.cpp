#include "client/app/calendar_dates.h"

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int GetDaysOfMonth(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int GetFirstWeekdayOfMonth(int month, int year) {
    int days = 0;
    for (int m = 1; m < month; ++m) days += GetDaysOfMonth(m, year);
    int sum = days + year + (year - 1) / 4 + (year - 1) / 400 - (year - 1) / 100;
    return sum % 7;
}
