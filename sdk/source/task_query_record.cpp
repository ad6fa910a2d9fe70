#include "sdk/source/task_query_record.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr uint8_t kAllKinds = 31;
// The kinds word of the request for a further page of each list, as the NVR expects it.
constexpr uint8_t kNextPageKinds[] = {0, 30, 1};

const uint8_t* Data(const TNclibResult& rec) { return reinterpret_cast<const uint8_t*>(rec.dwValue); }

// The NVR's error word of a refusal (u16 at the front of the record), or the time-out.
uint16_t RefusalCode(const TNclibResult& rec) {
    if (rec.wResult == NCLIB_TIMEOUT) return SDK_ERR_TIMEOUT;
    return rec.dwValue && rec.wLength >= 2 ? LoadLe16(Data(rec)) : static_cast<uint16_t>(SDK_ERR_NVR_FAILED);
}

}  // namespace

INVRRecord* RecordDisp(int nvrId) {
    IManagerDisp* m = NcLibGetManagerDisp(static_cast<uint16_t>(nvrId));
    return m ? m->GetNVRRecord() : nullptr;
}

ITaskInfo* CreateQuerySubTask(int nvrId, int deviceId, int channel, const NORV_RECSDK::TSDK_NvrRecordQuery& query,
                              uint16_t* error) {
    TTaskRequest req{};
    req.nType = 57;
    req.bAsync = 1;
    req.nNvrId = nvrId;
    req.nDeviceId = deviceId;
    req.nChannel = channel;
    ITaskInfo* task = CreateTask(&req);
    const char* frame = query.SerializeParam();
    const int taken = task ? task->SetParam(frame, 1, 0, 0) : 0;
    ReleaseSerialFrame(frame);
    if (taken) return task;
    *error = task ? task->GetErrorCode() : static_cast<uint16_t>(SDK_ERR_TASK_CREATE);
    delete task;
    return nullptr;
}

// ---- record search

int CTaskQueryRecord::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    nvr->ClearRecordLists();
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    m_tQuery.byQueryKinds = kAllKinds;
    m_nChannel = 0;
    return 1;
}

void CTaskQueryRecord::DoTask() {
    SetState(TASK_SENT);
    if (!m_vecNextPages.empty()) {
        std::vector<std::array<uint8_t, 15>> pending;
        pending.swap(m_vecNextPages);
        for (const auto& req : pending) {
            LogDebug("Sec QueryRecord beginIndex = %d", (int)(req[11] | req[12] << 8));
            SendQuery(req.data());
            if (m_nState == TASK_FAILED) return;
        }
        return;
    }
    uint8_t req[15] = {};
    uint32_t start = 0, end = 0;
    NvrTimeToTime32(m_tQuery.tStartTime, &start);
    NvrTimeToTime32(m_tQuery.tEndTime, &end);
    req[0] = static_cast<uint8_t>(m_nDeviceId);
    req[1] = static_cast<uint8_t>(m_nChannel);
    req[2] = m_tQuery.byQueryKinds;
    StoreLe32(req + 3, start);
    StoreLe32(req + 7, end);
    StoreLe16(req + 11, 0);
    StoreLe16(req + 13, kPageItems);
    LogDebug("QueryRecord nvrid = %d, DeviceId = %d, chnid = %d, flag = %d, dwStartTime = %d, dwEndTime = %d \n",
             m_nNvrId, m_nDeviceId, m_nChannel, (int)req[2], (int)start, (int)end);
    SendQuery(req);
}

