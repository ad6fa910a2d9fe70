#include "sdk/source/task_srv_alarm.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_nvr_disp.h"
#include "sdk/source/alarm_origin.h"

namespace recsdk {
namespace {

using NORV_RECSDK::TSDK_NVRAlarmData;
using NORV_RECSDK::TSDK_NVRServiceAlarmLinkDetail;
using NORV_RECSDK::TSDK_NVRServiceAlarmSetting;

// The NVR's service alarm record: kind, word, two bytes, then one linkage entry (byte at
// 10, word at 11, 1,024 device bytes at 16); byte 15 tells which form the request carries.
constexpr uint32_t kRecLen = 1040;
constexpr uint32_t kEntries = 28;
constexpr uint32_t kEntryLen = 1029;  // in the schedule: word, byte, 1,024 device bytes
constexpr uint32_t kDevBytes = 1024;
constexpr uint32_t kTimesLen = kEntries * 5;
constexpr uint32_t kSchedLen = kEntries * kEntryLen + kTimesLen;  // 28,952
constexpr uint8_t kFormSingle = 1, kFormFull = 2;

constexpr int kMsgAlarmPage = 1003;
constexpr uint16_t kRefused = 65535;
constexpr uint32_t kPageSize = 20;
constexpr uint32_t kNvrAlarmLen = 797;  // one alarm of the page data
constexpr uint32_t kPageHead = 8;       // count, total

// Kinds 0 (alarm input) and 3 (motion) carry all entries and the time sections.
bool FullForm(uint32_t kind) { return kind == 0 || kind == 3; }

void PutHead(const TSDK_NVRServiceAlarmSetting& s, uint8_t rec[kRecLen]) {
    StoreLe32(rec, s.dwAlarmKind);
    StoreLe32(rec + 4, s.dwAttr0);
    rec[8] = s.byAttr8;
    rec[9] = s.byAttr9;
}

void ReadEntry(const uint8_t* word, uint8_t byte, const uint8_t* devices, TSDK_NVRServiceAlarmLinkDetail* e) {
    e->byAttr0 = byte;
    e->dwAttr1 = LoadLe32(word);
    std::memcpy(static_cast<void*>(e->atDevice), devices, kDevBytes);
}

}  // namespace

void CTaskGetAlarmSrvHandle::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    auto* s = reinterpret_cast<TSDK_NVRServiceAlarmSetting*>(m_pOutBuffer);
    if (!disp || !s) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const uint32_t kind = s->dwAlarmKind;
    const bool full = FullForm(kind);
    uint8_t rec[kRecLen] = {};
    PutHead(*s, rec);
    std::vector<uint8_t> sched(full ? kSchedLen : 0);
    uint8_t alias[kAlarmAliasLen] = {};
    int rc = disp->GetSvrAlarm20(rec, full ? sched.data() : nullptr, alias);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    if (!full) {
        ReadEntry(rec + 11, rec[10], rec + 16, &s->atLink[0]);
    } else {
        for (uint32_t i = 0; i < kEntries; i++) {
            const uint8_t* e = sched.data() + i * kEntryLen;
            ReadEntry(e, e[4], e + 5, &s->atLink[i]);
        }
        std::memcpy(static_cast<void*>(s->atTime), sched.data() + kEntries * kEntryLen, kTimesLen);
    }
    s->dwAlarmKind = kind;
    s->dwAttr0 = LoadLe32(rec + 4);
    s->byAttr8 = rec[8];
    s->byAttr9 = rec[9];
    std::memcpy(s->achName, alias + 8, sizeof(s->achName));
    SetState(TASK_DONE);
}

int CTaskSetAlarmSrvHandle::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tSetting), &m_tSetting) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSetAlarmSrvHandle::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const TSDK_NVRServiceAlarmSetting& s = m_tSetting;
    const bool full = FullForm(s.dwAlarmKind);
    uint8_t rec[kRecLen] = {};
    PutHead(s, rec);
    std::vector<uint8_t> sched;
    if (full) {
        rec[15] = kFormFull;
        sched.assign(kSchedLen, 0);
        for (uint32_t i = 0; i < kEntries; i++) {
            uint8_t* e = sched.data() + i * kEntryLen;
            StoreLe32(e, s.atLink[i].dwAttr1);
            e[4] = s.atLink[i].byAttr0;
            std::memcpy(e + 5, static_cast<const void*>(s.atLink[i].atDevice), kDevBytes);
        }
        std::memcpy(sched.data() + kEntries * kEntryLen, static_cast<const void*>(s.atTime), kTimesLen);
    } else {
        rec[15] = kFormSingle;
        rec[10] = s.atLink[0].byAttr0;
        StoreLe32(rec + 11, s.atLink[0].dwAttr1);
        std::memcpy(rec + 16, static_cast<const void*>(s.atLink[0].atDevice), kDevBytes);
    }
    int rc = disp->SetSvrAlarm20(rec, full ? sched.data() : nullptr, 1);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    const size_t nameLen = strnlen(s.achName, sizeof(s.achName));
    if (nameLen) {
        uint8_t alias[kAlarmAliasLen] = {};
        StoreLe16(alias, static_cast<uint16_t>(s.dwAlarmKind));
        alias[2] = s.byAttr8;
        alias[3] = s.byAttr9;
        std::memcpy(alias + 8, s.achName, nameLen);
        rc = disp->SetSrvAlarmAlias(alias, 1);
        if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    }
    SetState(TASK_DONE);
}

