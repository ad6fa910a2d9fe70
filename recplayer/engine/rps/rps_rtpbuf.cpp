// RTP buffer blocks, the shared pool of free blocks and taking frames out of a buffer.
#include "rps_rtpbuf.h"

#include "rps_print.h"

#include <algorithm>
#include <cstring>

// ---- pool ----
void CRtpPool::Put(CRtpBlock* p) {
    std::lock_guard<std::mutex> lk(m_mtx);
    p->Reset();
    m_list.push_back(p);
}

CRtpBlock* CRtpPool::Take(uint32_t dwOwner) {
    std::lock_guard<std::mutex> lk(m_mtx);
    // A buffer takes its own blocks, so that one busy recorder cannot starve the others.
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if ((*it)->dwOwner == dwOwner) {
            CRtpBlock* p = *it;
            m_list.erase(it);
            return p;
        }
    return nullptr;
}

uint32_t CRtpPool::Count() {
    std::lock_guard<std::mutex> lk(m_mtx);
    return uint32_t(m_list.size());
}

void CRtpPool::RemoveOwner(uint32_t dwOwner) {
    std::lock_guard<std::mutex> lk(m_mtx);
    m_list.remove_if([dwOwner](CRtpBlock* p) { return p->dwOwner == dwOwner; });
}

// ---- buffer ----
CRpBuffer::~CRpBuffer() { m_pool.RemoveOwner(m_dwOwner); }

uint16_t CRpBuffer::Create(uint32_t dwSize, uint32_t dwRunMode) {
    if (dwSize < 4) return RPB_ERR_SIZE;
    const uint32_t dwAlign = (dwRunMode > 0 && dwSize <= 0x7FFFFF) ? 2u << 20 : 4096u;
    m_dwBlkSize = uint32_t((uint64_t(dwSize / 4) + dwAlign - 1) / dwAlign * dwAlign);
    m_dwUnits = m_dwBlkSize / (1448 + 6 * 1448 + 16) * 8;
    if (m_dwUnits < 280) m_dwUnits = 275;
    RPS_PRINT(RPS_LVL_DEBUG, "[RPS] mem alloc rtpBufLen: %u\n", 4 * m_dwBlkSize);
    RPS_PRINT(RPS_LVL_DEBUG, "[RPS] mem alloc rtp Info: %u\n", uint32_t(4 * sizeof(TRtpUnit) * m_dwUnits));
    for (uint32_t i = 0; i < RPB_BLOCKS; ++i) {
        auto p = std::make_unique<CRtpBlock>();
        p->dwOwner = m_dwOwner;
        p->pRaw.reset(new (std::nothrow) uint8_t[m_dwBlkSize + 4096]);
        if (!p->pRaw) {
            RPS_PRINT(RPS_LVL_ERR, "malloc %u error\n", m_dwBlkSize + 4096);
            m_pool.RemoveOwner(m_dwOwner);
            m_vecOwn.clear();
            return RPB_ERR_NOMEM;
        }
        p->pbyData = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p->pRaw.get()) + 4095) & ~uintptr_t(4095));
        p->dwSize = m_dwBlkSize;
        p->dwUnitMax = m_dwUnits;
        p->vecUnit.reserve(m_dwUnits);
        m_pool.Put(p.get());
        m_vecOwn.push_back(std::move(p));
    }
    return 0;
}

bool CRpBuffer::NewFillBlock() {
    m_pFill = m_pool.Take(m_dwOwner);
    return m_pFill != nullptr;
}

