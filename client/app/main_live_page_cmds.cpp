// The live page's commands from the main window: page browsing of the panes with the wait
// over a page still starting its views, the saved pane layout, the focus pane's camera and
// a local recorder's state for its pane.
#include <memory>

#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/wait_windows.h"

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
    auto* wait = static_cast<CWndFloatWait*>(MonitorToolSlot(m_pFrame, EMonitorTool::WaitWnd));
    EnableWindow(m_pFrame->GetHWND(), FALSE);
    if (!PlaceFloatWait(mode, wait)) EnableWindow(m_pFrame->GetHWND(), TRUE);  // never left disabled without a wait
}

void CMainLivePage::RestoreSavedLayout() {
    uint8_t variant = 0;
    uint32_t panes = 0;
    CNcLocalDataCenter* dc = m_pFrame->DataCenter();
    if (!m_pFrame->m_PaintManager.FindControl("MonitorBody") || !dc) return;
    if (!dc->GetSchemeStyle(0, 0, &variant, &panes)) return;
    SetPaneCount(int(panes));
    SetFocusPane(0);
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
    // The record names its pane by number: a pane that is gone finds nothing.
    std::unique_ptr<TPaneRecorderState> owned(state);
    CMonitorBodyPaneUI* pane = owned ? Pane(owned->nPane) : nullptr;
    if (pane) pane->RecorderStateCallBack(*owned);
}
