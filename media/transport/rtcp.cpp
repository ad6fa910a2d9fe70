/*
 * Keeps the RTCP side of one RTP sender and receiver. UpdateSndStat and UpdateRcvStat collect the
 * figures, SendReport turns them into a compound packet for the destinations, and DealData,
 * entered through the socket callback, takes in what the other side sends. They share the source
 * table, the sender information and the collision state, which m_hSem guards. Create must come
 * first, as it makes the socket, the buffers and the semaphore. CreateRtpPair links the object to
 * its CVxvRtp, which is what lets resend requests be answered.
 */
#include "media/transport/rtcp.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "media/transport/net_debug.h"

namespace {
constexpr u32 kBufSize = 1460;

// An RTCP packet (RFC 3550) as the report builder writes it and the reader takes it apart.
// Every packet starts with one header word and the sender's SSRC:
//
//   0               1               2               3
//   0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1
//  +---+-+---------+---------------+-------------------------------+
//  |V=2|P|  count  |     type      |   length in words, minus 1    |  0
//  +---+-+---------+---------------+-------------------------------+
//  |                      SSRC of the sender                       |  4
//  +---------------------------------------------------------------+
//
//  SR (200): sender information, 5 words at 8 (NTP seconds, NTP fraction, RTP time stamp,
//            packet count, octet count), then `count` report blocks from 28.
//  RR (201): `count` report blocks from 8.
//  A report block, 6 words: SSRC of the source, fraction lost (8 bits) and cumulative lost
//            (24 bits), extended highest sequence number, jitter, last SR (LSR), delay since
//            the last SR (DLSR).
//  SDES (202): `count` chunks from 4, each an SSRC then items of type (1 byte), length
//            (1 byte) and text, the chunk padded to a word; item 1 is the CNAME, item 7 is
//            this transport's resend request (a 30- or 46-byte item).
//  BYE (203): `count` SSRCs from 4.
enum : u32 { kRtcpSR = 200, kRtcpRR = 201, kRtcpSDES = 202, kRtcpBYE = 203 };
constexpr u32 kHeadLen = 4;   // the header word
constexpr u32 kSsrcAt = 4;    // the sender's SSRC
constexpr u32 kSrInfoAt = 8;  // SR: sender information
constexpr u32 kSrInfoWords = 5;
constexpr u32 kSrBlocksAt = 28;  // SR: first report block
constexpr u32 kRrBlocksAt = 8;   // RR: first report block
constexpr u32 kBlockWords = 6;
constexpr u32 kBlockLen = 4 * kBlockWords;
constexpr u32 kChunksAt = 4;    // SDES: first chunk; BYE: first SSRC
constexpr u32 kItemTypeAt = 4;  // in an SDES chunk, after its SSRC
constexpr u32 kItemLenAt = 5;
constexpr u32 kItemTextAt = 6;
constexpr u8 kItemCname = 1;
constexpr u8 kItemResend = 7;

// The header word: version 2, no padding.
u32 RtcpHead(u32 count, u32 type, u32 lengthWords) { return (2u << 30) | (count << 24) | (type << 16) | lengthWords; }
u32 HeadType(u32 w) { return (w >> 16) & 0xFF; }
u32 HeadCount(u32 w) { return (w >> 24) & 0x1F; }
u32 HeadBodyLen(u32 w) { return (w & 0xFFFF) * 4; }  // the bytes after the header word
// Bounds on a step in sequence numbers: less than kMaxDropout ahead counts as loss, less than
// kMaxMisorder behind as late arrival, and what lies between as a possible restart of the source.
constexpr u32 kMaxDropout = 3000;
constexpr u32 kMaxMisorder = 100;
constexpr u32 kSeqMod = 65536;

void InitSeq(TRtcpSource* s, u16 seq) {
    s->base_seq = seq;
    s->max_seq = seq;
    // A value above 16 bits equals no sequence number, so no jump is pending at first.
    s->bad_seq = kSeqMod + 1;
    s->cycles = 0;
    s->received = 0;
    s->received_prior = 0;
    s->expected_prior = 0;
}

// RFC 3550 A.1 with a probation of one packet.
void UpdateSeq(TRtcpSource* s, u16 seq) {
    // Taken modulo 65536, so going from 65534 to 2 is a step of 4.
    u16 udelta = static_cast<u16>(seq - s->max_seq);
    if (s->probation) {
        if (seq == static_cast<u16>(s->max_seq + 1)) {
            s->probation--;
            s->max_seq = seq;
            if (s->probation == 0) {
                InitSeq(s, seq);
                s->received++;
            }
        } else {
            // The reference sequence number; the next packet in order confirms the source.
            s->probation = 0;
            InitSeq(s, seq);
        }
        return;
    }
    if (udelta < kMaxDropout) {
        // A small step forward to a lower number means the counter wrapped; cycles holds the wraps
        // already multiplied by 65536.
        if (seq < s->max_seq) s->cycles += kSeqMod;
        s->max_seq = seq;
    } else if (udelta <= kSeqMod - kMaxMisorder) {
        if (seq == s->bad_seq) {
            InitSeq(s, seq);
        } else {
            // A single wild number is not counted. After 1000, a packet numbered 30000 only sets
            // bad_seq to 30001, and the source is restarted if 30001 comes next.
            s->bad_seq = (u32(seq) + 1) & (kSeqMod - 1);
            return;
        }
    }
    // A packet up to 99 numbers late also gets here: it counts as received while max_seq stays.
    s->received++;
}
}  // namespace

