// Status of the store: one partition's counts, and pages of the free and the busy blocks.
#include "rpd_log.h"
#include "rpd_store_internal.h"

#include <algorithm>

namespace {
// Answers status queries by packing the store's in-memory block records into a fixed-size
// response. rpdata2_status_query checks the request, finds the instance, takes the block manager's
// lock and lets PartStatus or BlockList fill a private buffer, which reaches the caller only on
// success. Both builders walk the partitions and block records directly, so they need that lock
// for their whole run. A list page is a 12-byte header and up to 100 records of 23 bytes, which
// fills the response exactly: 12 + 100 * 23 = 2312.
constexpr uint32_t STATUS_LEN = 2312, LIST_MAX = 100, LIST_REC = 23, LIST_OFF = 12;
// A block list record's kind byte and flags word.
constexpr uint8_t kKindTypeMask = 0x3F, kKindIntel = 0x40, kKindLocked = 0x80;
constexpr uint16_t kFlagsUsedMask = 0xFFF, kFlagPrealloc = 0x1000, kFlagWriting = 0x2000, kFlagReadOnly = 0x4000;
constexpr uint8_t kBlkTypeChannelIndex = 1;  // blocks of this type are never free for records

uint16_t PartStatus(TRpdInstance* pInst, const TRpdStatusReq& r, uint8_t* a) {
    if (r.wPartId >= 128 || !pInst->apPart[r.wPartId]) {
        RPD_LOG(RPD_LOG_ERROR, "partition id %d invalid\n", r.wPartId);
        return RPD_ERR_PARAM;
    }
    const CRpdPartition& p = *pInst->apPart[r.wPartId];
    const tPartDesInfo& d = p.tInfo.tPartDesInfo;
    a[0] = p.tInfo.byVersion;
    // At most 255 characters and the terminating zero fit, so a longer path is cut and never runs
    // into the flag at 257.
    snprintf(reinterpret_cast<char*>(a + 1), 256, "%s", p.tInfo.strPath.c_str());
    a[257] = p.tInfo.bFileIO ? 1 : 0;
    a[258] = p.bRemoving ? 1 : 0;
    a[259] = p.ReadOnly() ? 1 : 0;
    uint32_t dwRefs = 0, dwFree = 0, dwBusy = 0, dwUsed = 0, dwUsing = 0, dwErr = 0;
    // References and writers are counted before the error test, states after it. A faulty block
    // with 2 references that is being written adds 2 to dwRefs, 1 to dwUsing and 1 to dwErr, but
    // nothing to the free, busy or used counts.
    for (const TBlkInfo& b : p.vecBlk) {
        dwRefs += b.wUsedCount;
        dwUsing += b.bWriting ? 1 : 0;
        if (b.bError) {
            ++dwErr;
            RPD_LOG(RPD_LOG_INFO, "type:%u,id:%u\n", unsigned(b.byType), b.dwBlkId);
            continue;
        }
        dwFree += b.byState == BLK_STATE_NEW && b.byType != kBlkTypeChannelIndex;
        dwBusy += b.byState == BLK_STATE_INUSE;
        dwUsed += b.byState == BLK_STATE_CLOSED;
    }
    StoreLe32(a + 260, dwRefs);
    StoreLe64(a + 264, d.qwPartSize);
    StoreLe32(a + 272, rpd_nominal_blksize(d.dwBlkSize, p.tInfo.dwAlignSize));
    StoreLe32(a + 276, d.dwBlkNr);
    StoreLe32(a + 280, 0);
    StoreLe32(a + 284, dwFree);
    StoreLe32(a + 288, dwBusy);
    StoreLe32(a + 292, dwUsed);
    StoreLe32(a + 296, dwUsing);
    StoreLe32(a + 300, dwErr);
    return RPD_OK;
}

// Free blocks by disk group, or busy blocks by disk group, channel and generation.
uint16_t BlockList(TRpdInstance* pInst, const TRpdStatusReq& r, bool bBusy, uint8_t* a) {
    std::vector<std::pair<const CRpdPartition*, const TBlkInfo*>> vec;
    for (uint32_t g = 0; g < 32; ++g) {
        // Marks where this group's blocks begin, so the sort below touches only them and the
        // groups stay in ascending order.
        size_t nGroup = vec.size();
        for (auto& pPart : pInst->apPart)
            if (pPart && pPart->byDiskGrpId == g)
                for (const TBlkInfo& b : pPart->vecBlk)
                    if (!b.bError && b.byState == (bBusy ? BLK_STATE_INUSE : BLK_STATE_NEW))
                        vec.emplace_back(pPart.get(), &b);
        if (bBusy)
            std::stable_sort(vec.begin() + long(nGroup), vec.end(), [](const auto& x, const auto& y) {
                if (x.second->byChannel != y.second->byChannel) return x.second->byChannel < y.second->byChannel;
                return rpd_gen_before(x.second->dwGeneration, y.second->dwGeneration);
            });
    }
    // The header lets a caller page on: with 250 matches and dwStart 200 it carries 250, 200 and a
    // count of 50. A dwStart at or past the end gives a count of 0 and still RPD_OK.
    StoreLe32(a, uint32_t(vec.size()));
    StoreLe32(a + 4, r.dwStart);
    uint32_t n = 0;
    for (size_t i = r.dwStart; i < vec.size() && n < LIST_MAX; ++i, ++n) {
        const TBlkInfo& b = *vec[i].second;
        uint8_t* e = a + LIST_OFF + n * LIST_REC;
        e[0] = vec[i].first->byDiskId;
        StoreLe16(e + 1, b.wPartId);
        StoreLe16(e + 3, uint16_t(b.dwBlkId));
        e[5] = b.byChannel;
        e[6] = uint8_t(b.byState | (b.bError ? 0x80 : 0));
        e[7] = b.byTag;
        e[8] = uint8_t((b.byType & kKindTypeMask) | (b.bHasIntel ? kKindIntel : 0) | (b.bLocked ? kKindLocked : 0));
        const bool bRo = vec[i].first->ReadOnly();
        // Capping keeps a large count out of the flag bits, which start at 0x1000: 5000 references
        // go out as 4095.
        StoreLe16(e + 9,
                  uint16_t((std::min<uint32_t>(b.wUsedCount, kFlagsUsedMask)) | (b.bPrealloc ? kFlagPrealloc : 0) |
                           (b.bWriting ? kFlagWriting : 0) | (bRo ? kFlagReadOnly : 0)));
        StoreLe32(e + 11, b.dwStartTime);
        StoreLe32(e + 15, b.dwEndTime);
        StoreLe32(e + 19, b.dwGeneration);
    }
    StoreLe32(a + 8, n);
    return RPD_OK;
}
}  // namespace

