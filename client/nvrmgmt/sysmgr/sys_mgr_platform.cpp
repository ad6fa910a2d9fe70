#include "client/nvrmgmt/sysmgr/sys_mgr_platform.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/dlg_nvr_platform_advance_cfg.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_platform;

namespace {

constexpr uint32_t kQuarnetVersion = 7683, kAccessTypeVersion = 12823, kExtVersion = 10243;
constexpr uint32_t kReportTextVersion = 12822, kCameraNumVersion = 12836, kAdvancedVersion = 12840;
constexpr uint8_t kLimitMax = 3;
constexpr size_t kShortId = 18, kLongId = 32, kIdHead = 6, kIdPad = 12;
constexpr int kDomainChars = 254;
constexpr int kOffText = 20174, kRegisteredText = 20173, kNotRegisteredText = 20166;
constexpr int kIdLengthText = 29056, kNoAddressText = 29057, kSavedText = 29112, kNotReadText = 65102;
constexpr int kChineseWidth = 200, kOtherWidth = 400;

// The platform types, with the version from which the NVR knows them.
struct TTypeRow {
    uint8_t value;
    const char* name;  // the product's own name, or null for the text
    CTextNo text;
    uint32_t since;
};
const TTypeRow kTypes[] = {
    {0, "Kestrine", {}, 0}, {1, nullptr, TextNo(20175), 0},      {2, "Solvard", {}, 0},
    {3, "Pellion", {}, 0},  {4, "Quarnet", {}, kQuarnetVersion}, {6, nullptr, TextNo(28051), kAccessTypeVersion},
};

// What the information panel shows for a type: the note, the three lines (first text,
// then the versions or a second text; an empty one hides the line) and the panel's height.
struct TVersionLine {
    CTextNo text;          // empty: none
    const char* versions;  // after the text, or null; with neither the line is hidden
    CTextNo suffix;        // a text after the first, or none
};
struct TInfoRow {
    uint8_t type;
    bool localised;  // only for languages 3 to 5
    CTextNo note;
    TVersionLine lines[3];
    int height;
};
constexpr char kVersions1[] = "V2.0, V2.1, V3.0", kVersions2[] = "V1.0 - V1.5", kVersions3[] = "V3.0",
               kVersions4[] = "V4.0, V4.1";
const TInfoRow kInfo[] = {
    {1, false, TextNo(20177), {{TextNo(20178), nullptr, {}}, {{}, kVersions1, {}}, {{}, nullptr, {}}}, 78},
    {2, false, TextNo(20179), {{TextNo(20178), nullptr, {}}, {{}, kVersions2, {}}, {{}, nullptr, {}}}, 78},
    {3, false, TextNo(20180), {{TextNo(20178), kVersions3, {}}, {{}, nullptr, {}}, {{}, nullptr, {}}}, 52},
    {4, true, TextNo(28888), {{TextNo(28889), nullptr, {}}, {TextNo(20178), nullptr, {}}, {{}, kVersions4, {}}}, 104},
    {4, false, TextNo(20181), {{TextNo(20178), nullptr, {}}, {{}, kVersions4, {}}, {{}, nullptr, {}}}, 104},
    {6, false, TextNo(28052), {{TextNo(20178), nullptr, TextNo(28053)}, {{}, nullptr, {}}, {{}, nullptr, {}}}, 52},
};
const char* const kVersionLabels[3] = {"platformver1", "platformver2", "platformver3"};

// The controls the access switch enables, besides those with their own rules.
const char* const kSwitchedEdits[] = {"ipaddress",  "radioplatformdns", "netsysipaddress", "netsysport",
                                      "platformid", "idtype18",         "idtype32"};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}

uint32_t FromIpControl(CControlUI* c) {
    auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
    return ip ? htonl(ip->GetIP()) : 0;
}
void ToIpControl(CControlUI* c, uint32_t stored) {
    auto* ip = c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
    const uint32_t a = ntohl(stored);
    if (ip) ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
}
uint16_t PortOf(const CDuiString& text) { return uint16_t(std::strtoul(text.GetData(), nullptr, 10)); }

}  // namespace

