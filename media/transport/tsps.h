// TS/PS library: MPEG-2 transport-stream and program-stream writers and readers behind one
// handle API with C linkage.
#pragma once

#include "media/transport/medianet_types.h"

// The frame record handed to a writer and delivered by a reader.
struct TTspsFrame {
    u8 m_byMediaType;
    u8* m_pData;
    u32 m_dwReserved;
    u32 m_dwDataSize;
    u8 m_byFrameRate;
    u32 m_dwFrameID;
    u32 m_dwTimeStamp;
    u32 m_dwSSRC;
    u32 m_bKeyFrame;
    u16 m_wVideoWidth;
    u16 m_wVideoHeight;
    u8 m_byStreamID;
};

typedef struct TTspsHandle* TSPSHANDLE;

enum : u32 { TSPS_STREAM_TS = 0, TSPS_STREAM_PS = 1 };

// Writer output: (data, length, user context, frame record or null).
typedef void (*TSPSWRITECALLBACK)(u8* pbyData, u32 dwLen, void* pvContext, TTspsFrame* ptFrame);
// Reader output: (frame record, user context).
typedef void (*TSPSREADCALLBACK)(TTspsFrame* ptFrame, void* pvContext);

enum : u16 {
    TSPS_OK = 0,
    TSPS_ERR_HANDLE = 18000,
    TSPS_ERR_PES_INPUT = 18001,
    TSPS_ERR_PES_PREFIX = 18002,
    TSPS_ERR_PES_FIX10 = 18004,
    TSPS_ERR_PES_PTS = 18005,
    TSPS_ERR_PES_PTSDTS = 18006,
    TSPS_ERR_PES_DTS = 18007,
    TSPS_ERR_PES_NOHEADER = 18009,
    TSPS_ERR_PESW_INPUT = 18010,
    TS_WRITE_ERR_INPUT = 18101,
    TS_WRITE_ERR_PROGRAM = 18102,
    TS_WRITE_ERR_PROGNUM = 18103,
    TS_WRITE_ERR_STREAMTYPE = 18104,
    TS_WRITE_ERR_FRAME = 18105,
    TS_READ_ERR_INPUT = 18201,
    TS_READ_ERR_UNITSTART = 18202,
    TS_READ_ERR_HEADERLEN = 18204,
    TS_READ_ERR_SECTIONLEN = 18205,
    TS_READ_ERR_TABLEID = 18206,
    TS_READ_ERR_SYNTAX = 18207,
    TS_READ_ERR_FIX0 = 18208,
    TS_READ_ERR_STREAMS = 18209,
    TS_READ_ERR_PID = 18210,
    TS_READ_ERR_STREAMTYPE = 18211,
    TS_READ_ERR_BUFFULL = 18212,
    TS_READ_ERR_SYNC = 18213,
    PS_WRITE_ERR_INPUT = 18301,
    PS_WRITE_ERR_STREAMNUM = 18302,
    PS_WRITE_ERR_FRAME = 18303,
    PS_WRITE_ERR_STREAMTYPE = 18304,
    PS_READ_ERR_INPUT = 18401,
    PS_READ_ERR_OVERFLOW = 18403,
};

extern "C" {
TSPSHANDLE TspsWriteOpen(u32 dwStreamType, TSPSWRITECALLBACK pfCallback, void* pvContext, u32 dwBufSize);
u16 TspsWriteClose(TSPSHANDLE h);
u16 TspsWriteSetProgram(TSPSHANDLE h, u8 byVideoType, u8 byAudioType);
u16 TspsWriteWriteFrame(TSPSHANDLE h, TTspsFrame* ptFrame);
u16 TspsWriteWriteEnd(TSPSHANDLE h);

TSPSHANDLE TspsReadOpen(u32 dwStreamType, TSPSREADCALLBACK pfCallback, void* pvContext, u32 dwMaxFrameSize);
u16 TspsReadClose(TSPSHANDLE h);
u16 TspsReadInputStream(TSPSHANDLE h, u8* pbyData, u32 dwLen);
u16 TspsReadResetStream(TSPSHANDLE h);

// Debug commands of the shell.
void tspsver();
void tspshelp();
void tspspd(s32 nLevel);
void tspslog(s32 nSwitch);
void tswopen();
}
