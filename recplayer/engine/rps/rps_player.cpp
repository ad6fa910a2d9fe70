// Player commands and the read and send procedures of the frame ring.
#include "rps_player.h"
#include "base/byte_order.h"
#include "platform/osapi/osapi.h"
#include "rps_syncgrp.h"
#include "rps_print.h"

#include <chrono>
#include <cstring>

uint64_t rps_scale_to_rate(uint64_t t, uint32_t r) {
    if (r == 0) return t;
    if (r < 16) return t * (16 / r);
    if (r == 32) return (t + 1) / 2;
    return t / (r / 16);
}

uint64_t rps_clock_ms() {
    using namespace std::chrono;
    static const steady_clock::time_point s_tStart = steady_clock::now();
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - s_tStart).count());
}

namespace {
int32_t GrpNo(const CRpsPlayer& p) { return p.pGrp ? p.pGrp->nNumber : -1; }
}  // namespace

namespace {

// The pause of a player that has come to the end of its span, before its end action.
constexpr uint64_t kReachEndPauseMs = 40;

void EmptyRing(CRpsPlayer& p) {
    p.qwEndDue = 0;
    p.wWrite = p.wRead = 0;
    p.dwVideoW = p.dwVideoR = p.dwAudioW = p.dwAudioR = 0;
}

uint16_t SearchRecord(CRpsPlayer& p, uint32_t st, uint32_t et, int nDir, TRPDRecordInfo& r) {
    TRPDSearchWindow w{0, p.m_tPlayParam.dwChannelID, st, et};
    return rpdata_search_one(p.m_tPlayParam.byInstanceID, &w, nDir, &r);
}

// Replaces the play handle with one on record r.
uint16_t SwitchRecord(CRpsPlayer& p, const TRPDRecordInfo& r) {
    uint8_t byInst = p.m_tPlayParam.byInstanceID;
    if (p.dwRPfd != 0xFFFFFFFF) rpdata2_play_stop(byInst, p.dwRPfd);
    p.dwRPfd = 0xFFFFFFFF;
    p.tRecord = r;
    uint16_t wRet = rpdata2_play_start(byInst, r.dwRpTaskId, &p.dwRPfd, &p.tRecord);
    if (wRet) return wRet;
    if (p.m_tPlayParam.pfRecChgCB) p.m_tPlayParam.pfRecChgCB(p.dwID, GrpNo(p), p.dwRPfd);
    return RPD_OK;
}

uint16_t SetPosTolerant(CRpsPlayer& p, uint32_t s, uint32_t ms) {
    uint16_t wRet = rpdata2_play_setpos(p.m_tPlayParam.byInstanceID, p.dwRPfd, s, ms);
    return wRet == RPD_ERR_BEFORE_START ? uint16_t(RPD_OK) : wRet;
}

void StopHandle(CRpsPlayer& p) {
    if (p.dwRPfd != 0xFFFFFFFF) rpdata2_play_stop(p.m_tPlayParam.byInstanceID, p.dwRPfd);
    p.dwRPfd = 0xFFFFFFFF;
}

// Clears the group's start flag: a start or a seek of a member waits until the group starts
// again.
void GrpHold(CRpsPlayer& p) {
    if (!p.pGrp) return;
    std::lock_guard<std::mutex> lk(p.pGrp->mtx);
    p.pGrp->dwStat &= ~uint32_t(GRP_STAT_START);
}

void ActionOnReachEnd(CRpsPlayer& p) {
    if (p.dwState & PLY_REACH_END) return;
    p.dwState |= PLY_REACH_END;
    if (p.pGrp) {
        std::lock_guard<std::mutex> lk(p.pGrp->mtx);
        p.pGrp->UpdateDue(p.dwID, GRP_NONE);
    }
    if (p.m_tPlayParam.pfPlayProgCB) {
        RPS_PRINT(RPS_LVL_DEBUG, "[player_action_on_reach_end] plyID:%d play to end \n", int(p.dwID));
        p.m_tPlayParam.pfPlayProgCB(p.dwID, GrpNo(p), 0xFFFFFFFF);
    }
}

uint16_t DoStart(CRpsPlayer& p, const TPlayParam& t) {
    if ((p.dwState & PLY_USED) == 0 || (p.dwState & PLY_START)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do start: status error.\n", int(p.dwID));
        return RPS_ERR_STATE;
    }
    // Pacing divides by the rate; a rate of 0 would stall it.
    if (t.dwRate == 0) return RPS_ERR_RATE;
    std::lock_guard<std::mutex> lkBuf(p.mtxBuf);
    p.dwState = PLY_USED;
    p.m_tPlayParam = t;
    GrpHold(p);
    p.m_qwCurPlayPosTime = 0;
    p.bOnlyIFrm = p.bBackward = 0;
    p.m_dwReadRawDataErrNo = 0;
    p.dwReadFails = 0;
    p.bReported = false;
    p.wSeq = 0;
    EmptyRing(p);
    TRPDRecordInfo r{};
    uint16_t wRet = SearchRecord(p, t.dwStartPoint, t.dwReqTimeEnd, 0, r);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "(P%2d) rpdata_search_one() fail. wRet:%hu st:%u et:%u\n", int(p.dwID), wRet,
                  t.dwStartPoint, t.dwReqTimeEnd);
        return wRet;
    }
    if ((wRet = SwitchRecord(p, r))) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do start: rpdata2_play_start() fail. wRet:%hu\n", int(p.dwID), wRet);
        return wRet;
    }
    if ((wRet = SetPosTolerant(p, t.dwStartPoint, 0))) {
        StopHandle(p);
        return wRet;
    }
    uint64_t qwNow = rps_clock_ms();
    p.m_qwSndExpTime = p.qwPrevCycle = qwNow;
    p.qwLastGrpSync = qwNow - 41;  // the first report to the group is due at once
    p.dwRate = t.dwRate;
    p.m_dwRealProgCBGran = t.dwProgCBGran ? t.dwProgCBGran : 1;
    p.m_dwNextProgCBTime = t.dwStartPoint + p.m_dwRealProgCBGran;
    // The first key frame: its time and RTP time stamp are what the start hands back.
    TRpdFrameInfo& f = p.atSlot[0];
    f = TRpdFrameInfo{};
    f.m_pbyVideoBuf1 = p.vecVideo.data();
    f.dwVideoLen1 = SLOT_VIDEO_CAP;
    f.m_pbyAudioBuf1 = p.vecAudio.data();
    f.dwAudioLen1 = SLOT_AUDIO_CAP;
    wRet = rpdata2_setFramePos_before_key(t.byInstanceID, p.dwRPfd, &f, 1);
    if (wRet == RPD_ERR_END) {
        SetPosTolerant(p, t.dwStartPoint, 0);
    } else if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "rpdata2_setFramePos_before_key fail, wRet:%d\n", wRet);
        StopHandle(p);
        return wRet;
    } else {
        p.dwFirstSecond = f.m_dwTimeSecond;
        p.dwFirstRtpTs = rpdata_get_rtp_timestamp(&f);
    }
    if (p.m_tPlayParam.bStartPaused) {
        p.dwState |= PLY_PAUSE;
        p.m_tPlayParam.bStartPaused = 0;
    }
    p.dwState |= PLY_START;
    rps_event(1, p.dwID);
    RPS_PRINT(RPS_LVL_INFO, "[RPS PLY %d] Do start success.\n", int(p.dwID));
    return RPD_OK;
}

