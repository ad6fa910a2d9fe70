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
    // Starts the id counter, which recorders draw on, from the value kept in the file. With no
    // path, or with a file that can be neither opened nor created, it still returns RPD_OK and ids
    // then count in memory from 0. A path longer than 63 characters is refused.
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    pInst->dwGenCur = pInst->dwGenReserved = 0;
    if (!szFile || !*szFile) return RPD_OK;
    if (strlen(szFile) > 63) {
        RPD_LOG(RPD_LOG_ERROR, "gen file path %s too long\n", szFile);
        return RPD_ERR_PARAM;
    }
    pInst->strGenFile = szFile;
    if (!pInst->tGenFile.Open(szFile, true)) {
        // A missing file is created empty and opened again. The read below then gets fewer than 4
        // bytes, so the reserved mark stays 0.
        int fd = ::open(szFile, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
        if (!pInst->tGenFile.Open(szFile, true)) return RPD_OK;
    }
    uint8_t ab[4] = {};
    if (pInst->tGenFile.ReadAt(ab, 4, 0) != 4)
        RPD_LOG(RPD_LOG_WARN, "read GenId file %s fail, errno %d", szFile, errno);
    else
        pInst->dwGenReserved = LoadLe32(ab);
    // The file holds the end of the last reserved range, not the last id handed out, so counting
    // resumes from that end. If it holds 256 and the last id given was 130, the next is 257: ids
    // 131 to 256 are lost, but none is given twice.
    pInst->dwGenCur = pInst->dwGenReserved;
    RPD_LOG(RPD_LOG_INFO, "Max GenID is %d\n", int(pInst->dwGenCur));
    return RPD_OK;
}

uint16_t blkmgr_genid_get(TRpdInstance* pInst, uint32_t* pdwId) {
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    // Ids are reserved 128 at a time, and the new mark is written before an id from that range
    // goes out, which saves a write per id. From 0, the first call writes 128 and returns 1; the
    // call that returns 129 writes 256 first. A failed write is logged and the id is still given.
    if (pInst->tGenFile.IsOpen() && pInst->dwGenCur == pInst->dwGenReserved) {
        pInst->dwGenReserved += 128;
        uint8_t ab[4];
        StoreLe32(ab, pInst->dwGenReserved);
        if (!pInst->tGenFile.WriteAt(ab, 4, 0))
            RPD_LOG(RPD_LOG_WARN, "write genid to %s fail\n", pInst->strGenFile.c_str());
    }
    *pdwId = ++pInst->dwGenCur;
    return RPD_OK;
}

void blkmgr_genid_raise(TRpdInstance* pInst, uint32_t dwGen) {
    std::lock_guard<std::mutex> lk(pInst->mtxGen);
    // Moves the counter past a generation met elsewhere, so that later ids follow it. The mark is
    // raised too, since the counter must not pass it while the file is open. When both land on
    // dwGen they are equal, and the next blkmgr_genid_get writes the file; nothing is written
    // here.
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
    // Group 0xFF detaches the channel. It is stored as -1, which blkmgr_block_alloc and
    // rpdata2_channel_quota test for before they use the group as an index.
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
    // Choose reads this flag once it has found neither a partly written block of the channel nor a
    // free one it may take. When it is off, no recorded block is recycled and allocation fails
    // instead.
    pInst->abOverwrite[byDiskGrpId] = bOverwrite != 0;
    return RPD_OK;
}

uint16_t rpdata2_channel_quota(uint8_t byRpId, uint8_t byChan, uint64_t qwQuota) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byChan >= pInst->tParam.dwMaxChanNum) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    // The quota is kept per group and channel, so the channel must be attached first. After a move
    // to another group, that group's own entry applies.
    if (pInst->anChanGrp[byChan] < 0) {
        RPD_LOG(RPD_LOG_ERROR, "Chan not attached: %u\n", byChan);
        return RPD_ERR_PARAM;
    }
    pInst->aqwQuota[pInst->anChanGrp[byChan]][byChan] = qwQuota;
    return RPD_OK;
}

