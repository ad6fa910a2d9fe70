// Print functions of the client library: the levelled log (OSP's screen and "gui.log"),
// the start-up logs "share.log" and "nclib.log", and the switches that steer the traces.
#ifndef NVRLINK_CORE_NCLIB_LOG_H
#define NVRLINK_CORE_NCLIB_LOG_H

#include <cstdint>
#include <string>

enum ENcLogLevel : uint8_t { NCLOG_ERROR = 0, NCLOG_WARNING = 1, NCLOG_INFO = 2, NCLOG_EVENT = 3, NCLOG_DEBUG = 4 };

// Bit 0: requests to the NVR; bit 1: NVR events received; bit 2: messages to the windows;
// bit 3: internal events.
extern uint32_t g_dwNcLibPrintMask;
extern int g_bNcLibDebug;
extern uint8_t g_byNcLogLevel;    // lines above this level are not written
extern uint32_t g_bNcLogScreen;   // levels 1..4 go to OSP's screen while on
extern uint32_t g_bNcLogFile;     // levels 1..4 go to "gui.log" while on
extern uint32_t g_bNcNetRetrans;  // live view re-requests lost packets while on
extern uint32_t g_bNcTryNat;      // login sends NAT probe packets while on

constexpr long NCLOG_GUI_LIMIT = 0x200000;
constexpr long NCLOG_SHARE_LIMIT = 0x80000;

void NcLogWrite(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NcLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NcLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NcLogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NcLogEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NcLogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NcLibConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ShareLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int NcLibLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folder of the log files: the running program's folder unless set (an empty text
// returns to the program's folder).
void NcLibSetLogDir(const char* dir);
// The folder the log files go to now.
std::string NcLibLogDir();
// The folder of the running program (or of the client library a host program loaded), where
// its settings file lies; the log folder may be set elsewhere.
std::string NcLibProgramDir();

#endif
