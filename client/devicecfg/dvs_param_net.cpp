#include "client/devicecfg/dvs_param_net.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/devicecfg/dvs_cfg_text.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

namespace {

// Fields of the network block. Addresses lie with their first octet in the lowest byte, as
// the NVR keeps its own, both when shown and when written back.
constexpr size_t kAddr = 0, kMask = 4, kRegAddr = 120, kMultiAddr = 124, kGateway = 541;
constexpr size_t kPppoe = 804, kUser = 805, kPassword = 837, kTextLen = 32;
constexpr size_t kAutoDial = 869, kDebug = 877, kInterval = 881, kRetries = 885, kDhcp = 965;
constexpr int kIntervalMax = 1800, kRetriesMax = 100;
constexpr int kTextChars = int(kTextLen) - 1;
constexpr int kHostKind = 1, kMaskKind = 5;
constexpr uint32_t kOnvifNvrVersion = 12811;

constexpr const char* kDhcpBox = "IDC_CHK_ENABLE_DHCP";
constexpr const char* kPppoeBox = "IDC_CHECK_PPPOE";
constexpr const char* kAutoDialBox = "IDC_CHECK_AUTODIAL";
constexpr const char* kDebugBox = "IDC_CHECK_DEBUG";
constexpr const char* kAddrCtl = "IDC_IPADDRESS_IPADDRESS";
constexpr const char* kMaskCtl = "IDC_IPADDRESS_IPMASK";
constexpr const char* kGatewayCtl = "IDC_IPADDRESS_GATEWAY";
constexpr const char* kRegCtl = "IDC_IPADDRESS_REGISTERIP";
constexpr const char* kMultiCtl = "IDC_IPADDRESS_MULTIIP";
constexpr const char* kUserEdit = "IDC_EDIT_PPPOE_USERNAME";
constexpr const char* kPasswordEdit = "IDC_EDIT_PPPOE_PSW";
constexpr const char* kIntervalEdit = "IDC_EDIT_AUTODIALINTERVAL";
constexpr const char* kRetriesEdit = "IDC_EDIT_DIALRETRYTIMES";

// What an ONVIF device on a new NVR does not have.
constexpr const char* kHiddenForOnvif[] = {
    kDhcpBox,
    kRegCtl,
    "IDC_STATIC_REG_IP",
    kPppoeBox,
    kAutoDialBox,
    kUserEdit,
    kPasswordEdit,
    "IDC_STATIC_USERNAME",
    "IDC_STATIC_PSW",
    kIntervalEdit,
    kRetriesEdit,
    "IDC_STATIC_AUTODIALINTERVAL",
    "IDC_STATIC_DIALRETRYTIMES",
    "ppoeconfig",
    "IDC_STATIC_COMMENT",
};
constexpr const char* kPppoeControls[] = {kPppoeBox,    kUserEdit,     kPasswordEdit,
                                          kAutoDialBox, kIntervalEdit, kRetriesEdit};

// A language text with one "%s" and one "%d", filled in without reading it as a format.
std::string FillTextAndNumber(const char* text, const char* s, int d) {
    std::string out(text ? text : "");
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, s);
    const size_t dat = out.find("%d");
    if (dat != std::string::npos) out.replace(dat, 2, std::to_string(d));
    return out;
}

}  // namespace

CDvsParamNet::CDvsParamNet(CPaintManagerUI* owner, const TDvsCfgEnv* env, const TDvsCfgTips* tips)
    : CDvsCfgPage("net_config", owner, env, tips) {}

bool CDvsParamNet::Checked(const char* name) {
    CPaintManagerUI* pm = GetOwner();
    auto* box = pm ? dynamic_cast<CCheckButtonUI*>(pm->FindControl(name)) : nullptr;
    return box && box->GetCheck();
}

void CDvsParamNet::Enable(const char* name, bool enabled) {
    if (CPaintManagerUI* pm = GetOwner())
        if (CControlUI* c = pm->FindControl(name)) c->SetEnabled(enabled);
}

void CDvsParamNet::ApplyDhcpRule() {
    const bool dhcp = Checked(kDhcpBox);
    m_abyNet[kDhcp] = dhcp ? 1 : 0;
    for (const char* c : {kAddrCtl, kMaskCtl, kGatewayCtl}) Enable(c, !dhcp);
}

void CDvsParamNet::ApplyPppoeRule() {
    CPaintManagerUI* pm = GetOwner();
    if (!pm) return;
    for (const char* c : kPppoeControls)
        if (!pm->FindControl(c)) return;
    const bool on = Checked(kPppoeBox);
    m_abyNet[kPppoe] = on ? 1 : 0;
    for (const char* c : {kUserEdit, kPasswordEdit, kAutoDialBox}) Enable(c, on);
    const bool dial = on && Checked(kAutoDialBox);
    for (const char* c : {kIntervalEdit, kRetriesEdit}) Enable(c, dial);
}

