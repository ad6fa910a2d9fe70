/*
 * Gets and sets one device's recording mode, and the NVR's system alarm settings. Each task takes
 * its input in SetParam or straight from its raw words, and DoTask then calls the NVR's
 * dispatcher. Three of the four tasks end inside DoTask. Setting the alarms ends there only on an
 * error, and otherwise stays in TASK_SENT until OnMessage sees the NVR's answer.
 */
#include "sdk/source/task_rec_mode_alarm.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/records/sdk_user_records.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

// Bytes of one packed alarm item: type at 0, value at 4, 16-bit value at 8, all little-endian.
// Nine items make 90 bytes.
constexpr uint32_t kItem = 10;
constexpr uint32_t kCount = 9;
// The alarm type whose limit travels apart from the items, at byte 8 of a 12-byte record.
constexpr uint32_t kLimitType = 11;
constexpr uint16_t kRefused = 65535;

CNvrData* Nvr(int nvrId) { return BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId); }

INVRDisp* NvrDisp(int nvrId) {
    CNvrData* nvr = Nvr(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

INVRRecord* RecordDisp(CNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRRecord() : nullptr;
}

}  // namespace

int CTaskGetChnRecMode::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    // With a null parameter the record keeps its initial contents, and the task is still accepted.
    if (param) memcpy(static_cast<void*>(&m_tMode), reinterpret_cast<const void*>(param), sizeof(m_tMode));
    return 1;
}

void CTaskGetChnRecMode::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = Nvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        LogDebug("pNvrData == NULL,file = %s, line = %d", "taskgetchnrecmode", 62);
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (!RecordDisp(nvr)) {
        LogDebug("pNvrRecord == NULL,file = %s, line = %d", "taskgetchnrecmode", 69);
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    uint8_t param[NCLIB_RECPARAM_ITEM] = {};
    // A device whose record parameters cannot be had reads as mode 0.
    if (!lib->GetRecParam(m_tMode.byDvsId, static_cast<uint8_t>(m_nChannel), param)) param[2] = 0;
    // Only the low two bits are the mode: 7 reads as 3, and 4 reads as 0.
    m_tMode.byRecMode = param[2] & 3;
    SetState(TASK_DONE);
}

void CTaskGetChnRecMode::DoReadySend() {
    // Only a synchronous caller's record is written here, and a failed task leaves it untouched.
    if (!m_bAsync && m_nState == TASK_DONE && m_pParam)
        memcpy(reinterpret_cast<void*>(m_pParam), &m_tMode, sizeof(m_tMode));
}

int CTaskSetChnRecModebyId::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tMode), &m_tMode) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSetChnRecModebyId::DoTask() {
    SetState(TASK_SENT);
    INVRRecord* rec = RecordDisp(Nvr(m_nNvrId));
    // The answer's own code is not passed on: any refusal is 60160.
    if (!rec || rec->SetChnRecMode30(m_tMode.byDvsId, 0, m_tMode.byRecMode) != 0)
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    else
        SetState(TASK_DONE);
}

void CTaskGetDevAlarm::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    uint8_t items[kCount * kItem] = {};
    // The types go in before the request, each at the start of its item: type 11 is the eighth, so
    // it is stored at byte 70.
    for (uint32_t i = 0; i < kCount; i++) StoreLe32(items + i * kItem, kSystemAlarmTypes[i]);
    int rc = disp->GetAllDevAlarm(items, kCount);
    uint8_t limit[12] = {};
    // Both requests must succeed before anything is written to the caller's array or count.
    if (rc == 0) rc = disp->GetAlarmLimit20(limit);
    if (rc != 0) {
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        return;
    }
    auto* out = reinterpret_cast<NORV_RECSDK::TSDK_NVRSystemAlarmSetting*>(m_pParam);
    auto* count = reinterpret_cast<int32_t*>(m_nParamLen);
    if (out && count) {
        // The count coming in is the array's capacity: 4 copies four settings, -1 copies none and
        // 20 copies nine.
        const uint32_t n = static_cast<uint32_t>(std::clamp<int32_t>(*count, 0, kCount));
        for (uint32_t i = 0; i < n; i++) {
            NORV_RECSDK::TSDK_NVRSystemAlarmSetting s;
            const uint8_t* it = items + i * kItem;
            s.dwAlarmType = LoadLe32(it);
            s.dwValue = LoadLe32(it + 4);
            s.wValue = LoadLe16(it + 8);
            if (s.dwAlarmType == kLimitType) s.dwLimit = LoadLe32(limit + 8);
            memcpy(static_cast<void*>(out + i), &s, sizeof(s));
        }
        *count = kCount;
    }
    SetState(TASK_DONE);
}

void CTaskSetDevAlarm::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = NvrDisp(m_nNvrId);
    if (!disp) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const auto* in = reinterpret_cast<const NORV_RECSDK::TSDK_NVRSystemAlarmSetting*>(m_pOutBuffer);
    if (!in) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return;
    }
    uint8_t items[kCount * kItem] = {};
    bool hasLimit = false;
    uint32_t limit = 0;
    for (uint32_t i = 0; i < kCount; i++) {
        NORV_RECSDK::TSDK_NVRSystemAlarmSetting s;
        // There is no count here: the caller's array must hold nine settings.
        memcpy(static_cast<void*>(&s), in + i, sizeof(s));
        uint8_t* it = items + i * kItem;
        StoreLe32(it, s.dwAlarmType);
        StoreLe32(it + 4, s.dwValue);
        StoreLe16(it + 8, s.wValue);
        if (s.dwAlarmType == kLimitType) {
            hasLimit = true;
            limit = s.dwLimit;  // the last one counts
        }
    }
    // The limit is sent first, and a failure there ends the task before the items go out.
    if (hasLimit) {
        uint8_t rec[12] = {};
        StoreLe32(rec + 8, limit);
        if (int rc = disp->SetAlarmLimit20(rec)) {
            SetError(static_cast<uint16_t>(rc), TASK_FAILED);
            return;
        }
    }
    // Success leaves the state at TASK_SENT, since the outcome arrives as a message.
    if (int rc = disp->SetAllDevAlarmHandle(items, kCount)) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskSetDevAlarm::OnMessage(const TNclibResult& rec) {
    if (CTaskInfo::OnMessage(rec)) return 1;
    // A finished task ignores a late answer, so its result cannot be overturned.
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_SET_ALLDEVALARM_RES || m_nState == TASK_DONE ||
        m_nState == TASK_FAILED)
        return 0;
    if (rec.wResult == NCLIB_OK)
        SetState(TASK_DONE);
    else if (rec.wResult == NCLIB_TIMEOUT)
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    else if (rec.wResult == NCLIB_ERROR)
        SetError(kRefused, TASK_FAILED);
    // A result that is none of the three codes is consumed too, but leaves the state as it was.
    return 1;
}

}  // namespace recsdk
