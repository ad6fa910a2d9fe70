#include "client/nvrmgmt/connect/nvr_connect_property_wnd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr WPARAM kClosedSaved = 1, kClosedCancelled = 2;
constexpr BYTE kAllNvrs = 255;
constexpr int kCaption = 37999;
constexpr int kTxtBadRemote = 38061, kTxtRemotePortEmpty = 38066, kTxtRemotePortRange = 38067, kTxtNameEmpty = 38071,
              kTxtUserEmpty = 38072, kTxtPwdEmpty = 38073, kTxtPwdLength = 38076, kTxtNothingAfterPrefix = 38077,
              kTxtUnreachable = 38080, kTxtLocalAddrEmpty = 38062, kTxtLocalUrlBad = 38063, kTxtLocalPortEmpty = 38064,
              kTxtLocalPortRange = 38065;
constexpr int kTxtLoginNeeded = 150, kTxtNotStored = 63120;
constexpr int kTxtProxyPortEmpty = 38068, kTxtProxyPortRange = 38069, kTxtProxyAddrEmpty = 38070,
              kTxtProxyUserEmpty = 38078, kTxtProxyPwdEmpty = 38079;
constexpr char kHttp[] = "http://";
constexpr size_t kHttpLen = sizeof kHttp - 1;
constexpr size_t kMaxPwd = 31, kMaxUrlAddr = 127;
constexpr int kHostAddress = 1;
constexpr int kFirstIns = 1, kLastIns = 128;
constexpr const char* kRemoteControls[] = {"ncRemoteIPRadio", "ncRemoteIPEdit",   "ncRemoteURLRadio",
                                           "ncRemoteURLEdit", "P2pServerIDRadio", "P2pServerID",
                                           "ncPortLabel",     "ncRemotePortEdit"};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
std::string NoSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
bool HasPrefix(const std::string& s) { return Lower(s).compare(0, kHttpLen, kHttp) == 0; }
template <size_t N>
void Store(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}
template <size_t N>
std::string Field(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
// The dotted address of a field; an empty field is an empty address, as it was read.
std::string IpText(const CDuiIPAddress& ip) { return ip.GetIP() ? ip.GetIPText().GetData() : std::string(); }
// A port text as a number, or -1 when it is no decimal number.
long PortNumber(const std::string& text) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return -1;
    return std::stol(text);
}
// The ":port" part of a remote address: at most five digits, no leading zero, 1 to 65535.
bool PortPartValid(const std::string& addr) {
    const size_t colon = addr.find(':');
    if (colon == std::string::npos) return true;
    const std::string part = addr.substr(colon + 1);
    if (part.empty()) return true;
    if (part.size() > 5 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
    long powerOfTen = 1;
    for (size_t i = 1; i < part.size(); ++i) powerOfTen *= 10;
    const long port = std::stol(part);
    return port >= powerOfTen && port <= 65535 && port != 0;
}

}  // namespace

CNvrConnectPropertyWnd::CNvrConnectPropertyWnd(int mode, const TNvrInfo& record, TConnectPropertyEnv env)
    : m_nMode(mode), m_tNvrInfo(record), m_env(std::move(env)) {
    if (m_tNvrInfo.NvrPortRemote == 0) m_tNvrInfo.NvrPortRemote = kDefaultPort;
    using Fn = void (CNvrConnectPropertyWnd::*)();
    static const struct {
        const char* type;
        const char* name;
        Fn fn;
    } kRoutes[] = {
        {uinotify::kBnClick, "closebtn", &CNvrConnectPropertyWnd::OnCancel},
        {uinotify::kBnClick, "ncCancelbtn", &CNvrConnectPropertyWnd::OnCancel},
        {uinotify::kBnClick, "ncRememberUser", &CNvrConnectPropertyWnd::OnRememberUser},
        {uinotify::kBnClick, "ncRememberPsd", &CNvrConnectPropertyWnd::OnRememberPassword},
        {uinotify::kBnClick, "ncAutoConnect", &CNvrConnectPropertyWnd::OnAutoConnect},
        {uinotify::kBnClick, "setbtn", &CNvrConnectPropertyWnd::ShowAdvancedPanel},
        {uinotify::kBnClick, "returnbtn", &CNvrConnectPropertyWnd::ShowMainPanel},
        {uinotify::kBnClick, "ncReturnbtn", &CNvrConnectPropertyWnd::ShowMainPanel},
        {uinotify::kBnClick, "ncCheckBtnLocalLogin", &CNvrConnectPropertyWnd::UpdateLocalLoginControls},
        {uinotify::kBnClick, "ncCheckBtnUseOther", &CNvrConnectPropertyWnd::UpdateProxyControls},
        {uinotify::kBnClick, "ncOKbtn", &CNvrConnectPropertyWnd::OnOK},
        {uinotify::kEnTextchanged, "ncRemoteURLEdit", &CNvrConnectPropertyWnd::OnRemoteUrlChanged},
        {uinotify::kKillfocus, "ncRemoteURLEdit", &CNvrConnectPropertyWnd::OnRemoteUrlKillFocus},
        {uinotify::kKillfocus, "ncLocalURLEdit", &CNvrConnectPropertyWnd::OnLocalUrlKillFocus},
    };
    constexpr bool kNoCase = true;
    for (const auto& r : kRoutes)
        On(
            r.type, r.name, [this, fn = r.fn](TNotifyUI&) { (this->*fn)(); }, kNoCase);
    On(uinotify::kOpnSelectchanged, nullptr, [this](TNotifyUI& m) { SelectRemote(m.pSender->GetName().GetData()); });
    On(uinotify::kSetfocus, nullptr, [this](TNotifyUI& m) { OnEditFocus(m); });
}