CVxvRtcp::CVxvRtcp() {}

CVxvRtcp::~CVxvRtcp() {
    Release();
    mnos::SemDelete(m_hSem);
}

// Undoes what Create set up except the semaphore, which stays for the next Create and goes in the
// destructor. The source table keeps its memory; a count of 0 makes it empty.
void CVxvRtcp::Release() {
    m_pSocket.reset();
    m_vReport.clear();
    m_vRequest.clear();
    m_nSourceCount = 0;
    m_tDests.byNum = 0;
    m_nCollision = 0;
    m_bSent = 0;
    m_tLocal.Clear();
}

// Can be called again on the same object, since it releases the former state first. Zero is
// refused as an SSRC; in the source table it marks a free slot.
u16 CVxvRtcp::Create(u32 dwSSRC) {
    if (dwSSRC == 0) return ERROR_RTP_SSRC;
    Release();
    m_dwSSRC = dwSSRC;
    char host[256] = {};
    // One byte less than the zeroed buffer is offered, so the name ends in a zero even when cut,
    // and its length fits the one-byte CNAME length.
    if (gethostname(host, sizeof host - 1) != 0) return ERROR_SOCK_INIT;
    m_byCnameLen = static_cast<u8>(strnlen(host, 255));
    memcpy(m_szCname, host, m_byCnameLen);
    m_pSocket.reset(new (std::nothrow) CVxvSocket);
    if (!m_pSocket) return ERROR_SND_MEMORY;
    // The socket keeps a plain pointer to this object, so the object must not move or go away
    // while the socket can call it.
    m_pSocket->SetCallBack(&CVxvRtcp::RtcpCallBackProc, this);
    try {
        m_vReport.assign(kBufSize, 0);
        m_vRequest.assign(kBufSize, 0);
        // The table has its full size from the start and does not grow, so pointers from
        // FindSource and AddSource stay good while the semaphore is held.
        m_vSources.assign(MAX_RTCP_SRC_NUM, TRtcpSource{});
    } catch (...) {
        Release();
        return ERROR_SND_MEMORY;
    }
    if (!m_hSem && !mnos::SemBCreate(&m_hSem)) return ERROR_CREATE_SEMAPORE;
    return 0;
}

u16 CVxvRtcp::SetLocalAddr(u32 dwAddr, u16 wPort, u32 dwUserDataLen, const u8* pUserData, u32 dwFlag, PEXTREGFUNC pfReg,
                           PEXTUNREGFUNC pfUnreg) {
    if (!m_pSocket) return ERROR_RTCP_NO_INIT;
    if (dwUserDataLen > MAX_USERDATA_LEN) return ERROR_SND_PARAM;
    // Setting the address already in use is a success without reopening, which keeps the open
    // socket.
    if (dwAddr == m_tLocal.dwAddr && wPort == m_tLocal.wPort && m_tLocal.SameUser(dwUserDataLen, pUserData) &&
        m_pSocket->IsOpen())
        return 0;
    return m_tLocal.Open(*m_pSocket, dwAddr, wPort, 1, dwUserDataLen, pUserData, dwFlag, pfReg, pfUnreg);
}

