#include "nvrlink/dispatch/pu_disp.h"

#include <cstring>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CPUDisp::Ops() { return NcDispTableOps(kIfPUDisp); }

// ---- requests ----

int CPUDisp::SetDvsIp(const uint8_t rec[22]) {
    if (!m_cCore.Closing()) Request(kOpSetDvsIp, rec, 22);
    return NCLIB_OK;
}

int CPUDisp::SetDvsIpEx(const uint8_t rec[22], const uint8_t reg[42]) {
    uint8_t body[64];
    std::memcpy(body, rec, 22);
    std::memcpy(body + 22, reg, 42);
    if (!m_cCore.Closing()) Request(kOpSetDvsIpEx, body, sizeof(body));
    return NCLIB_OK;
}

int CPUDisp::SetRegisterIp(const uint8_t rec[42]) {
    if (!m_cCore.Closing()) Request(kOpSetRegisterIp, rec, kRegIpEntry);
    return NCLIB_OK;
}

void CPUDisp::ResetSearch(uint32_t searching, uint32_t filterMode, uint32_t filter) {
    std::lock_guard<std::mutex> g(m_searchMutex);
    m_bSearching = searching;
    m_bSearchFilter = filterMode;
    m_dwSearchFilter = filter;
    m_iSearchMsgTotalNum = 0;
    m_iSearchMsgRecvNum = 0;
    std::fill(m_atFindDev.begin(), m_atFindDev.end(), TDevInfo{});
    m_nFindDevNum = 0;
}

uint32_t CPUDisp::FoundCount() {
    std::lock_guard<std::mutex> g(m_searchMutex);
    return m_nFindDevNum;
}

int CPUDisp::DiscovDev(uint32_t a, uint16_t b, uint32_t searching) {
    ResetSearch(searching, 0, 0);
    uint8_t body[10] = {};
    StoreLe32(body, a);
    StoreLe16(body + 4, b);
    const bool old = m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFirstCountingVersion;
    return Request(kOpDiscovDev, body, old ? 6 : 10);
}

int CPUDisp::DiscovDevOnvif(uint32_t a, uint16_t b, uint32_t filter, uint32_t searching) {
    ResetSearch(searching, 1, filter);
    uint8_t body[10];
    StoreLe32(body, a);
    StoreLe16(body + 4, b);
    StoreLe32(body + 6, filter);
    return Request(kOpDiscovDevEx, body, sizeof(body));
}

int CPUDisp::PostAdd(EDispOpId op, const TDevInfo& dev, const uint8_t* login, const uint8_t* extra) {
    std::vector<uint8_t> body(reinterpret_cast<const uint8_t*>(&dev), reinterpret_cast<const uint8_t*>(&dev) + kDevLen);
    if (login) body.insert(body.end(), login, login + kLoginLen);
    if (extra) body.push_back(*extra);
    return Request(op, body.data(), (uint32_t)body.size());
}

int CPUDisp::AddWorkingDevice(const TDevInfo& dev, uint32_t wait) {
    NcLogInfo("发送NC_NVR_ADD_DEV_REQ消息.\n");
    if (!wait) return Request(kOpAddWorkingDevice, &dev, kDevLen);
    // A refused add leaves the waiting mark to the add that waits; either reports the
    // common line alone.
    return m_cCore.SyncMarked(m_bAddWait, "CPUDisp::AddWorkingDevice", Op(kOpAddWorkingDevice), &dev, kDevLen, nullptr,
                              0, 0, TSynBusyLines{""});
}

int CPUDisp::AddDev(const TDevInfo& dev, const uint8_t login[66]) {
    NcLogInfo("发送NC_NVR_ADD_DEV_REQ消息.\n");
    return PostAdd(kOpAddDev, dev, login, nullptr);
}

int CPUDisp::AddDevNoAuth(const TDevInfo& dev, const uint8_t login[66]) {
    return PostAdd(kOpAddDevNoAuth, dev, login, nullptr);
}

int CPUDisp::AddVtcpDev30(const uint8_t rec[253]) { return Request(kOpAddVtcpDev30, rec, 253); }

int CPUDisp::AutoAddDev() { return Request(kOpAutoAddDev, nullptr, 0); }

int CPUDisp::AddDevId(const TDevInfo& dev, const uint8_t login[66], uint8_t extra) {
    return PostAdd(kOpAddDevId, dev, login, &extra);
}