uint16_t DoStop(CRpsPlayer& p) {
    if (!(p.dwState & PLY_START)) {
        RPS_PRINT(RPS_LVL_WARN, "[RPS PLY %d] Has been closed.\n", int(p.dwID));
        return RPD_OK;
    }
    std::lock_guard<std::mutex> lkBuf(p.mtxBuf);
    StopHandle(p);
    p.bReported = false;
    {
        std::lock_guard<std::mutex> lk(p.mtxPly);
        p.dwState &= PLY_USED;
        p.bBackward = 0;
    }
    rps_event(2, p.dwID);
    return RPD_OK;
}

uint16_t DoSpeed(CRpsPlayer& p, uint32_t dwNew, uint64_t qwNow);

uint16_t DoSetPos(CRpsPlayer& p, uint32_t dwPos) {
    {
        std::lock_guard<std::mutex> lk(p.mtxPly);
        p.m_dwReadRawDataErrNo = 0;
        p.bReported = false;
    }
    if (!(p.dwState & PLY_START)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do set position: status error\n", int(p.dwID));
        return RPS_ERR_STATE;
    }
    GrpHold(p);
    const TPlayParam& t = p.m_tPlayParam;
    if (dwPos < t.dwReqTimeBegin || dwPos > t.dwReqTimeEnd) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do set position %u at [%u, %u] fail.\n", int(p.dwID), dwPos,
                  t.dwReqTimeBegin, t.dwReqTimeEnd);
        return RPS_ERR_POS;
    }
    std::lock_guard<std::mutex> lkBuf(p.mtxBuf);
    uint32_t dwRecEnd = p.tRecord.dwStartTime + p.tRecord.recordLen;
    if (dwPos < p.tRecord.dwStartTime || dwPos > dwRecEnd) {
        TRPDRecordInfo r{};
        uint16_t wRet =
            p.bBackward ? SearchRecord(p, t.dwReqTimeBegin, dwPos, 1, r) : SearchRecord(p, dwPos, t.dwReqTimeEnd, 0, r);
        if (wRet == RPD_ERR_NOT_FOUND) {
            RPS_PRINT(RPS_LVL_WARN, "[RPS PLY %d] Do set position: rpdata2_search() no record. wRet:%hu\n", int(p.dwID),
                      wRet);
            const bool bWasEnd = (p.dwState & PLY_REACH_END) != 0;
            ActionOnReachEnd(p);
            return (!bWasEnd && p.pGrp) ? wRet : uint16_t(RPD_OK);
        }
        if (wRet) return wRet;
        if ((wRet = SwitchRecord(p, r))) return wRet;
    }
    p.dwState &= ~PLY_REACH_END;
    if (dwPos < p.tRecord.dwStartTime) dwPos = p.tRecord.dwStartTime;
    uint16_t wRet = SetPosTolerant(p, dwPos, 0);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do set position at %u fail.\n", int(p.dwID), dwPos);
        return wRet;
    }
    TRpdFrameInfo f{};
    wRet = rpdata2_setFramePos_before_key(t.byInstanceID, p.dwRPfd, &f, 0);
    if (wRet == RPD_ERR_END) SetPosTolerant(p, dwPos, 0);
    std::lock_guard<std::mutex> lk(p.mtxPly);
    uint64_t qwNow = rps_clock_ms();
    ++p.m_wReserver;
    p.m_qwSndExpTime = p.qwPrevCycle = qwNow;
    p.m_qwCurPlayPosTime = 0;
    p.m_tPlayParam.dwStartPoint = dwPos;
    EmptyRing(p);
    p.m_dwNextProgCBTime = dwPos + p.m_dwRealProgCBGran;
    RPS_PRINT(RPS_LVL_INFO, "[RPS PLY %u] Do set position success. Pos:%u\n", p.dwID, dwPos);
    return RPD_OK;
}