void CTaskQueryRecord::SendQuery(const uint8_t req[15]) {
    INVRRecord* record = RecordDisp(m_nNvrId);
    if (!record) {
        LogError("pNvrRecord == NULL,file = %s, line = %d", __FILE__, __LINE__);
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    int rc = record->QueryDvsEvent30(req, static_cast<uint16_t>(m_dwTaskId));
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskQueryRecord::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return 0;
    switch (rec.wMsgCode) {
        case WM_NCLIB30_QUERY_DVSEVENT_RES:
            m_nMsgCode = rec.wMsgCode;
            if (rec.wResult == NCLIB_ERROR || rec.wResult == NCLIB_TIMEOUT) SetError(RefusalCode(rec), TASK_FAILED);
            return 1;
        case WM_NCLIB30_QUERY_DVSREC_NTY: OnPage(QUERY_LIST_RECORDS, rec); return 1;
        case WM_NCLIB30_QUERY_ALARM_NTY: OnPage(QUERY_LIST_ALARMS, rec); return 1;
        case WM_NCLIB30_QUERY_TAG_NTY: OnPage(QUERY_LIST_TAGS, rec); return 1;
        default: return CTaskInfo::OnMessage(rec);
    }
}

void CTaskQueryRecord::OnPage(EQueryList list, const TNclibResult& rec) {
    m_nMsgCode = rec.wMsgCode;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!nvr) {
        LogError("pNvrData == NULL,file = %s, line = %d", __FILE__, __LINE__);
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    TQueryPage page;
    if (!ParseQueryPage(list, Data(rec), rec.wLength, &page)) {
        LogError("QueryRecord: a page of list %d is shorter than its items (%u bytes)\n", (int)list,
                 (unsigned)rec.wLength);
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
        return;
    }
    StoreQueryPage(list, page, nvr);
    if (list == QUERY_LIST_RECORDS) {
        m_dwRecordTotal = page.dwTotal;
        LogDebug("BeginIndex=%u,dwCurNum=%u,m_wRecItemCount=%u\n", (unsigned)page.wBeginIndex, (unsigned)page.dwCount,
                 (unsigned)page.dwTotal);
    }
    if (page.wBeginIndex + page.dwCount >= page.dwTotal) {
        m_abDone[list] = true;
        if (list == QUERY_LIST_RECORDS && page.dwTotal != 0) m_nResultWord1 = 1;
        FinishWhenComplete();
        return;
    }
    // A page that adds nothing would ask for itself again for ever.
    if (page.dwCount == 0) {
        SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
        return;
    }
    LogDebug("m_wBeginIndex = %d, dwCurNum = %d, m_wRecItemCount = %d\n", (int)page.wBeginIndex, (int)page.dwCount,
             (int)page.dwTotal);
    QueueNextPage(page, kNextPageKinds[list]);
}

void CTaskQueryRecord::QueueNextPage(const TQueryPage& page, uint8_t kinds) {
    std::array<uint8_t, 15> req;
    std::memcpy(req.data(), page.abyEcho, req.size());
    req[2] = kinds;
    StoreLe16(req.data() + 11, static_cast<uint16_t>(page.wBeginIndex + page.dwCount));
    StoreLe16(req.data() + 13, kPageItems);
    m_vecNextPages.push_back(req);
    SetState(TASK_READY);
}

void CTaskQueryRecord::FinishWhenComplete() {
    if (!m_abDone[QUERY_LIST_RECORDS] || !m_abDone[QUERY_LIST_ALARMS] || !m_abDone[QUERY_LIST_TAGS]) return;
    if (m_dwRecordTotal == 0)
        SetError(SDK_ERR_NO_RECORD, TASK_FAILED);
    else
        SetState(TASK_DONE);
}

void CTaskQueryRecord::DoReadySend() { m_nResultWord1 = (m_dwRecordTotal != 0 && m_wErrorCode == 0) ? 1 : 0; }

// ---- month's day mask

int CTaskQueryRecordMonth::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskQueryRecordMonth::DoTask() {
    SetState(TASK_SENT);
    uint8_t req[8] = {};
    req[0] = static_cast<uint8_t>(m_nNvrId);
    req[1] = static_cast<uint8_t>(m_nDeviceId);
    req[2] = static_cast<uint8_t>(m_nChannel);
    StoreLe16(req + 4, m_tQuery.tMonth.wYear);
    req[6] = m_tQuery.tMonth.byMonth;
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->GetRecMonthList30(req, static_cast<uint16_t>(m_dwTaskId)) : SDK_ERR_INVALID_PARAM;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskQueryRecordMonth::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB30_GET_RECMONTHLIST_RES) return CTaskInfo::OnMessage(rec);
    m_nMsgCode = rec.wMsgCode;
    // The reply echoes the request behind the mask: only a reply about this NVR counts.
    const uint8_t* d = Data(rec);
    if (rec.wResult == 0 && d && rec.wLength >= 12 && LoadLe16(d + 4) != 0 && d[4] == static_cast<uint8_t>(m_nNvrId)) {
        m_dwDayMask = d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24;
    }
    SetState(TASK_DONE);
    return 1;
}

void CTaskQueryRecordMonth::DoReadySend() {
    if (m_pParam) *reinterpret_cast<uint32_t*>(m_pParam) = m_dwDayMask;
}

// ---- tags

int CTaskAddTag::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    NORV_RECSDK::TSDK_NVRRecordTag tag;
    if (CheckSerialFrame(frame, sizeof(tag), &tag) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    uint32_t at = 0;
    NvrTimeToTime32(tag.tTagTime, &at);
    m_abyTag[0] = tag.byDvsId;
    m_abyTag[1] = static_cast<uint8_t>(m_nChannel);
    StoreLe32(m_abyTag + 2, at);
    std::memcpy(m_abyTag + 6, tag.achTagName, 32);  // 32 bytes as they stand, terminated or not
    m_nDeviceId = tag.byDvsId;
    return 1;
}

void CTaskAddTag::DoTask() {
    SetState(TASK_SENT);
    TRecTagInfo info;
    static_assert(sizeof(info.abyData) == sizeof(m_abyTag), "tag request is the client library's tag");
    std::memcpy(info.abyData, m_abyTag, sizeof(m_abyTag));
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->SetRecTagContent30(info, static_cast<uint16_t>(m_dwTaskId)) : SDK_ERR_INVALID_PARAM;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskAddTag::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB30_SET_RECTAGCONTENT_RES) return CTaskInfo::OnMessage(rec);
    m_nMsgCode = rec.wMsgCode;
    if (rec.wResult == 0)
        SetState(TASK_DONE);
    else
        SetError(RefusalCode(rec), TASK_FAILED);
    return 1;
}

}  // namespace recsdk
