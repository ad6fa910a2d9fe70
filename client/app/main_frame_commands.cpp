// Small commands of the main window: sign-out of the local user, the web-mode download button
// and the live page shown after NVRs were added.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_alarm_notice.h"
#include "client/emap/emap_page.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_local_user.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/skin_cfg_wnd.h"
#include "client/uikit/wait_windows.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/lang_str.h"

namespace {

// The client's own tool windows and those of the login, which a log-out closes.
constexpr EMonitorTool kLogOutTools[] = {
    EMonitorTool::ConnectProperty, EMonitorTool::AddNvr,     EMonitorTool::AreaAddNvr, EMonitorTool::NetworkTest,
    EMonitorTool::RebootShutdown,  EMonitorTool::SysAdmin,   EMonitorTool::SysStatus,  EMonitorTool::LocalUserMgr,
    EMonitorTool::ChnStatus,       EMonitorTool::AreaRename, EMonitorTool::About,      EMonitorTool::Lock,
    EMonitorTool::DeviceReboot,    EMonitorTool::AddArea,    EMonitorTool::AddGroup,   EMonitorTool::GroupRename,
    EMonitorTool::GroupSetting};

}  // namespace

void CMainFrame::OnAllNvrsClosed() {
    m_pAlarmSign->StopAlarmWatch();
    if (CMonitorListUI* groups = m_pGroups->GroupTree()) groups->RemoveAll();
    for (EMonitorTool kind : kLogOutTools) MonitorToolDestroy(this, kind);
    CloseLogManager(this);
    // The name windows of the main window's own area and group rows.
    m_pGroups->CloseNameWnds();
}

bool HidesDeskDownload(int code) {
    return (code >= 95 && code <= 114) || (code >= 118 && code <= 130) || (code >= 135 && code <= 180) ||
           (code >= 185 && code <= 205);
}

void CMainFrame::OnLocalUserSignOut() {
    const char* caption = LangStr(30273);
    // The question is open already: bring it forward.
    if (HWND open = FindWindowA(nullptr, caption)) {
        SetForegroundWindow(open);
        return;
    }
    if (ShowNvrMessageBox(m_hWnd, 255, LangStr(30272), caption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
        return;
    SetControlText("nvrloginoutbtn", LangStr(30269));
    SetControlText("NVRuser", "");
    if (!m_tWebTarget.bWebMode) {
        SaveTreeExpandStatus();
        m_bTreeExpandSaved = true;
    }
    m_pAutoConnect->StopAutoConnect();
    if (CMonitorBodyUI* body = GetMonitorBody()) body->StopSchemeRoll();
    // Signing out ends every view and connection and puts the user's data away.
    if (m_pLivePage) m_pLivePage->StopAll();
    // Every connected NVR is let go and shown as lost, the user's NVRs go once their data is
    // kept, and the trees and the client's own tool windows with them (OnAllNvrsClosed).
    const TMonitorConnectEnv env = ConnectEnv(m_pMainHooks.get());
    CloseAllNvrs(Registry(), env);
    // The login window in its log-out mode keeps the login settings with automatic login
    // off and closes at once; the client then ends, and its next start asks for a login.
    ChangeLocalUser(Registry(), env);
}

void CMainFrame::ShowSkinWnd(CControlUI* button) {
    if (!button) return;
    RECT wnd{};
    GetWindowRect(m_hWnd, &wnd);
    const RECT& b = button->GetPos();
    // The pop-up deletes itself when it closes.
    new CWndSkinCfg(wnd.left + b.left - 60, wnd.top + b.bottom);
}

void CMainFrame::UpdateDeskDownButton(uint16_t insId, bool show) {
    CControlUI* button = m_PaintManager.FindControl("Corvane_desk_down");
    if (!m_tWebTarget.bWebMode || !button) return;
    button->SetVisible(show);
    if (!show || insId < 1 || insId > 128 || !m_pDataCenter) return;
    CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (lib && HidesDeskDownload(lib->GetTypeCode())) button->SetVisible(false);
}

void CMainFrame::ShowLiveAndRebuildTrees(std::vector<uint16_t> insIds) {
    CControlUI* live = PageControl(0);
    if (live && !live->IsVisible()) SwitchToLivePage();
    // The panes are divided among the open monitor windows again, then each new NVR's
    // subtree is made in every one of them.
    MonitorWndsSplitPanes(m_pRegistry, 1, 1);
    for (uint16_t ins : insIds) MonitorWndsRebuildNvrTree(ins);
}

void CMainFrame::ShowNvrAlarmOnEMap(uint16_t insId) {
    CNcNvrData* nvr = m_pDataCenter && insId <= 128 ? m_pDataCenter->GetNvrData(insId) : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    CNCDataEMapManagerEx* maps = m_pEMap->EMapManager();
    if (!lib || !maps) return;
    uint8_t block[NCLIB_ALLALARM_LEN];
    lib->GetAllAlarmStatus(block);
    const uint16_t version = lib->GetNvrVersion();
    EMapOnNvrAlarmNty(maps, NvrAlarmOfAllAlarmBlock(block, version, lib->IsOldProtocol() != 0), nvr->NcNvrId, version);
}