namespace sysmgr_platform {

std::string ExpandId(const std::string& id) {
    if (id.size() != kShortId) return id;
    return id.substr(0, kIdHead) + std::string(kIdPad, '0') + id.substr(kIdHead) + "00";
}

std::string ShrinkId(const std::string& id) {
    if (id.size() == kLongId) return id.substr(0, kIdHead) + id.substr(kIdHead + kIdPad, kShortId - kIdHead);
    return id.size() > kShortId ? id.substr(0, kShortId) : id;
}

bool TypeChoiceAllowed(uint8_t lock, uint32_t version) {
    if (lock <= 1) return true;
    return version >= kQuarnetVersion ? lock > 6 : lock > 5;
}

}  // namespace sysmgr_platform

CNcSysMgrPlatform::CNcSysMgrPlatform(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("platformparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "platformparam", tips, nvrIndex) {
    SetPageFlag(false);
    SetChannel(0);
    UpdateData(nullptr, false);
}

bool CNcSysMgrPlatform::Checked(const char* name) const {
    CControlUI* c = Find(name);
    if (auto* check = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr)
        return check->GetCheck();
    auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    return option && option->IsSelected();
}

void CNcSysMgrPlatform::Select(const char* name, bool on) {
    CControlUI* c = Find(name);
    if (auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) option->Selected(on);
}

bool CNcSysMgrPlatform::NvrPresent() const {
    return m_byNvrIndex >= 1 && m_byNvrIndex <= 128 && UikitNvr(m_byNvrIndex) != nullptr;
}

uint32_t CNcSysMgrPlatform::Version() const {
    IUikitNvr* nvr = NvrPresent() ? UikitNvr(m_byNvrIndex) : nullptr;
    return nvr ? nvr->GetNvrVersion() : 0;
}

bool CNcSysMgrPlatform::TypeGroupAB() const {
    IUikitNvr* nvr = NvrPresent() ? UikitNvr(m_byNvrIndex) : nullptr;
    const int type = nvr ? nvr->GetNvrType() : 0;
    return IsTypeInGroup(ESysMgrGroup::A, type) || IsTypeInGroup(ESysMgrGroup::B, type);
}

bool CNcSysMgrPlatform::UpdateData(CControlUI*, bool) { return Find("enjoyplatform") != nullptr; }

void CNcSysMgrPlatform::FillTypeList() {
    auto* combo = static_cast<CComboUI*>(Find("platformtype"));
    if (!combo) return;
    const bool filling = m_bFilling;
    m_bFilling = true;
    combo->RemoveAll();
    const uint32_t version = Version();
    for (const TTypeRow& t : kTypes) {
        if (version < t.since) continue;
        auto* item = new CListLabelElementUI;
        item->SetText(t.name ? t.name : LangStrOf(t.text));
        item->SetUserData(std::to_string(t.value).c_str());
        item->SetTag(t.value);
        combo->Add(item);
    }
    m_bFilling = filling;
}

int CNcSysMgrPlatform::SelectedType() const {
    auto* combo = static_cast<CComboUI*>(Find("platformtype"));
    const int sel = combo ? combo->GetCurSel() : -1;
    CControlUI* item = sel >= 0 ? combo->GetItemAt(sel) : nullptr;
    return item ? int(item->GetTag()) : -1;
}

void CNcSysMgrPlatform::SelectType(uint8_t type) {
    auto* combo = static_cast<CComboUI*>(Find("platformtype"));
    if (!combo) return;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemAt(i)->GetTag() == type) {
            const bool filling = m_bFilling;
            m_bFilling = true;
            combo->SelectItem(i, false);
            m_bFilling = filling;
            return;
        }
}