TNvrInfo CNvrConnectPropertyWnd::NewNvrRecord() {
    TNvrInfo r{};
    r.NvrPort = r.NvrPortRemote = r.Socks5Port = kDefaultPort;
    r.DefaultLoginMode = 1;
    return r;
}

// An edit that takes the focus offers its whole text, so that typing replaces it.
void CNvrConnectPropertyWnd::OnEditFocus(TNotifyUI& msg) {
    if (auto* edit = dynamic_cast<CEditUI*>(msg.pSender)) edit->SetSel(0, -1);
}

void CNvrConnectPropertyWnd::OnCancel() { CloseWith(kClosedCancelled); }

void CNvrConnectPropertyWnd::InitWindow() {
    m_strOrgName = Field(m_tNvrInfo.NvrName);
    FillControls();
    UpdateProxyControls();
    UpdateLocalLoginControls();
    ShowRemote(m_tNvrInfo.DefaultLoginMode != 0);
    if (CControlUI* name = m_PaintManager.FindControl("ncNameEdit")) name->SetFocus();
}

void CNvrConnectPropertyWnd::OnFinalMessage(HWND hWnd) {
    std::memset(m_tNvrInfo.NvrPwd, 0, sizeof m_tNvrInfo.NvrPwd);
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

bool CNvrConnectPropertyWnd::Checked(const char* name) {
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl(name));
    return box && box->GetCheck();
}
void CNvrConnectPropertyWnd::SetChecked(const char* name, bool checked) {
    if (auto* box = Ctl<CCheckButtonUI>(name)) box->SetCheck(checked);
}
bool CNvrConnectPropertyWnd::Selected(const char* name) {
    auto* option = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name));
    return option && option->IsSelected();
}
void CNvrConnectPropertyWnd::Enable(const char* name, bool enabled) {
    if (CControlUI* c = Ctl(name)) c->SetEnabled(enabled);
}
bool CNvrConnectPropertyWnd::OnDdnsService(const std::string& text) const {
    return !m_env.serviceHost.empty() && Lower(text).find(Lower(m_env.serviceHost)) != std::string::npos;
}

