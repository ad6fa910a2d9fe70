#include "client/nvrmgmt/admin/users/nvr_pwd_dlg.h"

#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr BYTE kAllNvrs = 255;

}  // namespace

CNvrPwdDlg::CNvrPwdDlg(std::function<IUserDisp*()> userDisp, std::function<IDispEvent*()> events, uint8_t insId)
    : m_byInsId(insId), m_userDisp(std::move(userDisp)), m_events(std::move(events)) {}

CNvrPwdDlg::~CNvrPwdDlg() = default;

void CNvrPwdDlg::SelectTextOnFocus() {
    On(uinotify::kSetfocus, nullptr, [](TNotifyUI& msg) {
        if (auto* edit = dynamic_cast<CEditUI*>(msg.pSender)) edit->SetSel(0, -1);
    });
}

void CNvrPwdDlg::RegisterForNotices() { SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, true, &m_hRegistered); }

void CNvrPwdDlg::Tell(const char* text, UINT flags, const char* focus) {
    if (m_fnTell)
        m_fnTell(text);
    else
        ShowNvrMessageBox(m_hWnd, kAllNvrs, text, LangStr(10732), flags);
    if (focus)
        if (CControlUI* c = Ctl(focus)) c->SetFocus();
}

bool CNvrPwdDlg::Asking() const { return m_pAsker && m_pAsker->Busy(); }

CNvrAsker& CNvrPwdDlg::Asker() {
    if (!m_pAsker) m_pAsker = std::make_unique<CNvrAsker>(int(m_byInsId));
    return *m_pAsker;
}

LRESULT CNvrPwdDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) CloseWith(RESULT_CANCEL);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CNvrPwdDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // An answer still to come is dropped with its asker: the window that would take it goes.
    m_pAsker.reset();
    SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, false, &m_hRegistered);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