uint16_t DoSpeed(CRpsPlayer& p, uint32_t dwNew, uint64_t qwNow) {
    if (!(p.dwState & PLY_START)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do speed change: status error\n", int(p.dwID));
        return RPS_ERR_STATE;
    }
    if (dwNew == 0) return RPS_ERR_RATE;
    uint32_t dwOld = p.dwRate;
    uint64_t qwPos = 0;
    {
        std::lock_guard<std::mutex> lk(p.mtxPly);
        if (p.m_qwSndExpTime > qwNow) p.m_qwSndExpTime = qwNow + (p.m_qwSndExpTime - qwNow) * dwOld / dwNew;
        p.dwRate = dwNew;
        p.m_dwNextProgCBTime = uint32_t(p.m_qwCurPlayPosTime / 1000) + p.m_dwRealProgCBGran;
        qwPos = p.m_qwCurPlayPosTime;
    }
    if ((p.bOnlyIFrm || dwOld == 256) && qwPos) {
        uint16_t wRet = DoSetPos(p, uint32_t(qwPos / 1000));
        if (wRet)
            RPS_PRINT(RPS_LVL_WARN, "[player_do_speed_change] Speed from %d to %d ,set ply from key error %d\n",
                      int(dwOld), int(dwNew), wRet);
    }
    return RPD_OK;
}

// Changes the direction of play at a media time (ms): the reader is positioned there in the
// new direction and the ring starts again. A member of a group keeps its direction.
uint16_t DoDirChange(CRpsPlayer& p, uint32_t dwDir, uint64_t qwTimeMs) {
    if (!(p.dwState & PLY_START)) {
        RPS_PRINT(RPS_LVL_ERR, "(P%d) not started\n", int(p.dwID));
        return RPS_ERR_STATE;
    }
    if (p.pGrp) return RPS_ERR_DIR;
    const TPlayParam& t = p.m_tPlayParam;
    const uint32_t dwPos = uint32_t(qwTimeMs / 1000), dwMs = uint32_t(qwTimeMs % 1000);
    if (qwTimeMs / 1000 > 0xFFFFFFFFu || dwPos < t.dwReqTimeBegin || dwPos > t.dwReqTimeEnd) {
        RPS_PRINT(RPS_LVL_ERR, "dwTimePos %u not between %u ~ %u\n", dwPos, t.dwReqTimeBegin, t.dwReqTimeEnd);
        return RPS_ERR_DIR;
    }
    const uint32_t dwBack = dwDir ? 1 : 0;
    if (dwBack == p.bBackward) return RPD_OK;
    std::lock_guard<std::mutex> lkBuf(p.mtxBuf);
    const uint32_t dwRecEnd = p.tRecord.dwStartTime + p.tRecord.recordLen;
    if (dwPos < p.tRecord.dwStartTime || dwPos > dwRecEnd) {
        // Backwards the latest record before the time, forwards the first one after it.
        TRPDRecordInfo r{};
        const uint32_t st = dwBack ? t.dwReqTimeBegin : dwPos, et = dwBack ? dwPos : t.dwReqTimeEnd;
        uint16_t wRet = SearchRecord(p, st, et, int(dwBack), r);
        if (wRet == RPD_ERR_NOT_FOUND) {
            RPS_PRINT(RPS_LVL_WARN, "(P%d) no record between %u~%u. wRet:%hu\n", int(p.dwID), st, et, wRet);
            std::lock_guard<std::mutex> lk(p.mtxPly);
            p.bBackward = dwBack;
            ActionOnReachEnd(p);
            return RPD_OK;
        }
        if (wRet) {
            RPS_PRINT(RPS_LVL_ERR, "(P%d) no record between %u~%u. wRet:%hu\n", int(p.dwID), st, et, wRet);
            return wRet;
        }
        if ((wRet = SwitchRecord(p, r))) {
            RPS_PRINT(RPS_LVL_ERR, "(P%d)rpdata2_play_start() fail. wRet: %u\n", int(p.dwID), wRet);
            return wRet;
        }
    }
    const uint32_t dwSetSec = std::max(dwPos, p.tRecord.dwStartTime);
    const uint16_t wRet = SetPosTolerant(p, dwSetSec, dwSetSec == dwPos ? dwMs : 0);
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "(P%d) Do set position at %u.%u fail.\n", int(p.dwID), dwPos, dwMs);
        return wRet;
    }
    std::lock_guard<std::mutex> lk(p.mtxPly);
    p.bBackward = dwBack;
    p.dwState &= ~PLY_REACH_END;
    const uint64_t qwNow = rps_clock_ms();
    p.m_qwSndExpTime = p.qwPrevCycle = qwNow;
    p.m_qwCurPlayPosTime = 0;
    p.m_tPlayParam.dwStartPoint = dwPos;
    p.m_dwNextProgCBTime = dwPos;
    p.m_dwReadRawDataErrNo = 0;
    p.bReported = false;
    ++p.m_wReserver;
    EmptyRing(p);
    return RPD_OK;
}

