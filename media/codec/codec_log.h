// Printing of the decoder library under its process-wide debug level.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

// A message of level 0 is always printed; any other level only while the debug level is
// exactly that level (the levels name subjects, not amounts of detail).
extern std::atomic<int32_t> g_nDecDebugLevel;  // set by the shell, read by every thread
void DecPrintf(int32_t nLevel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The print rule above for a level of the caller's own: formats the message (at most 1023
// bytes) and prints it when nLevel is 0 or equals nActive.
void CodecVPrintf(int32_t nLevel, int32_t nActive, const char* format, va_list args);