void CNvrConnectPropertyWnd::FillControls() {
    const TNvrInfo& r = m_tNvrInfo;
    SetTextOf("ncNameEdit", Field(r.NvrName).c_str());
    const std::string remote = Field(r.NvrAddrRemote);
    static const char* const kRemoteOptions[] = {"ncRemoteIPRadio", "ncRemoteURLRadio", "P2pServerIDRadio"};
    const char* option = kRemoteOptions[std::min<int>(r.AddrTypeRemote, 2)];
    if (auto* o = Ctl<COptionUI>(option)) o->Selected(true);
    if (r.AddrTypeRemote == 0) {
        SetIp("ncRemoteIPEdit", remote);
    } else if (r.AddrTypeRemote == 1) {
        SetTextOf("ncRemoteURLEdit", (HasPrefix(remote) ? remote : kHttp + remote).c_str());
    }
    SetTextOf("P2pServerID", Field(r.P2PServerID).c_str());
    SetTextOf("ncRemotePortEdit", std::to_string(r.NvrPortRemote).c_str());
    SetChecked("ncRememberUser", r.IsSavNvrUserName == 1);
    SetTextOf("ncUserNameEdit", r.IsSavNvrUserName == 1 ? Field(r.NvrUserName).c_str() : "");
    SetChecked("ncRememberPsd", r.IsSavNvrPwd == 1);
    SetTextOf("ncPasswordEdit", r.IsSavNvrPwd == 1 ? Field(r.NvrPwd).c_str() : "");
    SetChecked("ncAutoConnect", r.IsAutoConnect == 1);
    SelectRemote(option);
    SetChecked("ncCheckBtnLocalLogin", r.DefaultLoginMode == 0);
    const std::string local = Field(r.NvrAddr);
    if (auto* o = Ctl<COptionUI>(r.AddrType == 1 ? "ncLocalURLRadio" : "ncLocalIPRadio")) o->Selected(true);
    if (r.AddrType == 1)
        SetTextOf("ncLocalURLEdit", (HasPrefix(local) ? local : kHttp + local).c_str());
    else
        SetIp("ncRadioEditIP", local);
    SetTextOf("ncRadioEditPort", std::to_string(r.NvrPort).c_str());
    SetChecked("ncCheckBtnUseOther", r.IsUseSocks5 == 1);
    SetIp("UseOtherServerEdit", Field(r.Socks5Addr));
    SetTextOf("UseOtherPortEdit", std::to_string(r.Socks5Port).c_str());
    SetTextOf("UseOtherUserNameEdit", Field(r.Socks5UserName).c_str());
    SetTextOf("UseOtherPasswordEdit", Field(r.Socks5Pwd).c_str());
}

void CNvrConnectPropertyWnd::UpdateProxyControls() {
    const bool proxy = Checked("ncCheckBtnUseOther");
    for (const char* name : {"UseOtherServerEdit", "UseOtherPortEdit", "UseOtherUserNameEdit", "UseOtherPasswordEdit"})
        Enable(name, proxy);
    Enable("ncCheckBtnLocalLogin", !proxy);
}