u16 CVxvRtcp::GetLocalAddr(u32* pdwAddr, u16* pwPort) const {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_tLocal.Get(pdwAddr, pwPort);
    return 0;
}

u16 CVxvRtcp::RemoveLocalAddr() {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_pSocket->Close(1);
    m_tLocal.Clear();
    return 0;
}

u16 CVxvRtcp::GetSocketInfo(u32* pbRaw, u32* pdwAddr, u32* pdwPort) const {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_pSocket->GetRawInfo(pbRaw, pdwAddr, pdwPort);
    return 0;
}

u16 CVxvRtcp::SetMCastOpt(u32 dwLocalAddr, u32 dwGroup, BOOL32 bJoin) {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    return m_pSocket->SetMCastOpt(dwLocalAddr, dwGroup, bJoin) ? 0 : ERROR_SND_CREATE_SOCK;
}

u16 CVxvRtcp::SetBroadcast() {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    return m_pSocket->SetBroadcast() ? 0 : ERROR_SND_CREATE_SOCK;
}

u16 CVxvRtcp::SetRemoteAddr(u8 byNum, const TRtpDest* ptDest) { return m_tDests.Set(byNum, ptDest); }

u16 CVxvRtcp::GetRemoteAddr(u8* pbyNum, TRtpDest* ptDest) const {
    m_tDests.Get(pbyNum, ptDest);
    return 0;
}

// The wall clock is read once and then carried on by the tick counter, so a later change of system
// time does not disturb the intervals in the reports. The callers hold m_hSem, which also guards
// the base values.
void CVxvRtcp::NtpNow(u32* pSec, u32* pFrac) {
    if (!m_bNtpBase) {
        // 2208988800 is the number of seconds from 1900, where NTP time starts, to 1970.
        m_dwNtpBaseSec = static_cast<u32>(static_cast<uint64_t>(time(nullptr)) + 2208988800ull);
        m_dwNtpBaseTick = mnos::TickMs();
        m_bNtpBase = true;
    }
    // The remaining milliseconds are scaled by about 2^32 / 1000: 500 ms gives 2147483500, close
    // to half of the range.
    u32 elapsed = mnos::TickMs() - m_dwNtpBaseTick;
    *pSec = m_dwNtpBaseSec + elapsed / 1000;
    *pFrac = (elapsed % 1000) * 4294967u;
}

// The low 16 bits of the seconds and the high 16 of the fraction, so a difference of two such
// values counts 1/65536 seconds.
u32 CVxvRtcp::NtpMiddleNow() {
    u32 s, f;
    NtpNow(&s, &f);
    return (s << 16) | (f >> 16);
}

// The array is in wire order, as BuildReport stores its words one after another. m_bSent makes the
// next report a sender report.
void CVxvRtcp::UpdateSndStat(u32 dwLen, u32 dwRtpTimeStamp) {
    if (!m_hSem) return;
    mnos::SemTake(m_hSem);
    m_adwSenderInfo[3] += 1;
    m_adwSenderInfo[4] += dwLen;
    m_bSent = 1;
    NtpNow(&m_adwSenderInfo[0], &m_adwSenderInfo[1]);
    m_adwSenderInfo[2] = dwRtpTimeStamp;
    mnos::SemGive(m_hSem);
}

TRtcpSource* CVxvRtcp::FindSource(u32 ssrc) {
    for (s32 i = 0; i < m_nSourceCount; ++i)
        if (m_vSources[static_cast<size_t>(i)].ssrc == ssrc && !m_vSources[static_cast<size_t>(i)].bLeft)
            return &m_vSources[static_cast<size_t>(i)];
    return nullptr;
}

