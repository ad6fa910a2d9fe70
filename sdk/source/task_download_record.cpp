#include "sdk/source/task_download_record.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "media/recorder/ftp_rcv_api.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_get_idle_stream_port.h"
#include "sdk/source/task_query_record.h"
#include "sdk/task_manager.h"

namespace recsdk {
namespace {

constexpr uint32_t kDownloadPortValue = 132;
constexpr uint32_t kConfigNvrPort = 13;
constexpr size_t kMaxPath = 259;
constexpr uint32_t kSenderAheadSeconds = 28800;

INVRDisp* NvrDisp(int nvrId) {
    IManagerDisp* m = NcLibGetManagerDisp(static_cast<uint16_t>(nvrId));
    return m ? m->GetNVRDisp() : nullptr;
}

// The NVR's record sender port: configuration item 13 when set, else its connection port.
uint16_t NvrSenderPort(int nvrId) {
    INVRDisp* disp = NvrDisp(nvrId);
    if (!disp) return 0;
    uint8_t item[16] = {};
    if (disp->GetSystemParam(kConfigNvrPort, item, sizeof(item)) == 0 && (item[12] | item[13] << 8))
        return static_cast<uint16_t>(item[12] | item[13] << 8);
    uint8_t ports[6] = {};
    if (disp->GetNcConPortInfo30(ports) != 0) return 0;
    return static_cast<uint16_t>(ports[0] | ports[1] << 8);
}

// The local IPv4 address (network order) this host uses towards `nvrIp`: the address the
// NVR sends the recording to. 0 when there is no route.
uint32_t LocalAddressTowards(uint32_t nvrIp) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = nvrIp;
    to.sin_port = htons(9);
    sockaddr_in me{};
    socklen_t len = sizeof(me);
    uint32_t ip = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0)
        ip = me.sin_addr.s_addr;
    close(fd);
    return ip;
}

}  // namespace

void DownloadProgressHook(u32 status, u32, u32 position, u32 nvrId) {
    TNclibResult rec{};
    rec.wMsgCode = kMsgDownload;
    rec.wNvrId = static_cast<uint16_t>(nvrId);
    rec.dwValue = position;
    rec.wErrorCode = static_cast<uint16_t>(status);
    // The receiver reports while it holds its own table's lock, and the download task starts
    // the next record's receiver (which takes that lock): the report is routed by the engine.
    PostSdkMsg(rec);
}

void SplitLocalPath(const std::string& path, std::string* folder, std::string* name) {
    size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        *folder = "./";
        *name = path;
        return;
    }
    *folder = path.substr(0, cut + 1);
    *name = path.substr(cut + 1);
}

int CTaskDownloadRecord::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    const char* path = reinterpret_cast<const char*>(param);
    const size_t n = path ? strnlen(path, kMaxPath + 1) : 0;
    if (CheckSerialFrame(frame, sizeof(m_tQuery), &m_tQuery) != 0 || n <= 3 || n > kMaxPath) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    SplitLocalPath(std::string(path, n), &m_strFolder, &m_strName);

    uint16_t error = 0;
    ITaskInfo* query = CreateQuerySubTask(m_nNvrId, m_nDeviceId, m_nChannel, m_tQuery, &error);
    if (!query) {
        SetError(error, TASK_FAILED);
        return 0;
    }
    AddSubTask(query, -1);
    TTaskRequest req{};
    req.bAsync = 1;
    req.nNvrId = m_nNvrId;
    req.nType = 83;
    ITaskInfo* port = CreateTask(&req);
    if (!port || !port->SetParam(nullptr, 1, reinterpret_cast<uintptr_t>(&m_dwBasePort), kDownloadPortValue)) {
        delete port;
        SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
        return 0;
    }
    AddSubTask(port, -1);
    return 1;
}

