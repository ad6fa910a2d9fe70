// Small commands of the main window: sign-out of the local user, page browsing of the live
// panes, the web-mode download button, the saved pane layout and the focus pane's camera.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/skin_cfg_wnd.h"
#include "client/uikit/wait_windows.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/lang_str.h"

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
    if (!m_tWebTarget.bWebMode) SaveTreeExpandStatus();
    StopAutoConnect();
    if (CMonitorBodyUI* body = GetMonitorBody()) body->StopSchemeRoll();
    // Signing out ends every view and connection and puts the user's data away.
    if (m_pLivePage) m_pLivePage->StopAll();
    // Every connected NVR is let go and shown as lost.
    if (m_pDataCenter) {
        CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
        int count = NC_NVR_TABLE_SIZE;
        m_pDataCenter->GetAllNvrData(nvrs, &count);
        for (int i = 0; i < count; ++i) {
            CNCLibData* lib = nvrs[i] && nvrs[i]->m_byInsId != NC_INVALID_INS ? nvrs[i]->GetLibData() : nullptr;
            if (lib && lib->GetConnState() != 0) m_pDataCenter->NVRFuncDisconnectNvr(nvrs[i]);
        }
    }
    DisconnectAllNvrs();
    // The user's NVRs go once their data is kept.
    if (m_pDataCenter && m_pDataCenter->UDFuncSaveCurUserData()) m_pDataCenter->RemoveAllNvr();
    for (CMonitorListUI* tree : MonitorTrees()) tree->RemoveAll();
    if (CMonitorListUI* groups = GroupTree()) groups->RemoveAll();
    // The login window in its log-out mode keeps the login settings with automatic login
    // off and closes at once; the client then ends, and its next start asks for a login.
    RunLocalLogin(1);
}

void CMainFrame::ShowSkinWnd(CControlUI* button) {
    if (!button) return;
    RECT wnd{};
    GetWindowRect(m_hWnd, &wnd);
    const RECT& b = button->GetPos();
    // The pop-up deletes itself when it closes.
    new CWndSkinCfg(wnd.left + b.left - 60, wnd.top + b.bottom);
}

void CMainFrame::OnPriorPage() {
    if (m_pLivePage && m_pLivePage->PriorPage()) WaitForPageViews(2);
}

void CMainFrame::OnNextPage() {
    if (m_pLivePage && m_pLivePage->NextPage()) WaitForPageViews(1);
}

// While a pane of the page just turned to is still starting its view, the window takes no
// input and the floating wait lies over the panes; the wait enables the window again when it
// hides itself.
void CMainFrame::WaitForPageViews(int mode) {
    CMonitorBodyUI* body = m_pLivePage ? m_pLivePage->Body() : nullptr;
    if (!body || !body->IsPageViewStarting()) return;
    auto* wait = static_cast<CWndFloatWait*>(MonitorToolSlot(this, EMonitorTool::WaitWnd));
    EnableWindow(m_hWnd, FALSE);
    if (!PlaceFloatWait(mode, wait)) EnableWindow(m_hWnd, TRUE);  // never left disabled without a wait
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

void CMainFrame::RestoreSavedLayout() {
    uint8_t variant = 0;
    uint32_t panes = 0;
    if (!m_PaintManager.FindControl("MonitorBody") || !m_pDataCenter || !m_pLivePage) return;
    if (!m_pDataCenter->GetSchemeStyle(0, 0, &variant, &panes)) return;
    m_pLivePage->SetPaneCount(int(panes));
    m_pLivePage->SetFocusPane(0);
}

void CMainFrame::ShowLiveAndRebuildTrees(std::vector<uint16_t> insIds) {
    CControlUI* live = PageControl(0);
    if (live && !live->IsVisible()) SwitchToLivePage();
    for (uint16_t ins : insIds) MonitorWndsRebuildNvrTree(ins);
}

bool CMainFrame::GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state) {
    CMonitorBodyPaneUI* pane = m_pLivePage ? m_pLivePage->Pane(m_pLivePage->FocusPane()) : nullptr;
    TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    if (!info || info->wNvrInsId == PANE_NO_INSTANCE || info->byDevId == PANE_NO_DEVICE) return false;
    *ins = info->wNvrInsId;
    *dev = info->byDevId;
    *chn = info->byChnId;
    *state = info->nState;
    return true;
}

void CMainFrame::OnRecorderState(TPaneRecorderState* state) {
    // The record names its pane by number: a pane that is gone finds nothing.
    std::unique_ptr<TPaneRecorderState> owned(state);
    CMonitorBodyPaneUI* pane = owned && m_pLivePage ? m_pLivePage->Pane(owned->nPane) : nullptr;
    if (pane) pane->RecorderStateCallBack(*owned);
}
