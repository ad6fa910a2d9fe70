/*
 * Starts and stops live streams and requests key frames, all keyed by a stream index kept in
 * CRecSdkGlobal. A start reserves its index in SetParam, asks the NVR in DoTask and is complete
 * only when OnMessage gets the start notification. At that point the address, port, NVR, device
 * and channel are stored under the index, and the stop and key-frame tasks work from that entry
 * alone. The finishing steps DoReadySend and DoLast settle who owns the index and the receive
 * port, so every change to a failure path must keep both in step.
 */
#include "sdk/source/task_req_stream.h"

#include <cstring>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/view_entry.h"

namespace recsdk {
namespace {

// Replaces the library's message code in m_nMsgCode once the start notification is accepted.
constexpr int kMsgStreamStarted = 1006;
constexpr int kErrDeviceGone = 60162;
constexpr int kErrNoChannel = 60163;
constexpr int kErrNoIndex = 60164;
constexpr uint32_t kChnOffsetFlag = 80;  // byte of the cached device entry

IVideoDisp* VideoDisp(int nvrId) {
    IManagerDisp* m = NcLibGetManagerDisp(static_cast<uint16_t>(nvrId));
    return m ? m->GetVideoDisp() : nullptr;
}

// Best effort: without a video dispatcher nothing is sent, and the caller is not told.
void SendKeyFrame(int nvrId, uint8_t dev, uint8_t chn) {
    IVideoDisp* video = VideoDisp(nvrId);
    if (!video) return;
    TNcChnEntry c{};
    c.tDevNo.byDevId = dev;
    c.tDevNo.byDevType = 2;
    c.tDevNo.byModelIdx = 0;
    c.tDevNo.byChnNum = 0;
    c.bValid = 1;
    c.byChnIdx = chn;
    video->SendKeyFrameCmd(c);
}

// The stream index a stop or key-frame request names (low byte of the caller's word).
int IndexFrom(uintptr_t param) { return param ? *reinterpret_cast<const uint8_t*>(param) : -1; }

}  // namespace

// A task the engine refused (its run list full) is deleted without its finishing steps: the
// index reserved for it goes back here.
CTaskReqStream::~CTaskReqStream() {
    // The flag keeps the index from being freed twice, or from being taken from a running stream:
    // DoReadySend clears it first.
    if (m_bIndexHeld) CRecSdkGlobal::Get()->FreeStreamIndex(m_nIndex);
}

int CTaskReqStream::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    // The raw parameter is the caller's 16-bit result word.
    SetParamBuffer(param, len);
    // These checks come before the reservation, so a rejected request has no index to give back.
    if (!flag || !frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_tReq), &m_tReq) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    m_nIndex = CRecSdkGlobal::Get()->AllocStreamIndex();
    if (m_nIndex < 0) {
        // Reset from the negative value, because 0 stands for no index here: DoReadySend frees
        // only indexes above 0.
        m_nIndex = 0;
        SetError(kErrNoIndex, TASK_FAILED);
        return 0;
    }
    m_bIndexHeld = true;
    return 1;
}