void CNvrConnectPropertyWnd::SetIp(const char* name, const std::string& dotted) {
    auto* ip = Ctl<CDuiIPAddress>(name);
    if (!ip) return;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    // An empty or malformed address is an empty field.
    if (std::sscanf(dotted.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        a = b = c = d = 0;
    ip->SetIP(BYTE(a), BYTE(b), BYTE(c), BYTE(d));
}

void CNvrConnectPropertyWnd::ShowRemote(bool remote) {
    for (const char* name : kRemoteControls) SetShown(name, remote);
    for (const char* row : {"ncRemoteIPRow", "ncRemoteURLRow", "P2pServerRow", "ncRemotePortRow"})
        SetShown(row, remote);
    SetShown("ncLocalLabel1", !remote);
    SetShown("ncLocalLabel2", !remote);
}

void CNvrConnectPropertyWnd::ShowAdvancedPanel() {
    UpdateLocalLoginControls();
    SetShown("AdvanceSettingPanel", true);
    SetShown("ConnectPropertyPanel", false);
    if (CControlUI* back = m_PaintManager.FindControl("ncReturnbtn")) back->SetFocus();
}

void CNvrConnectPropertyWnd::ShowMainPanel() {
    SetShown("ConnectPropertyPanel", true);
    SetShown("AdvanceSettingPanel", false);
    CControlUI* local = m_PaintManager.FindControl("ncCheckBtnLocalLogin");
    ShowRemote(!(Checked("ncCheckBtnLocalLogin") && local && local->IsEnabled()));
    if (CControlUI* ok = m_PaintManager.FindControl("ncOKbtn")) ok->SetFocus();
}

void CNvrConnectPropertyWnd::UpdateLocalLoginControls() {
    const bool local = Checked("ncCheckBtnLocalLogin");
    SetShown("ncUseOtherInvalidText", local);
    Enable("ncLocalIPRadio", local);
    Enable("ncLocalURLRadio", local);
    Enable("ncRadioEditPort", local);
    Enable("ncRadioEditIP", local && Selected("ncLocalIPRadio"));
    Enable("ncLocalURLEdit", local && Selected("ncLocalURLRadio"));
    Enable("ncCheckBtnUseOther", !local);
}

void CNvrConnectPropertyWnd::SelectLocal() {
    if (!Checked("ncCheckBtnLocalLogin")) return;
    Enable("ncRadioEditIP", Selected("ncLocalIPRadio"));
    Enable("ncLocalURLEdit", Selected("ncLocalURLRadio"));
}

void CNvrConnectPropertyWnd::OnLocalUrlKillFocus() {
    std::string text = NoSpaces(TextOf("ncLocalURLEdit"));
    if (!HasPrefix(text)) text = kHttp + text;
    SetTextOf("ncLocalURLEdit", text.c_str());
}

// The address field of the selected remote option is the one the operator edits.
void CNvrConnectPropertyWnd::SelectRemote(const char* option) {
    if (!option) return;
    if (std::strcmp(option, "ncLocalIPRadio") == 0 || std::strcmp(option, "ncLocalURLRadio") == 0) return SelectLocal();
    const bool ip = std::strcmp(option, "ncRemoteIPRadio") == 0 && Selected(option);
    const bool url = std::strcmp(option, "ncRemoteURLRadio") == 0 && Selected(option);
    const bool p2p = std::strcmp(option, "P2pServerIDRadio") == 0 && Selected(option);
    if (!ip && !url && !p2p) return;
    const bool ddns = url && OnDdnsService(TextOf("ncRemoteURLEdit"));
    Enable("ncRemoteIPEdit", ip);
    Enable("ncRemoteURLEdit", url);
    Enable("P2pServerID", p2p);
    Enable("ncRemotePortEdit", ip || (url && !ddns));
    Enable("ncAutoConnect", !ddns);
    // A P2P entry has no second panel: its local login and proxy cannot be chosen.
    SetShown("setbtn", !p2p);
}

void CNvrConnectPropertyWnd::OnRememberUser() {
    if (Checked("ncRememberUser")) return;
    SetChecked("ncAutoConnect", false);
    SetChecked("ncRememberPsd", false);
}
void CNvrConnectPropertyWnd::OnRememberPassword() {
    if (Checked("ncRememberPsd"))
        SetChecked("ncRememberUser", true);
    else
        SetChecked("ncAutoConnect", false);
}
void CNvrConnectPropertyWnd::OnAutoConnect() {
    if (!Checked("ncAutoConnect")) return;
    SetChecked("ncRememberUser", true);
    SetChecked("ncRememberPsd", true);
}

void CNvrConnectPropertyWnd::OnRemoteUrlChanged() {
    const bool ddns = OnDdnsService(TextOf("ncRemoteURLEdit"));
    Enable("ncAutoConnect", !ddns);
    Enable("ncRemotePortEdit", !ddns);
    if (ddns) m_bDdnsPortEdit = false;
}

void CNvrConnectPropertyWnd::OnRemoteUrlKillFocus() {
    std::string text = NoSpaces(TextOf("ncRemoteURLEdit"));
    if (!HasPrefix(text)) text = kHttp + text;
    SetTextOf("ncRemoteURLEdit", text.c_str());
    Enable("ncRemotePortEdit", !OnDdnsService(text) || m_bDdnsPortEdit);
}

bool CNvrConnectPropertyWnd::Refuse(const char* control, const char* text, bool emptied, UINT style) {
    ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(kCaption), style);
    if (CControlUI* c = m_PaintManager.FindControl(control)) {
        if (emptied) c->SetText("");
        c->SetFocus();
    }
    return false;
}

void CNvrConnectPropertyWnd::OnOK() {
    if (m_nMode == kModeLogin && !LoginTyped()) return;
    if (!CollectRecord()) return;
    CControlUI* port = m_PaintManager.FindControl("ncRemotePortEdit");
    if (!Selected("ncRemoteIPRadio") && OnDdnsService(Field(m_tNvrInfo.NvrAddrRemote)) && port && !port->IsEnabled() &&
        m_tNvrInfo.NvrPortRemote == 0) {
        // The service gave no port: the operator enters it once.
        port->SetEnabled(true);
        port->SetFocus();
        m_bDdnsPortEdit = true;
        return;
    }
    using Finish = bool (CNvrConnectPropertyWnd::*)();
    static const struct {
        int mode;
        Finish finish;
    } kFinish[] = {
        {kModeProperties, &CNvrConnectPropertyWnd::FinishProperties},
        {kModeAdd, &CNvrConnectPropertyWnd::FinishAdd},
        {kModeAddToArea, &CNvrConnectPropertyWnd::FinishAdd},
        {kModeLogin, &CNvrConnectPropertyWnd::FinishLogin},
    };
    for (const auto& f : kFinish)
        if (f.mode == m_nMode && (this->*f.finish)()) CloseWith(kClosedSaved);
}

bool CNvrConnectPropertyWnd::LoginTyped() {
    for (const char* edit : {"ncUserNameEdit", "ncPasswordEdit"})
        if (TextOf(edit).empty()) return Refuse(edit, LangStr(kTxtLoginNeeded));
    return true;
}

bool CNvrConnectPropertyWnd::FinishProperties() {
    if (m_env.apply && !m_env.apply(m_tNvrInfo)) return false;
    if (m_env.rename) m_env.rename(m_strOrgName, Field(m_tNvrInfo.NvrName));
    return true;
}

// The new NVR is stored, then shown in the trees; a refusal (the opener said why) or a failed
// store keeps the window open with what was typed.
bool CNvrConnectPropertyWnd::FinishAdd() {
    const int ins = m_env.add ? m_env.add(m_tNvrInfo) : kAddRefused;
    if (ins == kAddRefused) return false;
    if (ins < kFirstIns || ins > kLastIns) return Refuse("ncNameEdit", LangStr(kTxtNotStored));
    if (m_env.added) m_env.added(ins);
    return true;
}

bool CNvrConnectPropertyWnd::FinishLogin() {
    if (m_env.apply && !m_env.apply(m_tNvrInfo)) return false;
    const std::string name = Field(m_tNvrInfo.NvrName);
    if (m_env.rename && name != m_strOrgName) m_env.rename(m_strOrgName, name);
    if (m_env.login) m_env.login(TextOf("ncUserNameEdit"), TextOf("ncPasswordEdit"));
    return true;
}

bool CNvrConnectPropertyWnd::HostAddressPasses(const char* field, bool panel, UINT style) {
    auto* ip = Ctl<CDuiIPAddress>(field);
    if (!ip || ip->GetIP() == 0) return true;
    const uint32_t addr = ip->GetIP();
    char text[255] = {};
    int first = -1;
    if (CNcGlobal::CheckIpAddress(kHostAddress, text, addr, &first)) return true;
    if (first >= 0) ip->SetIP(BYTE(first), BYTE(addr >> 16), BYTE(addr >> 8), BYTE(addr));
    if (panel) ShowAdvancedPanel();
    ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(kCaption), style);
    ip->SetFocus();
    return false;
}

