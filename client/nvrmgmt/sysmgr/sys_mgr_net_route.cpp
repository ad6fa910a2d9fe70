#include "client/nvrmgmt/sysmgr/sys_mgr_net_route.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_route;

namespace {

constexpr WPARAM kClosedOk = 1, kClosedCancel = 2;
constexpr BYTE kNoNvr = 255;
constexpr UINT kFullTableBox = MB_ICONWARNING | MB_TASKMODAL;
constexpr size_t kMaskAt = 4, kGatewayAt = 8, kIpEntryLen = 20;
constexpr int kNetEntries = 6, kEth3Entries = 3;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

bool IsHostAddress(uint32_t a, CTextNo* text) {
    if (a == 0) return true;
    const uint32_t first = a >> 24, last = a & 0xFF;
    if (last == 0 || last == 255) {
        *text = TextNo(29073);
        return false;
    }
    if (first < 1 || first > 223) {
        *text = TextNo(29079);
        return false;
    }
    return true;
}

bool IsMask(uint32_t m) {
    const uint32_t x = (m ^ (m << 1)) & 0x7FFFFFFF;
    return (m & 0x80000000) && x != 0 && (x & (x - 1)) == 0;
}

bool InSubnetOf(uint32_t gateway, const uint8_t* entries, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = entries + i * kIpEntryLen;
        const uint32_t a = LoadBe32(e), n = LoadBe32(e + kMaskAt);
        if (a != 0 && (gateway & n) == (a & n)) return true;
    }
    return false;
}

std::string Dotted(uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return text;
}

CDuiIPAddress* IpOf(CControlUI* c) {
    return c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
}

// The NVR whose connection a disconnect notice reports.
bool ReportsNvr(WPARAM wParam, uint8_t nvr) { return ((wParam >> 16) & 0xFF) == nvr; }

HWND Register(uint8_t nvrIndex, HWND hwnd) {
    IUikitNvr* nvr = nvrIndex >= 1 && nvrIndex <= 128 ? UikitNvr(nvrIndex) : nullptr;
    if (!nvr) return nullptr;
    nvr->SetWnd(hwnd);
    nvr->SetLinkWnd(hwnd);
    return hwnd;
}

void Unregister(uint8_t nvrIndex, HWND& hwnd) {
    if (!hwnd) return;
    if (IUikitNvr* nvr = UikitNvr(nvrIndex)) {
        nvr->UnSetWnd(hwnd);
        nvr->UnSetLinkWnd(hwnd);
    }
    hwnd = nullptr;
}

}  // namespace

bool sysmgr_route::IsRoute(const uint8_t* e) {
    return LoadBe32(e) != 0 && LoadBe32(e + kMaskAt) != 0 && LoadBe32(e + kGatewayAt) != 0;
}

CTextNo sysmgr_route::CheckRouteValues(uint32_t dest, uint32_t mask, uint32_t gateway, const uint8_t* table,
                                       int editIndex, const uint8_t* net, const uint8_t* eth3) {
    if (dest == 0) return TextNo(29017);
    if (!IsMask(mask)) return TextNo(38101);
    for (int i = 0; i < kRoutes; ++i) {
        const uint8_t* e = table + i * kRouteLen;
        if (LoadBe32(e) == dest && LoadBe32(e + kMaskAt) == mask && i != editIndex) return TextNo(29075);
    }
    CTextNo text;
    if (!IsHostAddress(gateway, &text)) return text;
    if (gateway == 0) return TextNo(29109);
    if ((dest & mask) != dest) return TextNo(29076);
    if (!InSubnetOf(gateway, net, kNetEntries) && !(eth3 && InSubnetOf(gateway, eth3, kEth3Entries)))
        return TextNo(29107);
    return CTextNo();
}

CNcSysMgrNetAddRoute::CNcSysMgrNetAddRoute(uint8_t nvrIndex) : m_byNvrIndex(nvrIndex) {
    On(uinotify::kBnClick, "netaddrouteok", [this](TNotifyUI&) { OnOk(); });
    On(uinotify::kBnClick, "netaddroutecancel", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "netaddrouteclosebtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
}

CNcSysMgrNetAddRoute::~CNcSysMgrNetAddRoute() { Unregister(m_byNvrIndex, m_hRegistered); }

CControlUI* CNcSysMgrNetAddRoute::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return nullptr;
}

