// Records and result codes of the recorder library's RP* interface.
#pragma once

#include <cstdint>

#include "media/record/record_types.h"
#include "media/transport/medianet_types.h"

// Results of the recorder interface (0 is success).
enum : u16 {
    // Each code carries its own number, so adding or dropping an entry leaves the others
    // unchanged; an entry without a number would take the previous value plus one.
    RPERR_RP_ALREADY_INITIAL = 2001,
    RPERR_RP_NOT_INITIAL = 2002,
    RPERR_NO_MEMORY = 2003,
    RPERR_NULL_POINTER = 2004,
    RPERR_PARAM = 2006,
    RPERR_REC_NOT_USED = 2007,
    RPERR_REC_IN_USE = 2008,
    RPERR_NO_OBJECT = 2009,
    RPERR_REC_NOT_EXIST = 2010,
    RPERR_RECORDING = 2011,
    RPERR_NO_FREE_REC = 2012,
    RPERR_REC_NUM = 2013,
    RPERR_TIME_INTERVAL = 2018,
    RPERR_MEDIA_TYPE = 2041,
    RPERR_STREAM_INDEX = 2042,
    RPERR_NO_START_TIME = 2045,
    RPERR_PATH_EXIST = 2051,
    RPERR_PATH_NOT_EXIST = 2052,
    RPERR_PATH_CREATE = 2053,
    RPERR_BAD_PATH = 2055,
    RPERR_FILE_EXIST = 2061,
    RPERR_BAD_NAME = 2065,
    RPERR_RECLOG = 2071,
    RPERR_CMD_TIMEOUT = 2146,
    // Record manager tasks.
    RPCTRL_TASK_NOT_RUNNING = 15002,
    RPCTRL_TASK_CREATE = 15801,
    RPCTRL_LOCK_CREATE = 15803,
    RPCTRL_NOT_IN_MGR = 15805,
    RPCTRL_NO_SLOT = 15807,
    RPCTRL_NO_MGR = 15808,
    RPCTRL_RING_ALLOC = 15810,
    RPCTRL_STREAM_EMPTY = 15811,
    RPCTRL_NO_BLOCK = 15813,
    RPCTRL_CMD_BUSY = 15816,
    RPCTRL_MEMMGR_CREATE = 15818,
    RPCTRL_RECASF_WAIT_FRAME = 15820,
    RPCTRL_ALREADY_RECORDING = 15822,
    RPCTRL_STREAM_INDEX = 15823,
    RPCTRL_WAIT_KEYFRAME = 15824,
    RPCTRL_MGR_PREFIX = 15827,
    RPCTRL_NOT_BOUND = 15828,
    RPCTRL_FORMAT_CHANGE = 15829,
    RPCTRL_SSRC_CHANGE = 15831,
};

// The context is 32 bits wide in all three callbacks, so a 64-bit pointer does not fit; pass an
// index or an id.
typedef void (*PFDISKSTATECB)(u32 state, const char* partition, u32 value, u32 context);
typedef void (*PFRECSTATECB)(u32 recorderId, u32 state, void* data, u32 length, u32 context);
typedef void (*PFRECFILECB)(u32 recorderId, uintptr_t value, u32 context);

constexpr u32 RP_MAX_RECORDER = 1024;
// It sizes m_achDir of TRPSysParam: 32 folders of 256 bytes make 8,192 bytes in every copy, so
// pass that struct by pointer or reference.
constexpr u32 RP_MAX_DIR = 32;

// It has no constructor, and the tests fill it with a positional list such as {1, 0, 0, 0,
// nullptr, 0}, so a new or moved field shifts the meaning of those lists.
struct TRPInitParam {
    u32 m_dwInitRecNum;
    u32 m_dwInitPlyNum;
    u32 m_dwAlrmSpaceLev1;
    u32 m_dwAlrmSpaceLev2;
    PFDISKSTATECB m_pfDiskStateCB;
    u32 m_dwContext;
};

struct TRPSysParam {
    // The constructor rules out a positional list: a caller declares the object and then changes
    // single fields, as the cross-thread test does with m_dwMaxStreamDelay = 60.
    TRPSysParam();
    u32 m_dwClkRate;
    u32 m_dwTaskPeriod;
    u32 m_dwCmdTimeout;
    u32 m_bWriteWaitKeyFrame;
    u32 m_bReadWaitKeyFrame;
    u32 m_dwVideoFrameDuration;
    u32 m_dwAudioFrameDuration;
    u32 m_dwBuffTime;
    u32 m_dwBuffSize;
    u32 m_dwDirNum;
    u32 m_dwMgrPerDir;
    u32 m_bRateStat;
    u32 m_dwMaxStreamDelay;
    char m_achDir[RP_MAX_DIR][256];
};

// An IPv4 address in network order and a port in host order.
struct TNetAddr {
    u32 m_dwIp;
    u16 m_wPort;
};

struct TRecNetRcvParam {
    u32 m_bNVR;
    u8 m_byNum;
    // There is room for three entries, so an index from m_byNum must stay below 3. With m_byNum 2
    // and m_byAudioNum 1 the cross-thread test fills entries 0 and 1.
    TNetAddr m_atRcvAddr[3];
    TNetAddr m_atBackAddr[3];
    u32 m_b4K;
    u8 m_byAudioNum;
};

struct TRecRSParam {
    TRSParam m_atRSParam[3];
    u32 m_abRepeatSnd[3];
};

struct TRecStartParam {
    u32 m_bNoNetRcv;
    // Path and name hold at most 255 characters each plus the closing zero.
    char m_achRecPath[256];
    char m_achRecName[256];
    u32 m_dwStartTime;
    u32 m_bSmallFile;
    u32 m_dwTimeInterval;
    PFRECFILECB m_pfFileCB;
    u32 m_dwFileCBContext;
    u32 m_bAddOne;
};

// States of the recorder state callback.
enum : u32 {
    // The values skip 5, so a table indexed by state has a gap there.
    RECORDER_REC_START = 1,
    RECORDER_REC_STOP = 2,
    RECORDER_FILE_START = 3,
    RECORDER_FILE_STARTTIME = 4,
    RECORDER_PREREC_STOP = 6,
    RECORDER_STREAM_STOP = 7,
    RECORDER_REC_TIME_ERROR = 8,
    RECORDER_REC_FILE_SWITCH = 9,
};

// Stop reasons of state 2.
enum : u16 {
    STOPREASON_REQUEST = 0,
    STOPREASON_FORMAT_CHG = 1,
    STOPREASON_OTHER = 2,
    STOPREASON_WRITE_ERROR = 3,
    STOPREASON_SSRC_CHG = 4,
};

#pragma pack(push, 1)
// Packed, with the reason at offset 0, the reserved bytes at 2, the zero at 4 and the total at 8.
struct TRecStopInfo {
    u16 m_wReason;
    u8 m_abyReserved[2];
    u32 m_dwZero;
    u64 m_qwTotalBytes;
};
#pragma pack(pop)
// 2 + 2 + 4 + 8 bytes; a changed field stops the build here instead of shifting what a state
// callback reads.
static_assert(sizeof(TRecStopInfo) == 16, "the stop record of state 2 is 16 bytes");

// The library settings in force (the copy given to RPInit, or the defaults).
const TRPSysParam& RpSysParam();
const TRPInitParam& RpInitParam();
bool RpInitialised();
