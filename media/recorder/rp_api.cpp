#include "media/recorder/rp_api.h"

#include <cstring>
#include <memory>
#include <vector>

#include "media/record/record_timer.h"
#include "media/recorder/disk_check.h"
#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rec_asf_mgr.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_debug_cmds.h"
#include "media/recorder/rp_print.h"
#include "media/transport/medianet.h"
#include "platform/osp/osp.h"

TRPSysParam::TRPSysParam()
    : m_dwClkRate(OspClkRateGet()),
      m_dwTaskPeriod(32),
      m_dwCmdTimeout(10000),
      m_bWriteWaitKeyFrame(1),
      m_bReadWaitKeyFrame(1),
      m_dwVideoFrameDuration(20),
      m_dwAudioFrameDuration(33),
      m_dwBuffTime(1500),
      m_dwBuffSize(0x100000),
      m_dwDirNum(0),
      m_dwMgrPerDir(1),
      m_bRateStat(1),
      m_dwMaxStreamDelay(50000),
      m_achDir{} {}

namespace {

bool g_bRPInitial = false;
TRPInitParam g_tInitParam{};
TRPSysParam g_tSysParam;
std::vector<std::unique_ptr<CRecorder>> g_recorders;

// The common checks of every function that takes a recorder index.
u16 Check(u32 id, const void* record = reinterpret_cast<const void*>(1)) {
    if (!g_bRPInitial) return RPERR_RP_NOT_INITIAL;
    if (id >= g_recorders.size()) return RPERR_REC_NOT_EXIST;
    if (!g_recorders[id] || !record) return RPERR_NULL_POINTER;
    return 0;
}

}  // namespace

const TRPSysParam& RpSysParam() { return g_tSysParam; }
const TRPInitParam& RpInitParam() { return g_tInitParam; }
bool RpInitialised() { return g_bRPInitial; }

CRecorder* RpGetRecorder(u32 id) { return g_bRPInitial && id < g_recorders.size() ? g_recorders[id].get() : nullptr; }
u32 RpRecorderCount() { return static_cast<u32>(g_recorders.size()); }

u16 RpStopNetRcvOnError(u32 id) {
    CRecorder* r = RpGetRecorder(id);
    if (!r) {
        RpPrintf("[InterStopRec]recorder %u outside the table\n", id);
        return RPERR_REC_NOT_EXIST;
    }
    return r->StopNetRcvOnError();
}

u16 RPInit(const TRPInitParam* init, const TRPSysParam* sys) {
    if (g_bRPInitial) {
        RpPrintf("[RPInit]----------RPERR_RP_ALREADY_INITIAL-----------!\n");
        return RPERR_RP_ALREADY_INITIAL;
    }
    if (!init) return RPERR_NULL_POINTER;
    if (init->m_dwInitRecNum > RP_MAX_RECORDER) return RPERR_REC_NUM;
    RpReadDebugConfig();
    if (const u16 ret = VxvSocketStartup()) return ret;
    RpRegisterCommands();
    RpPfmTaskStart();
    // The record-file layer's timer threads start synchronously: no pause is needed after it.
    File_VxmFileStartUp();
    g_recorders.clear();
    for (u32 i = 0; i < init->m_dwInitRecNum; ++i) g_recorders.push_back(std::make_unique<CRecorder>(i));
    RpResetPartitions();
    if (!FtpRcvTaskStartUp()) RpPrintf("[RPInit]start ftprcv task fail\n");
    g_tInitParam = *init;
    RpDiskCheckStart(init->m_pfDiskStateCB, init->m_dwContext);
    g_tSysParam = TRPSysParam();
    if (!sys) {
        RpPrintf("[RPInit]WARNING:input para(ptRPSysParam) is null .\n");
    } else {
        g_tSysParam = *sys;
        RpCreateManagers(g_tSysParam);
    }
    g_bRPInitial = true;
    return 0;
}