bool CNvrConnectPropertyWnd::CollectRecord() {
    TNvrInfo& r = m_tNvrInfo;
    std::memset(r.NvrAddr, 0, sizeof r.NvrAddr);
    if (Selected("ncLocalIPRadio")) {
        r.AddrType = 0;
        if (auto* ip = Ctl<CDuiIPAddress>("ncRadioEditIP")) Store(r.NvrAddr, IpText(*ip));
    } else {
        r.AddrType = 1;
        if (const std::string url = Lower(TextOf("ncLocalURLEdit")); HasPrefix(url))
            Store(r.NvrAddr, Trim(url.substr(kHttpLen)));
    }
    r.NvrPort = uint16_t(std::max(0L, PortNumber(NoSpaces(TextOf("ncRadioEditPort")))));
    r.IsUseSocks5 = Checked("ncCheckBtnUseOther") ? 1 : 0;
    std::memset(r.Socks5Addr, 0, sizeof r.Socks5Addr);
    if (auto* ip = Ctl<CDuiIPAddress>("UseOtherServerEdit")) Store(r.Socks5Addr, IpText(*ip));
    Store(r.Socks5UserName, TextOf("UseOtherUserNameEdit"));
    Store(r.Socks5Pwd, TextOf("UseOtherPasswordEdit"));
    r.Socks5Port = uint16_t(std::max(0L, PortNumber(NoSpaces(TextOf("UseOtherPortEdit")))));
    r.DefaultLoginMode = Checked("ncCheckBtnLocalLogin") ? 0 : 1;
    m_tNvrInfo.AddrTypeRemote = Selected("ncRemoteIPRadio") ? 0 : 1;
    if (Selected("P2pServerIDRadio")) {
        const std::string id = TextOf("P2pServerID");
        if (id.empty()) {
            if (CControlUI* c = m_PaintManager.FindControl("P2pServerID")) c->SetFocus();
            return false;
        }
        Store(m_tNvrInfo.P2PServerID, id);
        m_tNvrInfo.AddrTypeRemote = 2;
        m_tNvrInfo.DefaultLoginMode = 1;
        m_tNvrInfo.IsUseSocks5 = 0;
    }
    if (!CollectNameAndRemote()) return false;
    if (m_tNvrInfo.AddrTypeRemote != 2 && !CheckAddresses()) return false;
    return ValidateAndStore();
}

