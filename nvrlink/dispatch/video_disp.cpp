#include "nvrlink/dispatch/video_disp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

namespace {

constexpr uint32_t kViewLen = sizeof(TBrowseParam);
constexpr uint32_t kDstTypeOff = 17;
constexpr uint32_t kDstChnOff = 21;
constexpr uint32_t kSchemeCompactLen = 595;
constexpr uint32_t kSchemeCompactChn = 70;

}  // namespace

std::span<const TDispOpDef> CVideoDisp::Ops() { return NcDispTableOps(kIfVideoDisp); }

// ---- requests of the live view

int CVideoDisp::SendKeyFrameCmd(const TNcChnEntry& chn) { return Request(kOpSendKeyFrameCmd, &chn, sizeof(chn)); }

int CVideoDisp::StartMonitor(const TBrowseParam& view, uint16_t value) {
    return Request(kOpStartMonitor, &view, kViewLen, value);
}

int CVideoDisp::StartMonitorEx(const TBrowseParam& view, const void* extra, uint32_t extraLen, uint16_t value) {
    // The body is at most 200 bytes: extra data that does not fit is refused, not cut.
    if (!extra) extraLen = 0;
    if (extraLen > kMonitorExMax - kViewLen) {
        NcLogError("CVideoDisp::StartMonitorEx: extra data of %u bytes is longer than %u\n", extraLen,
                   kMonitorExMax - kViewLen);
        return NCLIB_ERROR;
    }
    uint8_t body[kMonitorExMax];
    std::memcpy(body, &view, kViewLen);
    if (extraLen) std::memcpy(body + kViewLen, extra, extraLen);
    return Request(kOpStartMonitorEx, body, kViewLen + extraLen, value);
}

int CVideoDisp::StopMonitor(const TBrowseParam& view, uint16_t value) {
    return Request(kOpStopMonitor, &view, kViewLen, value);
}

int CVideoDisp::SwitchMonitor(const TBrowseParam& view, uint16_t value) {
    return Request(kOpSwitchMonitor, &view, kViewLen, value);
}

int CVideoDisp::Start3mPlayBack(uint8_t chn, uint32_t value) {
    uint8_t body[8] = {
        chn, 0, 0, 0, (uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    return Request(kOpStart3mPlayBack, body, sizeof(body));
}

int CVideoDisp::Stop3mPlayBack(uint8_t chn) {
    uint8_t body[8] = {chn, 0, 0, 0, 180, 0, 0, 0};
    return Request(kOpStop3mPlayBack, body, sizeof(body));
}

int CVideoDisp::FocusChannel(const TNcChnEntry& chn) {
    (void)chn;
    // Only the client's own focus switch may move the focus, and it is never on here.
    NcLogWarning("CVideoDisp::FocusChannel，只有GUI才有权改变聚焦通道\n");
    return NCLIB_FAIL;
}

int CVideoDisp::PicZoom40(const uint8_t zoom[21]) { return Request(kOpPicZoom40, zoom, 21); }

// ---- requests of the NVR's outputs

namespace {
void PackSwitch(uint8_t body[17], uint8_t b, const uint32_t (&v)[4]) {
    body[0] = b;
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < 4; i++) body[1 + 4 * k + i] = (uint8_t)(v[k] >> (8 * i));
}
}  // namespace

int CVideoDisp::ChangeMpuStyle(uint32_t style) {
    uint8_t body = (uint8_t)style;
    return Request(kOpChangeMpuStyle, &body, 1);
}

int CVideoDisp::StartMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) {
    uint8_t body[17];
    PackSwitch(body, b, {v1, v2, v3, v4});
    return Request(kOpStartMpuChnSwitch, body, sizeof(body));
}

int CVideoDisp::StopMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) {
    uint8_t body[17];
    PackSwitch(body, b, {v1, v2, v3, v4});
    return Request(kOpStopMpuChnSwitch, body, sizeof(body));
}

int CVideoDisp::GetMpuCyclePlan(uint32_t kind) {
    m_pLibData->Outputs().SetPollPlanReqKind(kind);
    uint8_t body = kind == 0 ? 1 : 2;
    return Request(kOpGetMpuCyclePlan, &body, 1);
}

