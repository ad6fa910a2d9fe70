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
