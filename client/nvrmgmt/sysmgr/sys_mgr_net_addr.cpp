// The network page's interfaces: the tabs and the address groups behind them, the address,
// gateway, DNS, DHCP, speed and flow-control handlers, and the address checks of a save.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_net;

namespace {

// The position in this array is the tab number used by m_mapTabGroup, GetCurTab and m_nCurTab, so
// reordering the names would point the tabs at other address groups.
const char* const kTabs[] = {"net1", "net2", "net3"};
const char* const kAddrEdits[] = {"netipaddress1", "netipaddress2", "netipaddress3"};
const char* const kMaskEdits[] = {"netmask1", "netmask2", "netmask3"};
const char* const kRowChecks[] = {"netcheckip2", "netcheckip3"};
constexpr int kNoTab = -1;
// The refusal of a first address of 0.0.0.0.
constexpr int kZeroFirstAddressText = 29026;
constexpr int kNoGroup = -1;
// Groups are numbered 0, 1 and 3. Arrays with three places keep group 3 at index 2, so a group
// number must go through GroupSlot or InterfaceOfGroup before it indexes one.
constexpr int kGroupThird = 3;
// Stands in the mode byte when the speed could not be read; ShowInterface then locks the list and
// WriteSpeed sends nothing.
constexpr uint8_t kSpeedUnknown = 255;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr int kAnswerYes = 6;
constexpr int kNoNvr = 0;
constexpr int kBlankWidth = 255;

// A tab's caption: the interface text with the number the NVR's front panel shows.
std::string Caption(int number) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d", LangStr(20266), number);
    return text;
}

// The interfaces the flow-control slots stand for, by the NVR's type.
std::vector<int> FlowInterfaces(int type) {
    // The position in the vector is the slot and the value is the interface. With {2, 1, 0}, slot
    // 0 belongs to interface 2; with {1, 0}, interface 0 sits in slot 1.
    if (UNotV(type)) return InAny(type, {G::W, G::J}) ? std::vector<int>{2, 1, 0} : std::vector<int>{1, 0};
    if (IsTypeInGroup(G::V, type)) return {0};
    return {};
}

CDuiIPAddress* IpOf(CControlUI* c) {
    return c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
}

void SetIp(CControlUI* c, uint32_t a) {
    if (CDuiIPAddress* ip = IpOf(c)) {
        // The value holds the first octet in its top byte: 0xC0A80105 is shown as 192.168.1.5.
        ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
        ip->Invalidate();
    }
}

int InterfaceOfGroup(int group) { return group == kGroupThird ? 2 : group; }

}  // namespace

// Tests one value against a kind and, on refusal, puts a text built from the caption and number
// into message. A kind without a case is refused with an empty message, and message may be null
// when just the verdict is wanted.
bool sysmgr_net::CheckAddressKind(uint32_t value, int kind, const std::string& caption, int number,
                                  std::string* message) {
    const uint32_t first = value >> 24;
    bool ok = false;
    const char* text = nullptr;
    switch (kind) {
        case 1:
        case 2:
            // Zero passes as "not set", and callers that need an address refuse it themselves. A
            // first octet of 10 passes, 224 does not.
            ok = (first >= 1 && first <= 223) || value == 0;
            text = LangStr(29014);
            break;
        case 3:
            ok = (first >= 224 && first <= 239) || value == 0;
            text = LangStr(29015);
            break;
        case 5: {
            const uint32_t x = (value ^ (value << 1)) & 0x7FFFFFFF;
            ok = (value & 0x80000000) && x != 0 && (x & (x - 1)) == 0;
            text = LangStr(29016);
            break;
        }
        default: break;
    }
    if (message) message->clear();
    if (ok || !text || !message) return ok;
    char line[512];
    // The language text is the format string and must take a string and then an int, in that
    // order; a long caption is cut to fit the buffer.
    std::snprintf(line, sizeof line, text, caption.c_str(), number);
    *message = line;
    return false;
}

int CNcSysMgrNet::GroupSlot(int group) { return group == kGroupThird ? 2 : group; }

