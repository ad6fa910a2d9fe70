/*
 * Runs the dialog that restarts or shuts down one NVR after the password of the logged-in account
 * is typed again. InitWindow registers the window with the manager's dispatchers and copies the
 * account's stored password bytes; RunChoice checks the typed text against that copy and only then
 * calls the NVR interface. Two timers, handled in HandleMessage, move the focus to the password
 * field and hide the error mark. The window closes after an accepted command, on cancel or when
 * its NVR disconnects, and OnPreClose takes it off the dispatchers again.
 */
#include "client/nvrmgmt/power/nc_sys_shutdown.h"

#include <cstring>

#include "client/uikit/lang_str.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/nvrmgmt/confirm/sys_admin_login.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/user_records.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kActions[] = "SysRestartOrShutdown", kUser[] = "UserName", kPassword[] = "Password",
               kErrorIcon[] = "ErrorTagIcon", kErrorLabel[] = "ErrorTagLabel";
constexpr int kRowHeight = 21;
// Sent as the wParam of WM_CLOSE, so a close caused by the NVR's disconnect can be told from the
// others.
constexpr WPARAM kClosed = 1, kClosedByNvr = 2;

// Clears a text where the optimiser cannot drop the stores.
void Wipe(std::string& s) {
    volatile char* p = s.empty() ? nullptr : &s[0];
    for (size_t i = 0; i < s.size(); i++) p[i] = 0;
    // Must come after the loop: once cleared, the size is 0 and no byte would be overwritten.
    s.clear();
}

}  // namespace

bool ShutdownPasswordMatches(const std::string& typed, const uint8_t stored[33]) {
    // 32 characters are still compared, 33 are refused before any scrambling.
    if (typed.size() > kShutdownPasswordMax) return false;
    // The comparison wipes the text it is given: a copy here, the caller wipes its own.
    std::string copy = typed;
    return SysAdminPasswordMatches(copy, stored);
}

CNcSysShutdown::CNcSysShutdown(TNcShutdownEnv env, uint8_t insId) : m_env(std::move(env)), m_byInsId(insId) {
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { RunChoice(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(kClosed); });
    On(uinotify::kBnClick, "NcSysClosebtn", [this](TNotifyUI&) { CloseWith(kClosed); });
    // Picking an action starts the focus timer, so the password field gets the focus 200 ms later.
    On(uinotify::kCbnItemselect, kActions, [this](TNotifyUI&) { ::SetTimer(m_hWnd, kTimerFocus, kFocusMs, nullptr); });
}

CNcSysShutdown::~CNcSysShutdown() {
    // The stored password bytes are overwritten through a volatile pointer, since plain stores to
    // a dying object may be optimised away.
    volatile uint8_t* p = m_abyStored.data();
    for (size_t i = 0; i < m_abyStored.size(); i++) p[i] = 0;
}

void CNcSysShutdown::Register(bool on) {
    // Registering asks for the current manager; unregistering uses the one remembered, so the
    // window leaves the same manager it joined. A second unregister finds null and does nothing.
    IManagerDisp* m = on ? (m_env.manager ? m_env.manager() : nullptr) : m_pRegManager;
    if (!m) return;
    SetDispatchersWnd(m_hWnd, on, m);
    m_pRegManager = on ? m : nullptr;
}

// Rebuilds the list from scratch. The row order matches the EAction values, so kRestart (1) also
// selects the second row; RunChoice reads the action from the row's tag.
void CNcSysShutdown::FillActions(int select) {
    auto* combo = Ctl<CComboUI>(kActions);
    if (!combo) return;
    combo->RemoveAll();
    const struct {
        const char* icon;
        CTextNo text;
        uint8_t tag;
    } rows[] = {{"<i monitor_list_nvr_sys_shutdown.png> ", TextNo(38126), kShutDown},
                {"<i monitor_list_nvr_sys_reboot.png> ", TextNo(38125), kRestart}};
    for (const auto& r : rows) {
        auto* item = new CListLabelElementUI;
        item->SetText((std::string(r.icon) + LangStrOf(r.text)).c_str());
        item->SetTag(r.tag);
        item->SetFixedHeight(kRowHeight);
        combo->Add(item);
    }
    combo->SelectItem(select);
}

