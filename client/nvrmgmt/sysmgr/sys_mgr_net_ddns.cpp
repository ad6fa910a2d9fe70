/*
 * Lets the user view and edit one NVR's dynamic DNS settings in a modal window. InitWindow fills
 * the controls from three byte records: m_tNetParam with the Oray account and the common choices,
 * m_tDdnsCfg for the other name-and-password providers, and m_tDynPointCfg. The handlers bound in
 * the constructor write each edit straight into its record, and ShowProvider picks the visible
 * rows and the record that feeds them. State notices from the NVR arrive as window messages and
 * refresh the same rows. The settings are not sent from here: closing just reports OK or cancel.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_net_ddns.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/multi_line_label.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_shell.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_ddns;
using sysmgr_net::G;
using sysmgr_net::InAny;

namespace {

constexpr WPARAM kClosedOk = 1, kClosedCancel = 2;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
// Stored text is one byte shorter than its field, which leaves room for the closing zero.
constexpr int kEditChars = 32, kStoredChars = int(kTextLen) - 1;
// 12816 is 0x3210 and 12819 is 0x3213, so CheckInput changes its rules at the versions where
// ProviderList first offers more than Oray.
constexpr uint16_t kNewFamilyFrom = 12816, kOtherFrom = 12819;
constexpr int kLanguageEnglish = 3;
constexpr size_t kWordMax = 255;
// These tags follow the tags 0 to 2, which FillAddressList gives the NVR's own three addresses.
constexpr uint8_t kNatTag = 3, kPppoeTag = 4, kOtherTag = 5;
constexpr char kDefaultSixthProvider[] = "freedns.afraid.org";
constexpr char kDefaultOrayApplyPage[] = "https://www.oray.com/";

// The addresses the NVR is still finding; such a state is not shown.
bool StillFindingAddress(const char* status) {
    return std::strcmp(status, "获取ClientIP") == 0 || std::strcmp(status, "Get ClientIP") == 0;
}

// Reads a text field that may lack its closing zero: at most len - 1 bytes are taken.
std::string TextAt(const uint8_t* rec, size_t at, size_t len = kTextLen) {
    const char* p = reinterpret_cast<const char*>(rec + at);
    return std::string(p, strnlen(p, len - 1));
}

// Clears the whole field first, so a shorter text leaves no remains of a longer one, and copies at
// most len - 1 bytes to keep a closing zero.
void PutText(uint8_t* rec, size_t at, const std::string& text, size_t len = kTextLen) {
    std::memset(rec + at, 0, len);
    std::memcpy(rec + at, text.data(), std::min(text.size(), len - 1));
}

std::string Dotted(uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return text;
}

bool Alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The Oray account name's rules; 0 when it passes.
CTextNo CheckOrayUser(const std::string& u, bool below) {
    // The empty test has to come first, since later tests read the first and last character.
    // "abcd" is too short, "ab--cd" and "home-" fail on the hyphens, "12345" on being all digits,
    // and "home-1" passes.
    if (u.empty()) return TextNo(29081);
    if (u.size() < 5) return TextNo(29082);
    if (below && u.size() > 16) return TextNo(29083);
    if (!Alnum(u[0])) return TextNo(29084);
    if (u.find("--") != std::string::npos || u.back() == '-') return TextNo(29085);
    if (!std::all_of(u.begin(), u.end(), [](char c) { return Alnum(c) || c == '-'; })) return TextNo(29086);
    if (std::all_of(u.begin(), u.end(), [](char c) { return c >= '0' && c <= '9'; })) return TextNo(29087);
    return CTextNo();
}

bool SpawnOpener(const std::string& page) {
    // The desktop's opener hands the page to the browser; the process layer starts and reaps it.
    return reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) >
           32;
}

CDuiIPAddress* IpOf(CControlUI* c) {
    return c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
}

}  // namespace

// Lists the providers that a type and version offer, each with the tag that is stored at kTypeAt.
// Oray comes first in all cases.
std::vector<std::pair<std::string, uint8_t>> sysmgr_ddns::ProviderList(int t, uint16_t v, const std::string& sixth) {
    std::vector<std::pair<std::string, uint8_t>> list = {{LangStr(20238), kOray}};
    if (InAny(t, {G::A, G::B, G::K})) {
        if (v < kNewFamilyFrom) return list;
        list.insert(list.end(), {{"DynDNS", kDynDns}, {"No-IP", kNoIp}, {"DynPoint", kDynPoint}});
        if (IsTypeInGroup(G::K, t)) list.push_back({sixth, kSixth});
        list.push_back({"ChangeIP", kChangeIp});
        return list;
    }
    if (v >= 0x3213) list.push_back({"DynDNS", kDynDns});
    // The upper bound keeps DynPoint from appearing twice, as the next line adds it again after
    // No-IP. Version 0x3215 gives Oray, DynDNS, DynPoint; 0x3218 gives Oray, DynDNS, No-IP,
    // DynPoint, ChangeIP.
    if (v >= 0x3214 && v <= 0x3217) list.push_back({"DynPoint", kDynPoint});
    if (v >= 0x3218) list.insert(list.end(), {{"No-IP", kNoIp}, {"DynPoint", kDynPoint}, {"ChangeIP", kChangeIp}});
    return list;
}

bool sysmgr_ddns::OrayOnly(int t) { return t >= 36 && t <= 46; }

// Returns the text of the first refusal, or 0 when the input passes. The two flags say which edit
// the text belongs beside; with both false it is the name edit.
CTextNo sysmgr_ddns::CheckInputValues(uint8_t provider, bool atThreshold, const std::string& u, const std::string& p,
                                      const std::string& d, bool* besideDevice, bool* besidePassword) {
    *besideDevice = *besidePassword = false;
    if (provider == kOray) {
        if (CTextNo text = CheckOrayUser(u, !atThreshold)) return text;
    } else if (provider == kDynPoint && atThreshold) {
        *besideDevice = true;
        // For DynPoint at the threshold, the device name is checked instead of name and password:
        // 4 to 20 letters and digits. Below the threshold DynPoint is checked by name and password
        // like the rest.
        if (d.size() < 4 || d.size() > 20) return TextNo(61120);
        if (!std::all_of(d.begin(), d.end(), Alnum)) return TextNo(29106);
        *besideDevice = false;
        return CTextNo();
    } else if (u.empty()) {
        return atThreshold ? TextNo(29081) : TextNo(29089);
    }
    *besidePassword = p.empty();
    return p.empty() ? TextNo(29088) : CTextNo();
}

// One state for each possible index, kept for the life of the process, so a window opened later
// shows the last state received. It starts as zeros, which ShowProvider reads as offline.
uint8_t* sysmgr_ddns::StoredState(uint8_t nvrIndex) {
    static uint8_t states[256][kStateLen];
    return states[nvrIndex];
}

CNcSysMgrNetDdnsCfg::CNcSysMgrNetDdnsCfg(uint8_t nvrIndex)
    : m_byNvrIndex(nvrIndex),
      m_strSixthProvider(kDefaultSixthProvider),
      m_strOrayApplyPage(kDefaultOrayApplyPage),
      m_fnOpenPage(SpawnOpener) {
    for (const char* edit : {"netddnseditdnsdomain", "netddnsname", "netddnspwd", "netdynpointserveredit",
                             "netdynpointdeviceedit", "netddnseditserverdomain"})
        On(uinotify::kEnTextchanged, edit, [this, edit](TNotifyUI&) { OnText(edit); });
    On(uinotify::kIpFiledChanged, "netddnsipaddrserveraddress", [this](TNotifyUI&) {
        if (CDuiIPAddress* ip = IpOf(m_PaintManager.FindControl("netddnsipaddrserveraddress")))
            StoreBe32(m_tDdnsCfg + kServerAddrAt, ip->GetIP());
        m_bChanged = true;
    });
    On(uinotify::kBnClick, "netddnscheckfree", [this](TNotifyUI&) {
        if (auto* c = Ctl<CCheckButtonUI>("netddnscheckfree")) m_tNetParam[kFreeAt] = c->GetCheck() ? 1 : 0;
        m_bChanged = true;
    });
    On(uinotify::kCbnItemselect, "netddnscmbdomainip", [this](TNotifyUI&) {
        auto* combo = Ctl<CComboUI>("netddnscmbdomainip");
        if (!combo || combo->GetCurSel() < 0) return;
        // The tag is stored, not the row, because FillAddressList leaves out zero addresses. If
        // the first address is zero and the second is set, row 0 is the second one, with tag 1.
        m_tNetParam[kIpSelectAt] = uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
        m_bChanged = true;
    });
    On(uinotify::kCbnItemselect, "netddnstype", [this](TNotifyUI&) {
        auto* combo = Ctl<CComboUI>("netddnstype");
        if (combo && combo->GetCurSel() >= 0)
            m_tNetParam[kTypeAt] = uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
        ShowProvider();
        m_bChanged = m_bProviderChanged = true;
    });
    On(uinotify::kBnClick, "netddnscheckddns", [this](TNotifyUI&) {
        auto* c = Ctl<CCheckButtonUI>("netddnscheckddns");
        const uint8_t on = c && c->GetCheck() ? 1 : 0;
        SetDdnsEnabled(on != 0);
        // The switch is written to all three records so that they agree whichever provider is
        // chosen.
        m_tNetParam[kSwitchAt] = m_tDdnsCfg[kCfgSwitchAt] = m_tDynPointCfg[kDpSwitchAt] = on;
        m_bChanged = true;
    });
    // Both options share one handler that looks at the help option alone, so the outcome does not
    // depend on which of them sends its notice.
    for (const char* option : {"netddnsoptorayhelp", "netddnsoptorayinfo"})
        On(uinotify::kOpnSelectchanged, option, [this](TNotifyUI&) {
            auto* help = Ctl<COptionUI>("netddnsoptorayhelp");
            const bool showHelp = help && help->IsSelected();
            SetShown("horddnsoray", showHelp);
            SetShown("horddnsinfo", !showHelp);
        });
    On(uinotify::kBnClick, "idok", [this](TNotifyUI&) {
        if (CheckInput()) CloseWith(kClosedOk);
    });
    // Skips the check. Edits are already in the records by now and this handler does not undo
    // them, so the caller has to go by the returned result.
    On(uinotify::kBnClick, "idcancel", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "netddnslinkorayapplylink", [this](TNotifyUI&) { OpenOrayApplyPage(); });
    // The title-bar close keeps the changes as OK does, so it runs OK's check first.
    On(uinotify::kBnClick, "netddnsclosebtn", [this](TNotifyUI&) {
        if (CheckInput()) CloseWith(kClosedOk);
    });
}

// Returns the result of the modal run; a window that cannot be created counts as cancelled.
UINT CNcSysMgrNetDdnsCfg::Run(HWND owner) {
    if (!Create(owner, "SysMgrNetDdnsCfg", kWindowStyle, 0, 0, 0, 200, 200)) return UINT(kClosedCancel);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

CControlUI* CNcSysMgrNetDdnsCfg::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    if (pstrClass && strcasecmp(pstrClass, "MultiLineLabel") == 0) return new CMultiLineLabelUI;
    return nullptr;
}

bool CNcSysMgrNetDdnsCfg::NvrVersionAndType(uint16_t* version, int* type) const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    *version = uint16_t(nvr->GetNvrVersion());
    *type = nvr->GetNvrType();
    return true;
}

// Order matters: each list is filled before its stored tag is selected, and ShowProvider follows
// because it takes the provider from the list.
void CNcSysMgrNetDdnsCfg::InitWindow() {
    // An index outside 1 to 128 ends here with nothing registered, so WM_DESTROY has nothing to
    // undo.
    IUikitNvr* nvr = m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr;
    if (!nvr) return;
    // Registers the window with the NVR; the handle is kept apart so that WM_DESTROY can withdraw
    // exactly this registration.
    nvr->SetWnd(m_hWnd);
    m_hRegistered = m_hWnd;
    m_pTip = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
    FillProviderList();
    SelectTag("netddnstype", m_tNetParam[kTypeAt]);
    for (const char* edit : {"netddnsname", "netddnspwd"})
        if (auto* e = Ctl<CEditUI>(edit)) e->SetMaxChar(kEditChars);
    if (auto* e = Ctl<CEditUI>("netddnspwd")) e->SetPasswordMode(true);
    SetTextOf("netddnseditdnsdomain", TextAt(m_tNetParam, kDomainAt).c_str());
    SetTextOf("netddnsname", TextAt(m_tNetParam, kUserAt).c_str());
    SetTextOf("netddnspwd", TextAt(m_tNetParam, kPasswordAt).c_str());
    if (auto* c = Ctl<CCheckButtonUI>("netddnscheckfree")) c->SetCheck(m_tNetParam[kFreeAt] != 0);
    FillAddressList(0);
    SelectTag("netddnscmbdomainip", m_tNetParam[kIpSelectAt]);
    SetShown("horddnsoray", true);
    ShowProvider();
    SetDdnsEnabled(m_tNetParam[kSwitchAt] != 0);
    if (OrayOnly(nvr->GetNvrType())) {
        if (auto* combo = Ctl<CComboUI>("netddnstype")) {
            combo->RemoveAll();
            auto* item = new CListLabelElementUI;
            item->SetText(LangStr(20238));
            item->SetTag(kOray);
            combo->Add(item);
            combo->SelectItem(0);
        }
    }
    // Filling the edits can run OnText, which marks a change, so the mark is cleared once the
    // filling is done.
    m_bChanged = false;
    ReadNvrState();
}

// The state request (its answer comes as the NVR's notice) and the NAT block wait for the
// NVR, which may take its whole time-out: they go out in the NVR's lane and the window takes
// no input meanwhile. The NAT address joins the list when it comes.
void CNcSysMgrNetDdnsCfg::ReadNvrState() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return;
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(m_byNvrIndex);
    // The outer function does the waiting; the function it returns applies the result to the
    // window. The address is captured by value because nat is gone by then.
    const bool asked = m_pAsker->Ask([this, nvr]() -> CNvrAsker::Answer {
        if (INVRDisp* disp = nvr->Dispatcher())
            if (disp->GetDDnsState() != 0) UikitLogInfo("(CDlgNvrCfgDdns)取得DDNS信息失败\n");
        std::vector<uint8_t> nat(kNatReadLen, 0);
        // Byte 0 equal to 1 means behind NAT, with the address in the next four bytes, highest
        // first. A failed read ends as 0, the same as no NAT.
        const bool behindNat = nvr->GetSystemParam(kNatBlock, nat.data(), kNatLen) == 0 && nat[0] == 1;
        const uint32_t natAddr = behindNat ? LoadBe32(nat.data() + 1) : 0;
        return [this, natAddr] { TakeNatAddress(natAddr); };
    });
    // The window is disabled just when the request was taken, since TakeNatAddress, which enables
    // it again, would otherwise not come.
    if (asked) ::EnableWindow(m_hWnd, FALSE);
}

// The window is enabled before the test for 0, so it also takes input again when there is no NAT
// address.
void CNcSysMgrNetDdnsCfg::TakeNatAddress(uint32_t natAddr) {
    ::EnableWindow(m_hWnd, TRUE);
    if (natAddr == 0) return;
    // The stored choice may be the NAT address, which only now has its entry.
    const bool changed = m_bChanged;
    // Kept and written back below, because selecting a row can run the handler that overwrites the
    // byte and marks a change.
    const uint8_t chosen = m_tNetParam[kIpSelectAt];
    FillAddressList(natAddr);
    SelectTag("netddnscmbdomainip", chosen);
    m_tNetParam[kIpSelectAt] = chosen;
    m_bChanged = changed;
}

void CNcSysMgrNetDdnsCfg::FillProviderList() {
    auto* combo = Ctl<CComboUI>("netddnstype");
    uint16_t v = 0;
    int t = 0;
    if (!combo || !NvrVersionAndType(&v, &t)) return;
    combo->RemoveAll();
    for (const auto& [text, tag] : ProviderList(t, v, m_strSixthProvider)) {
        auto* item = new CListLabelElementUI;
        item->SetText(text.c_str());
        item->SetTag(tag);
        combo->Add(item);
    }
}

void CNcSysMgrNetDdnsCfg::SelectTag(const char* name, uint8_t tag) {
    auto* combo = Ctl<CComboUI>(name);
    if (!combo) return;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemAt(i)->GetTag() == tag) {
            combo->SelectItem(i);
            return;
        }
}

// Zero addresses are skipped, but the label and tag keep the original number: with just the second
// address empty, the rows are NVR_IP1 with tag 0 and NVR_IP3 with tag 2. The PPPoE row and the
// last row are added in any case.
void CNcSysMgrNetDdnsCfg::FillAddressList(uint32_t natAddr) {
    auto* combo = Ctl<CComboUI>("netddnscmbdomainip");
    if (!combo) return;
    combo->RemoveAll();
    const auto add = [combo](const std::string& text, uint8_t tag) {
        auto* item = new CListLabelElementUI;
        item->SetText(text.c_str());
        item->SetTag(tag);
        combo->Add(item);
    };
    char line[64];
    for (int j = 0; j < 3; ++j) {
        const uint32_t a = LoadBe32(m_tNetParam + size_t(j) * kIpEntryLen);
        if (a == 0) continue;
        std::snprintf(line, sizeof line, "NVR_IP%d:%s", j + 1, Dotted(a).c_str());
        add(line, uint8_t(j));
    }
    if (natAddr != 0) {
        std::snprintf(line, sizeof line, "NVR_NATIP:%s", Dotted(natAddr).c_str());
        add(line, kNatTag);
    }
    std::snprintf(line, sizeof line, "NVR_PPPoEIP:%s", Dotted(LoadBe32(m_tNetParam + kPppoeIpAt)).c_str());
    add(line, kPppoeTag);
    add(LangStr(9330), kOtherTag);
}

void CNcSysMgrNetDdnsCfg::ShowRows(std::initializer_list<const char*> names, bool shown) {
    for (const char* name : names) SetShown(name, shown);
}

// Picks the visible rows and their texts from the tag of the selected provider. It also writes:
// showing Oray resets the stored address choice and domain.
void CNcSysMgrNetDdnsCfg::ShowProvider() {
    auto* combo = Ctl<CComboUI>("netddnstype");
    if (!combo || combo->GetCurSel() < 0) return;
    const uint8_t tag = uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
    const auto dynPointRows = {"hordynpointserver", "hordynpointdevice", "hordynpointstate", "hordynpointalldomain"};
    if (tag == kOray) {
        SetShown("netddnshorserverinfo", false);
        if (auto* ip = Ctl<CComboUI>("netddnscmbdomainip"); ip && ip->GetCount() > 0) ip->SelectItem(0);
        m_tNetParam[kIpSelectAt] = 0;
        SetTextOf("netddnseditdnsdomain", "");
        std::memset(m_tNetParam + kDomainAt, 0, kTextLen);
        // Oray's name and password live in m_tNetParam, those of the other name-and-password
        // providers in m_tDdnsCfg; OnText makes the same split.
        SetTextOf("netddnsname", TextAt(m_tNetParam, kUserAt).c_str());
        SetTextOf("netddnspwd", TextAt(m_tNetParam, kPasswordAt).c_str());
        const uint8_t* state = StoredState(m_byNvrIndex);
        const std::string status = TextAt(state, kStatusAt, kStatusLen);
        // An empty status, as before the first notice, is shown as offline. While the NVR is still
        // finding an address, the label keeps its text.
        if (status.empty()) {
            UikitLogInfo("m_strDDnsDetail = %s (为空，显示离线:)\n", status.c_str());
            SetTextOf("netddnslabeloraystat", LangStr(20231));
        } else {
            UikitLogInfo("m_strDDnsDetail = %s (有信息，直接显示)\n", status.c_str());
            if (status == "更新成功" || status == "Update Ok")
                SetTextOf("netddnslabeloraystat", LangStr(20232));
            else if (status == "update")
                SetTextOf("netddnslabeloraystat", LangStr(9331));
            else if (!StillFindingAddress(status.c_str()))
                SetTextOf("netddnslabeloraystat", status.c_str());
        }
        if (status == LangStr(28016) || status == LangStr(28017))
            SetTextOf("netddnslabeltype", LoadLe32(state + kAccountFlagAt) == 0 ? LangStr(20233) : LangStr(20234));
        else
            SetTextOf("netddnslabeltype", "");
        const std::string account = TextAt(state, 0, kAccountLen);
        FillOrayInfo(account.find(LangStr(9331)) != std::string::npos ? std::string() : account);
        ShowRows({"hordomain", "horddnsinfo"}, false);
        ShowRows(dynPointRows, false);
        ShowRows({"hororayoption", "horddnsoray", "horddnsname", "horddnspwd", "horddnsstate"}, true);
        if (auto* help = Ctl<COptionUI>("netddnsoptorayhelp")) help->Selected(true);
        ShowRows({"netddnslabelinfo", "netddnslabeloraystat", "netddnslabeltype"}, true);
        SetTextOf("netddnslabelname", LangStr(20229));
        SetTextOf("netddnslabelpwd", LangStr(20230));
    } else if (tag == kDynPoint) {
        SetShown("netddnshorserverinfo", false);
        SetTextOf("netdynpointserveredit", TextAt(m_tDynPointCfg, kDpServerAt).c_str());
        SetTextOf("netdynpointdeviceedit", TextAt(m_tDynPointCfg, kDpDeviceAt).c_str());
        ShowDynPointState();
        ShowRows({"hordomain", "hororayoption", "horddnsoray", "horddnsinfo", "netddnslabeloraystat",
                  "netddnslabelinfo", "horddnsname", "horddnspwd", "horddnsstate"},
                 false);
        ShowRows(dynPointRows, true);
    } else {
        SetShown("netddnshorserverinfo", true);
        SetTextOf("netddnsname", TextAt(m_tDdnsCfg, kCfgUserAt).c_str());
        SetTextOf("netddnspwd", TextAt(m_tDdnsCfg, kCfgPasswordAt).c_str());
        if (CDuiIPAddress* ip = IpOf(m_PaintManager.FindControl("netddnsipaddrserveraddress"))) {
            const uint32_t a = LoadBe32(m_tDdnsCfg + kServerAddrAt);
            ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
            ip->Invalidate();
        }
        SetTextOf("netddnseditserverdomain", TextAt(m_tDdnsCfg, kServerDomainAt).c_str());
        ShowRows({"hordomain", "hororayoption", "horddnsoray", "horddnsinfo", "horddnsstate", "netddnslabeloraystat",
                  "netddnslabelinfo"},
                 false);
        ShowRows(dynPointRows, false);
        ShowRows({"horddnsname", "horddnspwd"}, true);
    }
}

// States 0 to 5 index the table, 6 and 7 need a value put into their text, and any other state
// leaves the label as it was.
void CNcSysMgrNetDdnsCfg::ShowDynPointState() {
    const std::string server = TextAt(m_tDynPointCfg, kDpServerAt), device = TextAt(m_tDynPointCfg, kDpDeviceAt);
    SetTextOf("netdynpointalldomainlabel", (server + "/" + device).c_str());
    static const CTextNo kStateTexts[] = {TextNo(20231), TextNo(20232), TextNo(20236),
                                          TextNo(20235), TextNo(28020), TextNo(28055)};
    // This number is little-endian, unlike the addresses, which are stored highest byte first.
    const uint32_t state = LoadLe32(m_tDynPointCfg + kDpStateAt);
    char line[512];
    if (state < std::size(kStateTexts)) {
        SetTextOf("netdynpointstatelabel", LangStrOf(kStateTexts[state]));
    } else if (state == 6) {
        std::snprintf(line, sizeof line, LangStr(28056), TextAt(m_tDynPointCfg, kDpTextAt).c_str());
        SetTextOf("netdynpointstatelabel", line);
    } else if (state == 7) {
        std::snprintf(line, sizeof line, LangStr(28057), TextOf("netdynpointserveredit").c_str());
        SetTextOf("netdynpointstatelabel", line);
    }
}

// Splits the text at spaces into list rows, dropping empty words and those with text 20235 or the
// update wording. Text that does not fit m_achOrayInfo is cut, and a zero byte ends it.
void CNcSysMgrNetDdnsCfg::FillOrayInfo(const std::string& text) {
    auto* list = Ctl<CListUI>("netddnsinfo");
    if (!list) return;
    list->RemoveAll();
    std::memset(m_achOrayInfo, 0, sizeof m_achOrayInfo);
    std::memcpy(m_achOrayInfo, text.data(), std::min(text.size(), sizeof m_achOrayInfo - 1));
    const std::string all(m_achOrayInfo);
    size_t at = 0;
    while (at < all.size()) {
        // find gives npos when no space is left, and min turns that into the end of the text.
        // "a.com  b.com" yields "a.com", an empty word and "b.com".
        const size_t end = std::min(all.find(' ', at), all.size());
        const std::string word = all.substr(at, std::min(end - at, kWordMax));
        at = end + 1;
        if (word.empty() || word.find(LangStr(20235)) != std::string::npos ||
            word.find("停止更新") != std::string::npos || word.find("更新") != std::string::npos)
            continue;
        auto* row = new CListTextElementUI;
        // The row joins the list before its text is set, because a DuiLib text row takes its
        // columns from the owning list.
        list->Add(row);
        row->SetText(0, word.c_str());
    }
}

// The switch box is not among the names, so DDNS can be turned on again. The child controls of
// verddnsoray are set one by one.
void CNcSysMgrNetDdnsCfg::SetDdnsEnabled(bool on) {
    if (auto* c = Ctl<CCheckButtonUI>("netddnscheckddns")) c->SetCheck(on);
    for (const char* name :
         {"netddnslabelinfo", "hororayoption", "netddnsoptorayinfo", "horddnsinfo", "netddnscmbdomainip",
          "netddnseditdnsdomain", "netddnspwd", "netddnsname", "netddnseditserverdomain", "netddnsipaddrserveraddress",
          "netddnscheckfree", "netddnstype", "netdynpointserveredit", "netdynpointdeviceedit"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
    if (auto* box = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl("verddnsoray")))
        for (int i = 0; i < box->GetCount(); ++i) box->GetItemAt(i)->SetEnabled(on);
}

// Writes an edit into its record as it changes. Name and password go to the record that fits the
// selected provider, so with no provider selected they are not stored.
void CNcSysMgrNetDdnsCfg::OnText(const char* edit) {
    const std::string text = TextOf(edit).substr(0, kStoredChars);
    auto* combo = Ctl<CComboUI>("netddnstype");
    const int sel = combo ? combo->GetCurSel() : -1;
    const bool oray = sel >= 0 && combo->GetItemAt(sel)->GetTag() == kOray;
    if (std::strcmp(edit, "netddnseditdnsdomain") == 0) {
        PutText(m_tNetParam, kDomainAt, text);
    } else if (std::strcmp(edit, "netddnsname") == 0 || std::strcmp(edit, "netddnspwd") == 0) {
        if (sel < 0) return;
        const bool user = std::strcmp(edit, "netddnsname") == 0;
        PutText(oray ? m_tNetParam : m_tDdnsCfg,
                oray ? (user ? kUserAt : kPasswordAt) : (user ? kCfgUserAt : kCfgPasswordAt), text);
    } else if (std::strcmp(edit, "netdynpointserveredit") == 0) {
        PutText(m_tDynPointCfg, kDpServerAt, text);
    } else if (std::strcmp(edit, "netdynpointdeviceedit") == 0) {
        PutText(m_tDynPointCfg, kDpDeviceAt, text);
    } else {
        // Of the edits bound in the constructor, just netddnseditserverdomain is left here. A new
        // edit needs its own branch above, or it would overwrite the server domain.
        PutText(m_tDdnsCfg, kServerDomainAt, text);
    }
    m_bChanged = true;
}

void CNcSysMgrNetDdnsCfg::ShowError(const char* text, const char* beside) {
    if (!m_pTip) return;
    m_pTip->SetText(text);
    m_pTip->ShowBeside(m_PaintManager.FindControl(beside));
    m_pTip->SetVisible(true);
}

// Returns true, letting the window close, when the input passes and also when DDNS is off or the
// NVR is no longer known.
bool CNcSysMgrNetDdnsCfg::CheckInput() {
    auto* box = Ctl<CCheckButtonUI>("netddnscheckddns");
    if (!box || !box->GetCheck()) return true;
    uint16_t v = 0;
    int t = 0;
    if (!NvrVersionAndType(&v, &t)) return true;
    auto* combo = Ctl<CComboUI>("netddnstype");
    const uint8_t tag =
        combo && combo->GetCurSel() >= 0 ? uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag()) : uint8_t(0);
    // The limit depends on the type: version 12817 is past it for groups A, B and K but not for
    // other types.
    const bool atThreshold = v >= (InAny(t, {G::A, G::B, G::K}) ? kNewFamilyFrom : kOtherFrom);
    bool device = false, password = false;
    const CTextNo text = CheckInputValues(tag, atThreshold, TextOf("netddnsname"), TextOf("netddnspwd"),
                                          TextOf("netdynpointdeviceedit"), &device, &password);
    if (!text) return true;
    ShowError(LangStrOf(text), device ? "netdynpointdeviceedit" : password ? "netddnspwd" : "netddnsname");
    return false;
}

// The message carries two state records in a row, and the second is used when the language is
// English. The NVR index is the low byte of the high word: 0x00050000 has result 0 and stores the
// state of NVR 5.
void CNcSysMgrNetDdnsCfg::OnDdnsStateNotify(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0 || !lParam) return;
    const auto* records = reinterpret_cast<const uint8_t*>(lParam);
    const uint8_t* rec = records + (CPaintManagerUI::GetLanguage() == kLanguageEnglish ? kStateLen : 0);
    if (StillFindingAddress(TextAt(rec, kStatusAt, kStatusLen).c_str())) return;
    if (!UikitNvr(m_byNvrIndex)) return;
    std::memcpy(StoredState(uint8_t((wParam >> 16) & 0xFF)), rec, kStateLen);
    ShowProvider();
}

// The record is a block number, a little-endian length in bytes 1 and 2, and the data from byte 3.
void CNcSysMgrNetDdnsCfg::OnParamChangeNotify(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != 0 || !lParam) return;
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    if (rec[0] != kDynPointBlock) return;
    const uint16_t len = LoadLe16(rec + 1);
    // The length must match exactly, since the copy below takes kDynPointLen bytes regardless.
    if (len != kDynPointLen) {
        UikitLogInfo("NVR_CONFIG_DYNPOINT参数结构体的长度不对.\n");
        return;
    }
    std::memcpy(m_tDynPointCfg, rec + 3, kDynPointLen);
    ShowDynPointState();
}

void CNcSysMgrNetDdnsCfg::OpenOrayApplyPage() {
    // An empty page, an absent opener and a failed start all end in this log line.
    if (m_strOrayApplyPage.empty() || !m_fnOpenPage || !m_fnOpenPage(m_strOrayApplyPage))
        UikitLogError("[DDNS]点击打开浏览器失败,Error Code:%d\n", 0);
}

// The provider list is built again in the new language and the selection put back by row, which
// works because the same NVR gives the same order.
LRESULT CNcSysMgrNetDdnsCfg::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    auto* combo = Ctl<CComboUI>("netddnstype");
    const int sel = combo ? combo->GetCurSel() : -1;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (combo && nvr) {
        FillProviderList();
        if (OrayOnly(nvr->GetNvrType())) {
            combo->RemoveAll();
            auto* item = new CListLabelElementUI;
            item->SetText(LangStr(20238));
            item->SetTag(kOray);
            combo->Add(item);
        }
        if (sel >= 0 && sel < combo->GetCount()) combo->SelectItem(sel, false);
        ShowProvider();
    }
    bHandled = TRUE;
    return 0;
}

LRESULT CNcSysMgrNetDdnsCfg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DDNS_STATE_NTY) {
        OnDdnsStateNotify(wParam, lParam);
        return 0;
    }
    if (uMsg == WM_NCLIB_NVR_PAR_CHA_NTY) {
        OnParamChangeNotify(wParam, lParam);
        return 0;
    }
    // The registration is withdrawn once, with the handle kept by InitWindow; the message still
    // goes on to the base class.
    if (uMsg == WM_DESTROY && m_hRegistered) {
        if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) nvr->UnSetWnd(m_hRegistered);
        m_hRegistered = nullptr;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
