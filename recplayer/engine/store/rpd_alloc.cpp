// Block manager: channel attachment, generation ids, and the blocks handed to recorders
// (allocation, progress and return).
#include "rpd_log.h"
#include "rpd_store_internal.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// ---- generation ids ----
uint16_t blkmgr_genid_open(TRpdInstance* pInst, const char* szFile) {
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    pInst->dwGenCur = pInst->dwGenReserved = 0;
    if (!szFile || !*szFile) return RPD_OK;
    if (strlen(szFile) > 63) {
        RPD_LOG(RPD_LOG_ERROR, "gen file path %s too long\n", szFile);
        return RPD_ERR_PARAM;
    }
    if (!pInst->tGenFile.Open(szFile, true)) {
        int fd = ::open(szFile, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        if (!pInst->tGenFile.Open(szFile, true)) return RPD_OK;
    }
    uint8_t ab[4] = {};
    if (pInst->tGenFile.ReadAt(ab, 4, 0) != 4)
        RPD_LOG(RPD_LOG_WARN, "read GenId file %s fail, errno %d", szFile, errno);
    else
        pInst->dwGenReserved = rpd_get32(ab);
    pInst->dwGenCur = pInst->dwGenReserved;
    RPD_LOG(RPD_LOG_INFO, "Max GenID is %d\n", int(pInst->dwGenCur));
    return RPD_OK;
}

uint16_t blkmgr_genid_get(TRpdInstance* pInst, uint32_t* pdwId) {
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    if (pInst->tGenFile.IsOpen() && pInst->dwGenCur == pInst->dwGenReserved) {
        pInst->dwGenReserved += 128;
        uint8_t ab[4];
        rpd_put32(ab, pInst->dwGenReserved);
        if (!pInst->tGenFile.WriteAt(ab, 4, 0)) RPD_LOG(RPD_LOG_WARN, "write genid to gen file fail\n");
    }
    *pdwId = ++pInst->dwGenCur;
    return RPD_OK;
}

void blkmgr_genid_raise(TRpdInstance* pInst, uint32_t dwGen) {
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    if (rpd_gen_before(pInst->dwGenCur, dwGen)) pInst->dwGenCur = dwGen;
    if (rpd_gen_before(pInst->dwGenReserved, dwGen)) pInst->dwGenReserved = dwGen;
}

// ---- channel attachment ----
uint16_t rpdata2_channel_attach(uint8_t byRpId, uint8_t byChan, uint8_t byDiskGrpId) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) {
        RPD_LOG(RPD_LOG_ERROR, "rp instance id %d invalid\n", byRpId);
        return RPD_ERR_PARAM;
    }
    if (byChan >= pInst->tParam.dwMaxChanNum || (byDiskGrpId != 0xFF && byDiskGrpId >= pInst->tParam.dwDiskGrpNum)) {
        RPD_LOG(RPD_LOG_ERROR, "channel %d or disk group %d invalid\n", byChan, byDiskGrpId);
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    pInst->anChanGrp[byChan] = byDiskGrpId == 0xFF ? int8_t(-1) : int8_t(byDiskGrpId);
    return RPD_OK;
}

uint16_t rpdata2_diskgrp_overwrite(uint8_t byRpId, uint8_t byDiskGrpId, int bOverwrite) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byDiskGrpId >= pInst->tParam.dwDiskGrpNum) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    pInst->abOverwrite[byDiskGrpId] = bOverwrite != 0;
    return RPD_OK;
}

// ---- blocks for recorders ----
namespace {
struct TPick {
    CRpdPartition* pPart = nullptr;
    TBlkInfo* pBlk = nullptr;
};

// The oldest block (by generation) that passes the filter, over the partitions of a group.
template <class F>
TPick PickOldest(TRpdInstance* pInst, int nGrp, F&& fnOk) {
    TPick t;
    for (auto& pPart : pInst->apPart) {
        if (!pPart || pPart->byDiskGrpId != nGrp || pPart->ReadOnly() || pPart->bRemoving) continue;
        for (TBlkInfo& b : pPart->vecBlk)
            if (!b.bWriting && !b.bError && fnOk(b) &&
                (!t.pBlk || rpd_gen_before(b.dwGeneration, t.pBlk->dwGeneration)))
                t = {pPart.get(), &b};
    }
    return t;
}
}  // namespace