uint16_t rpdata2_status_query(uint32_t dwMode, const TRpdStatusReq* ptReq, uint8_t* pbyResp) {
    if (!ptReq || !pbyResp) {
        RPD_LOG(RPD_LOG_ERROR, "ptReq or ptResp is NULL\n");
        return RPD_ERR_PARAM;
    }
    // Cleared before the mode is checked, so a refused request leaves zeros and not old data;
    // pbyResp must have room for 2312 bytes.
    memset(pbyResp, 0, STATUS_LEN);
    if (dwMode > 2) {
        RPD_LOG(RPD_LOG_ERROR, "rpdata status query mode %d invalid\n", int(dwMode));
        return RPD_ERR_PARAM;
    }
    TRpdInstance* pInst = rpi_get(ptReq->byRpId);
    if (!pInst) {
        RPD_LOG(RPD_LOG_ERROR, "rp instance %d invalid\n", ptReq->byRpId);
        return RPD_ERR_PARAM;
    }
    std::vector<uint8_t> vec(STATUS_LEN, 0);
    uint16_t wRet;
    {
        std::lock_guard<std::mutex> lk(pInst->mtxBlk);
        wRet = dwMode == 0 ? PartStatus(pInst, *ptReq, vec.data()) : BlockList(pInst, *ptReq, dwMode == 2, vec.data());
    }
    if (!wRet) memcpy(pbyResp, vec.data(), STATUS_LEN);
    return wRet;
}
