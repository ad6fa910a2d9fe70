/*
 * Shows the NVR's remote address in the factory password prompt and turns button clicks into a
 * dialog result. InitWindow asks the m_remoteAddr callback for the address once, so the text does
 * not follow later changes; Notify closes the dialog with the chosen result. The two key handlers
 * keep key presses from closing it, and the destructor wipes the password kept in m_tUserInfo.
 */
#include "client/nvrmgmt/admin/users/dlg_default_password_tips.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/paint_manager.h"

namespace {

constexpr int kTxtPrompt = 373;
// The two Chinese tables.
constexpr int kLangCn = 1, kLangTw = 2;

}  // namespace

// A plain memset on an object about to die may be optimised away; explicit_bzero is not.
CDlgDefaultPasswordTips::~CDlgDefaultPasswordTips() { explicit_bzero(m_tUserInfo.szPwd, sizeof m_tUserInfo.szPwd); }

void CDlgDefaultPasswordTips::InitWindow() {
    const int lang = CPaintManagerUI::GetLanguage();
    if (lang == kLangCn || lang == kLangTw)
        if (CControlUI* ok = m_PaintManager.FindControl("Btn_DefaultPasswordOK")) ok->SetFixedWidth(kOkWidthChinese);
    const std::optional<std::string> addr = m_remoteAddr ? m_remoteAddr() : std::nullopt;
    CControlUI* label = m_PaintManager.FindControl("Label_DefaultPasswordShowTips");
    // With no callback, no address or no label, the prompt keeps the text it already has.
    if (!label || !addr) return;
    char text[512];
    std::snprintf(text, sizeof text, LangStr(kTxtPrompt), addr->c_str());
    label->SetText(text);
}

void CDlgDefaultPasswordTips::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "Btn_DefaultPasswordOK") {
        CloseWith(RESULT_CHANGE);
    } else if (name == "Btn_DefaultPasswordCancel" || name == "Btn_DefaultPasswordClose") {
        CloseWith(RESULT_DECLINE);
    }
}

// No key closes or changes the prompt; only its buttons do.
LRESULT CDlgDefaultPasswordTips::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KEYDOWN) return 0;
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

// Escape and Enter are answered with 1 here and never reach CDialogBase.
LRESULT CDlgDefaultPasswordTips::ResponseDefaultKeyEvent(WPARAM wParam) {
    return wParam == VK_ESCAPE || wParam == VK_RETURN ? 1 : CDialogBase::ResponseDefaultKeyEvent(wParam);
}