// Entries 0 to 5 lie in the net block and 6 to 8 in the eth3 block, so entry 7 is the second one
// of eth3. Code that walks the entries has to come through here, as the nine are not one array.
uint8_t* CNcSysMgrNet::Entry(int entry) {
    return entry < 6 ? m_tEdit.net + entry * kIpEntryLen : m_tEdit.eth3 + (entry - 6) * kIpEntryLen;
}

// k counts from 1. Group 0 covers entries 0 to 2, group 1 entries 3 to 5, and any other group
// entries 6 to 8, so group 3 with k = 2 is entry 7.
uint8_t* CNcSysMgrNet::GroupEntry(int group, int k) {
    if (group == 0) return Entry(k - 1);
    if (group == 1) return Entry(k + 2);
    return Entry(k + 5);
}

int CNcSysMgrNet::GroupOfTab(int tab) const {
    // A tab without an entry is the first interface's; only the three tabs are entered, so
    // that "no tab selected" never becomes the tab of an interface.
    if (tab < 0 || tab > 2) return 0;
    // The lookup with [] enters a missing tab with group 0, which a const map cannot do, hence the
    // cast.
    auto& map = const_cast<std::map<int, int>&>(m_mapTabGroup);
    return map[tab];
}

int CNcSysMgrNet::TabOfGroup(int group) const {
    // The map is ordered by tab, so the lowest tab wins if two lead to one group.
    for (const auto& e : m_mapTabGroup)
        if (e.second == group) return e.first;
    return kNoTab;
}

int CNcSysMgrNet::GetEntryTab(int entry) const { return TabOfGroup(entry < 3 ? 0 : entry < 6 ? 1 : kGroupThird); }

int CNcSysMgrNet::GetCurTab() const {
    for (int i = 0; i < 3; ++i) {
        CControlUI* c = Find(kTabs[i]);
        auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
        if (option && option->IsSelected()) return i;
    }
    return kNoTab;
}

void CNcSysMgrNet::SelectTabOption(int tab) {
    if (tab < 0 || tab > 2) return;
    CControlUI* c = Find(kTabs[tab]);
    if (auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) option->Selected(true);
}

std::string CNcSysMgrNet::GetTabCaption(int tab) const {
    CControlUI* c = tab >= 0 && tab <= 2 ? Find(kTabs[tab]) : nullptr;
    return c ? std::string(c->GetText().GetData()) : std::string();
}

// Chooses which tabs the NVR's type shows, under what number, and which address group each one
// edits. The order of the branches decides: a type is laid out by the first that matches.
void CNcSysMgrNet::LayoutInterfaces(const TNvrKind& k) {
    const int t = k.type;
    // (tab, caption number, group) of each tab shown.
    std::vector<std::vector<int>> tabs;
    const bool aqOrA2 = InAny(t, {G::AQ, G::A2});
    bool keepThird = false;
    if ((InAny(t, {G::R, G::G}) && !aqOrA2) || IsTypeInGroup(G::L, t)) {
        tabs = {{0, 0, 0}};
    } else if (!IsTypeInGroup(G::U, t) || IsTypeInGroup(G::V, t) || IsTypeInGroup(G::AQ, t) ||
               (IsTypeInGroup(G::A2, t) && !IsTypeInGroup(G::L, t))) {
        const bool ao = IsTypeInGroup(G::AO, t);
        tabs = {{0, ao ? 1 : 0, 0}};
        if (aqOrA2) tabs.push_back({1, ao ? 2 : 1, 1});
    } else if (InAny(t, {G::W, G::J})) {
        const bool j = IsTypeInGroup(G::J, t);
        // The outer tabs swap groups between the two families: for J the first tab edits group 0
        // and the third group 3, for W it is the other way round.
        tabs = {{0, 1, j ? 0 : kGroupThird}, {1, 2, 1}, {2, 3, j ? kGroupThird : 0}};
    } else {
        const bool fh = InAny(t, {G::F, G::H});
        const bool first = InAny(t, {G::F, G::H, G::I, G::N});
        tabs = {{0, fh ? 0 : 1, first ? 0 : 1}, {1, fh ? 1 : 2, first ? 1 : 0}};
        keepThird = true;  // the third tab keeps the skin's state
    }
    // Hiding comes first, so tabs left from an earlier layout do not stay beside the new ones.
    for (int i = 0; i < (keepThird ? 2 : 3); ++i) Show(kTabs[i], false);
    m_mapTabGroup.clear();
    for (const auto& tab : tabs) {
        m_mapTabGroup[tab[0]] = tab[2];
        if (CControlUI* c = Find(kTabs[tab[0]])) {
            c->SetText(Caption(tab[1]).c_str());
            c->SetVisible(true);
        }
    }
    SelectTabOption(m_nCurTab);
}

