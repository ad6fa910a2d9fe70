#include "client/devicecfg/dvs_modify_ip_dlg.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr const char* kOldIp = "IDC_IPADDRESS_OLD_IP";
constexpr const char* kModifyIpBox = "IDC_CHECK_MODIFY_IP";
constexpr const char* kNewIp = "IDC_IPADDRESS_NEW_IP";
constexpr const char* kMask = "IDC_IPADDRESS_MASK";
constexpr const char* kGateway = "IDC_IPADDRESS_GATEWAY";
constexpr const char* kModifyRegBox = "IDC_CHECK_MODIFY_REGADDR";
constexpr const char* kRegCombo = "IDC_COMBO_REGIP";
constexpr const char* kEditBox = "IDC_CHECK_EDIT";
constexpr const char* kRegIp = "IDC_IPADDRESS_DVS_REG_IP2";

constexpr WPARAM kApplied = 1, kCancelled = 2;
constexpr UINT kErrorBoxStyle = 0x2000;
constexpr int kHostKind = 1, kMaskKind = 5;
constexpr int kEntryText = 10111, kPppoeText = 10112, kSendFailedText = 56552;

// The NVR's network block: 20-byte address entries with the address first, the PPPoE
// address, and the block of three more entries of the models with the extra Ethernet.
constexpr uint32_t kNetParam = 2, kNetParamLen = 971, kEthExParam = 18, kEthExLen = 60;
constexpr size_t kEntryLen = 20, kPppoeAddrAt = 525;
constexpr int kSixEntries = 6, kThreeEntries = 3;
constexpr uint32_t kEthExVersion = 10241;

// The request: the device's multicast group and port, then the addresses, network order.
constexpr uint8_t kGroup[4] = {224, 16, 32, 1};
constexpr uint16_t kGroupPort = 5510;
constexpr size_t kAddrLen = 22, kRegLen = 42;
constexpr size_t kGroupAt = 0, kPortAt = 4, kCurAt = 6, kNewAt = 10, kMaskAt = 14, kGatewayAt = 18;
constexpr size_t kRegCurAt = 0, kRegNewAt = 37;

}  // namespace

CDvsModifyIpDlg::CDvsModifyIpDlg(TDvsModifyIpEnv env) : m_tEnv(std::move(env)) {
    On(uinotify::kBnClick, "IDOK_MODIFYIP", [this](TNotifyUI&) {
        if (Apply()) CloseWith(kApplied);
    });
    for (const char* name : {"IDCANCEL_MODIFYIP", "close11"})
        On(uinotify::kBnClick, name, [this](TNotifyUI&) { CloseWith(kCancelled); });
    On(uinotify::kBnClick, kEditBox, [this](TNotifyUI&) { ApplyEditRule(); });
    On(uinotify::kBnClick, kModifyIpBox, [this](TNotifyUI&) { ApplyModifyIpRule(); });
    On(uinotify::kBnClick, kModifyRegBox, [this](TNotifyUI&) { ApplyRegAddrRule(); });
}

bool CDvsModifyIpDlg::Checked(const char* name) {
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name));
    return box && box->GetCheck();
}

void CDvsModifyIpDlg::AddRegEntry(int textNo, int number, uint32_t addr) {
    auto* combo = Ctl<CComboUI>(kRegCombo);
    if (!combo) return;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&addr);
    char dotted[20];
    std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    char text[160];
    if (textNo == kEntryText)
        std::snprintf(text, sizeof text, LangStr(kEntryText), number, dotted);
    else
        std::snprintf(text, sizeof text, LangStr(kPppoeText), dotted);
    auto* item = new CListLabelElementUI;
    item->SetText(text);
    item->SetTag(addr);
    combo->Add(item);
}

void CDvsModifyIpDlg::FillRegAddrCombo() {
    auto* combo = Ctl<CComboUI>(kRegCombo);
    if (!combo) return;
    combo->RemoveAll();
    uint8_t net[kNetParamLen] = {};
    if (!m_tEnv.getSystemParam || m_tEnv.getSystemParam(m_byInsId, kNetParam, net, sizeof net) != 0) return;
    int number = 0;
    const int entries = m_tEnv.sixAddressModel && m_tEnv.sixAddressModel(m_byInsId) ? kSixEntries : kThreeEntries;
    for (int i = 0; i < entries; ++i)
        if (const uint32_t a = LoadLe32(net + i * kEntryLen)) AddRegEntry(kEntryText, ++number, a);
    if (const uint32_t a = LoadLe32(net + kPppoeAddrAt)) AddRegEntry(kPppoeText, 0, a);
    const uint32_t version = m_tEnv.nvrVersion ? m_tEnv.nvrVersion(m_byInsId) : 0;
    if (version <= kEthExVersion || !m_tEnv.extraEthernet || !m_tEnv.extraEthernet(m_byInsId)) return;
    uint8_t ethEx[kEthExLen] = {};
    if (m_tEnv.getSystemParam(m_byInsId, kEthExParam, ethEx, sizeof ethEx) != 0) return;
    for (size_t at = 0; at + kEntryLen <= sizeof ethEx; at += kEntryLen)
        if (const uint32_t a = LoadLe32(ethEx + at)) AddRegEntry(kEntryText, ++number, a);
}

