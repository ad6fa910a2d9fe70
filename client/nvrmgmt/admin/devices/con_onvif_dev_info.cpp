#include "client/nvrmgmt/admin/devices/con_onvif_dev_info.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kCaptionWarning = 10732;
constexpr BYTE kAllNvrs = 255;
constexpr size_t kLoginMax = 32;
constexpr UINT kInputWarning = MB_TASKMODAL | MB_ICONWARNING;
constexpr char kLoginChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One login field: its edit, and the messages of an empty and of a too long text.
struct TLoginField {
    const char* edit;
    CTextNo emptyText;
    CTextNo longText;
};
constexpr TLoginField kUserField{"IDC_EDIT_USER", TextNo(10127), TextNo(10128)};
constexpr TLoginField kPwdField{"IDC_EDIT_PWD", TextNo(10129), TextNo(10130)};

}  // namespace

std::string OnvifDevAddressText(uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip & 0xFF, ip >> 8 & 0xFF, ip >> 16 & 0xFF, ip >> 24 & 0xFF);
    return text;
}

// The password leaves no copy behind in the dialog.
CConOnvifDevInfo::~CConOnvifDevInfo() {
    if (!m_strPwd.empty()) explicit_bzero(m_strPwd.data(), m_strPwd.size());
}

void CConOnvifDevInfo::Register(bool on) {
    SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, on, &m_hRegistered);
}

void CConOnvifDevInfo::InitWindow() {
    IManagerDisp* manager = m_manager ? m_manager() : nullptr;
    const bool idMode = m_bDevIdMode != FALSE;
    if (idMode && manager && manager->m_pLibData) {
        const int top = manager->m_pLibData->GetMaxChnNum() - 1;
        char range[32];
        std::snprintf(range, sizeof range, "( 0 - %d )", top);
        if (CControlUI* label = m_PaintManager.FindControl("IDC_STATIC_DEV_ID_RANGE")) label->SetText(range);
        if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl("IDC_EDIT_DEV_ID"))) {
            edit->m_nMinNumber = 0;
            edit->m_nMaxNumber = top;
        }
    }
    if (CControlUI* row = m_PaintManager.FindControl("hordevid")) row->SetVisible(idMode);
    if (CControlUI* row = m_PaintManager.FindControl("horchecksamepsw")) row->SetVisible(!idMode);
    Register(true);
    for (const TLoginField& f : {kUserField, kPwdField})
        if (auto* edit = dynamic_cast<CEditUI*>(m_PaintManager.FindControl(f.edit))) {
            edit->m_bFilterAllow = true;
            edit->SetFilterChars(kLoginChars);
        }
    if (CControlUI* name = m_PaintManager.FindControl("IDC_STATIC_DEV_NAME")) name->SetText(m_tDevInfo.achAlias);
    if (CControlUI* ip = m_PaintManager.FindControl("IDC_STATIC_IP_ADDR"))
        ip->SetText(OnvifDevAddressText(m_tDevInfo.dwIpAddr).c_str());
}

void CConOnvifDevInfo::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "close" || name == "idcancel_onvif") {
        CloseWith(RESULT_CANCEL);
    } else if (name == "idok_onvif" && OnOK()) {
        CloseWith(RESULT_OK);
    }
}

LRESULT CConOnvifDevInfo::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && uint8_t(wParam >> 16) == m_byInsId) {
        CloseWith(RESULT_CANCEL);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CConOnvifDevInfo::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    CloseWith(RESULT_CANCEL);
    return 1;
}

void CConOnvifDevInfo::OnFinalMessage(HWND hWnd) {
    Register(false);
    CDialogBase::OnFinalMessage(hWnd);
}

bool CConOnvifDevInfo::OnOK() {
    std::string* values[] = {&m_strUser, &m_strPwd};
    const TLoginField fields[] = {kUserField, kPwdField};
    for (size_t i = 0; i < 2; ++i) {
        CControlUI* edit = m_PaintManager.FindControl(fields[i].edit);
        *values[i] = edit ? edit->GetText().GetData() : "";
        const bool empty = values[i]->empty();
        if (!empty && values[i]->size() <= kLoginMax) continue;
        ShowNvrMessageBox(m_hWnd, kAllNvrs, LangStrOf(empty ? fields[i].emptyText : fields[i].longText),
                          LangStr(kCaptionWarning), empty ? kInputWarning : MB_TASKMODAL);
        if (edit) edit->SetFocus();
        return false;
    }
    auto* same = dynamic_cast<CCheckButtonUI*>(m_PaintManager.FindControl("IDC_CHECK_SAME_PSW"));
    m_bSamePwd = same && same->GetCheck() ? TRUE : FALSE;
    CControlUI* id = m_PaintManager.FindControl("IDC_EDIT_DEV_ID");
    m_byDevId = uint8_t(std::atoi(id ? id->GetText().GetData() : "0"));
    return true;
}
