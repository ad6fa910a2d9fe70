// Recorder commands, the flush of a started recorder into the store and the trim of the
// buffers of the others.
#include "rps_recorder.h"

#include "rps_print.h"

#include "platform/osapi/osapi.h"

#include <cstring>
#include <ctime>

uint16_t recorder_create(uint32_t dwIndex, uint32_t dwRecNum, CRpsRecorder* p, uint32_t dwBufSize,
                         uint32_t dwExpectTime, uint32_t dwRunMode, CRtpPool& pool) {
    if (!p) return RPS_ERR_NULL;
    if (dwIndex >= dwRecNum) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS REC] recorder_create() failed.\n");
        return RPS_ERR_REC_NUM;
    }
    p->dwID = dwIndex;
    p->dwState = 0;
    p->pBuf = std::make_unique<CRpBuffer>(dwIndex, pool);
    uint16_t wRet = p->pBuf->Create(dwBufSize ? dwBufSize : 8u << 20, dwRunMode);
    if (wRet) return wRet;
    p->dwPreTime = dwExpectTime;
    return 0;
}

namespace {
// The time-consumption print switched by rpstcm: recorder (-1 all) and threshold in ms.
std::atomic<bool> g_bTcm{false};
std::atomic<int32_t> g_nTcmRec{-1};
std::atomic<uint32_t> g_dwTcmThreshold{0};

bool Tcm(const CRpsRecorder& r) { return g_bTcm && (g_nTcmRec < 0 || uint32_t(g_nTcmRec) == r.dwID); }

void TcmReport(const CRpsRecorder& r, const char* szWhat, uint64_t qwBefore) {
    const uint64_t qwNow = rps_clock_ms(), d = qwNow - qwBefore;
    if (d > g_dwTcmThreshold || g_dwTcmThreshold == 0)
        OsApi_Printf(1, 0, "[RPS REC %u] %s delta time: %u.%03u%s Time:%llu\n", r.dwID, szWhat, uint32_t(d / 1000),
                     uint32_t(d % 1000), szWhat[0] == 'G' ? "." : "", (unsigned long long)qwNow);
}

void Exception(CRpsRecorder& r, uint32_t dwReason) {
    if (r.tStart.pfExcp) r.tStart.pfExcp(r.dwID, dwReason);
    r.bExcp = true;
}

// The recorded format: a change of it ends the recording with an exception.
bool FormatChanged(CRpsRecorder& r, const TRpbFrame& f, const char* szWhen) {
    const TRpdFrameInfo& t = f.tInfo;
    if (t.wAudioPkts && r.byAudioType == 255) r.byAudioType = f.byAudioPt;
    if (t.wVideoPkts && t.byKey && r.byVideoType == 0) {
        r.byVideoType = f.byVideoPt;
        r.wHeight = t.wHeight;
        r.wWidth = t.wWidth;
        return false;
    }
    bool bChanged = (t.wVideoPkts && r.byVideoType &&
                     (f.byVideoPt != r.byVideoType || t.wHeight != r.wHeight || t.wWidth != r.wWidth)) ||
                    (t.wAudioPkts && f.byAudioPt != r.byAudioType);
    if (bChanged) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS REC %u]%s M t changed(VT,H,W,AT): (%u,%u,%u,%u)->(%u,%u,%u,%u)\n", r.dwID, szWhen,
                  r.byVideoType, r.wHeight, r.wWidth, r.byAudioType, f.byVideoPt, t.wHeight, t.wWidth, f.byAudioPt);
        Exception(r, REC_EXCP_FORMAT);
    }
    return bChanged;
}

uint16_t Flush(CRpsRecorder& r, uint8_t* pbyBase) {
    TRpdFrameInfo tEnd;
    ++r.dwFlushed;
    r.pbyNextHdr = nullptr;
    return rpdata_rec_write_no_copy(r.tStart.byInstance, uint8_t(r.dwID), pbyBase, r.pBuf->BlockSize(), &tEnd, 1);
}