void CDvsParamNet::ApplyAutoDialRule() {
    const uint32_t dial = Checked(kAutoDialBox) ? 1 : 0;
    std::memcpy(m_abyNet + kAutoDial, &dial, sizeof dial);
    const bool on = dial && Checked(kPppoeBox);
    for (const char* c : {kIntervalEdit, kRetriesEdit}) Enable(c, on);
}

bool CDvsParamNet::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const CDuiString name = msg.pSender->GetName();
    const struct {
        const char* box;
        void (CDvsParamNet::*rule)();
    } rules[] = {{kDhcpBox, &CDvsParamNet::ApplyDhcpRule},
                 {kPppoeBox, &CDvsParamNet::ApplyPppoeRule},
                 {kAutoDialBox, &CDvsParamNet::ApplyAutoDialRule}};
    for (const auto& r : rules)
        if (name == r.box) {
            if (msg.sType == uinotify::kBnClick) (this->*r.rule)();
            return true;
        }
    return false;
}

bool CDvsParamNet::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    if (!StartExchange(&dx, bSave)) return true;
    ClampEditInt(&dx, kIntervalEdit, 0, kIntervalMax);
    ClampEditInt(&dx, kRetriesEdit, 0, kRetriesMax);
    uint16_t retries = 0;
    uint32_t interval = 0;
    std::memcpy(&retries, m_abyNet + kRetries, sizeof retries);
    std::memcpy(&interval, m_abyNet + kInterval, sizeof interval);
    ExchangeWord(&dx, kRetriesEdit, retries);
    ExchangeDword(&dx, kIntervalEdit, interval);
    // The dial-up texts: a field is rewritten, zero filled, only when its text changed, so
    // that an untouched block goes back as it came.
    for (size_t at : {kUser, kPassword}) {
        char text[kTextLen + 1] = {};
        std::memcpy(text, m_abyNet + at, kTextLen);
        char edited[kTextLen + 1] = {};
        std::memcpy(edited, text, sizeof edited);
        ExchangeEditText(&dx, at == kUser ? kUserEdit : kPasswordEdit, edited, int(kTextLen));
        if (bSave && std::strcmp(edited, text) != 0) {
            std::memset(m_abyNet + at, 0, kTextLen);
            std::memcpy(m_abyNet + at, edited, strnlen(edited, kTextLen - 1));
        }
    }
    if (bSave) {
        std::memcpy(m_abyNet + kRetries, &retries, sizeof retries);
        std::memcpy(m_abyNet + kInterval, &interval, sizeof interval);
    }
    return true;
}

bool CDvsParamNet::LoadData(CControlUI*) {
    CPaintManagerUI* pm = GetOwner();
    UpdateData(nullptr, false);
    for (const char* name : {kUserEdit, kPasswordEdit})
        if (auto* edit = pm ? dynamic_cast<CEditUI*>(pm->FindControl(name)) : nullptr) edit->SetMaxChar(kTextChars);
    uint8_t block[kDvsNetLen] = {};
    if (!GetDvsParam(DVS_CONFIG_NETWORK, block, kDvsNetLen)) return false;
    std::memcpy(m_abyNet, block, kDvsNetLen);
    std::memcpy(m_abyLoaded, block, kDvsNetLen);
    TDvsCfgDevice dev;
    const bool known = m_pEnv->device && m_pEnv->device(m_tCtx.insId, m_tCtx.dvsId, &dev);
    m_bOnvif = known && NvrVersion() >= kOnvifNvrVersion && dev.typeText == "ONVIF";
    if (!pm) return true;
    for (const char* name : kHiddenForOnvif)
        if (CControlUI* c = pm->FindControl(name)) c->SetVisible(!m_bOnvif);
    if (CControlUI* c = pm->FindControl(kDebugBox)) c->SetVisible(false);

    const struct {
        const char* box;
        bool on;
    } boxes[] = {
        {kDhcpBox, m_abyNet[kDhcp] != 0},
        {kPppoeBox, m_abyNet[kPppoe] != 0},
        {kDebugBox, (m_abyNet[kDebug] | m_abyNet[kDebug + 1] | m_abyNet[kDebug + 2] | m_abyNet[kDebug + 3]) != 0},
        {kAutoDialBox,
         (m_abyNet[kAutoDial] | m_abyNet[kAutoDial + 1] | m_abyNet[kAutoDial + 2] | m_abyNet[kAutoDial + 3]) != 0}};
    for (const auto& b : boxes)
        if (auto* box = dynamic_cast<CCheckButtonUI*>(pm->FindControl(b.box))) box->SetCheck(b.on);
    const struct {
        const char* control;
        size_t at;
    } addresses[] = {
        {kAddrCtl, kAddr}, {kMaskCtl, kMask}, {kGatewayCtl, kGateway}, {kRegCtl, kRegAddr}, {kMultiCtl, kMultiAddr}};
    for (const auto& a : addresses)
        if (auto* ip = dynamic_cast<CDuiIPAddress*>(pm->FindControl(a.control))) {
            const uint8_t* b = m_abyNet + a.at;
            ip->SetIP(b[0], b[1], b[2], b[3]);
        }
    UpdateData(nullptr, false);
    // Applying the rules writes the boxes' states back; the loaded copy keeps the bytes as
    // read, so only a real change makes the block differ.
    ApplyPppoeRule();
    ApplyDhcpRule();
    std::memcpy(m_abyNet + kDhcp, m_abyLoaded + kDhcp, 1);
    std::memcpy(m_abyNet + kPppoe, m_abyLoaded + kPppoe, 1);
    return true;
}