// The store's disk of the current play handle; 0xFFFF when there is none.
uint16_t DiskOfHandle(const CRpsPlayer& p) {
    int nDisk = -1;
    if (p.dwRPfd == 0xFFFFFFFF || rpdata2_play_get_disk_id(p.m_tPlayParam.byInstanceID, p.dwRPfd, &nDisk) != RPD_OK ||
        nDisk < 0)
        return 0xFFFF;
    return uint16_t(nDisk);
}

uint64_t Arg64(const std::vector<uint8_t>& v, size_t off) {
    uint64_t x = 0;
    if (v.size() >= off + 8) memcpy(&x, v.data() + off, 8);
    return x;
}

uint32_t Arg32(const std::vector<uint8_t>& v, size_t off = 0) {
    uint32_t x = 0;
    if (v.size() >= off + 4) memcpy(&x, v.data() + off, 4);
    return x;
}

// The frame prints of rpsplyfrm are for the selected player, or every player with -1.
bool PlyFrmOn(const CRpsPlayer& p, uint32_t dwBit) {
    if (!rps_detail_on(dwBit)) return false;
    const uint32_t dwSel = rps_switches().dwSelectedPly;
    return dwSel == p.dwID || dwSel == 0xFFFFFFFFu;
}

// Renumbers and re-tags the RTP packets of a frame just read: key-frame-only play numbers
// video packets from the player's counter; every SSRC grows by the repositioning count.
void RewriteRtp(CRpsPlayer& p, TRpdFrameInfo& f) {
    const bool bPkt = PlyFrmOn(p, 0x1000);
    auto walk = [&](uint8_t* pb, uint32_t len, uint16_t wPkts, uint16_t wSlot, bool bVideo) {
        uint32_t pos = 0;
        for (uint16_t i = 0; i < wPkts && pos + 4 <= len; ++i) {
            uint32_t n = 0;
            memcpy(&n, pb + pos, 4);
            uint8_t* rtp = pb + pos + 4;
            if (n >= 12 && pos + 4 + n <= len) {
                const uint32_t wOwnSeq = LoadBe16(rtp + 2);
                if (bVideo) {
                    uint16_t wOwn = LoadBe16(rtp + 2);
                    if (p.bOnlyIFrm) {
                        StoreBe16(rtp + 2, p.wSeq);
                        ++p.wSeq;
                    } else {
                        p.wSeq = uint16_t(wOwn + 1);
                    }
                }
                uint32_t ssrc = 0;
                memcpy(&ssrc, rtp + 8, 4);
                ssrc += p.m_wReserver;
                memcpy(rtp + 8, &ssrc, 4);
                if (bPkt)
                    OsApi_Printf(1, 0, "[RPS PLY %u] PKT %s seq:%u own seq:%u ssrc:%08x\n", p.dwID,
                                 bVideo ? "video" : "audio", uint32_t(LoadBe16(rtp + 2)), wOwnSeq, LoadBe32(rtp + 8));
            }
            pos += f.byHdrVersion == 0 ? wSlot : 4 + n;
            if (f.byHdrVersion == 0 && wSlot == 0) break;
        }
    };
    walk(f.m_pbyVideoBuf1, f.dwVideoLen1, f.wVideoPkts, f.wVideoSlot, true);
    walk(f.m_pbyAudioBuf1, f.dwAudioLen1, f.wAudioPkts, f.wAudioSlot, false);
}