bool CNcSysMgrPlatform::InitPage() {
    if (!NvrPresent()) return false;
    FillTypeList();
    const uint32_t version = Version();
    if (CControlUI* c = Find("reportsecstream")) {
        c->SetVisible(version >= kExtVersion);
        if (version >= kReportTextVersion) c->SetText(LangStr(20161));
    }
    if (CControlUI* c = Find("reportcameranum")) c->SetVisible(!(TypeGroupAB() && version < kCameraNumVersion));
    m_bFilling = true;
    Select("idtype32", true);
    m_bFilling = false;
    SetChannel(0);
    return true;
}

std::string CNcSysMgrPlatform::StoredId() const { return std::string(m_tParam.szId, strnlen(m_tParam.szId, kIdLen)); }

void CNcSysMgrPlatform::StoreId(const std::string& id) {
    std::memset(m_tParam.szId, 0, kIdLen);
    std::memcpy(m_tParam.szId, id.data(), id.size() < kIdLen - 1 ? id.size() : kIdLen - 1);
}

void CNcSysMgrPlatform::RefreshControls(bool stateLabel) {
    m_bFilling = true;
    const bool on = m_tParam.bySwitch == 1;
    const uint32_t version = Version();
    SetChecked("enjoyplatform", on);
    IUikitNvr* nvr = NvrPresent() ? UikitNvr(m_byNvrIndex) : nullptr;
    const bool choice = TypeChoiceAllowed(nvr ? nvr->GetPlatformLock() : 0, version);
    if (CControlUI* c = Find("platformtype")) c->SetEnabled(on && choice);
    if (CControlUI* c = Find("advconfigbtn")) {
        c->SetEnabled(on);
        c->SetVisible(version >= kAdvancedVersion);
    }
    SelectType(m_tParam.byType);
    for (const char* name : kSwitchedEdits)
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
    Select(m_abyExt[kExtIdForm] == 0 ? "idtype32" : "idtype18", true);
    const bool byAddress = m_tParam.byAddrMode == 0;
    const std::string port = std::to_string(m_tParam.wPort);
    if (CControlUI* c = Find("platformport")) {
        c->SetText(port.c_str());
        c->SetEnabled(on && byAddress);
    }
    if (CControlUI* c = Find("platformport2")) {
        c->SetText(port.c_str());
        c->SetEnabled(on && !byAddress);
    }
    ToIpControl(Find("platformipadress"), m_tParam.dwIp);
    if (CControlUI* c = Find("radiodns"))
        c->SetText(std::string(m_tParam.szDomain, strnlen(m_tParam.szDomain, kDomainLen)).c_str());
    if (byAddress) {
        Select("ipaddress", true);
        if (CControlUI* c = Find("platformipadress")) c->SetEnabled(on);
        if (CControlUI* c = Find("radiodns")) c->SetEnabled(false);
    } else {
        Select("ipaddress", false);
        Select("radioplatformdns", true);
        if (CControlUI* c = Find("platformipadress")) c->SetEnabled(false);
        if (CControlUI* c = Find("radiodns")) c->SetEnabled(on);
    }
    ShowIdForType();
    ToIpControl(Find("netsysipaddress"), m_tParam.dwIp2);
    if (CControlUI* c = Find("netsysport")) c->SetText(std::to_string(m_tParam.wPort2).c_str());
    if (CControlUI* c = Find("balanceforce")) {
        const bool typeOne = m_tParam.byType == 1;
        SetChecked("balanceforce", !typeOne && m_tParam.byBalance == 1);
        c->SetEnabled(!typeOne && on);
    }
    SetChecked("reportsecstream", m_abyExt[kExtSecStream] != 0);
    SetChecked("reportcameranum", m_abyExt[kExtCameraNum] != 0);
    for (const char* name : {"reportsecstream", "reportcameranum"})
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
    if (stateLabel)
        if (CControlUI* c = Find("labelplatformstatus"))
            c->SetText(!on ? LangStr(kOffText)
                           : (m_tParam.byRegistered ? LangStr(kRegisteredText) : LangStr(kNotRegisteredText)));
    m_bFilling = false;
}

