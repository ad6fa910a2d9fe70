// Printing of the decoder library under its process-wide debug level.
#pragma once

#include <cstdint>

// Messages of a level above the current debug level are not printed; level 0 always is.
extern int32_t g_nDecDebugLevel;
void DecPrintf(int32_t nLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));
