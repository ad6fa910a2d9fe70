#include "client/monitor/monitor_wnd_base.h"

#include "client/core/nc_monitors.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_connect_item.h"

#include <cstring>

namespace {

// The frame every monitor window starts from: the device tree beside the pane body.
const char kMonitorSkin[] =
    "<Window size=\"1024,768\" caption=\"0,0,0,28\" roundcorner=\"4,4\">"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" bold=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"14\" bold=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"16\" bold=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" underline=\"true\" />"
    "<VerticalLayout name=\"_Skin_Bk_Control_\" bkcolor=\"#FFF3F5F8\">"
    "<HorizontalLayout name=\"monitor_caption\" height=\"28\" bkcolor=\"#FF1B4876\" />"
    "<HorizontalLayout inset=\"8,8,8,8\" childpadding=\"6\">"
    "<MonitorList name=\"MonitorDeviceTree\" width=\"240\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\" />"
    "<HorizontalLayout name=\"MonitorBody\" bkcolor=\"#FF1E2630\" />"
    "</HorizontalLayout>"
    "</VerticalLayout></Window>";

}  // namespace

CMonitorWndBase::CMonitorWndBase(int kind, TMonitorWndRegistry* registry) : m_nKind(kind), m_pRegistry(registry) {}

CMonitorWndBase::~CMonitorWndBase() {
    TMonitorWndRegistry* reg = m_pRegistry;
    if (reg)
        MonitorWndsRemove(reg, this);
    // The play windows belong to the pool, not to this window: hand them to the main
    // window (or to no parent) so that destroying this window leaves them alive.
    HWND heir = nullptr;
    if (reg && !reg->monitorWnds.empty())
        heir = reg->monitorWnds.front()->GetHWND();
    for (HWND play : m_vecHostedPlayWnds)
        if (IsWindow(play) && GetParent(play) == m_hWnd)
            SetParent(play, heir);
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

CControlUI* CMonitorWndBase::CreateControl(const char* pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, "MonitorList") == 0) return new CMonitorListUI();
    return CWndBase::CreateControl(pstrClass);
}

CMonitorListUI* CMonitorWndBase::GetDevTree() {
    CControlUI* c = m_PaintManager.FindControl("MonitorDeviceTree");
    return c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
}

bool CMonitorWndBase::HandleTreeNotify(TNotifyUI& msg) {
    if (msg.sType != "monitor_nvr_item_click") return false;
    auto* item = static_cast<CMonitorListItemUI*>(msg.pSender);
    if (item->GetCommand() == "nvr_item_connect_or_disconnect") {
        ConnectOrDisconnectNvr(this, msg);
        return true;
    }
    return false;
}

LPCSTR CMonitorWndBase::GetSkinFile() {
    return kMonitorSkin;
}

void CMonitorWndBase::ResetPaneRange(int first, int last, int refresh, int keepFocus) {
    (void)refresh;
    (void)keepFocus;
    m_vecHostedPlayWnds.clear();
    if (!m_pRegistry)
        return;
    for (int c = first; c >= 0 && c <= last; ++c) {
        if (c >= static_cast<int>(m_pRegistry->panePlayWnds.size()))
            break;
        HWND play = m_pRegistry->panePlayWnds[c];
        if (!play || !IsWindow(play))
            continue;
        SetParent(play, m_hWnd);
        m_vecHostedPlayWnds.push_back(play);
    }
    m_nFirstPane = first;
    m_nLastPane = last;
}

bool PlaceMonitorWndOnMonitor(CMonitorWndBase* wnd, int monitorIndex) {
    CMonitors monitors;
    if (!wnd || monitors.m_vecMonitors.empty())
        return false;
    RECT rc{};
    if (monitorIndex >= 0 && monitorIndex < static_cast<int>(monitors.m_vecMonitors.size())) {
        if (!monitors.m_vecMonitors[monitorIndex]->GetMonitorRect(&rc))
            return false;
        SetWindowPos(wnd->GetHWND(), nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
        return true;
    }
    if (!monitors.m_vecMonitors.front()->GetMonitorRect(&rc))
        return false;
    RECT own{};
    GetWindowRect(wnd->GetHWND(), &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    SetWindowPos(wnd->GetHWND(), nullptr, rc.left + (rc.right - rc.left - w) / 2, rc.top + (rc.bottom - rc.top - h) / 2, 0,
                 0, SWP_NOZORDER | SWP_NOSIZE);
    return true;
}
