/*
 * Asks for the password of the logged-in NVR user before a reboot command goes out for one device,
 * then keeps the window up while the device restarts. InitWindow loads the login record and
 * registers the window handle with the dispatchers. OnReboot compares the typed text with that
 * record and either sends the command and calls StartWaiting, or shows the error tip or the longer
 * lockout; the later steps run from timers in OnTimer. The count of wrong passwords is static, so
 * it outlives a window. OnFinalMessage deletes the object, so it must be created with new.
 */
#include "client/nvrmgmt/power/nvr_device_reboot.h"

#include <cstring>

#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr WPARAM kClosedDone = 1, kClosedByDisconnect = 2;
// The channel item holds the device name in 32 bytes from offset 26, so in bytes 26 to 57.
constexpr size_t kChnNameAt = 26, kChnNameLen = 32;

}  // namespace

// The caller must pass 8 writable bytes: an array parameter is a plain pointer, so the size is not
// checked.
void DeviceRebootTarget(uint8_t devId, uint8_t out[8]) {
    std::memset(out, 0, 8);
    out[0] = devId;
    out[1] = 255;
}

CNvrDeviceReboot::CNvrDeviceReboot(uint8_t insId, uint8_t devId, TDeviceRebootEnv env)
    : CRestartWaitDialog(kWaitFrameMs), m_byNvrInsId(insId), m_byDevId(devId), m_env(std::move(env)) {
    On(uinotify::kBnClick, "DeviceRebootClosebtn", [this](TNotifyUI&) { CloseWith(kClosedDone); });
    On(uinotify::kBnClick, "CloseBtn", [this](TNotifyUI&) { CloseWith(kClosedDone); });
    On(uinotify::kBnClick, "RebootBtn", [this](TNotifyUI&) { OnReboot(); });
}

void CNvrDeviceReboot::InitWindow() {
    ShowError(false);
    SetShown("LockedWait", false);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (!lib) return;
    if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) {
        // The handle is kept so that Unregister takes back the same value that was registered
        // here.
        m_hRegistered = reinterpret_cast<uintptr_t>(m_hWnd);
        manager->SetWnd(m_hRegistered);
        if (IPUDisp* pu = m_env.pu ? m_env.pu() : nullptr) pu->SetWnd(m_hRegistered);
    }
    // Without a login record m_bHasLogin stays false, and OnReboot then treats any typed password
    // as wrong.
    m_bHasLogin = SysAdminLoginOf(*lib, &m_tLogin);
    if (!m_bHasLogin) return;
    SetTextOf("UserName", m_tLogin.userName.c_str());
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
    if (lib->GetEncChnInfo(0, m_byDevId, chn) == 1) {
        const char* name = reinterpret_cast<const char*>(chn + kChnNameAt);
        // strnlen stops after 32 bytes, so a name that fills its field with no closing zero is
        // still read within it.
        SetTextOf("RebootDevice", std::string(name, strnlen(name, kChnNameLen)).c_str());
    }
    if (CControlUI* edit = m_PaintManager.FindControl("Password")) edit->SetFocus();
}

// Runs from OnPreClose and again from OnFinalMessage. The handle set to 0 makes the second call do
// nothing, and a window destroyed without OnPreClose is still taken off the dispatchers.
void CNvrDeviceReboot::Unregister() {
    if (!m_hRegistered) return;
    if (IManagerDisp* manager = m_env.manager ? m_env.manager() : nullptr) manager->UnSetWnd(m_hRegistered);
    if (IPUDisp* pu = m_env.pu ? m_env.pu() : nullptr) pu->UnSetWnd(m_hRegistered);
    m_hRegistered = 0;
}

bool CNvrDeviceReboot::OnPreClose() {
    Unregister();
    return true;
}

void CNvrDeviceReboot::OnFinalMessage(HWND hWnd) {
    Unregister();
    m_uRebootTimer = 0;
    SysAdminForget(&m_tLogin);
    // The opener gets the pointer while the object still exists. The delete must stay last, since
    // no member can be touched after it.
    if (m_env.closed) m_env.closed(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CNvrDeviceReboot::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // Bits 16 to 23 of wParam carry the NVR id: 0x00050000 names NVR 5. bHandled stays FALSE, so
    // the message is not marked as consumed here.
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && uint8_t(wParam >> 16 & 0xFF) == m_byNvrInsId) CloseWith(kClosedByDisconnect);
    return 0;
}

