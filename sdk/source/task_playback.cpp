#include "sdk/source/task_playback.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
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
#include "sdk/source/view_entry.h"
#include "sdk/source/task_group_playback.h"
#include "sdk/source/task_query_record.h"

namespace recsdk {
namespace {

constexpr int kMsgPlayStarted = 1007;
constexpr int kErrStartTimeout = 60196;
constexpr int kErrPlayRefused = 60168;
constexpr int kErrStopRefused = 60182;
constexpr int kErrNoIndex = 60164;
constexpr int kErrNoView = 60163;
constexpr size_t kErrorByteAt = 60;  // of the start notification's single form
constexpr uint16_t kVersionBegin = 12801;

uint16_t NvrVersion(int nvrId) {
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(nvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    return lib ? lib->GetNvrVersion() : 0;
}

}  // namespace

bool FindStream(int index, TStreamInfo* out) {
    return CRecSdkGlobal::Get()->GetStreamInfo(index, out) == 1 && out->m_nNvrId != 0;
}

int SendPlayBegin(int nvrId, uint32_t playId, uint32_t position) {
    uint8_t cmd[11] = {};
    StoreLe32(cmd, playId);
    cmd[4] = 2;
    cmd[5] = 1;
    cmd[6] = 50;
    StoreLe32(cmd + 7, position);
    INVRRecord* record = RecordDisp(nvrId);
    return record ? record->PlayRecVcrCtrl30(cmd, 0) : SDK_ERR_INVALID_PARAM;
}

// ---- start

int CTaskPlaybackStartPlayRecord::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tPlay), &m_tPlay) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    // The caller's hold flag: a playback that is only prepared, begun by the resume call.
    const int32_t* hold = reinterpret_cast<const int32_t*>(m_pOutBuffer);
    m_bHold = hold && *hold != 0;
    m_nDeviceId = m_tPlay.byDvsId;
    return 1;
}

void CTaskPlaybackStartPlayRecord::DoTask() {
    SetState(TASK_SENT);
    if (!CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return;
    }
    m_nIndex = CRecSdkGlobal::Get()->AllocStreamIndex();
    if (m_nIndex < 0) {
        m_nIndex = 0;
        SetError(kErrNoIndex, TASK_FAILED);
        return;
    }
    if (!m_bAsync && m_pParam) *reinterpret_cast<uint16_t*>(m_pParam) = static_cast<uint16_t>(m_nIndex);
    // The stream goes to the view entry of the index, whose cached entry keeps the receive
    // port (the playback channel reads it).
    CNCLibData* lib = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)->GetLibData();
    TDevChnNo dst;
    if (!lib || !ViewDestination(*lib, m_nIndex, m_tPlay.dwRcvIp, m_tPlay.wRcvPort, &dst)) {
        SetError(kErrNoView, TASK_FAILED);
        return;
    }
    KeepViewPort(*lib, m_nIndex, m_tPlay.wRcvPort);
    if (m_tPlay.wRcvPort) NcLibStreamPortTryNat(static_cast<uint16_t>(m_nNvrId), m_tPlay.wRcvPort);

    TPlayForm form{};
    form[0] = 1;
    uint8_t* block = form.data() + 1;
    block[5] = m_tPlay.byDvsId;
    static_assert(sizeof(dst) == 16, "destination media address is 16 bytes");
    std::memcpy(block + 21, &dst, sizeof(dst));
    uint32_t start = 0, end = 0;
    NvrTimeToTime32(m_tPlay.tStartTime, &start);
    NvrTimeToTime32(m_tPlay.tEndTime, &end);
    StoreLe32(block + 37, start);
    StoreLe32(block + 41, end);
    block[45] = 3;
    block[47] = 1;
    block[48] = 50;
    StoreLe32(block + 54, start);
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->StartPlayRec30(form.data(), form.size(), static_cast<uint16_t>(m_dwTaskId))
                    : SDK_ERR_INVALID_PARAM;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskPlaybackStartPlayRecord::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wMsgCode == WM_NCLIB30_START_PLAYREC_RES) {
        if (rec.wResult == NCLIB_TIMEOUT) {
            SetError(kErrStartTimeout, TASK_FAILED);
        } else if (rec.wResult == NCLIB_ERROR) {
            // The refusal record: form, task and port, then the NVR's code in the low half.
            uint16_t code = d && rec.wLength >= 12 ? static_cast<uint16_t>(LoadLe32(d + 8)) : 0;
            SetError(code ? code : static_cast<uint16_t>(SDK_ERR_NVR_FAILED), TASK_FAILED);
        }
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB30_START_PLAYREC_NTY) return CTaskInfo::OnMessage(rec);
    m_nMsgCode = kMsgPlayStarted;
    if (d && rec.wLength > kErrorByteAt && d[0] == 1 && Accept(d, rec.wLength)) {
        TStreamInfo info{};
        info.m_dwIP = m_tPlay.dwRcvIp;
        info.m_wStartPort = m_tPlay.wRcvPort;
        info.m_nNvrId = static_cast<uint32_t>(m_nNvrId);
        info.m_nDeviceId = m_tPlay.byDvsId;
        info.m_dwOwnerWord = static_cast<uint32_t>(m_nNvrId);
        info.m_dwTaskId = LoadLe32(d + kPlayIdAt);
        CRecSdkGlobal::Get()->SetStreamInfo(m_nIndex, info);
    }
    if (m_nState != TASK_FAILED) SetState(TASK_DONE);
    return 1;
}

