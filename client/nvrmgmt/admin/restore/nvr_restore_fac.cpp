/*
 * Runs the factory-restore window from the ticking of the group boxes to the NVR's answer.
 * InitWindow registers the window handle with the two dispatchers and OnPreClose takes it back, so
 * their messages reach HandleCustomMessage in between. OnStart turns the boxes into the request,
 * asks, sends it, then locks the controls and starts the give-up timer. From there
 * OnRestoreResult, a disconnect or that timer ends the wait. The window deletes itself in
 * OnFinalMessage.
 */
#include "client/nvrmgmt/admin/restore/nvr_restore_fac.h"

#include <string>

#include "client/core/nc_global.h"
#include "compat/uitk/button.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kTextConfirm = 38143, kCaptionConfirm = 38185, kTextTimeout = 38142, kCaptionClient = 37999;
constexpr UINT kYesNoTaskModal = MB_YESNO | MB_TASKMODAL;
// The value of IDYES in Win32.
constexpr int kAnswerYes = 6;
// The confirmation behind receives 1 when the operator cancels here, while this window itself
// closes with 2.
constexpr WPARAM kClosedByButton = 2, kClosedByAdminOk = 1, kClosedQuietly = 1;
constexpr size_t kErrorTextMax = 127;
// Device-type codes of the model families without a decoder-output group.
constexpr int32_t kNoMpuTypes[] = {20, 33, 46};

// A message's wParam holds the NVR's instance in bits 16 to 23 and the result in the low 16 bits:
// 0x00030005 is instance 3 with result 5.
uint8_t InsOf(WPARAM wParam) { return uint8_t(wParam >> 16 & 0xFF); }
uint16_t ResultOf(WPARAM wParam) { return uint16_t(wParam & 0xFFFF); }

}  // namespace

// An unknown type, code 0, is not in the list, so its box stays offered.
bool NvrLacksMpuReset(int32_t typeCode) {
    for (int32_t t : kNoMpuTypes)
        if (t == typeCode) return true;
    return false;
}

std::array<uint8_t, 8> FactoryRestoreRecord(bool selectAll, const std::array<bool, 8>& checked, bool mpuShown) {
    std::array<uint8_t, 8> rec{};
    for (size_t i = 0; i < rec.size(); ++i) {
        const bool offered = i != size_t(CNvrRestoreFac::kMpuBox) || mpuShown;
        // The conditional takes the whole "or" as its test. A ticked but hidden decoder-output box
        // gives 0 by itself, yet 1 under select all.
        rec[i] = selectAll || (checked[i] && offered) ? 1 : 0;
    }
    return rec;
}

CNvrRestoreFac::CNvrRestoreFac(uint8_t insId, TRestoreFacEnv env)
    : CRestartWaitDialog(kWaitFrameMs), m_byNvrInsId(insId), m_env(std::move(env)) {}

void CNvrRestoreFac::InitWindow() {
    SetShown("Closebtn", false);
    SetShown("ErrorTagIcon", false);
    SetShown("ErrorForLabel", false);
    SetShown("WaitMoment", false);
    SetShown("WaitLabel", false);
    // The handle is kept only when a dispatcher was there to take it; 0 tells OnPreClose that
    // there is nothing to take back.
    if (INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp() : nullptr) {
        m_hNvrReg = reinterpret_cast<uintptr_t>(m_hWnd);
        disp->SetWnd(m_hNvrReg);
    }
    if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) {
        m_hManagerReg = reinterpret_cast<uintptr_t>(m_hWnd);
        manager->SetWnd(m_hManagerReg);
    }
    // Hiding the box is also how the choice is remembered: OnSelectAll and OnStart ask for its
    // visibility, not for the device type again.
    if (m_env.nvrType && NvrLacksMpuReset(m_env.nvrType())) {
        Check(kGroupBoxes[kMpuBox], false);
        SetShown(kGroupBoxes[kMpuBox], false);
    }
    auto cancel = [this](TNotifyUI&) {
        if (m_env.closeAdmin) m_env.closeAdmin(kClosedByAdminOk);
        CloseWith(kClosedByButton);
    };
    On(uinotify::kBnClick, "CloseBtn", cancel);
    On(uinotify::kBnClick, "CancelBtn", cancel);
    On(uinotify::kBnClick, "StartBtn", [this](TNotifyUI&) { OnStart(); });
    On(uinotify::kBnClick, "SelectAll", [this](TNotifyUI&) { OnSelectAll(); });
    // Even a click that ticks a box clears select all, since select all would otherwise send 1 for
    // each group whatever the boxes say.
    for (const char* box : kGroupBoxes) On(uinotify::kBnClick, box, [this](TNotifyUI&) { Check("SelectAll", false); });
}

bool CNvrRestoreFac::OnPreClose() {
    if (m_hNvrReg)
        if (INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp() : nullptr) disp->UnSetWnd(m_hNvrReg);
    if (m_hManagerReg)
        if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) manager->UnSetWnd(m_hManagerReg);
    // Cleared so that the second call, from OnFinalMessage, does nothing.
    m_hNvrReg = m_hManagerReg = 0;
    return true;
}

void CNvrRestoreFac::OnFinalMessage(HWND hWnd) {
    // A window destroyed without a close request has not passed OnPreClose yet, so the
    // registration is taken back here.
    OnPreClose();
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    // Must stay last, and the object must come from new: no member may be touched after it.
    delete this;
}

