#include "client/nvrmgmt/admin/devices/set_dvs_reg_ip_dlg.h"

#include <arpa/inet.h>

#include <cstring>

#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kAlias[] = "IDC_STATIC_DVS_ALIAS1";
constexpr char kDevIp[] = "IDC_IPADDRESS_DVS_IP";
constexpr char kRegIp[] = "IDC_IPADDRESS_DVS_REG_IP";
constexpr char kOkBtn[] = "IDOK_SetRegIp";
constexpr char kCancelBtn[] = "IDCANCEL_SetRegIp";
constexpr BYTE kAllNvrs = 255;
// The record's bytes the request carries after the address.
constexpr size_t kIdentityAt = 82, kIdentityLen = 33, kRegIpAt = 37;

}  // namespace

void PackRegisterIp(const TDevInfo& dev, uint32_t regIp, uint8_t out[kRegIpBodyLen]) {
    const auto* rec = reinterpret_cast<const uint8_t*>(&dev);
    std::memset(out, 0, kRegIpBodyLen);
    std::memcpy(out, rec + 4, 4);
    std::memcpy(out + 4, rec + kIdentityAt, kIdentityLen);
    const uint32_t net = htonl(regIp);
    std::memcpy(out + kRegIpAt, &net, 4);
}

void CSetDvsRegIpDlg::InitWindow() {
    SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, true, &m_hRegistered);
    if (CControlUI* alias = m_PaintManager.FindControl(kAlias)) alias->SetText(m_tDevInfo.achAlias);
    if (auto* ip = dynamic_cast<CDuiIPAddress*>(m_PaintManager.FindControl(kDevIp))) {
        const uint32_t host = ntohl(m_tDevInfo.dwIpAddr);
        ip->SetIP(BYTE(host >> 24), BYTE(host >> 16), BYTE(host >> 8), BYTE(host));
    }
}

bool CSetDvsRegIpDlg::Apply() {
    auto* reg = dynamic_cast<CDuiIPAddress*>(m_PaintManager.FindControl(kRegIp));
    const uint32_t addr = reg ? reg->GetIP() : 0;
    if (addr == 0) {
        ShowNvrMessageBox(m_hWnd, kAllNvrs, LangStr(10084), LangStr(37999), MB_TASKMODAL);
        if (reg) reg->SetFocus();
        return false;
    }
    uint8_t body[kRegIpBodyLen];
    PackRegisterIp(m_tDevInfo, addr, body);
    IManagerDisp* manager = m_manager ? m_manager() : nullptr;
    if (IPUDisp* pu = manager ? manager->GetPUDisp() : nullptr) pu->SetRegisterIp(body);
    return true;
}

void CSetDvsRegIpDlg::Notify(TNotifyUI& msg) {
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (name == kOkBtn) {
        if (Apply()) CloseWith(RESULT_OK);
    } else if (name == kCancelBtn) {
        CloseWith(RESULT_CANCEL);
    }
}

LRESULT CSetDvsRegIpDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byNvrInsId) CloseWith(RESULT_NVR_GONE);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CSetDvsRegIpDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, false, &m_hRegistered);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

LRESULT CSetDvsRegIpDlg::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    CloseWith(RESULT_CANCEL);
    return 1;
}