int CVideoDisp::GetMpuCyclePlanEx(uint32_t kind) {
    m_pLibData->Outputs().SetPollPlanReqKind(kind);
    uint8_t body = kind == 0 ? 1 : 2;
    return Request(kOpGetMpuCyclePlanEx, &body, 1);
}

int CVideoDisp::CtrlMpuCyclePlan(const TMpuCyclePlan& plan, uint8_t ctrl) {
    uint8_t body[sizeof(plan) + 1];
    std::memcpy(body, &plan, sizeof(plan));
    body[sizeof(plan)] = ctrl;
    return Sync("CVideoDisp::CtrlMpuCyclePlan", kOpCtrlMpuCyclePlan, body, sizeof(body));
}

int CVideoDisp::CtrlMpuCyclePlanEx(const TMpuCyclePlanExt& plan, uint8_t ctrl) {
    uint8_t body[sizeof(plan) + 1];
    std::memcpy(body, &plan, sizeof(plan));
    body[sizeof(plan)] = ctrl;
    return Sync("CVideoDisp::CtrlMpuCyclePlanExt", kOpCtrlMpuCyclePlanEx, body, sizeof(body));
}

int CVideoDisp::CtrlSecCyclePlan(const TMpuCyclePlanExt& plan, uint8_t b, uint32_t v) {
    uint8_t body[sizeof(plan) + 5];
    std::memcpy(body, &plan, sizeof(plan));
    body[sizeof(plan)] = b;
    for (int i = 0; i < 4; i++) body[sizeof(plan) + 1 + i] = (uint8_t)(v >> (8 * i));
    return Sync("CVideoDisp::CtrlSecCyclePlan", kOpCtrlSecCyclePlan, body, sizeof(body));
}

int CVideoDisp::AddMpuCyclePlan(const TMpuCyclePlan& plan) { return Request(kOpAddMpuCyclePlan, &plan, sizeof(plan)); }
int CVideoDisp::AddMpuCyclePlanEx(const TMpuCyclePlanExt& plan) {
    return Request(kOpAddMpuCyclePlanEx, &plan, sizeof(plan));
}
int CVideoDisp::SaveMpuCyclePlan(const TMpuCyclePlan& plan) {
    return Sync("CVideoDisp::SaveMpuCyclePlan", kOpSaveMpuCyclePlan, &plan, sizeof(plan));
}
int CVideoDisp::SaveMpuCyclePlanEx(const TMpuCyclePlanExt& plan) {
    return Sync("CVideoDisp::SaveMpuCyclePlanExt", kOpSaveMpuCyclePlanEx, &plan, sizeof(plan));
}
int CVideoDisp::ModifyMpuCyclePlan(const TMpuCyclePlan& plan) {
    return Request(kOpModifyMpuCyclePlan, &plan, sizeof(plan));
}
int CVideoDisp::ModifyMpuCyclePlanEx(const TMpuCyclePlanExt& plan) {
    return Request(kOpModifyMpuCyclePlanEx, &plan, sizeof(plan));
}
int CVideoDisp::DelMpuCyclePlan(const TMpuCyclePlan& plan) { return Request(kOpDelMpuCyclePlan, &plan, sizeof(plan)); }
int CVideoDisp::DelMpuCyclePlanEx(const TMpuCyclePlanExt& plan) {
    return Request(kOpDelMpuCyclePlanEx, &plan, sizeof(plan));
}
int CVideoDisp::GetMpuScheme() { return Request(kOpGetMpuScheme, nullptr, 0); }
int CVideoDisp::GetMpuSchemeEx() { return Request(kOpGetMpuSchemeEx, nullptr, 0); }
int CVideoDisp::GetMpuStatus() { return Request(kOpGetMpuStatus, nullptr, 0); }
int CVideoDisp::LockMpuStyle() { return Sync("CVideoDisp::LockMpuStyle", kOpLockMpuStyle, nullptr, 0); }
int CVideoDisp::UnlockMpuStyle() { return Sync("CVideoDisp::UnlockMpuStyle", kOpUnlockMpuStyle, nullptr, 0); }

