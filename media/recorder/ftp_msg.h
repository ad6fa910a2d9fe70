// The datagrams of a record download over UDP: the 16-byte message head, the request the
// client builds, and the bodies it reads from the record sender (stream properties, frame
// packs, RTP packets, media information, check-parameter codes).
#pragma once

#include <string>
#include <vector>

#include "media/recorder/rp_types.h"

enum : u32 {
    MSG_TYPE_INIT = 0,
    MSG_TYPE_PROBE = 1,
    MSG_TYPE_REQUEST = 2,
    MSG_TYPE_STREAM_PROPERTY = 3,
    MSG_TYPE_FRAME_DATA = 4,
    MSG_TYPE_ACK = 5,
    MSG_TYPE_SEND_DATA_END = 6,
    MSG_TYPE_CHECK_PARAM = 7,
    MSG_TYPE_PROBE_ACK = 8,
    MSG_TYPE_UDP_PACKET = 9,
    MSG_TYPE_RESEND = 10,
    MSG_TYPE_REFUSE = 11,
    MSG_TYPE_MEDIA_INFO = 12,
};

// Results of the download side.
enum : u16 {
    RPFTP_ERR_DATA = 2096,    // data body too long, or a break in the sequence
    RPFTP_ERR_NULL = 2101,    // empty data or record
    RPFTP_ERR_SEND = 2102,    // no socket, or the socket refused the send
    RPFTP_ERR_SHORT = 2107,   // datagram or body too short
    RPFTP_ERR_CLOSED = 2110,  // transfer closed or refused
};

constexpr u32 kFtpHeadLen = 16;
constexpr u32 kFtpMaxDataBody = 2000;
constexpr u32 kFtpProtocolVersion = 2;
constexpr char kFtpRawProbe[] = "rcvpr";  // five bytes, sent without prefix and head

struct TFtpMsgHead {
    u32 Sn;
    u32 Ssid;
    u32 DataSize;
    u32 MsgType;
};

struct TFtpReqPackBody {
    u32 m_dwStartTime;
    u32 m_dwStopTime;
    u32 m_bSmallFile;
    std::string m_abyRequestFilePath;
    std::string m_abyRequestFileName;
    std::string m_abyUserId;
};

struct TFtpStreamProperty {
    u32 m_dwDuration;
    u8 m_byStreamID;
    u8 m_byMediaType;
    u16 m_wWidth;
    u16 m_wHeight;
    u16 m_wFlags;  // bits 0-2 protocol version, bits 3-5 download type
    u32 m_dwBitRate;
    u32 Version() const { return m_wFlags & 7u; }
    u32 DownloadType() const { return (m_wFlags >> 3) & 7u; }
};

struct TFtpFramePackHead {
    u32 m_dwFrameId;
    u32 m_dwFrameSize;
    u16 m_wPackDataSize;
    u8 m_byPackCount;
    u8 m_byPackNo;  // from 1
    u32 m_dwTimeStamp;
    u32 m_bKeyFrame;
    u8 m_byStreamID;
    const u8* m_pData;
};

struct TFtpUdpPacket {
    u64 m_qwTime;
    u8 m_byStreamID;
    const u8* m_pPacket;
    u32 m_dwLen;
};

struct TFtpMediaInfo {
    u32 m_dwVersion;
    u8 m_byStreamID;
    u8 m_byMediaType;   // bits 0-6
    u32 m_adwValue[6];  // video: width, height, frame rate, bitrate, frame interval, clock rate;
                        // audio: sample rate, clock rate, channel count
};

// Writing: each appends to out.
void FtpPutHead(std::vector<u8>& out, const TFtpMsgHead& head);
// A whole request datagram body (head not included); its DataSize is 39 + P + N + U.
void FtpPutRequestBody(std::vector<u8>& out, const TFtpReqPackBody& body);

// Reading: 0 on success or a result code; nothing is read beyond len.
u16 FtpGetHead(const u8* data, u32 len, TFtpMsgHead* head);
// Up to three entries of a stream property body.
u16 FtpGetStreamProperties(const u8* body, u32 len, std::vector<TFtpStreamProperty>* entries);
u16 FtpGetFramePack(const u8* body, u32 len, TFtpFramePackHead* pack);
u16 FtpGetUdpPacket(const u8* body, u32 len, TFtpUdpPacket* packet);
u16 FtpGetMediaInfo(const u8* body, u32 len, std::vector<TFtpMediaInfo>* entries);
u16 FtpGetCheckParam(const u8* body, u32 len, u16* code);

// The log name of a message type ("unknowType" above 12).
const char* FtpMsgTypeName(u32 type);