// Takes a slot freed by a BYE first, then an unused one, and in a full table the one whose last
// sender report is oldest. The caller holds the semaphore and has found no entry for this SSRC.
TRtcpSource* CVxvRtcp::AddSource(u32 ssrc) {
    if (m_vSources.empty()) return nullptr;
    TRtcpSource* slot = nullptr;
    for (s32 i = 0; i < m_nSourceCount && !slot; ++i)
        if (m_vSources[static_cast<size_t>(i)].bLeft && m_vSources[static_cast<size_t>(i)].ssrc == 0)
            slot = &m_vSources[static_cast<size_t>(i)];
    if (!slot && m_nSourceCount < static_cast<s32>(MAX_RTCP_SRC_NUM))
        slot = &m_vSources[static_cast<size_t>(m_nSourceCount++)];
    if (!slot) {
        slot = &m_vSources[0];
        // A source that has sent no sender report has 0 here and is therefore given up first.
        for (auto& s : m_vSources)
            if (s.lastSrArrival < slot->lastSrArrival) slot = &s;
    }
    memset(slot, 0, sizeof *slot);
    slot->ssrc = ssrc;
    // Makes the next packet counted by UpdateSeq set the reference sequence number.
    slot->probation = 1;
    return slot;
}

u16 CVxvRtcp::UpdateRcvStat(u32 dwSSRC, u32 dwArrival, u32 dwTimeStamp, u16 wSeq) {
    if (!m_hSem) return ERROR_RTCP_NO_INIT;
    mnos::SemTake(m_hSem);
    // The collision state is read and changed by the report builder on another thread.
    if (dwSSRC == m_dwSSRC) {
        // Only the step from 0 to 1 is made here. Once the BYE is out the state is 2, and further
        // packets with this SSRC do not cause another.
        if (m_nCollision == 0) m_nCollision = 1;
        mnos::SemGive(m_hSem);
        return ERROR_RTP_SSRC_COLLISION;
    }
    TRtcpSource* s = FindSource(dwSSRC);
    if (!s) {
        // The first packet of a source only creates its entry; the figures start with the
        // following one.
        AddSource(dwSSRC);
    } else {
        s->bReceived = 1;
        UpdateSeq(s, wSeq);
        // Both times must be in the same clock units. Their difference has an arbitrary offset,
        // which drops out when two packets are compared.
        u32 transit = dwArrival - dwTimeStamp;
        const s32 d = static_cast<s32>(transit - s->transit);
        s->transit = transit;
        // The size of the difference, also for the most negative one.
        const u32 size = d < 0 ? 0u - static_cast<u32>(d) : static_cast<u32>(d);
        // The jitter is kept times 16 to smooth it in whole numbers. From 0, a difference of 160
        // makes it 160, reported as 10; a following difference of 0 brings it down to 150.
        s->jitter += size - ((s->jitter + 8) >> 4);
    }
    mnos::SemGive(m_hSem);
    return 0;
}

