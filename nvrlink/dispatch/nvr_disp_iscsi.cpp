// The NVR's iSCSI initiator in the NVR dispatcher: its name, the target portals, the
// targets behind them and logging on to them. Lists reach the windows as count-prefixed
// records of at most 100 entries; a list longer than a short message arrives in the long
// format, so the list replies are taken in both.
#include <vector>

#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kInitiatorName = 64, kPortal = 1072, kTarget = 174, kTargetDetail = 206;
constexpr uint32_t kMaxListEntries = 100;

}  // namespace

int CNVRDisp::GetInitiatorName(uint8_t rec[64]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpGetInitiatorName, nullptr, 0, rec, kInitiatorName);
}

int CNVRDisp::ModifyInitiatorName(const uint8_t rec[64]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpModifyInitiatorName, rec, kInitiatorName, nullptr, 0);
}

int CNVRDisp::GetPortalTable30() { return Request(kOpGetPortalTable30, nullptr, 0); }
int CNVRDisp::RefreshPortalTable30() { return Request(kOpRefreshPortalTable30, nullptr, 0); }
int CNVRDisp::GetTargetsTable30() { return Request(kOpGetTargetsTable30, nullptr, 0); }
int CNVRDisp::RefreshTargetsTable30() { return Request(kOpRefreshTargetsTable30, nullptr, 0); }

int CNVRDisp::AddTargetPortal(uint8_t rec[1072]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kPortal);
    return SyncVal(kOpAddTargetPortal, body.data(), kPortal, rec, kPortal);
}

int CNVRDisp::DeleteTargetPortal(const uint8_t rec[1072]) {
    if (!rec) return NCLIB_FAIL;
    return SyncVal(kOpDeleteTargetPortal, rec, kPortal, nullptr, 0);
}

int CNVRDisp::GetTargetsDetail(const uint8_t target[174], uint8_t out[206]) {
    if (!target || !out) return NCLIB_FAIL;
    return SyncVal(kOpGetTargetsDetail, target, kTarget, out, kTargetDetail);
}

int CNVRDisp::TargetLogon(uint8_t rec[174]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kTarget);
    return SyncVal(kOpTargetLogon, body.data(), kTarget, rec, kTarget);
}

int CNVRDisp::TargetLogout(uint8_t rec[174]) {
    if (!rec) return NCLIB_FAIL;
    std::vector<uint8_t> body(rec, rec + kTarget);
    return SyncVal(kOpTargetLogout, body.data(), kTarget, rec, kTarget);
}

void CNVRDisp::OnPortalList(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK)
        Common(row, msg);
    else
        m_cCore.SendList(row.wWm, NCLIB_OK, msg, 0, kPortal, 4 + kMaxListEntries * kPortal);
}

void CNVRDisp::OnTargetList(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK)
        Common(row, msg);
    else
        m_cCore.SendList(row.wWm, NCLIB_OK, msg, 0, kTarget, 4 + kMaxListEntries * kTarget);
}

std::span<const CNVRDisp::Row> CNVRDisp::IscsiEvents() {
    static const Row rows[] = {
        {NVR30_NC_GET_INITIATORNAME_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_GET_INITIATORNAME_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_SET_INITIATORNAME_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnStatus},
        {NVR30_NC_SET_INITIATORNAME_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnStatus},
        {NVR30_NC_GET_PORTALTABLE_ACK, DISP_EV_ACK, WM_NCLIB_GET_TARGETPORTAL_LIST_RES, &CNVRDisp::OnPortalList,
         DISP_BOTH},
        {NVR30_NC_GET_PORTALTABLE_NACK, DISP_EV_NACK, WM_NCLIB_GET_TARGETPORTAL_LIST_RES, &CNVRDisp::OnPortalList,
         DISP_BOTH},
        {NVR30_NC_REFRESH_PORTALTABLE_ACK, DISP_EV_ACK, WM_NCLIB_REFRESH_TARGETPORTAL_LIST_RES, &CNVRDisp::OnAckValue},
        {NVR30_NC_REFRESH_PORTALTABLE_NACK, DISP_EV_NACK, WM_NCLIB_REFRESH_TARGETPORTAL_LIST_RES,
         &CNVRDisp::OnAckValue},
        {NVR30_NC_REFRESH_PORTALTABLE_NTY, DISP_EV_NTY, WM_NCLIB_REFRESH_TARGETPORTAL_LIST_NTY, &CNVRDisp::OnPortalList,
         DISP_BOTH},
        {NVR30_NC_ADD_TARGETPORTAL_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_ADD_TARGETPORTAL_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_DEL_TARGETPORTAL_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnStatus},
        {NVR30_NC_DEL_TARGETPORTAL_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnStatus},
        {NVR30_NC_GET_TARGETSTABLE_ACK, DISP_EV_ACK, WM_NCLIB_GET_TARGETS_LIST_RES, &CNVRDisp::OnTargetList, DISP_BOTH},
        {NVR30_NC_GET_TARGETSTABLE_NACK, DISP_EV_NACK, WM_NCLIB_GET_TARGETS_LIST_RES, &CNVRDisp::OnTargetList,
         DISP_BOTH},
        {NVR30_NC_REFRESH_TARGETSTABLE_ACK, DISP_EV_ACK, WM_NCLIB_REFRESH_TARGETSTABLE_LIST_RES, &CNVRDisp::OnAckValue},
        {NVR30_NC_REFRESH_TARGETSTABLE_NACK, DISP_EV_NACK, WM_NCLIB_REFRESH_TARGETSTABLE_LIST_RES,
         &CNVRDisp::OnAckValue},
        {NVR30_NC_REFRESH_TARGETSTABLE_NTY, DISP_EV_NTY, WM_NCLIB_REFRESH_TARGETSTABLE_LIST_NTY,
         &CNVRDisp::OnTargetList, DISP_BOTH},
        {NVR30_NC_GET_TARGETSDETAIL_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_GET_TARGETSDETAIL_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_TARGETS_LOGON_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_TARGETS_LOGON_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_TARGETS_LOGOUT_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_TARGETS_LOGOUT_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnExact},
        {NVR30_NC_TARGET_LOGON_NTY, DISP_EV_NTY, WM_NCLIB_TARGET_LOGON_NTY, nullptr},
        {NVR30_NC_TARGET_LOGOUT_NTY, DISP_EV_NTY, WM_NCLIB_TARGET_LOGOUT_NTY, nullptr},
        {NVR30_NC_PORTAL_CONNECT_NTY, DISP_EV_NTY, WM_NCLIB_PORTAL_CONNECT_NTY, nullptr},
        {NVR30_NC_PORTAL_DISCONNECT_NTY, DISP_EV_NTY, WM_NCLIB_PORTAL_DISCONNECT_NTY, nullptr},
    };
    return rows;
}
