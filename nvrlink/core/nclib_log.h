// Print functions of the client library: levelled log lines, the console, and the
// print mask and debug switch that gate the trace lines.
#ifndef NVRLINK_CORE_NCLIB_LOG_H
#define NVRLINK_CORE_NCLIB_LOG_H

#include <cstdint>

enum ENcLogLevel : uint8_t { NCLOG_ERROR = 0, NCLOG_WARNING = 1, NCLOG_INFO = 2, NCLOG_EVENT = 3, NCLOG_DEBUG = 4 };

// Bit 0: requests to the NVR; bit 1: NVR events received; bit 3: internal events.
extern uint32_t g_dwNcLibPrintMask;
extern int g_bNcLibDebug;
extern uint8_t g_byNcLogLevel;   // lines above this level are not written

void NcLogWrite(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NcLibConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define NcLogError(...) NcLogWrite(NCLOG_ERROR, __VA_ARGS__)
#define NcLogWarning(...) NcLogWrite(NCLOG_WARNING, __VA_ARGS__)
#define NcLogInfo(...) NcLogWrite(NCLOG_INFO, __VA_ARGS__)
#define NcLogEvent(...) NcLogWrite(NCLOG_EVENT, __VA_ARGS__)
#define NcLogDebug(...) NcLogWrite(NCLOG_DEBUG, __VA_ARGS__)

#endif
