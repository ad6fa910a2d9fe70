/*
 * Moves a 12-byte rule between an NVR and eight combo boxes plus one switch. InitWindow has to
 * find all those controls first and records that in m_bReady, which Load, Save and the click on
 * the switch test before using them. m_abyRule holds the last rule the NVR delivered or accepted,
 * zeros until then. Load fills it and shows it, while Save gathers the choices in a local copy,
 * compares the two and replaces the member once the NVR has taken the new rule.
 */
#include "client/nvrmgmt/sysmgr/sys_time_dst.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_dst;

namespace {

constexpr BYTE kAnyNvr = 255;
constexpr UINT kBoxType = 0x2000;
constexpr int kSundayItem = 6;
constexpr int kClosedByCancel = 2, kClosedByOk = 1;

// The order is that of the enum kMonth to kHour, and the same index also picks the default item
// and the byte within the rule, so all of these must change together.
const char* const kStartNames[] = {"sysdstmonstartcom", "sysdstselectmoncom", "sysdstdatestart", "sysdsthourstart"};
const char* const kEndNames[] = {"sysdstmonendcom", "sysdstselectmonendcom", "sysdstdateend", "sysdsthourend"};
// The items chosen before the rule is read: April, first week, Monday, 0:00 to July, second
// week, Friday, 12:00.
const int kStartDefaults[] = {4, 0, 0, 0};
const int kEndDefaults[] = {7, 1, 4, 12};

bool Is(const CDuiString& a, const char* b) { return strcasecmp(a.GetData(), b) == 0; }

}  // namespace

INVRDisp* CNcSysTimeDst::Disp() const {
    IUikitNvr* nvr = m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr;
    return nvr ? nvr->Dispatcher() : nullptr;
}

void CNcSysTimeDst::Run(HWND owner, uint8_t nvrIndex) {
    auto* dlg = new CNcSysTimeDst(nvrIndex);
    if (!dlg->Create(owner, "SysTimeDst", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION,
                     WS_EX_STATICEDGE, 0, 0, 640, 190)) {
        delete dlg;
        return;
    }
    CenterWindowOnOwner(dlg, owner);
    dlg->ShowModal();
    delete dlg;
}

void CNcSysTimeDst::InitWindow() {
    CControlUI* root = m_PaintManager.GetRoot();
    if (!root) return;
    const auto find = [&](const char* name, const char* kind) {
        CControlUI* c = m_PaintManager.FindSubControlByName(root, name);
        return c ? c->GetInterface(kind) : nullptr;
    };
    m_pRun = static_cast<CCheckButtonUI*>(find("sysdstrunbtn", "CheckButton"));
    m_bReady = m_pRun != nullptr;
    for (int i = 0; i < kFields; ++i) {
        m_pStart[i] = static_cast<CComboUI*>(find(kStartNames[i], "Combo"));
        m_pEnd[i] = static_cast<CComboUI*>(find(kEndNames[i], "Combo"));
        m_bReady = m_bReady && m_pStart[i] && m_pEnd[i];
    }
}

// Turns a rule byte into an item position. Hours map directly, while the other fields count from
// 1: month 4 is item 3. A weekday of 0 is Sunday, the last item (6), and a 0 in month or week
// falls back to the first item.
void CNcSysTimeDst::Select(CComboUI* combo, int field, uint8_t value) {
    int item = value;
    if (field != kHour) item = value == 0 ? (field == kWeekday ? kSundayItem : 0) : value - 1;
    combo->SelectItem(item);
}

void CNcSysTimeDst::EnableCombos() {
    const bool on = m_pRun->GetCheck();
    for (int i = 0; i < kFields; ++i) {
        m_pStart[i]->SetEnabled(on);
        m_pEnd[i]->SetEnabled(on);
    }
}

