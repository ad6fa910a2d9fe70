#include "client/nvrmgmt/sysmgr/sys_mgr_net_pppoe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_pppoe;
using namespace sysmgr_net;

namespace {

constexpr WPARAM kClosedOk = 1, kClosedCancel = 2;
constexpr uint32_t kTimeMax = 1800, kTriesMax = 100;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// The interfaces to dial on, as (number shown, port tag), by the NVR's type and the record's
// port-list variant.
std::vector<std::pair<int, uint8_t>> PortList(int t, uint8_t mode) {
    std::vector<std::pair<int, uint8_t>> list;
    const bool j = IsTypeInGroup(G::J, t);
    if (UNotV(t) && InAny(t, {G::W, G::J}))
        list = mode == 1
                   ? std::vector<std::pair<int, uint8_t>>{{1, uint8_t(j ? 0 : 2)}, {2, 1}, {3, uint8_t(j ? 2 : 0)}}
                   : std::vector<std::pair<int, uint8_t>>{{1, 2}, {2, 1}, {3, 0}};
    else if (UNotV(t) && InAny(t, {G::G, G::R}))
        list = {{0, 0}};
    else if (UNotV(t))
        list = mode == 1 ? std::vector<std::pair<int, uint8_t>>{{1, 1}, {2, 0}}
                         : std::vector<std::pair<int, uint8_t>>{{1, 0}, {2, 1}};
    else
        list = {{0, 0}};
    if (InAny(t, {G::F, G::H, G::S, G::I})) list = {{0, 0}, {1, 1}};
    if (IsTypeInGroup(G::A2, t) && !IsTypeInGroup(G::L, t))
        list = IsTypeInGroup(G::AO, t) ? std::vector<std::pair<int, uint8_t>>{{1, 1}, {2, 0}}
                                       : std::vector<std::pair<int, uint8_t>>{{0, 0}, {1, 1}};
    if (IsTypeInGroup(G::I, t)) list = {{1, 0}, {2, 1}};
    return list;
}

uint32_t Number(const char* text) {
    uint64_t n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        n = std::min<uint64_t>(n * 10 + uint64_t(*p - '0'), 1u << 31);
    return uint32_t(n);
}

}  // namespace

CNcSysMgrNetPppoeCfg::CNcSysMgrNetPppoeCfg(uint8_t nvrIndex) : m_byNvrIndex(nvrIndex) {
    On(uinotify::kBnClick, "netpppoecheckpppoe", [this](TNotifyUI&) { OnSwitch(kOnAt, "netpppoecheckpppoe"); });
    On(uinotify::kBnClick, "netpppoecheckauto", [this](TNotifyUI&) { OnSwitch(kAutoAt, "netpppoecheckauto"); });
    On(uinotify::kEnTextchanged, "netpppoename", [this](TNotifyUI&) { OnText(kUserAt, "netpppoename"); });
    On(uinotify::kEnTextchanged, "netpppoepwd", [this](TNotifyUI&) { OnText(kPasswordAt, "netpppoepwd"); });
    On(uinotify::kEnTextchanged, "netpppoerelinktime",
       [this](TNotifyUI&) { OnNumber("netpppoerelinktime", kTimeMax); });
    On(uinotify::kEnTextchanged, "netpppoerelinknum", [this](TNotifyUI&) { OnNumber("netpppoerelinknum", kTriesMax); });
    On(uinotify::kCbnItemselect, "netpppoeethtype", [this](TNotifyUI&) {
        auto* combo = Ctl<CComboUI>("netpppoeethtype");
        if (!m_bInitDone || !combo || combo->GetCurSel() < 0) return;
        m_tPppoe[kPortAt] = uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
        m_bChanged = true;
    });
    On(uinotify::kBnClick, "idok", [this](TNotifyUI&) { CloseWith(kClosedOk); });
    On(uinotify::kBnClick, "idcancel", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    // The title-bar close keeps the changes, as OK does.
    On(uinotify::kBnClick, "netpppoeclosebtn", [this](TNotifyUI&) { CloseWith(kClosedOk); });
}

UINT CNcSysMgrNetPppoeCfg::Run(HWND owner, uint32_t pppoeIp) {
    if (!Create(owner, "SysMgrNetPppoeCfg", kWindowStyle, 0, 0, 0, 200, 200)) return UINT(kClosedCancel);
    m_dwPppoeIp = pppoeIp;
    UpdateControls(m_tPppoe[kOnAt] != 0, LoadLe32(m_tPppoe + kAutoAt) != 0);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CNcSysMgrNetPppoeCfg::InitWindow() {
    IUikitNvr* nvr = m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr;
    if (nvr) {
        nvr->SetWnd(m_hWnd);
        m_hRegistered = m_hWnd;
    }
    const auto text = [this](size_t at) {
        const char* p = reinterpret_cast<const char*>(m_tPppoe + at);
        return std::string(p, strnlen(p, kTextLen - 1));
    };
    if (auto* e = Ctl<CEditUI>("netpppoename")) e->SetMaxChar(kTextLen - 1);
    if (auto* e = Ctl<CEditUI>("netpppoepwd")) {
        e->SetMaxChar(kTextLen - 1);
        e->SetPasswordMode(true);
    }
    SetTextOf("netpppoename", text(kUserAt).c_str());
    SetTextOf("netpppoepwd", text(kPasswordAt).c_str());
    SetTextOf("netpppoerelinknum", std::to_string(LoadLe16(m_tPppoe + kTriesAt)).c_str());
    SetTextOf("netpppoerelinktime", std::to_string(LoadLe32(m_tPppoe + kTimeAt)).c_str());
    if (auto* c = Ctl<CCheckButtonUI>("netpppoecheckpppoe")) c->SetCheck(m_tPppoe[kOnAt] != 0);
    if (auto* c = Ctl<CCheckButtonUI>("netpppoecheckauto")) c->SetCheck(LoadLe32(m_tPppoe + kAutoAt) != 0);
    if (m_byNvrIndex >= 1 && m_byNvrIndex <= 254 && nvr) {
        FillPortList();
        SelectPort();
    }
    UpdateControls(m_tPppoe[kOnAt] != 0, LoadLe32(m_tPppoe + kAutoAt) != 0);
    m_bInitDone = true;
}

void CNcSysMgrNetPppoeCfg::FillPortList() {
    auto* combo = Ctl<CComboUI>("netpppoeethtype");
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!combo || !nvr) return;
    combo->RemoveAll();
    for (const auto& [number, tag] : PortList(nvr->GetNvrType(), m_byPppoeMode)) {
        char caption[160];
        std::snprintf(caption, sizeof caption, "%s %d", LangStr(20266), number);
        auto* item = new CListLabelElementUI;
        item->SetText(caption);
        item->SetTag(tag);
        combo->Add(item);
    }
    if (combo->GetCount() > 0) combo->SelectItem(0, false);
}

void CNcSysMgrNetPppoeCfg::SelectPort() {
    auto* combo = Ctl<CComboUI>("netpppoeethtype");
    if (!combo || combo->GetCount() == 0) return;
    int pick = 0;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemAt(i)->GetTag() == m_tPppoe[kPortAt]) pick = i;
    combo->SelectItem(pick, false);
}