// Fills the list with its two modes. The row number equals the mode, and WriteSpeed relies on that
// when it selects row 1.
void CNcSysMgrNet::FillSpeeds(int mode) {
    CControlUI* c = Find("netspeed");
    auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
    if (!combo) return;
    combo->RemoveAll();
    const struct {
        CTextNo text;
        const char* data;
    } kSpeeds[] = {{TextNo(20045), "0"}, {TextNo(20044), "1"}};
    for (const auto& s : kSpeeds) {
        auto* item = new CListLabelElementUI;
        item->SetText(LangStrOf(s.text));
        item->SetUserData(s.data);
        combo->Add(item);
    }
    combo->SetEnabled(true);
    combo->SelectItem(mode == 0 ? 0 : 1, false);
}

// Fills the controls from m_tEdit for the tab in view. m_bUpdating stays raised meanwhile so that
// change handlers set off by the filling do not mark the page as edited; its earlier value is put
// back so that a nested call keeps the outer guard.
void CNcSysMgrNet::ShowInterface() {
    TNvrKind k;
    if (!NvrKind(&k)) return;
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    Show("netstreamctrl", false);
    const int g = GroupOfTab(GetCurTab());
    if (g == 0 || g == 1 || g == kGroupThird) {
        for (int n = 1; n <= 3; ++n) {
            const uint8_t* e = GroupEntry(g, n);
            SetIp(Find(kAddrEdits[n - 1]), LoadBe32(e));
            SetIp(Find(kMaskEdits[n - 1]), LoadBe32(e + kMaskAt));
        }
        for (int r = 0; r < 2; ++r) {
            const bool on = m_abAddrEnabled[GroupSlot(g)][r];
            SetChecked(kRowChecks[r], on);
            for (const char* name : {kAddrEdits[r + 1], kMaskEdits[r + 1]})
                if (CControlUI* c = Find(name)) c->SetEnabled(on);
        }
        ShowBandwidth(g);
    }
    const int iface = InterfaceOfGroup(g);
    // The speed list is refreshed if the record carries its own interface number in byte 0, where
    // ReadEth puts it.
    const bool speedShown = (g == 0 && UNotV(k.type) && m_tEdit.eth[0][0] == 0) ||
                            (g == 1 && UNotV(k.type) && m_tEdit.eth[1][0] == 1) ||
                            (g == kGroupThird && m_tEdit.eth[2][0] == 2);
    if (speedShown) {
        const uint8_t m = m_tEdit.eth[iface][1];
        CControlUI* c = Find("netspeed");
        auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
        if (combo && m != 0 && m != 1) {
            auto* item = new CListLabelElementUI;
            item->SetText(LangStr(20046));
            item->SetUserData(std::to_string(kSpeedUnknown).c_str());
            combo->Add(item);
            // The row just added is the last one; the list is locked so that an unknown speed
            // cannot be changed.
            combo->SelectItem(combo->GetCount() - 1, false);
            combo->SetEnabled(false);
        } else {
            FillSpeeds(m);
        }
    }
    if (g != kGroupThird || InAny(k.type, {G::W, G::J})) {
        const int slot = FlowSlot(iface);
        // The stored value is inverted against the box: 0 means ticked, as OnFlowCtrlClick writes
        // it.
        if (slot >= 0) SetChecked("netstreamctrl", m_abyFlow[slot][0] == 0);
    }
    if (UNotV(k.type)) {
        UikitLogInfo("走入注释\n");
    } else if (g == 0 || g == 1) {
        if (IsTypeInGroup(G::V, k.type)) UikitLogInfo("m_pComboNetSpeed SetVisible false, nType= %d\n", g);
        Show("netlabelspeed", false);
        Show("netspeed", false);
        if (CControlUI* c = Find("whyisblank")) c->SetFixedWidth(kBlankWidth);
    }
    m_bUpdating = updating;
}

