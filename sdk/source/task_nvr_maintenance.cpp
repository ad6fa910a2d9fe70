#include "sdk/source/task_nvr_maintenance.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"
#include "nvrlink/core/nclib_wm.h"

namespace recsdk {

void CTaskNvrCommand::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    IManagerDisp* m = nvr->GetManagerDisp();
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    const int rc = disp ? Send(disp) : SDK_ERR_INVALID_PARAM;
    if (rc != 0) m_wErrorCode = static_cast<uint16_t>(rc);
    SetState(TASK_DONE);
}

int CTaskNvrSleep::Send(INVRDisp* disp) { return disp->Sleep(); }

int CTaskNvrReStart::Send(INVRDisp* disp) { return disp->Reboot(); }

int CTaskNvrRecoverFactory::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    NORV_RECSDK::TSDK_NvrRecoverList list;
    static_assert(sizeof(list) == sizeof(m_abyBody), "the body is the recover list");
    if (CheckSerialFrame(frame, sizeof(list), &list) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    std::memcpy(m_abyBody, &list, sizeof(m_abyBody));
    return 1;
}

int CTaskNvrRecoverFactory::Send(INVRDisp* disp) { return disp->RecoverFactorySet(m_abyBody); }

namespace {}  // namespace

int CTaskNvrNetTest::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tPing), &m_tPing) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    StoreLe32(m_abyBody, m_tPing.dwPingIp);
    StoreLe32(m_abyBody + 4, m_tPing.dwOptions);
    StoreLe32(m_abyBody + 8, m_tPing.byPingTimes);
    m_abyBody[12] = m_tPing.byPingTimes;
    return 1;
}

void CTaskNvrNetTest::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!disp) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const int rc = m_tPing.dwStart ? disp->PingDecet(m_abyBody, sizeof(m_abyBody))
                                   : disp->StopPingDecet(m_abyBody, sizeof(m_abyBody));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskNvrNetTest::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wMsgCode == WM_NCLIB_PING_DEC_NTY) {
        std::array<uint32_t, 4> words{};
        if (!d || rec.wLength < sizeof(words)) return 1;
        for (int i = 0; i < 4; i++) words[i] = LoadLe32(d + 4 * i);
        m_progress.push_back(words);
        m_nMsgCode = 1001;
        m_nResultWord1 = reinterpret_cast<intptr_t>(m_progress.back().data());
        SetState(TASK_PROGRESS);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_PING_DEC_STAT_NTY) return CTaskInfo::OnMessage(rec);
    if (d && rec.wLength >= 8) {
        uint32_t a = LoadLe32(d), b = LoadLe32(d + 4);
        // Values out of the report's range: the counts the client library keeps instead.
        CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        if ((a > 254 || b > 254) && lib) lib->GetPingResult(&a, &b);
        m_tResult = NORV_RECSDK::TSDK_NvrPingResult{};
        m_tResult.adwValue[4] = a;
        m_tResult.adwValue[5] = b;
        m_nMsgCode = 1002;
        m_nResultWord1 = reinterpret_cast<intptr_t>(&m_tResult);
    }
    SetState(TASK_DONE);
    return 1;
}

}  // namespace recsdk
