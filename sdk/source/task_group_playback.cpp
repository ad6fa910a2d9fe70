/*
 * Starts the cameras of one NVR as a single playback and files the result under stream indices.
 * SetParam builds the request and reserves the indices, DoTask adds each member's destination and
 * sends it, and OnMessage completes the task when the NVR's start notification arrives.
 * DoReadySend then settles whether the playback keeps the indices, and DoLast marks or releases
 * the ports accordingly. The request bytes and the index array carry state between these steps, so
 * the order matters.
 */
#include "sdk/source/task_group_playback.h"

#include <cstring>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "base/byte_order.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_playback.h"
#include "sdk/source/view_entry.h"
#include "sdk/source/task_query_record.h"

namespace recsdk {
namespace {

constexpr int kErrStartTimeout = 60196;
constexpr int kErrPlayRefused = 60168;
constexpr int kErrNoIndex = 60164;
constexpr uint16_t kVersionFourViewsFirst = 5120, kVersionFourViewsLast = 12812;
constexpr int kFourViews = 4;
constexpr uint16_t kVersionBegin = 12801;
// The start notification: form byte, block, error byte, u16 error word.
constexpr size_t kGroupErrorAt = 1 + 161;
constexpr size_t kSingleErrorAt = 1 + 59;

// An unknown NVR or one without library data gives 0, which lies below kVersionBegin, so no begin
// request follows.
uint16_t NvrVersion(int nvrId) {
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(nvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    return lib ? lib->GetNvrVersion() : 0;
}

}  // namespace

// The member must be 0 to 3. Member 1, for example, is read at 13 + 34 + 18 + 12 = 77.
uint16_t GroupMemberPort(const TGroupBlock& block, int member) {
    return LoadLe16(block.data() + kGroupEntriesAt + member * kGroupEntryLen + kGroupEntryDstAt + 12);
}

// The low half of the first word is the marker. The high half holds the first member's index and
// has to be masked off.
bool IsGroupStream(const TStreamInfo& info) { return (info.m_adwGroup[0] & 0xFFFF) == 1; }

// Reverses the packing done in WriteStreamRecord. Member 2 gives word 3 / 2 = 1 and shift 16, so
// its index is the high half of m_adwGroup[1].
int GroupMemberIndex(const TStreamInfo& info, int member) {
    // Seventh word high half, eighth word low and high halves, ninth word low half.
    const int word = (member + 1) / 2, shift = (member + 1) % 2 ? 16 : 0;
    return static_cast<int>((info.m_adwGroup[word] >> shift) & 0xFFFF);
}

// Covers a task destroyed before DoLast has run. After DoLast the array is already zeroed and
// nothing is freed twice.
CTaskPlaybackRecordSync::~CTaskPlaybackRecordSync() {
    if (!m_bKept) FreeIndices();
}

// An entry of 0 counts as not held. Zeroing each one makes a second call do nothing.
void CTaskPlaybackRecordSync::FreeIndices() {
    for (int& index : m_anIndex) {
        if (index > 0) CRecSdkGlobal::Get()->FreeStreamIndex(index);
        index = 0;
    }
}

// Indices are reserved last, so the earlier failures have nothing to give back. On a 0 return the
// error is already set.
int CTaskPlaybackRecordSync::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tGroup), &m_tGroup) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    if (BadNvrId(m_nNvrId)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    uint32_t start = 0, end = 0;
    NvrTimeToTime32(m_tGroup.tStartTime, &start);
    NvrTimeToTime32(m_tGroup.tEndTime, &end);
    m_abyReq[0] = 2;
    uint8_t* block = m_abyReq.data() + 1;
    StoreLe32(block + kGroupStartAt, start);
    StoreLe32(block + kGroupStartAt + 4, end);
    // The four entries end at 13 + 4 * 34 = 149, so these two bytes lie behind them.
    block[150] = 1;
    block[151] = 50;
    // Playback begins at the start of the window. AcceptGroup reads this position back from the
    // request for the begin call.
    StoreLe32(block + kGroupPosAt, start);
    for (int i = 0; i < kGroupMembers; i++) {
        const NORV_RECSDK::TSDK_NVRGroupRecordPlaybackItem& m = m_tGroup.atItem[i];
        // A member without a camera stays an empty entry, as the NVR expects of entries not taken.
        if (m.byDvsId == 0) continue;
        uint8_t* e = block + kGroupEntriesAt + i * kGroupEntryLen;
        e[1] = 3;
        e[2 + 5] = m.byDvsId;  // the camera channel's channel byte
    }
    // Four indices are taken even when some members have no camera, because the stream record has
    // a place for each of the four.
    for (int& index : m_anIndex) {
        index = CRecSdkGlobal::Get()->AllocStreamIndex();
        if (index < 0) {
            index = 0;
            // Entries not reached yet are still 0, so just the indices taken so far are given
            // back.
            FreeIndices();
            SetError(kErrNoIndex, TASK_FAILED);
            return 0;
        }
    }
    return 1;
}

