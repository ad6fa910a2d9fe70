// Play handles: a read context bound to one record of one block, walking the record's frame
// index forwards or backwards and delivering one frame at a time into the caller's buffers.
#include "rpd_log.h"
#include "rpd_store_internal.h"

#include <algorithm>

namespace {

constexpr uint32_t IDX_PIECE = 65536;
constexpr uint32_t DATA_BATCH = 0x80000;

uint32_t AlignDown(uint32_t v) { return v & ~4095u; }
uint64_t AlignUp(uint64_t v) { return (v + 4095) & ~uint64_t(4095); }

// Makes the frame-index entry at block position dwPos available; reads the 64 KiB piece
// that holds it when it is not buffered: the piece that starts at its page, or, for reading
// backwards, the one that ends behind it.
uint16_t GetEntry(TReadCtx& c, uint32_t dwPos, TFrameIndexData& t, bool bBackward = false) {
    if (dwPos < c.dwIdxBase || dwPos + FRMIDX_LEN > c.dwIdxBase + c.dwIdxValid) {
        uint32_t dwBase = AlignDown(dwPos);
        if (bBackward) {
            const uint64_t qwTop = AlignUp(uint64_t(dwPos) + FRMIDX_LEN);
            dwBase = uint32_t(std::max<uint64_t>(qwTop > IDX_PIECE ? qwTop - IDX_PIECE : 0, AlignDown(c.dwStartPos)));
        }
        uint32_t dwSize = c.pPart->tInfo.tPartDesInfo.dwFrmIdxSize;
        uint64_t qwLen = std::min<uint64_t>(IDX_PIECE, AlignUp(uint64_t(c.dwEndPos) - dwBase));
        qwLen = std::min<uint64_t>(qwLen, dwSize > dwBase ? dwSize - dwBase : 0);
        uint32_t dwGot = 0;
        c.dwIdxValid = 0;
        uint16_t wRet = c.pPart->AreaRead(AREA_FRMIDX, c.dwBid, dwBase, c.vecIdx.data(), uint32_t(qwLen), &dwGot);
        if (wRet || dwPos + FRMIDX_LEN > dwBase + std::min<uint64_t>(dwGot, qwLen)) {
            RPD_LOG(RPD_LOG_ERROR, "read frameindex err\n");
            return RPD_ERR_FRMIDX_READ;
        }
        c.dwIdxBase = dwBase;
        c.dwIdxValid = std::min(dwGot, uint32_t(qwLen));
    }
    frmidx_parse(&c.vecIdx[dwPos - c.dwIdxBase], t);
    return RPD_OK;
}

// Brings the stored frame of an entry into the data window; a batch starts at its aligned
// start and covers up to 512 KiB of the following frames as well, or, for reading
// backwards, ends behind it and covers up to 516 KiB of the frames before it.
uint16_t FetchFrame(TReadCtx& c, const TFrameIndexData& t, const uint8_t*& pby, bool bBackward = false) {
    uint64_t qwEnd = uint64_t(t.startPos) + t.posLen;
    if (!(t.startPos >= c.dwDataBase && qwEnd <= uint64_t(c.dwDataBase) + c.dwDataValid)) {
        uint32_t dwBase = AlignDown(t.startPos);
        uint32_t dwSize = c.pPart->tInfo.tPartDesInfo.dwFrmDataSize;
        if (qwEnd > dwSize) return RPD_ERR_FRAME_POS;
        if (bBackward) {
            // A frame up to 512 KiB spans at most 516 KiB of pages: the window holds it whole.
            const uint64_t qwTop = AlignUp(qwEnd), qwWin = c.vecData.size();
            dwBase = uint32_t(std::min<uint64_t>(dwBase, qwTop > qwWin ? qwTop - qwWin : 0));
            RPD_LOG(RPD_LOG_DEBUG, "start 0x%x, size 0x%x, updateFrameNum:%d\n", dwBase, uint32_t(qwTop - dwBase), 0);
        }
        // The batch covers the whole frame even when it starts inside a page, so a frame of
        // just under 512 KiB may take the buffer's last page as well.
        const uint64_t qwSpan =
            bBackward ? AlignUp(qwEnd) - dwBase : std::max<uint64_t>(DATA_BATCH, AlignUp(qwEnd) - dwBase);
        uint32_t dwLen = uint32_t(std::min<uint64_t>({qwSpan, c.vecData.size(), uint64_t(dwSize) - dwBase}));
        uint32_t dwGot = 0;
        c.dwDataValid = 0;
        uint16_t wRet = c.pPart->AreaRead(AREA_FRMDATA, c.dwBid, dwBase, c.vecData.data(), dwLen, &dwGot);
        if (wRet) {
            if (bBackward)
                RPD_LOG(RPD_LOG_ERROR, "read recorddata err dwSize:%X\n", dwLen);
            else
                RPD_LOG(RPD_LOG_ERROR, "read recorddata err try read wsize = %u\n", dwLen);
            return RPD_ERR_DATA_READ;
        }
        c.dwDataBase = dwBase;
        c.dwDataValid = dwGot;
        if (qwEnd > uint64_t(dwBase) + dwGot) return RPD_ERR_FRAME_POS;
    }
    pby = &c.vecData[t.startPos - c.dwDataBase];
    return RPD_OK;
}

// Fills the frame record from a parsed header and its index entry.
void FillRecord(const TFrameIndexData& t, const TFrameHeader& h, TRpdFrameInfo* f) {
    f->FrameId = h.dwFrameId;
    f->byKey = t.IsKey() ? 1 : 0;
    f->byMediaType = h.byMediaType;
    f->wWidth = h.wWidth;
    f->wHeight = h.wHeight;
    f->m_dwTimeSecond = t.dwSecond;
    f->m_dwTimeMilliSecond = t.dwMilliSecond;
    f->byHdrVersion = h.byVersion;
    f->wVideoPkts = h.wVideoPkts;
    f->wAudioPkts = h.wAudioPkts;
    f->wVideoSlot = h.wVideoSlot;
    f->wAudioSlot = h.wAudioSlot;
    f->dwVideoLen1 = h.dwVideoLen;
    f->dwAudioLen1 = h.dwAudioLen;
    f->dwIdxFlag1 = (t.byVerFlags >> 6) & 1;
    f->dwIdxFlag2 = (t.byVerFlags >> 7) & 1;
}

// Parses a stored frame, checks it against its index entry and copies its parts into the
// caller's buffers (video to the video buffer, audio to the audio buffer, whatever their
// stored order). bVideoOnly copies the video part alone.
uint16_t Deliver(const TFrameIndexData& t, const uint8_t* pby, uint32_t dwLen, TRpdFrameInfo* f, bool bCheck,
                 bool bVideoOnly, bool& bConsume) {
    bConsume = true;
    TFrameHeader h;
    if (!frmhdr_parse(pby, dwLen, h) || h.dwFrameId != t.FrameId) {
        RPD_LOG(RPD_LOG_WARN, "frame id %u,%u invalid\n", h.dwFrameId, t.FrameId);
        return RPD_ERR_FRAME;
    }
    if (uint64_t(h.dwHdrLen) + h.dwVideoLen + h.dwAudioLen > dwLen) return RPD_ERR_FRAME;
    if (h.dwVideoLen > f->dwVideoLen1) {
        RPD_LOG(RPD_LOG_WARN, "frame %u video len %u > buff len %u\n", t.FrameId, h.dwVideoLen, f->dwVideoLen1);
        bConsume = false;
        return RPD_ERR_PARAM;
    }
    if (!bVideoOnly && h.dwAudioLen > f->dwAudioLen1) {
        RPD_LOG(RPD_LOG_WARN, "frame %u audio len %u > buff len %u\n", t.FrameId, h.dwAudioLen, f->dwAudioLen1);
        bConsume = false;
        return RPD_ERR_PARAM;
    }
    const uint8_t* d = pby + h.dwHdrLen;
    int nVideoFirst = frmhdr_video_first(h, d, dwLen - h.dwHdrLen);
    if (nVideoFirst < 0) return RPD_ERR_FRAME;
    const uint8_t* pV = nVideoFirst ? d : d + h.dwAudioLen;
    const uint8_t* pA = nVideoFirst ? d + h.dwVideoLen : d;
    if (h.dwVideoLen) memcpy(f->m_pbyVideoBuf1, pV, h.dwVideoLen);
    if (bVideoOnly) return RPD_OK;
    if (h.dwAudioLen) memcpy(f->m_pbyAudioBuf1, pA, h.dwAudioLen);
    FillRecord(t, h, f);
    if (bCheck && (!rpdframe_part_check(h.byVersion, f->m_pbyVideoBuf1, h.dwVideoLen, h.wVideoPkts, h.wVideoSlot) ||
                   !rpdframe_part_check(h.byVersion, f->m_pbyAudioBuf1, h.dwAudioLen, h.wAudioPkts, h.wAudioSlot)))
        return RPD_ERR_FRAME;
    return RPD_OK;
}

// Reads a frame above 512 KiB through the data buffer in pieces of at most 512 KiB and
// copies its parts straight into the caller's buffers: the header in the first piece
// decides what is read, never the length of the index entry alone.
uint16_t ReadBigFrame(TReadCtx& c, const TFrameIndexData& t, TRpdFrameInfo* f, bool bVideoOnly, bool& bConsume) {
    bConsume = true;
    RPD_LOG(RPD_LOG_DEBUG, "read big frame: StartPos=%d, PosLen=%d\n", int(t.startPos), int(t.posLen));
    const uint32_t dwSize = c.pPart->tInfo.tPartDesInfo.dwFrmDataSize;
    const uint64_t qwEnd = uint64_t(t.startPos) + t.posLen;
    if (qwEnd > dwSize) return RPD_ERR_FRAME_POS;
    const uint32_t dwBase = AlignDown(t.startPos);
    const uint32_t dwSkip = t.startPos - dwBase;
    c.dwDataValid = 0;  // the data buffer holds pieces of this frame only
    auto readPiece = [&](uint64_t qwOff, uint32_t dwLen, uint32_t& dwGot) {
        dwGot = 0;
        if (c.pPart->AreaRead(AREA_FRMDATA, c.dwBid, qwOff, c.vecData.data(), dwLen, &dwGot) == RPD_OK) return true;
        RPD_LOG(RPD_LOG_ERROR, "read recorddata err: %u, Offset=%u, ReadSize: %u\n", RPD_ERR_DATA_READ, uint32_t(qwOff),
                dwLen);
        return false;
    };
    uint32_t dwGot = 0;
    if (!readPiece(dwBase, uint32_t(std::min<uint64_t>(DATA_BATCH, dwSize - dwBase)), dwGot)) return RPD_ERR_DATA_READ;
    const uint8_t* pby = c.vecData.data() + dwSkip;
    const uint32_t dwFirst = uint32_t(std::min<uint64_t>(dwGot > dwSkip ? dwGot - dwSkip : 0, t.posLen));
    TFrameHeader h;
    if (!frmhdr_parse(pby, dwFirst, h)) {
        RPD_LOG(RPD_LOG_WARN, "Frame Header not read out, skip this big frame\n");
        return RPD_ERR_FRAME;
    }
    if (h.dwFrameId != t.FrameId) {
        RPD_LOG(RPD_LOG_WARN, "FrameID@Hdr %d != FrameID@index %d\n", int(h.dwFrameId), int(t.FrameId));
        return RPD_ERR_FRAME_POS;
    }
    const uint64_t qwNeed = uint64_t(h.dwHdrLen) + h.dwVideoLen + h.dwAudioLen;
    if (qwNeed > t.posLen || h.dwHdrLen > dwFirst) return RPD_ERR_FRAME;
    const int nVideoFirst = frmhdr_video_first(h, pby + h.dwHdrLen, dwFirst - h.dwHdrLen);
    if (!f->m_pbyVideoBuf1 || h.dwVideoLen > f->dwVideoLen1) {
        RPD_LOG(RPD_LOG_WARN,
                "vidio buff is NULL or not enough, VidBuf1: %p, dwVideoLen(%u)>dwVideoLen1(%u), P: %u B: %u\n",
                static_cast<void*>(f->m_pbyVideoBuf1), h.dwVideoLen, f->dwVideoLen1, t.startPos, t.posLen);
        bConsume = false;
        return RPD_ERR_PARAM;
    }
    if (!bVideoOnly && ((h.dwAudioLen && !f->m_pbyAudioBuf1) || h.dwAudioLen > f->dwAudioLen1)) {
        RPD_LOG(RPD_LOG_WARN, "Audio buff is NULL or not enough, dwAudioLen(%u)>frame->dwAudioLen1(%u)\n", h.dwAudioLen,
                f->dwAudioLen1);
        bConsume = false;
        return RPD_ERR_PARAM;
    }
    if (nVideoFirst < 0) return RPD_ERR_FRAME;
    // The two parts as frame offsets and where they go.
    struct TPart {
        uint64_t qwFrom, qwLen;
        uint8_t* pbyTo;
    };
    const uint64_t qwData = h.dwHdrLen;
    uint8_t* pbyAudio = bVideoOnly ? nullptr : f->m_pbyAudioBuf1;
    const TPart atPart[2] = {
        nVideoFirst ? TPart{qwData, h.dwVideoLen, f->m_pbyVideoBuf1} : TPart{qwData, h.dwAudioLen, pbyAudio},
        nVideoFirst ? TPart{qwData + h.dwVideoLen, h.dwAudioLen, pbyAudio}
                    : TPart{qwData + h.dwAudioLen, h.dwVideoLen, f->m_pbyVideoBuf1}};
    // Frame bytes [qwPieceFrom, qwPieceFrom + dwPieceLen) are in the data buffer at pbyPiece.
    uint64_t qwPieceFrom = 0;
    uint32_t dwPieceLen = dwFirst;
    const uint8_t* pbyPiece = pby;
    for (;;) {
        for (const TPart& p : atPart) {
            if (!p.pbyTo || !p.qwLen) continue;
            const uint64_t qwA = std::max(p.qwFrom, qwPieceFrom);
            const uint64_t qwB = std::min(p.qwFrom + p.qwLen, qwPieceFrom + dwPieceLen);
            if (qwA < qwB) memcpy(p.pbyTo + (qwA - p.qwFrom), pbyPiece + (qwA - qwPieceFrom), size_t(qwB - qwA));
        }
        qwPieceFrom += dwPieceLen;
        if (qwPieceFrom >= qwNeed) break;
        const uint64_t qwOff = uint64_t(t.startPos) + qwPieceFrom;  // a multiple of 4096 from here on
        const uint32_t dwLen = uint32_t(std::min<uint64_t>(DATA_BATCH, AlignUp(qwNeed - qwPieceFrom)));
        if (!readPiece(qwOff, uint32_t(std::min<uint64_t>(dwLen, dwSize - qwOff)), dwGot)) return RPD_ERR_DATA_READ;
        if (dwGot == 0) {
            RPD_LOG(RPD_LOG_ERROR, "read recorddata err: %u, Offset=%u, ReadSize: %u\n", RPD_ERR_DATA_READ,
                    uint32_t(qwOff), dwLen);
            return RPD_ERR_DATA_READ;
        }
        pbyPiece = c.vecData.data();
        dwPieceLen = std::min<uint32_t>(dwGot, dwLen);
    }
    if (!bVideoOnly) FillRecord(t, h, f);
    return RPD_OK;
}

// Reads the frame of the current entry (normal or big) into the frame record.
uint16_t ReadEntryFrame(TReadCtx& c, const TFrameIndexData& t, TRpdFrameInfo* f, bool bVideoOnly, bool& bConsume,
                        bool bBackward = false) {
    bConsume = true;
    if (t.posLen > BIG_FRAME_LEN) return ReadBigFrame(c, t, f, bVideoOnly, bConsume);
    const uint8_t* pby = nullptr;
    uint16_t wRet = FetchFrame(c, t, pby, bBackward);
    if (wRet) {
        RPD_LOG(RPD_LOG_WARN, "byChannelID:%u, type:%d FrameId:%u, st:%u, posLen:%u\n", t.byChannelID, t.Type(),
                t.FrameId, t.startPos, t.posLen);
        return wRet;
    }
    return Deliver(t, pby, t.posLen, f, true, bVideoOnly, bConsume);
}

// Reads the block's entry again for a record that is still being written: its end position
// and end time grow, and the caller's record information gets its duration and size.
void RefreshRecord(TReadCtx& c, TRPDRecordInfo* ptRecord) {
    std::vector<uint8_t> e(BLKIDX_LEN);
    if (c.pPart->BlockIndexRead(c.dwBid, e.data()) != RPD_OK || c.dwRec >= BLKIDX_MAX_REC) return;
    TBlkRecord r = blkidx_record(e.data(), c.dwRec);
    uint64_t qwEnd =
        std::min<uint64_t>(c.dwStartPos + uint64_t(r.wFrmIdxUnits) * 512, c.pPart->tInfo.tPartDesInfo.dwFrmIdxSize);
    if (qwEnd > c.dwEndPos) {
        c.dwEndPos = uint32_t(qwEnd);
        c.dwIdxValid = 0;  // the piece may hold entries written since it was read
    }
    c.dwEndTime = r.dwStartTime + r.wDuration;
    if (ptRecord) {
        ptRecord->recordLen = r.wDuration;
        uint32_t dwUnit =
            rpd_datasize_unit(rpd_nominal_blksize(c.pPart->tInfo.tPartDesInfo.dwBlkSize, c.pPart->tInfo.dwAlignSize));
        ptRecord->rec_size = uint32_t(uint64_t(r.wDataUnits) * dwUnit / 2048);
    }
}

// ---- positioning ----
// The place of a time is the last key frame among the entries strictly before it, up to the
// first entry at or after it (a pad entry ends the record's entries); without one, the
// record's first entry. Entries of lost frames keep their time and are no key frames.
bool EntryBefore(const TFrameIndexData& t, uint32_t s, uint32_t ms) {
    return t.dwSecond < s || (t.dwSecond == s && t.dwMilliSecond < ms);
}

// The buffered piece of the frame index holds the first entry at or after the time and a key
// frame before it: the place is found without reading.
bool SetposInBuffer(TReadCtx& c, uint32_t s, uint32_t ms, uint32_t& dwKey) {
    const uint32_t dwFrom = std::max(c.dwIdxBase, c.dwStartPos);
    const uint32_t dwTo = std::min(c.dwIdxBase + c.dwIdxValid, c.dwEndPos);
    if (!c.dwIdxValid || dwFrom + FRMIDX_LEN > dwTo) return false;
    TFrameIndexData t;
    frmidx_parse(&c.vecIdx[dwFrom - c.dwIdxBase], t);
    if (t.Type() == FRMIDX_TYPE_PAD || s < t.dwSecond) return false;
    bool bKey = false;
    for (uint32_t dwPos = dwFrom; dwPos + FRMIDX_LEN <= dwTo; dwPos += FRMIDX_LEN) {
        frmidx_parse(&c.vecIdx[dwPos - c.dwIdxBase], t);
        if (t.Type() == FRMIDX_TYPE_PAD || !EntryBefore(t, s, ms)) return bKey;
        if (t.Type() == FRMIDX_TYPE_FRAME && t.IsKey()) {
            dwKey = dwPos;
            bKey = true;
        }
    }
    return false;
}

// Finds the place by reading: from a position estimated at 800 bytes of frame index a second,
// whole pieces forward or back to the piece that holds the first entry at or after the
// time, then back from there to the key frame before it.
uint16_t SetposSearch(TReadCtx& c, uint32_t s, uint32_t ms, uint32_t& dwKey) {
    const uint32_t dwStart = c.dwStartPos, dwEnd = c.dwEndPos;
    const uint64_t qwEst = (uint64_t(s - c.dwStartTime) * 800) & ~uint64_t(4095);
    uint64_t qwPos = dwStart + qwEst;
    if (qwPos + FRMIDX_LEN <= dwEnd) {
        RPD_LOG(RPD_LOG_DEBUG, "dwLastPlayedFrame:%u, ptReadContext->tRecord.dwStartTime:%u\n",
                uint32_t(qwEst / FRMIDX_LEN), c.dwStartTime);
    } else if (uint64_t(dwEnd) >= uint64_t(dwStart) + IDX_PIECE) {
        RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] the frame index is greater than the end of record.\n");
        qwPos = dwEnd - IDX_PIECE;
    } else {
        RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] the frame index less than 32k.\n");
        qwPos = dwStart;
    }
    uint32_t dwPos = uint32_t(qwPos) & ~(FRMIDX_LEN - 1);
    // dwKnownAt: an entry known to be at or after the time (or a pad entry), once a piece
    // was left backwards because of it.
    uint32_t dwFirstAt = dwEnd, dwKnownAt = dwEnd;
    TFrameIndexData t;
    auto readErr = [](uint16_t wRet) {
        RPD_LOG(RPD_LOG_ERROR, "[play_setpos]readframeindex err\n");
        return wRet;
    };
    for (uint32_t nPass = 0;; ++nPass) {
        if (nPass >= 1048576) return RPD_ERR_FRMIDX_READ;
        if (dwPos + FRMIDX_LEN > dwEnd) break;
        if (uint16_t wRet = GetEntry(c, dwPos, t)) return readErr(wRet);
        const uint32_t dwLo = std::max(c.dwIdxBase, dwStart);
        const uint32_t dwHi = std::min(c.dwIdxBase + c.dwIdxValid, dwEnd);
        frmidx_parse(&c.vecIdx[dwLo - c.dwIdxBase], t);
        RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] dwStartTime=%u, dwFrameTime=%u\n", s, t.dwSecond);
        if (dwLo > dwStart && (t.Type() == FRMIDX_TYPE_PAD || !EntryBefore(t, s, ms))) {
            RPD_LOG(RPD_LOG_DEBUG, "[play_setpos]the framebuff time later then then the set time\n");
            if (uint16_t wRet = GetEntry(c, dwLo - FRMIDX_LEN, t, true)) return readErr(wRet);
            dwKnownAt = dwLo;
            dwPos = dwLo - FRMIDX_LEN;
            continue;
        }
        uint32_t dwAt = dwLo;
        while (dwAt + FRMIDX_LEN <= dwHi) {
            frmidx_parse(&c.vecIdx[dwAt - c.dwIdxBase], t);
            if (t.Type() == FRMIDX_TYPE_PAD || !EntryBefore(t, s, ms)) break;
            dwAt += FRMIDX_LEN;
        }
        if (dwAt + FRMIDX_LEN <= dwHi || dwHi >= dwEnd || dwHi >= dwKnownAt) {
            dwFirstAt = std::min(dwAt, dwEnd);
            break;
        }
        RPD_LOG(RPD_LOG_DEBUG,
                "[play_setpos]this buff  the last framtime =%u ,next will read go after  dwFrameIndexReadPose %u,"
                "dwCurReadedSize %u\n",
                t.dwSecond, dwHi, dwHi - dwStart);
        dwPos = dwHi;
    }
    for (uint32_t q = dwFirstAt; q >= dwStart + FRMIDX_LEN;) {
        q -= FRMIDX_LEN;
        if (uint16_t wRet = GetEntry(c, q, t, true)) return readErr(wRet);
        if (t.Type() == FRMIDX_TYPE_FRAME && t.IsKey()) {
            RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] dwFrameTime=%u\n", t.dwSecond);
            RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] Find key pos\n");
            dwKey = q;
            return RPD_OK;
        }
    }
    RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] There isn't key frame before start time\n");
    dwKey = dwStart;
    return RPD_OK;
}

