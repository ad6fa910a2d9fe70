// The IP SAN page of the disk manager: the NVR's iSCSI initiator name, the target portals it
// knows and the targets behind them. Portals are added and deleted, targets logged on and
// off; the NVR does the iSCSI work and its answers and notices refill the two lists. While a
// request is out a busy picture covers the page and its buttons wait.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/tip_style.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/ip_address.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr UINT kTipMs = 4000;
// The portal record: address (network order), port, connection state, code or row number,
// ten target names of 100 bytes, user and password of 32 bytes.
constexpr size_t kPortalPort = 4, kPortalState = 6, kPortalRow = 7, kPortalNames = 8, kTargetNameLen = 100,
                 kPortalNameCount = 10, kPortalUser = 1008, kPortalPassword = 1040, kAuthLen = 32;
// The target record: name, logged in, automatic login, row number, portal address and port,
// user and password.
constexpr size_t kTargetLogged = 100, kTargetAuto = 101, kTargetRow = 102, kTargetAddr = 104, kTargetPort = 108,
                 kTargetUser = 110, kTargetPassword = 142;
// The target detail record: name, device, identifier and its state, login, disk number,
// portal address and port.
constexpr size_t kTargetDetailLen = 206, kDetailDevice = 100, kDetailIdent = 132, kDetailIdentState = 196,
                 kDetailLogin = 197, kDetailDisk = 198, kDetailPortal = 200;
// A connection notice with this code tells that the portal cannot be used: it is deleted.
constexpr uint8_t kPortalUnusable = 6;
constexpr uint16_t kDefaultIscsiPort = 3260;
constexpr UINT kWaitSize = 34;
constexpr int kWaitFrames = 8;

const char* const kPageButtons[] = {"nvripsan_portals_add_btn",     "nvripsan_portals_del_btn",
                                    "nvripsan_portals_refresh_btn", "nvripsan_target_detail_btn",
                                    "nvripsan_target_login_btn",    "nvripsan_target_logout_btn",
                                    "nvripsan_target_refresh_btn"};

struct TStateText {
    uint8_t state;
    CTextNo text;
};
constexpr TStateText kPortalStates[] = {{0, TextNo(50856)}, {1, TextNo(50857)}, {3, TextNo(50858)}};
constexpr CTextNo kPortalStateOther = TextNo(50859);
// "The port must be 1 to 65535."
constexpr int kTextPortRange = 65111;
constexpr long kPortMax = 65535;

using disk_text::Field;
std::string AddrText(const uint8_t* addr) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", addr[0], addr[1], addr[2], addr[3]);
    return buf;
}
void PutField(uint8_t* p, const std::string& text, size_t width) {
    std::memset(p, 0, width);
    std::memcpy(p, text.data(), std::min(text.size(), width - 1));
}
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
CTextNo PortalStateText(uint8_t state) {
    for (const TStateText& t : kPortalStates)
        if (t.state == state) return t.text;
    return kPortalStateOther;
}
std::string ErrorText(int code) {
    return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(code)) : std::to_string(code);
}

}  // namespace

bool CNVRDiskManagerWnd::IpSanNvrKnown() {
    return m_byNvrInsId >= 1 && m_byNvrInsId <= 128 && Disp() && (!m_env.lib || m_env.lib(m_byNvrInsId));
}

// The disk page's own row of the bottom bar, away while another page shows.
const char* const kDiskPageBar[] = {"nvrdisk_select_all",      "nvrdiskinitialize_btn",     "nvrdiskraidrecover_btn",
                                    "nvrdisk_sleep",           "nvrdiskmgr_first_page_btn", "nvrdiskmgr_page_num",
                                    "nvrdiskmgr_last_page_btn"};

void CNVRDiskManagerWnd::ShowDiskGroupTab() {
    SetShown("nvrdiskpane_diskgroup", true);
    SetShown("nvrdiskpane_ipsan", false);
    SetShown("nvrdiskpane_advanced", false);
    for (const std::string& c : m_vHiddenBarCtls) ShowCtl(c, true);
    m_vHiddenBarCtls.clear();
    for (const char* p : {"nvripsan_detail_wnd", "nvripsan_target_login_wnd", "nvripsan_portal_add_wnd"})
        ShowCtl(p, false);
}

