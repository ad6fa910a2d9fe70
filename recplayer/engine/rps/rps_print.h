// Print routine of the record/play service: a level and the calling function and line.
#ifndef RECPLAYER_ENGINE_RPS_RPS_PRINT_H
#define RECPLAYER_ENGINE_RPS_RPS_PRINT_H

#include <cstdint>

enum { RPS_LVL_DEBUG = 0, RPS_LVL_INFO = 1, RPS_LVL_WARN = 2, RPS_LVL_ERR = 3, RPS_LVL_FATAL = 4 };

// The debug level (default 2) and switch word gate the messages: errors print at level 3 or
// below, warnings and info at 2 or below, debug at 1 or below; switch bits 0x1 and 0x2 let
// them through at any level.
void rps_set_print_level(int nLevel);
void rps_set_debug(uint32_t dwLevel, uint32_t dwType);
// Registers the debug commands with the OS layer's command table. Called at each start-up: the
// table holds each command once, and a layer started again by another module gets them again.
void rps_register_commands();
// The switch word of the debug commands; a toggle tells whether the bit is now on.
uint32_t rps_switch_word();
bool rps_switch_toggle(uint32_t dwBit);
void rps_switch_set(uint32_t dwBit, bool bOn);
// Settings of the switch commands: the selected recorder, player and backuper, the buffer
// status and ignore-writing switches, the refuse marks of recorders 0-63, the values given
// to rpsseq and rpsintell, the frame count of rpsbuf, the backup task sleep of bptime and
// the value of rpftpdebug.
struct TRpsSwitches {
    uint32_t dwSelectedRec = 0, dwSelectedPly = 0, dwSelectedBak = 0;
    bool bBufStatus = false;
    bool bIgnoreWrite = false;
    uint64_t qwRefuse = 0;
    uint32_t dwSeqValue = 0, dwIntellValue = 0;
    uint32_t dwBufFrames = 0;
    uint16_t wBakSleep = 1300;
    uint32_t dwFtpDebug = 0;
};
TRpsSwitches rps_switches();
// A detail print is on at debug level 0 or while its own switch bit is set.
bool rps_detail_on(uint32_t dwBit);
// Counts one more frame taken from the selected recorder's buffer and returns the count.
uint32_t rps_buf_frames_add();
// Prints a message with the local date and time before it and appends it to "write.log" in
// the log folder (CORVANE_LOG_DIR, else the working folder); a line longer than 8190
// characters is dropped whole.
void rps_write_log(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void rps_register_switch_commands();
void rps_print_init_param();
// Ask PlyMgrTask (the players in use, all of them with bAll) and bp2fileMgrTask (the
// backupers in use) for one status print at their next cycle; a second request before that
// cycle cancels the first.
void rps_request_player_print(bool bAll);
void rps_request_backuper_print();
// Asks RecMgrTask for one status print of the started recorders (all of them with bAll); a
// second request before that cycle cancels the first.
void rps_request_recorder_print(bool bAll);
void rps_print(int nLevel, const char* szFunc, int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
#define RPS_PRINT(lvl, ...) rps_print((lvl), __func__, __LINE__, __VA_ARGS__)

#endif
