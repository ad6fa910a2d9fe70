// The store's log: a level, an optional log type, the calling function and line, and a
// printf-style message, printed through the OS layer. Assertion failures are logged at the
// highest level and processing continues. Also the store's diagnostic commands.
#ifndef RECPLAYER_ENGINE_STORE_RPD_LOG_H
#define RECPLAYER_ENGINE_STORE_RPD_LOG_H

#include <cstddef>
#include <cstdint>

enum ERpdLogLevel {
    RPD_LOG_NONE = 0,
    RPD_LOG_DEBUG = 1,
    RPD_LOG_INFO = 2,
    RPD_LOG_WARN = 3,
    RPD_LOG_ERROR = 4,
    RPD_LOG_FATAL = 5
};

// Receives every message that passes (for tests); none by default.
typedef void (*TRpdLogHook)(int nLevel, const char* szFunc, const char* szMsg);

void rpd_log_set_hook(TRpdLogHook pfHook);
// Minimum level of messages without a log type (start value 3, WARN).
void rpd_log_set_level(int nLevel);
// Detail of the prefix: 1 time stamp, 2 also function and line, 3 also the level name.
void rpd_log_set_detail(int nDetail);
// Bit t lets messages of log type t through (start value 1).
void rpd_log_set_type_mask(uint64_t qwMask);
// Whether messages of log type t (1..63) are let through.
bool rpd_log_type_on(int nType);
void rpd_log_typed(int nType, int nLevel, const char* szFunc, int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 5, 6)));
void rpd_log(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
// Composes the printed line into a buffer (prefix by the detail setting, then the message).
size_t rpd_log_compose(char* szOut, size_t nOut, int nLevel, const char* szFunc, int nLine, const char* szMsg);

// The I/O time flags switched by rpd_get_time (bit t for type t).
uint32_t rpd_io_time_flags();
// Registers the store's diagnostic commands with the OS layer's command table, at each start:
// the table holds each command once.
void rpd_register_commands();
int rpd_get_time(uint32_t dwType, uint32_t bOn, uint32_t dwThreshold);
// Reads the switch file (lines "key = value"; keys and true/false without regard to case)
// and switches on 0x80, 0x100 and 0x200 for get_max_io_time, get_avg_io_time and
// get_stat_high_io_times set to true. A missing file changes nothing.
void rpd_read_switch_file(const char* szPath);
uint32_t rpd_iostat_threshold();
// The first call registers the shell command "rpdhelp" and adds a line for the text to its
// help; later calls do nothing and give -1.
int rpd_help_register(const char* szText);
// Prints the partition mode of the recording store (nothing without the instance).
void rpdpartmode();
// "Base", "Median" or "High" by the run mode of the recording store.
const char* rpd_run_mode_name();

#define RPD_LOG(lvl, ...) rpd_log((lvl), __func__, __LINE__, __VA_ARGS__)
#define RPD_ASSERT(cond)                                                                         \
    do {                                                                                         \
        if (!(cond)) rpd_log(RPD_LOG_FATAL, __func__, __LINE__, "Assertion [%s] fail\n", #cond); \
    } while (0)

#endif
