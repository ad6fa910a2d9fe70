// The control's log "Webctl.log": one line per call, prefixed with the local time, in the
// suite's log folder (CORVANE_LOG_DIR, else $XDG_DATA_HOME/corvane/log). A log past 1 MiB is
// emptied before the next line; a line longer than the 8,192-byte buffer is cut.
#pragma once

#include <string>

namespace webctl {

constexpr size_t kLogLineBytes = 8192;
constexpr long kLogMaxBytes = 1048576;

void WriteLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string LogPath();

}  // namespace webctl