u16 RPRelease() {
    if (!g_bRPInitial) return RPERR_RP_NOT_INITIAL;
    RpPfmTaskStop();
    for (auto& r : g_recorders) {
        if (r && r->InUse()) {
            if (const u16 ret = r->StopRec()) RpPrintf("[RPRelease]WARNING stoprec:%d\n", ret);
            if (const u16 ret = r->StopPreRec()) RpPrintf("[RPRelease]WARNING stopprerec:%d\n", ret);
            if (const u16 ret = r->Release()) RpPrintf("[RPRelease]WARNING release:%d\n", ret);
        }
        r.reset();
    }
    g_recorders.clear();
    RpDestroyManagers();
    File_VxmFileCleanUp();
    RpResetPartitions();
    if (!FtpRcvTaskExit()) RpPrintf("[rpctrl]exit ftprcv task fail\n");
    if (const u16 ret = VxvSocketCleanup()) {
        RpPrintf("RPRelease VxvSocketCleanup failed : %d\n", ret);
        return ret;
    }
    RpDiskCheckStop();
    g_bRPInitial = false;
    return 0;
}

u16 RPCreateRec(u32* id) {
    if (!g_bRPInitial) return RPERR_RP_NOT_INITIAL;
    if (!id) return RPERR_NULL_POINTER;
    const u32 tick = RpTickPrintOn() ? RpTrace(0, "RPCreateRec start") : 0;
    for (u32 i = 0; i < g_recorders.size(); ++i) {
        if (g_recorders[i]->InUse()) continue;
        if (const u16 ret = g_recorders[i]->Create()) return ret;
        if (RpTickPrintOn()) RpTrace(tick, "RPCreateRec end");
        *id = i;
        return 0;
    }
    *id = 0xFFFFFFFF;
    return RPERR_NO_FREE_REC;
}

u16 RPReleaseRec(u32 id) {
    if (const u16 ret = Check(id)) return ret;
    return g_recorders[id]->Release();
}

u16 RPSetRecNetRcvParam(u32 id, const TRecNetRcvParam* param) {
    if (const u16 ret = Check(id, param)) return ret;
    TRecNetRcvParam p = *param;
    if (p.m_byNum > 3 || p.m_byAudioNum > 2 || p.m_byAudioNum >= p.m_byNum || p.m_byAudioNum == 0 || p.m_byNum == 0) {
        RpPrintf("[%s]err input param, m_byAudioNum=%d(max:%d),m_byNum=%d(max:%d).\n", "RPSetRecNetRcvParam",
                 p.m_byAudioNum, 2, p.m_byNum, 3);
        if (p.m_byNum > 3) p.m_byNum = 3;
        if (p.m_byNum == 0) p.m_byNum = 2;
        if (p.m_byAudioNum > 2) p.m_byAudioNum = 2;
        if (p.m_byAudioNum == 0 || p.m_byAudioNum >= p.m_byNum) p.m_byAudioNum = static_cast<u8>(p.m_byNum - 1);
        RpPrintf("[%s]--reset m_byAudioNum=%d(max:%d),m_byNum=%d(max:%d).\n", "RPSetRecNetRcvParam", p.m_byAudioNum, 2,
                 p.m_byNum, 3);
    }
    return g_recorders[id]->SetNetRcvParam(&p);
}

u16 RPSetRecNetSender(u32 id, u8 index, TNetAddr sender) {
    if (const u16 ret = Check(id)) return ret;
    return g_recorders[id]->SetNetSender(index, sender);
}

u16 RPSetCutRecFileLength(u32 id, u32 mib, u32 keyFrame) {
    if (const u16 ret = Check(id)) return ret;
    return g_recorders[id]->SetRecFileLength(mib, keyFrame);
}

u16 RPSetRecRsParam(u32 id, const TRecRSParam* param) {
    if (const u16 ret = Check(id, param)) return ret;
    return g_recorders[id]->SetRSParam(param);
}

u16 RPSetRecStateCallback(u32 id, PFRECSTATECB callback, u32 context) {
    if (const u16 ret = Check(id)) return ret;
    return g_recorders[id]->SetRecStateCallback(callback, context);
}

u16 RPStartRec(u32 id, const TRecStartParam* param) {
    if (const u16 ret = Check(id, param)) return ret;
    // The name must stay inside its folder: path separators are refused in every mode, the
    // other forbidden characters only outside small-file mode.
    const char* forbidden = param->m_bSmallFile ? "\\/" : "\\/:*?<>|";
    const size_t n = strnlen(param->m_achRecName, sizeof param->m_achRecName);
    if (strcspn(param->m_achRecName, forbidden) < n || strcmp(param->m_achRecName, "..") == 0) return RPERR_BAD_NAME;
    return g_recorders[id]->StartRec(param);
}

u16 RPStopRec(u32 id) {
    if (const u16 ret = Check(id)) return ret;
    return g_recorders[id]->StopRec();
}
