#include "client/nvrmgmt/sysmgr/sys_mgr_standby.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "client/core/nc_global.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_standby;

namespace {

constexpr int kConnStateFirst = 20720, kConnStateLast = 20727, kConnStates = 8;
constexpr int kRoleTexts[] = {20718, 20719};
constexpr uint32_t kRoleTags[] = {kWorking, kStandby};
constexpr struct {
    uint8_t state;
    CTextNo text;
} kMasterStates[] = {{2, TextNo(20728)}, {3, TextNo(20729)}, {4, TextNo(20730)}};
constexpr int kNumberLow = 1, kNumberHigh = kMasterCount, kBackerLow = 1, kBackerHigh = 255;
constexpr int kRangeText = 238, kZeroAddressText = 29017, kStandbyAddressLabel = 61198, kSavedText = 29112;
constexpr int kNotReadText = 65102;
constexpr size_t kUserMax = sizeof(TNvrN1Param::szUser) - 1, kPasswordMax = sizeof(TNvrN1Param::szPassword) - 1;

// The controls enabled with the switch.
const char* const kSwitched[] = {"ModeComboHotstandby",         "MasterIDEdit",       "MasterBackIpAdress",
                                 "MasterLoginBackPasswordEdit", "BackerIntervalEdit", "BackerTimesEdit",
                                 "BackerMasterInfoList"};
// The edits whose typing is a change.
const char* const kEdits[] = {"MasterIDEdit", "MasterLoginBackPasswordEdit", "BackerIntervalEdit", "BackerTimesEdit"};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}
std::string Decimal(uint32_t v) { return std::to_string(v); }
void CopyText(char* to, size_t max, const char* from) {
    std::memset(to, 0, max + 1);
    std::strncpy(to, from, max);
}

}  // namespace

namespace sysmgr_standby {

CTextNo ConnStateText(uint8_t state) {
    return state >= 1 && state <= kConnStates ? TextNoIn(kConnStateFirst, kConnStateLast, state - 1) : CTextNo();
}

CTextNo MasterStateText(uint8_t state) {
    for (const auto& s : kMasterStates)
        if (s.state == state) return s.text;
    return CTextNo();
}

std::string ConnTimeText(uint32_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d h %d min", int(seconds / 3600), int(seconds % 3600 / 60));
    return text;
}

}  // namespace sysmgr_standby

CNcSysMgrStandby::CNcSysMgrStandby(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips,
                                   std::string loginUser)
    : INvrDataPage("hotstandbyparam", owner, nvrIndex),
      m_pTips(tips),
      m_sLoginUser(std::move(loginUser)),
      m_listAsker(nvrIndex),
      m_load(owner, "hotstandbyparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

CNcSysMgrStandby::~CNcSysMgrStandby() {
    if (m_bTimer && m_pOwner)
        if (CControlUI* c = Find("EnableModeCheckHotstandby")) m_pOwner->KillTimer(c, kListTimerId);
}

CCheckButtonUI* CNcSysMgrStandby::Switch() const {
    CControlUI* c = Find("EnableModeCheckHotstandby");
    return c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
}

bool CNcSysMgrStandby::InitPage() {
    auto* combo = static_cast<CComboUI*>(Find("ModeComboHotstandby"));
    if (!combo) return false;
    m_bFilling = true;
    combo->RemoveAll();
    for (size_t i = 0; i < std::size(kRoleTexts); ++i) {
        auto* item = new CListLabelElementUI;
        char ref[32];
        std::snprintf(ref, sizeof ref, "StrNum='%d'", kRoleTexts[i]);
        item->SetText(ref);
        item->SetTag(kRoleTags[i]);
        combo->Add(item);
    }
    combo->SelectItem(0, false);
    // The login user is a setting: the label shows it and the save writes it.
    if (CControlUI* user = Find("MasterLoginBackUserLable")) user->SetText(m_sLoginUser.c_str());
    m_bFilling = false;
    return true;
}

bool CNcSysMgrStandby::UpdateData(CControlUI*, bool) { return Find("EnableModeCheckHotstandby") != nullptr; }

bool CNcSysMgrStandby::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    // The block waits for the NVR: it is read on the asker's thread.
    m_load.Ask<TRead>(
        TRead{}, [nvr](TRead& r) { r.read = nvr->GetSystemParam(kBlockType, &r.block, kBlockLen) == 0; },
        [this](const TRead& r) { TakeRead(r); });
    return true;
}