int CPUDisp::AddRtspDvs40(uint8_t kind, const uint8_t rec[509]) {
    uint8_t body[510];
    body[0] = kind;
    std::memcpy(body + 1, rec, 509);
    return Request(kOpAddRtspDvs40, body, sizeof(body));
}

int CPUDisp::AddDevReqBatch(const void* body, uint32_t len) { return Request(kOpAddDevReqBatch, body, body ? len : 0); }

int CPUDisp::AllDvsRefreshStatus() { return Request(kOpAllDvsRefreshStatus, nullptr, 0); }

int CPUDisp::GetDevInfo() { return Request(kOpGetDevInfo, nullptr, 0); }

int CPUDisp::GetChhGroupList20() { return Request(kOpGetChhGroupList20, nullptr, 0); }

// ---- replies ----

void CPUDisp::OnPosted(const Row& row, const TDispMsg& msg) { m_cCore.Outcome(row.eKind, row.wWm, msg); }

void CPUDisp::OnDiscovDevRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) return;
    if (row.wEvent == NVR_NC_FIND_DEV_OSPMSG_NUM_NTY)
        OnFindDevNum(row, msg);
    else if (row.wEvent == NVR_NC_FIND_DEV_NTY)
        OnFindDev(row, msg);
    else
        OnRegIpInfo(row, msg);
}

void CPUDisp::EndSearchLocked(const TDispMsg& msg, bool toCache) {
    m_bSearching = 0;
    m_bSearchFilter = 0;
    if (toCache && m_cCore.Data()) m_cCore.Data()->SetFindDevListFromArray((int)m_nFindDevNum, m_atFindDev.data());
    m_cCore.Post(WM_NCLIB_REC_DEV_INF_NTY, NCLIB_OK, 0, msg);
}

void CPUDisp::OnFindDevNum(const Row&, const TDispMsg& msg) {
    NcLogDebug("NVR_NC_FIND_DEV_OSPMSG_NUM_NTY  \n");
    std::lock_guard<std::mutex> g(m_searchMutex);
    if (m_bSearching != 1) return;
    m_iSearchMsgTotalNum = msg.Byte(0);
    NcLogDebug("m_iSearchMsgTotalNum = %d  \n", m_iSearchMsgTotalNum);
    if (m_iSearchMsgTotalNum == 0) {
        if (m_cCore.Data()) m_cCore.Data()->ClearFindDevList();
        EndSearchLocked(msg, false);
        NcLogInfo("NVR_NC_FIND_DEV_OSPMSG_NUM_NTY 搜索到得设备数为0\n");
    }
}

namespace {

bool SameGuid(const TDevInfo& a, const TDevInfo& b) {
    return std::memcmp(a.achGuid, b.achGuid, sizeof(a.achGuid)) == 0;
}
bool IsOnvif(const TDevInfo& d) { return std::strncmp(d.achTypeName, "ONVIF", sizeof(d.achTypeName)) == 0; }

}  // namespace

void CPUDisp::CollectLocked(const TDevInfo& dev) {
    const bool onvif = IsOnvif(dev);
    bool dup = false;
    if (m_bSearchFilter == 0) {
        for (uint32_t i = 0; i < m_nFindDevNum && !dup; i++)
            dup = SameGuid(m_atFindDev[i], dev) && (!onvif || m_atFindDev[i].dwIpAddr == dev.dwIpAddr);
    } else {
        if (!onvif) return;
        if (dev.dwIpAddr == m_dwSearchFilter)
            for (uint32_t i = 0; i < m_nFindDevNum && !dup; i++) dup = SameGuid(m_atFindDev[i], dev);
    }
    if (!dup) m_atFindDev[m_nFindDevNum++] = dev;
}

void CPUDisp::OnFindDev(const Row&, const TDispMsg& msg) {
    NcLogDebug("NVR_NC_FIND_DEV_NTY  \n");
    std::lock_guard<std::mutex> g(m_searchMutex);
    if (m_bSearching != 1) return;
    const uint32_t count = msg.dwLen / kDevLen;
    NcLogDebug("DevNum = %u \n", count);
    if (m_cCore.Data() && m_cCore.Data()->GetNvrVersion() < kFirstCountingVersion) {
        m_cCore.Data()->SetFindDevList(msg.pBody, msg.dwLen);
        NcLogDebug("OldVersion  \n");
        EndSearchLocked(msg, false);
        return;
    }
    if (m_iSearchMsgTotalNum <= 0) return;
    for (uint32_t i = 0; i < count && m_nFindDevNum < kFindMax; i++) {
        TDevInfo dev;
        std::memcpy(&dev, msg.pBody + i * kDevLen, kDevLen);
        CollectLocked(dev);
    }
    if (++m_iSearchMsgRecvNum == m_iSearchMsgTotalNum) {
        EndSearchLocked(msg, true);
        NcLogDebug("WM_NCLIB_REC_DEV_INF_NTY  \n");
    }
}