void CNvrDeviceReboot::ShowError(bool shown) {
    SetShown("ErrorTagIcon", shown);
    SetShown("ErrorTagLabel", shown);
}

void CNvrDeviceReboot::OnReboot() {
    std::string typed = TextOf("Password");
    CControlUI* edit = m_PaintManager.FindControl("Password");
    // The field is emptied before the comparison, so the typed text does not stay in it whatever
    // the result.
    if (edit) edit->SetText("");
    const bool match = m_bHasLogin && SysAdminPasswordMatches(typed, m_tLogin.scrambledPwd);
    if (!match) {
        // Every third wrong password in a row, of this or another confirmation, waits.
        if (TSysAdminFailures::s_nCount == TSysAdminFailures::kBeforeWait) {
            // Starting from 1, the first wrong password makes the count 2 and the second makes it
            // 3. The third finds it at kBeforeWait, sets it back to 1 and starts the lockout in
            // place of the tip.
            TSysAdminFailures::s_nCount = 1;
            ShowError(false);
            SetShown("LockedWait", true);
            if (CControlUI* b = m_PaintManager.FindControl("RebootBtn")) b->SetEnabled(false);
            ::SetTimer(m_hWnd, kTimerLockout, kLockoutMs, nullptr);
            return;
        }
        ++TSysAdminFailures::s_nCount;
        ShowError(true);
        ::SetTimer(m_hWnd, kTimerErrorTip, kErrorTipMs, nullptr);
        if (edit) edit->SetFocus();
        return;
    }
    TSysAdminFailures::s_nCount = 1;
    IPUDisp* pu = m_env.pu ? m_env.pu() : nullptr;
    uint8_t target[8];
    DeviceRebootTarget(m_byDevId, target);
    // The wait starts only on a result of 0. With no dispatcher or another result the window stays
    // open for another try.
    if (pu && pu->DvsReboot(target) == 0) StartWaiting();
}

void CNvrDeviceReboot::StartWaiting() {
    ShowError(false);
    StartWaitSign();
    // Stays non-zero until the hold timer fires or OnFinalMessage clears it.
    m_uRebootTimer = kTimerRebootEnd;
    ::SetTimer(m_hWnd, kTimerRebootEnd, kRebootEndMs, nullptr);
    ::SetTimer(m_hWnd, kTimerRebootHold, kRebootHoldMs, nullptr);
    // The two close buttons are not in this list, so the operator can still leave during the wait.
    for (const char* name : {"RebootBtn", "UserName", "Password"})
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(false);
}

LRESULT CNvrDeviceReboot::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    switch (UINT(wParam)) {
        // Windows timers repeat until killed, so the one-shot cases kill their own timer first;
        // the wait-frame case lets its timer run on.
        case kTimerErrorTip:
            ShowError(false);
            ::KillTimer(m_hWnd, kTimerErrorTip);
            break;
        case kTimerWaitFrame: NextWaitFrame(); break;
        case kTimerRebootEnd:
            ::KillTimer(m_hWnd, kTimerRebootEnd);
            StopWaitSign();
            for (const char* name : {"DeviceRebootClosebtn", "UserName", "Password"})
                if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetEnabled(true);
            CloseWith(kClosedDone);
            break;
        case kTimerRebootHold:
            ::KillTimer(m_hWnd, kTimerRebootHold);
            m_uRebootTimer = 0;
            break;
        case kTimerLockout:
            ::KillTimer(m_hWnd, kTimerLockout);
            SetShown("LockedWait", false);
            if (CControlUI* b = m_PaintManager.FindControl("RebootBtn")) b->SetEnabled(true);
            // The password that started the lockout got no tip at the time, so the tip follows
            // now.
            ShowError(true);
            ::SetTimer(m_hWnd, kTimerErrorTip, kErrorTipMs, nullptr);
            if (CControlUI* e = m_PaintManager.FindControl("Password")) e->SetFocus();
            break;
        default: bHandled = FALSE; break;
    }
    return 0;
}
