// Reading block-space files, and the listing and dump commands.
#include "rpd_blockspace.h"

#include "base/byte_order.h"

#include "rpd_log.h"
#include "rpd_store_internal.h"
#include "platform/osapi/osapi.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Finds the block whose partition identifier pair and block id match the request, requires dwCount
// used files in a row from req.dwFirst, then reads them with one AreaRead. pbyBuf must hold
// dwCount * bs.dwFileSize bytes. The function locks bs.mtx itself, so a caller must not already
// hold that non-recursive mutex. It stays locked through the read, which keeps pb valid and the
// bitmap unchanged for others that take the lock.
uint16_t blockspace_bf_read(CBlockSpace& bs, const TBsReadReq& req, uint32_t dwCount, uint8_t* pbyBuf) {
    TRpdInstance* pInst = rpi_get(0);
    if (!pInst || !pbyBuf) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(bs.mtx);
    const TBsBlock* pb = nullptr;
    CRpdPartition* pPart = nullptr;
    // The search covers normal, bad and error blocks alike, so files in a bad or error block can
    // still be read. The first match wins.
    for (auto& vec : bs.avecBlk) {
        for (const TBsBlock& b : vec) {
            CRpdPartition* p = blkmgr_part(pInst, b.wPartId);
            // Blocks carry the short partition number while the request carries the identifier
            // pair, so each number is resolved first. A block whose partition does not resolve is
            // skipped.
            if (p && p->tInfo.dwPartId0 == req.dwPartId0 && p->tInfo.dwPartId1 == req.dwPartId1 &&
                b.dwBlkId == req.dwBlkId) {
                pb = &b, pPart = p;
                break;
            }
        }
        // The inner break leaves one list only; this one ends the search across the lists.
        if (pb) break;
    }
    if (!pb) {
        RPD_LOG(RPD_LOG_ERROR, "read part:%X-%X blkid:%d not exist\n", req.dwPartId0, req.dwPartId1, int(req.dwBlkId));
        return RPD_ERR_BS_NO_BLOCK;
    }
    // Counts used files from the first one up to the first gap. With dwFirst 10, dwCount 4 and
    // file 12 free, n stops at 2 and the whole request is refused, with nothing read. Used()
    // answers false past the bitmap's 16384 bits, so a range running over its end also stops here.
    uint32_t n = 0;
    while (n < dwCount && pb->Used(req.dwFirst + n)) ++n;
    if (n != dwCount) {
        RPD_LOG(RPD_LOG_ERROR, "files is not contiguous up to %d, but is %d. Param: %u %u %u\n", int(dwCount), int(n),
                BS_BITMAP_LEN * 8, req.dwFirst, dwCount);
        return RPD_ERR_BS_NOT_CONTIGUOUS;
    }
    // File n starts at n * dwFileSize in the block's area: file 3 of size 0x1000 lies at 0x3000.
    // The cast widens the offset before the multiplication, so it cannot wrap at 32 bits.
    return pPart->AreaRead(AREA_BLKSPACE, req.dwBlkId, uint64_t(req.dwFirst) * bs.dwFileSize, pbyBuf,
                           dwCount * bs.dwFileSize);
}

namespace {
// Counts from the bitmap instead of deriving the number from dwFree, so the listing shows two
// independent figures that can be compared.
uint32_t UsedBits(const TBsBlock& b) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < b.dwMini; ++i) n += b.Used(i);
    return n;
}

// Each row reads a full 16 bytes, so nLen must be a multiple of 16; the 2048-byte bitmap gives 128
// rows. A row takes 12 characters of offset, 40 of hex and 16 of text, which fits sz with its
// final zero.
void HexDump(const uint8_t* p, uint32_t nLen) {
    for (uint32_t off = 0; off < nLen; off += 16) {
        char sz[128];
        int k = snprintf(sz, sizeof(sz), "  %.8x: ", off);
        // Loading the pairs big-endian keeps the digits in byte order: bytes 12 34 print as 1234.
        for (uint32_t i = 0; i < 16; i += 2)
            k += snprintf(sz + k, sizeof(sz) - size_t(k), "%4.4x ", LoadBe16(p + off + i));
        for (uint32_t i = 0; i < 16; ++i) sz[k++] = isprint(p[off + i]) ? char(p[off + i]) : '.';
        sz[k] = 0;
        OsApi_Printf(1, 0, "%s\n", sz);
    }
}
}  // namespace

