#include "sdk/source/task_rec_backup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_download_record.h"
#include "sdk/source/task_query_record.h"
#include "nvrlink/core/nclib_wm.h"

namespace recsdk {
namespace {

constexpr int kErrNoDisk = 60166;
constexpr int kErrDiskUnusable = 60167;
constexpr int kErrBackupFailed = 60183;
// The cache's disk table: a count byte and 32 entries of 108 bytes (id, state, partition,
// kind, mode first); its partition table: two bytes and 64 entries of 151 bytes (partition
// reference at 1, type at 3).
constexpr size_t kDiskEntries = 32, kDiskEntry = 108;
constexpr size_t kPartEntries = 64, kPartEntry = 151;

}  // namespace

uint64_t BackupShare(uint32_t recStart, uint32_t recEnd, uint32_t recSize, uint32_t start, uint32_t end, bool raw) {
    const uint32_t lo = std::max(recStart, start), hi = std::min(recEnd, end);
    if (hi <= lo || recEnd <= recStart) return 0;
    const uint64_t share = static_cast<uint64_t>(hi - lo) * recSize / (recEnd - recStart);
    if (raw) return share;
    return 2 * static_cast<uint64_t>(0.95 * static_cast<double>(share)) / 1024;
}

int CTaskRecBackUp::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tBackUp), &m_tBackUp) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    NORV_RECSDK::TSDK_NvrRecordQuery q = m_tBackUp.tQuery;
    q.byQueryKinds = 0;
    uint16_t error = 0;
    ITaskInfo* query = CreateQuerySubTask(m_nNvrId, m_nDeviceId, m_nChannel, q, &error);
    if (!query) {
        SetError(error, TASK_FAILED);
        return 0;
    }
    AddSubTask(query, -1);
    return 1;
}

int CTaskRecBackUp::CheckTargetDisk() const {
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) return SDK_ERR_NO_INSTANCE;
    const std::vector<uint8_t> disks = lib->GetDiskTable();
    const std::vector<uint8_t> parts = lib->GetPartitionTable();
    const size_t count = disks.empty() ? 0 : std::min<size_t>(disks[0], kDiskEntries);
    const uint8_t* disk = nullptr;
    for (size_t i = 0; i < count && 1 + (i + 1) * kDiskEntry <= disks.size(); i++) {
        const uint8_t* e = disks.data() + 1 + i * kDiskEntry;
        if (e[0] == m_tBackUp.byDiskId) {
            disk = e;
            break;
        }
    }
    if (!disk) return kErrNoDisk;
    const uint8_t* part = nullptr;
    for (size_t i = 0; i < kPartEntries && 2 + (i + 1) * kPartEntry <= parts.size(); i++) {
        const uint8_t* e = parts.data() + 2 + i * kPartEntry;
        if (e[1] == disk[2]) {
            part = e;
            break;
        }
    }
    if (!part) return kErrNoDisk;
    if (disk[3] != 3 || disk[1] == 6 || disk[4] == 3 || part[3] != 2) return kErrDiskUnusable;
    return 0;
}

void CTaskRecBackUp::DoTask() {
    SetState(TASK_SENT);
    if (int rc = CheckTargetDisk()) {
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        return;
    }
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    uint32_t start = 0, end = 0;
    NvrTimeToTime32(m_tBackUp.tQuery.tStartTime, &start);
    NvrTimeToTime32(m_tBackUp.tQuery.tEndTime, &end);
    const bool raw = m_tBackUp.byFlag2 != 0;
    uint64_t size = 0;
    for (const auto& item : nvr->m_vecRecordItems) {
        uint32_t s = 0, e = 0;
        NvrTimeToTime32(item.tStartTime, &s);
        NvrTimeToTime32(item.tEndTime, &e);
        size += BackupShare(s, e, item.dwSize, start, end, raw);
    }
    TNvrRecItem req;
    req.abyChn[0] = static_cast<uint8_t>(m_nDeviceId);
    req.dwStart = start;
    req.dwEnd = end;
    req.dwValue20 = static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->StartBackUp30(m_tBackUp.byDiskId, &req, m_tBackUp.byFlag1 ? 1 : 0, raw ? 1 : 3)
                    : SDK_ERR_INVALID_PARAM;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskRecBackUp::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB30_REC_BAK_FAIL_NTY) {
        SetError(kErrBackupFailed, TASK_FAILED);
        return 1;
    }
    if (rec.wMsgCode == WM_NCLIB30_START_BAK_REC_NTY) {
        SetState(TASK_DONE);
        return 1;
    }
    return CTaskInfo::OnMessage(rec);
}

void CTaskRecBackUp::DoReadySend() {
    if (m_nState != TASK_FAILED) return;
    m_nResultWord1 = DOWNLOAD_FAILED;
    m_nResultWord2 = m_wErrorCode;
}

}  // namespace recsdk