// ---- blocks for recorders ----
namespace {
// Both pointers are null when nothing was found; callers test pBlk.
struct TPick {
    CRpdPartition* pPart = nullptr;
    TBlkInfo* pBlk = nullptr;
};

bool Writable(const CRpdPartition* p, int nGrp) {
    return p && p->byDiskGrpId == nGrp && !p->ReadOnly() && !p->bRemoving;
}

// The oldest block (by generation) that passes the filter, over the partitions of a group.
template <class F>
TPick PickOldest(TRpdInstance* pInst, int nGrp, F&& fnOk) {
    TPick t;
    for (auto& pPart : pInst->apPart) {
        if (!Writable(pPart.get(), nGrp)) continue;
        // Blocks being written are passed over, and so are preallocated ones, because allocation
        // sets bWriting for both. The comparison is strict, so of two blocks with equal
        // generations the first one met stays.
        for (TBlkInfo& b : pPart->vecBlk)
            if (!b.bWriting && !b.bError && b.byType == 0 && fnOk(b) &&
                (!t.pBlk || rpd_gen_before(b.dwGeneration, t.pBlk->dwGeneration)))
                t = {pPart.get(), &b};
    }
    return t;
}

// Whether a channel may give up a block at a recycling level, by its quota Q and stored
// bytes T: 0 T >= Q, 1 T > Q, 2 no quota, 3 T < Q (levels 0, 1 and 3 need a quota).
bool LevelQualifies(TRpdInstance* pInst, int nGrp, uint8_t byChan, int nLevel) {
    // With a quota of 100 and 100 stored, level 0 passes and level 1 does not: a channel exactly
    // at its quota recycles its own blocks but gives none up to others.
    const uint64_t Q = pInst->aqwQuota[nGrp][byChan];
    if (nLevel == 2) return Q == RPD_NO_QUOTA;
    if (Q == RPD_NO_QUOTA) return false;
    const uint64_t T = blkmgr_stored_bytes(pInst, nGrp, byChan);
    switch (nLevel) {
        case 0: return T >= Q;
        case 1: return T > Q;
        case 3: return T < Q;
        default: RPD_LOG(RPD_LOG_ERROR, "should not here, invalid BLK_PEEK_LEVEL\n"); return false;
    }
}

// The oldest full block (bBusy: partly written block) of a qualifying channel that no
// reader holds; a locked full block is never recycled (a locked busy one may be).
TPick PeekChannel(TRpdInstance* pInst, int nGrp, uint8_t byChan, int nLevel, bool bBusy) {
    // The quota test comes first, so the blocks are not searched for a channel that does not
    // qualify. wUsedCount must be 0 because a recycled block loses its old content while a reader
    // could still be in it.
    if (!LevelQualifies(pInst, nGrp, byChan, nLevel)) return {};
    const uint8_t byState = bBusy ? BLK_STATE_INUSE : BLK_STATE_CLOSED;
    return PickOldest(pInst, nGrp, [&](const TBlkInfo& b) {
        return b.byState == byState && b.byChannel == byChan && b.wUsedCount == 0 && (bBusy || !b.bLocked);
    });
}

// Over the channels of a group, the oldest full or partly written block at a level.
TPick PeekGroup(TRpdInstance* pInst, int nGrp, int nLevel) {
    TPick t;
    for (uint32_t ch = 0; ch < MAX_CHANNEL_NUM; ++ch) {
        for (bool bBusy : {false, true}) {
            TPick c = PeekChannel(pInst, nGrp, uint8_t(ch), nLevel, bBusy);
            // Full and partly written blocks compete by generation alone. On a tie the earlier
            // find stays: the lower channel, and within a channel the full block.
            if (c.pBlk && (!t.pBlk || rpd_gen_before(c.pBlk->dwGeneration, t.pBlk->dwGeneration))) t = c;
        }
    }
    return t;
}

TPick Choose(TRpdInstance* pInst, int nGrp, uint8_t byChan) {
    // a: the channel's own partly written block
    TPick t = PickOldest(pInst, nGrp,
                         [&](const TBlkInfo& b) { return b.byState == BLK_STATE_INUSE && b.byChannel == byChan; });
    // Going on with its own unfinished block comes before the quota test, as that block is not yet
    // counted as stored.
    if (t.pBlk) return t;
    // b: a free block of the group while the channel is under its quota
    const uint64_t Q = pInst->aqwQuota[nGrp][byChan];
    // Only finished or failed blocks count here. With a quota worth three blocks, a channel with
    // two stored may take a free one; with three stored it has to recycle.
    if (Q == RPD_NO_QUOTA || blkmgr_stored_bytes(pInst, nGrp, byChan) < Q) {
        t = PickOldest(pInst, nGrp, [](const TBlkInfo& b) { return b.byState == BLK_STATE_NEW; });
        if (t.pBlk) return t;
    }
    if (!pInst->abOverwrite[nGrp]) return {};
    // c: at or over quota, its own oldest full block; d, e: the oldest block of a channel
    // over its quota, then of a channel without quota; f: its own oldest full block.
    if ((t = PeekChannel(pInst, nGrp, byChan, 0, false)).pBlk) return t;
    if ((t = PeekGroup(pInst, nGrp, 1)).pBlk) return t;
    if ((t = PeekGroup(pInst, nGrp, 2)).pBlk) return t;
    // Reached when no other channel could give up a block. A channel without quota finds nothing
    // here, since level 3 needs one; its own blocks were already candidates at level 2.
    return PeekChannel(pInst, nGrp, byChan, 3, false);
}

// blkmgr_block_alloc returns just the block, so its partition is looked up again by id. A null
// block gives a pick with both pointers null.
TPick FindPick(TRpdInstance* pInst, TBlkInfo* pBlk) {
    return {pBlk && pBlk->wPartId < 128 ? pInst->apPart[pBlk->wPartId].get() : nullptr, pBlk};
}
}  // namespace