// Looks for the record after (or, backwards, before) the current one.
void NextRecord(CRpsPlayer& p) {
    const TPlayParam& t = p.m_tPlayParam;
    const int nId = int(p.dwID);
    RPS_PRINT(RPS_LVL_INFO, "[read_proc]playId:%d One record reach end.\n", nId);
    if (p.m_qwCurPlayPosTime == 0) {
        p.m_qwCurPlayPosTime = uint64_t(t.dwStartPoint) * 1000;
        RPS_PRINT(RPS_LVL_INFO, "m_qwCurPlayPosTime from:0 to:%llu\n", (unsigned long long)p.m_qwCurPlayPosTime);
    }
    uint32_t dwRecEnd = p.tRecord.dwStartTime + p.tRecord.recordLen;
    uint32_t st, et;
    bool bEmpty;
    if (!p.bBackward) {
        st = dwRecEnd + 1;
        if (p.bOnlyIFrm) st = std::min(st + 4, t.dwReqTimeEnd);
        et = t.dwReqTimeEnd;
        bEmpty = st >= et;
    } else {
        st = t.dwReqTimeBegin;
        et = p.tRecord.dwStartTime - 1;
        bEmpty = p.tRecord.dwStartTime == 0 || st >= et;
    }
    if (bEmpty) {
        RPS_PRINT(RPS_LVL_INFO, "[RPS PLY %d] PlayProc: Reach end time. TimeSecond: %u dwEndTime: %u\n", nId, st, et);
        p.m_dwReadRawDataErrNo = RPS_ERR_PLAY_END;
        return;
    }
    TRPDRecordInfo r{};
    uint16_t wRet = SearchRecord(p, st, et, p.bBackward ? 1 : 0, r);
    if (wRet == RPD_ERR_NOT_FOUND) {
        RPS_PRINT(RPS_LVL_WARN, "[RPS PLY %d] readProc: rpdata_search_one() no record. wRet: %u st=%u,et=%u\n", nId,
                  unsigned(wRet), st, et);
        p.m_dwReadRawDataErrNo = RPS_ERR_PLAY_END;
        return;
    }
    if (wRet) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] readProc: rpdata_search_one() fail. wRet: %u st:%u rtEnd:%u\n", nId,
                  unsigned(wRet), st, et);
        p.m_dwReadRawDataErrNo = wRet;
        return;
    }
    if (p.dwRPfd != 0xFFFFFFFF) {
        if ((wRet = rpdata2_play_stop(t.byInstanceID, p.dwRPfd))) {
            RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] readProc: rpdata2_play_stop() fail. wRet: %u\n", nId, unsigned(wRet));
            p.m_dwReadRawDataErrNo = RPS_ERR_BLOCK;
            return;
        }
        p.dwRPfd = 0xFFFFFFFF;
    }
    if ((wRet = SwitchRecord(p, r))) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] readProc: rpdata2_play_start() fail. wRet: %u\n", nId, unsigned(wRet));
        p.m_dwReadRawDataErrNo = RPS_ERR_BLOCK;
        return;
    }
    ++p.m_wReserver;
    const uint32_t dwPos = p.bBackward ? r.dwStartTime + r.recordLen - 1 : dwRecEnd;
    if (SetPosTolerant(p, dwPos, 0)) {
        RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] readProc: set position %u-%u fail.\n", nId, dwPos, 0u);
        p.m_dwReadRawDataErrNo = RPS_ERR_BLOCK;
        return;
    }
    RPS_PRINT(RPS_LVL_INFO, "[RPS PLY %d] readProc: set position:%u.%u success.\n", nId, dwPos, 0u);
}

}  // namespace

uint16_t player_cmd_assign(CRpsPlayer& p, uint32_t dwCmd, const std::vector<uint8_t>& a, uint64_t qwNow) {
    switch (dwCmd) {
        case 2: return RPD_OK;
        case 3: {
            TPlayParam t;
            if (a.size() < sizeof(t)) return RPS_ERR_NULL;
            memcpy(&t, a.data(), sizeof(t));
            return DoStart(p, t);
        }
        case 4: return DoStop(p);
        case 5:
            if ((p.dwState & PLY_START) == 0 || (p.dwState & PLY_PAUSE)) {
                RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do pause: status error\n", int(p.dwID));
                return RPS_ERR_STATE;
            }
            p.dwState |= PLY_PAUSE;
            return RPD_OK;
        case 6:
            if ((p.dwState & PLY_START) == 0 || (p.dwState & PLY_PAUSE) == 0) {
                RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] Do resume: status error,state:%d\n", int(p.dwID), int(p.dwState));
                return RPS_ERR_STATE;
            }
            p.dwState &= ~PLY_PAUSE;
            return RPD_OK;
        case 7: return DoSpeed(p, Arg32(a), qwNow);
        case 8:
            if ((p.dwState & PLY_START) == 0) return RPS_ERR_STATE;
            p.bOnlyIFrm = Arg32(a);
            return RPD_OK;
        case 9: return DoSetPos(p, Arg32(a));
        case 10:
            if ((p.dwState & PLY_START) == 0 || (p.dwState & PLY_PAUSE) == 0) return RPS_ERR_STATE;
            p.dwState |= PLY_SINGLE;
            return RPD_OK;
        case 13: {
            if (p.dwState != PLY_USED) {
                RPS_PRINT(RPS_LVL_ERR, "[RPS PLY %d] player_do_set_grp_handle() fail. status error.\n", int(p.dwID));
                return RPS_ERR_STATE;
            }
            CSyncGrp* pGrp = nullptr;
            if (!a.empty()) memcpy(&pGrp, a.data(), std::min(a.size(), sizeof(pGrp)));
            p.pGrp = pGrp;
            return RPD_OK;
        }
        case 14: p.pGrp = nullptr; return RPD_OK;
        case PLY_CMD_DISK: return DiskOfHandle(p);
        case PLY_CMD_DIRECTION: return DoDirChange(p, Arg32(a), Arg64(a, 4));
        default:
            RPS_PRINT(RPS_LVL_WARN, "[PLY %u] player_cmd_assign(): Illegal command %u.\n", p.dwID, dwCmd);
            return RPD_OK;
    }
}

