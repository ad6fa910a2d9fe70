// RTP header parsing and the resend request carried in RTCP SDES.
#pragma once

#include "media/transport/medianet_types.h"

// Parses one RTP datagram (user-data prefix already stripped) into a zeroed record. Returns false
// for a datagram that must be dropped: shorter than 12 bytes, an extension that does not fit, or
// a payload outside 0..8192 bytes. AU headers of types 102 and 108 are removed.
bool ParseRtpPacket(u8* pbyBuf, u32 dwLen, TRtpPack* ptPack);

// Strips a user-data prefix of dwUserLen bytes unless the datagram starts like RTP version 2.
void StripUserData(u8*& pbyBuf, u32& dwLen, u32 dwUserLen);

// The 32-byte resend request item.
struct TRtcpSDESRSQ {
    u8 m_byType;    // 7
    u8 m_byLength;  // 30
    u16 m_wReserved1;
    u32 m_dwAddr;  // network order
    u16 m_wPort;
    u8 m_byMode;      // 0 by sequence numbers, 1 by time stamp
    u8 m_byBitCount;  // 1..95, 0 = 96
    u16 m_wFirstSeq;
    u16 m_wReserved2;
    u32 m_dwTimeStamp;
    u32 m_adwBitmap[3];
};
static_assert(sizeof(TRtcpSDESRSQ) == 32, "resend request item is 32 bytes");

constexpr u8 RSQ_MODE_SN = 0;
constexpr u8 RSQ_MODE_TS = 1;

// Wire form (network order) of a request item; fields of the record are host order.
void RsqToWire(const TRtcpSDESRSQ& host, u8 out[32]);
void RsqFromWire(const u8 in[32], TRtcpSDESRSQ* host);
