// Records, media type numbers, limits and result codes shared by every user of the media
// transport. Field order and widths are binding for the decoder, encoder, recorder, SDK and
// player; pointers and callback contexts are held at native width.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/base_types.h"

// Media (payload) type numbers.
enum : u8 {
    MEDIA_TYPE_PCMU = 0,
    MEDIA_TYPE_G721 = 2,
    MEDIA_TYPE_G7231 = 4,
    MEDIA_TYPE_ADPCM = 5,
    MEDIA_TYPE_PCMA = 8,
    MEDIA_TYPE_G722 = 9,
    MEDIA_TYPE_G7221 = 13,
    MEDIA_TYPE_G728 = 15,
    MEDIA_TYPE_G729 = 18,
    MEDIA_TYPE_JPEG = 26,
    MEDIA_TYPE_H261 = 31,
    MEDIA_TYPE_H262 = 33,
    MEDIA_TYPE_H263 = 34,
    MEDIA_TYPE_PS = 96,
    MEDIA_TYPE_MP4 = 97,
    MEDIA_TYPE_G7221C = 98,
    MEDIA_TYPE_MP3 = 99,
    MEDIA_TYPE_DATA = 100,
    MEDIA_TYPE_H263PLUS = 101,
    MEDIA_TYPE_AACLC = 102,
    MEDIA_TYPE_AUDIO103 = 103,
    MEDIA_TYPE_AUDIO104 = 104,
    MEDIA_TYPE_AMR = 105,
    MEDIA_TYPE_H264 = 106,
    MEDIA_TYPE_SVAC = 107,
    MEDIA_TYPE_AACLC_32K = 108,
    MEDIA_TYPE_AACLC_48K = 109,
    MEDIA_TYPE_AACLC_44K = 110,
    MEDIA_TYPE_H265 = 111,
    MEDIA_TYPE_G726_16 = 112,
    MEDIA_TYPE_G726_24 = 113,
    MEDIA_TYPE_G726_32 = 114,
    MEDIA_TYPE_G726_40 = 115,
};

// Library-wide limits.
constexpr u32 MAX_FRAME_SIZE = 2097152;        // largest frame at creation; exactly this = 4K mode
constexpr u32 MAX_SND_FRAME_DATA = 524288;     // data of one frame passed to Send
constexpr u32 MAX_RTP_PACK_SIZE = 1464;        // one RTP packet built by the sender
constexpr u32 MAX_SINGLE_PACK_PAYLOAD = 1452;  // single-packet audio and data types
constexpr u32 MAX_RCV_DATAGRAM = 8204;         // bytes read per datagram
constexpr u32 MAX_RCV_PAYLOAD = 8192;          // larger RTP payloads are dropped
constexpr u32 MAX_USERDATA_LEN = 16;
constexpr u32 MAX_NETSND_DEST_NUM = 5;
constexpr u32 MAX_SND_OBJ_NUM = 1024;
constexpr u32 MAX_RCV_OBJ_NUM = 512;
constexpr u32 MAX_RCV_SOCK_NUM = 512;
constexpr u32 MAX_SND_SOCK_NUM = 1024;
constexpr u32 MAX_RTCP_SRC_NUM = 128;
constexpr u32 MAX_RTCP_RR_BLOCKS = 31;
constexpr u32 MAX_RSQ_PACKS = 96;

// Result codes (u16; 0 is success).
enum : u16 {
    MEDIANET_NO_ERROR = 0,
    ERROR_LOOP_BUF_PARAM = 15001,
    ERROR_LOOP_BUF_NODATA = 15002,
    ERROR_LOOP_BUF_FULL = 15003,
    ERROR_LOOP_BUF_NOCREATE = 15004,
    ERROR_LOOP_BUF_SIZE = 15005,
    ERROR_LOOP_BUF_MEMORY = 15006,
    ERROR_SND_PARAM = 16001,
    ERROR_SND_NOCREATE = 16002,
    ERROR_SND_MEMORY = 16003,
    ERROR_SND_CREATE_SOCK = 16004,
    ERROR_RTP_SSRC = 16005,
    ERROR_LOOPBUF_CREATE = 16006,
    ERROR_RTP_NO_INIT = 16007,
    ERROR_RTCP_NO_INIT = 16008,
    ERROR_RTCP_SET_TIMER = 16009,
    ERROR_RTP_SSRC_COLLISION = 16010,
    ERROR_SOCK_INIT = 16011,
    ERROR_H261_PACK_NUM = 16012,
    ERROR_PACK_TOO_LEN = 16013,
    ERROR_H263_PACK_NUM = 16014,
    ERROR_H263_PACK_TOOMUCH = 16015,
    ERROR_NET_RCV_NOCREATE = 16016,
    ERROR_SND_SEND_UDP = 16017,
    ERROR_SND_FRAME = 16018,
    ERROR_SND_PSOPEN = 16021,
    ERROR_SND_PSSEND = 16023,
    ERROR_SND_PSTYPE = 16024,
    ERROR_NET_RCV_PARAM = 16100,
    ERROR_NET_RCV_MEMORY = 16102,
    ERROR_RCV_RTP_CREATE = 16107,
    ERROR_WSA_STARTUP = 16200,
    ERROR_CREATE_SEMAPORE = 16201,
    ERROR_SOCKET_CALL = 16202,
    ERROR_BIND_SOCKET = 16203,
    ERROR_CREATE_THREAD = 16204,
    ERROR_LOOPBUF_FULL = 16205,
    ERROR_ENCRYPT_FRAME = 16215,
    ERROR_SET_USERDATA = 16216,
};

