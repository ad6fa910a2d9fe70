// The record/play service: players that turn stored records of the record store into timed
// streams of frames, handed to the caller's send callback at the pace of their time stamps,
// scaled by the rate. Calls return a 16-bit code (0 success, 2001-2126, or the store's).
#ifndef RECPLAYER_ENGINE_RPS_RPS_H
#define RECPLAYER_ENGINE_RPS_RPS_H

#include "rpdata.h"

#include <cstddef>
#include <cstdint>

enum : uint16_t {
    RPS_ERR_STARTED = 2001,
    RPS_ERR_NOT_STARTED = 2002,
    RPS_ERR_NULL = 2004,
    RPS_ERR_NOMEM = 2005,
    RPS_ERR_TASK_CREATE = 2007,
    RPS_ERR_TASK_TIMEOUT = 2008,
    RPS_ERR_NO_PLAYER = 2010,
    RPS_ERR_REC_NUM = 2011,
    RPS_ERR_NO_MGR = 2014,
    RPS_ERR_PLY_NUM = 2016,
    RPS_ERR_PLY_ID = 2017,
    RPS_ERR_STATE = 2018,
    RPS_ERR_POS = 2019,
    RPS_ERR_RATE = 2020,
    RPS_ERR_GRP_NUM = 2021,
    RPS_ERR_OSAPI = 2028,
    RPS_ERR_BAK_NUM = 2029,
    RPS_ERR_CHN_NUM = 2030,
    RPS_ERR_TIMEOUT = 2031,
    RPS_ERR_PLAY_END = 2051,
    RPS_ERR_READ_FAILS = 2052,
    RPS_ERR_BLOCK = 2053,
    RPS_ERR_DIR = 2054,
    RPS_ERR_NO_READ = 2110,
};

typedef void (*TRpsEventCB)(uint32_t dwEvent, uint32_t* pdwPlayer);

struct RPInitParam {
    uint32_t m_emRunMode = 0;
    uint32_t m_bIsTarn5 = 0;
    uint32_t m_dwInitChlNum = 0;
    uint32_t m_dwInitRecNum = 0;
    uint32_t m_dwInitPlyNum = 1;
    uint32_t m_dwInitBakNum = 0;
    uint32_t m_dwInitSyncGrp = 0;
    uint32_t m_bInitOspSmall = 0;
    uint32_t m_dwAlrmSpaceLev1 = 0;
    uint32_t m_dwAlrmSpaceLev2 = 0;
    uint32_t m_dwContext = 0;
    uint32_t m_dwExpectTime = 0;
    uint32_t m_dwBitrate = 0;
    TRpsEventCB pfRpsEventCB = nullptr;
};

struct SysGlobalParam {
    uint32_t m_dwDefTaskShedTime = 40;
    uint32_t m_dwDefCmdTimeout = 10000;
};

typedef void (*TPlayProgCB)(uint32_t dwPlayer, int32_t nGroup, uint32_t dwTime);
typedef void (*TPlaySendCB)(TRpdFrameInfo* ptFrame, uintptr_t dwContext);
typedef void (*TPlayExcpCB)(uint32_t dwPlayer, int32_t nGroup, uint32_t dwKind);
typedef void (*TPlayRecChgCB)(uint32_t dwPlayer, int32_t nGroup, uint32_t dwRPfd);

struct TPlayParam {
    uint32_t dwChannelID = 0;
    uint32_t dwReqTimeBegin = 0;
    uint32_t dwReqTimeEnd = 0;
    uint32_t dwStartPoint = 0;
    uint32_t dwRate = 16;  // 16 normal; 1..8 slower, 32..256 faster
    uint32_t bDelayOnHole = 0;
    uint8_t byInstanceID = 0;
    TPlayProgCB pfPlayProgCB = nullptr;
    uint32_t dwProgCBGran = 1;
    TPlaySendCB pfSendCB = nullptr;
    uintptr_t dwContext = 0;
    TPlayExcpCB pfExcpCB = nullptr;
    TPlayRecChgCB pfRecChgCB = nullptr;
    uint32_t bStartPaused = 0;
    uint32_t bFilterRead = 0;
    uint32_t dwFilterValue = 0;
};

uint16_t RPSInit(const RPInitParam* ptParam, const SysGlobalParam* ptSys);
// Stops the manager tasks and frees the players (for tests and process end).
void RPSQuit();
uint16_t RPPlyOpen(uint32_t* pdwPlayer);
uint16_t RPPlyClose(uint32_t dwPlayer);
uint16_t RPPlyStart(uint32_t dwPlayer, const TPlayParam* ptParam, uint32_t* pdwOut);
uint16_t RPPlyStop(uint32_t dwPlayer);
uint16_t RPPlyPause(uint32_t dwPlayer);
uint16_t RPPlyResume(uint32_t dwPlayer);
uint16_t RPPlySetSpeed(uint32_t dwPlayer, uint32_t dwRate);
uint16_t RPPlySetPos(uint32_t dwPlayer, uint32_t dwSecond);

// Player commands without a call of their own, handed over by player_cmd_send: the disk of
// the play handle (answers the store's disk number, 0xFFFF when unknown) and the direction
// (arguments: 32-bit direction, non-zero backward, then the 64-bit media time in ms).
enum : uint32_t { PLY_CMD_DISK = 15, PLY_CMD_DIRECTION = 16 };
uint16_t player_cmd_send(uint32_t dwPlayer, uint32_t dwCmd, const void* pArgs = nullptr, size_t nLen = 0);

// Sync groups: makes players that are open but not started the members of a group (none
// empties it), and lets the group play once all its members have started; a start or seek
// of a member holds the group until the next RPGrpStart.
uint16_t RPGrpSetPlayers(uint32_t dwGroup, const uint32_t* pdwPlayers, uint32_t dwNum);
uint16_t RPGrpStart(uint32_t dwGroup);

// A time interval scaled to a rate (16 = unchanged).
uint64_t rps_scale_to_rate(uint64_t qwTime, uint32_t dwRate);

#endif