int CVideoDisp::SchemeRequest(EDispOpId op, const TMpuScheme& scheme) {
    if (!m_pLibData || !m_pLibData->IsOldProtocol()) {
        if (op == kOpSaveMpuScheme) return Sync("CVideoDisp::SaveMpuScheme", op, &scheme, sizeof(scheme));
        return Request(op, &scheme, sizeof(scheme));
    }
    // Below version 12820: the first 35 bytes and the first 70 pane channels.
    uint8_t body[kSchemeCompactLen];
    std::memcpy(body, &scheme, kSchemeCompactLen);
    if (op == kOpSaveMpuScheme) return Sync("CVideoDisp::SaveMpuScheme", op, body, sizeof(body));
    return Request(op, body, sizeof(body));
}

int CVideoDisp::AddMpuScheme(const TMpuScheme& scheme) { return SchemeRequest(kOpAddMpuScheme, scheme); }
int CVideoDisp::LoadMpuScheme(const TMpuScheme& scheme) { return SchemeRequest(kOpLoadMpuScheme, scheme); }
int CVideoDisp::DelMpuScheme(const TMpuScheme& scheme) { return SchemeRequest(kOpDelMpuScheme, scheme); }
int CVideoDisp::ModifyMpuScheme(const TMpuScheme& scheme) { return SchemeRequest(kOpModifyMpuScheme, scheme); }
int CVideoDisp::SaveMpuScheme(const TMpuScheme& scheme) { return SchemeRequest(kOpSaveMpuScheme, scheme); }

// ---- reply handlers of the live view

uint32_t CVideoDisp::ResultLParam(const Row& row, const TDispMsg& msg) {
    uint32_t chn = msg.Byte(kDstChnOff);
    return row.eKind == DISP_EV_NACK ? (uint32_t)msg.wResult << 16 | chn : chn;
}

bool CVideoDisp::ViewFiltered(const TDispMsg& msg, const char* what) {
    char src[INET_ADDRSTRLEN] = "", dst[INET_ADDRSTRLEN] = "";
    uint8_t view[kViewLen] = {};
    std::memcpy(view, msg.pBody, msg.dwLen < kViewLen ? msg.dwLen : kViewLen);
    inet_ntop(AF_INET, view + 8, src, sizeof(src));
    inet_ntop(AF_INET, view + 24, dst, sizeof(dst));
    NcLogInfo("Receive %s\n", what);
    NcLogInfo("SwitchInfo Src: IP = %s, Port = %d, SecVideo = %d, Audio = %d\n", src, view[12] | view[13] << 8,
              view[14], view[15]);
    NcLogInfo("SwitchInfo Dst: IP = %s, Port = %d, SecVideo = %d, Audio = %d\n", dst, view[28] | view[29] << 8,
              view[30], view[31]);
    NcLogInfo("SwitchInfo: Mode = %d, TraMode = %d, ScreeID = %d, ChnType = %d\n", view[32], view[33], view[34],
              view[35]);
    // A destination of type 1 is the NVR's own: its notifications are not for windows.
    return view[kDstTypeOff] == 1;
}

void CVideoDisp::OnStartMonitorRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind != DISP_EV_NTY) {
        m_cCore.Post(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_SUC, ResultLParam(row, msg), msg);
    } else if (row.wEvent == NVR_NC_GETSENSORDATA_NTY) {
        m_cCore.Send(row.wWm, NCLIB_FAIL, msg.pBody, msg.dwLen, msg);
    } else {
        const bool ok = row.wEvent == NVR_NC_START_MONITOR_NTY;
        if (ViewFiltered(msg, ok ? "NVR_NC_START_MONITOR_NTY" : "NVR_NC_START_MONITOR_FAIL_NTY")) return;
        NcLogInfo(ok ? "WM_NCLIB_BEG_VIEW_NTY, NCLIB_SUC \n" : "WM_NCLIB_BEG_VIEW_NTY, NCLIB_FAIL \n");
        m_cCore.Send(row.wWm, ok ? NCLIB_SUC : NCLIB_FAIL, msg.pBody, msg.dwLen, msg);
    }
}