uint64_t blkmgr_stored_bytes(TRpdInstance* pInst, int nGrp, uint8_t byChan) {
    uint64_t T = 0;
    for (auto& pPart : pInst->apPart) {
        // Skips the same partitions as Writable, so the total covers the space from which blocks
        // can be picked.
        if (!pPart || pPart->byDiskGrpId != nGrp || pPart->ReadOnly() || pPart->bRemoving) continue;
        for (const TBlkInfo& b : pPart->vecBlk)
            if (b.byChannel == byChan && (b.bError || (!b.bWriting && b.byState == BLK_STATE_CLOSED)))
                T += pPart->tInfo.tPartDesInfo.dwBlkSize;
    }
    // Each counted block adds its full size, however much data it holds. A failed block counts
    // even while being written; a partly written one does not.
    return T;
}

TBlkInfo* blkmgr_block_alloc(TRpdInstance* pInst, uint8_t byChan, uint8_t byRecType, uint8_t* pbyState, bool bPrealloc,
                             uint32_t dwKey) {
    // The caller must hold mtxBlk, as blkmgr_recorder_get does; the mutex is not recursive, so it
    // must not be taken here. On success the block carries a reference and bWriting until it is
    // put back or its preallocation is dropped.
    RPD_LOG(RPD_LOG_DEBUG, "blkinfo alloc start...\n");
    if (byChan >= MAX_CHANNEL_NUM || byRecType != 0) {
        RPD_LOG(RPD_LOG_ERROR, "dwChanId %d or dwRecType %d invalid\n", byChan, byRecType);
        return nullptr;
    }
    if (pInst->anChanGrp[byChan] < 0) {
        RPD_LOG(RPD_LOG_ERROR, "Chan not attached: %u\n", byChan);
        return nullptr;
    }
    const int nGrp = pInst->anChanGrp[byChan];
    TRpdInstance::TPrealloc* aSlot = pInst->atPrealloc[byChan];
    // A block set aside earlier under this key is looked for before the quota is tested, so it is
    // still granted if the quota has since become 0.
    for (uint32_t i = 0; i < TRpdInstance::MAX_PREALLOC_PER_CHANNEL; ++i) {
        TRpdInstance::TPrealloc& s = aSlot[i];
        if (!s.pBlk || s.dwKey != dwKey) continue;
        TBlkInfo* pBlk = s.pBlk;
        // The saved code is reported because byState may have been reset to BLK_STATE_NEW when the
        // block was set aside.
        if (pbyState) *pbyState = s.byReported;
        // A real allocation takes the block over by clearing the slot; bWriting and the reference
        // pass on to the recorder. A repeated preallocation with the same key gets the same block
        // and leaves the slot as it is.
        if (!bPrealloc) {
            pBlk->bPrealloc = false;
            s = TRpdInstance::TPrealloc{};
        }
        return pBlk;
    }
    // The slot is secured before a block is chosen, so running out of slots leaves every block
    // untouched.
    TRpdInstance::TPrealloc* pSlot = nullptr;
    if (bPrealloc) {
        for (uint32_t i = 0; i < TRpdInstance::MAX_PREALLOC_PER_CHANNEL && !pSlot; ++i)
            if (!aSlot[i].pBlk) pSlot = &aSlot[i];
        if (!pSlot) {
            RPD_LOG(RPD_LOG_ERROR, "need enlarge MAX_PREALLOC_PER_CHANNEL which is %d now\n",
                    int(TRpdInstance::MAX_PREALLOC_PER_CHANNEL));
            return nullptr;
        }
    }
    // A quota of 0 bars the channel altogether. Without this test Choose could still hand it its
    // own partly written block or recycle one from another channel.
    if (pInst->aqwQuota[nGrp][byChan] == 0) {
        RPD_LOG(RPD_LOG_ERROR, "block allocation fail\n");
        return nullptr;
    }
    TPick t = Choose(pInst, nGrp, byChan);
    if (!t.pBlk) {
        RPD_LOG(RPD_LOG_ERROR, "block allocation fail\n");
        return nullptr;
    }
    TBlkInfo& b = *t.pBlk;
    if (uint16_t wRet = blkmgr_ref_locked(pInst, b)) {
        RPD_LOG(RPD_LOG_ERROR, "blkinfo_ref faild: %hu\n", wRet);
        // Marking the block keeps PickOldest from choosing it again at the next call. This call
        // gives up without trying another block.
        b.bError = true;
        return nullptr;
    }
    // The code tells the recorder what it got: 0 a free block, 1 a block whose old content is
    // given up, 2 its own partly written block to go on with.
    uint8_t byReported = 0;
    if (b.byState == BLK_STATE_INUSE) byReported = b.byChannel == byChan ? 2 : 1;
    if (b.byState == BLK_STATE_CLOSED) byReported = 1;
    // The slot must take the old state and channel before the lines below overwrite them, as
    // blkmgr_prealloc_drop puts them back from here.
    if (pSlot) {
        *pSlot = {&b, b.byState, b.byChannel, byReported, dwKey};
        b.bPrealloc = true;
    }
    b.bWriting = true;
    b.byChannel = byChan;
    if (byReported == 1) b.byState = BLK_STATE_NEW;  // the old content is given up from now on
    if (pbyState) *pbyState = byReported;
    RPD_LOG(RPD_LOG_INFO, "blkinfo [%s:%d] %salloced for channel %d\n", t.pPart->tInfo.strPath.c_str(), int(b.dwBlkId),
            bPrealloc ? "pre" : "", byChan);
    return &b;
}

