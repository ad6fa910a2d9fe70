// The decoder-output notices and replies of the client core go to the output layout window
// of every monitor window.
#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/monitor/monitor_wnds_mpu_style.h"

void CMainLivePage::MonitorWndsOnViewSchemeRes(WPARAM wParam, LPARAM lParam) {
    MonitorWndsMpuStyleRefused(m_pWnd->m_pRegistry, g_pNcGlobal, wParam, lParam);
}

void CMainLivePage::MonitorWndsRefreshMpuStyle(WPARAM wParam) {
    ::MonitorWndsRefreshMpuStyle(m_pWnd->m_pRegistry, wParam);
}

void CMainLivePage::MonitorWndsOnViewUpdateState(WPARAM wParam, LPARAM lParam) {
    MonitorWndsMpuStyleStatusRes(m_pWnd->m_pRegistry, g_pNcGlobal, wParam, lParam);
}
