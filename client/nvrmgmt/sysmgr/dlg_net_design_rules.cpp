/*
 * Runs two modal dialogs, one that edits a fixed set of traffic rules held in a byte record and
 * one that edits a NAT port pair. The caller fills the public members, calls Run, and reads them
 * back if it returned the value for OK. InitWindow copies the members into the controls, and the
 * OK or save handler copies the controls back before closing. Cancelling skips that copy, so the
 * members keep what the caller put in them. Controls are found by name, and most missing ones are
 * skipped.
 */
#include "client/nvrmgmt/sysmgr/dlg_net_design_rules.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"

using namespace net_rules;

namespace {

// Passed to CloseWith and returned by Run. Run also gives the cancel value when the window cannot
// be created, so a caller takes over changes on 1 alone.
constexpr WPARAM kClosedOk = 1, kClosedCancel = 2;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
// The NAT table keeps each port in 16 bits; 0 stands for a port not mapped.
constexpr int32_t kLowestPort = 0, kHighestPort = 65535;
constexpr int kTextPortRange = 29059;  // "The port must be %d to %d."

// The number fields of a rule: control name stem and offset in the rule.
const struct {
    // Start of the control's name, to which Name() adds the rule's number. InitWindow and
    // CollectRules both walk this table, so a field added here is shown and stored alike.
    const char* stem;
    size_t at;
} kNumbers[] = {{"NetRate", kRateAt}, {"CeilRate", kCeilAt}, {"SrcPort", kSrcPortAt}, {"DstPort", kDstPortAt}};
const struct {
    // Kept apart from the numbers because addresses are stored high byte first and use another
    // kind of control.
    const char* stem;
    size_t at;
} kAddresses[] = {{"SrcIp", kSrcIpAt}, {"DstIp", kDstIpAt}};

// Rules are numbered from 1 in the names: Name("NetRate", 3) gives "NetRate3".
std::string Name(const char* stem, int n) { return std::string(stem) + std::to_string(n); }

// A decimal text as the record's signed 32-bit value; a text that is no number gives 0.
int32_t Decimal(const std::string& text) { return int32_t(std::strtol(text.c_str(), nullptr, 10)); }

// Gives null for a missing control, so callers need a single test before using the address.
CDuiIPAddress* IpOf(CControlUI* c) {
    return c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr;
}

}  // namespace

CDlgNetDesignRules::CDlgNetDesignRules() {
    On(
        uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); }, true);
    On(
        uinotify::kBnClick, "designrulesquit", [this](TNotifyUI&) { CloseWith(kClosedCancel); }, true);
    On(
        uinotify::kBnClick, "designrulesok",
        [this](TNotifyUI&) {
            // The controls are read before the window closes, while they still exist.
            CollectRules();
            CloseWith(kClosedOk);
        },
        true);
    // Every rule's row follows its check box at once.
    for (int n = 1; n <= int(kRules); ++n)
        On(uinotify::kBnClick, Name("NetClassCfgOpen", n).c_str(), [this, n](TNotifyUI&) {
            // n is captured by value, as the loop has long ended when the click arrives. A missing
            // box counts as off.
            auto* box = Ctl<CCheckButtonUI>(Name("NetClassCfgOpen", n).c_str());
            EnableRule(n, box && box->GetCheck());
        });
}