void CNcSysMgrNet::OnTabSelect(TNotifyUI&) {
    m_nCurTab = GetCurTab();
    ShowInterface();
}

void CNcSysMgrNet::OnAddressChanged(TNotifyUI& msg) {
    const CDuiString name = msg.pSender->GetName();
    CDuiIPAddress* ip = IpOf(msg.pSender);
    if (!ip) return;
    const int g = GroupOfTab(GetCurTab());
    for (int n = 1; n <= 3; ++n) {
        const bool addr = name == kAddrEdits[n - 1], mask = name == kMaskEdits[n - 1];
        if (!addr && !mask) continue;
        if (g != 0 && g != 1 && g != kGroupThird) return;
        StoreBe32(GroupEntry(g, n) + (mask ? kMaskAt : 0), ip->GetIP());
    }
    // The value has been stored by now; a fill by code stops here so that it does not count as a
    // user's change.
    if (m_bUpdating) return;
    SetChannel(1);
    TNvrKind k;
    if (NvrKind(&k)) SetPageFlag(k.version <= kV12818);
}

// Runs the change handler for all six edits, which brings m_tEdit level with the controls even
// where no notice came. The raised m_bUpdating keeps the change marks as they are.
void CNcSysMgrNet::StoreShownAddresses() {
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    for (int n = 0; n < 3; ++n)
        for (const char* name : {kAddrEdits[n], kMaskEdits[n]})
            if (CControlUI* c = Find(name)) {
                TNotifyUI msg;
                msg.pSender = c;
                OnAddressChanged(msg);
            }
    m_bUpdating = updating;
}

void CNcSysMgrNet::OnAddrEnableClick(TNotifyUI& msg) {
    const int r = msg.pSender->GetName() == kRowChecks[0] ? 0 : 1;
    const bool on = Checked(kRowChecks[r]);
    for (const char* name : {kAddrEdits[r + 1], kMaskEdits[r + 1]})
        if (CControlUI* c = Find(name)) {
            c->SetEnabled(on);
            SetIp(c, 0);
        }
    const int g = GroupOfTab(GetCurTab());
    if (g == 0 || g == 1 || g == kGroupThird) m_abAddrEnabled[GroupSlot(g)][r] = on;
    SetChannel(1);
}

// The gateway belongs to no single tab, so it has one fixed place in the net block. An unchanged
// value ends the call, which keeps refilling the same address from marking the page.
void CNcSysMgrNet::OnGatewayChanged(TNotifyUI& msg) {
    CDuiIPAddress* ip = IpOf(msg.pSender);
    if (!ip || ip->GetIP() == LoadBe32(m_tEdit.net + kGatewayAt)) return;
    StoreBe32(m_tEdit.net + kGatewayAt, ip->GetIP());
    if (m_bUpdating) return;
    SetChannel(1);
    SetPageFlag(true);
}

void CNcSysMgrNet::OnDnsChanged(TNotifyUI& msg) {
    CDuiIPAddress* ip = IpOf(msg.pSender);
    if (!ip || ip->GetIP() == LoadBe32(m_tEdit.net + kDnsAt)) return;
    StoreBe32(m_tEdit.net + kDnsAt, ip->GetIP());
    if (m_bUpdating) return;
    SetChannel(1);
    SetPageFlag(true);
}

void CNcSysMgrNet::OnDhcpClick(TNotifyUI&) {
    m_tEdit.net[kDhcpAt] = Checked("netcheckdhcp") ? 1 : 0;
    SetChannel(1);
    TNvrKind k;
    if (NvrKind(&k) && k.version < kV7683) SetPageFlag(true);
}

void CNcSysMgrNet::OnSpeedSelect(TNotifyUI& msg) {
    auto* combo = static_cast<CComboUI*>(msg.pSender->GetInterface("Combo"));
    const int g = GroupOfTab(GetCurTab());
    if (!combo || (g != 0 && g != 1 && g != kGroupThird)) return;
    CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    if (!item) return;
    const int iface = InterfaceOfGroup(g);
    m_tEdit.eth[iface][1] = uint8_t(std::atoi(item->GetUserData().GetData()));
    if (m_bUpdating) return;
    m_abSpeedChanged[iface] = true;
    if (iface == 0) UikitLogInfo("Net Speed0 now is true\n");
    SetChannel(1);
}

