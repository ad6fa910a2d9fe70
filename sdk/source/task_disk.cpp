#include "sdk/source/task_disk.h"

#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {

using NORV_RECSDK::TSDK_NVRDiskGroupTable;
using NORV_RECSDK::TSDK_NVRDiskQuotaTable;

constexpr int kMsgCreateReport = 1011, kMsgFormatReport = 1012;
constexpr uint16_t kErrCreateFailed = 60186, kErrFormatFailed = 60187;
constexpr uint16_t kErrPartitionBusy = 60169, kErrModifyFailed = 60170;
constexpr uint16_t kRefused = 65535;
constexpr uint8_t kFormatMode = 6;
constexpr uint32_t kSmartReplyLen = 108;
constexpr uint32_t kDiskTableLen = 3457;
constexpr size_t kPartNameKept = 127;

// The client library's tables before a request: device bytes 1 of every group, byte 1 of
// every quota entry at 255, all else 0.
void PrepareGroups(uint8_t* t) {
    std::memset(t, 0, sizeof(TSDK_NVRDiskGroupTable));
    for (uint32_t g = 0; g < 16; g++)
        for (uint32_t d = 0; d < 128; d++) t[g * sizeof(NORV_RECSDK::TSDK_NVRDiskGroupInfo) + 2 + d * 3 + 1] = 255;
}

void PrepareQuotas(uint8_t* t) {
    std::memset(t, 0, sizeof(TSDK_NVRDiskQuotaTable));
    for (uint32_t i = 0; i < 128; i++) t[i * sizeof(NORV_RECSDK::TSDK_NVRDiskQuotaInfo) + 1] = 255;
}

}  // namespace

template <class T>
void CTaskDiskRead<T>::DoReadySend() {
    if (!m_bAsync && m_pParam) std::memcpy(reinterpret_cast<void*>(m_pParam), &m_tRecord, sizeof(T));
}

void CTaskGetDiskMgrParam::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = TaskNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    // Models of type 29-32, 84, 85, 86-88 and 115-117 hold 16 disks.
    m_tRecord.byMaxDisk = lib->IsNvrClass08() || lib->IsNvrClass46() ? 16 : 8;
    const std::vector<uint8_t> t = lib->GetDiskTable();
    if (t.size() >= kDiskTableLen) {
        m_tRecord.byDiskNum = t[0];
        std::memcpy(static_cast<void*>(m_tRecord.atDisk), t.data() + 1, sizeof(m_tRecord.atDisk));
    }
    SetState(TASK_DONE);
}

void CTaskGetPtInfoTable::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = TaskNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const std::vector<uint8_t> t = lib->GetPartitionTable();
    if (t.size() >= sizeof(m_tRecord)) std::memcpy(static_cast<void*>(&m_tRecord), t.data(), sizeof(m_tRecord));
    SetState(TASK_DONE);
}

void CTaskGetNvrDiskUseTime::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint32_t hours = 0;
    if (disp->GetNvrDiskUseTime(static_cast<uint8_t>(m_pOutBuffer), &hours) != 0)
        return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    m_tRecord = hours;
    SetState(TASK_DONE);
}

void CTaskGetDiskSmartInfo::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    const uint8_t disk = static_cast<uint8_t>(m_pOutBuffer);
    if (!disp || disp->GetSmartInfo(disk, disk) != 0) SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
}

// The reply is taken whatever its caller's value: it carries the disk number.
int CTaskGetDiskSmartInfo::OnMessage(const TNclibResult& rec) {
    if (rec.wMsgCode != WM_NCLIB_GET_DISK_SMARTINFO_RES || rec.wNvrId != m_nNvrId || m_nState != TASK_SENT)
        return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wResult == NCLIB_OK && d && rec.wLength >= kSmartReplyLen) {
        NcLogDebug("Smart byPtId: %d\n", d[0]);
        std::memcpy(m_tRecord.achText0, d + 1, sizeof(m_tRecord.achText0));
        std::memcpy(m_tRecord.achText33, d + 34, sizeof(m_tRecord.achText33));
        m_tRecord.byAttr66 = d[67];
        m_tRecord.dwAttr67 = LoadLe32(d + 68);
        m_tRecord.dwAttr71 = LoadLe32(d + 72);
        NcLogDebug("Smart szPath: %.32s\n", reinterpret_cast<const char*>(d + 76));
    } else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR) {
        m_nResultWord1 = 0;
    }
    SetState(TASK_DONE);
    return 1;
}

void CTaskGetDiskGroupTable::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    std::vector<uint8_t> t(sizeof(TSDK_NVRDiskGroupTable));
    PrepareGroups(t.data());
    if (disp->GetNvrDiskGroupTable(t.data()) != 0) return SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    std::memcpy(static_cast<void*>(&m_tRecord), t.data(), t.size());
    SetState(TASK_DONE);
}

void CTaskGetDiskQuotaTable::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    std::vector<uint8_t> t(sizeof(TSDK_NVRDiskQuotaTable));
    PrepareQuotas(t.data());
    if (disp->GetNvrDiskQuotaTable(t.data()) != 0) return SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    std::memcpy(static_cast<void*>(&m_tRecord), t.data(), t.size());
    SetState(TASK_DONE);
}

namespace {

// The write tasks' frame: 60001 without one, 60151 when it is not the record.
template <class T>
int TakeFrame(CTaskInfo* task, const char* frame, T* record) {
    if (!frame) {
        task->SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(T), record) != 0) {
        task->SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

}  // namespace

int CTaskSetDiskGroupTable::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return TakeFrame(this, frame, &m_tTable);
}

