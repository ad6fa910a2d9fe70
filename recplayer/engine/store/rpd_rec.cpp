// Recorders: frames of a channel written into the store without a copy. A recorder holds
// one block; frames go to the block's frame-data area straight from the caller's buffer in
// 4096-aligned pieces, their 32-byte entries gather in an index buffer and go to the block's
// frame-index area in whole pages, and the block-index entry follows every write cycle.
// On RAID partitions (alignment other than 4096) run mode 1 writes frame data in whole
// stripes at stripe-aligned offsets, and run mode 2 writes the frame index, the intelligent
// index and the block-index entry in whole stripes as well.
#include "rpd_log.h"
#include "rpd_store_internal.h"
#include "rpd_timer.h"

#include <algorithm>

namespace {
constexpr uint32_t PAGE = 4096;
constexpr uint32_t IDX_FLUSH = 24 * 1024;  // frame-index entries gathered before a write
constexpr uint32_t IDX_BUF = IDX_FLUSH + PAGE;
constexpr uint32_t SPACE_WARN = 0xF00000;  // free frame-data space that raises event 3
constexpr uint32_t REC_TIMER_MS = 25000;
constexpr uint32_t IDX_SKIP = 0x6000;  // frame-index area skipped after a failed write
constexpr uint32_t GOP_RESERVE = 0x302000;
constexpr uint32_t MAX_REC_SECONDS = 0xFC00;
constexpr uint32_t MAX_REC_ENTRIES = 0xF0000;
constexpr uint32_t BAK_BUF = 0x300000;
constexpr uint32_t BAK_GOP_RESERVE = 0x301000;
constexpr uint32_t STRIPE_BUF_MAX = 2u << 20;  // index buffers in stripe index mode

uint32_t Up(uint64_t v, uint32_t a) { return uint32_t((v + a - 1) / a * a); }
uint32_t Down(uint32_t v, uint32_t a) { return v / a * a; }

enum EIdxMode { IDX_PERIODIC, IDX_CLOSE, IDX_RECCHANGE, IDX_TIMER };
constexpr uint32_t INTEL_LEN = 64;
enum EUpdType { UPD_NORMAL = 0, UPD_NEWREC = 1, UPD_CLOSED = 2 };

// What one frame-index write put on disk.
struct TIdxWritten {
    uint32_t n = 0;         // entries
    uint32_t s = 0, t = 0;  // times of the first and the last
    uint64_t d = 0;         // frame-data bytes they cover
    uint32_t i = 0;         // new intelligent entries
    bool bMotion = false;   // one of them saw motion
};
}  // namespace

struct TRecCtx {
    bool bOpen = false;
    uint8_t byRecId = 0;
    uint8_t byChannel = 255;
    bool bGopReserve = true;
    // block
    bool bBlock = false;
    TBlkGrant g;
    uint32_t dwUnit = 0;   // data-size unit of a record
    uint32_t dwRecNo = 0;  // record the next entries belong to
    std::vector<uint8_t> vecEntry = std::vector<uint8_t>(BLKIDX_LEN);
    bool bDirty = false, bFresh = false, bNewRec = false;
    uint8_t byMediaType = 0;
    uint32_t dwLastTime = 0;
    // frame data in the caller's buffer and in the block
    uint8_t* pbyBase = nullptr;
    uint32_t dwVldOff = 0;    // first unwritten byte of the buffer
    uint32_t dwBuffUsed = 0;  // bytes appended and not yet written
    uint32_t dwDiskOff = 0;   // write offset in the frame-data area
    uint32_t dwFreeData = 0;
    // stripe-aligned frame data: where the current flush interval's stripe starts, the
    // caller's full-stripe threshold and the flush calls seen (counted up to 3)
    bool bStripeData = false;
    uint32_t dwStripeStart = 0;
    uint32_t dwThreshold = 0;
    uint32_t dwFlushes = 0;
    uint64_t qwWrites = 0, qwFullWrites = 0, qwFullBytes = 0;
    // frame index; in stripe index mode the buffer is the stripe at dwIdxDiskOff and
    // dwIdxReported its bytes already counted in the block-index entry
    bool bStripeIdx = false;
    uint32_t dwIdxFlush = IDX_FLUSH;
    std::vector<uint8_t> vecIdx = std::vector<uint8_t>(IDX_BUF);
    uint32_t dwIdxUsed = 0, dwIdxAssigned = 0, dwIdxDiskOff = 0, dwFreeIdx = 0, dwIdxReported = 0;
    uint32_t dwSkipped = 0;  // entries of frame-index area skipped after failed writes
    // intelligent index: one 64-byte entry per second, gathered in a page (a stripe in
    // stripe index mode) written as one unit
    bool bIntelStore = false;  // the store keeps intelligent indexes
    bool bIntel = false;       // and this block has one
    uint32_t dwIntelUnit = PAGE;
    std::vector<uint8_t> vecIntel = std::vector<uint8_t>(PAGE);
    uint32_t dwIntelUsed = 0, dwIntelReported = 0, dwIntelDiskOff = 0, dwFreeIntel = 0;
    uint8_t abyCur[INTEL_LEN] = {};
    bool bCurKey = false;
    uint32_t dwCurIntelTime = 0;  // second of the last key frame
    uint16_t wSecs = 0;           // seconds recorded since it
    uint32_t dwLastPos = 0;       // frame-index position of the last frame
    // statistics
    uint64_t qwFrames = 0, qwBytes = 0;
    uint32_t dwBlocks = 0;
    uint32_t dwWarn = SPACE_WARN;
    TRpdRecAttr tAttr;
    // Backup writer: frames are copied into a buffer of its own, which always starts anew.
    bool bBak = false;
    std::unique_ptr<uint8_t[]> pBakRaw;
    uint8_t* pbyBak = nullptr;  // 4096-aligned, BAK_BUF usable bytes
};

TRpdInstance::TRpdInstance() {
    std::fill(std::begin(anChanGrp), std::end(anChanGrp), int8_t(-1));
    std::fill(std::begin(abOverwrite), std::end(abOverwrite), true);
    for (auto& aq : aqwQuota) std::fill(std::begin(aq), std::end(aq), RPD_NO_QUOTA);
}

TRpdInstance::~TRpdInstance() = default;

void rpd_rec_init(TRpdInstance* pInst) {
    pInst->vecRec.clear();
    for (uint32_t i = 0; i < pInst->tParam.dwMaxRecNum; ++i) {
        pInst->vecRec.push_back(std::make_unique<TRecCtx>());
        pInst->vecRec.back()->byRecId = uint8_t(i);
    }
    pInst->pTimer = std::make_unique<CRpdTimer>(uint8_t(pInst->tParam.dwType), [pInst](uint32_t dwId) {
        if (pInst->tParam.dwType == INSTANCE_BAK)
            bak_timer_update_inst(pInst, uint8_t(dwId));
        else
            rec_timer_update_inst(pInst, uint8_t(dwId));
    });
}