void CVideoDisp::OnSwitchMonitorRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind != DISP_EV_NTY) {
        m_cCore.Post(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_SUC, ResultLParam(row, msg), msg);
    } else {
        if (ViewFiltered(msg, "NVR_NC_SWITCH_MONITOR_NTY")) return;
        NcLogInfo("WM_NCLIB_SWITCH_VIEW_NTY, NCLIB_SUC \n");
        // Always the 36-byte record, whatever the body length says.
        uint8_t view[kViewLen] = {};
        std::memcpy(view, msg.pBody, msg.dwLen < kViewLen ? msg.dwLen : kViewLen);
        m_cCore.Send(row.wWm, msg.wResult == 0 ? NCLIB_SUC : NCLIB_ERROR, view, kViewLen, msg);
    }
}

void CVideoDisp::OnStopMonitorRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind != DISP_EV_NTY)  // the NVR's own stop notification is ignored
        m_cCore.Post(row.wWm, row.eKind == DISP_EV_NACK ? NCLIB_ERROR : NCLIB_SUC, ResultLParam(row, msg), msg);
}

void CVideoDisp::OnPostedRsp(const Row& row, const TDispMsg& msg) { m_cCore.Outcome(row.eKind, row.wWm, msg); }

void CVideoDisp::OnPlainNty(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg); }

void CVideoDisp::OnSynRsp(const Row& row, const TDispMsg& msg) { m_cCore.SynReply(msg, row.eKind); }

// ---- reply handlers of the NVR's outputs

void CVideoDisp::OnChangeMpuStyleRsp(const Row& row, const TDispMsg& msg) {
    if (!msg.IsTimeout()) m_pLibData->Outputs().SetMpuStyle(msg.U32(0));
    OnPostedRsp(row, msg);
}

void CVideoDisp::OnGetMpuCyclePlanRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        OnPostedRsp(row, msg);
        return;
    }
    // lParam 0 when the reply holds (or was asked for) channel cycle plans, else 1.
    int chn = m_pLibData->Outputs().IsChnCyclePlanMsg(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_SUC, chn ? 0 : 1, msg);
}

void CVideoDisp::OnAddMpuCyclePlanRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {
        OnPostedRsp(row, msg);
        return;
    }
    m_cCore.Post(row.wWm, NCLIB_SUC, msg.Byte(1) == 2 ? 0 : 1, msg);
}

namespace {
// Part number 1 to 4 of a four-part event, from its place among the four names.
uint32_t PartOf(uint16_t event, const uint16_t (&parts)[4]) {
    for (uint32_t i = 0; i < 4; i++)
        if (parts[i] == event) return i + 1;
    return 0;
}
}  // namespace

bool CFourPartTable::Take(uint32_t part, const uint8_t* body, uint32_t len, uint32_t srcEntry, bool lastMayRepeat) {
    if (part < 1 || part > 4) return false;
    if (part == 1) {
        m_byCounter = 1;
    } else if (part < 4) {
        m_byCounter++;
    } else if (lastMayRepeat) {
        if (m_byCounter != 3 && m_byCounter != 4) return false;
    } else if (++m_byCounter != 4) {
        return false;
    }
    // 16 entries of this part, each `srcEntry` bytes on the wire, widened to the table's
    // entry size with zeros behind.
    uint8_t* dst = m_vTable.data() + (size_t)(part - 1) * 16 * m_dwEntry;
    for (uint32_t i = 0; i < 16; i++) {
        uint8_t* e = dst + (size_t)i * m_dwEntry;
        std::memset(e, 0, m_dwEntry);
        uint64_t off = (uint64_t)i * srcEntry;
        if (off >= len) continue;
        uint32_t n = (uint32_t)std::min<uint64_t>(len - off, std::min(srcEntry, m_dwEntry));
        std::memcpy(e, body + off, n);
    }
    return true;
}

uint8_t CVideoDisp::TableCounter(ETable t) {
    std::lock_guard<std::mutex> g(m_tableMutex);
    return m_atTable[t].Counter();
}