uint16_t CRpBuffer::PutPacket(const TRtpIn& in) {
    if (!in.pbyPkt || in.wLen < 12 || in.wLen > RPB_SLOT_SIZE - 4) return RPB_ERR_PARAM;
    std::lock_guard<std::mutex> lk(m_mtx);
    const uint32_t dwNeed = (in.bFrameStart ? uint32_t(RPB_HDR_ROOM) : 0u) + 4 + in.wLen;
    if (!m_pFill && !NewFillBlock()) return RPB_ERR_FULL;
    if (m_pFill->dwWrite + dwNeed > m_pFill->dwSize || m_pFill->vecUnit.size() >= m_pFill->dwUnitMax) {
        // The block is full: it joins the ring and a fresh one takes the packet. A frame
        // begun in the old block moves along, so that no frame spans two blocks.
        if (m_dwWriteCnt - m_dwReadCnt >= RPB_RING) return RPB_ERR_FULL;
        CRtpBlock* pNew = m_pool.Take(m_dwOwner);
        if (!pNew) return RPB_ERR_FULL;
        CRtpBlock* pOld = m_pFill;
        size_t nStart = pOld->vecUnit.size();
        if (!in.bFrameStart) {
            while (nStart > 0 && !pOld->vecUnit[nStart - 1].bFrameStart) --nStart;
            nStart = nStart > 0 ? nStart - 1 : pOld->vecUnit.size();
        }
        if (!in.bFrameStart && nStart == 0) {
            // One frame fills the whole block: it is cut here.
            nStart = pOld->vecUnit.size();
        }
        if (nStart < pOld->vecUnit.size()) {
            const uint32_t dwFrom = pOld->vecUnit[nStart].m_dwPos - RPB_HDR_ROOM;
            const uint32_t dwLen = pOld->dwWrite - dwFrom;
            memcpy(pNew->pbyData, pOld->pbyData + dwFrom, dwLen);
            for (size_t i = nStart; i < pOld->vecUnit.size(); ++i) {
                TRtpUnit u = pOld->vecUnit[i];
                u.m_dwPos -= dwFrom;
                pNew->vecUnit.push_back(u);
            }
            pNew->dwWrite = dwLen;
            pOld->vecUnit.resize(nStart);
            pOld->dwWrite = dwFrom;
        }
        if (pOld->vecUnit.empty())
            m_pool.Put(pOld);
        else
            m_apRing[m_dwWriteCnt++ % RPB_RING] = pOld;
        m_pFill = pNew;
        if (m_pFill->dwWrite + dwNeed > m_pFill->dwSize || m_pFill->vecUnit.size() >= m_pFill->dwUnitMax)
            return RPB_ERR_SIZE;
    }
    CRtpBlock& b = *m_pFill;
    if (in.bFrameStart) b.dwWrite += RPB_HDR_ROOM;
    TRtpUnit u;
    u.wSeq = uint16_t((in.pbyPkt[2] << 8) | in.pbyPkt[3]);
    u.m_wLen = in.wLen;
    u.byKind = in.byKind;
    u.qwSysTime = in.qwSysTime;
    u.bKey = in.bKey;
    u.byPayload = in.pbyPkt[1] & 0x7F;
    u.bLastUnit = in.bLastUnit;
    u.m_dwPos = b.dwWrite;
    u.bFrameStart = in.bFrameStart;
    u.dwRtpTs = LoadLe32(in.pbyPkt + 4);
    u.dwRtpTs = (u.dwRtpTs >> 24) | ((u.dwRtpTs >> 8) & 0xFF00) | ((u.dwRtpTs << 8) & 0xFF0000) | (u.dwRtpTs << 24);
    u.wWidth = in.wWidth;
    u.wHeight = in.wHeight;
    StoreLe32(b.pbyData + b.dwWrite, in.wLen);
    memcpy(b.pbyData + b.dwWrite + 4, in.pbyPkt, in.wLen);
    b.dwWrite += 4 + in.wLen;
    b.vecUnit.push_back(u);
    m_qwNewest = std::max(m_qwNewest, in.qwSysTime);
    if (in.byKind == RPB_KIND_VIDEO) byMediaType = u.byPayload;
    return 0;
}