// Undoes a preallocation and tells whether there was one. It does not release the block's
// reference; that is left to the caller, as in blkmgr_block_deprealloc. Needs mtxBlk held.
bool blkmgr_prealloc_drop(TRpdInstance* pInst, TBlkInfo& b) {
    if (!b.bPrealloc) return false;
    for (auto& aSlot : pInst->atPrealloc)
        for (auto& s : aSlot)
            if (s.pBlk == &b) {
                // If channel 2 had set aside a full block of channel 5, the block read as channel
                // 2 and new; it now becomes channel 5's full block again and counts toward that
                // channel's stored bytes.
                b.byChannel = s.byChannel;
                b.byState = s.byState;
                s = TRpdInstance::TPrealloc{};
                b.bPrealloc = b.bWriting = false;
                return true;
            }
    // Without a slot the earlier channel and state are unknown, so just the flags are cleared.
    RPD_LOG(RPD_LOG_ERROR, "deprealloc block incorrupt!");
    b.bPrealloc = b.bWriting = false;
    return true;
}

uint16_t blkmgr_block_deprealloc(TRpdInstance* pInst, uint32_t dwKey, uint8_t byChan) {
    if (byChan >= MAX_CHANNEL_NUM) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    for (auto& s : pInst->atPrealloc[byChan]) {
        if (!s.pBlk || s.dwKey != dwKey) continue;
        // The reference is bound to the block itself, so it stays usable after the drop has
        // cleared the slot.
        TBlkInfo& b = *s.pBlk;
        blkmgr_prealloc_drop(pInst, b);
        blkmgr_unref_locked(pInst, b);
        return RPD_OK;
    }
    return RPD_ERR_NO_PREALLOC;
}

