#include "client/nvrmgmt/admin/users/dlg_user_info_mod_pwd.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/users/nvr_pwd_edits.h"
#include "client/nvrmgmt/admin/users/nvr_user_pwd_rules.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kName[] = "IDC_EDIT_USERNAME";
constexpr char kOld[] = "IDC_EDIT_OLD_PWD";
constexpr char kNew[] = "IDC_EDIT_NEW_PWD";
constexpr char kConfirm[] = "IDC_EDIT_CONFIRM_PWD";
constexpr int kNoAnswer = -1;
constexpr UINT kBoxWarning = 0x30, kBoxTaskModal = 0x2000;
// Wipes the copies of the typed passwords however OnOK ends.
struct TPwdCopies {
    std::string old, pwd, confirm;
    ~TPwdCopies() {
        for (std::string* s : {&old, &pwd, &confirm}) explicit_bzero(s->data(), s->size());
    }
};

}  // namespace

void CDlgUserInfoModPwd::InitWindow() {
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) { OnOK(); });
    On(uinotify::kBnClick, "IDCANCEL", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kEnTextchanged, kNew, [this](TNotifyUI&) { CheckPwdStrength(); });
    SelectTextOnFocus();
    if (auto* name = Ctl<CEditUI>(kName)) {
        name->SetText(m_strUserName.c_str());
        name->SetEnabled(false);
        name->SetMaxChar(kNameEditMax);
    }
    for (const char* pwd : {kOld, kNew, kConfirm}) SetNvrPwdEdit(Ctl<CEditUI>(pwd), kPwdEditMax);
    if (m_bDefaultPwdMode)
        if (CControlUI* close = Ctl("close11")) close->SetVisible(false);
    RegisterForNotices();
}

bool CDlgUserInfoModPwd::CheckPwdStrength() { return ShowNvrPwdStrength(m_PaintManager, TextOf(kNew)); }

CDlgUserInfoModPwd::CDlgUserInfoModPwd(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events)
    : CNvrPwdDlg(std::move(userDisp), std::move(events), 255) {}

CDlgUserInfoModPwd::~CDlgUserInfoModPwd() = default;

void CDlgUserInfoModPwd::OnOK() {
    if (Changing()) return;
    TPwdCopies t{TextOf(kOld), TextOf(kNew), TextOf(kConfirm)};
    if (t.old.empty()) return Tell(LangStr(10309), kBoxWarning, nullptr);
    if (t.pwd.size() < kNvrPwdMinLen) return Tell(LangStr(10139), kBoxWarning, kNew);
    if (!m_strFactoryPwd.empty() && t.pwd == m_strFactoryPwd) return Tell(LangStr(10145), kBoxWarning, kNew);
    if (t.pwd == t.old) return Tell(LangStr(10138), kBoxWarning, kNew);
    if (!CheckPwdStrength()) return Tell(LangStr(10139), kBoxWarning, kNew);
    if (t.pwd != t.confirm) return Tell(LangStr(10311), kBoxWarning, kConfirm);
    TNvrUserInfo rec = m_tUserInfo;
    std::memset(rec.szPwd, 0, sizeof rec.szPwd);
    std::memcpy(rec.szPwd, t.old.data(), std::min(t.old.size(), sizeof rec.szPwd - 1));
    char pwd[33] = {};
    std::memcpy(pwd, t.pwd.data(), std::min(t.pwd.size(), sizeof pwd - 1));
    IUserDisp* disp = UserDisp();
    // Both passwords live in the question only, and are wiped once sent.
    struct TSecrets {
        TNvrUserInfo rec;
        char pwd[33];
        ~TSecrets() {
            explicit_bzero(rec.szPwd, sizeof rec.szPwd);
            explicit_bzero(pwd, sizeof pwd);
        }
    };
    auto secrets = std::make_shared<TSecrets>();
    secrets->rec = rec;
    std::memcpy(secrets->pwd, pwd, sizeof pwd);
    explicit_bzero(rec.szPwd, sizeof rec.szPwd);
    explicit_bzero(pwd, sizeof pwd);
    if (!disp) return OnChanged(kNoAnswer);
    const bool asked = Asker().Ask([this, disp, secrets]() mutable -> CNvrAsker::Answer {
        const int rc = disp->ModUserPwd20(secrets->rec, secrets->pwd);
        secrets.reset();
        return [this, rc] { OnChanged(rc); };
    });
    if (!asked) return OnChanged(kNoAnswer);
    ShowChanging(true);
}

void CDlgUserInfoModPwd::ShowChanging(bool changing) {
    SetShown("ModPwdWait", changing);
    if (CControlUI* ok = m_PaintManager.FindControl("IDOK")) ok->SetEnabled(!changing);
}

void CDlgUserInfoModPwd::OnChanged(int rc) {
    ShowChanging(false);
    if (rc == kWrongOldPwd) return Tell(LangStr(10339), kBoxTaskModal, nullptr);
    if (rc != 0) return Tell(LangStr(10308), kBoxTaskModal, nullptr);
    CloseWith(RESULT_OK);
}

LRESULT CDlgUserInfoModPwd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (m_bDefaultPwdMode && (wParam == VK_ESCAPE || wParam == VK_RETURN)) return 1;
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}