UINT CDlgNetDesignRules::Run(HWND owner) {
    if (!Create(owner, "DlgNetDesignRules", kWindowStyle, 0, 0, 0, 200, 200)) return UINT(kClosedCancel);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CDlgNetDesignRules::InitWindow() {
    // Taken before anything is edited, as CollectRules compares against it to set m_bModified.
    std::memcpy(m_tNetClassCfgOrg, m_tNetClassCfg, kRecordLen);
    for (int n = 1; n <= int(kRules); ++n) {
        // Controls count from 1 and the record from 0, so rule 1 starts at kRulesAt itself.
        const uint8_t* rule = m_tNetClassCfg + kRulesAt + size_t(n - 1) * kRuleLen;
        if (auto* box = Ctl<CCheckButtonUI>(Name("NetClassCfgOpen", n).c_str()))
            box->SetCheck(LoadLe32(rule + kOnAt) != 0);
        // Shown as signed, which matches how Decimal reads it: 0xFFFFFFFF appears as -1 and is
        // stored back as the same bits.
        for (const auto& f : kNumbers)
            SetTextOf(Name(f.stem, n).c_str(), std::to_string(int32_t(LoadLe32(rule + f.at))).c_str());
        for (const auto& f : kAddresses)
            if (CDuiIPAddress* ip = IpOf(m_PaintManager.FindControl(Name(f.stem, n).c_str()))) {
                // High byte first: the bytes 192, 168, 1, 10 fill the four fields in that order.
                const uint32_t a = LoadBe32(rule + f.at);
                ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
            }
    }
    for (int n = 1; n <= int(kRules); ++n) EnableRule(n, LoadLe32(m_tNetClassCfg + kRulesAt + (n - 1) * kRuleLen) != 0);
}

// The check box is not in the list, so a rule that is off can be switched on again.
void CDlgNetDesignRules::EnableRule(int n, bool on) {
    for (const char* stem : {"NetRate", "CeilRate", "SrcIp", "SrcPort", "DstIp", "DstPort"})
        if (CControlUI* c = m_PaintManager.FindControl(Name(stem, n).c_str())) c->SetEnabled(on);
}

// Rules that are off are stored too, so their values survive until they are switched on. A field
// whose control is missing keeps its bytes in the record.
void CDlgNetDesignRules::CollectRules() {
    for (int n = 1; n <= int(kRules); ++n) {
        uint8_t* rule = m_tNetClassCfg + kRulesAt + size_t(n - 1) * kRuleLen;
        if (auto* box = Ctl<CCheckButtonUI>(Name("NetClassCfgOpen", n).c_str()))
            StoreLe32(rule + kOnAt, box->GetCheck() ? 1 : 0);
        for (const auto& f : kNumbers)
            if (m_PaintManager.FindControl(Name(f.stem, n).c_str()))
                StoreLe32(rule + f.at, uint32_t(Decimal(TextOf(Name(f.stem, n).c_str()))));
        for (const auto& f : kAddresses)
            if (CDuiIPAddress* ip = IpOf(m_PaintManager.FindControl(Name(f.stem, n).c_str())))
                StoreBe32(rule + f.at, ip->GetIP());
    }
    // Compares content, so a value changed and then typed back does not count as a modification.
    m_bModified = std::memcmp(m_tNetClassCfg, m_tNetClassCfgOrg, kRecordLen) != 0;
}

CDlgNatPortEdit::CDlgNatPortEdit() {
    On(
        uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); }, true);
    On(
        uinotify::kBnClick, "NatPortSaveBtn", [this](TNotifyUI&) { OnSave(); }, true);
}

// The skin's "AnimateEditUI" elements, in whatever case, are built as CAnimateHorUI, and other
// names go to the base class.
CControlUI* CDlgNatPortEdit::CreateControl(const char* pstrClass) {
    if (pstrClass && strcasecmp(pstrClass, "AnimateEditUI") == 0) return new CAnimateHorUI;
    return CDialogBase::CreateControl(pstrClass);
}

// Both checks come before either member is written, so a refused port leaves the earlier pair
// whole and the dialog open. A locked port is taken from m_nNewPort without a check. An empty
// field reads as 0, which is within the range.
void CDlgNatPortEdit::OnSave() {
    const int32_t port = m_bPortEditable ? Decimal(TextOf("NatPortEdit")) : m_nNewPort;
    const int32_t mapped = Decimal(TextOf("NatMappingPortEdit"));
    if (m_bPortEditable && !PortFits("NatPortEdit", port)) return;
    if (!PortFits("NatMappingPortEdit", mapped)) return;
    m_nNewMapPort = mapped;
    m_nNewPort = port;
    CloseWith(kClosedOk);
}

// On a port outside 0 to 65535 it shows the balloon beside the field, puts the focus there and
// returns false. 65536 is refused, 0 is accepted.
bool CDlgNatPortEdit::PortFits(const char* field, int32_t port) {
    if (port >= kLowestPort && port <= kHighestPort) return true;
    CControlUI* edit = m_PaintManager.FindControl(field);
    if (m_pTip && edit) {
        char text[512];
        // The translated text serves as the format, so each language's version must take exactly
        // two int values.
        std::snprintf(text, sizeof text, LangStr(kTextPortRange), int(kLowestPort), int(kHighestPort));
        m_pTip->SetText(text);
        m_pTip->ShowBeside(edit);
        m_pTip->SetVisible(true);
    }
    if (edit) edit->SetFocus();
    return false;
}

UINT CDlgNatPortEdit::Run(HWND owner) {
    if (!Create(owner, "EditNatPort", kWindowStyle, 0, 0, 0, 200, 200)) return UINT(kClosedCancel);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CDlgNatPortEdit::InitWindow() {
    CControlUI* port = m_PaintManager.FindControl("NatPortEdit");
    CControlUI* mapped = m_PaintManager.FindControl("NatMappingPortEdit");
    if (!port || !mapped) return;
    port->SetText(std::to_string(m_nPort).c_str());
    mapped->SetText(std::to_string(m_nMapPort).c_str());
    port->SetEnabled(m_bPortEditable);
    // Prepared last, and not at all if one of the edits is missing, so PortFits tests m_pTip
    // before using it.
    m_pTip = PrepareResultBalloon(m_PaintManager, "Animate_tip", "error_tip.png");
}