uint16_t rawdata_read_proc(CRpsPlayer& p) {
    if ((p.dwState & PLY_START) == 0 || (p.dwState & PLY_REACH_END)) return RPD_OK;
    std::lock_guard<std::mutex> lkBuf(p.mtxBuf);
    if (p.m_dwReadRawDataErrNo || p.dwRPfd == 0xFFFFFFFF) return RPS_ERR_NO_READ;
    uint16_t wRet = RPD_OK;
    const uint8_t byInst = p.m_tPlayParam.byInstanceID;
    for (int nReads = 0; nReads < 21;) {
        if (uint16_t(p.wWrite - p.wRead) >= RING_SLOTS || p.dwVideoR - p.dwVideoW + VIDEO_BUF < SLOT_VIDEO_CAP ||
            p.dwAudioR - p.dwAudioW + AUDIO_BUF < SLOT_AUDIO_CAP)
            break;
        TRpdFrameInfo& f = p.atSlot[p.wWrite % RING_SLOTS];
        f = TRpdFrameInfo{};
        if (p.dwVideoW % VIDEO_BUF > VIDEO_BUF - SLOT_VIDEO_CAP) {
            f.byKey = SLOT_VIDEO_WRAP;
            p.dwVideoW = (p.dwVideoW / VIDEO_BUF + 1) * VIDEO_BUF;
            ++p.wWrite;
            continue;
        }
        if (p.dwAudioW % AUDIO_BUF > AUDIO_BUF - SLOT_AUDIO_CAP) {
            f.byKey = SLOT_AUDIO_WRAP;
            p.dwAudioW = (p.dwAudioW / AUDIO_BUF + 1) * AUDIO_BUF;
            ++p.wWrite;
            continue;
        }
        f.m_pbyVideoBuf1 = p.vecVideo.data() + p.dwVideoW % VIDEO_BUF;
        f.dwVideoLen1 = SLOT_VIDEO_CAP;
        f.m_pbyAudioBuf1 = p.vecAudio.data() + p.dwAudioW % AUDIO_BUF;
        f.dwAudioLen1 = SLOT_AUDIO_CAP;
        if (p.bBackward)
            wRet = rpdata_play_read_backward(byInst, p.dwRPfd, &f);
        else
            wRet = rpdata_read_frame(byInst, p.dwRPfd, &f, p.bOnlyIFrm ? 1 : 0, p.m_tPlayParam.bFilterRead ? 1 : 0,
                                     p.m_tPlayParam.dwFilterValue, &p.tRecord);
        ++nReads;
        if (wRet == RPD_OK && PlyFrmOn(p, 0x2000))
            OsApi_Printf(1, 0, "[RPS PLY %u] READ video:%p(%u) audio:%p(%u) frame:%u.%03u at:%llu\n", p.dwID,
                         static_cast<void*>(f.m_pbyVideoBuf1), f.dwVideoLen1, static_cast<void*>(f.m_pbyAudioBuf1),
                         f.dwAudioLen1, f.m_dwTimeSecond, f.m_dwTimeMilliSecond, (unsigned long long)rps_clock_ms());
        if (wRet == RPD_OK) {
            RewriteRtp(p, f);
            ++p.wWrite;
            p.dwVideoW += f.dwVideoLen1;
            p.dwAudioW += f.dwAudioLen1;
            p.dwReadFails = 0;
            continue;
        }
        if (wRet == RPD_ERR_DATA_READ || wRet == RPD_ERR_FRMIDX_READ) {
            if (p.m_tPlayParam.pfExcpCB) p.m_dwReadRawDataErrNo = RPS_ERR_BLOCK;
            RPS_PRINT(RPS_LVL_FATAL, "(P%d) read block data fail\n", int(p.dwID));
            break;
        }
        if (wRet == RPD_ERR_END) {
            std::lock_guard<std::mutex> lk(p.mtxPly);
            NextRecord(p);
            break;
        }
        if (wRet == RPD_ERR_FRAME) {
            RPS_PRINT(RPS_LVL_WARN, "[RPS play %u] read rawdata fail: %d, now: %llu, just continue\n", p.dwID, wRet,
                      (unsigned long long)rps_clock_ms());
            continue;
        }
        RPS_PRINT(RPS_LVL_ERR, "[read Proc]plyId %d, read fail. wRet: %d\n", int(p.dwID), wRet);
        if (++p.dwReadFails > 50 && p.m_tPlayParam.pfExcpCB) p.m_dwReadRawDataErrNo = RPS_ERR_READ_FAILS;
        break;
    }
    return wRet;
}

