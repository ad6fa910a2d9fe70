#include "media/transport/rtp.h"

#include <arpa/inet.h>

#include <cstring>

#include "base/byte_order.h"
#include "media/transport/bit_stream.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/rtcp.h"

bool CRtpStreamAssembler::Create(u32 dwCapacity, PCALLBACK pf, void* ctx) {
    try {
        m_vBuf.assign(dwCapacity, 0);
    } catch (...) {
        return false;
    }
    m_dwUsed = 0;
    m_pf = pf;
    m_pCtx = ctx;
    m_bSeenPt = m_bSeenSsrc = false;
    return true;
}

bool CRtpStreamAssembler::ValidHeader(const u8* p, u32 len) {
    if (len <= 12) return false;
    if ((p[0] & 0xC0) != 0x80 || (p[0] & 0x20) || (p[0] & 0x0F)) return false;
    u8 pt = p[1] & 0x7F;
    u32 ssrc = LoadBe32(p + 8);
    if (!m_bSeenPt) {
        m_bSeenPt = true;
        m_byPt = pt;
    }
    if (!m_bSeenSsrc) {
        m_bSeenSsrc = true;
        m_dwSsrc = ssrc;
    }
    return pt == m_byPt && ssrc == m_dwSsrc;
}

s32 CRtpStreamAssembler::InputStream(const u8* pData, u32 dwLen) {
    if (m_vBuf.empty() || !pData || dwLen == 0 || dwLen > 8192) return 1;
    if (ValidHeader(pData, dwLen)) {
        if (m_dwUsed && m_pf) m_pf(m_vBuf.data(), m_dwUsed, m_pCtx);
        m_dwUsed = 0;
    }
    if (m_dwUsed + dwLen > m_vBuf.size()) return 2;
    memcpy(m_vBuf.data() + m_dwUsed, pData, dwLen);
    m_dwUsed += dwLen;
    return 0;
}

CVxvRtp::CVxvRtp() { mnos::SemBCreate(&m_hLoopSem); }

CVxvRtp::~CVxvRtp() {
    Release();
    mnos::SemDelete(m_hLoopSem);
}

bool TLocalBind::SameUser(u32 dwLen, const u8* pData) const {
    return dwLen == dwUserLen && (dwLen == 0 || memcmp(pData, abyUser, dwLen) == 0);
}

void TLocalBind::SetUser(u32 dwLen, const u8* pData) {
    dwUserLen = dwLen;
    if (dwLen) memcpy(abyUser, pData, dwLen);
}

u16 TLocalBind::Open(CVxvSocket& s, u32 dwNewAddr, u16 wNewPort, BOOL32 bRcv, u32 dwUserDataLen, const u8* pUserData,
                     u32 dwFlag, PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg) {
    bool group = bRcv && (IsMulticastAddr(dwNewAddr) || (dwNewAddr && IsBroadcastAddr(dwNewAddr)));
    SetUser(dwUserDataLen, pUserData);
    if (!s.Create(SOCK_DGRAM, wNewPort, group ? 0 : dwNewAddr, group ? dwNewAddr : 0, bRcv, dwFlag, pfReg, pfUnreg)) {
        dwUserLen = 0;
        return ERROR_SND_CREATE_SOCK;
    }
    if (!s.SetUserData(dwUserDataLen, pUserData)) return ERROR_SET_USERDATA;
    dwAddr = dwNewAddr;
    wPort = wNewPort ? wNewPort : s.Port();
    return 0;
}

void TLocalBind::Get(u32* pdwAddr, u16* pwPort) const {
    if (pdwAddr) *pdwAddr = dwAddr;
    if (pwPort) *pwPort = wPort;
}

void TLocalBind::Clear() {
    dwAddr = 0;
    wPort = 0;
    dwUserLen = 0;
}

void CVxvRtp::Release() {
    m_pSocket.reset();
    m_pMcastSocket.reset();
    m_pAssembler.reset();
    m_vRing.clear();
    m_bHasRing = false;
    m_nRingWrite = m_nRingRead = m_nRingCount = 0;
    m_vPacket.clear();
    m_tLocal.Clear();
    m_tDests.byNum = 0;
}