bool CTaskPlaybackStartPlayRecord::Accept(const uint8_t* form, size_t) {
    if (form[kErrorByteAt] != 0) {
        LogError("录像回放，放像参数配置错误，file = %s, line = %d\n", __FILE__, __LINE__);
        SetError(kErrPlayRefused, TASK_FAILED);
        return false;
    }
    const uint32_t playId = LoadLe32(form + kPlayIdAt);
    const uint16_t version = NvrVersion(m_nNvrId);
    // A playback the NVR does not play is refused: the caller gets no stream index for it.
    if (version < kVersionBegin) {
        if (version < 7680) {
            LogError("回放异常 wNvrVersion=%u\n", (unsigned)version);
            SetError(kErrPlayRefused, TASK_FAILED);
            return false;
        }
        LogDebug("正式播放录像 wNvrVersion=%u, m_dwTaskId=%d\n", (unsigned)version, (int)playId);
    } else if (playId == 0) {
        SetError(kErrPlayRefused, TASK_FAILED);
        return false;
    }
    TPlayForm stored;
    std::memcpy(stored.data(), form, stored.size());
    CRecSdkGlobal::Get()->SetPlayBlock(playId, stored);
    if (version >= kVersionBegin && !m_bHold) SendPlayBegin(m_nNvrId, playId, LoadLe32(form + kPlayPosAt));
    return true;
}

void CTaskPlaybackStartPlayRecord::DoReadySend() {
    if (m_nState == TASK_FAILED && m_nIndex > 0) {
        CRecSdkGlobal::Get()->FreeStreamIndex(m_nIndex);
        m_nIndex = 0;
    }
    if (m_bAsync) {
        m_nResultWord1 = m_nIndex;
    } else if (m_pParam) {
        LogDebug("SinglePlayback m_pSyncwParam = %d, m_wDevChnIndex = %d\n",
                 (int)*reinterpret_cast<uint16_t*>(m_pParam), m_nIndex);
        *reinterpret_cast<uint16_t*>(m_pParam) = static_cast<uint16_t>(m_nIndex);
    }
}

void CTaskPlaybackStartPlayRecord::DoLast() {
    const uint16_t port = m_tPlay.wRcvPort;
    if (!port) return;
    CPortManager* ports = CPortManager::Get();
    if (m_nState == TASK_FAILED) {
        LogDebug("CTaskPlaybackStartPlayRecord ReleasePort:%d\n", (int)port);
        ports->ReleasePort(port);
    } else {
        LogDebug("CTaskPlaybackStartPlayRecord SetPortVaule:%d@%d\n", (int)port, m_nIndex);
        ports->SetPortVaule(port, static_cast<uint32_t>(m_nIndex));
    }
}

// ---- VCR commands