void CTaskReqStream::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    // Only the low byte of each number is used, so a device number of 261 would be looked up as 5.
    uint8_t dev = static_cast<uint8_t>(m_tReq.dwDvsId);
    uint8_t chn = static_cast<uint8_t>(m_tReq.dwChnId);
    m_nDeviceId = dev;
    m_nChannel = chn;
    int notFound = 0;
    if (!lib->IsDvsExist(dev, 1, &notFound)) {
        SetError(kErrDeviceGone, TASK_FAILED);
        return;
    }
    uint8_t chnRec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib->GetEncChnInfo(chn, dev, chnRec)) {
        SetError(kErrNoChannel, TASK_FAILED);
        return;
    }
    TBrowseParam view{};
    // The channel's stored record serves as the source; its channel index is replaced just below.
    memcpy(&view.tSrc, chnRec, sizeof(view.tSrc));
    TDevFullInfo entry;
    uint8_t offset = lib->GetDvsInfo(dev, &entry) ? reinterpret_cast<const uint8_t*>(&entry)[kChnOffsetFlag] : 0;
    // Channel 3 on a device whose flag byte is 1, with the second video asked for, becomes 3 + 1 +
    // 1 = 5. A device without a cached entry counts as flag 0, and flag values other than 1 add
    // nothing.
    view.tSrc.ChnIdx = static_cast<uint8_t>(chn + (offset == 1 ? 1 : 0) + (m_tReq.bySecVideo ? 1 : 0));
    if (!ViewDestination(*lib, m_nIndex, m_tReq.dwRcvIp, m_tReq.wRcvPort, &view.tDst)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    KeepViewPort(*lib, m_nIndex, m_tReq.wRcvPort);
    uint8_t* raw = reinterpret_cast<uint8_t*>(&view);
    // Content 0 gives 3 when the source's byReserved15 is set and 1 when it is not; content 1
    // gives 3 in either case. An unlisted content leaves the byte as it was.
    switch (m_tReq.dwStreamContent) {
        case 0: raw[32] = view.tSrc.byReserved15 ? 3 : 1; break;
        case 1: raw[32] = 3; break;
        case 2: raw[32] = 2; break;
        default: break;
    }
    raw[33] = 1;
    LogDebug("SwitchInfo Src: Port = %d, SecVideo = %d, Audio = %d\n", view.tSrc.wReserved12, view.tSrc.bySending,
             view.tSrc.byReserved15);
    LogDebug("SwitchInfo Dst: Port = %d, SecVideo = %d, Audio = %d\n", view.tDst.wReserved12, view.tDst.bySending,
             view.tDst.byReserved15);
    NcLibStreamPortTryNat(static_cast<uint16_t>(m_nNvrId), m_tReq.wRcvPort);
    IVideoDisp* video = VideoDisp(m_nNvrId);
    // A return of 0 means only that the request was accepted: the task stays in TASK_SENT until
    // OnMessage ends it.
    int rc = video ? video->StartMonitor(view, 0) : SDK_ERR_NO_INSTANCE;
    if (rc != 0) {
        LogError("CTaskReqStream::DoTask error\n");
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    }
}

int CTaskReqStream::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec)) return 0;
    uint32_t value = static_cast<uint32_t>(rec.dwValue);
    // The answer packs two things into dwValue: the stream index in the low byte and an error code
    // in the upper 16 bits. 0x00050003 is error 5 for index 3. A good answer does not finish the
    // task, as the stream counts as started only with the notification below.
    if (rec.wMsgCode == WM_NCLIB_BEG_VIEW_RES) {
        LogDebug("CTaskReqStream::OnNvrStartPlayRes wp:%d\n", (int)rec.wResult);
        // Several starts can be under way on one NVR, so the index decides whose answer this is.
        // It has to fit in one byte to match.
        if ((value & 0xFF) != static_cast<uint32_t>(m_nIndex)) return 0;
        m_nMsgCode = rec.wMsgCode;
        if (rec.wResult == NCLIB_ERROR)
            SetError(static_cast<uint16_t>(value >> 16), TASK_FAILED);
        else if (rec.wResult == NCLIB_TIMEOUT)
            SetError(SDK_ERR_TIMEOUT, TASK_FAILED);
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB_BEG_VIEW_NTY) return 0;
    // The notification names the view it started; one of another stream is not this task's.
    if (rec.dwValue && rec.wLength >= sizeof(TBrowseParam)) {
        // Here dwValue is an address, not a packed number, hence the null and length tests before
        // the copy.
        TBrowseParam used;
        memcpy(&used, reinterpret_cast<const void*>(rec.dwValue), sizeof(used));
        if (used.tDst.ChnIdx != m_nIndex) return 0;
        if (rec.wResult != 0) {
            LogError("CTaskReqStream::OnNvrStartPlayNtyWin error\n");
            SetError(SDK_ERR_NVR_FAILED, TASK_FAILED);
            return 1;
        }
        // Uses the device and channel the notification names, not the numbers of the request,
        // which lack the offsets added in DoTask.
        if (m_tReq.dwKeyFrame == 1) SendKeyFrame(m_nNvrId, used.tSrc.tDevNo.byDevId, used.tSrc.ChnIdx);
    } else {
        return 0;
    }
    m_nMsgCode = kMsgStreamStarted;
    TStreamInfo info{};
    info.m_dwIP = m_tReq.dwRcvIp;
    info.m_wStartPort = m_tReq.wRcvPort;
    info.m_nNvrId = static_cast<uint32_t>(m_nNvrId);
    info.m_nDeviceId = static_cast<uint8_t>(m_tReq.dwDvsId);
    // The owner word holds the channel as requested, without DoTask's offsets; the stop and
    // key-frame tasks read it back as their channel.
    info.m_dwOwnerWord = static_cast<uint8_t>(m_tReq.dwChnId);
    CRecSdkGlobal::Get()->SetStreamInfo(m_nIndex, info);
    SetState(TASK_DONE);
    return 1;
}