u16 CVxvRtp::Create(u32 dwSSRC, BOOL32 bSendRing, BOOL32 bVideo, u16 wFirstSeq, s32 nRingUnits) {
    Release();
    if (dwSSRC == 0) return ERROR_RTP_SSRC;
    m_dwSSRC = dwSSRC;
    m_wSeq = wFirstSeq;
    m_pSocket.reset(new (std::nothrow) CVxvSocket);
    if (!m_pSocket) return ERROR_SND_MEMORY;
    m_pSocket->SetMediaKind(bVideo ? MEDIA_KIND_VIDEO : MEDIA_KIND_AUDIO);
    m_pSocket->SetCallBack(&CVxvRtp::RtpCallBackProc, this);
    m_nRingUnits = nRingUnits > 0 ? nRingUnits : 400;
    if (bSendRing) {
        try {
            m_vRing.resize(static_cast<size_t>(m_nRingUnits));
        } catch (...) {
            Release();
            return ERROR_LOOPBUF_CREATE;
        }
        m_bHasRing = true;
    }
    try {
        m_vPacket.resize(MAX_RTP_PACK_SIZE);
    } catch (...) {
        Release();
        return ERROR_SND_MEMORY;
    }
    m_pAssembler.reset(new (std::nothrow) CRtpStreamAssembler);
    if (!m_pAssembler) {
        Release();
        return ERROR_SND_MEMORY;
    }
    if (!m_pAssembler->Create(8192, &CVxvRtp::AssemblerOut, this)) {
        Release();
        return ERROR_LOOPBUF_CREATE;
    }
    return 0;
}

u16 CVxvRtp::SetLocalAddr(u32 dwAddr, u16 wPort, BOOL32 bRcv, u32 dwUserDataLen, const u8* pUserData, u32 dwFlag,
                          PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg) {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    if (dwUserDataLen > MAX_USERDATA_LEN) return ERROR_SET_USERDATA;
    if (wPort != 0 && dwAddr == m_tLocal.dwAddr && wPort == m_tLocal.wPort && m_pSocket->IsOpen()) {
        if (m_tLocal.SameUser(dwUserDataLen, pUserData)) return 0;
        if (!m_pSocket->SetUserData(dwUserDataLen, pUserData)) return ERROR_SET_USERDATA;
        m_tLocal.SetUser(dwUserDataLen, pUserData);
        return 0;
    }
    return m_tLocal.Open(*m_pSocket, dwAddr, wPort, bRcv, dwUserDataLen, pUserData, dwFlag, pfReg, pfUnreg);
}

u16 CVxvRtp::GetLocalAddr(u32* pdwAddr, u16* pwPort) const {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_tLocal.Get(pdwAddr, pwPort);
    return 0;
}

u16 CVxvRtp::RemoveLocalAddr() {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_pSocket->Close(1);
    m_tLocal.Clear();
    return 0;
}

u16 CVxvRtp::SetRemoteAddr(u8 byNum, const TRtpDest* ptDest) { return m_tDests.Set(byNum, ptDest); }

u16 CVxvRtp::GetRemoteAddr(u8* pbyNum, TRtpDest* ptDest) const {
    m_tDests.Get(pbyNum, ptDest);
    return 0;
}

u16 CVxvRtp::GetSocketInfo(u32* pbRaw, u32* pdwAddr, u32* pdwPort) const {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    m_pSocket->GetRawInfo(pbRaw, pdwAddr, pdwPort);
    return 0;
}

