// Storage operations of the NVR dispatcher: RAID, disk groups and quotas, partitioning,
// unmounting, partition repair, running hours and SMART data, and the disk notifications.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kDiskGroups = 6484, kQuotas = 2952;
constexpr uint32_t kDiskRec = 108, kPartRec = 151, kSmartRec = 108;
constexpr uint32_t kMaxCreateValues = 6;
constexpr uint32_t kPartFailCode = 42008;
constexpr uint8_t kRaidInitUnknown = 200;
// The lite model's backup query: the record's first 1,072 bytes out, 2 bytes back.
constexpr uint32_t kLiteBackupQuery = 1072, kLiteBackupReply = 2;

// The 4-byte disk operation result: code, then a second word.
std::vector<uint8_t> DiskOpResult(uint16_t code, uint16_t second) {
    std::vector<uint8_t> r(4);
    StoreLe16(&r[0], code);
    StoreLe16(&r[2], second);
    return r;
}

// The body (at most `keep` bytes) in a record of `keep` + 2 bytes with the caller value behind.
std::vector<uint8_t> WithValue(const TDispMsg& msg, uint32_t keep) {
    std::vector<uint8_t> r(keep + 2, 0);
    if (msg.dwLen) std::memcpy(r.data(), msg.pBody, msg.dwLen < keep ? msg.dwLen : keep);
    StoreLe16(&r[keep], msg.wValue);
    return r;
}

}  // namespace

int CNVRDisp::RaidPrepare(uint8_t value) { return Request(kOpRaidPrepare, &value, 1); }
int CNVRDisp::RaidRecover() { return Request(kOpRaidRecover, nullptr, 0); }
int CNVRDisp::SyncPt() { return Request(kOpSyncPt, nullptr, 0); }
int CNVRDisp::ModelCreatePt() { return Request(kOpModelCreatePt, nullptr, 0); }

int CNVRDisp::GetNvrDiskGroupTable(uint8_t buf[6484]) {
    return SyncVal(kOpGetNvrDiskGroupTable, nullptr, 0, buf, kDiskGroups);
}
int CNVRDisp::SetNvrDiskGroupTable(const uint8_t rec[6484]) {
    return SyncVal(kOpSetNvrDiskGroupTable, rec, kDiskGroups, nullptr, 0);
}
int CNVRDisp::GetNvrDiskQuotaTable(uint8_t buf[2952]) {
    return SyncVal(kOpGetNvrDiskQuotaTable, nullptr, 0, buf, kQuotas);
}
int CNVRDisp::SetNvrDiskQuotaTable(const uint8_t rec[2952]) {
    return SyncVal(kOpSetNvrDiskQuotaTable, rec, kQuotas, nullptr, 0);
}

int CNVRDisp::GetSambaPartitionPath(void* buf, uint16_t size) {
    if (!buf || !size) return NCLIB_FAIL;
    std::vector<uint8_t> body(static_cast<const uint8_t*>(buf), static_cast<const uint8_t*>(buf) + size);
    return SyncVal(kOpGetSambaPartitionPath, body.data(), size, buf, size);
}

int CNVRDisp::StartPtFix(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpStartPtFix, body, 4, nullptr, 0);
}

int CNVRDisp::StopPtFix(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpStopPtFix, body, 4, nullptr, 0);
}

int CNVRDisp::GetPtIsBusy(uint32_t value, uint32_t* busy) {
    if (!busy) return NCLIB_FAIL;
    uint8_t body[4];
    StoreLe32(body, value);
    return SyncVal(kOpGetPtIsBusy, body, 4, busy, 4);
}

void CNVRDisp::OnPtIsBusy(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    uint8_t v[4];
    StoreLe32(v, msg.U32(4));
    m_cCore.SynDeliver(v, 4, NCLIB_OK);
}

int CNVRDisp::QueryRaidInit(uint8_t* state) {
    if (!state) return NCLIB_FAIL;
    return SyncVal(kOpQueryRaidInit, nullptr, 0, state, 1);
}

void CNVRDisp::OnRaidInit(const Row& row, const TDispMsg& msg) {
    if (!TakeAck(row, msg)) return;
    const uint8_t state = msg.U32(0) != 0 ? (uint8_t)msg.U32(4) : kRaidInitUnknown;
    m_cCore.SynDeliver(&state, 1, NCLIB_OK);
}