void CNcSysMgrPlatform::ShowIdForType() {
    CControlUI* c = Find("platformid");
    auto* edit = c ? static_cast<CEditUI*>(c->GetInterface("Edit")) : nullptr;
    const bool shortForm = Checked("idtype18");
    const bool filling = m_bFilling;
    m_bFilling = true;
    if (edit) {
        edit->SetMaxChar(shortForm ? kShortId : kLongId);
        edit->SetText((shortForm ? ShrinkId(StoredId()) : ExpandId(StoredId())).c_str());
    }
    m_abyExt[kExtIdForm] = shortForm ? 1 : 0;
    m_bFilling = filling;
}

void CNcSysMgrPlatform::ShowPlatformInfo(bool show) {
    const int type = SelectedType();
    CControlUI* panel = Find("platforminfodetail");
    if (type < 0 || !panel) return;
    const int lang = CPaintManagerUI::GetLanguage();
    const bool localised = lang >= 3 && lang <= 5;
    for (const TInfoRow& row : kInfo) {
        if (row.type != type || (row.type == 4 && row.localised != localised)) continue;
        if (CControlUI* note = Find("platforminfonote")) note->SetText(LangStrOf(row.note));
        for (int i = 0; i < 3; ++i) {
            CControlUI* label = Find(kVersionLabels[i]);
            if (!label) continue;
            const TVersionLine& line = row.lines[i];
            const bool shown = line.text || line.versions;
            label->SetVisible(shown);
            if (!shown) continue;
            std::string text = LangStrOf(line.text);
            if (line.versions) text += line.versions;
            if (line.suffix) text += LangStrOf(line.suffix);
            label->SetText(text.c_str());
        }
        panel->SetMaxHeight(row.height);
        panel->SetFixedHeight(row.height);
        if (show) panel->SetVisible(true);
        return;
    }
}

void CNcSysMgrPlatform::Mark(bool flag) {
    SetChannel(1);
    if (flag) SetPageFlag(true);
}

bool CNcSysMgrPlatform::LoadData(CControlUI*) {
    if (!InitPage()) return true;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    TSysMgrPlatformRead state;
    std::memcpy(state.ext, m_abyExt, kExtBytes);
    // Block 1 and the extension word wait for the NVR: they are read on the asker's thread.
    m_load.Ask<TSysMgrPlatformRead>(
        std::move(state),
        [nvr](TSysMgrPlatformRead& r) {
            r.blockRead = nvr->GetSystemParam(kBlockType, &r.block, kBlockLen) == 0;
            if (!r.blockRead) return;
            // NVRs of the first versions have no extension word: it stays as it was.
            r.extRead = nvr->GetNvrVersion() < kExtVersion || nvr->GetCmsiExtparam(r.ext) == 0;
        },
        [this](const TSysMgrPlatformRead& r) { TakeRead(r); });
    return true;
}

void CNcSysMgrPlatform::TakeRead(const TSysMgrPlatformRead& r) {
    if (!r.blockRead) {
        UikitLogError("CNcSysMgrPlatform 获取平台参数失败\n");
        return;
    }
    m_tParam = m_tLoaded = r.block;
    m_bKnown = true;
    m_pSysBlock->Take(&r.block);
    if (r.extRead) {
        std::memcpy(m_abyExt, r.ext, kExtBytes);
        std::memcpy(m_abyExtLoaded, r.ext, kExtBytes);
    }
    RefreshControls(true);
    // The form shown is part of what was read, not an edit.
    std::memcpy(m_abyExtLoaded, m_abyExt, kExtBytes);
    if (CControlUI* c = Find("platforminfo")) c->SetEnabled(m_tParam.byType != 0);
}

