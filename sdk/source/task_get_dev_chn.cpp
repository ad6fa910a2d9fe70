#include "sdk/source/task_get_dev_chn.h"

#include <array>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr uint16_t kErrNoView = 60164;
constexpr uint32_t kInstRecordLen = 8;

}  // namespace

int FindPlaybackView(int nvrId) {
    if (BadNvrId(nvrId)) return -1;
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    for (int i = 1; i <= kMaxStream; i++) {
        TStreamInfo info{};
        std::array<uint8_t, 60> form{};
        if (!g->GetStreamInfo(i, &info)) continue;
        if (info.m_nNvrId != static_cast<uint32_t>(nvrId) || info.m_dwOwnerWord != info.m_nNvrId) continue;
        if (g->GetPlayBlock(info.m_dwTaskId, &form)) return i;
    }
    return -1;
}

int CTaskGetDevChn::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    uint8_t inst[kInstRecordLen] = {};
    if (CheckSerialFrame(frame, sizeof(inst), inst) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    int32_t nvrId = 0;
    std::memcpy(&nvrId, inst + 4, sizeof(nvrId));
    if (BadNvrId(nvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    m_nNvrId = nvrId;
    m_nView = FindPlaybackView(nvrId);
    if (m_nView < 0) {
        SetError(kErrNoView, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskGetDevChn::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t dst[16] = {0, 255, 0};
    if (m_nView < 0 || !lib->GetMonitorDst(static_cast<uint32_t>(m_nView), dst)) {
        LogDebug("CBodyPlayerMgrNew::RecordPlay 单路回放 获取tOppChn错误!\n");
        return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    }
    m_byChannel = dst[5];
    std::memcpy(&m_dwAddr, dst + 8, sizeof(m_dwAddr));
    std::memcpy(&m_wPort, dst + 12, sizeof(m_wPort));
    SetState(TASK_DONE);
}

void CTaskGetDevChn::DoReadySend() {
    auto* out = reinterpret_cast<uint32_t*>(m_pParam);
    if (m_bAsync || m_nState != TASK_DONE || !out) return;
    out[0] = 0;
    out[1] = static_cast<uint32_t>(m_byChannel) << 8;
    out[2] = m_dwAddr;
    out[3] = m_wPort;
}

}  // namespace recsdk