void CVideoDisp::OnCyclePlanPart(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {  // GetMpuCyclePlanEx awaits the fourth part
        OnPostedRsp(row, msg);
        return;
    }
    const uint16_t get[4] = {NVR30_NC_GET_MPUCYCLEPLAN1_ACK, NVR30_NC_GET_MPUCYCLEPLAN2_ACK,
                             NVR30_NC_GET_MPUCYCLEPLAN3_ACK, NVR30_NC_GET_MPUCYCLEPLAN4_ACK};
    const uint16_t chg[4] = {NVR30_NC_MPUCYCLEPLAN_CHANGED1_NTY, NVR30_NC_MPUCYCLEPLAN_CHANGED2_NTY,
                             NVR30_NC_MPUCYCLEPLAN_CHANGED3_NTY, NVR30_NC_MPUCYCLEPLAN_CHANGED4_NTY};
    uint32_t part = PartOf(row.wEvent, get);
    ETable t = TB_PLAN_GET;
    if (!part) {
        part = PartOf(row.wEvent, chg);
        t = TB_PLAN_CHG;
    }
    uint8_t firstType = 0;
    {
        std::lock_guard<std::mutex> g(m_tableMutex);
        if (!m_atTable[t].Take(part, msg.pBody, msg.dwLen, 1382, false)) {
            NcLogError("[CVideoDisp]获取MPU轮询计划出错!\n");
            return;
        }
        if (part != 4) return;
        firstType = m_atTable[t].Byte(1);
    }
    NcLogDebug(firstType == 1 ? "[CNCLibData]已更新通道轮巡方案\n.\n" : "[CNCLibData]已更新预案轮巡方案\n.\n");
    m_cCore.Post(row.wWm, NCLIB_SUC, firstType == 1 ? 0 : 1, msg);
}

void CVideoDisp::OnSchemePart(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout()) {  // GetMpuSchemeEx awaits the fourth part
        OnPostedRsp(row, msg);
        return;
    }
    const uint16_t get[4] = {NVR30_NC_GET_MPUSCHEME1_ACK, NVR30_NC_GET_MPUSCHEME2_ACK, NVR30_NC_GET_MPUSCHEME3_ACK,
                             NVR30_NC_GET_MPUSCHEME4_ACK};
    const uint16_t chg[4] = {NVR30_NC_MPUSCHEME_CHANGED1_NTY, NVR30_NC_MPUSCHEME_CHANGED2_NTY,
                             NVR30_NC_MPUSCHEME_CHANGED3_NTY, NVR30_NC_MPUSCHEME_CHANGED4_NTY};
    const bool ext = msg.bExt;
    uint32_t part = PartOf(row.wEvent, get);
    bool changed = false;
    if (!part) {
        part = PartOf(row.wEvent, chg);
        changed = true;
    }
    ETable t = changed ? (ext ? TB_SCH_CHG_EXT : TB_SCH_CHG) : (ext ? TB_SCH_GET_EXT : TB_SCH_GET);
    const uint32_t src = m_pLibData->IsOldProtocol() ? kSchemeCompactLen : (uint32_t)sizeof(TMpuScheme);
    {
        std::lock_guard<std::mutex> g(m_tableMutex);
        if (!m_atTable[t].Take(part, msg.pBody, msg.dwLen, src, changed)) {
            NcLogError("[CVideoDisp]获取画面预案出错!\n");
            return;
        }
    }
    // Only the finished table of a short-format get reaches the windows.
    if (part == 4 && t == TB_SCH_GET) m_cCore.Post(row.wWm, NCLIB_ERROR, msg.wResult, msg);
}

void CVideoDisp::OnLoadMpuSchemeNty(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_ERROR, 0, msg); }

void CVideoDisp::OnSaveMpuSchemeRsp(const Row& row, const TDispMsg& msg) {
    m_cCore.Result(row.eKind, row.wWm, msg);
    m_cCore.SynReply(msg, row.eKind);
}

void CVideoDisp::OnGetMpuStatusRsp(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        OnPostedRsp(row, msg);
        return;
    }
    if (row.wEvent == NVR_NC_DISTINCT_MPUSTATUS_NTY) {
        m_cCore.Post(row.wWm, NCLIB_SUC, msg.Byte(0), msg);
        return;
    }
    m_pLibData->Outputs().UpdateMpuStatus(msg.pBody, msg.dwLen);
    m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
}

void CVideoDisp::OnRefreshSecStatusNty(const Row& row, const TDispMsg& msg) {
    (void)row;
    m_pLibData->Outputs().UpdateSecStatus(msg.pBody, msg.dwLen);
}