bool CNvrConnectPropertyWnd::CollectNameAndRemote() {
    TNvrInfo& r = m_tNvrInfo;
    Store(r.NvrName, TextOf("ncNameEdit"));
    if (Selected("ncRemoteIPRadio")) {
        if (auto* ip = Ctl<CDuiIPAddress>("ncRemoteIPEdit")) Store(r.NvrAddrRemote, IpText(*ip));
    } else if (const std::string url = TextOf("ncRemoteURLEdit"); HasPrefix(url)) {
        Store(r.NvrAddrRemote, Trim(url.substr(kHttpLen)));
    }
    r.NvrPortRemote = uint16_t(std::max(0L, PortNumber(NoSpaces(TextOf("ncRemotePortEdit")))));
    const std::string user = Trim(TextOf("ncUserNameEdit"));
    if (user.empty()) {
        if (CControlUI* c = m_PaintManager.FindControl("ncUserNameEdit")) {
            c->SetText("");
            c->SetFocus();
        }
        return false;
    }
    r.IsSavNvrUserName = Checked("ncRememberUser") ? 1 : 0;
    Store(r.NvrUserName, r.IsSavNvrUserName ? user : std::string());
    const std::string pwd = TextOf("ncPasswordEdit");
    if (pwd.empty() || pwd.size() > kMaxPwd) return Refuse("ncPasswordEdit", LangStr(kTxtPwdLength));
    r.IsSavNvrPwd = Checked("ncRememberPsd") ? 1 : 0;
    Store(r.NvrPwd, r.IsSavNvrPwd ? pwd : std::string());
    CControlUI* autoConnect = m_PaintManager.FindControl("ncAutoConnect");
    r.IsAutoConnect = Checked("ncAutoConnect") && autoConnect && autoConnect->IsEnabled() ? 1 : 0;
    return true;
}

bool CNvrConnectPropertyWnd::CheckAddresses() {
    if (m_tNvrInfo.DefaultLoginMode == 0) {
        if (m_tNvrInfo.AddrType == 0) {
            auto* ip = Ctl<CDuiIPAddress>("ncRadioEditIP");
            if (ip && ip->GetIP() != 0) return true;
            ShowAdvancedPanel();
            return Refuse("ncRadioEditIP", LangStr(kTxtLocalAddrEmpty));
        }
        const std::string url = NoSpaces(TextOf("ncLocalURLEdit"));
        const std::string rest = HasPrefix(url) ? url.substr(kHttpLen) : std::string();
        if (rest.empty() || rest.size() > kMaxUrlAddr) {
            ShowAdvancedPanel();
            return Refuse("ncLocalURLEdit", LangStr(kTxtLocalUrlBad));
        }
        Store(m_tNvrInfo.NvrAddr, rest);
        return true;
    }
    if (m_tNvrInfo.AddrTypeRemote == 0) {
        auto* ip = Ctl<CDuiIPAddress>("ncRemoteIPEdit");
        return (ip && ip->GetIP() != 0) || Refuse("ncRemoteIPEdit", LangStr(kTxtBadRemote));
    }
    const std::string url = NoSpaces(TextOf("ncRemoteURLEdit"));
    if (!HasPrefix(url)) return Refuse("ncRemoteURLEdit", LangStr(kTxtBadRemote));
    const std::string rest = url.substr(kHttpLen);
    if (rest.empty()) return Refuse("ncRemoteURLEdit", LangStr(kTxtNothingAfterPrefix));
    if (rest.size() > kMaxUrlAddr) return Refuse("ncRemoteURLEdit", LangStr(kTxtUnreachable), false, kWarnStyle);
    Store(m_tNvrInfo.NvrAddrRemote, rest);
    return true;
}