void CNcSysTimeDst::Load() {
    if (!m_bReady) return;
    for (int i = 0; i < kFields; ++i) {
        m_pStart[i]->SelectItem(kStartDefaults[i]);
        m_pEnd[i]->SelectItem(kEndDefaults[i]);
    }
    INVRDisp* disp = Disp();
    uint8_t rule[kRuleLen];
    std::memcpy(rule, m_abyRule, kRuleLen);
    // The read goes into a local copy, so a failed one leaves m_abyRule untouched and the default
    // items on display.
    if (disp && SysMgrAwaitIn(m_byNvrIndex, m_hWnd, [&] { return disp->GetDstParam(rule); }) == 0) {
        std::memcpy(m_abyRule, rule, kRuleLen);
        for (int i = 0; i < kFields; ++i) {
            Select(m_pStart[i], i, m_abyRule[kStartAt + i]);
            Select(m_pEnd[i], i, m_abyRule[kEndAt + i]);
        }
        // Either of the two bytes being nonzero means on; TakeChoice writes just 0 or 1 into the
        // first.
        m_pRun->SetCheck((m_abyRule[kEnableAt] | m_abyRule[kEnableAt + 1]) != 0);
    }
    EnableCombos();
}

bool CNcSysTimeDst::TakeChoice(uint8_t* rule) {
    // Starting from the stored rule keeps the bytes no control covers, 2 and 3, as the NVR sent
    // them.
    std::memcpy(rule, m_abyRule, kRuleLen);
    const uint16_t on = m_pRun->GetCheck() ? 1 : 0;
    rule[kEnableAt] = uint8_t(on);
    rule[kEnableAt + 1] = 0;
    for (int i = 0; i < kFields; ++i)
        for (auto [combo, at] : {std::pair{m_pStart[i], kStartAt}, std::pair{m_pEnd[i], kEndAt}}) {
            // The value comes from the item's user data, not from its position, so it is not the
            // reverse of the arithmetic in Select. A combo with nothing selected makes the whole
            // choice fail, and Save then sends nothing.
            CControlUI* item = combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
            if (!item) return false;
            rule[at + i] = uint8_t(std::atoi(item->GetUserData().GetData()));
        }
    return true;
}

void CNcSysTimeDst::Save() {
    INVRDisp* disp = Disp();
    if (!m_bReady || !disp) return;
    uint8_t rule[kRuleLen];
    if (!TakeChoice(rule)) return;
    const uint8_t* s = rule + kStartAt;
    const uint8_t* e = rule + kEndAt;
    // Refuses an end exactly one hour after the start on the same day, such as 2:00 and 3:00. The
    // dialog stays open for another choice.
    if (s[kMonth] == e[kMonth] && s[kWeek] == e[kWeek] && s[kWeekday] == e[kWeekday] && e[kHour] == s[kHour] + 1) {
        ShowNvrMessageBox(m_hWnd, kAnyNvr, LangStr(42823), LangStr(42825), kBoxType);
        return;
    }
    if (std::memcmp(rule, m_abyRule, kRuleLen) == 0) {
        CloseWith(kClosedByOk);
        return;
    }
    if (SysMgrAwaitIn(m_byNvrIndex, m_hWnd, [&] { return disp->SetDstParam(rule); }) != 0) {
        ShowNvrMessageBox(m_hWnd, kAnyNvr, LangStr(42824), LangStr(42825), kBoxType);
        return;
    }
    // Updated only after the NVR has accepted the rule: after a failure the dialog stays open, and
    // a second OK must still see a difference and send again.
    std::memcpy(m_abyRule, rule, kRuleLen);
    CloseWith(kClosedByOk);
}

void CNcSysTimeDst::Notify(TNotifyUI& msg) {
    if (Is(msg.sType, uinotify::kPnWindowinit)) return Load();
    if (!Is(msg.sType, uinotify::kBnClick) || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (Is(name, "sysdstrunbtn")) {
        if (m_bReady) EnableCombos();
    } else if (Is(name, "sysdstokbtn")) {
        Save();
    } else if (Is(name, "sysdstcancelbtn") || Is(name, "sysdstclosebtn")) {
        CloseWith(kClosedByCancel);
    }
}