void CNcSysMgrPlatform::OnAddressMode(uint8_t mode) {
    m_tParam.byAddrMode = mode;
    const bool on = m_tParam.bySwitch == 1;
    const std::string port = std::to_string(m_tParam.wPort);
    m_bFilling = true;
    if (mode == 0) {
        if (CControlUI* c = Find("platformipadress")) c->SetEnabled(on);
        if (CControlUI* c = Find("platformport")) {
            c->SetEnabled(on);
            c->SetVisible(true);
            c->SetText(port.c_str());
        }
        if (CControlUI* c = Find("radiodns")) c->SetEnabled(false);
        if (CControlUI* c = Find("platformport2")) c->SetVisible(false);
    } else {
        Select("ipaddress", false);
        if (CControlUI* c = Find("platformport2")) {
            c->SetEnabled(true);
            c->SetVisible(true);
            c->SetText(port.c_str());
        }
        if (CControlUI* c = Find("platformport")) c->SetVisible(false);
        if (CControlUI* c = Find("platformipadress")) c->SetEnabled(false);
        if (CControlUI* c = Find("radiodns")) c->SetEnabled(true);
    }
    m_bFilling = false;
    Mark();
}

bool CNcSysMgrPlatform::Notify(TNotifyUI& msg) {
    if (msg.dwTimestamp == WM_NCLIB_REG_CMS_STATE_NTY && msg.lParam) {
        m_tParam.byRegistered = *reinterpret_cast<const uint8_t*>(msg.lParam);
        m_tLoaded.byRegistered = m_tParam.byRegistered;
        if (m_pSysBlock->known) m_pSysBlock->bytes[offsetof(TNvrSysBaseParam, byRegistered)] = m_tParam.byRegistered;
        RefreshControls(true);
    }
    if (m_bFilling || !msg.pSender) return false;
    if (Is(msg, uinotify::kBnClick)) {
        if (From(msg, "enjoyplatform")) {
            const uint8_t on = Checked("enjoyplatform") ? 1 : 0;
            if (on != m_tParam.bySwitch) {
                m_tParam.bySwitch = on;
                RefreshControls(false);
                Mark();
            }
            return true;
        }
        if (From(msg, "balanceforce")) {
            const uint8_t on = Checked("balanceforce") ? 1 : 0;
            if (on != m_tParam.byBalance) {
                m_tParam.byBalance = on;
                Mark();
            }
            m_tParam.wPort = on ? kBalancedPort : kUnbalancedPort;
            m_bFilling = true;
            if (CControlUI* c = Find("platformport")) c->SetText(std::to_string(m_tParam.wPort).c_str());
            m_bFilling = false;
            return true;
        }
        if (From(msg, "reportsecstream") || From(msg, "reportcameranum")) {
            const bool sec = From(msg, "reportsecstream");
            m_abyExt[sec ? kExtSecStream : kExtCameraNum] =
                Checked(sec ? "reportsecstream" : "reportcameranum") ? 1 : 0;
            Mark();
            return true;
        }
        if (From(msg, "platforminfo")) {
            CControlUI* panel = Find("platforminfodetail");
            if (panel && panel->IsVisible())
                panel->SetVisible(false);
            else
                ShowPlatformInfo(true);
            return true;
        }
        if (From(msg, "advconfigbtn")) {
            OpenAdvanceCfg();
            return true;
        }
        return false;
    }
    if (Is(msg, uinotify::kCbnItemselect) && From(msg, "platformtype")) {
        const int type = SelectedType();
        if (type >= 0 && type != m_tParam.byType) {
            m_tParam.byType = uint8_t(type);
            RefreshControls(true);
            Mark(true);
        }
        CControlUI* list = Find("platformtype");
        CControlUI* info = Find("platforminfo");
        CControlUI* panel = Find("platforminfodetail");
        if (list && list->IsEnabled() && type > 0) {
            if (info) info->SetEnabled(true);
            ShowPlatformInfo(true);
        } else {
            if (type == 0 && info) info->SetEnabled(false);
            if (panel) panel->SetVisible(false);
        }
        return true;
    }
    if (Is(msg, uinotify::kOpnSelectchanged)) {
        if (From(msg, "ipaddress")) {
            if (Checked("ipaddress")) OnAddressMode(0);
            return true;
        }
        if (From(msg, "radioplatformdns")) {
            if (Checked("radioplatformdns")) OnAddressMode(1);
            return true;
        }
        if (From(msg, "idtype18") || From(msg, "idtype32")) {
            ShowIdForType();
            return true;
        }
        return false;
    }
    if (Is(msg, uinotify::kIpFiledChanged)) {
        if (From(msg, "platformipadress") && m_tParam.byAddrMode == 0) {
            const uint32_t ip = FromIpControl(msg.pSender);
            if (ip != m_tParam.dwIp) m_tParam.dwIp = ip;
            Mark();
            return true;
        }
        if (From(msg, "netsysipaddress")) {
            const uint32_t ip = FromIpControl(msg.pSender);
            if (ip != m_tParam.dwIp2) {
                m_tParam.dwIp2 = ip;
                Mark(true);
            }
            return true;
        }
        return false;
    }
    if (!Is(msg, uinotify::kEnTextchanged)) return false;
    const CDuiString text = msg.pSender->GetText();
    if (From(msg, "radiodns") && m_tParam.byAddrMode == 1) {
        std::string domain(text.GetData());
        if (domain.size() > size_t(kDomainChars)) domain.resize(kDomainChars);
        std::memset(m_tParam.szDomain, 0, kDomainLen);
        std::memcpy(m_tParam.szDomain, domain.data(), domain.size());
        Mark();
        return true;
    }
    if (From(msg, "platformport") || From(msg, "platformport2")) {
        m_tParam.wPort = PortOf(text);
        Mark();
        return true;
    }
    if (From(msg, "platformid")) {
        const std::string id = ExpandId(text.GetData());
        if (id != StoredId()) {
            StoreId(id);
            Mark(true);
        }
        return true;
    }
    if (From(msg, "netsysport")) {
        const uint16_t port = PortOf(text);
        if (port != m_tParam.wPort2) {
            m_tParam.wPort2 = port;
            Mark(true);
        }
        return true;
    }
    return false;
}