bool CDvsParamNet::Refuse(const char* text, const char* control, bool focus) {
    return RefuseAt("netconfig", text, control, focus ? control : nullptr);
}

bool CDvsParamNet::CheckAddress(const char* control, int kind, size_t at) {
    CPaintManagerUI* pm = GetOwner();
    auto* ip = pm ? dynamic_cast<CDuiIPAddress*>(pm->FindControl(control)) : nullptr;
    if (!ip) return true;
    const std::string text = ip->GetIPText().GetData();
    char error[256] = {};
    if (!CheckIpAddress(ip, text.c_str(), kind, error)) {
        // A mask error is shown only where the mask can be seen.
        if (kind != kMaskKind || ip->IsVisible()) return Refuse(error, control);
        if (CControlUI* c = pm->FindControl(control)) c->SetFocus();
        return false;
    }
    in_addr a{};
    inet_aton(text.c_str(), &a);
    std::memcpy(m_abyNet + at, &a.s_addr, sizeof a.s_addr);
    return true;
}

bool CDvsParamNet::CheckData(CControlUI*) {
    UpdateData(nullptr, true);
    CPaintManagerUI* pm = GetOwner();
    if (!pm) return true;
    auto addressOf = [pm](const char* name) {
        auto* ip = dynamic_cast<CDuiIPAddress*>(pm->FindControl(name));
        return ip ? std::string(ip->GetIPText().GetData()) : std::string();
    };
    auto zero = [this](size_t at) {
        return (m_abyNet[at] | m_abyNet[at + 1] | m_abyNet[at + 2] | m_abyNet[at + 3]) == 0;
    };
    if (m_bOnvif) {
        auto loaded = [this](size_t at) {
            char text[20];
            const uint8_t* b = m_abyLoaded + at;
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
            return std::string(text);
        };
        if (addressOf(kAddrCtl) == loaded(kAddr) && addressOf(kMaskCtl) == loaded(kMask) &&
            addressOf(kGatewayCtl) == loaded(kGateway))
            return true;
        if (!CheckAddress(kAddrCtl, kHostKind, kAddr)) return false;
        if (zero(kAddr)) {
            if (CControlUI* c = pm->FindControl(kAddrCtl)) c->SetFocus();
            return false;
        }
        if (!CheckAddress(kMaskCtl, kMaskKind, kMask)) return false;
    }
    if (!Checked(kDhcpBox)) {
        if (!CheckAddress(kAddrCtl, kHostKind, kAddr)) return false;
        if (zero(kAddr)) {
            const CControlUI* label = pm->FindControl("IDC_STATIC_IPADDR");
            const std::string what = label ? label->GetText().GetData() : "";
            return Refuse(FillTextAndNumber(LangStr(29017), what.c_str(), 1).c_str(), kAddrCtl);
        }
        if (!CheckAddress(kMaskCtl, kMaskKind, kMask)) return false;
    }
    if (!CheckAddress(kRegCtl, kHostKind, kRegAddr)) return false;
    if (zero(kRegAddr) && !m_bOnvif) return Refuse(LangStr(10621), kRegCtl, false);
    const std::string gateway = addressOf(kGatewayCtl);
    in_addr g{};
    if (!gateway.empty() && inet_aton(gateway.c_str(), &g)) std::memcpy(m_abyNet + kGateway, &g.s_addr, 4);
    if (Checked(kPppoeBox)) {
        char user[kTextLen + 1] = {}, password[kTextLen + 1] = {};
        std::memcpy(user, m_abyNet + kUser, kTextLen);
        std::memcpy(password, m_abyNet + kPassword, kTextLen);
        const bool noUser = TrimToUnderline(user).empty(), noPassword = TrimToUnderline(password).empty();
        if (noUser) Refuse(LangStr(10622), kUserEdit);
        // An empty password is named as such, not as a missing user name.
        if (noPassword) Refuse(LangStr(10129), kPasswordEdit);
        if (noUser || noPassword) return false;
    }
    return true;
}

bool CDvsParamNet::SaveData(CControlUI*) {
    if (!CheckData(nullptr)) return false;
    return WriteChanged(DVS_CONFIG_NETWORK, m_abyNet, m_abyLoaded, kDvsNetLen);
}