u16 CVxvRtp::SetMCastOpt(u32 dwLocalAddr, u32 dwGroup, BOOL32 bJoin) {
    if (!m_pSocket || !m_pSocket->SetMCastOpt(dwLocalAddr, dwGroup, bJoin)) return ERROR_SND_CREATE_SOCK;
    if (bJoin) return 0;
    u32 add = g_tMnSwitch.dwAddMcastIf;
    if (add && add != dwLocalAddr) {
        if (!m_pMcastSocket) {
            m_pMcastSocket.reset(new (std::nothrow) CVxvSocket);
            if (!m_pMcastSocket) return ERROR_SND_MEMORY;
            if (!m_pMcastSocket->Create(SOCK_DGRAM, m_tLocal.wPort, add, 0, 0)) {
                m_pMcastSocket.reset();
                return ERROR_SND_CREATE_SOCK;
            }
        }
        if (!m_pMcastSocket->SetMCastOpt(add, dwGroup, 0))
            mnos::Print("[CVxvRtp::SetMCastOpt] Set Addition Broadcast Error, ErrCode=%d\n", ERROR_SND_CREATE_SOCK);
    }
    return 0;
}

u16 CVxvRtp::SetBroadcast() { return m_pSocket && m_pSocket->SetBroadcast() ? 0 : ERROR_SND_CREATE_SOCK; }

u16 CVxvRtp::Write(TRtpPack* p, BOOL32 bDirect, BOOL32 bKeepHeader) {
    if (!m_dwSSRC || !m_pRtcp || m_vPacket.empty()) return ERROR_RTP_NO_INIT;
    if (p->m_byExtence == 1 && (p->m_nExSize > 17 || p->m_nExSize < 0)) return ERROR_LOOP_BUF_SIZE;
    s32 head = p->m_byExtence == 1 ? 16 + 4 * p->m_nExSize : 12;
    s32 extra = p->m_byPayload == MEDIA_TYPE_AACLC ? 4 : p->m_byPayload == MEDIA_TYPE_AMR ? 1 : 0;
    if (p->m_nRealSize < 0 || head + p->m_nRealSize + extra > static_cast<s32>(MAX_RTP_PACK_SIZE)) {
        MN_TRACE2(2, 255, "HeadLen=%d, RealSize=%d\n", head, p->m_nRealSize);
        return ERROR_LOOP_BUF_SIZE;
    }
    u8* b = m_vPacket.data();
    u16 seq = bKeepHeader ? p->m_wSequence : ++m_wSeq;
    u32 w0 = (2u << 30) | (p->m_byPadNum ? 1u << 29 : 0) | (u32(p->m_byExtence & 1) << 28) |
             (u32(p->m_byMark & 1) << 23) | (u32(p->m_byPayload & 0x7F) << 16) | seq;
    StoreBe32(b, w0);
    StoreBe32(b + 4, p->m_dwTimeStamp);
    StoreBe32(b + 8, bKeepHeader ? p->m_dwSSRC : m_dwSSRC);
    u32 pos = 12;
    if (p->m_byExtence == 1) {
        StoreBe32(b + pos, static_cast<u32>(p->m_nExSize) & 0xFFFF);
        pos += 4;
        if (p->m_nExSize) memcpy(b + pos, p->m_pExData, 4 * static_cast<size_t>(p->m_nExSize));
        pos += 4 * static_cast<u32>(p->m_nExSize);
    }
    if (p->m_byPayload == MEDIA_TYPE_AACLC) {
        b[pos++] = 0x00;
        b[pos++] = 0x10;
        b[pos++] = static_cast<u8>(p->m_nRealSize >> 5);
        b[pos++] = static_cast<u8>((p->m_nRealSize << 3) & 0xFF);
    } else if (p->m_byPayload == MEDIA_TYPE_AMR) {
        b[pos++] = 0xF0;
    }
    if (p->m_nRealSize) memcpy(b + pos, p->m_pRealData, static_cast<size_t>(p->m_nRealSize));
    pos += static_cast<u32>(p->m_nRealSize);
    if (!bKeepHeader) SaveToLoopBuffer(b, pos, seq, p->m_dwTimeStamp);
    if (bDirect) return DirectSend(b, pos, p->m_dwTimeStamp);
    u16 rc = RingWrite(b, pos);
    if (rc == ERROR_LOOP_BUF_FULL) {
        MN_TRACE2(2, 255, "Ret =%d ,error_loopbuf_full,send LOOP_BUF_UINT_NUM=%d/2\n", rc, m_nRingUnits);
        SendFromRing(m_nRingUnits / 2);
        rc = RingWrite(b, pos);
    }
    return rc;
}