void CTaskPlaybackRecordSync::DoTask() {
    // Set before the request goes out, so that an early notification cannot have its final state
    // overwritten here.
    SetState(TASK_SENT);
    uint8_t* block = m_abyReq.data() + 1;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const uint16_t version = lib->GetNvrVersion();
    // NVRs of these versions give group playback the views of the first four indices only.
    const bool fourViews = version >= kVersionFourViewsFirst && version <= kVersionFourViewsLast;
    for (int i = 0; i < kGroupMembers; i++) {
        const NORV_RECSDK::TSDK_NVRGroupRecordPlaybackItem& m = m_tGroup.atItem[i];
        if (m.byDvsId == 0) continue;
        // On version 12,000, index 3 stays view 3 while index 4 becomes view -1. Outside the
        // version range the index is used unchanged.
        const int view = fourViews && m_anIndex[i] >= kFourViews ? -1 : m_anIndex[i];
        KeepViewPort(*lib, view, m.wRcvPort);
        TDevChnNo dst;
        if (!ViewDestination(*lib, view, m.dwRcvIp, m.wRcvPort, &dst)) {
            LogError("CBodyPlayerMgrNew::RecordPlay 单路回放 获取tOppChn错误!\n");
            // One member without a destination fails the whole group before the start request is
            // sent.
            SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
            return;
        }
        std::memcpy(block + kGroupEntriesAt + i * kGroupEntryLen + kGroupEntryDstAt, &dst, sizeof(dst));
        if (m.wRcvPort) NcLibStreamPortTryNat(static_cast<uint16_t>(m_nNvrId), m.wRcvPort);
    }
    INVRRecord* record = RecordDisp(m_nNvrId);
    int rc = record ? record->StartPlayRec30(m_abyReq.data(), m_abyReq.size(), 0) : SDK_ERR_INVALID_PARAM;
    // A result of 0 leaves the task in the sent state, since acceptance is known only from the
    // notification.
    if (rc != 0) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskPlaybackRecordSync::OnMessage(const TNclibResult& rec) {
    // Once the task is done or failed, later records go to the base class and cannot change the
    // outcome.
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED) return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    // This answer matters only when it reports a failure. Any other result is taken and the task
    // keeps waiting for the notification.
    if (rec.wMsgCode == WM_NCLIB30_START_PLAYREC_RES) {
        if (rec.wResult == NCLIB_TIMEOUT) {
            SetError(kErrStartTimeout, TASK_FAILED);
        } else if (rec.wResult == NCLIB_ERROR) {
            // The refusal record: form, group play id, then the NVR's code.
            const uint16_t code = d && rec.wLength >= 12 ? static_cast<uint16_t>(LoadLe32(d + 8)) : 0;
            LogError("%s start refused by the NVR, code %u\n", d && LoadLe32(d) == 2 ? "录像序列" : "录像回放",
                     (unsigned)code);
            SetError(code ? code : static_cast<uint16_t>(SDK_ERR_NVR_FAILED), TASK_FAILED);
        }
        return 1;
    }
    if (rec.wMsgCode != WM_NCLIB30_START_PLAYREC_NTY) return CTaskInfo::OnMessage(rec);
    uint32_t playId = 0;
    bool accepted = false;
    // The length must exceed the error byte's offset, so a group notification needs at least 163
    // bytes. The first byte selects the form, and a form that doesn't match its length counts as
    // refused.
    if (d && rec.wLength > kGroupErrorAt && d[0] == 2)
        accepted = AcceptGroup(d, rec.wLength, &playId);
    else if (d && rec.wLength > kSingleErrorAt && d[0] == 1)
        accepted = AcceptSingle(d, rec.wLength, &playId);
    if (accepted) {
        // The record is stored before the state changes, so whoever sees the finished task can
        // already find the stream.
        WriteStreamRecord(playId);
        SetState(TASK_DONE);
    } else if (m_nState != TASK_FAILED) {
        // AcceptGroup may have set the NVR's own code already. This general code is used only
        // where none was set.
        SetError(kErrPlayRefused, TASK_FAILED);
    }
    return 1;
}