namespace {
// A member's lead is scaled to its rate without the rounding up at rate 32.
uint64_t ScaleLead(uint64_t t, uint32_t r) { return r < 16 ? rps_scale_to_rate(t, r) : t / (r / 16); }

// The group's steps change the member's due time by an amount they hand back; it is applied
// under the player lock once the group's lock is given back (the player lock is never taken
// inside the group's).
void MoveDue(CRpsPlayer& p, int64_t nBy) {
    std::lock_guard<std::mutex> lk(p.mtxPly);
    if (nBy < 0 && uint64_t(-nBy) > p.m_qwSndExpTime)
        p.m_qwSndExpTime = 0;
    else
        p.m_qwSndExpTime = uint64_t(int64_t(p.m_qwSndExpTime) + nBy);
}

// The member's lead over the slowest member, and completion once every member took its own.
// The group's lock is held.
uint16_t GrpTakeLead(CRpsPlayer& p, CSyncGrp& g, int64_t& nBy) {
    uint64_t d = 0;
    uint16_t w = g.DeltaProgress(p.dwID, d);
    if (w) return w;
    nBy += int64_t(ScaleLead(d, p.dwRate));
    g.OnSyncFinish();
    return 0;
}

// Step of a member after moving its own due time for a frame of media time qwT.
uint16_t GrpOnFrame(CRpsPlayer& p, CSyncGrp& g, uint64_t qwT, uint64_t qwNow, bool& bReported) {
    int64_t nBy = 0;
    uint16_t w = 0;
    {
        std::lock_guard<std::mutex> lk(g.mtx);
        if (!g.Is(GRP_STAT_SYNC_DONE) && !bReported && qwNow - p.qwLastGrpSync > 40) {
            bReported = true;
            bool bTaken = false, bNeed = false;
            w = g.UpdateProgress(p.dwID, qwT, bTaken);
            if (!w && !bTaken && !g.SyncNeeded(p.dwID, bNeed) && bNeed && !(w = GrpTakeLead(p, g, nBy)))
                p.qwLastGrpSync = qwNow;
        }
    }
    if (w) return w;
    if (nBy) MoveDue(p, nBy);
    uint64_t qwDue;
    {
        std::lock_guard<std::mutex> lk(p.mtxPly);
        qwDue = p.m_qwSndExpTime;
    }
    std::lock_guard<std::mutex> lk(g.mtx);
    return g.UpdateDue(p.dwID, qwDue);
}

// Gap handling of a member whose frame is not yet due.
uint16_t GrpOnWait(CRpsPlayer& p, CSyncGrp& g, uint64_t qwNow) {
    int64_t nBy = 0;
    uint16_t w = 0;
    {
        std::lock_guard<std::mutex> lk(g.mtx);
        const uint64_t W = rps_scale_to_rate(1000, p.dwRate);
        if (g.Is(GRP_STAT_ALL_END) && !g.Is(GRP_STAT_SYNC_DONE) && g.AllDueAtLeast(qwNow + W)) {
            bool bNeed = false;
            w = g.SyncNeeded(p.dwID, bNeed);
            if (!w && bNeed) w = GrpTakeLead(p, g, nBy);
        }
        const uint64_t m = g.MinDue();
        if (!w && g.Is(GRP_STAT_SYNC_DONE) && m != GRP_NONE) {
            if (!g.Is(GRP_STAT_SKIPPING) && m > qwNow + W) {
                // Every member faces a gap: all move by the same amount and keep their offsets.
                nBy -= int64_t(m - qwNow);
                g.dwStat |= GRP_STAT_SKIPPING;
                w = g.OnSkipDone(p.dwID);
            } else if (g.Is(GRP_STAT_SKIPPING) && !g.SkipDone(p.dwID)) {
                nBy -= m > qwNow ? int64_t(m - qwNow) : 0;
                w = g.OnSkipDone(p.dwID);
            }
        }
    }
    if (nBy) MoveDue(p, nBy);
    return w;
}

bool GrpSynced(const CRpsPlayer& p) {
    if (!p.pGrp) return true;
    std::lock_guard<std::mutex> lk(p.pGrp->mtx);
    return p.pGrp->Is(GRP_STAT_SYNC_DONE);
}
}  // namespace

