// The SDK's log "recsdk.log": one line per call, opened and closed each time, restarted
// empty once it holds more than 2 MiB. The switch and the folder may be set before start-up.
#pragma once

#include <string>

namespace recsdk {

void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

void SetLogSwitch(bool on);
// A non-empty folder replaces the current one.
void SetLogFolder(const char* folder);
std::string LogFilePath();

// "Jul 17 2019" -> "2019.07.17"; an unknown month name stays as it is.
std::string BuildDateText(const char* date);

}  // namespace recsdk
