// The front-end device dispatcher's device list upkeep: channel groups, deletion, the
// extended information, recovery, changes and states of devices, registration addresses,
// capabilities, channel names and replacement, and the notifications that keep the cache's
// device and channel lists.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/pu_disp.h"

namespace {

constexpr uint32_t kGroupRec = 34, kChnRec = 8, kRefreshRec = 4;
constexpr uint32_t kMaxAlias = 32;
constexpr uint8_t kLastEncoder = 128;

}  // namespace

// ---- channel groups ----

int CPUDisp::AddGroup(uint8_t rec[34]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kGroupRec);
    return m_cCore.Sync("CPUDisp::AddGroup", Op(kOpAddGroup), body.data(), kGroupRec, rec, kGroupRec);
}

int CPUDisp::DelGroup(uint8_t rec[34]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kGroupRec);
    return m_cCore.Sync("CPUDisp::DelGroup", Op(kOpDelGroup), body.data(), kGroupRec, rec, kGroupRec);
}

int CPUDisp::ModGroup(const uint8_t rec[34]) {
    if (!rec) return NCLIB_FAIL;
    return m_cCore.Sync("CPUDisp::ModGroup", Op(kOpModGroup), rec, kGroupRec, nullptr, 0);
}

int CPUDisp::MoveChnToGroup(const uint8_t chn[8], uint8_t group) {
    if (!chn) return NCLIB_FAIL;
    uint8_t body[kChnRec + 1];
    std::memcpy(body, chn, kChnRec);
    body[kChnRec] = group;
    return m_cCore.Sync("CPUDisp::MoveChnToGroup", Op(kOpMoveChnToGroup), body, sizeof(body), nullptr, 0);
}

int CPUDisp::SetChnNum(const uint8_t chn[8], uint8_t count, uint32_t flag) {
    if (!chn) return NCLIB_FAIL;
    uint8_t body[kChnRec + 2];
    std::memcpy(body, chn, kChnRec);
    body[kChnRec] = count;
    body[kChnRec + 1] = flag ? 1 : 0;
    return m_cCore.Sync("CPUDisp::SetChnNum", Op(kOpSetChnNum), body, sizeof(body), nullptr, 0);
}

void CPUDisp::OnGroupRecordRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && msg.dwLen != m_cCore.m_dwStructSize) {
        const bool add = row.wEvent == NVR20_NC_ADD_CHHGROUP_ACK;
        NcLogError(add ? "OnAddGroup 消息长度不对 BodyLen %d != dwStructSize %d\n"
                       : "DelGroup 消息长度不对 BodyLen %d != dwStructSize %d\n",
                   (int)msg.dwLen, (int)m_cCore.m_dwStructSize.load());
        m_cCore.SynDeliver(nullptr, 0, NCLIB_ERROR);
        return;
    }
    m_cCore.SynReply(msg, row.eKind);
}

void CPUDisp::OnSyncStatusRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK)
        m_cCore.SynDeliver(nullptr, 0, NCLIB_OK);
    else
        m_cCore.SynReply(msg, row.eKind);
}

// ---- deletion, batch deletion, extended information, recovery ----

int CPUDisp::DeleteWorkingDevice(TDevInfo& dev, uint32_t wait) {
    NcLogInfo("--------------DeleteWorkingDevice--------------\n");
    NcLogInfo("-----tDevInfo.GetAlias() = %.*s-----------\n", (int)sizeof(dev.achAlias), dev.achAlias);
    if (m_cCore.SynRunning()) {
        NcLogError("CPUDisp::DeleteWorkingDevice failed: m_pStructBuf NOT NULL!\n");
        NcLogError("同步接口内存检测失败\n");
        return NCLIB_ERROR;
    }
    if (!wait) return Request(kOpDeleteWorkingDevice, &dev, kDevLen);
    TDevInfo sent = dev;
    return m_cCore.SyncMarked(m_bDelWait, "CPUDisp::DeleteWorkingDevice", Op(kOpDeleteWorkingDevice), &sent, kDevLen,
                              &dev, kDevLen);
}

void CPUDisp::OnDeleteDevRsp(const Row& row, const TDispMsg& msg) {
    if (m_bDelWait == 1) {
        // The NVR's version of the record comes back into the caller's.
        m_cCore.SynReply(msg, row.eKind);
        return;
    }
    OnPosted(row, msg);
}

int CPUDisp::DelDevReqBatch() { return Request(kOpDelDevReqBatch, nullptr, 0); }
int CPUDisp::GetDevInfoExt() { return Request(kOpGetDevInfoExt, nullptr, 0); }
int CPUDisp::RecoveryAllDev() { return Request(kOpRecoveryAllDev, nullptr, 0); }

void CPUDisp::OnAckOnlyRsp(const Row& row, const TDispMsg& msg) {
    m_cCore.Post(row.wWm, msg.IsTimeout() ? NCLIB_TIMEOUT : NCLIB_OK, 0, msg);
}

void CPUDisp::OnPostedNoCode(const Row& row, const TDispMsg& msg) {
    const uint32_t result = msg.IsTimeout() ? NCLIB_TIMEOUT : row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_OK;
    m_cCore.Post(row.wWm, result, 0, msg);
}

