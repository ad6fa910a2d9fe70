// Log lines of the P2P module: the OSP print, the P2P log file and the module's settings.
#ifndef NVRLINK_P2P_P2P_LOG_H
#define NVRLINK_P2P_P2P_LOG_H

#include <cstdarg>
#include <string>

#include "nvrlink/p2p/p2p_api.h"

// The text with the value of every "a=ice-pwd:" line of a call's SDP replaced by stars: the ICE
// password lets anyone who reads a log answer the call's connectivity checks.
std::string P2PMaskIcePassword(const std::string& text);
// "year-month-day-hour-minute-second" of local time.
std::string P2PLogStamp();
// Appends one line to the P2P log file (emptied past 4 MiB; skipped when it cannot open).
void P2PLogWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line "<stamp> <tag>:<text>" to the OSP print and the log file.
void P2PLogTagged(const char* tag, const char* format, va_list ap);
// A pool log line: "[P2PChannelPool]" to the OSP print and the log file.
void P2PPoolLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The current settings (a copy).
TP2PSettings P2PSettings();

#endif
