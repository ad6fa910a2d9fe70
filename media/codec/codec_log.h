// Printing of the decoder library under its process-wide debug level.
#pragma once

#include <atomic>
#include <cstdint>

// A message of level 0 is always printed; any other level only while the debug level is
// exactly that level (the levels name subjects, not amounts of detail).
extern std::atomic<int32_t> g_nDecDebugLevel;  // set by the shell, read by every thread
void DecPrintf(int32_t nLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));