void CPUDisp::OnRegIpInfo(const Row& row, const TDispMsg& msg) {
    uint32_t n = msg.dwLen / kRegIpEntry;
    if (n > kRegIpMax) n = kRegIpMax;
    if (m_cCore.Data()) n = m_cCore.Data()->SetRegIpInfo(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_OK, n, msg);
}

void CPUDisp::OnSetRegisterIpRsp(const Row& row, const TDispMsg& msg) {
    m_cCore.m_wSynResult = msg.IsTimeout() ? NCLIB_TIMEOUT : row.eKind == DISP_EV_NACK ? msg.wResult : NCLIB_OK;
}

void CPUDisp::OnAddDevNoAuthRsp(const Row& row, const TDispMsg& msg) { OnSetRegisterIpRsp(row, msg); }

void CPUDisp::OnAddDevRsp(const Row& row, const TDispMsg& msg) {
    NcLogInfo("接受到NC_NVR_ADD_DEV_REQ消息的回复.\n");
    uint16_t result;
    if (msg.IsTimeout()) {
        result = NCLIB_TIMEOUT;
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        result = msg.wResult;
        if (msg.wResult == kAddCodeSent)
            m_cCore.Send(row.wWm, kAddCodeSent, msg.pBody, msg.dwLen, msg);
        else
            m_cCore.Post(row.wWm, NCLIB_ERROR, msg.wResult, msg);
    } else {
        result = NCLIB_OK;
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
    }
    if (m_bAddWait == 1)
        m_cCore.SynDeliver(nullptr, 0, result);
    else
        m_cCore.m_wSynResult = result;
}

void CPUDisp::OnAutoAddFin(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout()) m_cCore.Post(row.wWm, NCLIB_OK, msg.wResult, msg);
}

void CPUDisp::OnAddDevIdRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind != DISP_EV_NACK) {
        Common(row, msg);
        return;
    }
    // The refusal's body (at most 190 bytes) followed by the NVR's code.
    uint8_t rec[192] = {};
    const uint32_t n = msg.dwLen < 190 ? msg.dwLen : 190;
    if (n) std::memcpy(rec, msg.pBody, n);
    StoreLe16(rec + n, msg.wResult);
    m_cCore.Send(row.wWm, NCLIB_ERROR, rec, sizeof(rec), msg);
}

void CPUDisp::OnUpdateAllDvsStatus(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) return;
    NcLogInfo(msg.bExt
                  ? " CPUDisp::OnUpdateAllDvsStatusExt ---> 收到刷新全部前端设备状态通知 NVR_NC_ALLDVS_STATUS_NTY\n"
                  : " CPUDisp::OnUpdateAllDvsStatus ---> 收到刷新全部前端设备状态通知 NVR_NC_ALLDVS_STATUS_NTY\n");
    if (m_cCore.Data()) {
        if (msg.bExt)
            m_cCore.Data()->UpdateAllStatusExt(msg.pBody, msg.dwLen);
        else
            m_cCore.Data()->UpdateAllStatus(msg.pBody, msg.dwLen);
    }
    m_cCore.Post(row.wWm, NCLIB_OK, 255, msg);
}

void CPUDisp::OnGroupListRsp(const Row& row, const TDispMsg& msg) {
    if (row.eKind == DISP_EV_NTY) {
        if (msg.IsTimeout()) return;
        if (msg.dwLen == 545 && m_cCore.Data())
            m_cCore.Data()->UpdateGroupTable(msg.pBody, msg.dwLen);
        else
            NcLogError("UpdateGroupTable 获取到的分组信息不对.\n");
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
        return;
    }
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && m_cCore.Data())
        m_cCore.Data()->UpdateGroupTable(msg.pBody, msg.dwLen);
    OnPosted(row, msg);
}