uint16_t blkmgr_recorder_get(TRpdInstance* pInst, uint32_t dwKey, uint8_t byChan, TBlkGrant& g) {
    std::lock_guard<std::mutex> lk(pInst->mtxBlk);
    uint8_t byState = 0;
    TPick t = FindPick(pInst, blkmgr_block_alloc(pInst, byChan, 0, &byState, false, dwKey));
    // Any refusal comes out as RPD_ERR_DISK_FULL, including a detached channel or a quota of 0.
    if (!t.pBlk || !t.pPart) return RPD_ERR_DISK_FULL;
    TBlkInfo& b = *t.pBlk;
    const tPartDesInfo& d = t.pPart->tInfo.tPartDesInfo;
    g.wPartId = b.wPartId;
    g.dwBlkId = b.dwBlkId;
    // This is the code from the allocation (0, 1 or 2), not the block's own byState.
    g.byState = byState;
    g.byTag = b.byTag;
    g.byVersion = t.pPart->tInfo.byVersion;
    g.dwFrmDataSize = d.dwFrmDataSize;
    g.dwFrmIdxSize = d.dwFrmIdxSize;
    // The partition's index area is shared out evenly: 6400 bytes over 100 blocks give 64 each,
    // and a partition with no blocks gives 0.
    g.dwIntelSize = d.dwBlkNr ? uint32_t(d.qwIntelIdxSize / d.dwBlkNr) : 0;
    g.dwAlign = t.pPart->tInfo.dwAlignSize;
    g.dwBlkSize = d.dwBlkSize;
    g.byDiskId = t.pPart->byDiskId;
    g.pPart = t.pPart;
    return RPD_OK;
}

namespace {
// Block ids double as indexes into vecBlk, so the ids of a grant lead back to the same entry. Both
// callers hold mtxBlk.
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
    // Valid between blkmgr_recorder_get and blkmgr_recorder_put, while the recorder owns the
    // block.
    RPD_ASSERT(b->bWriting);
    b->dwStartTime = dwStart;
    b->dwEndTime = dwEnd;
    b->byTag = byTag;
    // Once set, the flag stays for later updates without the bit, until blkmgr_recorder_put takes
    // it from the entry.
    b->bHasIntel = b->bHasIntel || (byFlag & 1) != 0;
    if (b->bStopped) {
        // Its partition is being removed: the recorder gives the block back and moves on.
        b->byChannel = byChan;
        b->byState = BLK_STATE_INUSE;
        RPD_LOG(RPD_LOG_WARN, "partition %s has stopped\n", pInst->apPart[wPid]->tInfo.strPath.c_str());
        return RPD_ERR_PART_STOPPED;
    }
    if (b->byChannel != byChan) RPD_LOG(RPD_LOG_INFO, "channel id changed %d -> %d\n", b->byChannel, byChan);
    b->byChannel = byChan;
    // A newly granted or recycled block turns from new to partly written with its first update.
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
    // The finished index entry e replaces what the updates had set. The channel is the exception:
    // it comes from the argument.
    b->byState = blkidx_state(e);
    // A block marked failed is not picked again, yet it goes on counting toward its channel's
    // quota.
    b->bError = (e[2] & 0x80) != 0;
    b->byTag = blkidx_tag(e);
    b->dwGeneration = blkidx_generation(e);
    b->dwStartTime = blkidx_start(e);
    b->dwEndTime = blkidx_end(e);
    b->bHasIntel = blkidx_has_intel(e);
    b->byChannel = byChan;
    // From here PickOldest may choose the block again, ranked by the generation just stored.
    b->bWriting = false;
    RPD_LOG(RPD_LOG_DEBUG, "blkinfo [%d:%d] put end\n", wPid, int(dwBid));
    // Releases the reference taken in blkmgr_block_alloc.
    blkmgr_unref_locked(pInst, *b);
    return RPD_OK;
}
