/*
 * Runs the 4G page on two copies of the NVR's records: m_tWork is what the page shows and
 * collects, m_tLoaded is what the NVR last gave or accepted. LoadData reads the records on the
 * asker's thread without touching the page, and TakeRead then stores them and fills the controls.
 * Clicks only switch tabs and grey inputs; the controls are read when CollectParams runs, for
 * IsModified or SaveData. SaveData checks, collects, compares and sends, in that order, and moves
 * m_tLoaded on only after the NVR has accepted the block.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_4g.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/button.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_4g;

namespace {

// Language string numbers. kRangeText is used as a printf format and receives kLimitMin and
// kLimitMax, in that order.
constexpr int kSavedText = 29112, kRangeText = 238;
// The result of a request that could not be made: the page's NVR is not there.
constexpr uint16_t kNotConnected = 56;
constexpr int kSimReady = 20832, kNoSim = 20833, kNetUp = 20835, kNetDown = 20836;
// SetLabel takes colour 0 as "keep the colour", so a colour listed here must not be 0.
constexpr DWORD kRed = 0xFFFF0000, kSimColour = 0xF0000000, kNetColour = 0xFF000000;
constexpr int kLimitMin = 1, kLimitMax = 200;
constexpr int kChinese = 1, kChineseTraditional = 2;
// 135 bytes for the plain APN block, and 135 + 4 * 5 = 155 with the extended values behind it.
constexpr uint32_t kApnLen = sizeof(TWwanApnCfg), kApnExtLen = kApnLen + 4 * kExtValues;

// Options of the tabs and the containers they show, in the order of ETab.
const char* const kTabOptions[] = {"4gStateOption", "4gFlowMonitorOption", "4gConfigOption"};
const char* const kTabContainers[] = {"hor4gstate", "hor4gflowmonitor", "hor4gconfig"};
const char* const kFlowInputs[] = {"StatisticalCycleCombo", "TotalFlowEdit", "FlowLimitEdit", "OverFlowYesRadio",
                                   "OverFlowNoRadio"};
// The inputs that follow the default-APN box. The dial number is not among them and stays editable
// in both modes.
const char* const kApnInputs[] = {"ConfigAPNEdit", "ConfigUserNameEdit", "ConfigPasswordEdit", "VerifyTypeCombo"};

struct TEditLimit {
    const char* name;
    UINT chars;
};
// Each limit is one less than the size of its field in TWwanApnCfg (15 for szDial[16], 50 for
// szUser[51]), which leaves room for the closing zero. CollectParams cuts at the same figures, so
// change them together.
const TEditLimit kEditLimits[] = {
    {"ConfigPhoneEdit", 15}, {"ConfigAPNEdit", 30}, {"ConfigUserNameEdit", 50}, {"ConfigPasswordEdit", 30}};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool Chinese() {
    const int lang = CPaintManagerUI::GetLanguage();
    return lang == kChinese || lang == kChineseTraditional;
}
// Builds a reference to a language string in place of its text: Ref(20832) gives StrNum='20832'.
std::string Ref(int number) { return "StrNum='" + std::to_string(number) + "'"; }
// Reads at most `size` characters, so a field filled to its last byte needs no closing zero.
std::string Field(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }
// The field zero-filled, then the first `max` characters of the text.
void Store(char* field, size_t size, const std::string& text, size_t max) {
    // Clearing first removes the tail of a longer old text, which Differs would otherwise count in
    // its byte comparison. `max` must not exceed `size`; the callers pass size - 1, so the last
    // byte stays zero.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), max));
}

}  // namespace

CNcSysMgr4g::CNcSysMgr4g(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("hor4gparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "hor4gparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

// Moves no data, whatever the arguments: it only tells whether the page's container exists. The
// records travel through the Show methods and CollectParams.
bool CNcSysMgr4g::UpdateData(CControlUI*, bool) { return Find("hor4gparam") != nullptr; }

// Asked anew from the NVR at each call, and false once the NVR is gone. It decides whether the
// five extra values are read, compared and sent.
bool CNcSysMgr4g::Extended() const {
    IUikitNvr* nvr = UikitNvr(GetNvrIndex());
    return nvr && nvr->GetNvrVersion() >= kExtVersion;
}

bool CNcSysMgr4g::InitPage() {
    if (!UikitNvr(GetNvrIndex())) return true;
    if (CControlUI* c = Find("horCheckRestarNvr")) c->SetVisible(false);
    for (const TEditLimit& l : kEditLimits)
        if (CControlUI* c = Find(l.name))
            if (auto* e = static_cast<CEditUI*>(c->GetInterface("Edit"))) e->SetMaxChar(l.chars);
    return true;
}

// Only the flow and configuration options are looked at. With neither selected, or their controls
// missing, the state tab is the answer, and that tab has nothing to save.
CNcSysMgr4g::ETab CNcSysMgr4g::TabInView() const {
    for (int i = kFlowTab; i <= kConfigTab; ++i) {
        CControlUI* c = Find(kTabOptions[i]);
        auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
        if (o && o->IsSelected()) return ETab(i);
    }
    return kStateTab;
}

void CNcSysMgr4g::ShowTab(ETab tab) {
    for (int i = kStateTab; i <= kConfigTab; ++i)
        if (CControlUI* c = Find(kTabContainers[i])) c->SetVisible(i == tab);
}

void CNcSysMgr4g::EnableFlowInputs(bool on) {
    for (const char* name : kFlowInputs)
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

void CNcSysMgr4g::EnableApnInputs(bool on) {
    for (const char* name : kApnInputs)
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

// Serves labels and edits alike, since the text is set on the base control. The colour applies
// only where the control offers the Label interface, and a missing control is ignored.
static void SetLabel(CControlUI* c, const std::string& text, DWORD colour = 0) {
    if (!c) return;
    c->SetText(text.c_str());
    if (colour)
        if (auto* l = static_cast<CLabelUI*>(c->GetInterface("Label"))) l->SetTextColor(colour);
}

// A box that already has the wanted state is left untouched.
static void SetCheck(CControlUI* c, bool on) {
    auto* check = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
    if (check && check->GetCheck() != on) check->SetCheck(on);
}

static bool BoxChecked(CControlUI* c) {
    auto* check = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
    return check && check->GetCheck();
}

static CComboUI* ComboOf(CControlUI* c) { return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr; }

// The tag of the item chosen in the combo, `current` when none is chosen (taken and given by
// value: the records' fields are packed).
static uint32_t SelectedTag(CControlUI* c, uint32_t current) {
    CComboUI* combo = ComboOf(c);
    // A missing combo counts as one without a choice (-1), so the caller gets `current` back and
    // the record keeps its value.
    const int sel = combo ? combo->GetCurSel() : -1;
    CControlUI* item = sel >= 0 ? combo->GetItemAt(sel) : nullptr;
    return item ? uint32_t(item->GetTag()) : current;
}

// Draws from m_tStatus alone and asks the NVR nothing, which lets UpdateLanguage call it to redo
// the texts in the new language.
void CNcSysMgr4g::ShowState() {
    const TWwanStatus& s = m_tStatus;
    const bool zh = Chinese();
    SetLabel(Find("SimStateLabel"), Ref(s.bySimState ? kSimReady : kNoSim), s.bySimState ? kSimColour : kRed);
    SetLabel(Find("NetVendorLabel"), VendorText(s.szVendor, sizeof s.szVendor, zh));
    SetLabel(Find("CurrentNetTypeLabel"), NetTypeText(s.dwCurType, zh));
    SetLabel(Find("NetStateLabel"), Ref(s.byNetState ? kNetUp : kNetDown), s.byNetState ? kNetColour : kRed);
    if (CControlUI* c = Find("SingalStrengthLabel")) {
        const std::string image = SignalImage(s.bySignal);
        if (image != c->GetBkImage()) c->SetBkImage(image.c_str());  // repaints
    }
    SetLabel(Find("NetCardLabel"), Field(s.szNetCard, sizeof s.szNetCard));
    SetLabel(Find("SupportNetTypeLabel"), SupportTypesText(s.dwSupportTypes, zh));
    SetLabel(Find("SimIPLabel"), IpText(s.dwIp));
    SetLabel(Find("SimDNS1Label"), IpText(s.dwDns1));
    SetLabel(Find("SimDNS2Label"), IpText(s.dwDns2));
    SetLabel(Find("PhoneNumLabel"), Field(s.szPhone, sizeof s.szPhone));
}

void CNcSysMgr4g::ShowFlowMonitor() {
    const TWwanFlowMonitorCfg& f = m_tWork.flow;
    SetCheck(Find("EnableFlowMonitorCheckBtn"), f.byEnable != 0);
    EnableFlowInputs(f.byEnable != 0);
    // The cycle is matched by item tag, not by position. If no item has the NVR's value, the combo
    // keeps the selection it had.
    if (CComboUI* combo = ComboOf(Find("StatisticalCycleCombo")))
        for (int i = 0; i < combo->GetCount(); ++i)
            if (uint32_t(combo->GetItemAt(i)->GetTag()) == f.dwCycle) {
                combo->SelectItem(i, false);
                break;
            }
    // Shown as a signed number: 0xFFFFFFFF appears as -1, and CollectParams turns -1 back into the
    // same bits, so an untouched field does not look edited.
    SetLabel(Find("TotalFlowEdit"), std::to_string(int32_t(f.dwTotalMB)));
    SetLabel(Find("RemainFlowLabel"), RemainText(f.dwTotalMB, f.dwUsedMB));
    SetLabel(Find("FlowLimitEdit"), std::to_string(f.byLimit));
    // The other radio is cleared before the right one is set, so this step never leaves both
    // selected.
    const char* on = f.byOverFlow ? "OverFlowYesRadio" : "OverFlowNoRadio";
    const char* off = f.byOverFlow ? "OverFlowNoRadio" : "OverFlowYesRadio";
    if (CControlUI* c = Find(off))
        if (auto* o = static_cast<COptionUI*>(c->GetInterface("Option"))) o->Selected(false);
    if (CControlUI* c = Find(on))
        if (auto* o = static_cast<COptionUI*>(c->GetInterface("Option"))) o->Selected(true);
    SetLabel(Find("UploadSpeedLabel"), SpeedText(f.dwUpSpeed));
    SetLabel(Find("DownloadSpeedLabel"), SpeedText(f.dwDownSpeed));
}

void CNcSysMgr4g::ShowApn() {
    const TWwanApnCfg& a = m_tWork.apn;
    SetLabel(Find("ConfigPhoneEdit"), Field(a.szDial, sizeof a.szDial));
    SetCheck(Find("EnableFlowCheckBtn"), a.byDataOn != 0);
    // A ticked box stands for mode 0, the mode in which the APN fields apply, so the same test
    // also enables them. CollectParams uses the reverse mapping.
    SetCheck(Find("EnableDefaultAPNCheckBtn"), a.byApnMode == 0);
    EnableApnInputs(a.byApnMode == 0);
    SetLabel(Find("ConfigAPNEdit"), Field(a.szApn, sizeof a.szApn));
    SetLabel(Find("ConfigUserNameEdit"), Field(a.szUser, sizeof a.szUser));
    SetLabel(Find("ConfigPasswordEdit"), Field(a.szPassword, sizeof a.szPassword));
    // The stored value is used here as an item position, while CollectParams stores the chosen
    // item's tag; this relies on the two being equal. A value beyond the list leaves the combo as
    // it is.
    if (CComboUI* combo = ComboOf(Find("VerifyTypeCombo")))
        if (m_tWork.ext[kExtVerify] < uint32_t(combo->GetCount()))
            combo->SelectItem(int(m_tWork.ext[kExtVerify]), false);
    SetCheck(Find("EnableRestarNvrCheckBtn"), m_tWork.ext[kExtRestart] != 0);
}

// Returns true even without an NVR: the request then reads nothing, and TakeRead shows the records
// the page already holds.
bool CNcSysMgr4g::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(GetNvrIndex());
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    // Worked out before the request, because the reading lambda runs on another thread and
    // captures only the dispatcher and this length, not the page.
    const uint32_t apnLen = Extended() ? kApnExtLen : kApnLen;
    // The state and the two records wait for the NVR: they are read on the asker's thread,
    // each only once the one before it was read.
    m_load.Ask<TRead>(
        TRead{},
        [disp, apnLen](TRead& r) {
            // `asked` stays false here, which lets TakeRead tell "no dispatcher" from a read that
            // failed.
            if (!disp) return;
            r.asked = true;
            r.apnLen = apnLen;
            if (disp->Get4GStateInfo(r.status) != 0) return;
            ++r.reads;
            if (disp->Get4GParam(kFlowType, &r.flow, sizeof r.flow) != 0) return;
            ++r.reads;
            if (disp->Get4GParam(kApnType, r.apn, apnLen) != 0) return;
            ++r.reads;
        },
        [this](const TRead& r) { TakeRead(r); });
    return true;
}

// Stores the records that were read, even when a later one failed, but redraws the controls only
// if all three arrived or none was asked for.
void CNcSysMgr4g::TakeRead(const TRead& r) {
    if (r.asked) {
        static const char* const kFailed[] = {"Get4GStateInfo参数失败\n",
                                              "Get4GParam WWANCfgTypeFlowMonitorCfg 参数失败\n",
                                              "Get4GParam WWANCfgTypeApnCfg 参数失败\n"};
        if (r.reads >= 1) std::memcpy(&m_tStatus, r.status, sizeof r.status);
        if (r.reads >= 2) m_tWork.flow = m_tLoaded.flow = r.flow;
        // `reads` is also the index of the record that failed: 0 is the state, 1 the flow block, 2
        // the APN block.
        if (r.reads < 3) {
            UikitLogError("%s", kFailed[r.reads]);
            return;
        }
        std::memcpy(&m_tWork.apn, r.apn, kApnLen);
        // The length fixed at the time of the request decides, not a new call of Extended(). After
        // a plain read the extended values stay as they were.
        if (r.apnLen == kApnExtLen) std::memcpy(m_tWork.ext, r.apn + kApnLen, sizeof m_tWork.ext);
        m_tLoaded.apn = m_tWork.apn;
        std::memcpy(m_tLoaded.ext, m_tWork.ext, sizeof m_tWork.ext);
    }
    // Notify ignores what the controls send while this is set, so filling them is not taken for
    // clicks by the user.
    m_bFilling = true;
    ShowState();
    ShowFlowMonitor();
    ShowApn();
    m_bFilling = false;
}

// Overwrites only what the page can edit. `b` must therefore already hold the current records: the
// unused bytes, the used volume and the speeds pass through and are sent back as they came.
void CNcSysMgr4g::CollectParams(TBlocks& b) const {
    TWwanFlowMonitorCfg& f = b.flow;
    f.byEnable = BoxChecked(Find("EnableFlowMonitorCheckBtn")) ? 1 : 0;
    f.dwCycle = SelectedTag(Find("StatisticalCycleCombo"), f.dwCycle);
    if (CControlUI* c = Find("TotalFlowEdit")) f.dwTotalMB = uint32_t(std::atoi(c->GetText().GetData()));
    // The cast keeps the low byte, so 300 would become 44 and look valid. CheckData therefore
    // tests the number in the edit, not this field, and SaveData calls it first.
    if (CControlUI* c = Find("FlowLimitEdit")) f.byLimit = uint8_t(std::atoi(c->GetText().GetData()));
    CControlUI* yes = Find("OverFlowYesRadio");
    auto* yesOpt = yes ? static_cast<COptionUI*>(yes->GetInterface("Option")) : nullptr;
    f.byOverFlow = yesOpt && yesOpt->IsSelected() ? 1 : 0;

    TWwanApnCfg& a = b.apn;
    // A missing control gives an empty text, which clears its field.
    auto text = [this](const char* name) {
        CControlUI* c = Find(name);
        return c ? std::string(c->GetText().GetData()) : std::string();
    };
    Store(a.szDial, sizeof a.szDial, text("ConfigPhoneEdit"), 15);
    a.byDataOn = BoxChecked(Find("EnableFlowCheckBtn")) ? 1 : 0;
    a.byApnMode = BoxChecked(Find("EnableDefaultAPNCheckBtn")) ? 0 : 1;
    Store(a.szApn, sizeof a.szApn, text("ConfigAPNEdit"), 30);
    Store(a.szUser, sizeof a.szUser, text("ConfigUserNameEdit"), 50);
    Store(a.szPassword, sizeof a.szPassword, text("ConfigPasswordEdit"), 30);
    b.ext[kExtRestart] = BoxChecked(Find("EnableRestarNvrCheckBtn")) ? 1 : 0;
    // Without a choice the present value stays. The extended values that have no control here are
    // not touched at all.
    b.ext[kExtVerify] = SelectedTag(Find("VerifyTypeCombo"), b.ext[kExtVerify]);
}

// Comparing raw bytes works because the records are packed and have no padding. The extended
// values count only for an NVR that takes them, and the state tab never differs.
bool CNcSysMgr4g::Differs(const TBlocks& b, ETab tab) const {
    if (tab == kFlowTab) return std::memcmp(&b.flow, &m_tLoaded.flow, sizeof b.flow) != 0;
    if (tab != kConfigTab) return false;
    if (std::memcmp(&b.apn, &m_tLoaded.apn, sizeof b.apn) != 0) return true;
    return Extended() && std::memcmp(b.ext, m_tLoaded.ext, sizeof b.ext) != 0;
}

// Collects into a copy, so asking does not change m_tWork. Edits on a tab that is not in view are
// not reported.
bool CNcSysMgr4g::IsModified(CControlUI*) {
    if (Loading()) return false;
    TBlocks b = m_tWork;
    CollectParams(b);
    return Differs(b, TabInView());
}

// Only the flow tab has a rule: the limit must be from 1 to 200, both included. An empty or
// missing edit reads as 0 and is refused.
bool CNcSysMgr4g::CheckData(CControlUI*) {
    if (TabInView() != kFlowTab) return true;
    CControlUI* edit = Find("FlowLimitEdit");
    const int limit = edit ? std::atoi(edit->GetText().GetData()) : 0;
    if (limit >= kLimitMin && limit <= kLimitMax) return true;
    char text[256];
    std::snprintf(text, sizeof text, LangStr(kRangeText), kLimitMin, kLimitMax);
    m_pTips->ShowError(text, edit);
    return false;
}

bool CNcSysMgr4g::SaveData(CControlUI* pageCtrl) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    if (!CheckData(pageCtrl)) return false;
    IUikitNvr* nvr = UikitNvr(GetNvrIndex());
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    // After a refusal m_tWork keeps the edits while m_tLoaded keeps the old values, so the page
    // still counts as modified and the save can be repeated.
    CollectParams(m_tWork);
    const ETab tab = TabInView();
    // Nothing to send counts as success. This comes before the dispatcher test, so an unchanged
    // page does not complain about a lost NVR.
    if (!Differs(m_tWork, tab)) return true;
    // An NVR gone meanwhile takes nothing: told as the refusal it is, never as a save, and
    // the page stays changed.
    if (!disp) {
        m_pTips->ShowError(TSysMgrTips::ResultText(kNotConnected).c_str());
        return false;
    }
    // Each write goes out in turn with the reads of this NVR, away from the window thread; a
    // refusal shows the NVR's reason.
    const auto set = [&](uint8_t type, const void* buf, uint16_t len) {
        // `buf` is captured as a bare pointer. That holds because SysMgrAwait returns only after
        // the request has ended, so the caller's buffer outlives it.
        const int r =
            SysMgrAwait(GetNvrIndex(), m_pTips, [disp, type, buf, len] { return disp->Set4GParam(type, buf, len); });
        if (r != 0) m_pTips->ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
        return r == 0;
    };
    // The else branch is the configuration tab: Differs was false for the state tab, so that one
    // has already returned.
    if (tab == kFlowTab) {
        if (!set(kFlowType, &m_tWork.flow, sizeof m_tWork.flow)) return false;
        m_tLoaded.flow = m_tWork.flow;
    } else {
        // The records are joined into one buffer of 135 or 155 bytes, and its size then tells
        // whether the extended values belong in it.
        std::vector<uint8_t> buf(Extended() ? kApnExtLen : kApnLen);
        std::memcpy(buf.data(), &m_tWork.apn, kApnLen);
        if (buf.size() == kApnExtLen) std::memcpy(&buf[kApnLen], m_tWork.ext, sizeof m_tWork.ext);
        if (!set(kApnType, buf.data(), uint16_t(buf.size()))) return false;
        m_tLoaded.apn = m_tWork.apn;
        std::memcpy(m_tLoaded.ext, m_tWork.ext, sizeof m_tWork.ext);
    }
    m_pTips->ShowSuccess(LangStr(kSavedText));
    return true;
}

// Returns true only for events handled here. A click on either box just enables or greys its
// inputs; its value is read later by CollectParams.
bool CNcSysMgr4g::Notify(TNotifyUI& msg) {
    if (!msg.pSender || m_bFilling) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (Is(msg, uinotify::kOpnSelectchanged)) {
        for (int i = kStateTab; i <= kConfigTab; ++i)
            if (name == kTabOptions[i]) {
                ShowTab(ETab(i));
                return true;
            }
        return false;
    }
    if (!Is(msg, uinotify::kBnClick)) return false;
    if (name == "EnableFlowMonitorCheckBtn") {
        EnableFlowInputs(BoxChecked(msg.pSender));
        return true;
    }
    if (name == "EnableDefaultAPNCheckBtn") {
        EnableApnInputs(BoxChecked(msg.pSender));
        return true;
    }
    return false;
}
