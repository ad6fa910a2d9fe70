// The main window's prompt and forced password change after logging in to an NVR that still
// has its factory password. Both run modally over the main window; the client core lets the
// NVR go when either ends with 2, as they do when the NVR's link is lost.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "client/app/auto_connect_settings.h"
#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/admin/users/dlg_default_password_tips.h"
#include "client/nvrmgmt/admin/users/dlg_user_info_mod_pwd.h"
#include "client/uikit/wnd_base.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr DWORD kPromptStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr UINT kDeclined = 2;

// A prompt on the window's list while its loop runs.
class CShownPrompt {
public:
    CShownPrompt(std::vector<std::pair<uint16_t, CWindowWnd*>>* list, uint16_t insId, CWindowWnd* wnd)
        : m_pList(list), m_pWnd(wnd) {
        m_pList->emplace_back(insId, wnd);
    }
    ~CShownPrompt() {
        auto at = std::find_if(m_pList->begin(), m_pList->end(), [this](const auto& e) { return e.second == m_pWnd; });
        if (at != m_pList->end()) m_pList->erase(at);
    }
    CShownPrompt(const CShownPrompt&) = delete;
    CShownPrompt& operator=(const CShownPrompt&) = delete;

private:
    std::vector<std::pair<uint16_t, CWindowWnd*>>* m_pList;
    CWindowWnd* m_pWnd;
};

}  // namespace

void CMainFrame::CloseDefaultPwdWnds(uint16_t insId) {
    for (const auto& [ins, wnd] : m_vecDefaultPwdWnds)
        if (ins == insId && IsWindow(wnd->GetHWND())) wnd->Close(kDeclined);
}

int CMainFrame::RunDefaultPwdTips(uint16_t insId, const uint8_t* user) {
    CNcLocalDataCenter* dc = m_pDataCenter;
    CDlgDefaultPasswordTips dlg([dc, insId]() -> std::optional<std::string> {
        CNcNvrData* nvr = dc ? dc->GetNvrData(insId) : nullptr;
        if (!nvr) return std::nullopt;
        // The remote address names the NVR; one reached only on its local address has none.
        std::string addr(nvr->NvrAddrRemote, strnlen(nvr->NvrAddrRemote, sizeof nvr->NvrAddrRemote));
        if (addr.empty()) addr.assign(nvr->NvrAddr, strnlen(nvr->NvrAddr, sizeof nvr->NvrAddr));
        return addr;
    });
    dlg.m_byInsId = uint8_t(insId);
    if (user) std::memcpy(&dlg.m_tUserInfo, user, sizeof dlg.m_tUserInfo);
    if (!dlg.Create(m_hWnd, "DlgDefaultPasswordTips", kPromptStyle, 0, 0, 0, 0, 0)) return kDeclined;
    CenterWindowOnOwner(&dlg, m_hWnd);
    CShownPrompt shown(&m_vecDefaultPwdWnds, insId, &dlg);
    return int(dlg.ShowModal());
}

int CMainFrame::RunDefaultPwdModify(uint16_t insId, const std::string& name, const uint8_t* user) {
    CNcLocalDataCenter* dc = m_pDataCenter;
    auto manager = [dc, insId]() -> IManagerDisp* {
        CNcNvrData* nvr = dc ? dc->GetNvrData(insId) : nullptr;
        return nvr ? nvr->GetManagerDisp() : nullptr;
    };
    CDlgUserInfoModPwd dlg(
        [manager]() -> IUserDisp* {
            IManagerDisp* m = manager();
            return m ? m->GetUserDisp() : nullptr;
        },
        [manager]() -> IDispEvent* { return manager(); });
    dlg.m_byInsId = uint8_t(insId);
    dlg.m_strUserName = name.substr(0, CDlgUserInfoModPwd::kNameEditMax);
    if (user) std::memcpy(&dlg.m_tUserInfo, user, sizeof dlg.m_tUserInfo);
    dlg.m_strFactoryPwd = NcFactoryDefaultPassword();
    dlg.m_bDefaultPwdMode = 1;
    UINT result = kDeclined;
    if (dlg.Create(m_hWnd, "DlgUserInfoModPwd", kPromptStyle, 0, 0, 0, 0, 0)) {
        CenterWindowOnOwner(&dlg, m_hWnd);
        CShownPrompt shown(&m_vecDefaultPwdWnds, insId, &dlg);
        result = dlg.ShowModal();
    }
    explicit_bzero(dlg.m_tUserInfo.szPwd, sizeof dlg.m_tUserInfo.szPwd);
    return int(result);
}
