/*
 * Serves two pages, one for the DNS servers and one for the time server, each around a single
 * block held as edited and as loaded. Loading fills both copies and the controls; saving checks
 * the input and hands both copies to WriteChanged. The pages differ in where the block is filled:
 * the DNS page does it in SaveData after a check that changes nothing, the NTP page already in
 * CheckData. Addresses stay in network byte order throughout.
 */
#include "client/devicecfg/dvs_param_dns_ntp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {

// The DNS block: servers in network byte order and how many are given.
constexpr size_t kMainDns = 1, kSecDns = 5, kDnsCount = 9;
// The NTP block.
constexpr size_t kServerKind = 0, kServerIp = 4, kServerName = 8, kServerNameLen = 128, kSyncEnable = 136;
// The kind selects the field that counts: 0 the four bytes at 4, 2 the text at 8. LoadData shows
// nothing for another value.
constexpr uint32_t kKindAddress = 0, kKindName = 2;
constexpr int kHostKind = 1;

constexpr const char* kMainCtl = "IDC_IPADDRESS_MAINDNS";
constexpr const char* kSecCtl = "IDC_IPADDRESS_SECDNS";
constexpr const char* kSyncBox = "IDC_CHK_USE_TIMESYN";
constexpr const char* kByAddress = "IDC_RADIO_NTP_IP";
constexpr const char* kByName = "IDC_RADIO_NTP_DNS";
constexpr const char* kServerAddrCtl = "IDC_IPADDRESS_IP_NTP";
constexpr const char* kServerEdit = "IDC_EDIT_NTP";

// Null when the window or control is missing or the control is of another type, so the result is
// tested before use.
CDuiIPAddress* AddressControl(CPaintManagerUI* pm, const char* name) {
    return pm ? dynamic_cast<CDuiIPAddress*>(pm->FindControl(name)) : nullptr;
}

void ShowAddress(CDuiIPAddress* ip, const uint8_t* networkOrder) {
    // The first byte in network order is the leftmost number, so the bytes C0 A8 01 0A show as
    // 192.168.1.10.
    if (ip) ip->SetIP(networkOrder[0], networkOrder[1], networkOrder[2], networkOrder[3]);
}

// The control's address in network byte order; 0 when empty.
uint32_t AddressOf(CDuiIPAddress* ip) {
    in_addr a{};
    if (!ip || !inet_aton(ip->GetIPText().GetData(), &a)) return 0;
    return a.s_addr;
}

}  // namespace

bool CDvsParamDNS::LoadData(CControlUI*) {
    // A failed read ends with the copies and controls untouched, as only this local block was
    // written.
    uint8_t block[kDvsDnsLen] = {};
    if (!GetDvsParam(DVS_CONFIG_DNS, block, kDvsDnsLen)) return false;
    std::memcpy(m_abyDns, block, kDvsDnsLen);
    std::memcpy(m_abyLoaded, block, kDvsDnsLen);
    CPaintManagerUI* pm = GetOwner();
    const uint8_t zero[4] = {};
    ShowAddress(AddressControl(pm, kMainCtl), m_abyDns[kDnsCount] >= 1 ? m_abyDns + kMainDns : zero);
    ShowAddress(AddressControl(pm, kSecCtl), m_abyDns[kDnsCount] >= 2 ? m_abyDns + kSecDns : zero);
    return true;
}

bool CDvsParamDNS::Refuse(const char* text, const char* beside, const char* focus) {
    return RefuseAt("dvs_dns", text, beside, focus);
}

bool CDvsParamDNS::CheckData(CControlUI*) {
    CPaintManagerUI* pm = GetOwner();
    // A second server is accepted only together with a main one, which lets SaveData express the
    // choice as a count of 0, 1 or 2.
    if (AddressOf(AddressControl(pm, kSecCtl)) && !AddressOf(AddressControl(pm, kMainCtl)))
        return Refuse(LangStr(11803), kMainCtl, kSecCtl);
    for (const char* name : {kMainCtl, kSecCtl}) {
        CDuiIPAddress* ip = AddressControl(pm, name);
        if (!ip) continue;
        char error[256] = {};
        if (!CheckIpAddress(ip, ip->GetIPText().GetData(), kHostKind, error)) return Refuse(error, name, name);
    }
    return true;
}

bool CDvsParamDNS::SaveData(CControlUI*) {
    if (!CheckData(nullptr)) return false;
    CPaintManagerUI* pm = GetOwner();
    const uint32_t main = AddressOf(AddressControl(pm, kMainCtl)), second = AddressOf(AddressControl(pm, kSecCtl));
    StoreLe32(m_abyDns + kMainDns, main);
    // Without a main server there is no second one either, as CheckData has refused that case.
    // When the count drops, the second address stays in the block and the count marks it as
    // unused.
    if (!main) {
        m_abyDns[kDnsCount] = 0;
    } else if (second) {
        StoreLe32(m_abyDns + kSecDns, second);
        m_abyDns[kDnsCount] = 2;
    } else {
        m_abyDns[kDnsCount] = 1;
    }
    return WriteChanged(DVS_CONFIG_DNS, m_abyDns, m_abyLoaded, kDvsDnsLen, "set config dns failed \n");
}