bool CTaskPlaybackRecordSync::AcceptGroup(const uint8_t* d, size_t len, uint32_t* playId) {
    if (d[kGroupErrorAt] != 0) {
        LogError("同步回放，放像参数配置错误，file = %s, line = %d\n", __FILE__, __LINE__);
        // The error word occupies bytes 163 and 164, so it is read only from 165 bytes on. A
        // shorter record or a zero word gives 60168.
        const uint16_t code = len >= kGroupErrorAt + 3 ? LoadLe16(d + kGroupErrorAt + 1) : 0;
        SetError(code ? code : static_cast<uint16_t>(kErrPlayRefused), TASK_FAILED);
        return false;
    }
    TGroupBlock block;
    std::memcpy(block.data(), d + 1, block.size());
    *playId = LoadLe32(block.data());
    CRecSdkGlobal::Get()->SetGroupBlock(*playId, block);
    // From version 12,801 on, the accepted group is followed by a separate begin request. Older
    // versions get none.
    if (NvrVersion(m_nNvrId) >= kVersionBegin && *playId != 0)
        SendPlayBegin(m_nNvrId, *playId, LoadLe32(m_abyReq.data() + 1 + kGroupPosAt));
    return true;
}

bool CTaskPlaybackRecordSync::AcceptSingle(const uint8_t* d, size_t, uint32_t* playId) {
    // An NVR that answered the group with one play of the single form.
    *playId = LoadLe32(d + kPlayIdAt);
    // No error is set here, so OnMessage reports 60168 for a refused single play.
    if (d[kSingleErrorAt] != 0 || *playId == 0) return false;
    TPlayForm form;
    std::memcpy(form.data(), d, form.size());
    CRecSdkGlobal::Get()->SetPlayBlock(*playId, form);
    if (NvrVersion(m_nNvrId) >= kVersionBegin) {
        LogDebug("正式播放录像 m_dwDrogTime = %d m_dwTaskId = %d\n", (int)LoadLe32(form.data() + kPlayPosAt),
                 (int)*playId);
        // The position comes from the form the NVR returned, whereas AcceptGroup takes it from the
        // request.
        SendPlayBegin(m_nNvrId, *playId, LoadLe32(form.data() + kPlayPosAt));
    }
    return true;
}

// One record, filed under the first index, stands for the whole group. Indices 5, 6, 7 and 8 are
// packed as 1 | 5 << 16 = 327681, then 6 | 7 << 16, then 8.
void CTaskPlaybackRecordSync::WriteStreamRecord(uint32_t playId) {
    const NORV_RECSDK::TSDK_NVRGroupRecordPlaybackItem& first = m_tGroup.atItem[0];
    TStreamInfo info{};
    // An address of 0 is replaced by 1, so the stored record never carries a zero address.
    info.m_dwIP = first.dwRcvIp ? first.dwRcvIp : 1;
    info.m_wStartPort = first.wRcvPort;
    info.m_nNvrId = static_cast<uint32_t>(m_nNvrId);
    info.m_nDeviceId = first.byDvsId;
    info.m_dwOwnerWord = static_cast<uint32_t>(m_nNvrId);
    info.m_dwTaskId = playId;
    info.m_adwGroup[0] = 1 | static_cast<uint32_t>(m_anIndex[0]) << 16;
    info.m_adwGroup[1] = static_cast<uint32_t>(m_anIndex[1]) | static_cast<uint32_t>(m_anIndex[2]) << 16;
    info.m_adwGroup[2] = static_cast<uint32_t>(m_anIndex[3]);
    CRecSdkGlobal::Get()->SetStreamInfo(m_anIndex[0], info);
}

// Has to run before DoLast, which reads m_bKept to choose between keeping and releasing. The
// caller receives the first index as the handle of the group.
void CTaskPlaybackRecordSync::DoReadySend() {
    if (m_nState == TASK_DONE) {
        m_bKept = true;
        m_nResultWord1 = m_anIndex[0];
    } else {
        // A group that never started leaves no index behind.
        m_nResultWord1 = 0;
    }
}

void CTaskPlaybackRecordSync::DoLast() {
    CPortManager* ports = CPortManager::Get();
    int err = 0;
    for (const NORV_RECSDK::TSDK_NVRGroupRecordPlaybackItem& m : m_tGroup.atItem) {
        if (!m.wRcvPort) continue;
        if (m_bKept)
            err |= ports->SetPortVaule(m.wRcvPort, static_cast<uint32_t>(m_anIndex[0]));
        else
            err |= ports->ReleasePort(m.wRcvPort);
    }
    // The codes are OR-ed together, so the logged number shows that some port failed but not which
    // one.
    if (err != 0) LogError("CTaskPlaybackRecordSync::DoLast PortManager error:%d", err);
    if (!m_bKept) FreeIndices();
}

}  // namespace recsdk