namespace {
void Event(TRpdInstance* pInst, const TRecCtx& c, uint32_t dwEvent, uint16_t wPercent) {
    if (pInst->tParam.dwType != INSTANCE_REC || !pInst->tParam.pfEvent) return;
    TRpdEventInfo t{};
    t.dwRecId = c.byRecId;
    t.dwChannel = c.byChannel;
    if (dwEvent != RPD_EVENT_SPACE_LOW) {
        t.wDiskId = c.g.byDiskId;
        t.wPartId = c.g.wPartId;
        t.dwBlkId = c.g.dwBlkId;
        t.wPercent = wPercent;
        std::lock_guard<std::mutex> lk(pInst->mtxBlk);
        if (c.g.byDiskId < pInst->vecDisks.size())
            snprintf(t.szDiskPath, sizeof(t.szDiskPath), "%s", pInst->vecDisks[c.g.byDiskId].c_str());
        if (c.g.pPart) snprintf(t.szPartPath, sizeof(t.szPartPath), "%s", c.g.pPart->tInfo.strPath.c_str());
    }
    pInst->tParam.pfEvent(dwEvent, &t);
}

// ---- block-index entry ----
uint16_t WriteEntryCopies(TRecCtx& c) {
    CRpdPartition* p = c.g.pPart;
    uint8_t* e = c.vecEntry.data();
    // In stripe index mode the entry is written as its whole slot (one alignment unit); the
    // CRC covers the first 4096 bytes either way.
    const uint32_t dwSlot = c.bStripeIdx ? rpd_blkidx_slot(p->tInfo) : BLKIDX_LEN;
    std::vector<uint8_t> out(std::max<uint32_t>(dwSlot, BLKIDX_LEN), 0);
    uint32_t dwLen = dwSlot;
    auto seal = [&] {
        if (c.g.byVersion == 1) {
            std::fill(out.begin(), out.end(), 0);
            layout_blkidx_convert(1, e, out.data(), 3, 1);
            out[0] = 1;
            dwLen = BLKIDX_LEN_V1;
            rpd_crc16_seal(out.data(), dwLen);
            return;
        }
        memcpy(out.data(), e, BLKIDX_LEN);
        rpd_crc16_seal(out.data(), BLKIDX_LEN);
    };
    seal();
    const bool bV1 = c.g.byVersion == 1;
    if (p->AreaWrite(AREA_BLKIDX_M, c.g.dwBlkId, 0, out.data(), dwLen)) {
        RPD_LOG(RPD_LOG_ERROR, bV1 ? "W M b i err\n" : "WM b i err\n");
        e[2] |= 0x80;
        seal();
        if (bV1) RPD_LOG(RPD_LOG_ERROR, "[r_b_w] w mindex faild\n");
        if (p->AreaWrite(AREA_BLKIDX_S, c.g.dwBlkId, 0, out.data(), dwLen)) {
            if (bV1)
                RPD_LOG(RPD_LOG_ERROR, "W M/S b i err,vlost\n");
            else
                RPD_LOG(RPD_LOG_ERROR, "W M/S b i err,v lost,P: %u,B: %u\n", c.g.wPartId, c.g.dwBlkId);
            return RPD_ERR_BLKIDX_WRITE;
        }
        RPD_LOG(RPD_LOG_WARN, "[r_b_w] w m faild,sindex ok P: %u, B: %u\n", c.g.wPartId, c.g.dwBlkId);
        return RPD_OK;
    }
    if (p->AreaWrite(AREA_BLKIDX_S, c.g.dwBlkId, 0, out.data(), dwLen))
        RPD_LOG(RPD_LOG_WARN, "[r_b_w] w s faild P: %u, B: %u\n", c.g.wPartId, c.g.dwBlkId);
    return RPD_OK;
}

uint16_t WriteEntry(TRpdInstance* pInst, TRecCtx& c) {
    if (!c.bDirty) return RPD_OK;
    c.bDirty = false;
    c.bFresh = false;
    uint32_t dwGen = 0;
    blkmgr_genid_get(pInst, &dwGen);
    StoreLe32(&c.vecEntry[8], dwGen);
    RPD_LOG(RPD_LOG_DEBUG, "Write BlockIndex, recCount=%d\n", int(blkidx_rec_count(c.vecEntry.data())));
    return WriteEntryCopies(c);
}

// Reads the entry of a partly written block: 0 when the master copy is good, 9023 otherwise
// (the entry then carries the error flag).
uint16_t ReadBusyEntry(TRecCtx& c) {
    CRpdPartition* p = c.g.pPart;
    const uint32_t dwLen = c.g.byVersion == 1 ? BLKIDX_LEN_V1 : BLKIDX_LEN;
    std::vector<uint8_t> raw(BLKIDX_LEN, 0);
    auto good = [&](ERpdArea a) {
        return p->AreaRead(a, c.g.dwBlkId, 0, raw.data(), dwLen) == RPD_OK && rpd_crc16(raw.data(), dwLen) == 0;
    };
    auto take = [&] {
        std::fill(c.vecEntry.begin(), c.vecEntry.end(), 0);
        if (dwLen == BLKIDX_LEN_V1)
            layout_blkidx_convert(0, raw.data(), c.vecEntry.data(), 1, 3);
        else
            memcpy(c.vecEntry.data(), raw.data(), BLKIDX_LEN);
    };
    if (good(AREA_BLKIDX_M)) {
        take();
        return RPD_OK;
    }
    RPD_LOG(RPD_LOG_ERROR, "Get a busy block, but can't read the BlockIndex\n");
    if (good(AREA_BLKIDX_S)) {
        take();
        c.vecEntry[2] |= 0x80;
        RPD_LOG(RPD_LOG_ERROR, "[rec_block_malloc] read mindex faild read sindex Ok,bid:%u,pid:%u,wRet:%u,wCrc:%u\n",
                c.g.dwBlkId, c.g.wPartId, 0u, 0u);
    } else {
        std::fill(c.vecEntry.begin(), c.vecEntry.end(), 0);
        c.vecEntry[2] = 0x80;
        RPD_LOG(RPD_LOG_ERROR, "[rec_block_malloc] read mindex sindex all  faild,bid:%u,pid:%u,wRet:%u,wCrc:%u\n",
                c.g.dwBlkId, c.g.wPartId, 0u, 0u);
    }
    return RPD_ERR_BLKIDX_READ;
}

// Prepares the block-index entry of a granted block by its state; the used sizes of a
// continued block are handed back.
uint16_t PrepareEntry(TRecCtx& c, uint32_t& dwIdxUsed, uint32_t& dwDataUsed, uint32_t& dwIntelUsed) {
    dwIdxUsed = dwDataUsed = dwIntelUsed = 0;
    if (c.g.byVersion < 1 || c.g.byVersion > 3) {
        RPD_LOG(RPD_LOG_ERROR, "ver %d error\n", c.g.byVersion);
        return RPD_ERR_PARAM;
    }
    uint8_t* e = c.vecEntry.data();
    if (c.g.byState == 0 || c.g.byState == 1) {
        std::fill(c.vecEntry.begin(), c.vecEntry.end(), 0);
        e[0] = c.g.byVersion;
        e[1] = c.byChannel;
        e[24] = uint8_t(c.g.byTag + (c.g.byState == 1 ? 1 : 0));
        if (c.g.byVersion != 1) e[BLKIDX_OFF_EXTRA_FLAG] = 1;
        if (c.g.byState == 1 && WriteEntryCopies(c)) {
            // The old records are gone once the new entry is written.
            RPD_LOG(RPD_LOG_ERROR, "[rec_block_malloc] write mindex faild\n");
            e[2] |= 0x80;
            return RPD_ERR_BLKIDX_WRITE;
        }
        return RPD_OK;
    }
    if (c.g.byState != 2) {
        RPD_LOG(RPD_LOG_ERROR, "Get a undefined block\n");
        return RPD_ERR_PARAM;
    }
    uint16_t wRet = ReadBusyEntry(c);
    if (wRet) return wRet;
    if (blkidx_version(e) < 1 || blkidx_version(e) > 3) {
        RPD_LOG(RPD_LOG_ERROR, "rsbv2 unsorpported version: %u:%u P: %u B: %u\n", blkidx_version(e), c.g.byVersion,
                c.g.wPartId, c.g.dwBlkId);
        return RPD_ERR_NO_AREA;
    }
    uint32_t n = std::min<uint32_t>(blkidx_rec_count(e), c.g.byVersion == 1 ? BLKIDX_MAX_REC_V1 : BLKIDX_MAX_REC);
    for (uint32_t i = 0; i < n; ++i) {
        dwIdxUsed += uint32_t(blkidx_record(e, i).wFrmIdxUnits) * 512;
        dwIntelUsed += uint32_t(blkidx_record(e, i).wIntelUnits) * INTEL_LEN;
    }
    dwDataUsed = blkidx_video_used(e);
    if (n && dwIntelUsed % PAGE) {
        // The block was left in the middle of an intelligent page: continue on the next page.
        TBlkRecord r = blkidx_record(e, n - 1);
        RPD_LOG(RPD_LOG_WARN,
                "get busy block, crash may happen\n(ori)intell_used:%u,last record's key grid index num:%hu\n",
                dwIntelUsed, r.wIntelUnits);
        const uint32_t dwUp = (PAGE - dwIntelUsed % PAGE) / INTEL_LEN;
        r.wIntelUnits = uint16_t(r.wIntelUnits + dwUp);
        blkidx_set_record(e, n - 1, r, e[BLKIDX_OFF_EXTRA_FLAG] == 1);
        dwIntelUsed = Up(dwIntelUsed, PAGE);
        RPD_LOG(RPD_LOG_WARN, "(modified)intell_used:%u,l_i_num:%hu\n", dwIntelUsed, r.wIntelUnits);
    }
    return RPD_OK;
}

// Run mode 1 and 2 write frame data in stripes on partitions whose alignment is not 4096;
// run mode 2 also writes the indexes in stripes, with buffers of one stripe.
void SetStripeModes(TRpdInstance* pInst, TRecCtx& c) {
    const bool bRaid = c.g.dwAlign != PAGE && c.g.dwAlign % PAGE == 0 && c.g.byVersion == 3;
    c.bStripeData = bRaid && !c.bBak && (pInst->tParam.dwRunMode == 1 || pInst->tParam.dwRunMode == 2);
    c.bStripeIdx = bRaid && pInst->tParam.dwRunMode == 2;
    c.bIntelStore = pInst->tParam.dwIntelIdx != 0;
    const uint32_t dwStripe = std::min(c.g.dwAlign, STRIPE_BUF_MAX);
    c.dwIdxFlush = c.bStripeIdx ? dwStripe : IDX_FLUSH;
    c.vecIdx.assign(c.bStripeIdx ? dwStripe : IDX_BUF, 0);
    c.dwIntelUnit = c.bStripeIdx ? dwStripe : PAGE;
    c.vecIntel.assign(c.dwIntelUnit, 0);
}

// Reads back the partial stripe at the end of a continued block's index area into its
// buffer; the bytes in front of dwUsed from the stripe start.
uint16_t ReadPartialStripe(TRecCtx& c, ERpdArea eArea, uint32_t dwStripeStart, uint32_t dwUsed,
                           std::vector<uint8_t>& vecBuf) {
    const uint32_t n = dwUsed - dwStripeStart;
    if (!n) return RPD_OK;
    return c.g.pPart->AreaRead(eArea, c.g.dwBlkId, dwStripeStart, vecBuf.data(), n);
}

// Sets the frame-index and intelligent-index positions of a newly taken block from the
// sizes its records already use. In stripe index mode a used size inside a stripe keeps
// that stripe's part in the buffer and the write offset moves back to the stripe start.
uint16_t SetIndexContext(TRecCtx& c, uint32_t dwIdxUsed, uint32_t dwIntelUsed) {
    const uint32_t A = c.g.dwAlign;
    c.dwIdxUsed = c.dwIdxAssigned = c.dwIdxReported = 0;
    c.dwIdxDiskOff = dwIdxUsed;
    if (c.bStripeIdx && dwIdxUsed % A) {
        if (dwIdxUsed % PAGE) {
            RPD_LOG(RPD_LOG_ERROR, "[rec_set_blkindex_v2higher]line %d, frame index read size %u err\n", __LINE__,
                    dwIdxUsed % A);
            return RPD_ERR_FRMIDX_READ;
        }
        c.dwIdxDiskOff = Down(dwIdxUsed, A);
        if (ReadPartialStripe(c, AREA_FRMIDX, c.dwIdxDiskOff, dwIdxUsed, c.vecIdx)) {
            RPD_LOG(RPD_LOG_ERROR, "[rec_set_blkindex_v2higher]read frameindex err\n");
            return RPD_ERR_FRMIDX_READ;
        }
        c.dwIdxUsed = c.dwIdxAssigned = c.dwIdxReported = dwIdxUsed - c.dwIdxDiskOff;
        RPD_LOG(RPD_LOG_INFO, "[rec_set_rec_context]frame index ajust flush frame index:%u disk off:%u align:%u\n",
                c.dwIdxUsed, c.dwIdxDiskOff, A);
    }
    if (c.bStripeIdx && c.dwIdxDiskOff % A)
        RPD_LOG(RPD_LOG_ERROR, "[rec_set_rec_context]frm idx disk offset fatal error off:%u align:%u ver id:%d\n",
                c.dwIdxDiskOff, A, c.byRecId);
    c.dwFreeIdx = c.g.dwFrmIdxSize > c.dwIdxDiskOff ? c.g.dwFrmIdxSize - c.dwIdxDiskOff : 0;

    c.bIntel = c.bIntelStore && c.g.byVersion >= 2 && c.g.dwIntelSize >= c.dwIntelUnit;
    RPD_LOG(RPD_LOG_DEBUG, "[rec_set_rec_context]intelli:all size=%u,used=%u, round_4k:%u\n", c.g.dwIntelSize,
            dwIntelUsed, Up(dwIntelUsed, PAGE));
    c.dwIntelUsed = c.dwIntelReported = 0;
    c.dwIntelDiskOff = dwIntelUsed;
    if (c.bIntel && c.bStripeIdx && dwIntelUsed % A) {
        c.dwIntelDiskOff = Down(dwIntelUsed, A);
        if (ReadPartialStripe(c, AREA_INTEL_M, c.dwIntelDiskOff, dwIntelUsed, c.vecIntel)) {
            RPD_LOG(RPD_LOG_ERROR, "[rec_set_blkindex_v2higher]read key frameindex err\n");
            return RPD_ERR_INTEL_READ;
        }
        c.dwIntelUsed = c.dwIntelReported = dwIntelUsed - c.dwIntelDiskOff;
        RPD_LOG(RPD_LOG_INFO,
                "[rec_set_rec_context]key frame index ajust used key frame index:%u disk off:%u align:%u\n",
                c.dwIntelUsed, c.dwIntelDiskOff, A);
    }
    c.dwFreeIntel = c.g.dwIntelSize > c.dwIntelDiskOff ? c.g.dwIntelSize - c.dwIntelDiskOff : 0;
    return RPD_OK;
}

uint16_t TakeBlock(TRpdInstance* pInst, TRecCtx& c) {
    if (c.bBlock) return RPD_ERR_HAVE_BLOCK;
    for (int nTry = 0; nTry < 4; ++nTry) {
        c.g = TBlkGrant{};
        uint16_t wRet = blkmgr_recorder_get(pInst, c.byRecId, c.byChannel, c.g);
        if (wRet == RPD_ERR_DISK_FULL) {
            RPD_LOG(RPD_LOG_ERROR, "The disk is Full\n");
            return RPD_ERR_DISK_FULL;
        }
        if (wRet) continue;
        RPD_LOG(RPD_LOG_INFO, "ver:%d,Part:%d, Block:%d, state:%d, tag:%d CID %d\n", c.g.byVersion, c.g.wPartId,
                int(c.g.dwBlkId), c.g.byState, c.g.byTag, c.byChannel);
        SetStripeModes(pInst, c);
        uint32_t dwIdxUsed = 0, dwDataUsed = 0, dwIntelUsed = 0;
        if (PrepareEntry(c, dwIdxUsed, dwDataUsed, dwIntelUsed)) {
            blkmgr_recorder_put(pInst, c.byChannel, c.g.wPartId, c.g.dwBlkId, c.vecEntry.data());
            continue;
        }
        c.dwUnit = rpd_datasize_unit(rpd_nominal_blksize(c.g.dwBlkSize, c.g.dwAlign));
        c.bBlock = true;
        c.bDirty = false;
        c.bFresh = true;
        c.bNewRec = true;
        c.dwLastTime = 0;
        c.dwRecNo = blkidx_rec_count(c.vecEntry.data());
        RPD_LOG(RPD_LOG_DEBUG, "[block_malloc] change block and new a Record, index:%u\n", c.dwRecNo);
        c.dwSkipped = 0;
        if (SetIndexContext(c, dwIdxUsed, dwIntelUsed)) {
            c.bBlock = false;
            blkmgr_recorder_put(pInst, c.byChannel, c.g.wPartId, c.g.dwBlkId, c.vecEntry.data());
            continue;
        }
        const uint32_t dwDataAlign = c.bStripeData ? c.g.dwAlign : PAGE;
        uint32_t dwOff = Up(dwDataUsed, dwDataAlign);
        if (dwOff != dwDataUsed) {
            if (c.bStripeData)
                RPD_LOG(RPD_LOG_INFO, "[rec_set_rec_context]block disk offset adjust (%u --> %u).stripe size:%u\n",
                        dwDataUsed, dwOff, dwDataAlign);
            else
                RPD_LOG(RPD_LOG_INFO, "[rec_set_rec_context]block disk offset adjust (%u --> %u) ver id:%d\n",
                        dwDataUsed, dwOff, c.byRecId);
        }
        c.dwDiskOff = dwOff;
        c.dwFreeData = c.g.dwFrmDataSize > dwOff ? c.g.dwFrmDataSize - dwOff : 0;
        c.dwStripeStart = dwOff;
        memset(c.abyCur, 0, sizeof(c.abyCur));
        c.bCurKey = false;
        ++c.dwBlocks;
        Event(pInst, c, RPD_EVENT_BLOCK_NEW, 0);
        return RPD_OK;
    }
    return RPD_ERR_DISK_FULL;
}

uint16_t GiveBack(TRpdInstance* pInst, TRecCtx& c) {
    if (!c.bBlock) {
        RPD_LOG(RPD_LOG_WARN, "when block free, but no Block\n");
        return 1;
    }
    const uint8_t* e = c.vecEntry.data();
    uint16_t wPct = 100;
    if (blkidx_state(e) == BLK_STATE_CLOSED && c.g.dwFrmDataSize)
        wPct = uint16_t(uint64_t(blkidx_video_used(e)) * 100 / c.g.dwFrmDataSize);
    // The event goes first: the partition may go with the block's last reference.
    Event(pInst, c, RPD_EVENT_BLOCK_PUT, wPct);
    blkmgr_recorder_put(pInst, c.byChannel, c.g.wPartId, c.g.dwBlkId, e);
    c.bBlock = false;
    c.g.pPart = nullptr;
    return RPD_OK;
}

// ---- frame data ----
void SpaceWarning(TRpdInstance* pInst, TRecCtx& c, uint32_t dwFreeBefore) {
    if (dwFreeBefore > c.dwWarn && c.dwFreeData <= c.dwWarn) {
        RPD_LOG(RPD_LOG_INFO, "[r%d]before:%X thresh:%X after:%X chanid:%d\n", c.byRecId, dwFreeBefore, c.dwWarn,
                c.dwFreeData, c.byChannel);
        Event(pInst, c, RPD_EVENT_SPACE_LOW, 0);
    }
}

// One piece of frame data to write: from the caller's buffer at dwFrom, dwSize bytes at
// the data offset dwAt; the new frames begin at dwStart, and a success moves the write
// offset by dwAdvance (a failed attempt skips dwSkip when at least dwSkipNeed is free).
struct TDataWrite {
    uint32_t dwFrom = 0, dwSize = 0, dwAt = 0, dwStart = 0, dwAdvance = 0, dwSkip = 0;
    uint64_t qwSkipNeed = 0;
};

// The buffered frames are out of the buffer: written, or dropped after a failure (their
// entries become invalid), so that the next frames' positions start behind them.
void PassBuffered(TRecCtx& c, bool bFlushCall) {
    c.dwVldOff = bFlushCall ? 0 : c.dwVldOff + c.dwBuffUsed;
    c.dwBuffUsed = 0;
}

uint16_t WriteDataPiece(TRpdInstance* pInst, TRecCtx& c, bool bFlushCall, const TDataWrite& t, uint32_t& dwStart) {
    const uint32_t dwFreeBefore = c.dwFreeData;
    auto advance = [&] { PassBuffered(c, bFlushCall); };
    uint32_t dwAt = t.dwAt;
    for (int nTry = 1; nTry <= 3; ++nTry) {
        // A write that does not advance rewrites a stripe the recorder already passed.
        const bool bFits = t.dwAdvance == 0 || std::max(t.dwSize, t.dwAdvance) <= c.dwFreeData;
        uint16_t wRet = bFits ? c.g.pPart->AreaWrite(AREA_FRMDATA, c.g.dwBlkId, dwAt, c.pbyBase + t.dwFrom, t.dwSize)
                              : uint16_t(RPD_ERR_IO_RANGE);
        if (!wRet) {
            dwStart = dwAt + (t.dwStart - t.dwAt);
            c.dwDiskOff += t.dwAdvance;
            c.dwFreeData -= t.dwAdvance;
            advance();
            SpaceWarning(pInst, c, dwFreeBefore);
            return RPD_OK;
        }
        RPD_LOG(RPD_LOG_ERROR, "w t d error times=%d\n", nTry);
        if (c.bBak)
            RPD_LOG(RPD_LOG_ERROR, "%d-%d\n", c.byRecId, nTry);
        else
            RPD_LOG(RPD_LOG_ERROR, "%d-%d,ptr_h:%p,vld_data_off:%u,ptr:%p,data_used:%d\n", c.byRecId, nTry,
                    static_cast<void*>(c.pbyBase), c.dwVldOff, static_cast<void*>(c.pbyBase + t.dwFrom),
                    int(c.dwBuffUsed));
        if (c.dwFreeData >= t.qwSkipNeed && t.dwSkip) {
            c.dwDiskOff += t.dwSkip;
            c.dwFreeData -= t.dwSkip;
            dwAt += t.dwSkip;
        }
    }
    advance();
    return RPD_ERR_DATA_WRITE;
}

// Stripe-aligned frame data. Once the caller has flushed twice and its buffer fits a stripe
// (threshold), the frames of a flush interval go to one stripe, written whole from the
// interval's start each time; other writes take 4096-rounded pieces and move the write
// offset on to the next stripe.
uint16_t WriteDataStripe(TRpdInstance* pInst, TRecCtx& c, bool bFlushCall, uint32_t& dwStart) {
    const uint32_t A = c.g.dwAlign;
    if (c.dwDiskOff % A) {
        RPD_LOG(RPD_LOG_ERROR, "[stripe write]align error, CID:%d, w_off:%u, align:%u", c.byChannel, c.dwDiskOff, A);
        PassBuffered(c, bFlushCall);
        return RPD_ERR_ALIGN;
    }
    ++c.qwWrites;
    TDataWrite t;
    const bool bFull = A >= c.dwThreshold && c.dwFlushes >= 2 &&
                       (c.dwDiskOff == c.dwStripeStart || c.dwDiskOff == c.dwStripeStart + A);
    if (bFull) {
        // The whole interval from the buffer's start: its bytes grow from call to call.
        t.dwSize = Up(uint64_t(c.dwVldOff) + c.dwBuffUsed, PAGE);
        if (t.dwSize > A) {
            RPD_LOG(RPD_LOG_ERROR, "write data size %u > aligned size %u\n", t.dwSize, A);
            PassBuffered(c, bFlushCall);
            return RPD_ERR_STRIPE;
        }
        t.dwAt = c.dwStripeStart;
        t.dwStart = c.dwStripeStart + c.dwVldOff;
        t.dwAdvance = c.dwDiskOff == c.dwStripeStart ? A : 0;  // the stripe is passed once
        ++c.qwFullWrites;
        c.qwFullBytes += t.dwSize;
    } else {
        t.dwFrom = Down(c.dwVldOff, PAGE);
        const uint32_t dwLead = c.dwVldOff - t.dwFrom;
        t.dwSize = Up(uint64_t(dwLead) + c.dwBuffUsed, PAGE);
        t.dwAt = c.dwDiskOff;
        t.dwStart = c.dwDiskOff + dwLead;
        t.dwAdvance = Up(t.dwSize, A);
    }
    // A failed attempt skips the size rounded up to the stripe plus two sizes (kept on a
    // stripe boundary).
    t.dwSkip = Up(uint64_t(Up(t.dwSize, A)) + 2ull * t.dwSize, A);
    t.qwSkipNeed = t.dwSkip;
    rpd_log_typed(9, RPD_LOG_DEBUG, __func__, __LINE__,
                  "[stripe write]cid:%d align_size:%u\ndisk       : w_off:%u  w_size:%u  disk_off:%u  "
                  "cvr_disk_off:%u  w_off%%align=%u\nrtp buffer : w_pos:%u  ori_pos:%u  vld_data_off:%u\n"
                  "data_buff_used:%u\n",
                  c.byChannel, A, t.dwAt, t.dwSize, c.dwDiskOff, c.dwStripeStart, t.dwAt % A, t.dwFrom, 0u, c.dwVldOff,
                  c.dwBuffUsed);
    uint16_t wRet = WriteDataPiece(pInst, c, bFlushCall, t, dwStart);
    rpd_log_typed(10, RPD_LOG_DEBUG, __func__, __LINE__,
                  "channel_id:%d  total_write_nr:%u  full_write_nr:%u  full_write_data:%llu  valid data:%llu\n",
                  c.byChannel, uint32_t(c.qwWrites), uint32_t(c.qwFullWrites), (unsigned long long)c.qwFullBytes,
                  (unsigned long long)c.qwBytes);
    return wRet;
}

// Writes out the buffered frames; dwStart receives where in the frame-data area they begin.
uint16_t WriteData(TRpdInstance* pInst, TRecCtx& c, bool bFlushCall, uint32_t& dwStart) {
    dwStart = 0;
    if (c.bBak) bFlushCall = true;
    if (!c.dwBuffUsed || !c.pbyBase) {
        if (bFlushCall) c.dwVldOff = 0;
        return RPD_OK;
    }
    if (c.bStripeData) return WriteDataStripe(pInst, c, bFlushCall, dwStart);
    if (c.dwDiskOff % PAGE) {
        RPD_LOG(RPD_LOG_ERROR, "[rec_data_write_4KAlign]dwDiskOff:%u\n", c.dwDiskOff);
        PassBuffered(c, bFlushCall);
        return RPD_ERR_ALIGN;
    }
    TDataWrite t;
    t.dwFrom = Down(c.dwVldOff, PAGE);
    const uint32_t dwLead = c.dwVldOff - t.dwFrom;
    t.dwSize = Up(uint64_t(dwLead) + c.dwBuffUsed, PAGE);
    t.dwAt = c.dwDiskOff;
    t.dwStart = c.dwDiskOff + dwLead;
    t.dwAdvance = t.dwSize;
    t.dwSkip = 2 * t.dwSize;
    t.qwSkipNeed = 3ull * t.dwSize;
    if (c.bBak) {
        // The backup writer steps over a whole buffer's worth of a failing area.
        t.dwSkip = BAK_BUF;
        t.qwSkipNeed = uint64_t(c.dwBuffUsed) + BAK_BUF;
        RPD_LOG(RPD_LOG_DEBUG, "frame data disk off=%u\n", t.dwAt);
    }
    rpd_log_typed(9, RPD_LOG_DEBUG, __func__, __LINE__,
                  "[4K write]cid:%d\ndisk       : w_off:%u  w_size:%u\nrtp buffer : w_pos:%u  ori_pos:%u  "
                  "vld_data_off:%u\ndata_buff_used:%u\n",
                  c.byChannel, t.dwAt, t.dwSize, t.dwFrom, 0u, c.dwVldOff, c.dwBuffUsed);
    return WriteDataPiece(pInst, c, bFlushCall, t, dwStart);
}

// After a flush call the caller's buffer starts anew: a new flush interval (and stripe).
void FlushCalled(TRecCtx& c) {
    if (!c.bStripeData) return;
    c.dwStripeStart = c.dwDiskOff;
    c.dwFlushes = std::min<uint32_t>(c.dwFlushes + 1, 3);
}

// Gives the entries appended since the last data write their positions, or marks them
// invalid when that write failed.
void AssignPositions(TRecCtx& c, bool bOk, uint32_t dwStart) {
    uint32_t dwPos = dwStart;
    for (uint32_t o = c.dwIdxAssigned; o < c.dwIdxUsed; o += FRMIDX_LEN) {
        TFrameIndexData t;
        frmidx_parse(&c.vecIdx[o], t);
        if (t.Type() != FRMIDX_TYPE_FRAME) continue;
        if (bOk) {
            t.startPos = dwPos;
            dwPos += t.posLen;
        } else {
            t.byType = FRMIDX_TYPE_INVALID;
            t.startPos = t.posLen = 0;
        }
        frmidx_build(t, &c.vecIdx[o]);
    }
    c.dwIdxAssigned = c.dwIdxUsed;
}

// ---- frame index ----
// Pads the buffered entries with pad entries up to the next page (closing a record).
void PadFrameIndex(TRecCtx& c) {
    if (!c.dwIdxUsed || c.dwIdxUsed % PAGE == 0) return;
    TFrameIndexData pad;
    frmidx_parse(&c.vecIdx[c.dwIdxUsed - FRMIDX_LEN], pad);
    pad.byType = FRMIDX_TYPE_PAD;
    pad.startPos = pad.posLen = 0;
    while (c.dwIdxUsed % PAGE) {
        frmidx_build(pad, &c.vecIdx[c.dwIdxUsed]);
        c.dwIdxUsed += FRMIDX_LEN;
    }
    c.dwIdxAssigned = c.dwIdxUsed;
}

// Counts the entries of vecIdx[dwFrom, dwTo) into what a write put on disk.
void CountWritten(const TRecCtx& c, uint32_t dwFrom, uint32_t dwTo, TIdxWritten& w) {
    bool bFirst = true;
    for (uint32_t o = dwFrom; o < dwTo; o += FRMIDX_LEN) {
        TFrameIndexData t;
        frmidx_parse(&c.vecIdx[o], t);
        if (bFirst) w.s = t.dwSecond, bFirst = false;
        w.t = std::max(w.t, t.dwSecond);
        w.d += t.Type() == FRMIDX_TYPE_FRAME ? t.posLen : 0;
    }
    w.n = (dwTo - dwFrom) / FRMIDX_LEN;
}

// Stripe index mode: the buffer is the stripe at dwIdxDiskOff and is written whole each time
// (its unwritten tail as zeros). Whole pages not yet counted are reported; a full stripe,
// or a closed block, moves on to the next stripe.
uint16_t WriteFrameIndexStripe(TRecCtx& c, EIdxMode eMode, TIdxWritten& w) {
    const uint32_t A = c.dwIdxFlush;
    if (eMode != IDX_PERIODIC) PadFrameIndex(c);
    const uint32_t dwReport = Down(c.dwIdxUsed, PAGE);
    if (dwReport <= c.dwIdxReported) return RPD_OK;
    if (c.dwIdxDiskOff % c.g.dwAlign) {
        RPD_LOG(RPD_LOG_ERROR, "[frmidx_write_stripealign]align error,CID:%d, w_off:%u, w_size:%u, align:%u\n",
                c.byChannel, c.dwIdxDiskOff, A, c.g.dwAlign);
        return RPD_ERR_ALIGN;
    }
    memset(c.vecIdx.data() + c.dwIdxUsed, 0, A - c.dwIdxUsed);
    for (int nTry = 1; nTry <= 3; ++nTry) {
        uint16_t wRet = A <= c.dwFreeIdx
                            ? c.g.pPart->AreaWrite(AREA_FRMIDX, c.g.dwBlkId, c.dwIdxDiskOff, c.vecIdx.data(), A)
                            : uint16_t(RPD_ERR_IO_RANGE);
        if (!wRet) {
            CountWritten(c, c.dwIdxReported, dwReport, w);
            c.dwIdxReported = dwReport;
            if (c.dwIdxUsed == A || eMode == IDX_CLOSE) {
                c.dwIdxDiskOff += A;
                c.dwFreeIdx -= A;
                c.dwIdxUsed = c.dwIdxAssigned = c.dwIdxReported = 0;
                std::fill(c.vecIdx.begin(), c.vecIdx.end(), 0);
            }
            return RPD_OK;
        }
        RPD_LOG(RPD_LOG_ERROR, "stripe write all, write frame index error times:%d errCode:%d size:%u\n", nTry, wRet,
                A);
        // The rest of this stripe becomes an empty record; the entries not yet counted move
        // to the next stripe and a new record follows.
        if (c.dwFreeIdx >= 2ull * A) {
            c.dwSkipped += (A - c.dwIdxReported) / FRMIDX_LEN;
            memmove(c.vecIdx.data(), c.vecIdx.data() + c.dwIdxReported, c.dwIdxUsed - c.dwIdxReported);
            c.dwIdxUsed -= c.dwIdxReported;
            c.dwIdxAssigned = c.dwIdxUsed;
            c.dwIdxReported = 0;
            memset(c.vecIdx.data() + c.dwIdxUsed, 0, A - c.dwIdxUsed);
            c.dwIdxDiskOff += A;
            c.dwFreeIdx -= A;
        }
        c.dwRecNo += 2;
    }
    RPD_LOG(RPD_LOG_ERROR, "stripe write all and clear data, write frame index error times:%d errCode:%d size:%u\n", 3,
            int(RPD_ERR_FRMIDX_WRITE), A);
    c.dwIdxUsed = c.dwIdxAssigned = c.dwIdxReported = 0;
    return RPD_ERR_FRMIDX_WRITE;
}

uint16_t WriteFrameIndex(TRecCtx& c, EIdxMode eMode, TIdxWritten& w) {
    w = TIdxWritten{};
    if (c.dwIdxUsed > c.dwIdxAssigned) {
        RPD_LOG(RPD_LOG_WARN, "when write frame item, all video havn't been flushed\n");
        c.dwIdxUsed = c.dwIdxAssigned;
    }
    if (c.bStripeIdx) return WriteFrameIndexStripe(c, eMode, w);
    uint32_t dwLen = 0;
    if (eMode == IDX_PERIODIC) {
        dwLen = Down(c.dwIdxUsed, PAGE);
    } else {
        PadFrameIndex(c);
        dwLen = c.dwIdxUsed;
    }
    if (!dwLen) return RPD_OK;
    for (int nTry = 1; nTry <= 3; ++nTry) {
        uint16_t wRet = dwLen <= c.dwFreeIdx
                            ? c.g.pPart->AreaWrite(AREA_FRMIDX, c.g.dwBlkId, c.dwIdxDiskOff, c.vecIdx.data(), dwLen)
                            : uint16_t(RPD_ERR_IO_RANGE);
        if (!wRet) {
            CountWritten(c, 0, dwLen, w);
            c.dwIdxDiskOff += dwLen;
            c.dwFreeIdx -= dwLen;
            memmove(c.vecIdx.data(), c.vecIdx.data() + dwLen, c.dwIdxUsed - dwLen);
            c.dwIdxUsed -= dwLen;
            c.dwIdxAssigned -= dwLen;
            return RPD_OK;
        }
        RPD_LOG(RPD_LOG_ERROR, "1 r_w_f e ts=%d,bid:%u,pid:%u,diskoff:%u\n", nTry, c.g.dwBlkId, c.g.wPartId,
                c.dwIdxDiskOff);
        // The skipped area becomes an empty record and a new record follows it.
        if (c.dwFreeIdx >= uint64_t(dwLen) + IDX_SKIP) {
            c.dwIdxDiskOff += IDX_SKIP;
            c.dwFreeIdx -= IDX_SKIP;
            c.dwSkipped += IDX_SKIP / FRMIDX_LEN;
        }
        c.dwRecNo += 2;
    }
    c.dwIdxUsed = c.dwIdxAssigned = 0;
    return RPD_ERR_FRMIDX_WRITE;
}

// ---- intelligent index ----
// Writes the unit of intelligent entries (a page, or a stripe in stripe index mode):
// periodically once it is full, by the timer padded (kept to be written again as it grows),
// at a close or record change padded and passed up to the next page; a full unit moves on.
uint16_t WriteIntel(TRecCtx& c, EIdxMode eMode, TIdxWritten& w) {
    const uint32_t U = c.dwIntelUnit;
    if (!c.bIntel || c.dwIntelUsed == 0 || (c.dwIntelUsed == c.dwIntelReported && eMode == IDX_TIMER)) return RPD_OK;
    if (eMode == IDX_PERIODIC && c.dwIntelUsed < U) return RPD_OK;
    if (c.dwFreeIntel < U) return RPD_ERR_NO_AREA;
    if (c.bStripeIdx && c.dwIntelDiskOff % c.g.dwAlign) {
        RPD_LOG(RPD_LOG_ERROR, "[keyfrmidx_write_stripealign]align error,CID:%d, w_off:%u, w_size:%u, align:%u\n",
                c.byChannel, c.dwIntelDiskOff, U, c.g.dwAlign);
        return RPD_ERR_ALIGN;
    }
    memset(c.vecIntel.data() + c.dwIntelUsed, 0, U - c.dwIntelUsed);
    uint16_t wRet = c.g.pPart->AreaWrite(AREA_INTEL_M, c.g.dwBlkId, c.dwIntelDiskOff, c.vecIntel.data(), U);
    if (wRet) RPD_LOG(RPD_LOG_ERROR, "ver %d,write_mintellindex error %d\n", c.g.byVersion, wRet);
    if (c.g.byVersion == 2) {
        uint16_t wS = c.g.pPart->AreaWrite(AREA_INTEL_S, c.g.dwBlkId, c.dwIntelDiskOff, c.vecIntel.data(), U);
        if (wS) {
            RPD_LOG(RPD_LOG_ERROR, "ver %d,write s intell index,wRet:%d\n", c.g.byVersion, wS);
            return wS == RPD_ERR_NO_AREA ? wS : uint16_t(RPD_ERR_INTEL_WRITE);
        }
        wRet = 0;
    }
    if (wRet) return wRet;
    for (uint32_t o = c.dwIntelReported; o < c.dwIntelUsed; o += INTEL_LEN)
        w.bMotion = w.bMotion || (c.vecIntel[o + 12] & 1);
    w.i += (c.dwIntelUsed - c.dwIntelReported) / INTEL_LEN;
    c.dwIntelReported = c.dwIntelUsed;
    if (eMode != IDX_TIMER) c.dwIntelUsed = c.dwIntelReported = Up(c.dwIntelUsed, PAGE);
    if (c.dwIntelUsed >= U) {
        c.dwIntelDiskOff += U;
        c.dwFreeIntel -= U;
        c.dwIntelUsed = c.dwIntelReported = 0;
    }
    return RPD_OK;
}

// Accounts a frame in the entry of its second; a new second finishes the entry before.
void IntelAccount(TRecCtx& c, const TRpdFrameInfo& f, uint32_t dwPos) {
    uint8_t* e = c.abyCur;
    const uint32_t dwSec = f.m_dwTimeSecond;
    if (LoadLe32(e) != dwSec) {
        if (LoadLe32(e) && c.dwIntelUsed + INTEL_LEN <= c.dwIntelUnit) {
            StoreLe16(e + 8, uint16_t(LoadLe32(e) - std::min(LoadLe32(e), c.dwCurIntelTime)));
            StoreLe16(e + 10, c.wSecs);
            if (!c.bCurKey) StoreLe32(e + 4, c.dwLastPos);
            const bool bMoved = std::any_of(e + 13, e + 19, [](uint8_t b) { return b != 0; });
            e[12] = uint8_t((e[12] & 0xFE) | (bMoved ? 1 : 0));
            rpd_log_typed(6, RPD_LOG_DEBUG, __func__, __LINE__, "[rec_Intellindex_buf]chanID:%d, byMoved=%d\n",
                          c.byChannel, bMoved ? 1 : 0);
            memcpy(c.vecIntel.data() + c.dwIntelUsed, e, INTEL_LEN);
            c.dwIntelUsed += INTEL_LEN;
        }
        if (dwSec < c.dwCurIntelTime)
            RPD_LOG(RPD_LOG_WARN, "[rec_In_buf]chanID:%u,err st:%u, cur_intelli_time:%u\n", c.byChannel, dwSec,
                    c.dwCurIntelTime);
        memset(e, 0, INTEL_LEN);
        StoreLe32(e, dwSec);
        c.bCurKey = false;
        ++c.wSecs;
    }
    if (f.byKey) {
        c.wSecs = 0;
        c.dwCurIntelTime = dwSec;
        c.bCurKey = true;
        StoreLe32(e + 4, dwPos);
    }
    if (f.pbyMotionMask)
        for (int k = 0; k < 6; ++k) e[13 + k] |= f.pbyMotionMask[k];
    e[12] = uint8_t((e[12] & 1) | (rpd_resolution_code(c.g.byVersion, f.wWidth, f.wHeight) << 1));
    c.dwLastPos = dwPos;
}

// ---- block-index entry update ----
void UpdateEntry(TRecCtx& c, bool bFail, EUpdType eType, const TIdxWritten& w) {
    uint8_t* e = c.vecEntry.data();
    if (bFail) {
        c.bDirty = true;
        e[2] |= 0x80;
        RPD_LOG(RPD_LOG_ERROR, "[r_b_u]blk err\n");
    }
    auto setState = [&](uint8_t s) { e[2] = uint8_t((e[2] & 0x80) | s); };
    if (eType == UPD_CLOSED) {
        c.bDirty = true;
        setState(BLK_STATE_CLOSED);
    }
    auto endRecord = [&] {
        // A time jump or a full record starts the next record even when nothing was left
        // to write for this one.
        if (eType == UPD_NEWREC) {
            c.bNewRec = true;
            c.dwLastTime = 0;
            c.dwRecNo = blkidx_rec_count(e);
        }
    };
    if (w.n == 0 && w.i == 0) {
        endRecord();
        return;
    }
    const uint32_t dwMax = c.g.byVersion == 1 ? BLKIDX_MAX_REC_V1 : BLKIDX_MAX_REC;
    uint32_t dwCount = blkidx_rec_count(e);
    if (dwCount > dwMax - (c.dwSkipped ? 2 : 0) - (c.bNewRec ? 1 : 0)) return;
    c.bDirty = true;
    setState(eType == UPD_CLOSED ? BLK_STATE_CLOSED : BLK_STATE_INUSE);
    const bool bExtra = e[BLKIDX_OFF_EXTRA_FLAG] == 1;
    auto addRecord = [&](const TBlkRecord& r) {
        blkidx_set_record(e, dwCount, r, bExtra);
        ++dwCount;
        StoreLe16(e + 3, uint16_t((LoadLe16(e + 3) & ~0x3FF) | dwCount));
    };
    TBlkRecord attr;
    attr.dwVideoRate = c.tAttr.dwVideoRate & 0xFFFFFF;
    attr.dwAudioRate = c.tAttr.dwAudioRate & 0xFFFFFF;
    attr.byChanFlags = uint8_t((c.tAttr.byChanFlags & 7) | (((c.tAttr.byChanFlags >> 3) & 1) << 7));
    if (c.dwSkipped || c.bNewRec || dwCount == 0) {
        if (c.dwSkipped) {
            TBlkRecord empty = attr;
            empty.wFrmIdxUnits = uint16_t(c.dwSkipped / 16);
            addRecord(empty);
            c.dwSkipped = 0;
        }
        TBlkRecord r = attr;
        r.dwStartTime = w.s;
        r.byMediaType = c.byMediaType;
        addRecord(r);
        c.bNewRec = false;
        if (blkidx_start(e) == 0 || blkidx_start(e) > w.s) StoreLe32(e + 12, w.s);
    }
    TBlkRecord r = blkidx_record(e, dwCount - 1);
    r.wFrmIdxUnits = uint16_t(r.wFrmIdxUnits + w.n / 16);
    r.wIntelUnits = uint16_t(r.wIntelUnits + w.i);
    if (w.bMotion) r.byFlags |= 1;
    if (r.byFlags & 0x7F) e[7] = 1;
    if (c.dwUnit) r.wDataUnits = uint16_t(r.wDataUnits + w.d / c.dwUnit);
    if (r.dwStartTime == 0) r.dwStartTime = w.s;
    if (blkidx_start(e) == 0) StoreLe32(e + 12, w.s);
    if (w.t > r.dwStartTime + uint32_t(r.wDuration)) {
        if (w.t - r.dwStartTime > 0xFFFF) {
            RPD_LOG(RPD_LOG_WARN,
                    "new end time[%u] is too large, difference from record startime[%u] exceed max timelen\n", w.t,
                    r.dwStartTime);
            r.wDuration = 0xFFFF;
        } else {
            r.wDuration = uint16_t(w.t - r.dwStartTime);
        }
    } else if (w.n) {
        RPD_LOG(RPD_LOG_DEBUG, "new end time[%d] is less than Record end time[%d]\n", int(w.t),
                int(r.dwStartTime + uint32_t(r.wDuration)));
    }
    blkidx_set_record(e, dwCount - 1, r, bExtra);
    if (c.dwDiskOff % PAGE) RPD_LOG(RPD_LOG_ERROR, "error pBlockIndex->dwVideoUsed:%u\n", c.dwDiskOff);
    StoreLe32(e + 20, c.dwDiskOff);
    if (w.t > blkidx_end(e)) StoreLe32(e + 16, w.t);
    endRecord();
}

// ---- appending ----
uint32_t FrameSize(const TRpdFrameInfo& f) {
    return FRMHDR_LEN_V1 + f.dwVideoLen1 + f.dwVideoLen2 + f.dwAudioLen1 + f.dwAudioLen2;
}

void Append(TRpdInstance* pInst, TRecCtx& c, TRpdFrameInfo& f, uint32_t F) {
    (void)pInst;
    uint8_t* h = f.pbyHdrSpace;
    memset(h, 0, FRMHDR_LEN_V1);
    h[0] = uint8_t((f.byKey ? 1 : 0) | (1 << 1));
    h[3] = f.byMediaType;
    StoreLe16(h + 4, f.wWidth);
    StoreLe16(h + 6, f.wHeight);
    StoreLe32(h + 8, f.FrameId);
    StoreLe16(h + 12, f.wVideoPkts);
    StoreLe16(h + 14, f.wAudioPkts);
    StoreLe32(h + 16, f.dwVideoLen1 + f.dwVideoLen2);
    StoreLe32(h + 20, f.dwAudioLen1 + f.dwAudioLen2);
    c.dwBuffUsed += F;
    TFrameIndexData t;
    t.byChannelID = c.byChannel;
    t.byRecordId = uint8_t(c.dwRecNo);
    t.byVerFlags = uint8_t((c.g.byVersion & 0x3F) | ((f.dwIdxFlag1 & 1) << 6) | ((f.dwIdxFlag2 & 1) << 7));
    t.byType = uint8_t(FRMIDX_TYPE_FRAME | (f.byKey ? 0x80 : 0));
    t.FrameId = f.FrameId;
    t.dwSecond = f.m_dwTimeSecond;
    t.dwMilliSecond = f.m_dwTimeMilliSecond;
    t.posLen = F;
    t.byTag = blkidx_tag(c.vecEntry.data());
    if (c.bIntel) IntelAccount(c, f, c.dwIdxDiskOff + c.dwIdxUsed);
    frmidx_build(t, &c.vecIdx[c.dwIdxUsed]);
    c.dwIdxUsed += FRMIDX_LEN;
    c.dwLastTime = f.m_dwTimeSecond;
}

TRecCtx* Recorder(TRpdInstance* pInst, uint8_t byRecId) {
    return byRecId < pInst->vecRec.size() ? pInst->vecRec[byRecId].get() : nullptr;
}

// The messages of a write cycle's failures, by who runs it: the failed frame data (and a
// second line for the timers), the failed frame index (likewise) and the intelligent index.
enum EFlushBy { FLUSH_REC_TIMER, FLUSH_BAK_TIMER, FLUSH_REC_STOP, FLUSH_BAK_STOP };
struct TFlushTexts {
    const char *szData, *szData2, *szIdx, *szIdx2, *szIntel;
};
constexpr TFlushTexts kFlushTexts[] = {
    {"[rec_timer_update][RecID %d] Write video data fail, lose some video\n", "[r_t_u][wr]faild ID%d\n",
     "[rec_timer_update][RecID %d] Write frame item fail, lose some video\n", "[r_t_u][wf]faild ID%d\n",
     "[rec_timer_update]chid:%d write intelligent index error:%hu\n"},
    {"[bak_timer_update][RecID %d] Write video data fail, lose some video\n", "[b_t_u][wr]faild ID%d\n",
     "[bak_timer_update][RecID %d] Write frame item fail, lose some video\n", "[b_t_u][wf]faild ID%d\n",
     "[bak_timer_update]chid:%d write intelligent index error:%hu\n"},
    {"[RecID %d]Write video data fail, lose some video\n", nullptr, "Write frame item fail, lose some video\n", nullptr,
     "[rpdata2_rec_stop]chid:%d write intelligent index error:%hu\n"},
    {"[bakID %d]Write video data fail, lose some video\n", nullptr, "Write frame item fail, lose some video\n", nullptr,
     "[rpdata_bak_stop]chid:%d write intelligent index error:%hu\n"},
};

// One write cycle of the periodic update or the stop: data, positions, frame index, entry.
// The entry write's result; `pwFirst` (when given) gets the first failure of the cycle:
// the intelligent index's (1, or 9050 without its area), else that of the frame data, the
// frame index or the entry.
uint16_t FlushAll(TRpdInstance* pInst, TRecCtx& c, EFlushBy eBy, bool bClose, bool& bFail,
                  uint16_t* pwFirst = nullptr) {
    const TFlushTexts& x = kFlushTexts[eBy];
    uint32_t dwStart = 0;
    const uint16_t wData = WriteData(pInst, c, false, dwStart);
    bFail = wData != RPD_OK;
    if (bFail) {
        RPD_LOG(RPD_LOG_ERROR, x.szData, c.byRecId);
        if (x.szData2) RPD_LOG(RPD_LOG_ERROR, x.szData2, c.byRecId);
    }
    AssignPositions(c, !bFail, dwStart);
    TIdxWritten w;
    const uint16_t wIdx = WriteFrameIndex(c, bClose || bFail ? IDX_CLOSE : IDX_PERIODIC, w);
    if (wIdx) {
        RPD_LOG(RPD_LOG_ERROR, x.szIdx, c.byRecId);
        if (x.szIdx2) RPD_LOG(RPD_LOG_ERROR, x.szIdx2, c.byRecId);
        bFail = true;
    }
    const uint16_t wI = WriteIntel(c, bClose || bFail ? IDX_CLOSE : IDX_TIMER, w);
    if (wI && wI != RPD_ERR_NO_AREA) RPD_LOG(RPD_LOG_ERROR, x.szIntel, c.byChannel, wI);
    UpdateEntry(c, bFail, UPD_NORMAL, w);
    const uint16_t wEntry = WriteEntry(pInst, c);
    if (pwFirst) {
        const uint16_t wIntel = wI == RPD_ERR_NO_AREA ? wI : wI ? uint16_t(1) : uint16_t(RPD_OK);
        *pwFirst = wIntel ? wIntel : wData ? wData : wIdx ? wIdx : wEntry;
    }
    return wEntry;
}
}  // namespace