namespace {
// The detail prints of the frames taken from the selected recorder's buffer: the running
// frame count (0x20), every unit (0x40; recorder 255 selects all) and the units of each
// frame (0x8000).
void PrintTaken(uint32_t dwOwner, const TRpbFrame& f, const TRtpUnit* pFirst, const TRtpUnit* pEnd) {
    const bool bCount = rps_detail_on(0x20), bEach = rps_detail_on(0x40), bOut = rps_detail_on(0x8000);
    if (!bCount && !bEach && !bOut) return;
    const uint32_t dwSel = rps_switches().dwSelectedRec;
    const TRpdFrameInfo& t = f.tInfo;
    if (bCount && dwSel == dwOwner)
        rps_write_log("[RPS BUF %u] frames read:%u frame:%u key:%u time:%llu\n", dwOwner, rps_buf_frames_add(),
                      t.FrameId, t.byKey, (unsigned long long)f.qwTime);
    if (bEach && (dwSel == dwOwner || dwSel == 255))
        for (const TRtpUnit* p = pFirst; p != pEnd; ++p)
            rps_write_log("[RPS BUF %u] %s seq:%u len:%u ts:%u time:%llu key:%u pt:%u\n", dwOwner,
                          p->byKind == RPB_KIND_VIDEO ? "video" : "audio", p->wSeq, p->m_wLen, p->dwRtpTs,
                          (unsigned long long)p->qwSysTime, p->bKey, p->byPayload);
    if (bOut && dwSel == dwOwner)
        rps_write_log("[RPS BUF %u] out frame:%u units:%u video:%u(%u bytes) audio:%u(%u bytes)\n", dwOwner, t.FrameId,
                      uint32_t(pEnd - pFirst), t.wVideoPkts, t.dwVideoLen1, t.wAudioPkts, t.dwAudioLen1);
}
}  // namespace

uint16_t CRpBuffer::GetOneFrame(TRpbFrame& f, uint32_t dwFrameId, bool bIncludeFilling) {
    std::lock_guard<std::mutex> lk(m_mtx);
    if (bIncludeFilling && m_pFill && m_dwWriteCnt - m_dwReadCnt < RPB_RING) {
        // At a stop the block being filled joins the ring as it is.
        if (m_pFill->vecUnit.empty())
            m_pool.Put(m_pFill);
        else
            m_apRing[m_dwWriteCnt++ % RPB_RING] = m_pFill;
        m_pFill = nullptr;
    }
    if (m_dwReadCnt == m_dwWriteCnt) return RPB_ERR_NO_FRAME;
    if (byMediaType == 0) {
        RPS_PRINT(RPS_LVL_DEBUG, "[Rec %3u][ r ] Video packets haven't reached\n", m_dwOwner);
        return RPB_ERR_NO_FRAME;
    }
    CRtpBlock& b = *m_apRing[m_dwReadCnt % RPB_RING];
    const auto& u = b.vecUnit;
    const size_t n = u.size();
    size_t i = b.dwRead;
    // The recording begins with a key frame.
    if (!bKeyFound) {
        while (i < n && !(u[i].bFrameStart && u[i].byKind == RPB_KIND_VIDEO && u[i].bKey)) ++i;
        if (i < n) {
            bKeyFound = true;
            RPS_PRINT(RPS_LVL_DEBUG, "[rec %d]key frame found, %s\n", int(m_dwOwner), "in block");
        }
    }
    while (i < n && !u[i].bFrameStart) {
        RPS_PRINT(RPS_LVL_WARN, "[r %d]set frm hdr error\n", int(m_dwOwner));
        ++i;
    }
    if (i >= n) {
        b.dwRead = uint32_t(n);
        return RPB_ERR_NO_FRAME;
    }
    b.bFirstLocated = true;
    const size_t iFirst = i;
    f = TRpbFrame{};
    TRpdFrameInfo& t = f.tInfo;
    f.pbyBase = b.pbyData;
    t.pbyHdrSpace = b.pbyData + u[i].m_dwPos - RPB_HDR_ROOM;
    t.FrameId = dwFrameId;
    t.byHdrVersion = 1;
    // The units of one kind, then those of the other, up to the next frame start.
    uint64_t qwVideoTime = 0, qwAudioTime = 0;
    bool bFirst = true;
    for (int nPart = 0; nPart < 2 && i < n; ++nPart) {
        const uint8_t byKind = u[i].byKind;
        uint8_t* pbyStart = b.pbyData + u[i].m_dwPos;
        uint32_t dwLen = 0;
        uint16_t wPkts = 0;
        const uint32_t dwTs = u[i].dwRtpTs;
        while (i < n && u[i].byKind == byKind && (bFirst || !u[i].bFrameStart) &&
               (byKind != RPB_KIND_VIDEO || u[i].dwRtpTs == dwTs)) {
            if (LoadLe32(b.pbyData + u[i].m_dwPos) != u[i].m_wLen)
                RPS_PRINT(RPS_LVL_FATAL, "Assertion [%s] fail\n", "*(u32 *)ptRtpUI->m_pbyPos == ptRtpUI->m_wLen");
            if (byKind == RPB_KIND_VIDEO && wPkts == 0) {
                qwVideoTime = u[i].qwSysTime;
                f.byVideoPt = u[i].byPayload;
                t.byKey = u[i].bKey;
                t.wWidth = u[i].wWidth;
                t.wHeight = u[i].wHeight;
            }
            if (byKind == RPB_KIND_AUDIO && wPkts == 0) {
                qwAudioTime = u[i].qwSysTime;
                f.byAudioPt = u[i].byPayload;
            }
            dwLen += 4u + u[i].m_wLen;
            ++wPkts;
            bFirst = false;
            const bool bLast = u[i].bLastUnit;
            ++i;
            if (bLast) break;
        }
        if (byKind == RPB_KIND_VIDEO) {
            t.m_pbyVideoBuf1 = pbyStart, t.dwVideoLen1 = dwLen, t.wVideoPkts = wPkts;
        } else {
            t.m_pbyAudioBuf1 = pbyStart, t.dwAudioLen1 = dwLen, t.wAudioPkts = wPkts;
        }
        if (i < n && u[i].bFrameStart) break;
    }
    if (!t.m_pbyAudioBuf1) t.m_pbyAudioBuf1 = t.m_pbyVideoBuf1 + t.dwVideoLen1;
    if (!t.m_pbyVideoBuf1) t.m_pbyVideoBuf1 = t.pbyHdrSpace + RPB_HDR_ROOM;
    f.qwTime = t.wVideoPkts ? qwVideoTime : qwAudioTime;
    t.m_dwTimeSecond = uint32_t(f.qwTime / 1000);
    t.m_dwTimeMilliSecond = uint32_t(f.qwTime % 1000);
    uint8_t byType = t.wVideoPkts ? f.byVideoPt : byMediaType;
    if (byType != 96 && byType != 97 && byType != 106 && byType != 111) byType = 107;
    t.byMediaType = byType;
    b.dwRead = uint32_t(i);
    f.bLastInBlock = i >= n;
    PrintTaken(m_dwOwner, f, u.data() + iFirst, u.data() + i);
    return 0;
}