// One media frame. The receive engine owns a delivered record and its data; the frame callback
// only borrows them for the duration of the call.
struct TFrameHdr {
    u8 m_byMediaType;
    u8* m_pData;
    u32 m_dwReserved;
    u32 m_dwDataSize;
    u8 m_byFrameRate;
    u8 m_byPadSize;
    u32 m_dwFrameID;
    u32 m_dwTimeStamp;
    u32 m_dwReserved2[3];
    u32 m_dwSSRC;
    union {
        struct {
            BOOL32 m_bKeyFrame;
            u16 m_wVideoWidth;
            u16 m_wVideoHeight;
        };
        u8 m_byAudioMode;
    };
    u8 m_byStreamID;
};

// One parsed RTP packet; pointers point into the library's buffers during a callback.
struct TRtpPack {
    u8 m_byMark;
    u8 m_byExtence;
    u8 m_byPadNum;
    u8 m_byPayload;
    u32 m_dwSSRC;
    u16 m_wSequence;
    u32 m_dwTimeStamp;
    u8* m_pExData;
    s32 m_nExSize;
    u8* m_pRealData;
    s32 m_nRealSize;
    u32 m_dwReserved;
    u32 m_dwReserved2[2];
    u32 m_dwRcvTime[2];
    u32 m_dwReserved3;
};

// One transport end point: addresses in network order, ports in host order.
struct TNetSession {
    u32 m_dwRTPAddr;
    u16 m_wRTPPort;
    u32 m_dwRTCPAddr;
    u16 m_wRTCPPort;
    u32 m_dwRtpUserDataLen;
    u8 m_dwRtpUserData[MAX_USERDATA_LEN];
    u32 m_dwRtcpUserDataLen;
    u8 m_dwRtcpUserData[MAX_USERDATA_LEN];
};

struct TNetSndParam {
    u8 m_byNum;
    TNetSession m_tLocalNet;
    TNetSession m_tRemoteNet[MAX_NETSND_DEST_NUM];
};

struct TLocalNetParam {
    TNetSession m_tLocalNet;
    u32 m_dwRtcpBackAddr;
    u16 m_wRtcpBackPort;
};

struct TRSParam {
    u16 m_wFirstTimeSpan;
    u16 m_wSecondTimeSpan;
    u16 m_wThirdTimeSpan;
    u16 m_wRejectTimeSpan;
};

// The record layouts the other deliverables were built against.
static_assert(sizeof(TNetSession) == 56, "TNetSession is 56 bytes");
static_assert(sizeof(TLocalNetParam) == 64, "TLocalNetParam is 64 bytes");
static_assert(offsetof(TNetSndParam, m_tLocalNet) == 4 && offsetof(TNetSndParam, m_tRemoteNet) == 60,
              "TNetSndParam layout");
static_assert(sizeof(TNetSndParam) == 340, "TNetSndParam is 340 bytes");
static_assert(sizeof(TRSParam) == 8, "TRSParam is four u16");

// Callbacks. Contexts are pointer-sized so that callers can pass an object address.
typedef void (*PFRAMEPROC)(TFrameHdr* pFrmHdr, uintptr_t dwContext);
typedef void (*PRTPCALLBACK)(TRtpPack* pRtpPack, uintptr_t dwContext);

// External transport: the library hands the caller's register function an end point, the
// input function to call with every datagram for it and the socket context.
struct TExtEndPoint {
    u32 m_dwAddr;  // network order
    u16 m_wPort;   // host order
};
typedef void (*PEXTINPUTPROC)(u8* pData, u32 dwLen, TExtEndPoint* ptDst, u32 dwRes1, u32 dwRes2, u32 dwRes3,
                              void* pSocket);
typedef s32 (*PEXTREGFUNC)(TExtEndPoint* ptEndPoint, PEXTINPUTPROC pfInput, void* pSocket);
typedef s32 (*PEXTUNREGFUNC)(TExtEndPoint* ptEndPoint, PEXTINPUTPROC pfInput, void* pSocket);

// Classification every consumer applies before reading the audio or video part.
bool MediaTypeIsAudio(u8 byMediaType);
bool MediaTypeIsVideo(u8 byMediaType);