// Checks a play handle; on success the context is handed back.
TReadCtx* Ctx(TRpdInstance* pInst, uint32_t dwRPfd) {
    if (!pInst || dwRPfd >= pInst->vecPly.size()) {
        RPD_LOG(RPD_LOG_ERROR, "FD ERR:%u\n", dwRPfd);
        return nullptr;
    }
    TReadCtx* c = pInst->vecPly[dwRPfd].get();
    if (!c->bInUse) {
        RPD_LOG(RPD_LOG_ERROR, "This FD is not open 1,fd %d\n", int(dwRPfd));
        return nullptr;
    }
    return c;
}

}  // namespace

void rpd_play_init(TRpdInstance* pInst) {
    pInst->vecPly.clear();
    for (uint32_t i = 0; i < pInst->tParam.dwMaxPlayNum; ++i) pInst->vecPly.push_back(std::make_unique<TReadCtx>());
}

uint16_t rpdata2_play_start(uint8_t byRpId, uint32_t dwRpTaskId, uint32_t* pdwRPfd, TRPDRecordInfo* ptRecord) {
    if (!pdwRPfd) return RPD_ERR_PARAM;
    *pdwRPfd = 0xFFFFFFFF;
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    uint32_t pid = dwRpTaskId >> 25, bid = (dwRpTaskId >> 11) & 0x3FFF, rec = (dwRpTaskId >> 5) & 0x3F;
    if (blkmgr_blkinfo_ref(pInst, pid, bid, uint8_t(dwRpTaskId & 0x1F))) {
        RPD_LOG(RPD_LOG_ERROR, "can't get this record\n");
        return RPD_ERR_PARAM;
    }
    uint32_t fd = 0;
    while (fd < pInst->vecPly.size() && pInst->vecPly[fd]->bInUse) ++fd;
    if (fd >= pInst->vecPly.size()) {
        blkmgr_blkinfo_unref(pInst, pid, bid);
        RPD_LOG(RPD_LOG_ERROR, "can't open so many plyer,dwMaxPlayNum:%d, plyId %d\n", int(pInst->vecPly.size()),
                int(fd));
        return RPD_ERR_NO_CONTEXT;
    }
    CRpdPartition* pPart = blkmgr_part(pInst, pid);
    std::vector<uint8_t> e(BLKIDX_LEN);
    uint16_t wRet = pPart ? pPart->BlockIndexRead(bid, e.data()) : uint16_t(RPD_ERR_PARAM);
    if (!wRet && rec >= std::min<uint32_t>(blkidx_rec_count(e.data()), BLKIDX_MAX_REC)) wRet = RPD_ERR_PARAM;
    if (wRet) {
        blkmgr_blkinfo_unref(pInst, pid, bid);
        return wRet;
    }
    TReadCtx& c = *pInst->vecPly[fd];
    c = TReadCtx{};
    c.bInUse = true;
    c.dwRpTaskId = dwRpTaskId;
    c.dwPid = pid;
    c.dwBid = bid;
    c.dwRec = rec;
    c.pPart = pPart;
    uint64_t qwStart = 0;
    for (uint32_t i = 0; i < rec; ++i) qwStart += uint64_t(blkidx_record(e.data(), i).wFrmIdxUnits) * 512;
    TBlkRecord r = blkidx_record(e.data(), rec);
    uint64_t qwEnd =
        std::min<uint64_t>(qwStart + uint64_t(r.wFrmIdxUnits) * 512, pPart->tInfo.tPartDesInfo.dwFrmIdxSize);
    c.dwStartPos = uint32_t(std::min<uint64_t>(qwStart, qwEnd));
    c.dwEndPos = uint32_t(qwEnd);
    c.dwCurPos = c.dwStartPos;
    c.dwStartTime = r.dwStartTime;
    c.dwEndTime = r.dwStartTime + r.wDuration;
    if (ptRecord) {
        ptRecord->dwVideoRate = r.dwVideoRate;
        ptRecord->dwAudioRate = r.dwAudioRate;
        ptRecord->byChanFlags =
            uint8_t((ptRecord->byChanFlags & 0xF8) | (r.byChanFlags & 3) | ((r.byChanFlags >> 7) << 2));
    }
    *pdwRPfd = fd;
    rpd_log_typed(2, RPD_LOG_INFO, __func__, __LINE__, "startplay ok dwRpTaskId=%u ,get the fd %d\n ", dwRpTaskId,
                  int(fd));
    return RPD_OK;
}