void CNcSysMgrStandby::TakeRead(const TRead& r) {
    if (!r.read) {
        UikitLogError("CNcSysMgrStandby 获取NVR_CONFIG_N1PARAM失败\n");
        return;
    }
    m_bKnown = true;
    m_tParam = m_tLoaded = r.block;
    ShowParam();
    SetChannel(0);
}

void CNcSysMgrStandby::EnableControls(bool enable) {
    for (const char* name : kSwitched)
        if (CControlUI* c = Find(name)) c->SetEnabled(enable);
}

void CNcSysMgrStandby::ShowRole(uint32_t role) {
    const bool standby = role == kStandby;
    if (CControlUI* c = Find("MasterInfoVer")) c->SetVisible(!standby);
    if (CControlUI* c = Find("BackerInfoVer")) c->SetVisible(standby);
}

uint32_t CNcSysMgrStandby::SelectedRole() const {
    auto* combo = static_cast<CComboUI*>(Find("ModeComboHotstandby"));
    const int sel = combo ? combo->GetCurSel() : -1;
    CControlUI* item = sel >= 0 ? combo->GetItemAt(sel) : nullptr;
    return item ? uint32_t(item->GetTag()) : 0;
}

void CNcSysMgrStandby::ShowConnState(uint8_t state) {
    if (const CTextNo text = ConnStateText(state))
        if (CControlUI* c = Find("MasterConnectBackStateLable")) c->SetText(LangStrOf(text));
}

void CNcSysMgrStandby::ShowParam() {
    m_bFilling = true;
    if (CCheckButtonUI* check = Switch()) check->SetCheck(m_tParam.bySwitch != 0);
    EnableControls(m_tParam.bySwitch != 0);
    const bool standby = m_tParam.dwRole == kStandby;
    if (auto* combo = static_cast<CComboUI*>(Find("ModeComboHotstandby"))) combo->SelectItem(standby ? 1 : 0, false);
    ShowRole(standby ? kStandby : kWorking);
    if (CControlUI* c = Find("MasterIDEdit")) c->SetText(Decimal(m_tParam.dwNumber).c_str());
    if (CControlUI* c = Find("MasterBackIpAdress"))
        if (auto* ip = static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress"))) {
            const uint32_t a = m_tParam.dwStandbyIp;
            ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
        }
    char password[sizeof m_tParam.szPassword] = {};
    std::memcpy(password, m_tParam.szPassword, kPasswordMax);
    if (CControlUI* c = Find("MasterLoginBackPasswordEdit")) c->SetText(password);
    ShowConnState(m_tParam.byConnState);
    if (CControlUI* c = Find("BackerIntervalEdit")) c->SetText(Decimal(m_tParam.tBacker.dwInterval).c_str());
    if (CControlUI* c = Find("BackerTimesEdit")) c->SetText(Decimal(m_tParam.tBacker.dwTimes).c_str());
    m_bFilling = false;
    SetChannel(0);
    FillMasterList();
}