CDvsParamNTP::CDvsParamNTP(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("HOR_NTP", owner, env, tips) {
    InitPage();
}

bool CDvsParamNTP::InitPage() {
    CPaintManagerUI* pm = GetOwner();
    if (auto* edit = pm ? dynamic_cast<CEditUI*>(pm->FindControl(kServerEdit)) : nullptr)
        edit->SetMaxChar(UINT(kServerNameLen - 1));
    // The limit set above is 127 characters, which keeps the last of the 128 bytes for the closing
    // zero.
    return true;
}

bool CDvsParamNTP::LoadData(CControlUI*) {
    CPaintManagerUI* pm = GetOwner();
    // Cleared before the read, so a failure leaves empty fields and not the server of the device
    // shown before.
    if (auto* ip = AddressControl(pm, kServerAddrCtl)) ip->SetIP(0, 0, 0, 0);
    auto* edit = pm ? dynamic_cast<CEditUI*>(pm->FindControl(kServerEdit)) : nullptr;
    if (edit) {
        edit->SetText("");
        // The edit takes host names as well as addresses, so it must not be limited to digits.
        edit->SetAttribute("number", "false");
    }
    uint8_t block[kDvsNtpLen] = {};
    if (!GetDvsParam(DVS_CONFIG_NTP, block, kDvsNtpLen)) return false;
    std::memcpy(m_abyNtp, block, kDvsNtpLen);
    std::memcpy(m_abyLoaded, block, kDvsNtpLen);
    auto* box = pm ? dynamic_cast<CCheckButtonUI*>(pm->FindControl(kSyncBox)) : nullptr;
    // Exactly 1 means on; any other value counts as off.
    const bool on = LoadLe32(m_abyNtp + kSyncEnable) == 1;
    if (box) box->SetCheck(on);
    if (edit) edit->SetEnabled(on);
    // With synchronising off the edit stays empty and disabled, though the block keeps the stored
    // server.
    if (!on || !edit) return true;
    const uint32_t kind = LoadLe32(m_abyNtp + kServerKind);
    if (kind == kKindAddress) {
        const uint8_t* b = m_abyNtp + kServerIp;
        char text[20];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        edit->SetText(text);
    } else if (kind == kKindName) {
        // The extra byte closes a name that fills the whole field.
        char name[kServerNameLen + 1] = {};
        std::memcpy(name, m_abyNtp + kServerName, kServerNameLen);
        edit->SetText(name);
    }
    return true;
}

void CDvsParamNTP::OnSourceChanged() {
    CPaintManagerUI* pm = GetOwner();
    auto* byAddress = pm ? dynamic_cast<COptionUI*>(pm->FindControl(kByAddress)) : nullptr;
    // Exactly one of the two inputs is enabled; if the address option is missing, it is the edit.
    const bool address = byAddress && byAddress->IsSelected();
    if (CControlUI* c = pm ? pm->FindControl(kServerAddrCtl) : nullptr) c->SetEnabled(address);
    if (CControlUI* c = pm ? pm->FindControl(kServerEdit) : nullptr) c->SetEnabled(!address);
}

bool CDvsParamNTP::Notify(TNotifyUI& msg) {
    if (!msg.pSender || msg.sType != uinotify::kBnClick) return false;
    const CDuiString name = msg.pSender->GetName();
    CPaintManagerUI* pm = GetOwner();
    if (name == kSyncBox) {
        auto* box = dynamic_cast<CCheckButtonUI*>(msg.pSender);
        if (CControlUI* c = pm ? pm->FindControl(kServerEdit) : nullptr) c->SetEnabled(box && box->GetCheck());
        return true;
    }
    if (name == kByAddress || name == kByName) {
        OnSourceChanged();
        return true;
    }
    return false;
}

bool CDvsParamNTP::Refuse(const char* text) { return RefuseAt("dvs_ntp", text, kServerEdit, kServerEdit); }

bool CDvsParamNTP::CheckData(CControlUI*) {
    CPaintManagerUI* pm = GetOwner();
    auto* box = pm ? dynamic_cast<CCheckButtonUI*>(pm->FindControl(kSyncBox)) : nullptr;
    if (!box || !box->GetCheck()) {
        // Only the switch is cleared. The server fields keep their values, so turning
        // synchronising off does not lose the stored server.
        StoreLe32(m_abyNtp + kSyncEnable, 0);
        return true;
    }
    StoreLe32(m_abyNtp + kSyncEnable, 1);
    // The window needs no test here, since the box was found through it.
    CControlUI* edit = pm->FindControl(kServerEdit);
    const std::string text = edit ? edit->GetText().GetData() : "";
    if (text.empty()) return Refuse(LangStr(11853));
    in_addr a{};
    const bool isAddress = inet_pton(AF_INET, text.c_str(), &a) == 1;
    if (!isAddress) {
        StoreLe32(m_abyNtp + kServerKind, kKindName);
        // Cleared in full, so that a shorter name leaves no tail of the old one; longer text is
        // cut to 127 bytes.
        std::memset(m_abyNtp + kServerName, 0, kServerNameLen);
        std::memcpy(m_abyNtp + kServerName, text.data(), std::min(text.size(), kServerNameLen - 1));
        return true;
    }
    char error[256] = {};
    if (a.s_addr != 0 && CheckIpAddress(nullptr, text.c_str(), kHostKind, error)) {
        StoreLe32(m_abyNtp + kServerKind, kKindAddress);
        StoreLe32(m_abyNtp + kServerIp, a.s_addr);
        return true;
    }
    return Refuse(LangStr(11855));
}

bool CDvsParamNTP::SaveData(CControlUI*) {
    // More than a test: it fills the edited block that is compared and sent next.
    if (!CheckData(nullptr)) return false;
    return WriteChanged(DVS_CONFIG_NTP, m_abyNtp, m_abyLoaded, kDvsNtpLen, "设置net参数失败 \n");
}