// Writes a sender or receiver report, then the CNAME and, if due, a BYE, and returns the length,
// or 0 when nothing could be built. It also closes the reporting interval of the sources it lists,
// so calling it twice does not give the same report.
u32 CVxvRtcp::BuildReport(u8* b, u32 cap) {
    if (!m_hSem || cap < 28) return 0;
    mnos::SemTake(m_hSem);
    u32 pos;
    bool sr = m_bSent;
    if (sr) {
        // Without another frame sent in between, the next report is a receiver report.
        m_bSent = 0;
        StoreBe32(b + kSsrcAt, m_dwSSRC);
        for (u32 i = 0; i < kSrInfoWords; ++i) StoreBe32(b + kSrInfoAt + 4 * i, m_adwSenderInfo[i]);
        pos = kSrBlocksAt;
    } else {
        StoreBe32(b + kSsrcAt, m_dwSSRC);
        pos = kRrBlocksAt;
    }
    u32 blocks = 0;
    u32 nowMid = NtpMiddleNow();
    // Sources left out for lack of room keep bReceived and stay due for a later report.
    for (s32 i = 0; i < m_nSourceCount && blocks < MAX_RTCP_RR_BLOCKS && pos + kBlockLen <= cap; ++i) {
        TRtcpSource& s = m_vSources[static_cast<size_t>(i)];
        if (!s.bReceived || s.bLeft) continue;
        u32 extMax = s.cycles + s.max_seq;
        // Both ends count: base 100 and highest 109 give 10 expected, and with 8 received 2 are
        // lost.
        u32 expected = extMax - s.base_seq + 1;
        s32 lost = static_cast<s32>(expected - s.received);
        // The field is a signed 24-bit number. Duplicates can make the loss negative, so both ends
        // are clamped.
        if (lost > 0x7FFFFF) lost = 0x7FFFFF;
        if (lost < -0x800000) lost = -0x800000;
        u32 expInt = expected - s.expected_prior;
        s.expected_prior = expected;
        u32 rcvInt = s.received - s.received_prior;
        s.received_prior = s.received;
        s32 lostInt = static_cast<s32>(expInt - rcvInt);
        // Loss since the last report in 1/256: 2 lost of 10 expected gives 512 / 10 = 51. No
        // packets expected, or more received than expected, gives 0.
        u32 fraction = (expInt == 0 || lostInt <= 0) ? 0 : (static_cast<u32>(lostInt) << 8) / expInt;
        s.block[0] = s.ssrc;
        s.block[1] = ((fraction & 0xFF) << 24) | (static_cast<u32>(lost) & 0xFFFFFF);
        s.block[2] = extMax;
        s.block[3] = s.jitter >> 4;
        s.block[4] = s.lsr;
        // The time since the source's last sender report, in 1/65536 seconds, or 0 if none has
        // come.
        s.block[5] = s.lsr ? nowMid - s.lastSrArrival : 0;
        for (u32 k = 0; k < kBlockWords; ++k) StoreBe32(b + pos + 4 * k, s.block[k]);
        pos += kBlockLen;
        s.bReceived = 0;
        ++blocks;
    }
    // Written last because the block count is known only now. A receiver report with one block
    // ends at 32, which gives a length of 7.
    StoreBe32(b, RtcpHead(blocks, sr ? kRtcpSR : kRtcpRR, (pos + 3) / 4 - 1));
    // One SDES chunk with the CNAME item, padded to a word.
    u32 item = (m_byCnameLen + 6u) & ~3u;
    if (pos + 8 + item <= cap) {
        u8* p = b + pos;
        StoreBe32(p, RtcpHead(1, kRtcpSDES, (8 + item) / 4 - 1));
        StoreBe32(p + kChunksAt, m_dwSSRC);
        memset(p + kChunksAt + kItemTypeAt, 0, item);
        p[kChunksAt + kItemTypeAt] = kItemCname;
        p[kChunksAt + kItemLenAt] = m_byCnameLen;
        memcpy(p + kChunksAt + kItemTextAt, m_szCname, m_byCnameLen);
        pos += 8 + item;
    }
    // After an SSRC collision, one BYE for the old SSRC.
    if (m_nCollision == 1 && pos + 8 <= cap) {
        StoreBe32(b + pos, RtcpHead(1, kRtcpBYE, 1));
        StoreBe32(b + pos + kChunksAt, m_dwSSRC);
        pos += 8;
        // If there was no room, the state stays 1 and the next report tries again.
        m_nCollision = 2;
    }
    mnos::SemGive(m_hSem);
    return pos;
}

u16 CVxvRtcp::SendReport() {
    if (!m_pSocket || m_vReport.empty()) return ERROR_RTP_NO_INIT;
    // Built once for all destinations, because building resets the interval figures. A failed send
    // does not stop the others, and the last error is returned.
    u32 len = BuildReport(m_vReport.data(), static_cast<u32>(m_vReport.size()));
    u16 rc = 0;
    for (u8 i = 0; i < m_tDests.byNum; ++i) {
        if (!m_tDests.atDest[i].dwAddr || !m_tDests.atDest[i].wPort || !len) continue;
        u16 r = m_pSocket->Send(m_vReport.data(), len, m_tDests.atDest[i].dwAddr, m_tDests.atDest[i].wPort);
        if (r) rc = r;
    }
    return rc;
}