// Takes and writes frames; bStop also takes the block being filled.
uint32_t WriteFrames(CRpsRecorder& r, uint32_t dwMax, bool bStop) {
    r.dwFlushed = 0;
    for (uint32_t n = 0; n < dwMax && !r.bExcp; ++n) {
        TRpbFrame f;
        const bool bTcm = Tcm(r);
        uint64_t qwT0 = 0;
        if (bTcm) {
            qwT0 = rps_clock_ms();
            if (g_dwTcmThreshold == 0) OsApi_Printf(1, 0, "[RPS REC %u] GetOneFrame before\n", r.dwID);
        }
        uint16_t wRet = r.pBuf->GetOneFrame(f, r.dwFrameNo + 1, bStop);
        if (bTcm) TcmReport(r, "GetOneFrame", qwT0);
        if (wRet == RPB_ERR_NO_FRAME) {
            // A block read to its end (or empty of frames) goes back once its data is out.
            if (r.pBuf->Full()) {
                if (r.pbyNextHdr) Flush(r, nullptr);
                r.pBuf->BlockDone();
                continue;
            }
            break;
        }
        if (wRet) {
            RPS_PRINT(RPS_LVL_ERR, "[r %d]GetOneFrame fail in %s,wRet:%hu\n", int(r.dwID),
                      bStop ? "recorder_do_stop" : "recorder_buf2disk", wRet);
            Flush(r, f.pbyBase);
            r.pBuf->BlockDone();
            continue;
        }
        if (rps_switch_word() & 0x4000000) OsApi_Printf(1, 0, "[r %u]full nr:%u\n", r.dwID, r.pBuf->Full());
        if (FormatChanged(r, f, bStop ? " stop" : "")) break;
        ++r.dwFrameNo;
        // Frames go out as one run from the block; a gap (units dropped) is flushed first.
        if (r.pbyNextHdr && r.pbyNextHdr != f.tInfo.pbyHdrSpace) Flush(r, f.pbyBase);
        if (!f.tInfo.wVideoPkts && !f.tInfo.wAudioPkts)
            RPS_PRINT(RPS_LVL_WARN, "[recorder_buf2disk] no data is writed to disk, recorderId:%d\n", int(r.dwID));
        if (bTcm) {
            qwT0 = rps_clock_ms();
            if (g_dwTcmThreshold == 0) OsApi_Printf(1, 0, "[RPS REC %u] rpdata2_rec_write before\n", r.dwID);
        }
        // The full-stripe threshold is the RTP block: a block that fits one stripe of a RAID
        // partition goes to it in whole-stripe writes.
        wRet =
            rpdata_rec_write_no_copy(r.tStart.byInstance, uint8_t(r.dwID), f.pbyBase, r.pBuf->BlockSize(), &f.tInfo, 0);
        if (bTcm) TcmReport(r, "rpdata2_rec_write", qwT0);
        if (!wRet) {
            r.pbyNextHdr = f.tInfo.pbyHdrSpace + RPB_HDR_ROOM + f.tInfo.dwVideoLen1 + f.tInfo.dwAudioLen1;
            if (f.bLastInBlock) wRet = Flush(r, f.pbyBase);
        }
        if (f.bLastInBlock) r.pBuf->BlockDone();
        if (wRet) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS REC] Recorder %d write disk fail. wRet: %d\n", int(r.dwID), wRet);
            Exception(r, wRet == RPD_ERR_DISK_FULL ? REC_EXCP_FULL : REC_EXCP_WRITE);
            break;
        }
    }
    return r.dwFlushed;
}

uint16_t DoStart(CRpsRecorder& r, const std::vector<uint8_t>& a) {
    if (r.dwState & REC_STARTED) {
        RPS_PRINT(RPS_LVL_ERR, "[REC %d] Do start: s error\n", int(r.dwID));
        return RPS_ERR_REC_STATE;
    }
    TRecStartParam t;
    if (!a.empty()) memcpy(&t, a.data(), std::min(a.size(), sizeof(t)));
    r.bExcp = false;
    r.byVideoType = 0;
    r.wHeight = r.wWidth = 0;
    r.byAudioType = 255;
    r.pbyNextHdr = nullptr;
    TRpdRecAttr attr;
    attr.dwVideoRate = r.dwVideoRate & 0xFFFFFF;
    attr.dwAudioRate = r.dwAudioRate & 0xFFFFFF;
    attr.byChanFlags = uint8_t(((r.bySampleTime << 3) | r.byChanNum) & 0x0F);
    uint32_t dwChan = r.dwID;
    if (t.dwFlags & REC_FLAG_TRANSFER) {
        r.pBuf->Clear();
        dwChan = t.dwChannel;
    }
    r.pBuf->bKeyFound = false;
    uint16_t wRet = dwChan < 256 ? rpdata2_rec_start(t.byInstance, uint8_t(r.dwID), uint8_t(dwChan), &attr)
                                 : uint16_t(RPD_ERR_PARAM);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[REC %u] d_start(). wRet: %hu\n", r.dwID, wRet);
        return wRet;
    }
    r.tStart = t;
    r.dwState |= REC_STARTED;
    if (t.pfState) t.pfState(r.dwID, REC_STATE_STARTED);
    RPS_PRINT(RPS_LVL_INFO, "[REC %d] d_start ok.\n", int(r.dwID));
    return 0;
}