u16 CVxvRtp::SendToDests(const u8* pData, u32 dwLen, u32 dwTimeStamp, bool bStats, bool bPrefix) {
    u16 rc = 0;
    u8 buf[MAX_USERDATA_LEN + 8192];
    for (u8 i = 0; i < m_tDests.byNum; ++i) {
        const TRtpDest& d = m_tDests.atDest[i];
        if (!d.dwAddr || !d.wPort) continue;
        const u8* out = pData;
        u32 len = dwLen;
        if (bPrefix && d.dwUserLen && d.dwUserLen <= MAX_USERDATA_LEN && dwLen <= 8192) {
            memcpy(buf, d.abyUser, d.dwUserLen);
            memcpy(buf + d.dwUserLen, pData, dwLen);
            out = buf;
            len = dwLen + d.dwUserLen;
        }
        u16 r = m_pSocket->Send(out, len, d.dwAddr, d.wPort);
        if (r) {
            MN_TRACE2(2, 255, "[CVxvRtp::DirectSend] Direct Send Error, ErrCode=%d   \n", r);
            rc = r;
            continue;
        }
        if (bStats) {
            if (m_pMcastSocket && IsMulticastAddr(d.dwAddr)) m_pMcastSocket->Send(pData, dwLen, d.dwAddr, d.wPort);
            if (m_pRtcp) m_pRtcp->UpdateSndStat(dwLen, dwTimeStamp);
        }
    }
    return rc;
}

u16 CVxvRtp::DirectSend(const u8* pData, u32 dwLen, u32 dwTimeStamp) {
    if (!m_pSocket) return ERROR_RTP_NO_INIT;
    ++m_dwSentCount;
    s32 span = g_tMnSwitch.nSndDiscardSpan;
    if (span > 0 && m_dwSentCount % static_cast<u32>(span) == 0) {
        // A datagram dropped on purpose still counts as sent in the sender report.
        if (m_pRtcp) m_pRtcp->UpdateSndStat(dwLen, dwTimeStamp);
        return 0;
    }
    return SendToDests(pData, dwLen, dwTimeStamp, true, true);
}

u16 CVxvRtp::RingWrite(const u8* pData, u32 dwLen) {
    if (!m_bHasRing || m_vRing.empty()) return ERROR_LOOP_BUF_NOCREATE;
    if (dwLen > MAX_RTP_PACK_SIZE) return ERROR_LOOP_BUF_PARAM;
    if (m_nRingCount >= static_cast<s32>(m_vRing.size())) return ERROR_LOOP_BUF_FULL;
    TRingSlot& s = m_vRing[static_cast<size_t>(m_nRingWrite)];
    s.len = dwLen;
    memcpy(s.data, pData, dwLen);
    m_nRingWrite = (m_nRingWrite + 1) % static_cast<s32>(m_vRing.size());
    ++m_nRingCount;
    return 0;
}

u16 CVxvRtp::RingRead(u8* pOut, u32* pdwLen) {
    if (!m_bHasRing || m_vRing.empty()) return ERROR_LOOP_BUF_NOCREATE;
    if (m_nRingCount == 0) return ERROR_LOOP_BUF_NODATA;
    TRingSlot& s = m_vRing[static_cast<size_t>(m_nRingRead)];
    m_nRingRead = (m_nRingRead + 1) % static_cast<s32>(m_vRing.size());
    --m_nRingCount;
    if (s.len > MAX_RTP_PACK_SIZE) {
        MN_TRACE2(2, 255, "[debug0623]readlen=%d, sublen=%d, readpos=%d writepos=%d\n", s.len, MAX_RTP_PACK_SIZE,
                  m_nRingRead, m_nRingWrite);
        return ERROR_LOOP_BUF_SIZE;
    }
    memcpy(pOut, s.data, s.len);
    *pdwLen = s.len;
    return 0;
}

