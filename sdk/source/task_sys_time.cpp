/*
 * Reads and sets the NVR's clock through a seven-byte system item. Both tasks resolve the NVR's
 * dispatcher from m_nNvrId in DoTask, not in SetParam, so an unreachable NVR shows up only when
 * the task runs. A read fills m_tTime and hands it to the caller in DoReadySend; a write takes
 * m_tTime from the checked frame and converts it field by field.
 */
#include "sdk/source/task_sys_time.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr uint8_t kTimeItem = 5;
constexpr uint16_t kTimeItemLen = 7;

INVRDisp* NvrDisp(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

}  // namespace

// A field outside its range is just not stored, so the memset is what makes it 0. Year 2024
// (0x07E8) goes out as E8 07, and hour 24 goes out as 0, the same as midnight. The day is not
// checked against the month.
void SystemTimeToItem(const NORV_RECSDK::TSDK_NVRTime& t, uint8_t item[7]) {
    std::memset(item, 0, kTimeItemLen);
    const uint16_t year = t.wYear;
    if (year > 1899) StoreLe16(item, year);
    if (t.byMonth >= 1 && t.byMonth <= 12) item[2] = t.byMonth;
    if (t.byDay >= 1 && t.byDay <= 31) item[3] = t.byDay;
    if (t.byHour < 24) item[4] = t.byHour;
    if (t.byMinute < 60) item[5] = t.byMinute;
    if (t.bySecond < 60) item[6] = t.bySecond;
}

int CTaskGetSysMgrSystimeParam::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetSysMgrSystimeParam::DoTask() {
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t item[kTimeItemLen] = {};
    const int rc = disp->GetSystemParam(kTimeItem, item, sizeof(item));
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    m_tTime = NORV_RECSDK::TSDK_NVRSystemTime();
    // Copies the item as raw bytes, so tTime must begin with the same seven bytes in the same
    // order, low year byte first.
    std::memcpy(static_cast<void*>(&m_tTime.tTime), item, sizeof(item));
    SetState(TASK_DONE);
}

void CTaskGetSysMgrSystimeParam::DoReadySend() {
    // The caller's record is written only after success; a failed read leaves it as it was.
    if (m_nState == TASK_DONE && m_pParam) std::memcpy(reinterpret_cast<void*>(m_pParam), &m_tTime, sizeof(m_tTime));
}

int CTaskSetSysMgrSystimeParam::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tTime), &m_tTime) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSetSysMgrSystimeParam::DoTask() {
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t item[kTimeItemLen];
    SystemTimeToItem(m_tTime.tTime, item);
    const int rc = disp->SetSystemParam(kTimeItem, item, kTimeItemLen);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    SetState(TASK_DONE);
}

}  // namespace recsdk
