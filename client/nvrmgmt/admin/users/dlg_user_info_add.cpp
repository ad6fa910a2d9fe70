#include "client/nvrmgmt/admin/users/dlg_user_info_add.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/users/nvr_pwd_edits.h"
#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kName[] = "IDC_EDIT_USERNAME";
constexpr char kPwd[] = "IDC_EDIT_NEW_PASSWORD";
constexpr char kConfirm[] = "IDC_EDIT_CONFIRM_PASSWORD";
constexpr char kOk[] = "IDOK";
constexpr char kWaitSign[] = "AddUserWait";
constexpr int kNoAnswer = -1;
constexpr uint16_t kNewUserPri = 0x001F;
constexpr uint8_t kOrdinaryType = 2, kAllChnRights = 7;
constexpr size_t kTypeAt = 838;
constexpr BYTE kAllNvrs = 255;
constexpr UINT kBoxWarning = 0x30, kBoxTaskModal = 0x2000;
void PutText(const std::string& text, char* field, size_t size) {
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

TNvrUserInfo NewNvrUserRecord(const std::string& name, const std::string& pwd) {
    TNvrUserInfo u;
    PutText(name, u.szUserName, sizeof u.szUserName);
    PutText(pwd, u.szPwd, sizeof u.szPwd);
    u.wNvrPri = kNewUserPri;
    for (size_t i = 0; i < std::size(u.aChnPri); i++) {
        u.aChnPri[i].DevId = uint8_t(i + 1);
        u.aChnPri[i].ChnIdx = 0;
        u.aChnPri[i].byPri = kAllChnRights;
    }
    reinterpret_cast<uint8_t*>(&u)[kTypeAt] = kOrdinaryType;
    return u;
}

CDlgUserInfoAdd::CDlgUserInfoAdd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events)
    : m_userDisp(std::move(userDisp)), m_events(std::move(events)) {}

CDlgUserInfoAdd::~CDlgUserInfoAdd() = default;

bool CDlgUserInfoAdd::Adding() const { return m_pAsker && m_pAsker->Busy(); }

void CDlgUserInfoAdd::InitWindow() {
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) { OnOK(); });
    SetDefaultButton("IDOK");
    On(uinotify::kBnClick, "IDCANCEL", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kEnTextchanged, kPwd, [this](TNotifyUI&) { CheckPwdStrength(); });
    On(uinotify::kSetfocus, nullptr, [](TNotifyUI& msg) {
        if (auto* edit = dynamic_cast<CEditUI*>(msg.pSender)) edit->SetSel(0, -1);
    });
    if (auto* edit = Ctl<CEditUI>(kName)) edit->SetMaxChar(kNvrPwdMaxLen);
    for (const char* name : {kPwd, kConfirm}) SetNvrPwdEdit(Ctl<CEditUI>(name), kNvrPwdMaxLen);
    if (IDispEvent* ev = m_events ? m_events() : nullptr) {
        ev->SetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
        m_hRegistered = m_hWnd;
    }
}

bool CDlgUserInfoAdd::CheckPwdStrength() { return ShowNvrPwdStrength(m_PaintManager, TextOf(kPwd)); }

void CDlgUserInfoAdd::Tell(int text, UINT flags, const char* focus) {
    if (m_fnTell)
        m_fnTell(LangStr(text));
    else
        ShowNvrMessageBox(m_hWnd, kAllNvrs, LangStr(text), LangStr(10732), flags);
    if (focus)
        if (CControlUI* c = Ctl(focus)) c->SetFocus();
}

// A user the NVR refuses keeps the dialog open with its message, so that the operator can
// mend the name and try again.
void CDlgUserInfoAdd::OnOK() {
    const std::string name = TextOf(kName), pwd = TextOf(kPwd), confirm = TextOf(kConfirm);
    if (name.empty()) return Tell(50905, kBoxWarning, kName);
    if (pwd.size() < kNvrPwdMinLen || !CheckPwdStrength()) return Tell(10139, kBoxWarning, kPwd);
    if (pwd != confirm) return Tell(10311, kBoxWarning, kConfirm);
    if (Adding()) return;
    IUserDisp* disp = m_userDisp ? m_userDisp() : nullptr;
    if (!disp) return OnAdded(kNoAnswer);
    // The record, password and all, lives in the question only, and is wiped when it is sent.
    auto rec = std::make_shared<TNvrUserInfo>(NewNvrUserRecord(name, pwd));
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    const bool asked = m_pAsker->Ask([this, disp, rec]() -> CNvrAsker::Answer {
        const int rc = disp->AddUserInfo20(*rec);
        explicit_bzero(rec->szPwd, sizeof rec->szPwd);
        return [this, rc] { OnAdded(rc); };
    });
    if (!asked) {
        explicit_bzero(rec->szPwd, sizeof rec->szPwd);
        return OnAdded(kNoAnswer);
    }
    ShowAdding(true);
}

void CDlgUserInfoAdd::ShowAdding(bool adding) {
    SetShown(kWaitSign, adding);
    if (CControlUI* ok = m_PaintManager.FindControl(kOk)) ok->SetEnabled(!adding);
}

void CDlgUserInfoAdd::OnAdded(int rc) {
    ShowAdding(false);
    if (rc != 0) return Tell(10318, kBoxTaskModal, kName);
    CloseWith(RESULT_OK);
}

LRESULT CDlgUserInfoAdd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) CloseWith(RESULT_CANCEL);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CDlgUserInfoAdd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // An answer still to come is dropped with its asker: the window that would take it goes.
    m_pAsker.reset();
    IDispEvent* ev = m_events ? m_events() : nullptr;
    if (ev && m_hRegistered) ev->UnSetWnd(reinterpret_cast<uintptr_t>(m_hRegistered));
    m_hRegistered = nullptr;
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
