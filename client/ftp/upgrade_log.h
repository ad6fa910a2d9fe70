// The firmware upgrade's own trace file, "nclog.txt" in the client's log folder, kept open
// between lines and rotated to "nclog_temp.txt" once it has grown beyond 1 MiB. Every line
// starts with "[Debug]" and the local time; callers end their messages with "\n".
#pragma once

#include <string>

constexpr long NC_UPGRADE_LOG_LIMIT = 0x100000;
constexpr size_t NC_UPGRADE_LOG_LINE = 5119;  // longest message, and longest line

void NcUpgradeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the file; the next line opens it again (the upgrade window calls it when it closes).
void NcUpgradeLogClose();
// The path of the current file.
std::string NcUpgradeLogPath();
