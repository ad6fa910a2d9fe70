// Server alarm handling of the second generation: the record with its optional schedule,
// in the full layout from NVR version 12820 on and in the compact one before.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint16_t kFirstFullVersion = 12820;
constexpr uint32_t kRec = 1040, kRecOld = 528;
constexpr uint32_t kRecHead = 16;
constexpr uint32_t kEntries = 28;
constexpr uint32_t kEntry = 1029, kEntryOld = 517;  // u32, byte, text of 1,024 (512)
constexpr uint32_t kEntryHead = 5;
constexpr uint32_t kTextKept = 256;  // of each text area in the conversion
constexpr uint32_t kShort = 5;
constexpr uint32_t kSched = kEntries * kEntry + kEntries * kShort;        // 28,952
constexpr uint32_t kSchedOld = kEntries * kEntryOld + kEntries * kShort;  // 14,616
constexpr uint32_t kAlias = 41;

// Copies the parts the two schedule layouts share (entry heads, the first 256 bytes of
// each text, the short entries); `dst` starts zero.
void ConvertSchedule(const uint8_t* src, uint32_t srcEntry, uint8_t* dst, uint32_t dstEntry) {
    for (uint32_t i = 0; i < kEntries; i++) std::memcpy(dst + i * dstEntry, src + i * srcEntry, kEntryHead + kTextKept);
    std::memcpy(dst + kEntries * dstEntry, src + kEntries * srcEntry, kEntries * kShort);
}

void ConvertRecord(const uint8_t* src, uint8_t* dst, uint32_t textLen) { std::memcpy(dst, src, kRecHead + textLen); }

bool TypeFits(uint32_t type, bool schedule) {
    if (schedule) return type == 0 || type == 3 || (type >= 50 && type <= 61);
    return type == 1 || type == 2;
}

}  // namespace

bool CNVRDisp::OldLayout() const { return m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFirstFullVersion; }

bool CNVRDisp::SvrAlarmTypeFits(const uint8_t* rec, bool schedule) {
    if (TypeFits(LoadLe32(rec), schedule)) return true;
    NcLogError(schedule ? "SetSvrAlarm: 带时间表数据必须是ALARM_TYPE_INPUT或ALARM_TYPE_MD类型.\n"
                        : "SetSvrAlarm: 不带时间表数据必须是ALARM_TYPE_SHADE或ALARM_TYPE_VIDEOLOST类型.\n");
    return false;
}

int CNVRDisp::SetSvrAlarm20(const uint8_t rec[1040], const uint8_t* schedule, uint32_t mode) {
    m_bSynMode = mode;
    if (!rec) return NCLIB_FAIL;
    if (!SvrAlarmTypeFits(rec, schedule != nullptr)) return NCLIB_ERROR;
    const bool old = OldLayout();
    std::vector<uint8_t> body;
    if (!old) {
        body.assign(rec, rec + kRec);
        if (schedule) body.insert(body.end(), schedule, schedule + kSched);
    } else {
        body.assign(kRecOld + (schedule ? kSchedOld : 0), 0);
        ConvertRecord(rec, body.data(), kRecOld - kRecHead);
        if (schedule) ConvertSchedule(schedule, kEntry, body.data() + kRecOld, kEntryOld);
    }
    if (mode != 1) return Posted(Op(kOpSetSvrAlarm20).wReq, body.data(), (uint32_t)body.size());
    return SyncVal(kOpSetSvrAlarm20, body.data(), (uint32_t)body.size(), nullptr, 0);
}

void CNVRDisp::OnSetSvrAlarm20(const Row& row, const TDispMsg& msg) {
    if (m_cCore.SynOwns(row.wEvent)) {
        OnStatus(row, msg);
        return;
    }
    m_cCore.Outcome(row.eKind, row.wWm, msg);
}