u16 CVxvRtp::SendFromRing(s32 nPackets) {
    u8 buf[MAX_RTP_PACK_SIZE];
    u16 rc = 0;
    for (s32 i = 0; i < nPackets; ++i) {
        u32 len = 0;
        u16 r = RingRead(buf, &len);
        if (r == ERROR_LOOP_BUF_NODATA) break;
        if (r) return r;
        ++m_dwSentCount;
        s32 span = g_tMnSwitch.nSndDiscardSpan;
        if (span > 0 && m_dwSentCount % static_cast<u32>(span) == 0) continue;
        u16 e = SendToDests(buf, len, LoadBe32(buf + 4), true, true);
        if (e) {
            MN_TRACE2(2, 255, "[CVxvRtp::Send] Write And Then Send Rtp Error, ErrCode=%d   \n", e);
            rc = e;
        }
    }
    return rc;
}

u16 CVxvRtp::SendFromRingPaced(u32 dwBudget) {
    u8 buf[MAX_RTP_PACK_SIZE];
    u16 rc = 0;
    u32 sent = 0, sinceSleep = 0;
    while (sent < dwBudget) {
        u32 len = 0;
        u16 r = RingRead(buf, &len);
        if (r == ERROR_LOOP_BUF_NODATA) break;
        if (r) return r;
        sent += len;
        ++m_dwSentCount;
        s32 span = g_tMnSwitch.nSndDiscardSpan;
        if (!(span > 0 && m_dwSentCount % static_cast<u32>(span) == 0)) {
            u16 e = SendToDests(buf, len, LoadBe32(buf + 4), true, true);
            if (e) rc = e;
        }
        sinceSleep += len;
        if (m_bPacing && sinceSleep > static_cast<u32>(g_tMnSwitch.nSleepBytes)) {
            mnos::SleepMs(10);
            sinceSleep = 0;
        }
    }
    return rc;
}

u16 CVxvRtp::ResetRing(s32 nUnits) {
    if (!m_bHasRing) return ERROR_LOOP_BUF_NOCREATE;
    try {
        m_vRing.assign(static_cast<size_t>(nUnits > 0 ? nUnits : 400), TRingSlot{});
    } catch (...) {
        Release();
        return ERROR_LOOPBUF_CREATE;
    }
    m_nRingUnits = nUnits > 0 ? nUnits : 400;
    m_nRingWrite = m_nRingRead = m_nRingCount = 0;
    return 0;
}

u16 CVxvRtp::SetLoopBuffer(u16 wUnitNum, BOOL32 bRepeatSnd) {
    if (!m_hLoopSem) return ERROR_CREATE_SEMAPORE;
    m_bRepeatSnd = bRepeatSnd;
    if (!bRepeatSnd) return 0;
    u32 cap = 4096;
    for (u32 c : {128u, 256u, 512u, 1024u, 2048u}) {
        if (c >= wUnitNum) {
            cap = c;
            break;
        }
    }
    if (wUnitNum < m_dwLoopCap) return 0;
    if (cap <= m_dwLoopCap) return 0;
    mnos::SemTake(m_hLoopSem);
    try {
        m_vLoopData.assign(size_t(cap) * MAX_RTP_PACK_SIZE, 0);
        m_vLoopIndex.assign(cap, TLoopEntry{0, 0, nullptr, 0});
        m_vLoopScratch.assign(MAX_RTP_PACK_SIZE, 0);
    } catch (...) {
        m_dwLoopCap = 0;
        mnos::SemGive(m_hLoopSem);
        return ERROR_SND_MEMORY;
    }
    for (u32 i = 0; i < cap; ++i) m_vLoopIndex[i].data = m_vLoopData.data() + size_t(i) * MAX_RTP_PACK_SIZE;
    m_dwLoopCap = cap;
    mnos::SemGive(m_hLoopSem);
    return 0;
}