void CNVRDiskManagerWnd::HideDiskPageBar() {
    for (const char* c : kDiskPageBar)
        if (IsShown(c)) {
            m_vHiddenBarCtls.push_back(c);
            ShowCtl(c, false);
        }
}

void CNVRDiskManagerWnd::ShowIpSanTab() {
    SetShown("nvrdiskpane_ipsan", true);
    SetShown("nvrdiskpane_diskgroup", false);
    SetShown("nvrdiskpane_advanced", false);
    HideDiskPageBar();
    ShowCtl("nvrdisk_format", false);
    ShowCtl("nvrdisk_creategroup_wnd", false);
    if (m_bIpSanLoaded || !IpSanNvrKnown()) return;
    m_bIpSanLoaded = true;
    SetIpSanWaiting(true);
    uint8_t name[sizeof m_szInitiatorName] = {};
    if (Disp()->GetInitiatorName(name) == 0) {
        std::memcpy(m_szInitiatorName, name, sizeof name);
        m_szInitiatorName[sizeof m_szInitiatorName - 1] = 0;
        SetPaneText("nvripsan_iscsi_name", m_szInitiatorName);
    }
    m_bPortalGetPending = true;
    Disp()->GetPortalTable30();
}

void CNVRDiskManagerWnd::SetIpSanWaiting(bool on) {
    CControlUI* wait = m_PaintManager.FindControl("nvripsan_wait_btn");
    if (wait && on) {
        if (CControlUI* back = m_PaintManager.FindControl("_Skin_Bk_Control_")) {
            const RECT b = back->GetPos();
            const LONG x = b.left + (b.right - b.left - LONG(kWaitSize)) / 2;
            const LONG y = b.top + (b.bottom - b.top - LONG(kWaitSize)) / 2;
            wait->SetFloat(true);
            wait->SetPos(RECT{x, y, x + LONG(kWaitSize), y + LONG(kWaitSize)});
        }
        wait->SetVisible(true);
        wait->SetBkImage("corvanedesk_wait1.png");
        wait->SetTag(1);
        m_PaintManager.SetTimer(wait, kTimerIpSanWait, kOverlayFrameMs);
    } else if (wait) {
        wait->SetVisible(false);
        m_PaintManager.KillTimer(wait);
    }
    for (const char* b : kPageButtons)
        if (CControlUI* c = m_PaintManager.FindControl(b)) c->SetEnabled(!on);
}

void CNVRDiskManagerWnd::StepIpSanWait(CControlUI* wait) {
    int frame = int(wait->GetTag()) + 1;
    if (frame < 1 || frame > kWaitFrames) frame = 1;
    wait->SetTag(UINT_PTR(frame));
    char image[48];
    std::snprintf(image, sizeof image, "corvanedesk_wait%d.png", frame);
    wait->SetBkImage(image);
}

void CNVRDiskManagerWnd::ShowIpSanTipOf(const char* tipName, const char* iconName, UINT timer, const std::string& text,
                                        bool show) {
    CControlUI* tip = m_PaintManager.FindControl(tipName);
    CControlUI* icon = m_PaintManager.FindControl(iconName);
    if (!tip) return;
    m_PaintManager.KillTimer(tip);
    tip->SetText(show ? text.c_str() : "");
    tip->SetToolTip(show ? text.c_str() : "");
    if (auto* label = dynamic_cast<CLabelUI*>(tip))
        label->SetTextColor(show ? nvrtip::kErrorColour : nvrtip::kInfoColour);
    if (icon) icon->SetBkImage(show ? nvrtip::kErrorIcon : "");
    if (show) m_PaintManager.SetTimer(tip, timer, kTipMs);
}

void CNVRDiskManagerWnd::ShowIpSanTip(const std::string& text) {
    ShowIpSanTipOf("nvrdiskipsan_tips", "nvrdiskipsan_icon", kTimerIpSanTip, text, true);
}

