#include "sdk/source/task_nvr_log.h"

#include <algorithm>
#include <cstring>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr int kErrLogRefused = 60165;
constexpr uintptr_t kLogBusy = 49004;
constexpr size_t kEntryLen = 300;

}  // namespace

void BuildLogQuery(const NORV_RECSDK::TSDK_NvrLogQuery& q, uint8_t out[kLogQueryLen]) {
    std::memset(out, 0, kLogQueryLen);
    uint32_t start = 0, end = 0;
    NvrTimeToTime32(q.tStartTime, &start);
    NvrTimeToTime32(q.tEndTime, &end);
    StoreLe32(out, start);
    StoreLe32(out + 4, end);
    StoreLe32(out + 8, q.dwQueryIndex);
    StoreLe32(out + 12, q.dwQueryCount);
    out[16] = q.byQueryFlag & 0x1F;
    std::memcpy(out + 17, q.achUserName, 32);
    out[50] = q.byUserId;
    out[51] = q.byLogType;
    out[52] = q.byLogLangType;
}

int CTaskNvrLogMgr::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    BuildLogQuery(m_tQuery, m_abyQuery);
    m_pStatistic = reinterpret_cast<NORV_RECSDK::TSDK_NvrLogStatistic*>(param);
    m_pEntries = reinterpret_cast<NORV_RECSDK::TSDK_NvrLogDetail*>(len);
    return 1;
}

void CTaskNvrLogMgr::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    ILogDisp* log = m ? m->GetLogDisp() : nullptr;
    if (!log) {
        SetError(SDK_ERR_NOT_LOGIN, TASK_FAILED);
        return;
    }
    int rc = log->QueryLog(m_abyQuery);
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskNvrLogMgr::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB_ENQ_LOG_RES) {
        if ((rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR) && rec.dwValue != kLogBusy)
            SetError(kErrLogRefused, TASK_FAILED);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_REC_LOG_NTY) return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (!d || rec.wLength < 8) {
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
        return 1;
    }
    m_dwTotal = LoadLe32(d);
    m_dwPages = LogPages(m_dwTotal);
    // The page's own count, bounded by the entries the record holds and the page size.
    m_dwPageCount =
        std::min<uint32_t>({LoadLe32(d + 4), static_cast<uint32_t>((rec.wLength - 8u) / kEntryLen), kLogPageLen});
    for (uint32_t i = 0; i < m_dwPageCount; i++) {
        const uint8_t* e = d + 8 + i * kEntryLen;
        NORV_RECSDK::TSDK_NvrLogDetail& out = m_atEntry[i];
        out = NORV_RECSDK::TSDK_NvrLogDetail();
        out.dwLogIndex = LoadLe32(e);
        out.byUserId = e[4];
        out.byLogLevel = e[5];
        out.byLogType = e[6];
        out.dwLogTime = LoadLe32(e + 7);
        std::memcpy(out.achLogContent, e + 11, 255);
        std::memcpy(out.achUserName, e + 267, 32);
    }
    SetState(TASK_DONE);
    return 1;
}

void CTaskNvrLogMgr::DoReadySend() {
    if (m_nState != TASK_DONE) return;
    if (!m_pStatistic || !m_pEntries) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    m_pStatistic->dwPageCount = m_dwPageCount;
    m_pStatistic->dwPages = m_dwPages;
    m_pStatistic->dwTotal = m_dwTotal;
    const uint32_t room = static_cast<uint32_t>(m_pOutBuffer);
    std::copy_n(m_atEntry, std::min(room, m_dwPageCount), m_pEntries);
}

}  // namespace recsdk
