// The live page's commands from the main window: page browsing of the panes with the wait
// over a page still starting its views, the saved pane layout, the focus pane's camera and
// a local recorder's state for its pane.
#include <iterator>
#include <memory>
#include <vector>

#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/wait_windows.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr UINT kPageBrowsingRefusal = 305;
constexpr UINT kCaption = 168;

}  // namespace

void CMainLivePage::OnPriorPage() {
    if (PriorPage()) WaitForPageViews(2);
}

void CMainLivePage::OnNextPage() {
    if (NextPage()) WaitForPageViews(1);
}

// While a pane of the page just turned to is still starting its view, the window takes no
// input and the floating wait lies over the panes; the wait enables the window again when it
// hides itself.
void CMainLivePage::WaitForPageViews(int mode) {
    if (!m_pBody || !m_pBody->IsPageViewStarting()) return;
    auto* wait = static_cast<CWndFloatWait*>(MonitorToolSlot(m_pWnd, EMonitorTool::WaitWnd));
    EnableWindow(m_pWnd->GetHWND(), FALSE);
    if (!PlaceFloatWait(mode, wait)) EnableWindow(m_pWnd->GetHWND(), TRUE);  // never left disabled without a wait
}

// The current view (a downloaded scheme, a roll step, the saved view at start): the main
// screen's layout in any of its styles, and each pane's saved camera browsed again once its
// NVR is logged in and synchronised.
void CMainLivePage::RestoreSavedLayout() {
    uint8_t variant = 0;
    uint32_t panes = 0;
    CNcLocalDataCenter* dc = m_host.dataCenter();
    if (!m_pWnd->m_PaintManager.FindControl("MonitorBody") || !dc || !m_pBody) return;
    if (!dc->GetSchemeStyle(0, 0, &variant, &panes)) return;
    m_pWnd->HideFloatTitle();
    m_pWnd->HideFloatToolbar();
    m_pBody->SetLayout(variant, int(panes), true, true);
    if (m_bHidden) HidePlayWnds();
    if (const TSchemeInfo* current = dc->GetViewSchemeByIndex(0)) {
        // A copy: each pane takes its entry out of the table and writes it back.
        std::vector<TPaneViewInfo> views(std::begin(current->atPane), std::end(current->atPane));
        m_pBody->UpdatePanePlayStatus(views.data(), int(views.size()));
    }
    SetFocusPane(0);
    m_pBody->UpdateAllPaneTitles();
}

bool CMainLivePage::GetFocusPanePlayInfo(uint16_t* ins, uint8_t* dev, uint8_t* chn, int* state) {
    CMonitorBodyPaneUI* pane = Pane(FocusPane());
    TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    if (!info || info->wNvrInsId == PANE_NO_INSTANCE || info->byDevId == PANE_NO_DEVICE) return false;
    *ins = info->wNvrInsId;
    *dev = info->byDevId;
    *chn = info->byChnId;
    *state = info->nState;
    return true;
}

void CMainLivePage::OnRecorderState(TPaneRecorderState* state) {
    // The record names its pane by its global number: the pane that shows that play window
    // now, in whichever monitor window, takes it; a pane that is gone finds nothing.
    std::unique_ptr<TPaneRecorderState> owned(state);
    CMonitorWndPanePlay* play = owned ? PlayWnd(owned->nPane) : nullptr;
    auto* pane = play ? static_cast<CMonitorBodyPaneUI*>(play->PaneHandle()) : nullptr;
    if (pane) pane->RecorderStateCallBack(*owned);
}

void CMainLivePage::SetBrowsePageMode(bool on) {
    const bool mode = on && g_pNcGlobal && g_pNcGlobal->GetBrowsePage();
    auto show = [this](const char* name, bool shown) {
        if (CControlUI* c = m_pWnd->m_PaintManager.FindControl(name)) c->SetVisible(shown);
    };
    for (const char* n : {"monitor_btn_scheme_style", "monitor_btn_mpu_style_modify", "MonitorSplitWnd"})
        show(n, !mode);
    for (const char* n : {"MonitorPriorPage", "MonitorNextPage", "CurPageLabel"}) show(n, mode);
    if (m_pBody) m_pBody->SetBrowsePageMode(mode);
}

// "monitor_btn_single_full_scr": the focus pane in full screen (refused while page browsing).
bool CMainLivePage::RefusedWhilePageBrowsing() {
    if (!g_pNcGlobal || !g_pNcGlobal->GetBrowsePage()) return false;
    ShowNvrMessageBox(m_pWnd->GetHWND(), 255, LangStr(kPageBrowsingRefusal), LangStr(kCaption), MB_TASKMODAL);
    return true;
}

void CMainLivePage::OnSingleFullScreenBtn() {
    if (!m_pWnd->GetMonitorBody() || RefusedWhilePageBrowsing()) return;
    m_pWnd->ShowSingleMonitorFullScr();
}

// "toolbar_fix" / "toolbar_float": the panes' title and tool bars stand fixed or float.
void CMainLivePage::ToggleToolbarFloat() {
    m_pWnd->m_bFloatingBars = !m_pWnd->m_bFloatingBars;
    if (CControlUI* c = m_pWnd->m_PaintManager.FindControl("toolbar_fix")) c->SetVisible(!m_pWnd->m_bFloatingBars);
    if (CControlUI* c = m_pWnd->m_PaintManager.FindControl("toolbar_float")) c->SetVisible(m_pWnd->m_bFloatingBars);
    if (CMonitorBodyUI* body = m_pWnd->GetMonitorBody()) body->Owner()->ShowPaneTitleBars();
}