void CNcSysMgrPlatform::OpenAdvanceCfg() {
    HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
    CDlgNvrPlatformAdvanceCfg dlg(m_byNvrIndex);
    dlg.Run(owner);
}

TNvrSysBaseParam CNcSysMgrPlatform::BlockToSend() const {
    TNvrSysBaseParam send = m_tParam;
    if (send.byType == 1) send.byBalance = 0;
    if (send.bySwitch != 1) send.dwIp = 0;
    return send;
}

TNvrSysBaseParam CNcSysMgrPlatform::OnSharedBlock() const {
    if (!m_pSysBlock->known) return m_tParam;
    TNvrSysBaseParam b;
    std::memcpy(&b, m_pSysBlock->bytes, kBlockLen);
    b.wPort = m_tParam.wPort;
    b.dwIp = m_tParam.dwIp;
    b.byAddrMode = m_tParam.byAddrMode;
    std::memcpy(b.szDomain, m_tParam.szDomain, kDomainLen);
    std::memcpy(b.szId, m_tParam.szId, kIdLen);
    b.byType = m_tParam.byType;
    b.dwIp2 = m_tParam.dwIp2;
    b.wPort2 = m_tParam.wPort2;
    b.byBalance = m_tParam.byBalance;
    b.bySwitch = m_tParam.bySwitch;
    return b;
}

bool CNcSysMgrPlatform::IsModified(CControlUI*) {
    if (Loading()) return false;
    const TNvrSysBaseParam send = BlockToSend();
    return std::memcmp(&send, &m_tLoaded, kBlockLen) != 0 || std::memcmp(m_abyExt, m_abyExtLoaded, kExtBytes) != 0;
}