// The request goes to the first destination only. With no usable destination, nothing is sent and
// 0 is returned.
u16 CVxvRtcp::SendRSQ(const TRtcpSDESRSQ& tRsq) {
    if (!m_pSocket || m_vRequest.empty() || !m_hSem) return ERROR_RTCP_NO_INIT;
    if (m_tDests.byNum == 0) return 0;
    const TRtpDest& d = m_tDests.atDest[0];
    if (!d.dwAddr || !d.wPort) return 0;
    // The destination is this object's own port, where a local address of 0 matches any address,
    // so the request would come back to itself.
    if (d.wPort == m_tLocal.wPort && (d.dwAddr == m_tLocal.dwAddr || m_tLocal.dwAddr == 0)) return 0;
    mnos::SemTake(m_hSem);
    u8* b = m_vRequest.data();
    u32 pre = d.dwUserLen <= MAX_USERDATA_LEN ? d.dwUserLen : 0;
    if (pre) memcpy(b, d.abyUser, pre);
    // One SDES packet of 40 bytes: the header, this sender's SSRC and the 32-byte request item.
    u8* p = b + pre;
    StoreBe32(p, RtcpHead(1, kRtcpSDES, 9));
    StoreBe32(p + kSsrcAt, m_dwSSRC);
    // Changed in a copy, so the caller's request keeps its own type and length.
    TRtcpSDESRSQ item = tRsq;
    item.m_byType = kItemResend;
    item.m_byLength = 30;
    RsqToWire(item, p + 8);
    u16 rc = m_pSocket->Send(b, pre + 40, d.dwAddr, d.wPort);
    mnos::SemGive(m_hSem);
    return rc;
}

void CVxvRtcp::RtcpCallBackProc(u8* pData, u32 dwLen, void* pContext) {
    if (pContext) static_cast<CVxvRtcp*>(pContext)->DealData(pData, dwLen);
}