void CNcSysMgrNetAddRoute::InitWindow() {
    const struct {
        const char* name;
        uint32_t value;
    } kShown[] = {{"netrouteipaddress", m_dwDestIp}, {"netrouteipmask", m_dwMask}, {"netroutegateway", m_dwGateway}};
    for (const auto& s : kShown)
        if (CDuiIPAddress* ip = IpOf(Ctl(s.name))) {
            ip->SetIP(BYTE(s.value >> 24), BYTE(s.value >> 16), BYTE(s.value >> 8), BYTE(s.value));
            ip->Invalidate();
        }
    m_hRegistered = Register(m_byNvrIndex, m_hWnd);
    m_pTip = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
}

uint32_t CNcSysMgrNetAddRoute::ValueOf(const char* name) {
    CDuiIPAddress* ip = IpOf(Ctl(name));
    return ip ? ip->GetIP() : 0;
}

bool CNcSysMgrNetAddRoute::CheckRoute() {
    const CTextNo text =
        CheckRouteValues(ValueOf("netrouteipaddress"), ValueOf("netrouteipmask"), ValueOf("netroutegateway"), m_atRoute,
                         m_bEditMode ? m_nEditIndex : -1, m_tNetParam, m_bHasEth3 ? m_atEth3 : nullptr);
    if (!text) return true;
    std::string message = LangStrOf(text);
    if (text == TextNo(29017) || text == TextNo(29073)) {
        // These texts name the field and its number.
        char line[512];
        std::snprintf(line, sizeof line, LangStrOf(text), text == TextNo(29017) ? LangStr(61068) : LangStr(61070), 1);
        message = line;
    }
    if (m_pTip) {
        m_pTip->SetText(message.c_str());
        m_pTip->ShowBeside(Ctl("netaddrouteok"));
        m_pTip->SetVisible(true);
    }
    return false;
}

void CNcSysMgrNetAddRoute::OnOk() {
    if (!CheckRoute()) return;
    // The results leave in network order, as the table keeps them.
    uint8_t bytes[4];
    StoreBe32(bytes, ValueOf("netrouteipaddress"));
    std::memcpy(&m_dwDestIp, bytes, 4);
    StoreBe32(bytes, ValueOf("netrouteipmask"));
    std::memcpy(&m_dwMask, bytes, 4);
    StoreBe32(bytes, ValueOf("netroutegateway"));
    std::memcpy(&m_dwGateway, bytes, 4);
    CloseWith(kClosedOk);
}