uint16_t rpdata2_play_stop(uint8_t byRpId, uint32_t dwRPfd) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    TReadCtx* c = Ctx(pInst, dwRPfd);
    if (!c) {
        RPD_LOG(RPD_LOG_ERROR, "RPfd inv\n");
        return RPD_ERR_PARAM;
    }
    blkmgr_blkinfo_unref(pInst, c->dwPid, c->dwBid);
    *c = TReadCtx{};
    rpd_log_typed(2, RPD_LOG_INFO, __func__, __LINE__, "stop play fd= %d\n", int(dwRPfd));
    return RPD_OK;
}

uint16_t rpdata_read_frame(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* f, int bKeyOnly, int bRefresh,
                           uint32_t dwInterval, TRPDRecordInfo* ptRecord) {
    if (!f || !f->m_pbyVideoBuf1 || !f->m_pbyAudioBuf1) {
        RPD_LOG(RPD_LOG_ERROR, "Assertion [%s] fail\n", "ptRpdFrameInfo != NULL");
        return RPD_ERR_PARAM;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    TReadCtx* c = Ctx(pInst, dwRPfd);
    if (!c) return RPD_ERR_PARAM;
    c->bBeforeStart = false;
    if (bRefresh && c->dwCurPos + FRMIDX_LEN > c->dwEndPos) RefreshRecord(*c, ptRecord);
    for (;;) {
        TFrameIndexData t;
        if (c->dwCurPos + FRMIDX_LEN > c->dwEndPos) return RPD_ERR_END;
        uint16_t wRet = GetEntry(*c, c->dwCurPos, t);
        if (wRet) {
            RPD_LOG(RPD_LOG_ERROR, "read frameindex err ,the record had been destoryed\n");
            return wRet;
        }
        if (t.Type() == FRMIDX_TYPE_PAD || t.Type() == FRMIDX_TYPE_INVALID || t.Type() != FRMIDX_TYPE_FRAME) {
            RPD_LOG(RPD_LOG_INFO,
                    "record to the end: frame type %d, record FrameNum %d, playedframnum %d, currFrameIndexPos:%u, "
                    "endReadPos:%u\n",
                    t.Type(), int((c->dwEndPos - c->dwStartPos) / 512), int(c->dwLastPlayedFrame), c->dwCurPos,
                    c->dwEndPos);
            return RPD_ERR_END;
        }
        if (bKeyOnly && !t.IsKey()) {
            c->dwCurPos += FRMIDX_LEN;
            ++c->dwLastPlayedFrame;
            f->m_dwTimeSecond = t.dwSecond;
            f->m_dwTimeMilliSecond = t.dwMilliSecond;
            continue;
        }
        if (bRefresh) {
            // The time the previous frame left in the frame record decides the next refresh.
            uint64_t qwT = uint64_t(f->m_dwTimeSecond) * 1000 + f->m_dwTimeMilliSecond;
            if (qwT < c->qwRefreshTime || qwT - c->qwRefreshTime >= dwInterval) {
                c->qwRefreshTime = qwT;
                RefreshRecord(*c, ptRecord);
            }
        }
        bool bConsume = true;
        wRet = ReadEntryFrame(*c, t, f, false, bConsume);
        if (bConsume) {
            c->dwCurPos += FRMIDX_LEN;
            ++c->dwLastPlayedFrame;
        }
        return wRet;
    }
}

uint16_t rpdata_play_read_backward(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* f) {
    if (!f || !f->m_pbyVideoBuf1 || !f->m_pbyAudioBuf1) {
        RPD_LOG(RPD_LOG_ERROR, "ptRpdFrameInfo is NULL\n");
        return RPD_ERR_PARAM;
    }
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    TReadCtx* c = Ctx(pInst, dwRPfd);
    if (!c) return RPD_ERR_PARAM;
    // Past the end (after reading forwards to it) the walk starts at the last entry.
    if (!c->bBeforeStart && uint64_t(c->dwCurPos) + FRMIDX_LEN > c->dwEndPos) {
        if (uint64_t(c->dwStartPos) + FRMIDX_LEN <= c->dwEndPos)
            c->dwCurPos = c->dwEndPos - FRMIDX_LEN;
        else
            c->bBeforeStart = true;
    }
    // Steps back one entry; at the record's first entry the walk has reached the start.
    auto stepBack = [c] {
        if (c->dwCurPos < c->dwStartPos + FRMIDX_LEN)
            c->bBeforeStart = true;
        else
            c->dwCurPos -= FRMIDX_LEN;
        ++c->dwLastPlayedFrame;
    };
    for (;;) {
        if (c->bBeforeStart || c->dwCurPos < c->dwStartPos) return RPD_ERR_END;
        TFrameIndexData t;
        uint16_t wRet = GetEntry(*c, c->dwCurPos, t, true);
        if (wRet) {
            RPD_LOG(RPD_LOG_ERROR, "read frameindex err, wRet %d\n", wRet);
            RPD_LOG(RPD_LOG_ERROR, "read frameindex err ,the record had been destoryed\n");
            return wRet;
        }
        if (t.Type() != FRMIDX_TYPE_FRAME) {
            RPD_LOG(RPD_LOG_DEBUG, "%s frame, bytype:%d, record FrameNum:%d, playframnum:%d\n",
                    t.Type() == FRMIDX_TYPE_PAD ? "pad" : "invalid", t.Type(), int((c->dwEndPos - c->dwStartPos) / 512),
                    int(c->dwLastPlayedFrame));
            stepBack();
            continue;
        }
        bool bConsume = true;
        wRet = ReadEntryFrame(*c, t, f, false, bConsume, true);
        if (bConsume) stepBack();
        return wRet;
    }
}

uint16_t rpdata2_play_setpos(uint8_t byRpId, uint32_t dwRPfd, uint32_t s, uint32_t ms) {
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    TReadCtx* c = Ctx(pInst, dwRPfd);
    if (!c) return RPD_ERR_PARAM;
    if (s > c->dwEndTime) {
        RPD_LOG(RPD_LOG_WARN, "starttime %u err later than record endtime %u\n", s, c->dwEndTime);
        return RPD_ERR_AFTER_END;
    }
    if (s < c->dwStartTime) {
        RPD_LOG(RPD_LOG_WARN, "starttime %u err early than record starttime %u\n", s, c->dwStartTime);
        return RPD_ERR_BEFORE_START;
    }
    uint32_t dwKey = c->dwStartPos;
    if (SetposInBuffer(*c, s, ms, dwKey)) {
        RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] this frame is in the buff\n");
    } else {
        RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] this frame is not in the buff\n");
        if (uint16_t wRet = SetposSearch(*c, s, ms, dwKey)) return wRet;
    }
    RPD_LOG(RPD_LOG_DEBUG, "[play_setpos] dwFrameIndexPos=%u\n", dwKey);
    c->dwCurPos = dwKey;
    c->bBeforeStart = false;
    c->dwLastPlayedFrame = (dwKey - c->dwStartPos) / FRMIDX_LEN;
    RPD_LOG(RPD_LOG_DEBUG, "[setpos]CurFrameIndexPos:%u\n", c->dwCurPos);
    return RPD_OK;
}