// Walks the packets of one compound datagram and updates the sources under the semaphore. Packets
// read before a damaged one keep their effect.
void CVxvRtcp::DealData(u8* pData, u32 dwLen) {
    if (!pData || !m_hSem) return;
    StripUserData(pData, dwLen, m_tLocal.dwUserLen);
    // Resend requests are answered outside the semaphore: the answer sends from the RTP loop
    // buffer, and the receive task must not hold this object's lock meanwhile.
    TRtcpSDESRSQ requests[8];
    int nRequests = 0;
    mnos::SemTake(m_hSem);
    u32 pos = 0;
    while (pos + kHeadLen <= dwLen) {
        u32 w0 = LoadBe32(pData + pos);
        u32 body = HeadBodyLen(w0);
        // Subtracting from the length cannot wrap, as the loop condition leaves at least 4 bytes.
        // Comparing sums could.
        if (body > dwLen - pos - kHeadLen) break;
        const u8* p = pData + pos;
        const u32 end = kHeadLen + body;  // offsets below stay under this
        u32 type = HeadType(w0);
        u32 rc = HeadCount(w0);
        if (body) MN_TRACE(2, "Process is running!\n");
        if ((type == kRtcpSR || type == kRtcpRR) && body >= 4) {
            u32 ssrc = LoadBe32(p + kSsrcAt);
            if (ssrc == m_dwSSRC) {
                m_nCollision = m_nCollision == 0 ? 1 : m_nCollision;
            } else {
                TRtcpSource* s = FindSource(ssrc);
                if (!s) s = AddSource(ssrc);
                u32 at = kRrBlocksAt;
                if (type == kRtcpSR && s && body >= kSrBlocksAt - kHeadLen) {
                    for (u32 i = 0; i < kSrInfoWords; ++i) s->srInfo[i] = LoadBe32(p + kSrInfoAt + 4 * i);
                    // LSR: the middle 32 bits of the NTP time stamp.
                    s->lsr = (s->srInfo[0] << 16) | (s->srInfo[1] >> 16);
                    // BuildReport subtracts this from the current time to fill in the delay since
                    // the last sender report.
                    s->lastSrArrival = NtpMiddleNow();
                    at = kSrBlocksAt;
                }
                for (u32 k = 0; k < rc && s && at + kBlockLen <= end; ++k, at += kBlockLen) {
                    // Only a block about our own stream is kept; reports on other senders are
                    // passed over.
                    if (LoadBe32(p + at) == m_dwSSRC)
                        for (u32 i = 0; i < kBlockWords; ++i) s->blockAboutUs[i] = LoadBe32(p + at + 4 * i);
                }
                if (s) {
                    if (type == kRtcpRR) s->nLastType = kRtcpRR;
                    if (m_pfInfo) {
                        MN_TRACE(2, "[SetRtcpInfoCallback]%p\n", (void*)m_pfInfo);
                        // Runs with the semaphore held and gets a pointer into the table. The slot
                        // may later go to another source, so the pointer is good only during the
                        // call.
                        m_pfInfo(s, m_dwInfoCtx);
                    }
                }
            }
        } else if (type == kRtcpSDES) {
            u32 at = kChunksAt;
            for (u32 c = 0; c < rc && at + kItemTextAt <= end; ++c) {
                u32 ssrc = LoadBe32(p + at);
                u8 itemType = p[at + kItemTypeAt];
                u8 itemLen = p[at + kItemLenAt];
                if (itemType == kItemResend && m_pRtp) {
                    // One SSRC of 4 bytes and an item of 16, 32 or 48; a packet from SendRSQ has
                    // 36.
                    if (body != 20 && body != 36 && body != 52) {
                        mnos::Print("TRtcpSDESRSQ size is not fit %d dwlen =%d\n", 32, body);
                    } else if (itemLen != 30 && itemLen != 46) {
                        mnos::Print("pSdes->m_byLength is not fit %d  \n", itemLen);
                    } else if (at + kItemTypeAt + 32 <= end && nRequests < 8) {
                        // Needs 32 bytes in the packet, for the longer item as well. Requests
                        // beyond the eighth in a datagram are dropped.
                        RsqFromWire(p + at + kItemTypeAt, &requests[nRequests++]);
                    }
                } else if (itemType == kItemCname) {
                    TRtcpSource* s = FindSource(ssrc);
                    // The name is kept only for a source already in the table; an SDES packet does
                    // not create one.
                    if (s && at + kItemTextAt + itemLen <= end) {
                        s->cnameType = kItemCname;
                        s->cnameLen = itemLen;
                        memcpy(s->cname, p + at + kItemTextAt, itemLen);
                        s->cname[itemLen] = 0;
                    }
                }
                // The same rounding as in BuildReport: a 5-byte name takes 8 bytes, so the next
                // chunk is 12 further on. One item per chunk is assumed.
                at += ((itemLen + 6u) & ~3u) + 4;  // the next chunk: SSRC and the padded item
            }
        } else if (type == kRtcpBYE) {
            for (u32 k = 0; k < rc && kChunksAt + 4 * (k + 1) <= end; ++k) {
                TRtcpSource* s = FindSource(LoadBe32(p + kChunksAt + 4 * k));
                if (s) {
                    // Left and SSRC 0 together are what AddSource looks for when it reuses a slot.
                    s->bLeft = 1;
                    s->ssrc = 0;
                }
            }
        }
        // At least the header word, so the loop moves on even over a packet with an empty body.
        pos += end;
    }
    mnos::SemGive(m_hSem);
    // Requests are queued only when m_pRtp is set, so it needs no check here.
    for (int i = 0; i < nRequests; ++i) m_pRtp->DealRSQBackQuest(&requests[i]);
}

// The two are linked only after both were created; if the RTCP part fails, the RTP object stays
// created but unlinked. Each then holds a plain pointer to the other, so neither may be destroyed
// while the other is still working.
u16 CreateRtpPair(CVxvRtp& rtp, CVxvRtcp& rtcp, u32 dwSSRC, BOOL32 bSendRing, BOOL32 bVideo, u16 wFirstSeq,
                  s32 nRingUnits) {
    u16 rc = rtp.Create(dwSSRC, bSendRing, bVideo, wFirstSeq, nRingUnits);
    if (!rc) rc = rtcp.Create(dwSSRC);
    if (rc) return rc;
    rtp.SetRtcp(&rtcp);
    rtcp.SetRtp(&rtp);
    return 0;
}
