// Alarm configuration of the NVR dispatcher: device alarm handling, alarm inputs, the
// extended inputs, alarm limits, the alarm alias, alarm data queries with their lists and
// alarms sent to the NVR (full or compact alarm record by the NVR's layout).
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kDevAlarm = 10;
constexpr uint32_t kAlias = 41;

// The alarm record (797 bytes) and its compact form (413 bytes): a 21-byte head, the
// linked-camera entries (128 or 64 of 6 bytes) and two u32 at the end.
constexpr uint32_t kAlarmInfo = 797, kAlarmInfoOld = 413;
constexpr uint32_t kInfoHead = 21, kLinkEntry = 6, kLinksOld = 64;
constexpr uint32_t kInfoTail = 8;

// Alarm data lists of the second generation: 4-byte head, entries, 820-byte tail.
constexpr uint32_t kListHead = 4, kListTail = 820;
constexpr uint32_t kRawAlarm = 121;

// Copies the fields both alarm layouts share; `dst` starts zero.
void ConvertAlarmInfo(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen) {
    std::memcpy(dst, src, kInfoHead + kLinksOld * kLinkEntry);
    std::memcpy(dst + dstLen - kInfoTail, src + srcLen - kInfoTail, kInfoTail);
}

}  // namespace

int CNVRDisp::SetDevAlarm(uint8_t rec[10]) { return SyncVal(kOpSetDevAlarm, rec, kDevAlarm, rec, kDevAlarm); }
int CNVRDisp::GetDevAlarm(uint8_t rec[10]) { return SyncVal(kOpGetDevAlarm, rec, kDevAlarm, rec, kDevAlarm); }
int CNVRDisp::SetAlarm(uint8_t rec[145]) { return SyncVal(kOpSetAlarm, rec, 145, rec, 145); }
int CNVRDisp::GetAlarm(uint8_t rec[145]) { return SyncVal(kOpGetAlarm, rec, 145, rec, 145); }
int CNVRDisp::GetAlarm1to18(uint8_t rec[4]) { return SyncVal(kOpGetAlarm1to18, rec, 4, rec, 4); }
int CNVRDisp::GetAlarmLimit20(uint8_t rec[12]) { return SyncVal(kOpGetAlarmLimit20, rec, 12, rec, 12); }
int CNVRDisp::SetAlarmLimit20(const uint8_t rec[12]) { return SyncVal(kOpSetAlarmLimit20, rec, 12, nullptr, 0); }

int CNVRDisp::GetAllDevAlarm(uint8_t* buf, uint32_t count) {
    if (!buf || !count) return NCLIB_FAIL;
    return SyncVal(kOpGetAllDevAlarm, buf, count * kDevAlarm, buf, count * kDevAlarm);
}

int CNVRDisp::SetAllDevAlarmHandle(const uint8_t* buf, uint32_t count) {
    if (!buf || !count) return NCLIB_FAIL;
    return Request(kOpSetAllDevAlarmHandle, buf, count * kDevAlarm);
}

// ---- alarm alias ----

int CNVRDisp::SetSrvAlarmAlias(uint8_t alias[41], uint32_t mode) {
    if (!alias) return NCLIB_FAIL;
    m_bSynMode = mode;
    if (mode != 1) return Posted(Op(kOpSetSrvAlarmAlias).wReq, alias, kAlias);
    return SyncVal(kOpSetSrvAlarmAlias, alias, kAlias, alias, kAlias);
}

void CNVRDisp::OnSetAlarmAlias(const Row& row, const TDispMsg& msg) {
    if (!m_cCore.SynOwns(row.wEvent)) {
        const uint32_t result = msg.IsTimeout() ? NCLIB_TIMEOUT : row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_OK;
        m_cCore.Post(row.wWm, result, 0, msg);
        return;
    }
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK)
        NcLogError("CNVRDisp::OnSetSrvAlarmAlias errorcode: %d\n", msg.IsTimeout() ? NCLIB_TIMEOUT : (int)msg.wResult);
    m_cCore.SynReply(msg, row.eKind);
}

// ---- extended alarm inputs ----

