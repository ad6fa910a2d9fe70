// The face-comparison client's log "nvrfacematch.log" in the program's log folder.
#pragma once

#include <string>

// Appends one line (the message carries its own line end) after a local-time prefix.
void NvrFacematchLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log file's full name: CORVANE_LOG_DIR, else the program folder.
std::string NvrFacematchLogPath();

constexpr long FC_LOG_MAX_BYTES = 2097152;