// ---- interface ----
uint16_t rpdata2_rec_start(uint8_t byRpId, uint8_t byRecId, uint8_t byChannel, const TRpdRecAttr* ptAttr) {
    RPD_LOG(RPD_LOG_INFO, "[rpdata2_rec_start]byRpID %d byRecID %d byChannelID %d\n", byRpId, byRecId, byChannel);
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    if (byRecId >= pInst->tParam.dwMaxRecNum) {
        RPD_LOG(RPD_LOG_ERROR, "Recorder ID %d err\n", byRecId);
        return RPD_ERR_PARAM;
    }
    if (byChannel >= pInst->tParam.dwMaxChanNum) {
        RPD_LOG(RPD_LOG_ERROR, "Channel ID %d err\n", byChannel);
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx& c = *Recorder(pInst, byRecId);
    if (c.bOpen) {
        RPD_LOG(RPD_LOG_ERROR, "Channel already opened\n");
        return RPD_ERR_PARAM;
    }
    c.byChannel = byChannel;
    c.bBlock = false;
    c.pbyBase = nullptr;
    c.dwVldOff = c.dwBuffUsed = 0;
    c.dwIdxUsed = c.dwIdxAssigned = 0;
    c.qwFrames = c.qwBytes = 0;
    c.qwWrites = c.qwFullWrites = c.qwFullBytes = 0;
    c.dwFlushes = 0;
    c.dwBlocks = 0;
    c.tAttr = ptAttr ? *ptAttr : TRpdRecAttr{};
    c.bBak = pInst->tParam.dwType == INSTANCE_BAK;
    if (c.bBak && !c.pbyBak) {
        c.pBakRaw.reset(new (std::nothrow) uint8_t[BAK_BUF + 2 * PAGE]);
        if (!c.pBakRaw) {
            RPD_LOG(RPD_LOG_ERROR, "RPMalloc bak data buf(%u) faild\n", BAK_BUF + 2 * PAGE);
            c.byChannel = 255;
            return RPD_ERR_NOMEM;
        }
        c.pbyBak = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(c.pBakRaw.get()) + PAGE - 1) &
                                              ~uintptr_t(PAGE - 1));
    }
    uint16_t wRet = TakeBlock(pInst, c);
    if (wRet) {
        c.byChannel = 255;
        return wRet;
    }
    pInst->pTimer->Send(RPD_TMSG_START, byRecId, REC_TIMER_MS);
    c.bOpen = true;
    c.dwWarn = SPACE_WARN;
    return RPD_OK;
}