void BuildAlarmQuery(const NORV_RECSDK::TSDK_TNVRAlarmQuery& q, uint8_t out[kAlarmQueryLen]) {
    std::memset(out, 0, kAlarmQueryLen);
    if (q.byQueryMode == 0) {
        StoreLe16(out, 64);
        StoreLe32(out + 22, q.dwQueryStart);
    } else if (q.byQueryMode == 1) {
        StoreLe32(out + 22, q.dwQueryStart);
        StoreLe16(out, q.wCond5);
        out[2] = q.byCond7;
        out[3] = q.byCond8;
        StoreLe32(out + 4, q.dwCond9);
        StoreLe32(out + 8, q.dwCond13);
        out[12] = q.byCond17;
        out[13] = q.byCond18;
        StoreLe32(out + 14, q.dwCond19);
        StoreLe32(out + 18, q.dwCond23);
    }
    StoreLe32(out + 26, kPageSize);
}

int CTaskQueryAlarmData::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskQueryAlarmData::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t body[kAlarmQueryLen];
    BuildAlarmQuery(m_tQuery, body);
    int rc = disp->QueryAlarmData20(body, 0);
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskQueryAlarmData::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB_ALA_DAT_RES) {
        if (rec.wResult == NCLIB_TIMEOUT)
            SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
        else if (rec.wResult == NCLIB_ERROR)
            SetError(kRefused, TASK_FAILED);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_ALA_DAT_NTY) return CTaskInfo::OnMessage(rec);
    TakePage(reinterpret_cast<const uint8_t*>(rec.dwValue), rec.dwValue ? rec.wLength : 0);
    m_nMsgCode = kMsgAlarmPage;
    m_nResultWord1 = reinterpret_cast<intptr_t>(&m_tResult);
    m_nResultWord2 = 0;
    m_wErrorCode = 0;
    SetState(TASK_DONE);
    return 1;
}

// The data: the number of alarms, the total, the alarms (797 bytes each), then one 41-byte
// alias record per alarm. Only what lies inside the data is read.
void CTaskQueryAlarmData::TakePage(const uint8_t* data, uint32_t len) {
    m_tResult = NORV_RECSDK::TSDK_NVRAlarmQueryResult();
    if (!data || len < kPageHead) return;
    const uint32_t count = LoadLe32(data), total = LoadLe32(data + 4);
    const uint32_t held = std::min((len - kPageHead) / kNvrAlarmLen, count);
    const uint32_t n = std::min({count, total, kPageSize, held});
    const uint8_t* aliases = data + kPageHead + held * kNvrAlarmLen;
    const uint32_t aliasRoom = static_cast<uint32_t>(data + len - aliases) / kAlarmAliasLen;
    m_tResult.dwTotal = total;
    m_tResult.dwCount = n;
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* d = data + kPageHead + i * kNvrAlarmLen;
        const uint8_t* alias = i < aliasRoom ? aliases + i * kAlarmAliasLen : nullptr;
        TSDK_NVRAlarmData a;
        a.byAlarmEnd = d[0];
        a.byAttr1 = d[1];
        a.dwAlarmType = LoadLe32(d + 2);
        a.dwAttr6 = LoadLe32(d + 6);
        a.byAlarmOrigin = d[10];
        a.byOriginDetail = d[11];
        a.byAttr12 = d[12];
        a.dwStartTime = LoadLe32(d + 13);
        a.dwEndTime = LoadLe32(d + 17);
        a.dwAttr21 = LoadLe32(d + 789);
        a.dwAttr25 = LoadLe32(d + 793);
        a.dwAttr29 = alias ? LoadLe32(alias) : 0;
        FormatAlarmOrigin(m_nNvrId, d, a.achText, alias);
        std::memcpy(static_cast<void*>(&m_tResult.atAlarm[i]), &a, sizeof(a));
    }
}

}  // namespace recsdk