uint16_t blkmgr_recorder_get(TRpdInstance* pInst, uint32_t dwKey, uint8_t byChan, TBlkGrant& g) {
    (void)dwKey;  // the key only matters for pre-allocations, which nothing here makes
    RPD_LOG(RPD_LOG_DEBUG, "blkinfo alloc start...\n");
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    if (byChan >= MAX_CHANNEL_NUM || pInst->anChanGrp[byChan] < 0) {
        RPD_LOG(RPD_LOG_ERROR, "Chan not attached: %u\n", byChan);
        return RPD_ERR_DISK_FULL;
    }
    const int nGrp = pInst->anChanGrp[byChan];
    // Preference: the channel's own partly written block, a free block of its disk group,
    // and, when the group may overwrite, the channel's own oldest full block, then the
    // oldest full or partly written block of any channel of the group no reader holds.
    TPick t = PickOldest(pInst, nGrp,
                         [&](const TBlkInfo& b) { return b.byState == BLK_STATE_INUSE && b.byChannel == byChan; });
    uint8_t byState = 2;
    if (!t.pBlk) {
        t = PickOldest(pInst, nGrp, [](const TBlkInfo& b) { return b.byState == BLK_STATE_NEW; });
        byState = 0;
    }
    if (!t.pBlk && pInst->abOverwrite[nGrp]) {
        byState = 1;
        t = PickOldest(pInst, nGrp, [&](const TBlkInfo& b) {
            return b.byState == BLK_STATE_CLOSED && b.byChannel == byChan && b.wUsedCount == 0;
        });
        if (!t.pBlk)
            t = PickOldest(pInst, nGrp,
                           [](const TBlkInfo& b) { return b.byState != BLK_STATE_NEW && b.wUsedCount == 0; });
    }
    if (!t.pBlk) {
        RPD_LOG(RPD_LOG_ERROR, "block allocation fail\n");
        return RPD_ERR_DISK_FULL;
    }
    TBlkInfo& b = *t.pBlk;
    ++b.wUsedCount;
    b.bWriting = true;
    b.byChannel = byChan;
    if (byState == 1) b.byState = BLK_STATE_NEW;  // the old content is given up from now on
    const tPartDesInfo& d = t.pPart->tInfo.tPartDesInfo;
    g.wPartId = b.wPartId;
    g.dwBlkId = b.dwBlkId;
    g.byState = byState;
    g.byTag = b.byTag;
    g.byVersion = t.pPart->tInfo.byVersion;
    g.dwFrmDataSize = d.dwFrmDataSize;
    g.dwFrmIdxSize = d.dwFrmIdxSize;
    g.dwIntelSize = d.dwBlkNr ? uint32_t(d.qwIntelIdxSize / d.dwBlkNr) : 0;
    g.dwAlign = t.pPart->tInfo.dwAlignSize;
    g.dwBlkSize = d.dwBlkSize;
    g.byDiskId = t.pPart->byDiskId;
    g.pPart = t.pPart;
    RPD_LOG(RPD_LOG_INFO, "blkinfo [%s:%d] %salloced for channel %d\n", t.pPart->tInfo.strPath.c_str(), int(b.dwBlkId),
            "", byChan);
    return RPD_OK;
}

namespace {
TBlkInfo* FindBlk(TRpdInstance* pInst, uint16_t wPid, uint32_t dwBid) {
    if (wPid >= 128 || !pInst->apPart[wPid]) {
        RPD_LOG(RPD_LOG_ERROR, "partition id %d invalid\n", wPid);
        return nullptr;
    }
    if (dwBid >= pInst->apPart[wPid]->vecBlk.size()) {
        RPD_LOG(RPD_LOG_ERROR, "block id %d invalid\n", int(dwBid));
        return nullptr;
    }
    return &pInst->apPart[wPid]->vecBlk[dwBid];
}
}  // namespace

uint16_t blkmgr_recorder_update(TRpdInstance* pInst, uint8_t byChan, uint16_t wPid, uint32_t dwBid, uint32_t dwStart,
                                uint32_t dwEnd, uint8_t byTag, uint8_t byFlag) {
    RPD_ASSERT(byChan < pInst->tParam.dwMaxChanNum);
    RPD_ASSERT(dwStart <= dwEnd);
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    TBlkInfo* b = FindBlk(pInst, wPid, dwBid);
    if (!b) return RPD_ERR_PARAM;
    RPD_ASSERT(b->bWriting);
    (void)byFlag;  // the intelligent-data kind bit is not kept in memory here
    b->dwStartTime = dwStart;
    b->dwEndTime = dwEnd;
    b->byTag = byTag;
    if (b->byChannel != byChan) RPD_LOG(RPD_LOG_INFO, "channel id changed %d -> %d\n", b->byChannel, byChan);
    b->byChannel = byChan;
    b->byState = BLK_STATE_INUSE;
    return RPD_OK;
}

uint16_t blkmgr_recorder_put(TRpdInstance* pInst, uint8_t byChan, uint16_t wPid, uint32_t dwBid, const uint8_t* e) {
    if (byChan >= pInst->tParam.dwMaxChanNum) {
        RPD_LOG(RPD_LOG_ERROR, "channel id %d invalid\n", byChan);
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    TBlkInfo* b = FindBlk(pInst, wPid, dwBid);
    if (!b) return RPD_ERR_PARAM;
    RPD_ASSERT(b->bWriting);
    b->byState = blkidx_state(e);
    b->bError = (e[2] & 0x80) != 0;
    b->byTag = blkidx_tag(e);
    b->dwGeneration = blkidx_generation(e);
    b->dwStartTime = blkidx_start(e);
    b->dwEndTime = blkidx_end(e);
    b->byChannel = byChan;
    b->bWriting = false;
    RPD_LOG(RPD_LOG_DEBUG, "blkinfo [%d:%d] put end\n", wPid, int(dwBid));
    blkmgr_unref_locked(pInst, *b);
    return RPD_OK;
}