int CNVRDisp::GetNvrDiskUseTime(uint8_t disk, uint32_t* hours) {
    if (!hours) return NCLIB_FAIL;
    return SyncVal(kOpGetNvrDiskUseTime, &disk, 1, hours, 4);
}

// ---- operations that report to the windows ----

void CNVRDisp::OnRaidRecover(const Row& row, const TDispMsg& msg) {
    // The ACK only confirms the start; the outcome comes in the notification.
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) Common(row, msg);
}

void CNVRDisp::OnRaidRecoverNty(const Row& row, const TDispMsg& msg) {
    const uint32_t state = msg.U32(0);
    if (state == 1)
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    else if (state == 0)
        m_cCore.Post(row.wWm, NCLIB_ERROR, msg.wResult, msg);
}

void CNVRDisp::OnRaidPrepared(const Row& row, const TDispMsg& msg) {
    uint8_t rec[4];
    StoreLe32(rec, 100);
    m_cCore.Send(row.wWm, NCLIB_OK, rec, 4, msg);
}

void CNVRDisp::OnPostedNty(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_OK, 0, msg); }

int CNVRDisp::FdiskPartition(uint8_t disk, uint8_t mode, uint16_t value) {
    const uint8_t body[2] = {disk, mode};
    return Request(kOpFdiskPartition, body, 2, value);
}

void CNVRDisp::OnFdisk(const Row& row, const TDispMsg& msg) {
    DiskOpReply(row, msg, DiskOpResult((uint16_t)(msg.Byte(0) | msg.Byte(1) << 8), msg.wValue));
}

void CNVRDisp::OnFdiskFail(const Row& row, const TDispMsg& msg) {
    if (msg.dwLen > kPartRec) {
        m_cCore.Send(row.wWm, NCLIB_ERROR, msg.pBody, msg.dwLen, msg);
        return;
    }
    std::vector<uint8_t> rec(kPartRec + 4, 0);
    if (msg.dwLen) std::memcpy(rec.data(), msg.pBody, msg.dwLen);
    StoreLe32(&rec[kPartRec], kPartFailCode);
    m_cCore.Send(row.wWm, NCLIB_ERROR, rec.data(), (uint32_t)rec.size(), msg);
}

int CNVRDisp::UnmountDisk(const uint8_t rec[108], uint16_t value) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpUnmountDisk, rec, kDiskRec, value);
}

void CNVRDisp::OnUnmount(const Row& row, const TDispMsg& msg) {
    const bool nack = !msg.IsTimeout() && row.eKind == DISP_EV_NACK;
    const uint32_t result = msg.IsTimeout() ? NCLIB_TIMEOUT : nack ? NCLIB_ERROR : NCLIB_OK;
    const std::vector<uint8_t> rec = DiskOpResult(nack ? msg.wResult : 0, msg.Byte(0));
    m_cCore.Send(row.wWm, result, rec.data(), (uint32_t)rec.size(), msg);
}

int CNVRDisp::CreatePartition(uint8_t mode, uint8_t count, const uint32_t* values) {
    if (count > kMaxCreateValues) {
        NcLogError("CreateDiskPartition, disk count above 6!\n");
        return NCLIB_ERROR;
    }
    if (count && !values) return NCLIB_FAIL;
    std::vector<uint8_t> body(4 + 4u * count);
    StoreLe32(&body[0], mode);
    for (uint32_t i = 0; i < count; i++) StoreLe32(&body[4 + 4 * i], values[i]);
    return Request(kOpCreatePartition, body.data(), (uint32_t)body.size());
}

void CNVRDisp::OnCreatePartition(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Send(row.wWm, NCLIB_TIMEOUT, nullptr, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        uint8_t rec[6];
        StoreLe16(&rec[0], msg.wResult);
        StoreLe32(&rec[2], msg.U32(0));
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
    } else {
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
    }
}

int CNVRDisp::GetSmartInfo(uint8_t disk, uint16_t value) { return Request(kOpGetSmartInfo, &disk, 1, value); }

void CNVRDisp::OnSmartInfo(const Row& row, const TDispMsg& msg) { DiskOpReply(row, msg, WithValue(msg, kSmartRec)); }