void CNcSysMgrStandby::FillMasterList() {
    auto* list = static_cast<CListUI*>(Find("BackerMasterInfoList"));
    if (!list) return;
    list->RemoveAll();
    int rows = 0;
    for (const TNvrN1MasterItem& m : m_tParam.tBacker.atMaster) {
        const CTextNo stateText = MasterStateText(m.byState);
        if (!stateText) continue;
        char name[sizeof m.szName] = {}, address[20], mac[24];
        std::memcpy(name, m.szName, sizeof m.szName - 1);
        std::snprintf(address, sizeof address, "%d.%d.%d.%d", int(m.dwIp >> 24), int(m.dwIp >> 16 & 0xFF),
                      int(m.dwIp >> 8 & 0xFF), int(m.dwIp & 0xFF));
        std::snprintf(mac, sizeof mac, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", m.abyMac[0], m.abyMac[1], m.abyMac[2],
                      m.abyMac[3], m.abyMac[4], m.abyMac[5]);
        auto* row = new CListTextElementUI;
        list->Add(row);
        row->SetText(0, name);
        row->SetText(1, Decimal(m.dwNumber).c_str());
        row->SetUserData(Decimal(m.dwNumber).c_str());
        row->SetText(2, address);
        row->SetText(3, mac);
        row->SetText(4, ConnTimeText(m.dwConnSeconds).c_str());
        row->SetTag(m.dwConnSeconds);
        row->SetText(5, LangStrOf(stateText));
        ++rows;
    }
    if (rows > 0 && !m_bTimer && m_pOwner)
        if (CControlUI* c = Find("EnableModeCheckHotstandby"))
            m_bTimer = m_pOwner->SetTimer(c, kListTimerId, kListTimerMs);
}

void CNcSysMgrStandby::OnListTimer() {
    CControlUI* timerOwner = Find("EnableModeCheckHotstandby");
    auto* list = static_cast<CListUI*>(Find("BackerMasterInfoList"));
    if (!timerOwner || !list) return;
    m_pOwner->KillTimer(timerOwner, kListTimerId);
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i));
        const uint32_t number = uint32_t(std::strtoul(row->GetUserData().GetData(), nullptr, 10));
        for (const TNvrN1MasterItem& m : m_tParam.tBacker.atMaster)
            if (m.dwNumber == number) {
                if (m.byState == 2) {
                    row->SetTag(row->GetTag() + 60);
                    row->SetText(4, ConnTimeText(uint32_t(row->GetTag())).c_str());
                }
                break;
            }
    }
    m_bTimer = m_pOwner->SetTimer(timerOwner, kListTimerId, kListTimerMs);
}

void CNcSysMgrStandby::OnMasterListNotice() {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return;
    // The block waits for the NVR: it is read afresh on the list's asker, in turn with the
    // other reads of this NVR; the page keeps taking input meanwhile.
    auto fresh = std::make_shared<TNvrN1Param>();
    m_listAsker.Ask([this, nvr, fresh]() -> CNvrAsker::Answer {
        // A failed read lists nobody: the zeroed entries are taken.
        if (nvr->GetSystemParam(kBlockType, fresh.get(), kBlockLen) != 0) *fresh = TNvrN1Param{};
        return [this, fresh] {
            std::memcpy(m_tParam.tBacker.atMaster, fresh->tBacker.atMaster, sizeof fresh->tBacker.atMaster);
            FillMasterList();
        };
    });
}

bool CNcSysMgrStandby::Notify(TNotifyUI& msg) {
    if (msg.dwTimestamp == WM_NCLIB_REDUN_M_STATUS_NTY) {
        if (msg.lParam) ShowConnState(*reinterpret_cast<const uint8_t*>(msg.lParam));
        return false;
    }
    if (msg.dwTimestamp == WM_NCLIB_MASTERLIST_NTY) {
        OnMasterListNotice();
        return false;
    }
    if (Is(msg, uinotify::kCtrlnTimer) && From(msg, "EnableModeCheckHotstandby") && msg.wParam == kListTimerId) {
        OnListTimer();
        return true;
    }
    if (m_bFilling || !msg.pSender) return false;
    if (Is(msg, uinotify::kBnClick) && From(msg, "EnableModeCheckHotstandby")) {
        SetChannel(1);
        CCheckButtonUI* check = Switch();
        EnableControls(check && check->GetCheck());
        return true;
    }
    if (Is(msg, uinotify::kCbnItemselect) && From(msg, "ModeComboHotstandby")) {
        SetChannel(1);
        ShowRole(SelectedRole());
        return true;
    }
    bool edit = Is(msg, uinotify::kIpFiledChanged) && From(msg, "MasterBackIpAdress");
    if (Is(msg, uinotify::kEnTextchanged))
        for (const char* name : kEdits) edit = edit || From(msg, name);
    if (edit) SetChannel(1);
    return edit;
}