int CNVRDisp::GetSvrAlarm20(uint8_t rec[1040], uint8_t* schedule, uint8_t alias[41]) {
    if (!rec || !alias) return NCLIB_FAIL;
    const bool old = OldLayout();
    const uint32_t recLen = old ? kRecOld : kRec;
    const uint32_t schedLen = schedule ? (old ? kSchedOld : kSched) : 0;
    std::vector<uint8_t> body(recLen, 0);
    if (old)
        ConvertRecord(rec, body.data(), kRecOld - kRecHead);
    else
        std::memcpy(body.data(), rec, kRec);
    // The reply lands in a buffer of the call's own and is split once the wait is over.
    std::vector<uint8_t> reply(recLen + schedLen + kAlias, 0);
    uint32_t got = 0;
    const TSynHooks hooks{[&] {
                              m_dwAlarmRec = recLen;
                              m_dwAlarmSched = schedLen;
                              m_dwAlarmGot = 0;
                          },
                          [&] { got = m_dwAlarmGot; }};
    int rc =
        SyncVal(kOpGetSvrAlarm20, body.data(), recLen, reply.data(), (uint32_t)reply.size(), 0, 0, nullptr, &hooks);
    if (rc != NCLIB_OK) return rc;
    const bool withSched = got == recLen + schedLen + kAlias && schedLen;
    if (old) {
        ConvertRecord(reply.data(), rec, kRecOld - kRecHead);
        if (withSched) {
            std::vector<uint8_t> full(kSched, 0);
            ConvertSchedule(reply.data() + recLen, kEntryOld, full.data(), kEntry);
            std::memcpy(schedule, full.data(), kSched);
        }
    } else {
        std::memcpy(rec, reply.data(), kRec);
        if (withSched) std::memcpy(schedule, reply.data() + recLen, kSched);
    }
    std::memcpy(alias, reply.data() + recLen + (withSched ? schedLen : 0), kAlias);
    return rc;
}

void CNVRDisp::OnGetSvrAlarm20(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    const uint32_t rec = m_dwAlarmRec, sched = m_dwAlarmSched;
    if (msg.dwLen == rec + kAlias || (sched && msg.dwLen == rec + sched + kAlias)) {
        if (msg.dwLen > rec + kAlias)
            NcLogDebug("TAlarmAlias.m_strAlarmAlias:%.33s\n",
                       reinterpret_cast<const char*>(msg.pBody + rec + sched + 8));
        m_dwAlarmGot = msg.dwLen;
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
        return;
    }
    // A reply of another length fills nothing and is not reported as success.
    NcLogError("CNVRDisp::OnGetSvrAlarm20: reply of %u bytes\n", msg.dwLen);
    m_cCore.SynDeliver(nullptr, 0, kNoFit);
}

// ---- first generation ----

namespace {
constexpr uint32_t kRec1 = 144, kSched1 = 3864;
}  // namespace

int CNVRDisp::SetSvrAlarm(const uint8_t rec[144], const uint8_t* schedule) {
    if (!rec) return NCLIB_FAIL;
    if (!SvrAlarmTypeFits(rec, schedule != nullptr)) return NCLIB_ERROR;
    std::vector<uint8_t> body(rec, rec + kRec1);
    if (schedule) body.insert(body.end(), schedule, schedule + kSched1);
    return SyncVal(kOpSetSvrAlarm, body.data(), (uint32_t)body.size(), nullptr, 0);
}

int CNVRDisp::GetSvrAlarm(uint8_t rec[144], uint8_t* schedule) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> reply(kRec1 + kSched1, 0);
    uint32_t got = 0;
    const TSynHooks hooks{[&] {
                              m_dwAlarmRec = kRec1;
                              m_dwAlarmSched = schedule ? kSched1 : 0;
                              m_dwAlarmGot = 0;
                          },
                          [&] { got = m_dwAlarmGot; }};
    int rc = SyncVal(kOpGetSvrAlarm, rec, kRec1, reply.data(), (uint32_t)reply.size(), 0, 0, nullptr, &hooks);
    if (rc != NCLIB_OK) return rc;
    std::memcpy(rec, reply.data(), kRec1);
    if (schedule && got == kRec1 + kSched1) std::memcpy(schedule, reply.data() + kRec1, kSched1);
    return rc;
}

void CNVRDisp::OnGetSvrAlarm(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    if (msg.dwLen == kRec1 || (m_dwAlarmSched && msg.dwLen == kRec1 + kSched1)) {
        m_dwAlarmGot = msg.dwLen;
        m_cCore.SynDeliver(msg.pBody, msg.dwLen, NCLIB_OK);
        return;
    }
    // A reply of another length fills nothing and is not reported as success.
    NcLogError("CNVRDisp::OnGetSvrAlarm: reply of %u bytes\n", msg.dwLen);
    m_cCore.SynDeliver(nullptr, 0, kNoFit);
}

void CNVRDisp::OnAlarmStateNty(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) return;
    if (CNCLibData* d = m_cCore.Data()) {
        if (row.wEvent == NVR_NC_ALL_ALARM_NTY)
            d->UpdateAllAlarm(msg.pBody, msg.dwLen);
        else
            d->UpdateAlarmLinkInfo(msg.pBody, msg.dwLen);
    }
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}