uint16_t rpdata2_setFramePos_before_key(uint8_t byRpId, uint32_t dwRPfd, TRpdFrameInfo* f, int bRead) {
    if (!f) {
        RPD_LOG(RPD_LOG_ERROR, "can't send a NULL frameinfo\n");
        return RPD_ERR_PARAM;
    }
    f->m_dwTimeSecond = 0xFFFFFFFF;
    f->m_dwTimeMilliSecond = 0;
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    std::lock_guard<std::mutex> lk(pInst->mtxPly);
    TReadCtx* c = Ctx(pInst, dwRPfd);
    if (!c) return RPD_ERR_PARAM;
    c->bBeforeStart = false;
    for (;;) {
        TFrameIndexData t;
        if (c->dwCurPos + FRMIDX_LEN > c->dwEndPos) return RPD_ERR_END;
        uint16_t wRet = GetEntry(*c, c->dwCurPos, t);
        if (wRet) return wRet;
        if (t.Type() != FRMIDX_TYPE_FRAME) {
            RPD_LOG(RPD_LOG_INFO,
                    "record to the end ,reason FrameIndex->bytype =%d,this record FrameNum %d ,had playframnum %d\n",
                    t.Type(), int((c->dwEndPos - c->dwStartPos) / 512), int(c->dwLastPlayedFrame));
            RPD_LOG(RPD_LOG_INFO, "REACH TO END, pos:%d, lastPlayedFrames:%d\n", int(c->dwCurPos),
                    int(c->dwLastPlayedFrame));
            return RPD_ERR_END;
        }
        f->m_dwTimeSecond = t.dwSecond;
        f->m_dwTimeMilliSecond = t.dwMilliSecond;
        if (!t.IsKey()) {
            f->FrameId = t.FrameId;
            c->dwCurPos += FRMIDX_LEN;
            ++c->dwLastPlayedFrame;
            RPD_LOG(RPD_LOG_DEBUG, "skip P frame:sec:%u , milSec:%u\n", t.dwSecond, t.dwMilliSecond);
            continue;
        }
        RPD_LOG(RPD_LOG_DEBUG, "I frame:sec:%u , milSec:%u\n", t.dwSecond, t.dwMilliSecond);
        if (!bRead) return RPD_OK;
        if (!f->m_pbyVideoBuf1) {
            RPD_LOG(RPD_LOG_WARN, "[Warning] rpdata2_setFramePos_before_key:Frameinfo video buf is null\n");
            return RPD_OK;
        }
        bool bConsume = true;
        wRet = ReadEntryFrame(*c, t, f, true, bConsume);
        if (t.posLen > BIG_FRAME_LEN)
            RPD_LOG(RPD_LOG_DEBUG, "play_read_bigframe: dwFrameIndexBuffPos=%d, dwLastPlayedFrame=%d, key=%d\n",
                    int(c->dwCurPos - c->dwIdxBase), int(c->dwLastPlayedFrame), 1);
        if (wRet == RPD_ERR_FRAME) {
            RPD_LOG(RPD_LOG_WARN, "rpdata2_setFramePos_before_key frameID err\n");
            RPD_LOG(RPD_LOG_WARN, "ver: %u, startpos: %u, CurFrmIdxPos: %u,%u, BufSize: %u, pb: %u,%u\n",
                    unsigned(t.byVerFlags & 0x3F), t.startPos, c->dwCurPos, c->dwCurPos - c->dwIdxBase, c->dwIdxValid,
                    c->dwDataBase, c->dwDataValid);
        } else if (wRet == RPD_ERR_FRAME_POS) {
            RPD_LOG(RPD_LOG_WARN,
                    "ptCurntFrameIndex: byChannelID:%u, recordId:%u type:%d FrameId:%u, st:%u, startPos:%u, "
                    "posLen:%u\n",
                    t.byChannelID, t.byRecordId, t.Type(), t.FrameId, t.dwSecond, t.startPos, t.posLen);
        }
        if (wRet == RPD_ERR_FRAME || wRet == RPD_ERR_FRAME_POS) {
            c->dwCurPos += FRMIDX_LEN;
            ++c->dwLastPlayedFrame;
        }
        // A key frame whose data is not where its entry says is stepped over for the next one;
        // a big frame ends the walk whatever it gave.
        if (wRet == RPD_ERR_FRAME_POS && t.posLen <= BIG_FRAME_LEN) continue;
        return wRet;
    }
}