uint16_t rpdata_rec_write_no_copy(uint8_t byRpId, uint8_t byRecId, uint8_t* pbyRtpBase, uint32_t dwThreshold,
                                  TRpdFrameInfo* ptFrame, int bFlush) {
    if (!ptFrame) {
        RPD_LOG(RPD_LOG_ERROR, "[r %d]:input Frame is NULL\n", byRecId);
        return RPD_ERR_PARAM;
    }
    if (!bFlush && ptFrame->wVideoPkts == 0 && ptFrame->wAudioPkts == 0) {
        RPD_LOG(RPD_LOG_WARN, "[r %d]vid&aud packs num are all 0\n", byRecId);
        return RPD_OK;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byRecId >= pInst->tParam.dwMaxRecNum) {
        RPD_LOG(RPD_LOG_ERROR, "Recorder ID err\n");
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx& c = *Recorder(pInst, byRecId);
    if (!c.bOpen) {
        RPD_LOG(RPD_LOG_ERROR, "[rpdata_rec_write_no_copy]Channel no opened,recid:%d\n", byRecId);
        return RPD_ERR_PARAM;
    }
    if (!c.bBlock && TakeBlock(pInst, c)) return RPD_ERR_DISK_FULL;
    if (bFlush) {
        // Write out what is buffered; only a failure goes on to close the block.
        uint32_t dwStart = 0;
        c.dwThreshold = dwThreshold;
        uint16_t wRet = WriteData(pInst, c, true, dwStart);
        AssignPositions(c, wRet == RPD_OK, dwStart);
        FlushCalled(c);
        if (!wRet) return RPD_OK;
        TIdxWritten w;
        if (WriteFrameIndex(c, IDX_CLOSE, w))
            RPD_LOG(RPD_LOG_ERROR, "[r_r_w] NeedFLushFrame faild RecID %d\n", byRecId);
        if (uint16_t wI = WriteIntel(c, IDX_CLOSE, w); wI && wI != RPD_ERR_NO_AREA)
            RPD_LOG(RPD_LOG_ERROR, "chid:%d write intelligent index error:%hu\n", c.byChannel, wI);
        UpdateEntry(c, true, UPD_CLOSED, w);
        WriteEntry(pInst, c);
        GiveBack(pInst, c);
        return TakeBlock(pInst, c) ? uint16_t(RPD_ERR_DISK_FULL) : wRet;
    }
    TRpdFrameInfo& f = *ptFrame;
    if (f.m_dwTimeSecond == 0) {
        RPD_LOG(RPD_LOG_WARN, "[r %d]:input Frame starttime is 0\n", byRecId);
        f.m_dwTimeSecond = c.dwLastTime;
    }
    const uint32_t F = FrameSize(f);
    // The frame must follow the frames buffered from the same base: the data is written
    // from the buffer as one run.
    if (c.dwBuffUsed && pbyRtpBase != c.pbyBase) {
        RPD_LOG(RPD_LOG_ERROR, "[r %d] buffer base changed with %u bytes buffered\n", byRecId, c.dwBuffUsed);
        return RPD_ERR_PARAM;
    }
    // With nothing buffered, the frame's header marks the first unwritten byte.
    if (pbyRtpBase && !c.dwBuffUsed && f.pbyHdrSpace >= pbyRtpBase && f.pbyHdrSpace - pbyRtpBase < 0x40000000)
        c.dwVldOff = uint32_t(f.pbyHdrSpace - pbyRtpBase);
    if (!pbyRtpBase || f.pbyHdrSpace != pbyRtpBase + c.dwVldOff + c.dwBuffUsed) {
        RPD_LOG(RPD_LOG_ERROR, "[r %d] frame header space is not behind the buffered frames\n", byRecId);
        return RPD_ERR_PARAM;
    }
    c.pbyBase = pbyRtpBase;
    c.dwThreshold = dwThreshold;
    ++c.qwFrames;
    c.qwBytes += F;
    if (c.bNewRec && f.byKey) {
        RPD_LOG(RPD_LOG_DEBUG, "[RecID %d] ptFrame height %d ,width %d key %d\n", byRecId, f.wHeight, f.wWidth,
                f.byKey);
        c.byMediaType = rpd_resolution_code(c.g.byVersion, f.wWidth, f.wHeight);
        RPD_LOG(RPD_LOG_DEBUG, "[RecID %d] ver:%d,mediatype:%d\n", byRecId, c.g.byVersion, c.byMediaType);
    }
    // The four checks: frame-data space, frame-index space, record table and record, and
    // intelligent space (none is written here).
    // With stripe writes the room kept is one stripe instead of two pages.
    const uint64_t qwKeep = c.bStripeData ? c.g.dwAlign : 2 * PAGE;
    const uint64_t qwGop = c.bStripeData ? uint64_t(c.g.dwAlign) + 0x300000 : GOP_RESERVE;
    int nData = 0;
    if (c.bGopReserve && f.byKey && uint64_t(c.dwFreeData) < uint64_t(c.dwBuffUsed) + qwGop)
        nData = 5;
    else if (uint64_t(c.dwFreeData) < uint64_t(c.dwBuffUsed) + F + qwKeep)
        nData = 5;
    int nIdx = 0;
    if (uint64_t(c.dwFreeIdx) < uint64_t(c.dwIdxUsed) + (f.byKey ? 6976 : 4128))
        nIdx = 5;
    else if (c.dwIdxFlush < c.dwIdxUsed + FRMIDX_LEN)
        nIdx = 2;
    int nRec = 0;
    const uint8_t* e = c.vecEntry.data();
    const uint32_t dwMax = c.g.byVersion == 1 ? BLKIDX_MAX_REC_V1 : BLKIDX_MAX_REC;
    const uint32_t dwCount = blkidx_rec_count(e);
    if (dwCount > dwMax - (c.bNewRec ? 3 : 2)) {
        nRec = 5;
    } else if (c.dwLastTime && (f.m_dwTimeSecond > c.dwLastTime ? f.m_dwTimeSecond - c.dwLastTime
                                                                : c.dwLastTime - f.m_dwTimeSecond) > 5) {
        RPD_LOG(RPD_LOG_INFO, "[r_b_c]CT:%u, LT:%u, chID:%d\n", f.m_dwTimeSecond, c.dwLastTime, c.byChannel);
        nRec = 4;
    } else if (!c.bNewRec && dwCount) {
        TBlkRecord r = blkidx_record(e, dwCount - 1);
        if (uint64_t(r.wFrmIdxUnits) * 16 + c.dwIdxUsed / FRMIDX_LEN >= MAX_REC_ENTRIES ||
            (r.dwStartTime && f.m_dwTimeSecond > r.dwStartTime + MAX_REC_SECONDS))
            nRec = 4;
    }
    int nIntel = 0;
    if (c.bIntel) {
        if (uint64_t(c.dwFreeIntel) < uint64_t(c.dwIntelUsed) + 4160)
            nIntel = 5;
        else if (c.dwIntelUnit < c.dwIntelUsed + INTEL_LEN)
            nIntel = 3;
    }
    if (!nData && !nIdx && !nRec && !nIntel) {
        Append(pInst, c, f, F);
        return RPD_OK;
    }
    const bool bClose = nData == 5 || nIdx == 5 || nRec == 5 || nIntel == 5;
    uint32_t dwStart = 0;
    bool bFail = WriteData(pInst, c, false, dwStart) != RPD_OK;
    if (bFail) RPD_LOG(RPD_LOG_ERROR, "[RecID %d] Write video data fail, lose some video.bFlushData=%d\n", byRecId, 0);
    AssignPositions(c, !bFail, dwStart);
    EIdxMode eMode = (bFail || bClose || nIdx == 2) ? IDX_CLOSE : (nRec == 4 ? IDX_RECCHANGE : IDX_PERIODIC);
    TIdxWritten w;
    if (WriteFrameIndex(c, eMode, w)) {
        RPD_LOG(RPD_LOG_ERROR, "[r_r_w] NeedFLushFrame faild RecID %d\n", byRecId);
        bFail = true;
    }
    const EIdxMode eIntel = (bFail || bClose || nIntel == 3) ? IDX_CLOSE : (nRec == 4 ? IDX_RECCHANGE : IDX_PERIODIC);
    if (uint16_t wI = WriteIntel(c, eIntel, w); wI && wI != RPD_ERR_NO_AREA)
        RPD_LOG(RPD_LOG_ERROR, "chid:%d write intelligent index error:%hu\n", c.byChannel, wI);
    UpdateEntry(c, bFail, (bClose || bFail) ? UPD_CLOSED : (nRec == 4 ? UPD_NEWREC : UPD_NORMAL), w);
    if (bClose || bFail) {
        WriteEntry(pInst, c);
        GiveBack(pInst, c);
        if (TakeBlock(pInst, c)) return RPD_ERR_DISK_FULL;
        // The frame now starts the new block's first record.
    }
    Append(pInst, c, f, F);
    return RPD_OK;
}

namespace {
// Tells the block manager how far the block has come, once its entry is written.
uint16_t ReportProgress(TRpdInstance* pInst, const TRecCtx& c) {
    if (!c.bBlock) {
        RPD_LOG(RPD_LOG_ERROR, "BlockUpdate, But no block\n");
        return RPD_ERR_PARAM;
    }
    if (c.bDirty) {
        RPD_LOG(RPD_LOG_ERROR, "BlockUpdate, But not flushed\n");
        return RPD_ERR_PARAM;
    }
    if (c.bFresh) {
        RPD_LOG(RPD_LOG_DEBUG, "update block information in memory tree, but block context is updated\n");
        return RPD_OK;
    }
    const uint8_t* e = c.vecEntry.data();
    return blkmgr_recorder_update(pInst, c.byChannel, c.g.wPartId, c.g.dwBlkId, blkidx_start(e), blkidx_end(e),
                                  blkidx_tag(e), e[7] & 1);
}

uint16_t TimerUpdate(TRpdInstance* pInst, uint8_t byRecId, bool bBak) {
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx* pc = Recorder(pInst, byRecId);
    if (!pc) {
        RPD_LOG(RPD_LOG_ERROR, "Recorder ID %d err\n", byRecId);
        return RPD_ERR_PARAM;
    }
    TRecCtx& c = *pc;
    if (!c.bOpen) {
        RPD_LOG(
            RPD_LOG_ERROR,
            bBak ? "[bak_timer_update]Channel no opened, RecID:%d\n" : "[rec_timer_updateChannel no opened, RecID:%d\n",
            byRecId);
        return RPD_ERR_PARAM;
    }
    RPD_LOG(RPD_LOG_DEBUG, bBak ? "[bak_timer_update] RecordID %d CID %d\n" : "[rec_timer_update] RecordID %d CID %d\n",
            byRecId, c.byChannel);
    if (!c.bBlock) return RPD_OK;
    bool bFail = false;
    uint16_t wRet = FlushAll(pInst, c, bBak ? FLUSH_BAK_TIMER : FLUSH_REC_TIMER, false, bFail);
    const uint16_t wUpd = ReportProgress(pInst, c);
    if (wRet == RPD_ERR_BLKIDX_WRITE || bFail || wUpd) {
        GiveBack(pInst, c);
        TakeBlock(pInst, c);
    }
    return RPD_OK;
}

}  // namespace

uint16_t rec_timer_update_inst(TRpdInstance* pInst, uint8_t byRecId) { return TimerUpdate(pInst, byRecId, false); }

uint16_t bak_timer_update_inst(TRpdInstance* pInst, uint8_t byRecId) {
    // The backup writer's periodic update follows the recorder's, writing its own buffer.
    return TimerUpdate(pInst, byRecId, true);
}

uint16_t bak_timer_update(uint8_t byRpId, uint8_t byRecId) {
    TRpdInstance* pInst = rpi_get(byRpId);
    return pInst ? bak_timer_update_inst(pInst, byRecId) : uint16_t(RPD_ERR_PARAM);
}

uint16_t rec_timer_update(uint8_t byRpId, uint8_t byRecId) {
    TRpdInstance* pInst = rpi_get(byRpId);
    return pInst ? rec_timer_update_inst(pInst, byRecId) : uint16_t(RPD_ERR_PARAM);
}

uint16_t rpdata2_rec_stop(uint8_t byRpId, uint8_t byRecId) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byRecId >= pInst->tParam.dwMaxRecNum) {
        RPD_LOG(RPD_LOG_ERROR, "Recorder ID %d err\n", byRecId);
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx& c = *Recorder(pInst, byRecId);
    if (!c.bOpen) {
        RPD_LOG(RPD_LOG_ERROR, "[rpdata2_rec_stop]Channel no opened, byRecId:%d\n", byRecId);
        return RPD_ERR_PARAM;
    }
    // The recorder closes in any case; a write that failed on the way is the result.
    uint16_t wRet = RPD_OK;
    if (c.bBlock) {
        bool bFail = false;
        FlushAll(pInst, c, FLUSH_REC_STOP, true, bFail, &wRet);
        GiveBack(pInst, c);
    }
    blkmgr_block_deprealloc(pInst, byRecId, c.byChannel);  // 9086 when none is held
    pInst->pTimer->Send(RPD_TMSG_STOP, byRecId, 0);
    c.bOpen = false;
    c.byChannel = 255;
    c.pbyBase = nullptr;
    c.dwVldOff = c.dwBuffUsed = 0;
    RPD_LOG(RPD_LOG_INFO, "recID %d stop\n", byRecId);
    return wRet;
}