LRESULT CNcSysMgrNetAddRoute::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ReportsNvr(wParam, m_byNvrIndex)) {
        CloseWith(kClosedCancel);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

CNcSysMgrNetRoute::CNcSysMgrNetRoute(uint8_t nvrIndex) : m_byNvrIndex(nvrIndex) {
    On(uinotify::kBnClick, "netroutedel", [this](TNotifyUI&) { DeleteRoute(); });
    On(uinotify::kBnClick, "netrouteedit", [this](TNotifyUI&) { EditRoute(); });
    On(uinotify::kBnClick, "netrouteok", [this](TNotifyUI&) { CloseWith(kClosedOk); });
    On(uinotify::kBnClick, "netroutecancel", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "netrouteadd", [this](TNotifyUI&) { AddRoute(); });
    On(uinotify::kLnItemselect, "netroutelist", [this](TNotifyUI&) {
        if (auto* list = Ctl<CListUI>("netroutelist")) m_nCurSel = list->GetCurSel();
    });
    // The title-bar close keeps the edits, as OK does.
    On(uinotify::kBnClick, "netrouteclosebtn", [this](TNotifyUI&) { CloseWith(kClosedOk); });
}

UINT CNcSysMgrNetRoute::Run(HWND owner) {
    if (!Create(owner, "SysMgrNetRoute", kWindowStyle, 0, 0, 0, 600, 300)) return UINT(kClosedCancel);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CNcSysMgrNetRoute::InitWindow() {
    m_hRegistered = Register(m_byNvrIndex, m_hWnd);
    RefreshList();
}

void CNcSysMgrNetRoute::RefreshList() {
    auto* list = Ctl<CListUI>("netroutelist");
    if (!list) return;
    list->RemoveAll();
    m_nCurSel = -1;
    for (int i = 0; i < kRoutes; ++i) {
        const uint8_t* e = m_atRoute + i * kRouteLen;
        if (!IsRoute(e)) continue;
        auto* row = new CListTextElementUI;
        list->Add(row);
        row->SetText(0, Dotted(LoadBe32(e)).c_str());
        row->SetText(1, Dotted(LoadBe32(e + kMaskAt)).c_str());
        row->SetText(2, Dotted(LoadBe32(e + kGatewayAt)).c_str());
        row->SetTag(UINT_PTR(i));
    }
    if (list->GetCount() > 0) {
        list->SelectItem(0);
        m_nCurSel = 0;
    }
}

bool CNcSysMgrNetRoute::RunEditor(CNcSysMgrNetAddRoute* editor) {
    std::memcpy(editor->m_tNetParam, m_tNetParam, kNetLen);
    std::memcpy(editor->m_atRoute, m_atRoute, kTableLen);
    std::memcpy(editor->m_atEth3, m_atEth3, kEth3Len);
    editor->m_bHasEth3 = m_bHasEth3;
    if (!editor->Create(m_hWnd, "SysMgrNetAddRoute", kWindowStyle, 0, 0, 0, 400, 300)) return false;
    CenterWindowOnOwner(editor, m_hWnd);
    return editor->ShowModal() == kClosedOk;
}

void CNcSysMgrNetRoute::AddRoute() {
    auto* list = Ctl<CListUI>("netroutelist");
    if (!list) return;
    if (list->GetCount() >= kRoutes) {
        ShowNvrMessageBox(m_hWnd, kNoNvr, LangStr(384), "", kFullTableBox);
        return;
    }
    CNcSysMgrNetAddRoute editor(m_byNvrIndex);
    if (!RunEditor(&editor)) return;
    for (int i = 0; i < kRoutes; ++i) {
        uint8_t* e = m_atRoute + i * kRouteLen;
        if (IsRoute(e)) continue;
        std::memcpy(e, &editor.m_dwDestIp, 4);
        std::memcpy(e + kMaskAt, &editor.m_dwMask, 4);
        std::memcpy(e + kGatewayAt, &editor.m_dwGateway, 4);
        break;
    }
    RefreshList();
}

void CNcSysMgrNetRoute::EditRoute() {
    auto* list = Ctl<CListUI>("netroutelist");
    if (!list || list->GetCount() == 0 || m_nCurSel < 0) return;
    CControlUI* row = list->GetItemAt(m_nCurSel);
    if (!row) return;
    const int c = int(row->GetTag());
    uint8_t* e = m_atRoute + c * kRouteLen;
    CNcSysMgrNetAddRoute editor(m_byNvrIndex);
    editor.m_bEditMode = true;
    editor.m_nEditIndex = c;
    editor.m_dwDestIp = LoadBe32(e);
    editor.m_dwMask = LoadBe32(e + kMaskAt);
    editor.m_dwGateway = LoadBe32(e + kGatewayAt);
    if (!RunEditor(&editor)) return;
    std::memcpy(e, &editor.m_dwDestIp, 4);
    std::memcpy(e + kMaskAt, &editor.m_dwMask, 4);
    std::memcpy(e + kGatewayAt, &editor.m_dwGateway, 4);
    RefreshList();
    list->SetFocus();
    for (int i = 0; i < list->GetCount(); ++i)
        if (int(list->GetItemAt(i)->GetTag()) == c) {
            list->SelectItem(i);
            m_nCurSel = i;
        }
}

void CNcSysMgrNetRoute::DeleteRoute() {
    auto* list = Ctl<CListUI>("netroutelist");
    if (!list || list->GetCount() == 0 || m_nCurSel < 0) return;
    CControlUI* row = list->GetItemAt(m_nCurSel);
    if (!row) return;
    const int b = int(row->GetTag());
    std::memmove(m_atRoute + b * kRouteLen, m_atRoute + (b + 1) * kRouteLen, (kRoutes - 1 - b) * kRouteLen);
    std::memset(m_atRoute + (kRoutes - 1) * kRouteLen, 0, kRouteLen);
    RefreshList();
}

LRESULT CNcSysMgrNetRoute::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ReportsNvr(wParam, m_byNvrIndex)) {
        CloseWith(kClosedCancel);
        return 0;
    }
    if (uMsg == WM_DESTROY) Unregister(m_byNvrIndex, m_hRegistered);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
