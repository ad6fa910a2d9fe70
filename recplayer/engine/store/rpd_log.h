// The store's log: a level, the calling function and line, and a printf-style message.
// Assertion failures are logged and processing continues.
#ifndef RECPLAYER_ENGINE_STORE_RPD_LOG_H
#define RECPLAYER_ENGINE_STORE_RPD_LOG_H

enum ERpdLogLevel { RPD_LOG_DEBUG = 0, RPD_LOG_INFO = 1, RPD_LOG_WARN = 2, RPD_LOG_ERROR = 3 };

// Receives every formatted message (for the debug shell and for tests); none by default.
typedef void (*TRpdLogHook)(int nLevel, const char* szFunc, const char* szMsg);

void rpd_log_set_hook(TRpdLogHook pfHook);
// Messages at or above this level also go to standard error (default: errors only).
void rpd_log_set_level(int nLevel);
void rpd_log(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

#define RPD_LOG(lvl, ...) rpd_log((lvl), __func__, __LINE__, __VA_ARGS__)
#define RPD_ASSERT(cond) \
    do { if (!(cond)) rpd_log(RPD_LOG_ERROR, __func__, __LINE__, "Assertion [%s] fail\n", #cond); } while (0)

#endif