int CTaskPlaybackPausePlayRecord::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    NORV_RECSDK::TSDK_RecordPlaybackControl ctrl;
    if (CheckSerialFrame(frame, sizeof(ctrl), &ctrl) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    TStreamInfo info{};
    if (BadNvrId(m_nNvrId) || !FindStream(static_cast<int>(ctrl.dwStreamIndex), &info)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    uint8_t code = ctrl.byCtrlType;
    uint32_t value = ctrl.dwCtrlValue;
    if (code == 7 || code == 8) {
        // Forward and back by seconds from the play's start: a seek.
        TPlayForm form{};
        TGroupBlock group{};
        uint32_t start = 0;
        if (CRecSdkGlobal::Get()->GetPlayBlock(info.m_dwTaskId, &form))
            start = LoadLe32(form.data() + kPlayStartAt);
        else if (CRecSdkGlobal::Get()->GetGroupBlock(info.m_dwTaskId, &group))
            start = LoadLe32(group.data() + kGroupStartAt);
        value = code == 7 ? start + value : start - value;
        code = 4;
    }
    StoreLe32(m_abyCmd, info.m_dwTaskId);
    m_abyCmd[4] = code;
    m_abyCmd[5] = ctrl.byCtrlParam;
    m_abyCmd[6] = ctrl.bySpeed;
    StoreLe32(m_abyCmd + 7, value);
    return 1;
}

void CTaskPlaybackPausePlayRecord::DoTask() {
    INVRRecord* record = RecordDisp(m_nNvrId);
    if (!record) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    int rc = record->PlayRecVcrCtrl30(m_abyCmd, 0);
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

// ---- stop

int CTaskPlaybackStopPlayRecord::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (BadNvrId(m_nNvrId) || !param) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    m_nIndex = *reinterpret_cast<const int*>(param);
    return 1;
}

void CTaskPlaybackStopPlayRecord::DoTask() {
    SetState(TASK_SENT);
    CNCInsCfg* cfg = NcLibGetInsCfg(static_cast<uint16_t>(m_nNvrId));
    if (!cfg || cfg->GetState() != NCSTATE_NORMAL) {
        SetError(SDK_ERR_NOT_LOGIN, TASK_FAILED);
        return;
    }
    TStreamInfo info{};
    if (!FindStream(m_nIndex, &info)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    m_dwPlayId = info.m_dwTaskId;
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->StopPlayRec30(m_dwPlayId, static_cast<uint16_t>(m_dwTaskId)) : SDK_ERR_INVALID_PARAM;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskPlaybackStopPlayRecord::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    if (rec.wMsgCode == WM_NCLIB30_STOP_PLAYREC_RES) {
        if (rec.wResult == NCLIB_ERROR)
            SetError(kErrStopRefused, TASK_FAILED);
        else if (rec.wResult == NCLIB_TIMEOUT)
            SetError(SDK_ERR_TIMEOUT, TASK_FAILED);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB30_STOP_PLAYREC_NTY) return CTaskInfo::OnMessage(rec);
    SetState(TASK_DONE);
    return 1;
}

void CTaskPlaybackStopPlayRecord::DoReadySend() {
    if (m_dwPlayId) CRecSdkGlobal::Get()->RemovePlayBlock(m_dwPlayId);
    TStreamInfo info{};
    if (FindStream(m_nIndex, &info)) {
        // A group's record names its four members: all of them end with it.
        if (IsGroupStream(info)) {
            for (int i = 0; i < kGroupMembers; i++) CRecSdkGlobal::Get()->FreeStreamIndex(GroupMemberIndex(info, i));
        } else {
            CRecSdkGlobal::Get()->FreeStreamIndex(m_nIndex);
        }
    }
    if (m_nState != TASK_DONE) return;
    LogDebug("CTaskPlaybackStopPlayRecord ReleasePortByValue:%d\n", m_nIndex);
    int rc = CPortManager::Get()->ReleasePortByValue(static_cast<uint32_t>(m_nIndex));
    if (rc != 0) LogError("CTaskPlaybackStopPlayRecord::DoReadySend PortManager error:%d", rc);
}

}  // namespace recsdk