bool CNvrRestoreFac::Checked(const char* name) {
    auto* box = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name));
    // A control missing from the skin, or one of another kind, counts as not ticked.
    return box && box->IsSelected();
}

void CNvrRestoreFac::Check(const char* name, bool on) {
    if (auto* box = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(name))) box->Selected(on);
}

// A click toggles the box before the notification arrives: the box shows the new state.
void CNvrRestoreFac::OnSelectAll() {
    const bool all = Checked("SelectAll");
    const bool mpuShown = IsVisibleCtl(kGroupBoxes[kMpuBox]);
    for (int i = 0; i < 8; ++i) Check(kGroupBoxes[i], all && (i != kMpuBox || mpuShown));
    if (!all)
        if (CControlUI* mpu = m_PaintManager.FindControl(kGroupBoxes[kMpuBox])) mpu->SetEnabled(true);
}

bool CNvrRestoreFac::IsVisibleCtl(const char* name) {
    CControlUI* c = m_PaintManager.FindControl(name);
    return c && c->IsVisible();
}

void CNvrRestoreFac::OnStart() {
    const bool mpuShown = IsVisibleCtl(kGroupBoxes[kMpuBox]);
    if (!mpuShown) Check(kGroupBoxes[kMpuBox], false);
    std::array<bool, 8> checked{};
    bool any = false;
    // The assignment runs first, so each box is both stored and added to the "any" flag.
    for (size_t i = 0; i < checked.size(); ++i) any |= checked[i] = Checked(kGroupBoxes[i]);
    if (!any) {
        SetShown("ErrorTagIcon", true);
        SetShown("ErrorForLabel", true);
        ::SetTimer(m_hWnd, kTimerNoneTip, kNoneTipMs, nullptr);
        return;
    }
    // Built before the question is shown, so the record holds the boxes as they stood at the click
    // on start.
    const std::array<uint8_t, 8> rec = FactoryRestoreRecord(Checked("SelectAll"), checked, mpuShown);
    if (ShowMessage(LangStr(kTextConfirm), LangStr(kCaptionConfirm), kYesNoTaskModal) != kAnswerYes) return;
    INVRDisp* disp = m_env.nvrDisp ? m_env.nvrDisp() : nullptr;
    // With no dispatcher, or a send that returns anything but 0, no wait begins and the operator
    // can try again.
    if (!disp || disp->RecoverFactorySet(rec.data()) != 0) {
        EnableControls(true);
        return;
    }
    EnableControls(false);
    StartWaitSign();
    ::SetTimer(m_hWnd, kTimerGiveUp, kGiveUpMs, nullptr);
}

void CNvrRestoreFac::EnableControls(bool enable) {
    for (const char* name : {"StartBtn", "CancelBtn", "SelectAll"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(enable);
    for (const char* name : kGroupBoxes)
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(enable);
}

void CNvrRestoreFac::StopWait() {
    ::KillTimer(m_hWnd, kTimerGiveUp);
    StopWaitSign();
}

LRESULT CNvrRestoreFac::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    switch (UINT(wParam)) {
        case kTimerGiveUp:
            StopWait();
            EnableControls(false);
            CloseWith(kClosedQuietly);
            break;
        case kTimerWaitFrame: NextWaitFrame(); break;
        case kTimerNoneTip:
            SetShown("ErrorTagIcon", false);
            SetShown("ErrorForLabel", false);
            ::KillTimer(m_hWnd, kTimerNoneTip);
            break;
        default: bHandled = FALSE; break;
    }
    return 0;
}

LRESULT CNvrRestoreFac::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        OnDisconnect(wParam);
    } else if (uMsg == WM_NCLIB_REC_NVR_SET_RES) {
        OnRestoreResult(wParam, lParam);
    } else {
        bHandled = FALSE;
        return 0;
    }
    bHandled = TRUE;
    return 0;
}

// Results other than a time-out or an error change nothing here: the wait and its timer run on.
void CNvrRestoreFac::OnRestoreResult(WPARAM wParam, LPARAM lParam) {
    if (InsOf(wParam) != m_byNvrInsId) return;
    const uint16_t result = ResultOf(wParam);
    if (result == NCLIB_TIMEOUT) {
        // The timer is killed before the message box opens, because the box's modal loop still
        // delivers timer messages and the give-up would close this window under it.
        EnableControls(true);
        ::KillTimer(m_hWnd, kTimerGiveUp);
        ShowMessage(LangStr(kTextTimeout), LangStr(kCaptionClient), MB_OK);
        CloseWith(kClosedQuietly);
    } else if (result == NCLIB_ERROR) {
        EnableControls(true);
        ::KillTimer(m_hWnd, kTimerGiveUp);
        // The refusal ends the wait: the operator may choose again.
        StopWait();
        // For an error, lParam is the number of the text; without the global object the number
        // itself is shown.
        std::string text = g_pNcGlobal ? g_pNcGlobal->GetTxtResource(uint32_t(lParam)) : std::to_string(lParam);
        if (text.size() > kErrorTextMax) text.resize(kErrorTextMax);
        ShowMessage(text.c_str(), LangStr(kCaptionClient), MB_OK);
    }
}

void CNvrRestoreFac::OnDisconnect(WPARAM wParam) {
    StopWait();
    EnableControls(false);
    if (InsOf(wParam) == m_byNvrInsId) CloseWith(kClosedByButton);
}