bool CNcSysMgrStandby::CheckRange(const char* edit, int low, int high) const {
    CControlUI* c = Find(edit);
    const long v = c ? std::strtol(c->GetText().GetData(), nullptr, 10) : 0;
    if (v >= low && v <= high) return true;
    char text[256];
    std::snprintf(text, sizeof text, LangStr(kRangeText), low, high);
    m_pTips->ShowError(text, c);
    return false;
}

bool CNcSysMgrStandby::CheckData(CControlUI*) {
    const uint32_t role = SelectedRole();
    if (role == kStandby)
        return CheckRange("BackerIntervalEdit", kBackerLow, kBackerHigh) &&
               CheckRange("BackerTimesEdit", kBackerLow, kBackerHigh);
    if (role != kWorking) return true;
    if (!CheckRange("MasterIDEdit", kNumberLow, kNumberHigh)) return false;
    CControlUI* c = Find("MasterBackIpAdress");
    auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
    const uint32_t address = ip ? ip->GetIP() : 0;
    char text[256] = {};
    if (address == 0) {
        std::snprintf(text, sizeof text, LangStr(kZeroAddressText), LangStr(kStandbyAddressLabel), 1);
        m_pTips->ShowError(text, c);
        return false;
    }
    if (!CNcGlobal::CheckIpAddress(1, text, address, nullptr)) {
        m_pTips->ShowError(text, c);
        return false;
    }
    return true;
}

TNvrN1Param CNcSysMgrStandby::FromControls() const {
    TNvrN1Param p = m_tParam;
    const auto number = [this](const char* edit) {
        CControlUI* c = Find(edit);
        return c ? uint32_t(std::strtoul(c->GetText().GetData(), nullptr, 10)) : 0u;
    };
    if (CCheckButtonUI* check = Switch()) p.bySwitch = check->GetCheck() ? 1 : 0;
    if (const uint32_t role = SelectedRole()) p.dwRole = role;
    CopyText(p.szUser, kUserMax, m_sLoginUser.c_str());
    if (CControlUI* c = Find("MasterLoginBackPasswordEdit"))
        CopyText(p.szPassword, kPasswordMax, c->GetText().GetData());
    p.dwNumber = number("MasterIDEdit");
    p.tBacker.dwInterval = number("BackerIntervalEdit");
    p.tBacker.dwTimes = number("BackerTimesEdit");
    if (CControlUI* c = Find("MasterBackIpAdress"))
        if (auto* ip = static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress"))) p.dwStandbyIp = ip->GetIP();
    return p;
}

bool CNcSysMgrStandby::IsModified(CControlUI*) {
    if (Loading()) return false;
    if (!GetChannel()) return std::memcmp(&m_tParam, &m_tLoaded, kBlockLen) != 0;
    const TNvrN1Param now = FromControls();
    return std::memcmp(&now, &m_tLoaded, kBlockLen) != 0;
}

bool CNcSysMgrStandby::SaveData(CControlUI* pageCtrl) {
    // Nothing is known to save before the NVR has answered.
    if (Loading() || !GetChannel()) return false;
    if (!m_bKnown) {
        m_pTips->ShowError(LangStr(kNotReadText));
        return false;
    }
    if (!CheckData(pageCtrl)) return false;
    m_tParam = FromControls();
    if (std::memcmp(&m_tParam, &m_tLoaded, kBlockLen) != 0) {
        if (!SetNvrCfgParam(this, kBlockType, &m_tParam, kBlockLen, 1)) return false;
        m_tLoaded = m_tParam;
    }
    m_pTips->ShowSuccess(LangStr(kSavedText));
    SetChannel(0);
    return true;
}