// ---- backup writer ----
namespace {
uint32_t BakFrameSize(const TRpdFrameInfo& f) {
    return (f.byHdrVersion == 0 ? FRMHDR_LEN_V0 : FRMHDR_LEN_V1) + f.dwVideoLen1 + f.dwVideoLen2 + f.dwAudioLen1 +
           f.dwAudioLen2;
}

// The frame's header in its own version, then video piece 1, 2, audio piece 1, 2.
void BakCopy(const TRpdFrameInfo& f, uint8_t* d) {
    const uint32_t dwHdr = f.byHdrVersion == 0 ? FRMHDR_LEN_V0 : FRMHDR_LEN_V1;
    memset(d, 0, dwHdr);
    d[0] = uint8_t((f.byKey ? 1 : 0) | ((f.byHdrVersion == 0 ? 0 : 1) << 1));
    d[3] = f.byMediaType;
    StoreLe16(d + 4, f.wWidth);
    StoreLe16(d + 6, f.wHeight);
    if (f.byHdrVersion == 0) {
        d[1] = uint8_t(f.wVideoPkts);
        d[2] = uint8_t(f.wAudioPkts);
        StoreLe16(d + 8, f.wVideoSlot);
        StoreLe16(d + 10, f.wAudioSlot);
        StoreLe32(d + 12, f.FrameId);
    } else {
        StoreLe32(d + 8, f.FrameId);
        StoreLe16(d + 12, f.wVideoPkts);
        StoreLe16(d + 14, f.wAudioPkts);
        StoreLe32(d + 16, f.dwVideoLen1 + f.dwVideoLen2);
        StoreLe32(d + 20, f.dwAudioLen1 + f.dwAudioLen2);
    }
    uint8_t* p = d + dwHdr;
    for (auto [pb, n] : {std::pair<const uint8_t*, uint32_t>{f.m_pbyVideoBuf1, f.dwVideoLen1},
                         {f.m_pbyVideoBuf2, f.dwVideoLen2},
                         {f.m_pbyAudioBuf1, f.dwAudioLen1},
                         {f.m_pbyAudioBuf2, f.dwAudioLen2}}) {
        if (pb && n) memcpy(p, pb, n);
        p += n;
    }
}

void BakEntry(TRecCtx& c, const TRpdFrameInfo& f, uint32_t F, uint32_t dwPos, bool bAssigned) {
    TFrameIndexData t;
    t.byChannelID = c.byChannel;
    t.byRecordId = uint8_t(c.dwRecNo);
    t.byVerFlags = uint8_t((c.g.byVersion & 0x3F) | ((f.dwIdxFlag1 & 1) << 6) | ((f.dwIdxFlag2 & 1) << 7));
    t.byType = uint8_t(FRMIDX_TYPE_FRAME | (f.byKey ? 0x80 : 0));
    t.FrameId = f.FrameId;
    t.dwSecond = f.m_dwTimeSecond;
    t.dwMilliSecond = f.m_dwTimeMilliSecond;
    t.startPos = dwPos;
    t.posLen = F;
    t.byTag = blkidx_tag(c.vecEntry.data());
    if (bAssigned && dwPos == 0xFFFFFFFF) {
        t.byType = FRMIDX_TYPE_INVALID;
        t.startPos = t.posLen = 0;
    }
    if (c.bIntel) IntelAccount(c, f, c.dwIdxDiskOff + c.dwIdxUsed);
    frmidx_build(t, &c.vecIdx[c.dwIdxUsed]);
    c.dwIdxUsed += FRMIDX_LEN;
    if (bAssigned) c.dwIdxAssigned = c.dwIdxUsed;
    c.dwLastTime = f.m_dwTimeSecond;
}

// The frame a backup write gets, for log type 8: its times, sizes and every packet of its
// first video and audio pieces (a 4-byte length, then the RTP packet).
void BakDescribe(uint8_t byRecId, uint8_t byChannel, const TRpdFrameInfo& f, uint32_t F) {
    auto log = [](const char* szFmt, auto... args) {
        rpd_log_typed(8, RPD_LOG_DEBUG, "rpdata_bak_write", 0, szFmt, args...);
    };
    if (F >= BAK_BUF) rpd_log_typed(8, RPD_LOG_DEBUG, "rpdata_bak_write", 0, "big frame\n");
    log("[BakID %d CID%d] frame time %u milltime %u\n", byRecId, byChannel, f.m_dwTimeSecond, f.m_dwTimeMilliSecond);
    log("[BakID %d] frame AudioPackNum %d ,VideoPackNum %d ,AudioLen1 %d, VideoLen1 %d, AudioLen2 %d, VideoLen2 %d \n",
        byRecId, f.wAudioPkts, f.wVideoPkts, int(f.dwAudioLen1), int(f.dwVideoLen1), int(f.dwAudioLen2),
        int(f.dwVideoLen2));
    log("[BakID :%d]freame k:%d,w:%d,h:%d\n", byRecId, f.byKey, f.wWidth, f.wHeight);
    if (f.byHdrVersion == 0) return;
    auto walk = [&](const uint8_t* p, uint32_t n, bool bVideo) {
        for (uint32_t o = 0; p && o + 4 + 12 <= n;) {
            const uint32_t dwLen = LoadLe32(p + o);
            if (dwLen < 12 || dwLen > n - o - 4) break;
            const uint8_t* r = p + o + 4;
            const uint32_t dwSeq = (uint32_t(r[2]) << 8) | r[3];
            const uint32_t dwTs = (uint32_t(r[4]) << 24) | (uint32_t(r[5]) << 16) | (uint32_t(r[6]) << 8) | r[7];
            log(bVideo ? "Len:%u, Seq:%u,TS:%u, vPackLen:%u, t:%d\n" : "Len:%u, Seq:%u, TS:%u, APackLen:%u, t:%d\n", n,
                dwSeq, dwTs, dwLen, r[1] & 0x7F);
            o += 4 + dwLen;
        }
    };
    walk(f.m_pbyVideoBuf1, f.dwVideoLen1, true);
    walk(f.m_pbyAudioBuf1, f.dwAudioLen1, false);
}

// A frame larger than the backup buffer goes to disk through it in pieces at once.
void BakBigFrame(TRecCtx& c, const TRpdFrameInfo& f, uint32_t F) {
    RPD_LOG(RPD_LOG_INFO, "back write big frame\n");
    std::vector<uint8_t> vec(F);
    BakCopy(f, vec.data());
    const uint32_t dwStart = c.dwDiskOff;
    bool bOk = true;
    for (uint32_t dwDone = 0; dwDone < F && bOk;) {
        const uint32_t n = std::min(F - dwDone, BAK_BUF);
        memset(c.pbyBak, 0, Up(n, PAGE));
        memcpy(c.pbyBak, vec.data() + dwDone, n);
        bOk = false;
        for (int nTry = 1; nTry <= 3 && !bOk && Up(n, PAGE) <= c.dwFreeData; ++nTry) {
            bOk = c.g.pPart->AreaWrite(AREA_FRMDATA, c.g.dwBlkId, c.dwDiskOff, c.pbyBak, Up(n, PAGE)) == RPD_OK;
            if (!bOk) RPD_LOG(RPD_LOG_ERROR, "write to disk error times=%d\n", nTry);
        }
        if (bOk) {
            c.dwDiskOff += Up(n, PAGE);
            c.dwFreeData -= Up(n, PAGE);
            dwDone += n;
        }
    }
    BakEntry(c, f, F, bOk ? dwStart : 0xFFFFFFFF, true);
}
}  // namespace