uint16_t rpdata2_play_get_disk_id(uint8_t byRpId, uint32_t dwRPfd, int* pnDiskId) {
    if (!pnDiskId) return RPD_ERR_PARAM;
    *pnDiskId = -1;
    TRpdInstance* pInst = rpi_get(byRpId);
    if (!pInst) return RPD_ERR_PARAM;
    uint32_t pid = 0;
    {
        std::lock_guard<std::mutex> lk(pInst->mtxPly);
        if (dwRPfd >= pInst->vecPly.size()) {
            RPD_LOG(RPD_LOG_ERROR, "RPfd invalid \n");
            return RPD_ERR_PARAM;
        }
        if (!pInst->vecPly[dwRPfd]->bInUse) return 9045;
        pid = pInst->vecPly[dwRPfd]->dwPid;
    }
    CRpdPartition* pPart = blkmgr_part(pInst, pid);
    if (!pPart) return 9046;
    *pnDiskId = pPart->byDiskId;
    RPD_LOG(RPD_LOG_DEBUG, "[rpdata2_play_get_disk_id]byRpID:%d dwRPfd:%d PID:%d  DID:%d\n", byRpId, int(dwRPfd),
            int(pid), *pnDiskId);
    return RPD_OK;
}

uint32_t rpdata_get_rtp_timestamp(const TRpdFrameInfo* f) {
    if (!f || !f->m_pbyVideoBuf1 || f->dwVideoLen1 < 12) {
        RPD_LOG(RPD_LOG_ERROR, "[Error] rpdata_get_rtp_timestamp video buf is null\n");
        return 0;
    }
    const uint8_t* p = f->m_pbyVideoBuf1 + 8;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