void CNVRDiskManagerWnd::SetPortalList(uint16_t insId, const uint8_t* recs, uint32_t count) {
    if (insId != m_byNvrInsId) return;
    m_vecPortals.clear();
    for (uint32_t i = 0; recs && i < count && i < kIpSanMaxRows; ++i) {
        TPortalRec p{};
        std::memcpy(p.data(), recs + size_t(i) * p.size(), p.size());
        p[kPortalRow] = uint8_t(i + 1);
        m_vecPortals.push_back(p);
    }
    UpdatePortalsList();
}

void CNVRDiskManagerWnd::SetTargetList(uint16_t insId, const uint8_t* recs, uint32_t count) {
    if (insId != m_byNvrInsId) return;
    m_vecTargets.clear();
    for (uint32_t i = 0; recs && i < count && i < kIpSanMaxRows; ++i) {
        TTargetRec t{};
        std::memcpy(t.data(), recs + size_t(i) * t.size(), t.size());
        t[kTargetRow] = uint8_t(i + 1);
        m_vecTargets.push_back(t);
    }
    UpdateTargetsList();
}

// After the first portal table the targets are asked for; a target table ends the load.
void CNVRDiskManagerWnd::RefreshIpSan() {
    if (!m_bPortalGetPending || !IpSanNvrKnown()) return;
    m_bPortalGetPending = false;
    Disp()->GetTargetsTable30();
}

void CNVRDiskManagerWnd::UpdatePortalsList() {
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl("nvripsan_portals_list"));
    if (!list) return;
    list->SetTextCallback(this);
    list->RemoveAll();
    for (const TPortalRec& p : m_vecPortals) {
        auto* row = new CListTextElementUI;
        row->SetTag(p[kPortalRow]);
        list->Add(row);
    }
    if (list->GetCount() > 0) list->SelectItem(0);
}

void CNVRDiskManagerWnd::UpdateTargetsList() {
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl("nvripsan_target_list"));
    if (!list) return;
    list->SetTextCallback(this);
    list->RemoveAll();
    for (const TTargetRec& t : m_vecTargets) {
        if (t[0] == 0) continue;
        auto* row = new CListTextElementUI;
        row->SetTag(t[kTargetRow]);
        list->Add(row);
    }
    if (list->GetCount() > 0) list->SelectItem(0);
}

CNVRDiskManagerWnd::TPortalRec* CNVRDiskManagerWnd::FindPortalByIndex(UINT_PTR row) {
    for (TPortalRec& p : m_vecPortals)
        if (p[kPortalRow] == row) return &p;
    return nullptr;
}

CNVRDiskManagerWnd::TTargetRec* CNVRDiskManagerWnd::FindTargetByIndex(UINT_PTR row) {
    for (TTargetRec& t : m_vecTargets)
        if (t[kTargetRow] == row) return &t;
    return nullptr;
}

// The list hands over the row element itself (or, when called with a list, its row `item`);
// the row's tag is its record's row number.
const char* CNVRDiskManagerWnd::GetItemText(CControlUI* control, int item, int column) {
    m_strCell.clear();
    CControlUI* row = control;
    auto* list = dynamic_cast<CListUI*>(control);
    if (list) row = list->GetItemAt(item);
    for (CControlUI* up = row ? row->GetParent() : nullptr; up && !list; up = up->GetParent())
        list = dynamic_cast<CListUI*>(up);
    if (!row || !list) return m_strCell.c_str();
    if (list->GetName() == "nvripsan_portals_list") {
        const TPortalRec* p = FindPortalByIndex(row->GetTag());
        if (!p) return m_strCell.c_str();
        if (column == 0) m_strCell = AddrText(p->data());
        if (column == 1) m_strCell = std::to_string(LoadLe16(p->data() + kPortalPort));
        if (column == 2) m_strCell = LangStrOf(PortalStateText((*p)[kPortalState]));
        if (column == 3)
            for (size_t k = 0; k < kPortalNameCount; ++k) {
                const std::string name = Field(p->data() + kPortalNames + k * kTargetNameLen, kTargetNameLen);
                if (name.empty()) continue;
                if (!m_strCell.empty()) m_strCell += ";";
                m_strCell += name;
            }
    } else {
        const TTargetRec* t = FindTargetByIndex(row->GetTag());
        if (!t) return m_strCell.c_str();
        if (column == 0) m_strCell = AddrText(t->data() + kTargetAddr);
        if (column == 1) m_strCell = (*t)[kTargetAuto] == 1 ? LangStr(50861) : LangStr(50860);
        if (column == 2) m_strCell = (*t)[kTargetLogged] ? LangStr(50863) : LangStr(50862);
        if (column == 3) m_strCell = Field(t->data(), kTargetNameLen);
    }
    return m_strCell.c_str();
}