u16 CVxvRtp::SaveToLoopBuffer(const u8* pData, u32 dwLen, u16 wSeq, u32 dwTimeStamp) {
    if (!m_bRepeatSnd || !m_dwLoopCap || !g_tMnSwitch.bRepeatSend) return ERROR_LOOP_BUF_NOCREATE;
    if (!pData || dwLen < 12 || dwLen > MAX_RTP_PACK_SIZE) {
        MN_TRACE2(2, 255, "Save packet to RLB failed. nPacketSize=%d, PacketBuf=%p\n", dwLen, (const void*)pData);
        return ERROR_LOOP_BUF_PARAM;
    }
    mnos::SemTake(m_hLoopSem);
    TLoopEntry& e = m_vLoopIndex[wSeq % m_dwLoopCap];
    e.ts = dwTimeStamp;
    e.seq = wSeq;
    e.len = dwLen;
    memcpy(e.data, pData, dwLen);
    m_wLoopNewest = wSeq;
    mnos::SemGive(m_hLoopSem);
    return 0;
}

u16 CVxvRtp::ReadLoopBufferBySN(u16 wSeq, u32 dwTimeStamp, u8* pOut, u32* pdwLen) {
    // A time stamp of 0 asks for the sequence number alone.
    return ReadLoopSlot(wSeq, dwTimeStamp != 0, dwTimeStamp, pOut, pdwLen);
}

u16 CVxvRtp::ReadLoopSlot(u16 wSeq, bool bCheckTs, u32 dwTimeStamp, u8* pOut, u32* pdwLen) {
    if (!m_bRepeatSnd || !m_dwLoopCap) return ERROR_LOOP_BUF_NOCREATE;
    mnos::SemTake(m_hLoopSem);
    const TLoopEntry& e = m_vLoopIndex[wSeq % m_dwLoopCap];
    u16 rc = 0;
    if (e.len == 0 || e.seq != wSeq) {
        MN_TRACE2(2, 255, "[ReadRLBBySN:FAIL] Acquire wSeqNum=%d, Real nSequence=%d\n", wSeq, e.seq);
        rc = ERROR_LOOP_BUF_NODATA;
    } else if (bCheckTs && e.ts != dwTimeStamp) {
        MN_TRACE2(2, 255, "[ReadRLBBySN:FAIL] Acquire dwTimeStamp=%u, Real dwTimeStamp=%u\n", dwTimeStamp, e.ts);
        rc = ERROR_LOOP_BUF_NODATA;
    } else {
        memcpy(pOut, e.data, e.len);
        *pdwLen = e.len;
        MN_TRACE2(2, 255, "[ReadRLBBySN:%d] Acquire wSeqNum=%d OK\n", e.data[1] & 0x7F, wSeq);
    }
    mnos::SemGive(m_hLoopSem);
    return rc;
}

s32 CVxvRtp::FindLoopBufferByTS(u32 dwTimeStamp) {
    if (!m_dwLoopCap) return -1;
    mnos::SemTake(m_hLoopSem);
    u32 start = m_wLoopNewest % m_dwLoopCap;
    s32 found = -1;
    for (u32 k = 0; k < m_dwLoopCap; ++k) {
        const TLoopEntry& e = m_vLoopIndex[(start + m_dwLoopCap - k) % m_dwLoopCap];
        if (e.len && e.ts == dwTimeStamp) {
            found = e.seq;
            break;
        }
    }
    mnos::SemGive(m_hLoopSem);
    if (found < 0) MN_TRACE2(2, 255, "[FindRLBByTS:FAIL] Acquire dwTimeStamp=%u\n", dwTimeStamp);
    return found;
}

