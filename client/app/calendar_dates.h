// Gregorian facts for the calendars of the playback pages: leap years, days per month, and
// the weekday on which a month starts (0 Sunday to 6 Saturday).
#pragma once

bool IsLeapYear(int year);
int GetDaysOfMonth(int month, int year);
int GetFirstWeekdayOfMonth(int month, int year);