uint16_t DoStop(CRpsRecorder& r) {
    if (!(r.dwState & REC_STARTED)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS REC %d] Do stop: status error, state:%d\n", int(r.dwID), int(r.dwState.load()));
        return RPS_ERR_REC_STATE;
    }
    if (!r.bExcp) {
        // The full blocks go out; then the block still being filled, when it holds 15
        // units or more.
        WriteFrames(r, 0xFFFFFFFF, false);
        if (!r.bExcp && r.pBuf->Full() == 0 && r.pBuf->FillingUnits() >= 15) WriteFrames(r, 0xFFFFFFFF, true);
        if (r.pbyNextHdr) Flush(r, nullptr);
    }
    uint16_t wRet = rpdata2_rec_stop(r.tStart.byInstance, uint8_t(r.dwID));
    r.pBuf->Clear();
    if (wRet != 0 && wRet != 1) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS REC %u] do_stop() fail on rpdata2_rec_stop(). wRet: %hu\n", r.dwID, wRet);
        return wRet;
    }
    r.dwState &= ~REC_STARTED;
    if (r.tStart.pfState) r.tStart.pfState(r.dwID, REC_STATE_STOPPED);
    RPS_PRINT(RPS_LVL_INFO, "[R%u]d_s ok.\n", r.dwID);
    return 0;
}
}  // namespace

uint16_t recorder_cmd_assign(CRpsRecorder& r, uint32_t dwCmd, const std::vector<uint8_t>& a) {
    uint32_t adw[3] = {0, 0, 0};
    if (!a.empty()) memcpy(adw, a.data(), std::min(a.size(), sizeof(adw)));
    uint16_t wRet = 0;
    switch (dwCmd) {
        case 2: break;
        case 3: wRet = DoStart(r, a); break;
        case 4: wRet = DoStop(r); break;
        case 5:
            r.pBuf->Clear();
            RPS_PRINT(RPS_LVL_DEBUG, "[R%u] d_b_c ok\n", r.dwID);
            break;
        case 6: wRet = uint16_t(adw[0]); break;
        case 7: r.dwPreTime = adw[0]; break;
        case 8:
            r.dwVideoRate = adw[0];
            r.dwAudioRate = adw[1];
            r.byChanNum = uint8_t(adw[2] & 3);
            r.bySampleTime = uint8_t((adw[2] >> 2) & 1);
            RPS_PRINT(RPS_LVL_DEBUG, "[R %u]. SRV = %u, SRA = %u, CN = %u, ST = %u\n", r.dwID, r.dwVideoRate,
                      r.dwAudioRate, r.byChanNum, r.bySampleTime);
            break;
        default: return RPS_ERR_CMD;
    }
    RPS_PRINT(RPS_LVL_DEBUG, "[RPS REC] recorder:%d DoCmd:%d, Ack:%d\n", int(r.dwID), int(dwCmd), wRet);
    return wRet;
}

uint32_t recorder_buf2disk(CRpsRecorder& r) {
    if (!(r.dwState & REC_STARTED) || r.bExcp) return 0;
    return WriteFrames(r, REC_MAX_FRAMES_PER_CYCLE, false);
}

void recorder_trim(CRpsRecorder& r) {
    if (!(r.dwState & REC_STARTED)) r.pBuf->Trim(r.dwPreTime * 1000);
}

void recorder_print(const CRpsRecorder& r) {
    const TRecStartParam& t = r.tStart;
    time_t tt = time_t(t.dwStartSec);
    struct tm tmL;
    localtime_r(&tt, &tmL);
    char szDate[32];
    strftime(szDate, sizeof(szDate), "%Y-%m-%d %H:%M:%S", &tmL);
    OsApi_Printf(1, 0, "Recorder %u: \n", r.dwID);
    OsApi_Printf(1, 0, "    inst:%u mode:%s chan:%u start:%u(%s).%03u rtpts:%u excp cb:%p\n", t.byInstance,
                 (t.dwFlags & REC_FLAG_TRANSFER) ? "TRANSFER" : "NORMAL",
                 (t.dwFlags & REC_FLAG_TRANSFER) ? t.dwChannel : r.dwID, t.dwStartSec, szDate, t.dwStartMs,
                 t.dwFirstRtpTs, reinterpret_cast<void*>(t.pfExcp));
    CRpBuffer& b = *r.pBuf;
    OsApi_Printf(1, 0, "    [RTP BUF]AVE NR:%d(FullNr:%d), EachSize:%u(AlignTo:%u), unit_hd:%d\n", int(RPB_BLOCKS),
                 int(b.Full()), b.BlockSize(), b.BlockSize(), int(b.UnitsPerBlock()));
    OsApi_Printf(1, 0, "    [I Rcvd] pre:%us w:%u h:%u pt:%u SRV:%u SRA:%u CN:%u ST:%u%s%s\n", r.dwPreTime.load(),
                 r.wWidth, r.wHeight, r.byVideoType, r.dwVideoRate, r.dwAudioRate, r.byChanNum, r.bySampleTime,
                 r.bExcp ? " [excp]" : "", (r.dwState & REC_STARTED) ? " START " : "");
}

void rps_tcm_toggle(int32_t nRecorder, uint32_t dwThreshold) {
    g_nTcmRec = nRecorder;
    g_dwTcmThreshold = dwThreshold;
    g_bTcm = !g_bTcm;
}