UINT_PTR CNVRDiskManagerWnd::SelectedRowTag(const char* listName) {
    auto* list = dynamic_cast<CListUI*>(m_PaintManager.FindControl(listName));
    if (!list || list->GetCurSel() < 0) return 0;
    CControlUI* row = list->GetItemAt(list->GetCurSel());
    return row ? row->GetTag() : 0;
}

void CNVRDiskManagerWnd::OnRefreshPortals() {
    if (!IpSanNvrKnown()) return;
    SetIpSanWaiting(true);
    Disp()->RefreshPortalTable30();
}

void CNVRDiskManagerWnd::OnRefreshTargets() {
    if (!IpSanNvrKnown()) return;
    SetIpSanWaiting(true);
    Disp()->RefreshTargetsTable30();
}

void CNVRDiskManagerWnd::OnDeletePortal() {
    const UINT_PTR tag = SelectedRowTag("nvripsan_portals_list");
    TPortalRec* p = tag ? FindPortalByIndex(tag) : nullptr;
    if (!p || !IpSanNvrKnown()) return;
    const TPortalRec copy = *p;
    if (const int rc = Disp()->DeleteTargetPortal(copy.data())) return ShowIpSanTip(ErrorText(rc));
    m_vecPortals.erase(std::remove_if(m_vecPortals.begin(), m_vecPortals.end(),
                                      [&](const TPortalRec& r) { return r[kPortalRow] == tag; }),
                       m_vecPortals.end());
    UpdatePortalsList();
}

void CNVRDiskManagerWnd::ShowIpSanPanel(const char* name, bool shown, LONG height) {
    CControlUI* panel = m_PaintManager.FindControl(name);
    if (!panel) return;
    if (!shown) return panel->SetVisible(false);
    if (CControlUI* back = m_PaintManager.FindControl("_Skin_Bk_Control_")) {
        const RECT b = back->GetPos();
        constexpr LONG kWidth = 400;
        const LONG x = b.left + (b.right - b.left - kWidth) / 2, y = b.top + (b.bottom - b.top - height) / 2;
        panel->SetFloat(true);
        panel->SetPos(RECT{x, y, x + kWidth, y + height});
    }
    panel->SetVisible(true);
}