// Gives the slot of an interface, or -1 if the kind is unknown or the type has no flow control for
// it. With slots {2, 1, 0}, interface 2 gives slot 0.
int CNcSysMgrNet::FlowSlot(int iface) const {
    TNvrKind k;
    if (!NvrKind(&k)) return -1;
    const std::vector<int> slots = FlowInterfaces(k.type);
    for (size_t s = 0; s < slots.size(); ++s)
        if (slots[s] == iface) return int(s);
    return -1;
}

void CNcSysMgrNet::OnFlowCtrlClick(TNotifyUI&) {
    TNvrKind k;
    if (!NvrKind(&k) || k.version <= kV12811) return;
    const int slot = FlowSlot(InterfaceOfGroup(GroupOfTab(GetCurTab())));
    if (slot < 0) return;
    m_abyFlow[slot][0] = Checked("netstreamctrl") ? 0 : 1;
    if (!m_bUpdating) SetChannel(1);
}

// Reads one interface's speed record into both the edited and the loaded copy. A failure does not
// stop the read: it leaves a log line and an unknown speed that the page can still show.
void CNcSysMgrNet::ReadEth(INVRDisp* disp, int iface, const char* failLog, TSysMgrNetRead* r) {
    uint8_t* eth = r->edit.eth[iface];
    eth[0] = uint8_t(iface);
    if (!disp || disp->GetEthPrama(eth) != 0) {
        eth[0] = uint8_t(iface);
        eth[1] = kSpeedUnknown;
        r->logs.emplace_back(failLog);
    }
    std::memcpy(r->loaded.eth[iface], eth, kEthLen);
}

// Returns true whenever the save may go on: nothing changed, the speed is unknown, the user
// declined, or the write worked. False means the write failed, and the error is already shown.
bool CNcSysMgrNet::WriteSpeed(int iface, const char* log) {
    if (!m_abSpeedChanged[iface]) return true;
    UikitLogInfo("%s", log);
    m_abSpeedChanged[iface] = false;
    const uint8_t m = m_tEdit.eth[iface][1];
    if (m == kSpeedUnknown) return true;
    if (m != 1) {
        HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
        if (ShowNvrMessageBox(owner, kNoNvr, LangStr(29072), LangStr(10732), kYesNoQuestion) != kAnswerYes) {
            // Declining puts mode 1 in the record, and in the list too if this interface's tab is
            // in view. Nothing is sent.
            m_tEdit.eth[iface][1] = 1;
            const int group = iface == 2 ? kGroupThird : iface;
            if (GetCurTab() == TabOfGroup(group)) {
                CControlUI* c = Find("netspeed");
                if (auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr)
                    combo->SelectItem(1, false);
            }
            return true;
        }
    }
    INVRDisp* disp = Disp();
    const int r = disp ? SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetEthPrama(m_tEdit.eth[iface]); }) : 56;
    if (r != 0) {
        ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
        return false;
    }
    return true;
}

void CNcSysMgrNet::ReadFlows(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r) {
    if (!disp) return;
    const std::vector<int> slots = FlowInterfaces(k.type);
    for (size_t s = 0; s < slots.size(); ++s) {
        // Element 0 is the value the page edits and element 1 the one last known from the NVR;
        // WriteFlows compares the two.
        if (disp->GetNvrRxFlowStatus(uint8_t(slots[s]), &r->flow[s][0]) == 0)
            r->flow[s][1] = r->flow[s][0];
        else
            r->logs.push_back("获取NVR 网口" + std::to_string(s + 1) + "流控失败");
    }
}

bool CNcSysMgrNet::WriteFlows() {
    TNvrKind k;
    INVRDisp* disp = Disp();
    if (!NvrKind(&k) || !disp) return false;
    const std::vector<int> slots = FlowInterfaces(k.type);
    for (size_t s = 0; s < slots.size(); ++s) {
        if (m_abyFlow[s][0] == m_abyFlow[s][1]) continue;
        const int r = SysMgrAwait(m_byNvrIndex, m_pTips,
                                  [&] { return disp->SetNvrRxFlowStatus(uint8_t(slots[s]), m_abyFlow[s][0]); });
        if (r != 0) {
            ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
            return false;
        }
        // Recorded after each success, so a retry after a failure on a later slot skips the slots
        // already written.
        m_abyFlow[s][1] = m_abyFlow[s][0];
    }
    return true;
}