void CNVRDisp::DiskOpReply(const Row& row, const TDispMsg& msg, const std::vector<uint8_t>& ackRec) {
    // NACK: the NVR's code and the caller value; time-out: 0 and the caller value.
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        const bool timeout = msg.IsTimeout();
        const std::vector<uint8_t> rec = DiskOpResult(timeout ? 0 : msg.wResult, msg.wValue);
        m_cCore.Send(row.wWm, timeout ? NCLIB_TIMEOUT : NCLIB_ERROR, rec.data(), (uint32_t)rec.size(), msg);
        return;
    }
    m_cCore.Send(row.wWm, NCLIB_OK, ackRec.data(), (uint32_t)ackRec.size(), msg);
}

// ---- disk and partition records, space policies, the lite model's backup query ----

int CNVRDisp::RaidDelPtPrepare(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return Request(kOpRaidDelPtPrepare, rec, size);
}

void CNVRDisp::OnDelPtPrepare(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
    else
        Common(row, msg);
}

int CNVRDisp::GetPtCapacity(uint8_t partition) { return Request(kOpGetPtCapacity, &partition, 1); }

void CNVRDisp::OnPtCapacity(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        m_cCore.Post(row.wWm, NCLIB_ERROR, 0, msg);
    } else {
        if (m_cCore.Data()) m_cCore.Data()->UpdatePartitionCapacity(msg.pBody, msg.dwLen);
        m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
    }
}

// The value does not travel: the request has no body.
int CNVRDisp::SetSpacepolicy(uint32_t) { return Request(kOpSetSpacepolicy, nullptr, 0); }

int CNVRDisp::ModifyDiskInfo(const uint8_t rec[108]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpModifyDiskInfo, rec, kDiskRec);
}

int CNVRDisp::ModifyPartition(const uint8_t rec[151], uint16_t value) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpModifyPartition, rec, kPartRec, value);
}

void CNVRDisp::OnModifyPartition(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, msg.wValue, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        const std::vector<uint8_t> rec = DiskOpResult(msg.wResult, msg.wValue);
        m_cCore.Send(row.wWm, NCLIB_ERROR, rec.data(), (uint32_t)rec.size(), msg);
    } else {
        const std::vector<uint8_t> rec = WithValue(msg, kPartRec);
        m_cCore.Send(row.wWm, NCLIB_OK, rec.data(), (uint32_t)rec.size(), msg);
    }
}

int CNVRDisp::ModifyDiskSpacepolicy(uint8_t value) { return Request(kOpModifyDiskSpacepolicy, &value, 1); }

int CNVRDisp::QueryLiteBakup(uint8_t rec[1072]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kLiteBackupQuery);
    return SyncVal(kOpQueryLiteBakup, body.data(), kLiteBackupQuery, rec, kLiteBackupReply);
}

// ---- notifications that keep the cache's disk and partition tables ----

void CNVRDisp::OnDiskInfoNty(const Row& row, const TDispMsg& msg) {
    // A body shorter than a disk record would leave part of the cached entry stale.
    if (msg.dwLen >= kDiskRec && m_cCore.Data())
        m_cCore.Data()->UpdateDiskInfo(msg.pBody);
    else if (msg.dwLen < kDiskRec)
        NcLogError("[CNVRDisp]disk information of %u bytes, not kept\n", msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
}

void CNVRDisp::OnHdStatusNty(const Row& row, const TDispMsg& msg) {
    if (m_cCore.Data()) m_cCore.Data()->SetDiskTable(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CNVRDisp::OnPartTableNty(const Row& row, const TDispMsg& msg) {
    if (m_cCore.Data()) m_cCore.Data()->SetPartitionTable(msg.pBody, msg.dwLen);
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnPartInfoNty(const Row& row, const TDispMsg& msg) {
    if (msg.dwLen >= kPartRec && m_cCore.Data())
        m_cCore.Data()->UpdatePartitionInfo(msg.pBody);
    else if (msg.dwLen < kPartRec)
        NcLogError("[CNVRDisp]partition information of %u bytes, not kept\n", msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
}

void CNVRDisp::OnActiveWait(const Row& row, const TDispMsg& msg) {
    // u16 body length, then the body.
    std::vector<uint8_t> rec(2 + msg.dwLen);
    StoreLe16(rec.data(), (uint16_t)msg.dwLen);
    if (msg.dwLen) std::memcpy(rec.data() + 2, msg.pBody, msg.dwLen);
    m_cCore.Send(row.wWm, msg.wResult, rec.data(), (uint32_t)rec.size(), msg);
}