void CTaskSetDiskGroupTable::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    std::vector<uint8_t> t(sizeof(m_tTable));
    PrepareGroups(t.data());
    std::memcpy(t.data(), static_cast<const void*>(&m_tTable), t.size());
    if ((disp->SetNvrDiskGroupTable(t.data()) & 0xFFFF) != 0) return SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    SetState(TASK_DONE);
}

int CTaskSetDiskQuotaTable::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return TakeFrame(this, frame, &m_tTable);
}

void CTaskSetDiskQuotaTable::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    std::vector<uint8_t> t(sizeof(m_tTable));
    PrepareQuotas(t.data());
    std::memcpy(t.data(), static_cast<const void*>(&m_tTable), t.size());
    if ((disp->SetNvrDiskQuotaTable(t.data()) & 0xFFFF) != 0) return SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    SetState(TASK_DONE);
}

int CTaskCreateDiskPartition::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tCreate), &m_tCreate) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskCreateDiskPartition::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint32_t values[6];
    std::memcpy(values, static_cast<const void*>(m_tCreate.adwValue), sizeof(values));
    if (disp->CreatePartition(static_cast<uint8_t>(m_pOutBuffer), m_tCreate.byCount, values) != 0)
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
}

namespace {

// The acknowledgement of a create or format: 1 fails with 60153, 51 with 65535, other
// results leave the task waiting for the NVR's outcome.
void TakeAck(CTaskInfo* task, const TNclibResult& rec) {
    if (rec.wResult == NCLIB_TIMEOUT)
        task->SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
    else if (rec.wResult == NCLIB_ERROR)
        task->SetError(kRefused, TASK_FAILED);
}

}  // namespace

// Records are taken whatever their caller's value (the request carries none).
int CTaskCreateDiskPartition::OnMessage(const TNclibResult& rec) {
    if (rec.wNvrId != m_nNvrId || m_nState != TASK_SENT) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB_CRE_DISK_PAR_RES) {
        TakeAck(this, rec);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_CRE_DISK_PAR_SUC_NTY && rec.wMsgCode != WM_NCLIB_CRE_DISK_PAR_FAIL_NTY)
        return CTaskInfo::OnMessage(rec);
    m_nResultWord1 = static_cast<uint8_t>(m_pOutBuffer);
    m_nMsgCode = kMsgCreateReport;
    SetError(rec.wMsgCode == WM_NCLIB_CRE_DISK_PAR_SUC_NTY ? 0 : kErrCreateFailed, TASK_DONE);
    return 1;
}

int CTaskPatitionFormat::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskPatitionFormat::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const uint8_t partition = static_cast<uint8_t>(m_pOutBuffer);
    if (disp->FdiskPartition(static_cast<uint8_t>(m_nDeviceId), kFormatMode, partition) != 0)
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
}

// The request carries the partition number as its caller's value, so the replies come back
// addressed with it; records addressed to the task or to none are taken as well.
int CTaskPatitionFormat::OnMessage(const TNclibResult& rec) {
    const uint8_t partition = static_cast<uint8_t>(m_pOutBuffer);
    const bool mine = rec.wNvrId == m_nNvrId &&
                      (rec.wSequence == 0 || rec.wSequence == (m_dwTaskId & 0xFFFF) || rec.wSequence == partition);
    if (!mine || m_nState != TASK_SENT) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB_FOR_NVR_PAT_RES) {
        TakeAck(this, rec);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_FOR_DISK_SUC_NTY && rec.wMsgCode != WM_NCLIB_FOR_DISK_FAIL_NTY)
        return CTaskInfo::OnMessage(rec);
    m_nResultWord1 = partition;
    m_nMsgCode = kMsgFormatReport;
    SetError(rec.wMsgCode == WM_NCLIB_FOR_DISK_SUC_NTY ? 0 : kErrFormatFailed, TASK_DONE);
    return 1;
}

int CTaskModifyPtInfo::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return TakeFrame(this, frame, &m_tInfo);
}

void CTaskModifyPtInfo::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = TaskNvrDisp(m_nNvrId);
    if (!disp) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    uint8_t rec[sizeof(m_tInfo)];
    std::memcpy(rec, static_cast<const void*>(&m_tInfo), sizeof(rec));
    rec[5 + kPartNameKept] = 0;  // the name: at most 127 characters
    uint8_t carry = 1;
    if (m_tInfo.byAttr145 == 1) {
        uint32_t busy = 0;
        const int rc = disp->GetPtIsBusy(m_tInfo.byPtId, &busy);
        if (rc != 0) {
            NcLogError("获得分区是否在使用请求失败. %d\n", rc);
            busy = 0;
        }
        if (busy == 1) return SetError(kErrPartitionBusy, TASK_FAILED);
        carry = 0;
    }
    rec[145] = carry;
    if (disp->ModifyPartition(rec, static_cast<uint16_t>(m_dwTaskId)) != 0) SetError(kErrModifyFailed, TASK_FAILED);
}

// The client library reports the change's outcome as a record: 0 done, 1 (no answer in
// time) 60153, anything else 60170.
int CTaskModifyPtInfo::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_MODIFY_PARTITION_RES || m_nState != TASK_SENT)
        return CTaskInfo::OnMessage(rec);
    if (rec.wResult == NCLIB_OK)
        SetState(TASK_DONE);
    else
        SetError(rec.wResult == NCLIB_TIMEOUT ? uint16_t{SDK_ERR_NVR_FAILED} : kErrModifyFailed, TASK_FAILED);
    return 1;
}

template class CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskTable>;
template class CTaskDiskRead<NORV_RECSDK::TSDK_NVRPartitionTable>;
template class CTaskDiskRead<uint32_t>;
template class CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskSmartInfo>;
template class CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskGroupTable>;
template class CTaskDiskRead<NORV_RECSDK::TSDK_NVRDiskQuotaTable>;

}  // namespace recsdk