bool CNvrConnectPropertyWnd::ValidateAndStore() {
    TNvrInfo& r = m_tNvrInfo;
    const bool remoteLogin = r.DefaultLoginMode != 0;
    if (!remoteLogin && r.AddrType == 0) {
        const std::string port = NoSpaces(TextOf("ncRadioEditPort"));
        const long n = PortNumber(port);
        if (port.empty() || n < 1 || n > 65535) {
            ShowAdvancedPanel();
            return Refuse("ncRadioEditPort", port.empty() ? LangStr(kTxtLocalPortEmpty) : LangStr(kTxtLocalPortRange),
                          true);
        }
        r.NvrPort = uint16_t(n);
    }
    if (remoteLogin && r.AddrTypeRemote == 0) {
        const std::string port = NoSpaces(TextOf("ncRemotePortEdit"));
        if (port.empty()) return Refuse("ncRemotePortEdit", LangStr(kTxtRemotePortEmpty), true);
        CControlUI* edit = m_PaintManager.FindControl("ncRemotePortEdit");
        const long n = PortNumber(port);
        if (edit && edit->IsVisible() && (n < 1 || n > 65535))
            return Refuse("ncRemotePortEdit", LangStr(kTxtRemotePortRange), true);
    }
    if (r.IsUseSocks5 == 1 && remoteLogin) {
        const auto panel = [this](const char* control, const char* text, bool emptied = false) {
            ShowAdvancedPanel();
            return Refuse(control, text, emptied);
        };
        auto* ip = Ctl<CDuiIPAddress>("UseOtherServerEdit");
        if (!ip || ip->GetIP() == 0) return panel("UseOtherServerEdit", LangStr(kTxtProxyAddrEmpty));
        const std::string port = NoSpaces(TextOf("UseOtherPortEdit"));
        if (port.empty()) return panel("UseOtherPortEdit", LangStr(kTxtProxyPortEmpty), true);
        if (const long n = PortNumber(port); n < 1 || n > 65535)
            return panel("UseOtherPortEdit", LangStr(kTxtProxyPortRange), true);
        if (NoSpaces(TextOf("UseOtherUserNameEdit")).empty())
            return panel("UseOtherUserNameEdit", LangStr(kTxtProxyUserEmpty));
        if (NoSpaces(TextOf("UseOtherPasswordEdit")).empty())
            return panel("UseOtherPasswordEdit", LangStr(kTxtProxyPwdEmpty));
    }
    if (NoSpaces(TextOf("ncNameEdit")).empty()) return Refuse("ncNameEdit", LangStr(kTxtNameEmpty), true);
    if (r.IsSavNvrUserName == 1 && TextOf("ncUserNameEdit").empty())
        return Refuse("ncUserNameEdit", LangStr(kTxtUserEmpty), true);
    if (r.IsSavNvrPwd == 1 && TextOf("ncPasswordEdit").empty())
        return Refuse("ncPasswordEdit", LangStr(kTxtPwdEmpty), true);
    constexpr bool kPanel = true;
    if (!remoteLogin && r.AddrType == 0 && !HostAddressPasses("ncRadioEditIP", kPanel, kWarnStyle)) return false;
    if (!remoteLogin && r.AddrType == 1) {
        const std::string addr = Field(r.NvrAddr);
        if (!m_env.resolve || m_env.resolve(addr.substr(0, addr.find(':'))).empty()) {
            ShowAdvancedPanel();
            return Refuse("ncLocalURLEdit", LangStr(kTxtUnreachable), false, kWarnStyle);
        }
    }
    if (remoteLogin && r.AddrTypeRemote == 0 && !HostAddressPasses("ncRemoteIPEdit", !kPanel, kWarnStyle)) return false;
    // A P2P entry is reached by its id: its old remote address is not resolved.
    if (remoteLogin && r.AddrTypeRemote == 1) {
        std::string addr = NoSpaces(TextOf("ncRemoteURLEdit"));
        if (HasPrefix(addr)) addr = addr.substr(kHttpLen);
        Store(r.NvrAddrRemote, addr);
        const std::string host = addr.substr(0, addr.find(':'));
        if (!PortPartValid(addr) || !m_env.resolve || m_env.resolve(host).empty())
            return Refuse("ncRemoteURLEdit", LangStr(kTxtUnreachable), false, kWarnStyle);
    }
    if (r.IsUseSocks5 == 1 && remoteLogin && !HostAddressPasses("UseOtherServerEdit", kPanel, kWarnIcon)) return false;
    return true;
}