bool CNcSysMgrPlatform::SetCmsiExtParam(void* record) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    if (nvr->GetNvrVersion() < kExtVersion) return true;
    const int r = SysMgrAwait(m_byNvrIndex, m_pTips, [nvr, record] { return int(nvr->SetCmsiExtparam(record)); });
    if (r == 0) return true;
    if (m_pTips) m_pTips->ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
    return false;
}

bool CNcSysMgrPlatform::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading() || !NvrPresent()) return false;
    // A block the NVR did not give is not written back with zeros over the fields of block 1
    // this page never read.
    if (!m_bKnown) {
        m_pTips->ShowError(LangStr(kNotReadText));
        return false;
    }
    if (std::memcmp(&m_tParam, &m_tLoaded, kBlockLen) == 0 && std::memcmp(m_abyExt, m_abyExtLoaded, kExtBytes) == 0)
        return true;
    if (m_tParam.byLimit > kLimitMax) return false;
    const bool on = Checked("enjoyplatform");
    if (on) {
        const bool shortForm = Checked("idtype18");
        CControlUI* idEdit = Find("platformid");
        const size_t len = shortForm ? (idEdit ? idEdit->GetText().GetLength() : 0) : StoredId().size();
        if (len != (shortForm ? kShortId : kLongId)) {
            m_pTips->ShowError(LangStr(kIdLengthText), idEdit);
            if (idEdit) idEdit->SetFocus();
            return false;
        }
    }
    if (m_tParam.byType == 1) m_tParam.byBalance = 0;
    TNvrSysBaseParam send = OnSharedBlock();
    if (m_tParam.bySwitch != 1) {
        SetPageFlag(false);
        send.dwIp = 0;
    } else if (Checked("ipaddress") && send.dwIp == 0) {
        m_pTips->ShowError(LangStr(kNoAddressText), Find("platformipadress"));
        return false;
    }
    if (!SetNvrCfgParam(this, kBlockType, &send, kBlockLen, 1)) return false;
    m_tLoaded = send;
    m_pSysBlock->Take(&send);
    const uint32_t shownIp = m_tParam.dwIp;  // kept on screen while the switch is off
    m_tParam = send;
    m_tParam.dwIp = shownIp;
    if (m_tParam.bySwitch == 1 && std::memcmp(m_abyExt, m_abyExtLoaded, kExtBytes) != 0) {
        if (!SetCmsiExtParam(m_abyExt)) return false;
        if (m_abyExt[kExtSecStream] != m_abyExtLoaded[kExtSecStream] ||
            m_abyExt[kExtCameraNum] != m_abyExtLoaded[kExtCameraNum])
            SetPageFlag(true);
    }
    std::memcpy(m_abyExtLoaded, m_abyExt, kExtBytes);
    if (GetPageFlag()) ConfirmNvrAction();
    SetPageFlag(false);
    SetChannel(0);
    m_pTips->ShowSuccess(LangStr(kSavedText));
    return true;
}

void CNcSysMgrPlatform::UpdateLanguage(CControlUI*) {
    RefreshControls(true);
    const uint32_t version = Version();
    if (TypeGroupAB() && version < kCameraNumVersion) {
        if (CControlUI* c = Find("reportcameranum")) c->SetVisible(false);
    } else if (version >= kReportTextVersion) {
        if (CControlUI* c = Find("reportcameranum")) {
            c->SetVisible(true);
            c->SetText(LangStr(20162));
            const int lang = CPaintManagerUI::GetLanguage();
            c->SetFixedWidth(lang == 1 || lang == 2 ? kChineseWidth : kOtherWidth);
        }
        if (CControlUI* c = Find("reportsecstream")) c->SetText(LangStr(20161));
        if (CControlUI* c = Find("platformlabeluuid")) c->SetVisible(false);
    }
    FillTypeList();
    SelectType(m_tParam.byType);
    ShowPlatformInfo(false);
}
