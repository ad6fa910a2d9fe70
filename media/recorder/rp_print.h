// The recorder library's log: every line goes to the OSP screen output, stamped with the
// local time, and, when switched on, into rotating files "rpc_err<n>.txt" in the log
// folder; the folder's "rpcini" switches the logging at start-up.
#pragma once

#include <atomic>
#include <string>

void RpPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logged only while the rpdebug switch is on.
void RpDebugPrint(const char* text);
void RpPlainPrint(const char* text);

// Log control.
extern std::atomic<int> g_bWriteLogToFile;   // 0
extern std::atomic<int> g_bWriteLogFileNum;  // 10 files in the rotation (1 to 50)
extern std::atomic<int> g_nPrintLevel;       // 2: 0 none, 1 error, 2 debug, 3 info
extern std::atomic<int> g_nInfoType;         // bit set of extra log kinds
extern std::atomic<int> g_n_rpftp_debug;     // the download's debug level
// Log kinds of rp_debug: type n is bit n + 4 of g_nInfoType.
enum : int {
    RP_INFO_TASKCHECK = 1,
    RP_INFO_CMD,
    RP_INFO_ASF,
    RP_INFO_FILE,
    RP_INFO_REC,
    RP_INFO_RECCB,
    RP_INFO_INPUTSTREAM,
    RP_INFO_WRITESTREAM,
    RP_INFO_PLAY,
    RP_INFO_PLAYCB,
    RP_INFO_READFILE,
    RP_INFO_SENDSTREAM,
    RP_INFO_BUFF,
    RP_INFO_SEM,
    RP_INFO_TEST,
};
inline bool RpInfoOn(int type) { return (g_nInfoType.load() >> (type + 4)) & 1; }
// Error messages of the writers and managers.
inline bool RpErrorOn() { return g_nPrintLevel.load() < 3 || (g_nInfoType.load() & 3); }

// The folder of the log files and of "rpcini" (on Windows the root of drive D); by default
// the user's data folder of the suite.
void RpSetLogFolder(const std::string& folder);
std::string RpLogFolder();
int RpWriteLogToFile();
// Reads "rpcini" of the log folder once, at RPInit.
void RpReadDebugConfig();

// Debug shell commands.
void rpc_setwlog(int write, int fileNum);
void rpdebug();
void setrpcftpdebug(int level);

// Detail lines of one log kind, and the error lines of the writers and managers.
#define RP_LOG(type, ...)                          \
    do {                                           \
        if (RpInfoOn(type)) RpPrintf(__VA_ARGS__); \
    } while (0)
#define RP_ERR(...)                             \
    do {                                        \
        if (RpErrorOn()) RpPrintf(__VA_ARGS__); \
    } while (0)
