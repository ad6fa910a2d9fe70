// The recorder library's print function: every line goes through OspPrintf.
#pragma once

void RpPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
