#include "client/nvrmgmt/admin/devices/rtsp_pwd_dlg.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kTxtNoAddress = 30290;
constexpr int kCaptionWarning = 10732;
constexpr char kEdit[] = "IDC_EDIT_PASSWORD";

// The dispatchers the dialog listens to: manager, front end, NVR and record.
std::vector<IDispEvent*> DispatchersOf(IManagerDisp* m) {
    if (!m) return {};
    return {m, dynamic_cast<IDispEvent*>(m->GetPUDisp()), dynamic_cast<IDispEvent*>(m->GetNVRDisp()),
            dynamic_cast<IDispEvent*>(m->GetNVRRecord())};
}

void Wipe(std::string& s) {
    if (!s.empty()) explicit_bzero(s.data(), s.size());
    s.clear();
}

}  // namespace

std::string TrimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

CRtspPwdDlg::~CRtspPwdDlg() { Wipe(m_strText); }

void CRtspPwdDlg::Register(bool on) {
    IManagerDisp* manager = m_manager ? m_manager() : nullptr;
    if (on) {
        if (!manager) return;
        for (IDispEvent* ev : DispatchersOf(manager))
            if (ev) ev->SetWnd(reinterpret_cast<uintptr_t>(m_hWnd));
        m_hRegistered = m_hWnd;
    } else if (m_hRegistered) {
        for (IDispEvent* ev : DispatchersOf(manager))
            if (ev) ev->UnSetWnd(reinterpret_cast<uintptr_t>(m_hRegistered));
        m_hRegistered = nullptr;
    }
}

void CRtspPwdDlg::InitWindow() {
    const bool address = m_bPwdMode != FALSE;
    const struct {
        const char* name;
        bool visible;
    } rows[] = {
        {"RTSPPWD", address}, {"Header_password", address}, {"DEVICETYPE", !address}, {"Header_Devicetype", !address}};
    for (const auto& r : rows)
        if (CControlUI* c = m_PaintManager.FindControl(r.name)) c->SetVisible(r.visible);
    if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(kEdit))) edit->SetMaxChar(kAddressMax);
    Register(true);
}

bool CRtspPwdDlg::CheckInput() {
    CControlUI* edit = m_PaintManager.FindControl(kEdit);
    std::string typed = edit ? edit->GetText().GetData() : "";
    Wipe(m_strText);
    m_strText = TrimSpaces(typed);
    Wipe(typed);
    if (!m_strText.empty()) return true;
    ShowNvrMessageBox(m_hWnd, m_byInsId, LangStr(kTxtNoAddress), LangStr(kCaptionWarning), MB_ICONWARNING);
    if (edit) edit->SetFocus();
    return false;
}

void CRtspPwdDlg::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "IDCANCEL") {
        CloseWith(RESULT_CANCEL);
    } else if (name == "IDOK") {
        if (m_bPwdMode) {
            if (!CheckInput()) return;
        } else {
            auto* encoder = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("IDC_RADIO_ENCODER"));
            auto* decoder = dynamic_cast<COptionUI*>(m_PaintManager.FindControl("IDC_RADIO_DECODER"));
            // Neither chosen: the kind stays as it was.
            if (encoder && encoder->IsSelected())
                m_bDecoder = FALSE;
            else if (decoder && decoder->IsSelected())
                m_bDecoder = TRUE;
        }
        CloseWith(RESULT_OK);
    }
}

LRESULT CRtspPwdDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && uint8_t(wParam >> 16) == m_byInsId) {
        CloseWith(RESULT_NVR_GONE);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CRtspPwdDlg::OnFinalMessage(HWND hWnd) {
    Register(false);
    CDialogBase::OnFinalMessage(hWnd);
}

LRESULT CRtspPwdDlg::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    CloseWith(RESULT_CANCEL);
    return 1;
}