bool CTaskDownloadRecord::Prepare() {
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return false;
    }
    m_bSenderAhead = lib->IsNewModel();
    m_vecItems = nvr->m_vecRecordItems;
    m_vecIds = nvr->m_vecRecordIds;
    NvrTimeToTime32(m_tQuery.tStartTime, &m_dwWindowStart);
    NvrTimeToTime32(m_tQuery.tEndTime, &m_dwWindowEnd);
    // Only the part of each record inside the window is fetched; a record outside it adds
    // nothing (rather than taking seconds off the others).
    m_dwTotal = 0;
    for (const auto& item : m_vecItems) {
        uint32_t s = 0, e = 0;
        NvrTimeToTime32(item.tStartTime, &s);
        NvrTimeToTime32(item.tEndTime, &e);
        const uint32_t lo = std::max(s, m_dwWindowStart), hi = std::min(e, m_dwWindowEnd);
        if (hi > lo) m_dwTotal += hi - lo;
    }
    if (m_dwTotal == 0) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return false;
    }
    m_tRcv = TFtpUdpRcvParam{};
    m_tRcv.m_tLocalAddr = {LocalAddressTowards(lib->GetNvrIp()), static_cast<u16>(m_dwBasePort)};
    NcLibStreamPortTryNat(static_cast<uint16_t>(m_nNvrId), static_cast<uint16_t>(m_dwBasePort));
    m_tRcv.m_tRemoteAddr = {lib->GetNvrIp(), NvrSenderPort(m_nNvrId)};
    m_tRcv.m_pRcvCallBack = &DownloadProgressHook;
    m_tRcv.m_dwUserData = static_cast<u32>(m_nNvrId);
    snprintf(m_tRcv.m_abyLocalFilePath, sizeof(m_tRcv.m_abyLocalFilePath), "%s", m_strFolder.c_str());
    snprintf(m_tRcv.m_abyLocalFileName, sizeof(m_tRcv.m_abyLocalFileName), "%s", m_strName.c_str());
    return true;
}

void CTaskDownloadRecord::FillRequest(TNvrDownloadHead* head, TNvrRecItem* item) const {
    *head = TNvrDownloadHead{};
    *item = TNvrRecItem{};
    if (CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)) {
        std::memcpy(head->achUser, nvr->m_achUserName, sizeof(head->achUser) - 1);
        std::memcpy(head->achPassword, nvr->m_achPassword, sizeof(head->achPassword) - 1);
    }
    StoreLe32(item->abyRest, 90000);
    StoreLe32(item->abyRest + 4, 16000);
    item->abyRest[8] = 1;
}

void CTaskDownloadRecord::DoTask() {
    SetState(TASK_SENT);
    if (!Prepare()) return;
    TNvrDownloadHead head;
    TNvrRecItem item;
    FillRequest(&head, &item);
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->StartDownload30(head, &item, 0) : SDK_ERR_NO_INSTANCE;
    explicit_bzero(static_cast<void*>(&head), sizeof(head));  // the login does not stay on the stack
    if (rc != 0) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    m_bStartSent = true;
}

void CTaskDownloadRecord::StartNextRecord() {
    if (m_nNext >= m_vecItems.size()) return;
    if (m_nNext > 0) m_dwFetched += m_dwRecEnd - m_dwRecStart;
    const auto& item = m_vecItems[m_nNext];
    uint32_t s = 0, e = 0;
    NvrTimeToTime32(item.tStartTime, &s);
    NvrTimeToTime32(item.tEndTime, &e);
    m_dwRecStart = std::max(s, m_dwWindowStart);
    m_dwRecEnd = std::max(m_dwRecStart, std::min(e, m_dwWindowEnd));
    // The record senders of the newer models keep their clock 8 hours ahead (UTC+8): they are
    // asked in that clock, and report their positions in it.
    if (m_bSenderAhead) {
        m_dwRecStart += kSenderAheadSeconds;
        m_dwRecEnd += kSenderAheadSeconds;
    }
    const uint32_t id = m_nNext < m_vecIds.size() ? m_vecIds[m_nNext] : 0;
    m_nNext++;
    m_tRcv.m_dwStartTime = m_dwRecStart;
    m_tRcv.m_dwStopTime = m_dwRecEnd;
    snprintf(m_tRcv.m_abyRequestFileName, sizeof(m_tRcv.m_abyRequestFileName), "20090320120000_%u", id);
    m_dwSsid = 0;
    u16 rc = RpFtpRcvCreate(&m_tRcv.m_tLocalAddr, &m_dwSsid);
    if (rc == 0) rc = RpFtpStartRcv(&m_tRcv, m_dwSsid, 0);
    if (rc != 0) {
        LogError("CTaskDownloadRecord: the record receiver refused record %u (%d)\n", id, (int)rc);
        SetError(rc, TASK_FAILED);
        return;
    }
    LogDebug("CTaskDownloadRecord: receiving record %u of %u (%u to %u)\n", (unsigned)m_nNext,
             (unsigned)m_vecItems.size(), (unsigned)m_dwRecStart, (unsigned)m_dwRecEnd);
}