int CNVRDisp::SetAlarm1to18(const uint8_t rec[4]) {
    if (!rec) return NCLIB_FAIL;
    // The set does not wait, but is refused like a synchronous call while one runs.
    if (m_cCore.SynRunning()) {
        NcLogError("CNVRDisp::SetAlarm1to18 failed: m_pStructBuf NOT NULL!\n");
        return NCLIB_ERROR;
    }
    return Request(kOpSetAlarm1to18, rec, 4);
}

// ---- alarm data ----

int CNVRDisp::QueryAlarmData(const uint8_t rec[30]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpQueryAlarmData, rec, 30);
}

int CNVRDisp::QueryAlarmData20(const uint8_t rec[30], uint16_t value) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpQueryAlarmData20, rec, 30, value);
}

void CNVRDisp::OnAckToWindows(const Row& row, const TDispMsg& msg) {
    // The ACK carries no data (a query's entries follow in notifications): result 0, lParam 0.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    else
        Common(row, msg);
}

void CNVRDisp::OnAlarmDataNty(const Row& row, const TDispMsg& msg) {
    m_cCore.SendList(row.wWm, NCLIB_OK, msg, kListHead, kRawAlarm, msg.dwLen + 4);
}

void CNVRDisp::OnAlarmData20Nty(const Row& row, const TDispMsg& msg) {
    const bool old = OldLayout();
    const uint32_t entry = old ? kAlarmInfoOld : kAlarmInfo;
    const uint32_t frame = kListHead + kListTail;
    const uint32_t count = msg.dwLen > frame - 1 ? (msg.dwLen - frame) / entry : 0;
    std::vector<uint8_t> rec;
    if (!old) {
        // A body too short for head and tail is padded with zeros to both, as the old layout
        // is, so that the caller's value stands where the reader of the record looks for it.
        const uint32_t len = msg.dwLen < frame ? frame : msg.dwLen;
        rec.assign(4 + len + 2, 0);
        if (msg.dwLen) std::memcpy(&rec[4], msg.pBody, msg.dwLen);
    } else {
        // Each compact entry is widened to the full record; a body shorter than head and
        // tail leaves the missing bytes zero.
        rec.assign(4 + kListHead + count * kAlarmInfo + kListTail + 2, 0);
        std::memcpy(&rec[4], msg.pBody, msg.dwLen < kListHead ? msg.dwLen : kListHead);
        for (uint32_t i = 0; i < count; i++)
            ConvertAlarmInfo(msg.pBody + kListHead + i * kAlarmInfoOld, kAlarmInfoOld,
                             &rec[4 + kListHead + i * kAlarmInfo], kAlarmInfo);
        const uint32_t tailAt = kListHead + count * kAlarmInfoOld;
        if (msg.dwLen > tailAt) {
            const uint32_t n = msg.dwLen - tailAt < kListTail ? msg.dwLen - tailAt : kListTail;
            std::memcpy(&rec[4 + kListHead + count * kAlarmInfo], msg.pBody + tailAt, n);
        }
    }
    StoreLe32(&rec[0], count);
    StoreLe16(&rec[rec.size() - 2], msg.wValue);
    m_cCore.Send(row.wWm, NCLIB_OK, rec.data(), (uint32_t)rec.size(), msg);
}

// ---- alarms sent to the NVR ----

int CNVRDisp::SendNvrAlarmNtyRaw(const uint8_t rec[121]) {
    if (!rec) return NCLIB_FAIL;
    return Posted(Op(kOpSendNvrAlarm).wReq, rec, kRawAlarm);
}

int CNVRDisp::SendNvrAlarmNty(const uint8_t rec[797]) {
    if (!rec) return NCLIB_FAIL;
    if (!OldLayout()) return Posted(Op(kOpSendNvrAlarmNty).wReq, rec, kAlarmInfo);
    uint8_t compact[kAlarmInfoOld] = {};
    ConvertAlarmInfo(rec, kAlarmInfo, compact, kAlarmInfoOld);
    return Posted(Op(kOpSendNvrAlarmNty).wReq, compact, kAlarmInfoOld);
}