void CNcSysMgrNetPppoeCfg::UpdateControls(bool on, bool reconnect) {
    for (const char* name : {"netpppoename", "netpppoepwd", "netpppoecheckauto", "netpppoeethtype"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on);
    for (const char* name : {"netpppoerelinktime", "netpppoerelinknum"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(on && reconnect);
    SetShown("netpppoelabelsucflag", on);
    const bool address = on && m_dwPppoeIp != 0;
    if (on) {
        SetTextOf("netpppoelabelsucflag", m_dwPppoeIp != 0 ? LangStr(20251) : LangStr(20252));
        if (auto* ip =
                static_cast<CDuiIPAddress*>(m_PaintManager.FindControl("netpppoeip")
                                                ? m_PaintManager.FindControl("netpppoeip")->GetInterface("DuiIpAddress")
                                                : nullptr)) {
            const uint32_t a = m_dwPppoeIp;
            ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
        }
    }
    SetShown("netpppoeip", address);
    SetShown("netpppoelabelip", address);
}

void CNcSysMgrNetPppoeCfg::OnSwitch(size_t at, const char* box) {
    auto* c = Ctl<CCheckButtonUI>(box);
    if (!c) return;
    const uint8_t v = c->GetCheck() ? 1 : 0;
    if (at == kOnAt ? m_tPppoe[kOnAt] != v : LoadLe32(m_tPppoe + kAutoAt) != v) {
        if (at == kOnAt)
            m_tPppoe[kOnAt] = v;
        else
            StoreLe32(m_tPppoe + kAutoAt, v);
        m_bChanged = true;
    }
    UpdateControls(m_tPppoe[kOnAt] != 0, LoadLe32(m_tPppoe + kAutoAt) != 0);
}

void CNcSysMgrNetPppoeCfg::OnText(size_t at, const char* edit) {
    const std::string text = TextOf(edit).substr(0, kTextLen - 1);
    char* stored = reinterpret_cast<char*>(m_tPppoe + at);
    if (text == std::string(stored, strnlen(stored, kTextLen))) return;
    std::memset(stored, 0, kTextLen);
    std::memcpy(stored, text.data(), text.size());
    m_bChanged = true;
}

void CNcSysMgrNetPppoeCfg::OnNumber(const char* edit, uint32_t max) {
    std::string text = TextOf(edit);
    uint32_t v = Number(text.c_str());
    if (v > max) {
        text.pop_back();
        SetTextOf(edit, text.c_str());
        v = Number(text.c_str());
    }
    const bool time = max == kTimeMax;
    const uint32_t stored = time ? LoadLe32(m_tPppoe + kTimeAt) : LoadLe16(m_tPppoe + kTriesAt);
    if (v == stored) return;
    if (time)
        StoreLe32(m_tPppoe + kTimeAt, v);
    else
        StoreLe16(m_tPppoe + kTriesAt, uint16_t(v));
    m_bChanged = true;
}

LRESULT CNcSysMgrNetPppoeCfg::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    if (UikitNvr(m_byNvrIndex)) {
        const bool done = m_bInitDone;
        m_bInitDone = false;
        FillPortList();
        SelectPort();
        m_bInitDone = done;
    }
    UpdateControls(m_tPppoe[kOnAt] != 0, LoadLe32(m_tPppoe + kAutoAt) != 0);
    bHandled = TRUE;
    return 0;
}

LRESULT CNcSysMgrNetPppoeCfg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY && m_hRegistered) {
        if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) nvr->UnSetWnd(m_hRegistered);
        m_hRegistered = nullptr;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
