/*
 * Turns a received datagram into an RTP record and converts the resend request item between host
 * and wire form. StripUserData has to run first, because ParseRtpPacket reads the fixed header at
 * offset 0. The record ends up with pointers into the caller's buffer, so that buffer must outlive
 * it.
 */
#include "media/transport/rtp_packet.h"

#include <arpa/inet.h>

#include <cstring>

#include "base/byte_order.h"
#include "media/transport/net_debug.h"

void StripUserData(u8*& pbyBuf, u32& dwLen, u32 dwUserLen) {
    // The top two bits are the RTP version, so a prefix is recognised only if its first byte lies
    // outside 0x80..0xBF.
    if (dwUserLen > 0 && dwLen > dwUserLen && (pbyBuf[0] & 0xC0) != 0x80) {
        pbyBuf += dwUserLen;
        dwLen -= dwUserLen;
    }
}

bool ParseRtpPacket(u8* b, u32 len, TRtpPack* p) {
    memset(p, 0, sizeof *p);
    if (!b || len < 12) {
        MN_TRACE2(1, 255, "[CVxvRtp::DealData] RTP size=%d<12,pbuf=%p\n", len, (void*)b);
        return false;
    }
    u32 w0 = LoadBe32(b);
    p->m_byMark = static_cast<u8>((w0 >> 23) & 1);
    p->m_byPayload = static_cast<u8>((w0 >> 16) & 0x7F);
    p->m_wSequence = static_cast<u16>(w0 & 0xFFFF);
    p->m_dwTimeStamp = LoadBe32(b + 4);
    p->m_dwSSRC = LoadBe32(b + 8);
    u32 cc = (w0 >> 24) & 0x0F;
    int64_t pos = 12 + 4 * static_cast<int64_t>(cc);
    // Signed 64-bit, so a short packet gives a negative size instead of wrapping: 12 bytes with 15
    // CSRCs give 12 - 72 = -60, refused below.
    int64_t size = static_cast<int64_t>(len) - pos;
    if ((w0 >> 28) & 1) {
        if (size < 8) {
            MN_TRACE2(7, 255,
                      "[CVxvRtp::DealData] RTP REALSIZE EXCEPTION:m_nRealSize=%d , Sequence = %d In Extence   \n",
                      static_cast<int>(size), p->m_wSequence);
            return false;
        }
        p->m_byExtence = 1;
        // Counts 32-bit words after the 4-byte extension header: 2 words move pos on by 12.
        p->m_nExSize = LoadBe16(b + pos + 2);
        p->m_pExData = b + pos + 4;
        pos += 4 + 4 * static_cast<int64_t>(p->m_nExSize);
        size = static_cast<int64_t>(len) - pos;
    }
    if ((w0 >> 29) & 1) p->m_byPadNum = 1;
    if (size > 8192 || size < 0) {
        MN_TRACE2(1, 255, "[CVxvRtp::DealData] RTP REALSIZE EXCEPTION:m_nRealSize=%d   \n", static_cast<int>(size));
        return false;
    }
    p->m_pRealData = b + pos;
    p->m_nRealSize = static_cast<s32>(size);
    // 00 10 is an AU header section of 16 bits: two length bytes plus one two-byte header.
    if ((p->m_byPayload == MEDIA_TYPE_AACLC || p->m_byPayload == MEDIA_TYPE_AACLC_32K) && p->m_nRealSize >= 4 &&
        p->m_pRealData[0] == 0x00 && p->m_pRealData[1] == 0x10) {
        p->m_pRealData += 4;
        p->m_nRealSize -= 4;
    }
    return true;
}

void RsqToWire(const TRtcpSDESRSQ& h, u8 out[32]) {
    // Also zeroes the reserved bytes 2-3 and 14-15, which nothing below writes.
    memset(out, 0, 32);
    out[0] = h.m_byType;
    out[1] = h.m_byLength;
    memcpy(out + 4, &h.m_dwAddr, 4);  // already network order
    StoreBe16(out + 8, h.m_wPort);
    out[10] = h.m_byMode;
    out[11] = h.m_byBitCount;
    StoreBe16(out + 12, h.m_wFirstSeq);
    StoreBe32(out + 16, h.m_dwTimeStamp);
    for (int i = 0; i < 3; ++i) StoreBe32(out + 20 + 4 * i, h.m_adwBitmap[i]);
}

void RsqFromWire(const u8 in[32], TRtcpSDESRSQ* h) {
    memset(h, 0, sizeof *h);
    h->m_byType = in[0];
    h->m_byLength = in[1];
    memcpy(&h->m_dwAddr, in + 4, 4);
    h->m_wPort = LoadBe16(in + 8);
    h->m_byMode = in[10];
    h->m_byBitCount = in[11];
    h->m_wFirstSeq = LoadBe16(in + 12);
    h->m_dwTimeStamp = LoadBe32(in + 16);
    for (int i = 0; i < 3; ++i) h->m_adwBitmap[i] = LoadBe32(in + 20 + 4 * i);
}