void CNcSysShutdown::InitWindow() {
    FillActions(kRestart);
    CNCLibData* lib = m_env.lib ? m_env.lib() : nullptr;
    if (lib && m_PaintManager.FindControl(kUser)) {
        Register(true);
        const TNvrUserInfo user = lib->GetLoginUserInfo();
        // Copies a fixed 33 bytes, not a string, as the comparison expects the whole stored block.
        std::memcpy(m_abyStored.data(), user.szPwd, m_abyStored.size());
        // strnlen keeps the read inside the field even if the name fills it without a terminator.
        SetTextOf(kUser, std::string(user.szUserName, strnlen(user.szUserName, sizeof user.szUserName)).c_str());
        if (auto* edit = Ctl<CEditUI>(kUser)) {
            edit->SetReadOnly(true);
            edit->SetMouseEnabled(false);
        }
    }
    if (auto* pwd = Ctl<CEditUI>(kPassword)) pwd->SetMaxChar(kShutdownPasswordMax);
    SetShown(kErrorIcon, false);
    SetShown(kErrorLabel, false);
    ::SetTimer(m_hWnd, kTimerFocus, kFocusMs, nullptr);
}

void CNcSysShutdown::RunChoice() {
    if (auto* combo = Ctl<CComboUI>(kActions)) {
        const int sel = combo->GetCurSel();
        // With no row selected (-1) the earlier m_byChoice stays.
        if (CControlUI* item = sel >= 0 ? combo->GetItemAt(sel) : nullptr) m_byChoice = uint8_t(item->GetTag());
    }
    std::string typed = TextOf(kPassword);
    const bool right = ShutdownPasswordMatches(typed, m_abyStored.data());
    // Wiped before the result is looked at, so both the right and the wrong path leave no typed
    // copy here.
    Wipe(typed);
    SetTextOf(kPassword, "");
    if (!right) {
        SetShown(kErrorIcon, true);
        SetShown(kErrorLabel, true);
        ::SetTimer(m_hWnd, kTimerError, kErrorMs, nullptr);
        if (CControlUI* pwd = m_PaintManager.FindControl(kPassword)) pwd->SetFocus();
        return;
    }
    IManagerDisp* m = m_env.manager ? m_env.manager() : nullptr;
    INVRDisp* d = m ? m->GetNVRDisp() : nullptr;
    // Without a manager or NVR interface rc is 56, which is not 0, so the failure text is shown as
    // for a refused command. The dialog then stays open for another try.
    const int rc = !d ? 56 : m_byChoice == kShutDown ? d->Sleep() : d->Reboot();
    if (rc == 0) return CloseWith(kClosed);
    const char* text = m_byChoice == kShutDown ? LangStr(38121) : LangStr(38123);
    if (m_env.message)
        m_env.message(text);
    else
        ShowMessage(text, LangStr(37999), MB_OK | 0x2000);
}

// The two actions in the new language, in their order, the chosen one still chosen.
LRESULT CNcSysShutdown::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    auto* combo = Ctl<CComboUI>(kActions);
    // The selection must be read before FillActions empties the list; with none, restart is
    // selected.
    const int sel = combo ? combo->GetCurSel() : -1;
    FillActions(sel >= 0 ? sel : kRestart);
    return r;
}

void CNcSysShutdown::OnNvrDisconnected(uint8_t insId) {
    if (insId == m_byInsId) CloseWith(kClosed);
}

bool CNcSysShutdown::OnPreClose() {
    Register(false);
    return true;
}

void CNcSysShutdown::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_env.closed) m_env.closed();
}

LRESULT CNcSysShutdown::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A Win32 timer repeats until killed, so each of the two is killed on its first tick to act
    // once.
    if (uMsg == WM_TIMER && wParam == kTimerFocus) {
        ::KillTimer(m_hWnd, kTimerFocus);
        if (CControlUI* pwd = m_PaintManager.FindControl(kPassword)) pwd->SetFocus();
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == kTimerError) {
        ::KillTimer(m_hWnd, kTimerError);
        SetShown(kErrorIcon, false);
        SetShown(kErrorLabel, false);
        return 0;
    }
    // The NVR id is in bits 16 to 23 of wParam: 0x00030000 names NVR 3. Notices for other NVRs go
    // on to the base class.
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) {
        ::PostMessageA(m_hWnd, WM_CLOSE, kClosedByNvr, 0);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