void rpdbs(uint32_t dwType, uint32_t bDump) {
    OsApi_Printf(1, 0, "3 block type: normal(read,write,remove,export), badblock(read,remove,export), error(read)\n");
    TRpdInstance* pInst = rpi_get(0);
    if (!pInst) return;
    // Lock order is the instance's mtxBs first, then the block space's mtx. rpdbsfile takes them
    // in the same order through blockspace_bf_read; reversing it in one place could deadlock.
    std::lock_guard<std::mutex> lkt(pInst->mtxBs);
    if (pInst->vecBs.empty()) return;
    CBlockSpace& bs = *pInst->vecBs[0];
    std::lock_guard<std::mutex> lk(bs.mtx);
    if (bs.avecBlk[0].empty() && bs.avecBlk[1].empty() && bs.avecBlk[2].empty()) return;
    OsApi_Printf(1, 0, "BlockSpace:%s FixFileSize:0x%X Free:0x%X normal:%d badblock:%d error:%d ", bs.strName.c_str(),
                 bs.dwFileSize, bs.dwFree, int(bs.avecBlk[0].size()), int(bs.avecBlk[1].size()),
                 int(bs.avecBlk[2].size()));
    // nCurrent is -1 when no block is being filled, so the sign is tested before the cast to
    // size_t. Both branches finish the line begun above.
    if (bs.nCurrent >= 0 && size_t(bs.nCurrent) < bs.avecBlk[0].size())
        OsApi_Printf(1, 0, "curPart:%d curBlkId:%d\n", bs.avecBlk[0][size_t(bs.nCurrent)].wPartId,
                     int(bs.avecBlk[0][size_t(bs.nCurrent)].dwBlkId));
    else
        OsApi_Printf(1, 0, "\n");
    for (uint32_t t = 0; t < 3; ++t) {
        if (dwType <= 2 && t != dwType) continue;
        for (const TBsBlock& b : bs.avecBlk[t]) {
            const uint32_t dwUsed = UsedBits(b);
            if (t == BS_NORMAL) {
                OsApi_Printf(1, 0, "[normal] partid:%-2d blkid:%-4d miniblocks:%d free:%d used:%d currbit:%d\n",
                             b.wPartId, int(b.dwBlkId), int(b.dwMini), int(b.dwFree), int(dwUsed), int(b.dwCurBit));
                if (bDump) HexDump(b.abyBitmap, BS_BITMAP_LEN);
            } else {
                OsApi_Printf(1, 0, "[%s] partid:%-2d blkid:%-4d miniblocks:%d free:%d used:%d\n",
                             t == BS_BAD ? "bad" : "error", b.wPartId, int(b.dwBlkId), int(b.dwMini), int(b.dwFree),
                             int(dwUsed));
            }
        }
    }
}

void rpdbsfile(uint32_t dwPartId, uint32_t dwBlkId, uint32_t dwFile, uint32_t dwSpace) {
    const char* szDump = "dump4rpdfile";
    FILE* f = fopen(szDump, "wb");
    if (!f) {
        OsApi_Printf(1, 0, "open %s fail\n", szDump);
        return;
    }
    // Closes the dump file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> guard(f, fclose);
    TRpdInstance* pInst = rpi_get(0);
    if (!pInst) return;
    std::lock_guard<std::mutex> lkt(pInst->mtxBs);
    // Space 0 is the one number accepted, matching the vecBs[0] used below.
    if (dwSpace != 0 || pInst->vecBs.empty()) {
        OsApi_Printf(1, 0, "blockspace %d not exist\n", int(dwSpace));
        return;
    }
    CRpdPartition* pPart = blkmgr_part(pInst, dwPartId);
    if (!pPart) {
        OsApi_Printf(1, 0, "partition %d not exist\n", int(dwPartId));
        return;
    }
    CBlockSpace& bs = *pInst->vecBs[0];
    TBsReadReq req;
    req.dwPartId0 = pPart->tInfo.dwPartId0;
    req.dwPartId1 = pPart->tInfo.dwPartId1;
    req.dwBlkId = dwBlkId;
    req.dwFirst = dwFile;
    const uint32_t dwLen = bs.dwFileSize;
    // aligned_alloc wants a size that is a multiple of the alignment, so the length is rounded up:
    // 5000 bytes become 8192. A file size of 0 leaves pv null and is reported below as
    // RPD_ERR_NOMEM.
    void* pv = dwLen ? aligned_alloc(4096, (dwLen + 4095) / 4096 * 4096) : nullptr;
    std::unique_ptr<void, void (*)(void*)> buf(pv, free);
    uint16_t wRet = pv ? blockspace_bf_read(bs, req, 1, static_cast<uint8_t*>(pv)) : uint16_t(RPD_ERR_NOMEM);
    if (wRet) {
        OsApi_Printf(1, 0, "batch file read fail %d\n", wRet);
        return;
    }
    // Writes the file's own length, without the padding added by the rounding.
    if (fwrite(pv, 1, dwLen, f) != dwLen)
        OsApi_Printf(1, 0, "dump file for partition:%s blk:%d file:%d fail\n", pPart->tInfo.strPath.c_str(),
                     int(dwBlkId), int(dwFile));
}