u16 CVxvRtp::DealRSQBackQuest(TRtcpSDESRSQ* q) {
    if (!g_tMnSwitch.bRepeatSend) return 0;
    if (!m_bRepeatSnd || !m_dwLoopCap || !m_pSocket) return ERROR_LOOP_BUF_NOCREATE;
    u8 buf[MAX_RTP_PACK_SIZE];
    u32 len = 0;
    if (q->m_byMode == RSQ_MODE_SN) {
        if (q->m_byBitCount >= 96) return 0;
        u32 count = q->m_byBitCount == 0 ? 96 : q->m_byBitCount;
        for (u32 i = 0; i < count; ++i) {
            if (!((q->m_adwBitmap[i / 32] >> (i % 32)) & 1)) continue;
            u16 seq = static_cast<u16>(q->m_wFirstSeq + i);
            if (ReadLoopBufferBySN(seq, q->m_dwTimeStamp, buf, &len) != 0) break;
            SendToDests(buf, len, 0, false, true);
        }
        return 0;
    }
    s32 seq = FindLoopBufferByTS(q->m_dwTimeStamp);
    if (seq < 0) return 0;
    u16 s = static_cast<u16>(seq);
    int sent = 0;
    // Every packet sent must carry the requested time stamp, 0 included.
    while (sent < 96 && ReadLoopSlot(s, true, q->m_dwTimeStamp, buf, &len) == 0) {
        u16 e = SendToDests(buf, len, 0, false, false);
        if (e)
            MN_TRACE2(2, 255,
                      "[CVxvRtp::DealRSQBackQuest] Direct Send By Rtp TIMESTAMP_RSQ_TYPE Error, ErrCode=%d   \n", e);
        ++sent;
        s = static_cast<u16>(s - 1);
    }
    MN_TRACE2(2, 255, "[TIMESTAMP_RSQ]: timestamp=%u resend pack num=%d\n", q->m_dwTimeStamp, sent);
    return 0;
}

void CVxvRtp::RtpCallBackProc(u8* pData, u32 dwLen, void* pContext) {
    if (!pContext) {
        MN_TRACE2(1, 255, "[RtpCallBackProc] dwContext == 0   \n");
        return;
    }
    static_cast<CVxvRtp*>(pContext)->DealData(pData, dwLen);
}

void CVxvRtp::AssemblerOut(u8* pData, u32 dwLen, void* pContext) {
    static_cast<CVxvRtp*>(pContext)->DealData(pData, dwLen);
}

void CVxvRtp::DealData(u8* pData, u32 dwLen) {
    if (!pData || dwLen < 12) {
        MN_TRACE2(1, 255, "[CVxvRtp::DealData] RTP size=%d<12,pbuf=%p\n", dwLen, (void*)pData);
        return;
    }
    StripUserData(pData, dwLen, m_tLocal.dwUserLen);
    if (m_pfRelay) m_pfRelay(pData, dwLen);
    TRtpPack pack;
    if (!ParseRtpPacket(pData, dwLen, &pack)) return;
    if (MnLevel(29) || MnLevel(30)) {
        u32 sec = 0, ms = 0;
        GetLocalTimeMs(&sec, &ms);
        pack.m_dwRcvTime[0] = sec;
        pack.m_dwRcvTime[1] = ms;
        mnos::Print("[Deal Data NEW]SN %d MARK %d,recv time %d.%d\n", pack.m_wSequence, pack.m_byMark, sec, ms);
    }
    MN_TRACE2(7, 255,
              "[CVxvRtp::DealData] RTP 1 :port=%d,m_nRealSize=%d, Padding Bit=%d, m_byExtence=%d,m_dwTimeStamp=%u, "
              "m_wSequence=%d, m_byPayload=%d, m_dwSSRC=%d, m_byMark=%d   \n",
              m_tLocal.wPort, pack.m_nRealSize, pack.m_byPadNum, pack.m_byExtence, pack.m_dwTimeStamp, pack.m_wSequence,
              pack.m_byPayload, pack.m_dwSSRC, pack.m_byMark);
    if (m_pfPacket)
        m_pfPacket(&pack, m_dwPacketCtx);
    else
        MN_TRACE2(1, 255, "[CVxvRtp::DealData] m_pCallBack == NULL   \n");
    if (m_pRtcp) m_pRtcp->UpdateRcvStat(pack.m_dwSSRC, mnos::TickMs(), pack.m_dwTimeStamp, pack.m_wSequence);
}

s32 CVxvRtp::InputStream(const u8* pData, u32 dwLen) {
    return m_pAssembler ? m_pAssembler->InputStream(pData, dwLen) : 1;
}