void CNVRDiskManagerWnd::OnAddPortal() {
    if (auto* ip = dynamic_cast<CDuiIPAddress*>(m_PaintManager.FindControl("nvrdiskipsan_portal_add_ip")))
        ip->SetIP(0, 0, 0, 0);
    SetPaneText("nvrdiskipsan_portal_add_port_edit", std::to_string(kDefaultIscsiPort));
    if (auto* user = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_portal_add_usercheck")))
        user->SetCheck(false);
    OnPortalUserCheck();
    for (const char* e : {"nvrdiskipsan_portal_add_user_edit", "nvrdiskipsan_portal_add_password_edit"})
        SetPaneText(e, "");
    ShowIpSanTipOf("nvrdiskipsan_portal_add_checktips", "nvrdiskipsan_portal_add_checkicon", kTimerPortalAddTip, "",
                   false);
    ShowIpSanPanel("nvripsan_portal_add_wnd", true, 250);
}

void CNVRDiskManagerWnd::OnPortalUserCheck() {
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_portal_add_usercheck"));
    const bool on = box && box->GetCheck();
    for (const char* e : {"nvrdiskipsan_portal_add_user_edit", "nvrdiskipsan_portal_add_password_edit"})
        if (CControlUI* c = m_PaintManager.FindControl(e)) c->SetEnabled(on);
}

void CNVRDiskManagerWnd::OnPortalAddOk() {
    auto* ip = dynamic_cast<CDuiIPAddress*>(m_PaintManager.FindControl("nvrdiskipsan_portal_add_ip"));
    auto* box = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_portal_add_usercheck"));
    const bool withUser = box && box->GetCheck();
    const std::string addr = ip ? ip->GetIPText().GetData() : "";
    in_addr parsed{};
    auto tip = [this](const char* text) {
        ShowIpSanTipOf("nvrdiskipsan_portal_add_checktips", "nvrdiskipsan_portal_add_checkicon", kTimerPortalAddTip,
                       text, true);
    };
    // The edit takes five digits: a port beyond the 16 bits of the record is refused, not cut.
    const long port = std::strtol(ValueOf("nvrdiskipsan_portal_add_port_edit").c_str(), nullptr, 10);
    if (port < 1 || port > kPortMax) return tip(LangStr(kTextPortRange));
    if (inet_pton(AF_INET, addr.c_str(), &parsed) != 1 || parsed.s_addr == 0) return tip(LangStr(50907));
    const std::string user = ValueOf("nvrdiskipsan_portal_add_user_edit");
    if (withUser && user.empty()) return tip(LangStr(50905));
    if (withUser && Blank(user)) return tip(LangStr(50906));
    ShowIpSanPanel("nvripsan_portal_add_wnd", false, 0);
    if (!IpSanNvrKnown()) return;
    TPortalRec rec{};
    std::memcpy(rec.data(), &parsed.s_addr, 4);
    StoreLe16(rec.data() + kPortalPort, uint16_t(port));
    if (withUser) {
        PutField(rec.data() + kPortalUser, user, kAuthLen);
        PutField(rec.data() + kPortalPassword, ValueOf("nvrdiskipsan_portal_add_password_edit"), kAuthLen);
    }
    SetIpSanWaiting(true);
    const int rc = Disp()->AddTargetPortal(rec.data());
    std::memset(rec.data() + kPortalPassword, 0, kAuthLen);
    SetPaneText("nvrdiskipsan_portal_add_password_edit", "");
    if (rc) {
        ShowIpSanTip(ErrorText(rc));
        return SetIpSanWaiting(false);
    }
    uint8_t next = 1;
    for (const TPortalRec& p : m_vecPortals) next = std::max<uint8_t>(next, uint8_t(p[kPortalRow] + 1));
    rec[kPortalRow] = next;
    m_vecPortals.push_back(rec);
}

void CNVRDiskManagerWnd::OnPortalConnect(WPARAM wParam, LPARAM lParam) {
    const auto* r = reinterpret_cast<const uint8_t*>(lParam);
    if (uint8_t(wParam >> 16 & 0xFF) != m_byNvrInsId || !r) return;
    auto same = [r](const TPortalRec& p) { return std::memcmp(p.data(), r, kPortalState) == 0; };
    const auto it = std::find_if(m_vecPortals.begin(), m_vecPortals.end(), same);
    if (r[kPortalRow] != kPortalUnusable) {
        if (it != m_vecPortals.end()) {
            const uint8_t row = (*it)[kPortalRow];
            std::memcpy(it->data(), r, it->size());
            (*it)[kPortalRow] = row;
        }
    } else {
        char text[256];
        std::snprintf(text, sizeof text, LangStr(50904), AddrText(r).c_str());
        ShowIpSanTip(text);
        TPortalRec copy{};
        std::memcpy(copy.data(), r, copy.size());
        if (const int rc = IpSanNvrKnown() ? Disp()->DeleteTargetPortal(copy.data()) : -1)
            ShowIpSanTip(ErrorText(rc));
        else if (it != m_vecPortals.end())
            m_vecPortals.erase(it);
    }
    UpdatePortalsList();
}

void CNVRDiskManagerWnd::OnTargetLogon(WPARAM wParam, LPARAM lParam) {
    const auto* r = reinterpret_cast<const uint8_t*>(lParam);
    if (uint8_t(wParam >> 16 & 0xFF) != m_byNvrInsId || !r) return;
    for (TTargetRec& t : m_vecTargets)
        if (std::memcmp(t.data() + kTargetAddr, r + kTargetAddr, 6) == 0 &&
            std::memcmp(t.data(), r, kTargetNameLen) == 0) {
            const uint8_t row = t[kTargetRow];
            std::memcpy(t.data(), r, t.size());
            t[kTargetRow] = row;
        }
    UpdateTargetsList();
}

void CNVRDiskManagerWnd::OnTargetLogin() {
    const UINT_PTR tag = SelectedRowTag("nvripsan_target_list");
    TTargetRec* t = tag ? FindTargetByIndex(tag) : nullptr;
    if (!t || (*t)[kTargetLogged] != 0) return;
    if (auto* autoBox = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_login_atuo_check"))) {
        autoBox->SetCheck((*t)[kTargetAuto] == 1);
        autoBox->SetTag(tag);
    }
    const std::string user = Field(t->data() + kTargetUser, kAuthLen);
    if (auto* adv = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_login_advance_check")))
        adv->SetCheck(!user.empty());
    SetPaneText("nvrdiskipsan_login_user_edit", user);
    SetPaneText("nvrdiskipsan_login_password_edit", Field(t->data() + kTargetPassword, kAuthLen));
    OnLoginAdvanceCheck();
    ShowIpSanTipOf("nvrdiskipsan_login_checktips", "nvrdiskipsan_login_checkicon", kTimerLoginTip, "", false);
    ShowIpSanPanel("nvripsan_target_login_wnd", true, 250);
}

void CNVRDiskManagerWnd::OnLoginAdvanceCheck() {
    auto* adv = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_login_advance_check"));
    const bool on = adv && adv->GetCheck();
    for (const char* e : {"nvrdiskipsan_login_user_edit", "nvrdiskipsan_login_password_edit"})
        if (CControlUI* c = m_PaintManager.FindControl(e)) {
            c->SetEnabled(on);
            if (!on) c->SetText("");
        }
}

void CNVRDiskManagerWnd::OnTargetLoginOk() {
    auto* adv = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_login_advance_check"));
    auto* autoBox = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("nvrdiskipsan_login_atuo_check"));
    const bool advanced = adv && adv->GetCheck();
    const std::string user = ValueOf("nvrdiskipsan_login_user_edit");
    auto tip = [this](const char* text) {
        ShowIpSanTipOf("nvrdiskipsan_login_checktips", "nvrdiskipsan_login_checkicon", kTimerLoginTip, text, true);
    };
    if (advanced && user.empty()) return tip(LangStr(50905));
    if (advanced && Blank(user)) return tip(LangStr(50906));
    ShowIpSanPanel("nvripsan_target_login_wnd", false, 0);
    TTargetRec* t = autoBox ? FindTargetByIndex(autoBox->GetTag()) : nullptr;
    if (!t || !IpSanNvrKnown()) return;
    TTargetRec copy = *t;
    copy[kTargetAuto] = autoBox->GetCheck() ? 1 : 0;
    PutField(copy.data() + kTargetUser, advanced ? user : "", kAuthLen);
    PutField(copy.data() + kTargetPassword, advanced ? ValueOf("nvrdiskipsan_login_password_edit") : "", kAuthLen);
    SetPaneText("nvrdiskipsan_login_password_edit", "");
    SetIpSanWaiting(true);
    const int rc = Disp()->TargetLogon(copy.data());
    std::memset(copy.data() + kTargetPassword, 0, kAuthLen);
    if (rc) {
        ShowIpSanTip(ErrorText(rc));
        SetIpSanWaiting(false);
    }
}

void CNVRDiskManagerWnd::OnTargetLogout() {
    const UINT_PTR tag = SelectedRowTag("nvripsan_target_list");
    TTargetRec* t = tag ? FindTargetByIndex(tag) : nullptr;
    if (!t || (*t)[kTargetLogged] == 0 || !IpSanNvrKnown()) return;
    TTargetRec copy = *t;
    SetIpSanWaiting(true);
    if (const int rc = Disp()->TargetLogout(copy.data())) {
        ShowIpSanTip(ErrorText(rc));
        SetIpSanWaiting(false);
    }
}

// The details of a logged-on target, asked of the NVR, in the detail panel.
void CNVRDiskManagerWnd::OnTargetDetail() {
    const UINT_PTR tag = SelectedRowTag("nvripsan_target_list");
    TTargetRec* t = tag ? FindTargetByIndex(tag) : nullptr;
    if (!t || (*t)[kTargetLogged] == 0 || !IpSanNvrKnown()) return;
    const TTargetRec copy = *t;
    uint8_t d[kTargetDetailLen] = {};
    if (const int rc = Disp()->GetTargetsDetail(copy.data(), d)) return ShowIpSanTip(ErrorText(rc));
    d[kDetailLogin] = copy[kTargetAuto];
    SetPaneText("nvrdiskipsan_detail_target_content", Field(d, kTargetNameLen), true);
    SetPaneText("nvrdiskipsan_detail_dev_content", Field(d + kDetailDevice, 32));
    SetPaneText("nvrdiskipsan_detail_identifierid_content", Field(d + kDetailIdent, 64), true);
    SetPaneText("nvrdiskipsan_detail_identifierstate_content", d[kDetailIdentState] ? LangStr(50863) : LangStr(50862));
    SetPaneText("nvrdiskipsan_detail_login_content", d[kDetailLogin] ? LangStr(50861) : LangStr(50860));
    const uint8_t diskNo = d[kDetailDisk];
    ShowCtl("nvrdiskipsan_detail_diskno_content", diskNo != 0);
    SetPaneText("nvrdiskipsan_detail_diskno_contentindex", diskNo ? std::to_string(diskNo) : "");
    char portal[48];
    std::snprintf(portal, sizeof portal, "%s : %d", AddrText(d + kDetailPortal).c_str(),
                  int(LoadLe16(d + kDetailPortal + 4)));
    SetPaneText("nvrdiskipsan_detail_portal_content", portal);
    ShowIpSanPanel("nvripsan_detail_wnd", true, 400);
}

std::string CNVRDiskManagerWnd::ValueOf(const char* name) {
    CControlUI* c = m_PaintManager.FindControl(name);
    return c ? c->GetText().GetData() : "";
}

// The IP SAN page's clicks; false when the click is not one of them.
bool CNVRDiskManagerWnd::OnIpSanClick(const std::string& name) {
    static const TClickRow kRows[] = {
        {"nvripsan_portals_refresh_btn", &CNVRDiskManagerWnd::OnRefreshPortals},
        {"nvripsan_target_refresh_btn", &CNVRDiskManagerWnd::OnRefreshTargets},
        {"nvripsan_portals_del_btn", &CNVRDiskManagerWnd::OnDeletePortal},
        {"nvripsan_target_logout_btn", &CNVRDiskManagerWnd::OnTargetLogout},
        {"nvripsan_target_login_btn", &CNVRDiskManagerWnd::OnTargetLogin},
        {"nvrdiskipsan_login_advance_check", &CNVRDiskManagerWnd::OnLoginAdvanceCheck},
        {"nvripsan_target_login_ok_btn", &CNVRDiskManagerWnd::OnTargetLoginOk},
        {"nvripsan_portals_add_btn", &CNVRDiskManagerWnd::OnAddPortal},
        {"nvripsan_target_detail_btn", &CNVRDiskManagerWnd::OnTargetDetail},
        {"nvrdiskipsan_portal_add_usercheck", &CNVRDiskManagerWnd::OnPortalUserCheck},
        {"nvrdiskipsan_portal_add_ok_btn", &CNVRDiskManagerWnd::OnPortalAddOk},
    };
    if (RunClickRow(kRows, name)) return true;
    if (name == "nvrdiskipsan_target_login_close" || name == "nvripsan_target_login_cancel_btn")
        return ShowIpSanPanel("nvripsan_target_login_wnd", false, 0), true;
    if (name == "nvrdiskipsan_detail_close") return ShowIpSanPanel("nvripsan_detail_wnd", false, 0), true;
    if (name == "nvrdiskipsan_portal_add_cancel_btn" || name == "nvrdiskipsan_portal_add_close")
        return ShowIpSanPanel("nvripsan_portal_add_wnd", false, 0), true;
    return false;
}