int CTaskDownloadRecord::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB30_NVR_BEG_LOA_REC_RES && m_bStartSent) {
        if (rec.wResult == 0) {
            StartNextRecord();
        } else {
            const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
            uint16_t code = d && rec.wLength >= 2 ? static_cast<uint16_t>(d[0] | d[1] << 8) : 0;
            SetError(code ? code : static_cast<uint16_t>(SDK_ERR_TIMEOUT), TASK_FAILED);
        }
        return 1;
    }
    if (rec.wMsgCode == kMsgDownload && m_bStartSent) {
        OnProgress(rec.wErrorCode, static_cast<uint32_t>(rec.dwValue));
        return 1;
    }
    return CTaskInfo::OnMessage(rec);
}

void CTaskDownloadRecord::OnProgress(uint16_t status, uint32_t position) {
    m_nMsgCode = kMsgDownload;
    LogDebug("CTaskDownloadRecord status=%u position=%u record=%u\n", (unsigned)status, (unsigned)position,
             (unsigned)m_nNext);
    switch (status) {
        case RCV_STATUS_INIT:
            m_nResultWord1 = DOWNLOAD_END;
            SetState(TASK_DONE);
            break;
        case 2:
        case RCV_STASTU_ADD_FRAME_ERROR:
        case RCV_STATUS_TIMEOUT:
        case RCV_STATUS_REQ_INVALID: SetError(status, TASK_FAILED); break;
        case RCV_STATUS_WAIT_FRAME_DATA: {
            const uint32_t done = m_dwFetched + (position > m_dwRecStart ? position - m_dwRecStart : 0);
            m_nResultWord1 = DOWNLOAD_PROGRESS;
            m_nResultWord2 = static_cast<intptr_t>(static_cast<uint64_t>(done) * 100 / m_dwTotal);
            SetState(TASK_PROGRESS);
            break;
        }
        case Rcv_STATUS_RCV_END: {
            // The share of the download done with this record: 100 only at the end of the last
            // one, so that a caller tells the download's end from a record's.
            m_nResultWord1 = DOWNLOAD_RECORD_DONE;
            const bool last = m_nNext >= m_vecItems.size();
            const uint64_t done = uint64_t(m_dwFetched) + (m_dwRecEnd - m_dwRecStart);
            const uint64_t percent = m_dwTotal ? done * 100 / m_dwTotal : 0;
            m_nResultWord2 = static_cast<intptr_t>(last ? 100 : std::min<uint64_t>(percent, 99));
            if (!CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)) {
                SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
            } else if (m_nNext < m_vecItems.size()) {
                StartNextRecord();
                if (m_nState != TASK_FAILED) SetState(TASK_PROGRESS);
            } else {
                SetState(TASK_DONE);
            }
            break;
        }
        default: break;
    }
}

void CTaskDownloadRecord::DoReadySend() {
    if (m_nState != TASK_DONE && m_nState != TASK_FAILED) return;
    if (m_nState == TASK_FAILED) {
        m_nMsgCode = kMsgDownload;
        m_nResultWord1 = DOWNLOAD_FAILED;
        m_nResultWord2 = m_wErrorCode;
    }
    if (m_dwBasePort) CPortManager::Get()->ReleasePort(m_dwBasePort);
    if (m_dwSsid) RpFtpStopRcv(m_dwSsid);
    m_dwSsid = 0;
    if (!m_bStartSent) return;
    TNvrDownloadHead head;
    TNvrRecItem item;
    FillRequest(&head, &item);
    INVRRecord* record = RecordDisp(m_nNvrId);
    if (record)
        record->StopDownload30(head, &item);
    else
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
    explicit_bzero(static_cast<void*>(&head), sizeof(head));  // the login does not stay on the stack
}

void CTaskStopDownloadRec::DoTask() {
    TNclibResult rec{};
    rec.wMsgCode = kMsgDownload;
    rec.wNvrId = static_cast<uint16_t>(m_nNvrId);
    if (CTaskManager* m = CTaskManager::Peek()) m->OnNclibMsg(rec);
    SetState(TASK_DONE);
}

}  // namespace recsdk