bool CNcSysMgrNet::CheckShownAddress(int k) {
    CheckDuplicateAddresses(true);
    CDuiIPAddress* ip = IpOf(Find(kAddrEdits[k - 1]));
    const uint32_t value = ip ? ip->GetIP() : 0;
    std::string message;
    if (!CheckAddressKind(value, 1, GetTabCaption(GetCurTab()), k, &message)) {
        if (ContainerShown()) ShowError(message.c_str());
        return false;
    }
    return CheckSubnetConflict();
}

bool CNcSysMgrNet::CheckShownAddresses() {
    const int g = GroupOfTab(GetCurTab());
    if (g != 0 && g != 1 && g != kGroupThird) return true;
    if (!CheckShownAddress(1)) return false;
    for (int r = 0; r < 2; ++r)
        if (m_abAddrEnabled[GroupSlot(g)][r] && !CheckShownAddress(r + 2)) return false;
    return true;
}

bool CNcSysMgrNet::CheckSubnetConflict() {
    int tabs = 0;
    for (const char* name : kTabs)
        if (CControlUI* c = Find(name))
            if (c->IsVisible()) ++tabs;
    const int n = 3 * tabs;
    const auto inUse = [&](int e) {
        // The first address of an interface counts even when it is zero; the others count once an
        // address or mask is set.
        return e % 3 == 0 || LoadBe32(Entry(e)) != 0 || LoadBe32(Entry(e) + kMaskAt) != 0;
    };
    const auto net = [&](int e) { return LoadBe32(Entry(e)) & LoadBe32(Entry(e) + kMaskAt); };
    for (int i = 0; i < n - 1; ++i) {
        if (!inUse(i)) continue;
        for (int j = 0; j < n; ++j) {
            if (j == i || !inUse(j) || net(i) != net(j)) continue;
            char line[512];
            std::snprintf(line, sizeof line, LangStr(29025), GetTabCaption(GetEntryTab(i)).c_str(), i % 3 + 1,
                          GetTabCaption(GetEntryTab(j)).c_str(), j % 3 + 1);
            if (ContainerShown()) ShowError(line);
            return false;
        }
    }
    return true;
}

// The order decides which text the user sees: kind first, then zero, which the kind check lets
// through, then the mask. A zero mask fails the mask check.
bool CNcSysMgrNet::CheckFirstAddress(uint32_t address, uint32_t mask, int tab) {
    std::string message;
    if (!CheckAddressKind(address, 1, GetTabCaption(tab), 1, &message)) {
        ShowError(message.c_str());
        return false;
    }
    if (address == 0) {
        ShowZeroAddress(tab, 1);
        return false;
    }
    if (!CheckAddressKind(mask, 5, GetTabCaption(tab), 1, &message)) {
        ShowError(message.c_str());
        return false;
    }
    return true;
}

// An address of 0.0.0.0 is told on its tab: the check runs over every tab, so the refused
// address may not be the one in view. A first address is told beside Save by the plain text,
// a further one with its tab and number beside its edit.
void CNcSysMgrNet::ShowZeroAddress(int tab, int k) {
    if (tab != GetCurTab()) {
        SelectTabOption(tab);
        m_nCurTab = GetCurTab();
        ShowInterface();
    }
    if (k == 1) return ShowError(LangStr(kZeroFirstAddressText));
    char line[512];
    std::snprintf(line, sizeof line, LangStr(29017), GetTabCaption(tab).c_str(), k);
    ShowError(line, k >= 1 && k <= 3 ? kAddrEdits[k - 1] : nullptr);
}

bool CNcSysMgrNet::CheckExtraAddress(uint32_t address, uint32_t mask, int tab, int k) {
    std::string message;
    if (!CheckAddressKind(address, 1, GetTabCaption(tab), k, &message)) {
        ShowError(message.c_str());
        return false;
    }
    if (address == 0) {
        ShowZeroAddress(tab, k);
        return false;
    }
    if (!CheckAddressKind(mask, 5, GetTabCaption(tab), k, &message)) {
        ShowError(message.c_str());
        return false;
    }
    return true;
}