// ---- changes, states, addresses, capabilities ----

int CPUDisp::ModifyDev(const TDevInfo& dev) { return Request(kOpModifyDev, &dev, kDevLen); }

int CPUDisp::DvsRefreshStatus(const uint8_t rec[4]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpDvsRefreshStatusAck, rec, kRefreshRec);
}

int CPUDisp::SetRegIp(const TDevInfo& dev) { return Request(kOpSetRegIp, &dev, kDevLen); }
int CPUDisp::GetDevCapability(const TDevInfo& dev) { return Request(kOpGetDevCapability, &dev, kDevLen); }

void CPUDisp::OnDevUpdateNty(const Row&, const TDispMsg& msg) {
    int decoder = 0;
    if (!m_cCore.Data() || !m_cCore.Data()->UpdateDevInfo(msg.pBody, msg.dwLen, &decoder)) return;
    m_cCore.Post(decoder ? WM_NCLIB_DEV_PAR_DEC_NTY : WM_NCLIB_DEV_PAR_ENC_NTY, NCLIB_OK, 0, msg);
}

void CPUDisp::OnRefreshStatusNty(const Row&, const TDispMsg& msg) {
    int decoder = 0;
    if (!m_cCore.Data() || !m_cCore.Data()->UpdateStatus(msg.pBody, msg.dwLen, &decoder)) return;
    const uint8_t dev = msg.Byte(0);
    m_cCore.Post(dev > kLastEncoder ? WM_NCLIB_REF_DEC_STA_NTY : WM_NCLIB_REF_ENC_STA_NTY, NCLIB_OK, dev, msg);
}

void CPUDisp::OnListNty(const Row& row, const TDispMsg& msg) {
    CNCLibData* d = m_cCore.Data();
    uintptr_t lParam = 0;
    if (d) {
        switch (row.wEvent) {
            case NVR_NC_LIST_DEVINFO_NTY: d->GetEncBaseInfo(msg.pBody, msg.dwLen); break;
            case NVR_NC_LIST_DECODERINFO_NTY: d->UpdateDecoderList(msg.pBody, msg.dwLen); break;
            case NVR_NC_DEV_ENCCHNINF_NTY:
                d->UpdateEncChnList(msg.pBody, msg.dwLen);
                lParam = 255;
                break;
            case NVR_NC_DECODER_CHNINFO_NTY:
                d->UpdateDecChnList(msg.pBody, msg.dwLen);
                lParam = 255;
                break;
            default: d->UpdateDvsExtCap(msg.pBody, msg.dwLen); break;
        }
    }
    m_cCore.Post(row.wWm, NCLIB_OK, lParam, msg);
}

// ---- channel names, replacement, bit rates ----

int CPUDisp::RenameChn(const void* body, uint32_t len) {
    if (!body && len) return NCLIB_FAIL;
    return Request(kOpRenameChn, body, len);
}

int CPUDisp::RenameChnAlias(uint32_t a, uint32_t b, const char* alias, uint32_t len) {
    if (len > kMaxAlias) {
        NcLogDebug("RenameChnAlias: 通道别名过长!\n");
        return NCLIB_ERROR;
    }
    if (!alias && len) return NCLIB_FAIL;
    // Two u32, the alias length and the alias bytes without a terminator.
    std::vector<uint8_t> body(9 + len);
    StoreLe32(&body[0], a);
    StoreLe32(&body[4], b);
    body[8] = (uint8_t)len;
    if (len) std::memcpy(&body[9], alias, len);
    return Request(kOpRenameChnEx, body.data(), (uint32_t)body.size());
}

void CPUDisp::OnRenameChnRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_NACK)
        m_cCore.Post(row.wWm, NCLIB_ERROR, 0, msg);
    else
        m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

int CPUDisp::ReplaceDev30(const TDevInfo& oldDev, const TDevInfo& newDev) {
    uint8_t body[2 * kDevLen];
    std::memcpy(body, &oldDev, kDevLen);
    std::memcpy(body + kDevLen, &newDev, kDevLen);
    // The busy report names its sibling, as the windows' logs expect.
    return m_cCore.Sync("CPUDisp::SetChnNum", Op(kOpReplaceDev30), body, sizeof(body), nullptr, 0);
}

void CPUDisp::OnReplaceDevNty(const Row& row, const TDispMsg& msg) {
    m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
}

// The new bit rate goes into the cache's entry of that channel; no window is told.
void CPUDisp::OnEncBitrateChangeNty(const Row&, const TDispMsg& msg) {
    if (!m_cCore.Data()) return;
    const bool newer = m_cCore.Data()->GetNvrVersion() > 5119;
    const uint32_t off = newer ? 20 : 21;
    if (msg.dwLen < off + 2) return;
    const uint16_t rate = (uint16_t)(msg.Byte(off) | msg.Byte(off + 1) << 8);
    if (!m_cCore.Data()->SetEncChnBitRate(msg.Byte(0), msg.Byte(5), rate))
        NcLogDebug("[CPUDisp]bit rate of device %u channel %u: no such channel\n", msg.Byte(0), msg.Byte(5));
}