uint16_t rpdata_bak_write(uint8_t byRpId, uint8_t byRecId, const TRpdFrameInfo* ptFrame) {
    if (!ptFrame) {
        RPD_LOG(RPD_LOG_ERROR, "rpdata_bak_write: input Frame is NULL\n");
        return RPD_ERR_PARAM;
    }
    if (ptFrame->m_dwTimeSecond == 0) {
        RPD_LOG(RPD_LOG_WARN, "rpdata_bak_write: input Frame starttime is 0\n");
        return RPD_OK;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byRecId >= pInst->tParam.dwMaxRecNum) {
        RPD_LOG(RPD_LOG_ERROR, "Recorder ID err\n");
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx& c = *Recorder(pInst, byRecId);
    if (!c.bOpen || !c.bBak) {
        RPD_LOG(RPD_LOG_ERROR, "Channel no opened\n");
        return RPD_ERR_PARAM;
    }
    if (!c.bBlock) {
        if (uint16_t w = TakeBlock(pInst, c)) {
            RPD_LOG(RPD_LOG_ERROR, "rpbakwrite block malloc err; %u\n", w);
            return RPD_ERR_DISK_FULL;
        }
        RPD_LOG(RPD_LOG_DEBUG, "rpbakwrite get a new block successful\n");
    }
    const TRpdFrameInfo& f = *ptFrame;
    const uint32_t F = BakFrameSize(f);
    c.pbyBase = c.pbyBak;
    ++c.qwFrames;
    c.qwBytes += F;
    if (rpd_log_type_on(8)) BakDescribe(byRecId, c.byChannel, f, F);
    if (c.bNewRec && f.byKey) {
        RPD_LOG(RPD_LOG_DEBUG, "[BakID %d] st:%u height %d ,width %d k %d, rid:%d\n", byRecId, f.m_dwTimeSecond,
                f.wHeight, f.wWidth, f.byKey, int(c.dwRecNo));
        c.byMediaType = rpd_resolution_code(c.g.byVersion, f.wWidth, f.wHeight);
        RPD_LOG(RPD_LOG_DEBUG, "[BakID %d] ver:%d,mediatype:%d\n", byRecId, c.g.byVersion, c.byMediaType);
    }
    int nData = 0;
    if (c.bGopReserve && f.byKey && uint64_t(c.dwFreeData) < uint64_t(c.dwBuffUsed) + BAK_GOP_RESERVE)
        nData = 5;
    else if (uint64_t(c.dwFreeData) < uint64_t(c.dwBuffUsed) + F + PAGE)
        nData = 5;
    else if (BAK_BUF < uint64_t(c.dwBuffUsed) + F)
        nData = 1;
    int nIdx = 0;
    if (uint64_t(c.dwFreeIdx) < uint64_t(c.dwIdxUsed) + (f.byKey ? 6976 : 4128))
        nIdx = 5;
    else if (c.dwIdxFlush < c.dwIdxUsed + FRMIDX_LEN)
        nIdx = 2;
    int nRec = 0;
    const uint32_t dwMax = c.g.byVersion == 1 ? BLKIDX_MAX_REC_V1 : BLKIDX_MAX_REC;
    if (blkidx_rec_count(c.vecEntry.data()) > dwMax - (c.bNewRec ? 3 : 2)) {
        nRec = 5;
    } else if (c.dwLastTime && (f.m_dwTimeSecond > c.dwLastTime ? f.m_dwTimeSecond - c.dwLastTime
                                                                : c.dwLastTime - f.m_dwTimeSecond) > 5) {
        RPD_LOG(RPD_LOG_INFO, "[r_b_c]CT:%u, LT:%u, chID:%d\n", f.m_dwTimeSecond, c.dwLastTime, c.byChannel);
        nRec = 4;
    }
    int nIntel = 0;
    if (c.bIntel) {
        if (uint64_t(c.dwFreeIntel) < uint64_t(c.dwIntelUsed) + 4160)
            nIntel = 5;
        else if (c.dwIntelUnit < c.dwIntelUsed + INTEL_LEN)
            nIntel = 3;
    }
    if (nData || nIdx || nRec || nIntel) {
        uint32_t dwStart = 0;
        const bool bFail = WriteData(pInst, c, true, dwStart) != RPD_OK;
        if (bFail) {
            RPD_LOG(RPD_LOG_ERROR, "[BakID %d] Write video data fail, lose some video\n", byRecId);
            RPD_LOG(RPD_LOG_ERROR, "[r_r_w]FData BakID %d\n", byRecId);
        }
        AssignPositions(c, !bFail, dwStart);
        const bool bClose = nData == 5 || nIdx == 5 || nRec == 5 || nIntel == 5;
        if (bFail || bClose || nRec == 4 || nIdx == 2 || nIntel == 3) {
            TIdxWritten w;
            bool bIdxFail =
                WriteFrameIndex(c, (bFail || bClose || nRec == 4) ? IDX_RECCHANGE : IDX_PERIODIC, w) != RPD_OK;
            if (bIdxFail) {
                RPD_LOG(RPD_LOG_ERROR, "[BakID %d] Write frame item fail, lose some video\n", byRecId);
                RPD_LOG(RPD_LOG_ERROR, "[r_r_w] NeedFLushFrame faild RecID %d\n", byRecId);
            }
            const bool bAnyFail = bFail || bIdxFail;
            // A full page of intelligent entries goes out with the periodic write.
            const EIdxMode eIntel = (bAnyFail || bClose || nRec == 4) ? IDX_CLOSE : IDX_PERIODIC;
            if (uint16_t wI = WriteIntel(c, eIntel, w); wI && wI != RPD_ERR_NO_AREA)
                RPD_LOG(RPD_LOG_ERROR, "chid:%d write intelligent index error:%hu\n", c.byChannel, wI);
            UpdateEntry(c, bAnyFail, (bAnyFail || bClose) ? UPD_CLOSED : (nRec == 4 ? UPD_NEWREC : UPD_NORMAL), w);
            if (bAnyFail || bClose) {
                WriteEntry(pInst, c);
                GiveBack(pInst, c);
                if (uint16_t wT = TakeBlock(pInst, c)) {
                    RPD_LOG(RPD_LOG_ERROR, "rpbakwrite block malloc error: %u\n", wT);
                    return RPD_ERR_DISK_FULL;
                }
                RPD_LOG(RPD_LOG_DEBUG, "rpbakwrite block used successfu\n");
                c.pbyBase = c.pbyBak;
            }
        }
    }
    if (F > BAK_BUF) {
        BakBigFrame(c, f, F);
        return RPD_OK;
    }
    BakCopy(f, c.pbyBak + c.dwBuffUsed);
    c.dwBuffUsed += F;
    BakEntry(c, f, F, 0, false);
    return RPD_OK;
}

uint16_t rpdata_bak_stop(uint8_t byRpId, uint8_t byRecId) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst || byRecId >= pInst->tParam.dwMaxRecNum) {
        RPD_LOG(RPD_LOG_ERROR, "bak ID %d err\n", byRecId);
        return RPD_ERR_PARAM;
    }
    std::lock_guard<std::mutex> lk(pInst->mtxRec);
    TRecCtx& c = *Recorder(pInst, byRecId);
    if (!c.bOpen) {
        RPD_LOG(RPD_LOG_ERROR, "[rpdata_bak_stop]Channel no opened, byRecId:%d\n", byRecId);
        return RPD_ERR_PARAM;
    }
    if (c.bBlock) {
        bool bFail = false;
        FlushAll(pInst, c, FLUSH_BAK_STOP, true, bFail);
        GiveBack(pInst, c);
    }
    pInst->pTimer->Send(RPD_TMSG_STOP, byRecId, 0);
    c.bOpen = false;  // the channel number stays
    c.dwVldOff = c.dwBuffUsed = 0;
    RPD_LOG(RPD_LOG_INFO, "bakID %d stop\n", byRecId);
    return RPD_OK;
}
