// Print routine of the record/play service: a level and the calling function and line.
#ifndef RECPLAYER_ENGINE_RPS_RPS_PRINT_H
#define RECPLAYER_ENGINE_RPS_RPS_PRINT_H

enum { RPS_LVL_DEBUG = 0, RPS_LVL_INFO = 1, RPS_LVL_WARN = 2, RPS_LVL_ERR = 3, RPS_LVL_FATAL = 4 };

// Messages below this level are dropped (default: errors and above).
void rps_set_print_level(int nLevel);
void rps_print(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
#define RPS_PRINT(lvl, ...) rps_print((lvl), __func__, __LINE__, __VA_ARGS__)

#endif