uint16_t player_play_proc(CRpsPlayer& p, uint64_t qwNow) {
    if ((p.dwState & PLY_START) == 0 || (p.dwState & PLY_REACH_END) || qwNow < p.qwPrevCycle) return RPD_OK;
    if (p.qwEndDue) {
        // The end of the span was met: the end is told once the pause is over.
        if (qwNow >= p.qwEndDue) {
            std::lock_guard<std::mutex> lk(p.mtxPly);
            p.qwEndDue = 0;
            ActionOnReachEnd(p);
        }
        return RPD_OK;
    }
    CSyncGrp* g = p.pGrp;
    if (g) {
        std::lock_guard<std::mutex> lk(g->mtx);
        if (!g->Is(GRP_STAT_START)) return RPD_OK;
    }
    bool bReported = false;
    uint16_t wRet = RPD_OK;
    const TPlayParam& t = p.m_tPlayParam;
    for (int n = 0; n < (g ? 40 : 20);) {
        if ((p.dwState & PLY_PAUSE) && !(p.dwState & PLY_SINGLE)) {
            std::lock_guard<std::mutex> lk(p.mtxPly);
            p.m_qwSndExpTime += qwNow - p.qwPrevCycle;
            break;
        }
        if (p.wWrite == p.wRead) {
            std::lock_guard<std::mutex> lk(p.mtxPly);
            uint32_t e = p.m_dwReadRawDataErrNo;
            if (e == RPS_ERR_PLAY_END && g) {
                std::lock_guard<std::mutex> lkg(g->mtx);
                if (!g->Is(GRP_STAT_SYNC_DONE)) g->ReachEnd(p.dwID);
            }
            if (e == RPS_ERR_PLAY_END)
                ActionOnReachEnd(p);
            else if ((e == RPS_ERR_READ_FAILS || e == RPS_ERR_BLOCK) && t.pfExcpCB && !p.bReported) {
                p.bReported = true;
                t.pfExcpCB(p.dwID, GrpNo(p), 1);
            }
            wRet = uint16_t(e);
            break;
        }
        if (p.bBackward && uint16_t(p.wWrite - p.wRead) < 4) {
            // The reader keeps a few frames ahead; once it has stopped the ring is drained.
            std::lock_guard<std::mutex> lk(p.mtxPly);
            if (p.m_dwReadRawDataErrNo == 0) break;
        }
        TRpdFrameInfo& f = p.atSlot[p.wRead % RING_SLOTS];
        if (f.byKey == SLOT_VIDEO_WRAP || f.byKey == SLOT_AUDIO_WRAP) {
            if (f.byKey == SLOT_VIDEO_WRAP)
                p.dwVideoR = (p.dwVideoR / VIDEO_BUF + 1) * VIDEO_BUF;
            else
                p.dwAudioR = (p.dwAudioR / AUDIO_BUF + 1) * AUDIO_BUF;
            ++p.wRead;
            continue;
        }
        if (p.bBackward) {
            // Read backwards, the second index flag belongs to the frame sent before it.
            for (uint16_t w = uint16_t(p.wRead + 1); w != p.wWrite; ++w) {
                TRpdFrameInfo& n = p.atSlot[w % RING_SLOTS];
                if (n.byKey == SLOT_VIDEO_WRAP || n.byKey == SLOT_AUDIO_WRAP) continue;
                if (n.dwIdxFlag2) {
                    f.dwIdxFlag2 = 1;
                    n.dwIdxFlag2 = 0;
                }
                break;
            }
        }
        uint64_t qwT = uint64_t(f.m_dwTimeSecond) * 1000 + f.m_dwTimeMilliSecond;
        if ((!p.bBackward && f.m_dwTimeSecond >= uint64_t(t.dwReqTimeEnd) + 1) ||
            (p.bBackward && f.m_dwTimeSecond < t.dwReqTimeBegin)) {
            RPS_PRINT(RPS_LVL_INFO,
                      "[RPS PLY %d] PlayProc: Reach end time. TimeSecond:%u ReqEndTime:%u, ReqBeginTime:%u\n",
                      int(p.dwID), f.m_dwTimeSecond, t.dwReqTimeEnd, t.dwReqTimeBegin);
            // The last frame sent gets its time on the receiver's side before the end is told;
            // the pause is counted on the cycles' clock, so the task goes on with the other players.
            p.qwEndDue = qwNow + kReachEndPauseMs;
            return RPD_OK;
        }
        {
            std::lock_guard<std::mutex> lk(p.mtxPly);
            // Before a group is in step its members' due times count from their first frames:
            // the group's leads align them (a start point before the first record would
            // count twice).
            if (p.m_qwCurPlayPosTime == 0 || (g && !GrpSynced(p))) p.m_qwCurPlayPosTime = qwT;
            int64_t d = p.bBackward ? int64_t(p.m_qwCurPlayPosTime) - int64_t(qwT)
                                    : int64_t(qwT) - int64_t(p.m_qwCurPlayPosTime);
            if (d < 0) d = 0;
            p.m_qwCurPlayPosTime = qwT;
            p.m_qwSndExpTime += rps_scale_to_rate(uint64_t(d), p.dwRate);
        }
        if (g && (wRet = GrpOnFrame(p, *g, qwT, qwNow, bReported))) break;
        if (g && qwNow < p.m_qwSndExpTime) {
            wRet = GrpOnWait(p, *g, qwNow);
            break;
        }
        if (qwNow < p.m_qwSndExpTime) {
            uint64_t w = p.m_qwSndExpTime - qwNow;
            if (w <= rps_scale_to_rate(1000, p.dwRate) || t.bDelayOnHole ||
                (p.bOnlyIFrm && w <= rps_scale_to_rate(5500, p.dwRate)))
                break;
            // The frame follows a gap between records: it goes at once.
            std::lock_guard<std::mutex> lk(p.mtxPly);
            p.m_qwSndExpTime = p.qwPrevCycle = qwNow;
            p.m_qwCurPlayPosTime = qwT;
            p.m_dwNextProgCBTime = f.m_dwTimeSecond + p.m_dwRealProgCBGran;
            continue;
        }
        // A member sends only once the group is in step; the frame stays in the ring.
        if (!GrpSynced(p)) break;
        if (PlyFrmOn(p, 0x800))
            OsApi_Printf(1, 0, "[RPS PLY %u] TS media:%llu due:%llu now:%llu\n", p.dwID, (unsigned long long)qwT,
                         (unsigned long long)p.m_qwSndExpTime, (unsigned long long)qwNow);
        if (t.pfSendCB) {
            const uint64_t qwCb = rps_clock_ms();
            t.pfSendCB(&f, t.dwContext);
            if (rps_detail_on(0x80000) && rps_switches().dwSelectedPly == p.dwID)
                OsApi_Printf(1, 0, "[RPS PLY %u] CB frame:%u time:%u.%03u spent:%llu ms\n", p.dwID, f.FrameId,
                             f.m_dwTimeSecond, f.m_dwTimeMilliSecond, (unsigned long long)(rps_clock_ms() - qwCb));
        } else
            RPS_PRINT(RPS_LVL_WARN, "[RPS PLY %u] Play callback handle is null.\n", p.dwID);
        p.dwVideoR += f.dwVideoLen1;
        p.dwAudioR += f.dwAudioLen1;
        ++p.wRead;
        ++n;
        if (f.m_dwTimeSecond >= p.m_dwNextProgCBTime) {
            if (f.m_dwTimeSecond && t.pfPlayProgCB && f.m_dwTimeSecond >= t.dwReqTimeBegin &&
                f.m_dwTimeSecond <= t.dwReqTimeEnd)
                t.pfPlayProgCB(p.dwID, GrpNo(p), f.m_dwTimeSecond);
            p.m_dwNextProgCBTime = f.m_dwTimeSecond + p.m_dwRealProgCBGran;
        }
        if (p.dwState & PLY_SINGLE) {
            p.dwState &= ~PLY_SINGLE;
        }
    }
    p.qwPrevCycle = qwNow;
    return wRet;
}
