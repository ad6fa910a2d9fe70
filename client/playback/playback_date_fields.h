// A date control and a time-of-day control read and written together as one local time.
#pragma once

#include <cstdint>

class CPaintManagerUI;

// The day of the calendar `date` with the time of day of the time control `time`.
int64_t ComposeLocal(CPaintManagerUI& pm, const char* date, const char* time);
// Puts the day of `t` into the calendar and its time of day into the time control.
void PutLocal(CPaintManagerUI& pm, const char* date, const char* time, int64_t t);