void CDvsModifyIpDlg::InitWindow() {
    FillRegAddrCombo();
    auto* combo = Ctl<CComboUI>(kRegCombo);
    auto* edit = Ctl<CCheckButtonUI>(kEditBox);
    if (combo && combo->GetCount() > 0) {
        combo->SelectItem(0, false);
        if (edit) edit->SetCheck(false);
    } else if (edit) {
        edit->SetCheck(true);
    }
    if (auto* old = Ctl<CDuiIPAddress>(kOldIp)) {
        old->SetIP(BYTE(m_dwDvsIp >> 24), BYTE(m_dwDvsIp >> 16), BYTE(m_dwDvsIp >> 8), BYTE(m_dwDvsIp));
        old->SetEnabled(false);
    }
    ApplyEditRule();
    ApplyModifyIpRule();
    ApplyRegAddrRule();
}

void CDvsModifyIpDlg::ApplyEditRule() {
    const bool typed = Checked(kEditBox);
    if (CControlUI* c = Ctl(kRegCombo)) c->SetEnabled(!typed);
    if (CControlUI* c = Ctl(kRegIp)) c->SetEnabled(typed);
}

void CDvsModifyIpDlg::ApplyModifyIpRule() {
    const bool on = Checked(kModifyIpBox);
    for (const char* name : {kNewIp, kMask, kGateway})
        if (CControlUI* c = Ctl(name)) c->SetEnabled(on);
}

void CDvsModifyIpDlg::ApplyRegAddrRule() {
    const bool on = Checked(kModifyRegBox);
    if (CControlUI* c = Ctl(kEditBox)) c->SetEnabled(on);
    if (on) {
        ApplyEditRule();
        return;
    }
    for (const char* name : {kRegCombo, kRegIp})
        if (CControlUI* c = Ctl(name)) c->SetEnabled(false);
}

bool CDvsModifyIpDlg::CheckOne(const char* name, int kind, uint32_t* out) {
    auto* ip = Ctl<CDuiIPAddress>(name);
    if (!ip) return false;
    const std::string text = ip->GetIPText().GetData();
    char error[256] = {};
    if (!CheckIpAddress(ip, text.c_str(), kind, error)) {
        ShowMessage(error, "", kErrorBoxStyle);
        ip->SetFocus();
        return false;
    }
    in_addr a{};
    inet_aton(text.c_str(), &a);
    *out = a.s_addr;
    return true;
}

bool CDvsModifyIpDlg::CheckInput() {
    if (Checked(kModifyIpBox)) {
        uint32_t current = 0;
        if (!CheckOne(kOldIp, kHostKind, &current) || !CheckOne(kNewIp, kHostKind, &m_dwNewIp) ||
            !CheckOne(kMask, kMaskKind, &m_dwMask) || !CheckOne(kGateway, kHostKind, &m_dwGateway))
            return false;
    }
    if (Checked(kModifyRegBox) && !CheckOne(kRegIp, kHostKind, &m_dwRegIp)) return false;
    return true;
}

bool CDvsModifyIpDlg::Apply() {
    if (!CheckInput()) return false;
    uint8_t addr[kAddrLen] = {}, reg[kRegLen] = {};
    const uint32_t current = htonl(m_dwDvsIp);
    if (Checked(kModifyIpBox)) {
        std::memcpy(addr + kGroupAt, kGroup, sizeof kGroup);
        StoreLe16(addr + kPortAt, uint16_t(kGroupPort));
        std::memcpy(addr + kCurAt, &current, 4);
        std::memcpy(addr + kNewAt, &m_dwNewIp, 4);
        std::memcpy(addr + kMaskAt, &m_dwMask, 4);
        std::memcpy(addr + kGatewayAt, &m_dwGateway, 4);
    }
    if (!m_tEnv.nvrReady || !m_tEnv.nvrReady(m_byInsId) || !m_tEnv.setDvsIp) {
        ShowMessage(LangStr(kSendFailedText), "", kErrorBoxStyle);
        return false;
    }
    if (Checked(kModifyRegBox)) {
        std::memcpy(reg + kRegCurAt, &current, 4);
        if (Checked(kEditBox)) {
            std::memcpy(reg + kRegNewAt, &m_dwRegIp, 4);
        } else if (auto* combo = Ctl<CComboUI>(kRegCombo); combo && combo->GetCurSel() >= 0) {
            const uint32_t tag = uint32_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
            std::memcpy(reg + kRegNewAt, &tag, 4);
        }
    }
    // A request that could not go out keeps the dialog open and says so.
    if (m_tEnv.setDvsIp(m_byInsId, addr, reg) != 0) {
        ShowMessage(LangStr(kSendFailedText), "", kErrorBoxStyle);
        return false;
    }
    return true;
}

LRESULT CDvsModifyIpDlg::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kRegCombo));
    const int sel = combo ? combo->GetCurSel() : -1;
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    FillRegAddrCombo();
    if (combo && sel >= 0 && sel < combo->GetCount()) combo->SelectItem(sel, false);
    bHandled = TRUE;
    return r;
}