void CTaskReqStream::DoReadySend() {
    m_bIndexHeld = false;  // freed below, or the stream's from now on
    // A failed start gives its index back and reports 0 to the caller. After a success the index
    // stays reserved until a stop task frees it.
    if (m_nState == TASK_FAILED && m_nIndex > 0) {
        LogDebug("CTaskReqStream::DoReadySend m_wDevChnIndex=%d Errorcode=%d\n", m_nIndex, m_wErrorCode);
        CRecSdkGlobal::Get()->FreeStreamIndex(m_nIndex);
        m_nIndex = 0;
    }
    if (m_bAsync)
        m_nResultWord1 = m_nIndex;
    else if (m_pParam)
        *reinterpret_cast<uint16_t*>(m_pParam) = static_cast<uint16_t>(m_nIndex);
}

void CTaskReqStream::DoLast() {
    // Port 0 means there is no port to account for.
    if (!m_tReq.wRcvPort) return;
    CPortManager* ports = CPortManager::Get();
    int rc;
    // On success the port is filed under the stream index, which is how CTaskStopStream finds it
    // again through ReleasePortByValue. In any other state it is released at once.
    if (m_nState == TASK_DONE) {
        LogDebug("CTaskReqStream SetPortVaule:%d@%d\n", m_tReq.wRcvPort, m_nIndex);
        rc = ports->SetPortVaule(m_tReq.wRcvPort, static_cast<uint32_t>(m_nIndex));
    } else {
        LogDebug("CTaskReqStream ReleasePort:%d\n", m_tReq.wRcvPort);
        rc = ports->ReleasePort(m_tReq.wRcvPort);
    }
    if (rc != 0) LogError("CTaskReqStream::DoLast PortManager(%d) error:%d", m_tReq.wRcvPort, rc);
}