// Checks a group's first address, then its second and third where they are ticked, and stops at
// the first refusal. It also changes m_tEdit: an unticked row is cleared.
bool CNcSysMgrNet::CheckGroup(int group, bool apRule) {
    const int tab = TabOfGroup(group);
    const uint8_t* first = GroupEntry(group, 1);
    if (!CheckFirstAddress(LoadBe32(first), LoadBe32(first + kMaskAt), tab)) return false;
    for (int k = 2; k <= 3; ++k) {
        uint8_t* e = GroupEntry(group, k);
        if (m_abAddrEnabled[GroupSlot(group)][k - 2]) {
            if (!CheckExtraAddress(LoadBe32(e), LoadBe32(e + kMaskAt), tab, k)) return false;
        } else {
            // Clears from the address to the end of the mask, so that no leftover address stays in
            // the record and CheckSubnetConflict sees the entry as unused.
            std::memset(e, 0, kMaskAt + 4);
        }
        // A ticked row with a zero address was refused above, so this catches an unticked second
        // row, just cleared. In effect the rule demands a ticked second address.
        if (k == 2 && apRule && LoadBe32(e) == 0) {
            // The text names the interface and the address, as the other refusals do.
            char line[512];
            std::snprintf(line, sizeof line, LangStr(29017), GetTabCaption(tab).c_str(), 2);
            if (m_pTips) m_pTips->ShowError(line, Find("netipaddress2"));
            return false;
        }
    }
    return true;
}

bool CNcSysMgrNet::CheckAllInterfaces(const TNvrKind& k) {
    if (!CheckGroup(0, IsTypeInGroup(G::AP, k.type))) return false;
    if (SecondInterface(k.type)) {
        UikitLogInfo("[Debug] Check 网口1数据\n");
        if (!CheckGroup(1, false)) return false;
    }
    if (ThreeInterfaces(k.type, k.version) && !CheckGroup(kGroupThird, false)) return false;
    return true;
}

// Returns true when a duplicate exists, the reverse of the other checks, and false when there is
// none or the kind is unknown. show decides whether the user is told.
bool CNcSysMgrNet::CheckDuplicateAddresses(bool show) {
    TNvrKind k;
    if (!NvrKind(&k)) return false;
    int count = 3;
    if (UNotV(k.type)) count = (k.version < kV10242 || !InAny(k.type, {G::W, G::J})) ? 6 : 9;
    const bool oneInterface = count == 3;
    std::vector<int> taking;
    for (int e = 0; e < count; ++e) {
        const int group = e < 3 ? 0 : e < 6 ? 1 : kGroupThird;
        // The tick of entry e is at e % 3 - 1: entry 5, the third address of group 1, reads row 1.
        // First addresses take part without a tick.
        if (e % 3 == 0 || m_abAddrEnabled[GroupSlot(group)][e % 3 - 1]) taking.push_back(e);
    }
    for (int e : taking) {
        std::vector<int> same;
        for (int o : taking)
            if (LoadBe32(Entry(o)) == LoadBe32(Entry(e))) same.push_back(o);
        // The list holds e itself, so a duplicate needs at least two. Zero addresses are compared
        // like the rest.
        if (same.size() < 2) continue;
        int other = kNoGroup;
        // With several interfaces this keeps the first match, with one interface the last. If
        // entries 0, 1 and 2 are equal and e is 0, other is 1 or 2 respectively.
        for (int o : same)
            if (o != e && (other == kNoGroup || oneInterface)) other = o;
        const std::string otherCaption = GetTabCaption(oneInterface ? TabOfGroup(0) : GetEntryTab(other));
        const std::string caption = GetTabCaption(oneInterface ? TabOfGroup(0) : GetEntryTab(e));
        char line[512];
        std::snprintf(line, sizeof line, LangStr(29024), otherCaption.c_str(), other % 3 + 1, caption.c_str(),
                      e % 3 + 1);
        if (show) ShowError(line);
        return true;
    }
    return false;
}