void CRpBuffer::BlockDone() {
    std::lock_guard<std::mutex> lk(m_mtx);
    if (m_dwReadCnt == m_dwWriteCnt) return;
    m_pool.Put(m_apRing[m_dwReadCnt % RPB_RING]);
    m_apRing[m_dwReadCnt++ % RPB_RING] = nullptr;
}

void CRpBuffer::Trim(uint32_t dwKeepMs) {
    std::lock_guard<std::mutex> lk(m_mtx);
    bKeyFound = false;
    while (m_dwReadCnt != m_dwWriteCnt) {
        CRtpBlock& b = *m_apRing[m_dwReadCnt % RPB_RING];
        while (b.dwRead < b.vecUnit.size() && b.vecUnit[b.dwRead].qwSysTime + dwKeepMs < m_qwNewest) ++b.dwRead;
        const bool bDone = b.dwRead >= b.vecUnit.size();
        if (!bDone && m_dwWriteCnt - m_dwReadCnt < 3) break;
        m_pool.Put(&b);
        m_apRing[m_dwReadCnt++ % RPB_RING] = nullptr;
    }
}

void CRpBuffer::Clear() {
    std::lock_guard<std::mutex> lk(m_mtx);
    while (m_dwReadCnt != m_dwWriteCnt) {
        m_pool.Put(m_apRing[m_dwReadCnt % RPB_RING]);
        m_apRing[m_dwReadCnt++ % RPB_RING] = nullptr;
    }
    if (m_pFill) {
        m_pool.Put(m_pFill);
        m_pFill = nullptr;
    }
    bKeyFound = false;
}

uint32_t CRpBuffer::Full() {
    std::lock_guard<std::mutex> lk(m_mtx);
    return m_dwWriteCnt - m_dwReadCnt;
}

uint32_t CRpBuffer::FillingUnits() {
    std::lock_guard<std::mutex> lk(m_mtx);
    return m_pFill ? uint32_t(m_pFill->vecUnit.size()) : 0;
}

uint64_t CRpBuffer::Newest() {
    std::lock_guard<std::mutex> lk(m_mtx);
    return m_qwNewest;
}