int CTaskStopStream::SetParam(const char*, int, uintptr_t param, uintptr_t) {
    // Only one byte is read, so the index is 0 to 255; a null pointer gives -1 and is refused.
    m_nIndex = IndexFrom(param);
    if (m_nIndex < 0) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskStopStream::DoTask() {
    SetState(TASK_SENT);
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    TStreamInfo info{};
    // An entry with neither address nor port counts as no stream.
    if (!g->GetStreamInfo(m_nIndex, &info) || (info.m_dwIP == 0 && info.m_wStartPort == 0)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    // The NVR comes from the stored entry, so the caller needs to name only the stream.
    m_nNvrId = static_cast<int>(info.m_nNvrId);
    CNvrData* nvr = g->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    CNCInsCfg* cfg = BadNvrId(m_nNvrId) ? nullptr : NcLibGetInsCfg(static_cast<uint16_t>(m_nNvrId));
    if (!lib || !cfg) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    if (cfg->GetState() != NCSTATE_NORMAL) {
        SetError(SDK_ERR_NOT_LOGIN, TASK_FAILED);
        return;
    }
    TDevInfo base;
    uint8_t dev = static_cast<uint8_t>(info.m_nDeviceId);
    if (!lib->GetDvsBaseInfo(dev, &base)) {
        SetError(kErrDeviceGone, TASK_FAILED);
        return;
    }
    m_nDeviceId = dev;
    m_nChannel = static_cast<int>(info.m_dwOwnerWord);
    TBrowseParam view{};
    // The source starts out naming no device (id 0, type 255) and is filled in only if the stored
    // channel fits the device.
    view.tSrc.tDevNo.byDevId = 0;
    view.tSrc.tDevNo.byDevType = 255;
    view.tSrc.tDevNo.byModelIdx = 0;
    view.tSrc.tDevNo.byChnNum = 0;
    // A device of type 2 counts as one channel whatever its record says: stored channel 1 passes
    // the test below, while channel 2 leaves the source at type 255.
    uint32_t chnCount = base.tDevNo.byDevType == 2 ? 1 : base.tDevNo.byChnNum;
    if (chnCount >= info.m_dwOwnerWord) {
        view.tSrc.tDevNo.byDevId = base.tDevNo.byDevId;
        // An id above 128 is passed on, but type 255 and the cleared valid flag stay.
        if (base.tDevNo.byDevId <= 128) {
            view.tSrc.tDevNo.byDevType = base.tDevNo.byDevType;
            view.tSrc.bValid = 1;
            view.tSrc.ChnIdx = static_cast<uint8_t>(info.m_dwOwnerWord);
        }
    }
    if (!StopViewDestination(*lib, m_nIndex, info.m_dwIP, static_cast<uint16_t>(info.m_wStartPort), &view.tDst)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    reinterpret_cast<uint8_t*>(&view)[32] = 3;
    IVideoDisp* video = VideoDisp(m_nNvrId);
    int rc = video ? video->StopMonitor(view, static_cast<uint16_t>(m_dwTaskId)) : SDK_ERR_NO_INSTANCE;
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskStopStream::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || rec.wMsgCode != WM_NCLIB_END_VIEW_RES) return 0;
    // Packed as in the start's answer, but an error without a code gets a general one: 0x00070002
    // fails stream 2 with error 7, and 0x00000002 fails it with SDK_ERR_NVR_FAILED.
    uint32_t value = static_cast<uint32_t>(rec.dwValue);
    if ((value & 0xFF) != static_cast<uint32_t>(m_nIndex)) return 0;
    m_nMsgCode = rec.wMsgCode;
    if (rec.wResult == 0)
        SetState(TASK_DONE);
    else if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR)
        SetError(static_cast<uint16_t>(value >> 16 ? value >> 16 : static_cast<uint32_t>(SDK_ERR_NVR_FAILED)),
                 TASK_FAILED);
    return 1;
}

void CTaskStopStream::DoReadySend() {
    // The port is released only after a confirmed stop, whereas the index below is freed whatever
    // the outcome.
    if (m_nState == TASK_DONE) {
        LogDebug("CTaskStopStream ReleasePortByValue:%d\n", m_nIndex);
        int rc = CPortManager::Get()->ReleasePortByValue(static_cast<uint32_t>(m_nIndex));
        if (rc != 0) LogError("CTaskStopStream::DoReadySend PortManager error:%d", rc);
    }
    CRecSdkGlobal::Get()->FreeStreamIndex(m_nIndex);
}

int CTaskSetKeyFrame::SetParam(const char*, int, uintptr_t param, uintptr_t) {
    m_nIndex = IndexFrom(param);
    if (m_nIndex < 0) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSetKeyFrame::DoTask() {
    TStreamInfo info{};
    if (!CRecSdkGlobal::Get()->GetStreamInfo(m_nIndex, &info) || BadNvrId(static_cast<int>(info.m_nNvrId)) ||
        !CRecSdkGlobal::Get()->GetNvrData(static_cast<int>(info.m_nNvrId))) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    SendKeyFrame(static_cast<int>(info.m_nNvrId), static_cast<uint8_t>(info.m_nDeviceId),
                 static_cast<uint8_t>(info.m_dwOwnerWord));
    // No answer is awaited: done means the request was handed over, not that a key frame has come.
    SetState(TASK_DONE);
}

}  // namespace recsdk
