#include "client/monitor/monitor_wnd_base.h"

#include "client/core/nc_monitors.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_connect_item.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_client_cmds.h"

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
    "<VerticalLayout width=\"240\" childpadding=\"6\">"
    "<HorizontalLayout height=\"22\" childpadding=\"6\">"
    "<Edit name=\"monitor_search_edit\" height=\"22\" textpadding=\"4,0,4,0\" textcolor=\"#FF1E2630\" bkcolor=\"#FFFFFFFF\""
    " bordercolor=\"#FFB8C4D2\" bordersize=\"1\" tooltip=\"StrNum='90'\" />"
    "<Button name=\"monitor_search_btn\" width=\"72\" height=\"22\" text=\"StrNum='10069'\" textcolor=\"#FF1E2630\""
    " bkcolor=\"#FFE3EEFA\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\" />"
    "</HorizontalLayout>"
    "<MonitorList name=\"MonitorDeviceTree\" bkcolor=\"#FF1B4876\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\" />"
    "</VerticalLayout>"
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

TDevTreeEnv CMonitorWndBase::TreeEnv() {
    TDevTreeEnv env;
    env.owner = m_hWnd;
    if (m_pServices) {
        env.center = m_pServices->center;
        env.global = m_pServices->global;
        env.box = m_pServices->box;
        env.web.enabled = m_pServices->webMode;
    }
    return env;
}

void CMonitorWndBase::BuildDevTree() {
    ::BuildDevTree(GetDevTree(), TreeEnv(), &m_vecNvrNodes);
}

void CMonitorWndBase::DoDevTreeSearch() {
    CControlUI* edit = m_PaintManager.FindControl("monitor_search_edit");
    if (!edit) return;
    ::DoDevTreeSearch(GetDevTree(), edit->GetText().GetData(), m_hWnd, TreeEnv());
}

LRESULT CMonitorWndBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) return 1;  // swallowed: a monitor window does not close on Escape
    CControlUI* focus = m_PaintManager.GetFocus();
    if (wParam == VK_RETURN && focus && focus->GetName() == "monitor_search_edit") {
        DoDevTreeSearch();
        return 1;
    }
    return 0;
}

LRESULT CMonitorWndBase::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam != TIMER_ID_TREE_SEARCH) {
        bHandled = FALSE;
        return 0;
    }
    KillTimer(m_hWnd, TIMER_ID_TREE_SEARCH);
    DoDevTreeSearch();
    return 0;
}

LRESULT CMonitorWndBase::OnMenuCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    std::unique_ptr<ContextMenuParam> param(reinterpret_cast<ContextMenuParam*>(wParam));
    if (!param) return 0;
    const std::string name = param->szItemName;
    CNcGlobal* global = m_pServices ? m_pServices->global : nullptr;
    if (int sort = SortTypeOfMenuElement(name); sort >= 0) {
        if (global) global->SetDevSortType(sort);
        MonitorWndsApplyDevSortType(this, sort);
    } else if (FindMenuLanguage(name)) {
        ApplyMenuLanguage(name, global ? global->Profile() : nullptr);
    } else if (name == "Help") {
        OpenHelp(TreeEnv(), m_pServices ? m_pServices->programDir : "", m_pServices ? m_pServices->systemDir : "",
                 CPaintManagerUI::GetLanguage());
    } else if (name == "ExternalProgram") {
        RunExternalProgram(TreeEnv(), global ? global->Profile() : nullptr);
    }
    return 0;
}

LRESULT CMonitorWndBase::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    std::unique_ptr<ContextMenuParam> param(reinterpret_cast<ContextMenuParam*>(wParam));
    // Broadcasting to an NVR needs the sound switched on.
    if (param && param->pSender && std::strcmp(param->szItemName, "monitor_list_nvr_broadcast") == 0) {
        CNcGlobal* global = m_pServices ? m_pServices->global : nullptr;
        param->pSender->SetEnabled(global && !global->GetAudioClose());
    }
    return 0;
}

bool CMonitorWndBase::HandleTreeNotify(TNotifyUI& msg) {
    if (msg.sType == "bn_click" && msg.pSender && msg.pSender->GetName() == "monitor_search_btn") {
        DoDevTreeSearch();
        return true;
    }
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

void MonitorWndsApplyDevSortType(CMonitorWndBase* asking, int sortType) {
    if (!asking) return;
    if (!asking->m_pRegistry || asking->m_pRegistry->monitorWnds.empty()) {
        ApplyDevSortTypeTimers(asking->GetHWND(), sortType);
        return;
    }
    for (CMonitorWndBase* w : asking->m_pRegistry->monitorWnds) ApplyDevSortTypeTimers(w->GetHWND(), sortType);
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
