#include "sdk/source/task_statistics.h"

#include <cstring>

#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {

constexpr uint16_t kErrStatistics = 60195;
constexpr uint16_t kRefusedResult = 10;

// 0 finishes, 1 (no answer in time) and 10 (refused) fail with 60195, others are taken.
int TakeAnswer(CTaskInfo* task, const TNclibResult& rec) {
    if (rec.wResult == NCLIB_OK)
        task->SetState(TASK_DONE);
    else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == kRefusedResult)
        task->SetError(kErrStatistics, TASK_FAILED);
    return 1;
}

}  // namespace

void CTaskStartStatistics::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = TaskNvr(m_nNvrId);
    if (!nvr) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    std::memset(nvr->m_adwStatistics, 0, sizeof(nvr->m_adwStatistics));
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    if (int rc = disp->SubscribeFlowCount()) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskStartStatistics::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_START_STATISTICS_RES || m_nState != TASK_SENT)
        return CTaskInfo::OnMessage(rec);
    return TakeAnswer(this, rec);
}

void CTaskStopStatistics::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    if (int rc = disp->CancelFlowCount()) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskStopStatistics::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_STOP_STATISTICS_RES || m_nState != TASK_SENT)
        return CTaskInfo::OnMessage(rec);
    return TakeAnswer(this, rec);
}

}  // namespace recsdk
