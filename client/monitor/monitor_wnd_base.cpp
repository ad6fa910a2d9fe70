/*
 * Holds what the monitor windows have in common: a skin with the device tree beside the pane body,
 * and the handling of keys, timers, menus and tree clicks. Handlers find their controls by name at
 * the time of use and pass the work to free functions, giving them a small environment struct
 * built from the window's services. Browse requests wait in a queue that a timer empties one per
 * tick, and they reach the panes through replaceable callbacks set in the constructor. Work that
 * concerns several windows goes through the shared registry, while a window without one acts for
 * itself. The destructor depends on its order, since play windows have to leave before the native
 * window is destroyed.
 */
#include "client/monitor/monitor_wnd_base.h"

#include "compat/uitk/edit.h"
#include "compat/uitk/button.h"

#include "client/core/nc_monitor_rects.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/liveview/nc_pane_env.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_tool_items.h"
#include "client/uikit/multi_item_list.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/enc_record_mode.h"
#include "client/monitor/nvr_broadcast.h"
#include "client/monitor/nvr_broadcast_volume.h"
#include "client/monitor/nvr_item_cmds.h"
#include "client/monitor/tool_launchers.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/group_tree_build.h"
#include "client/monitor/tree_menus.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/monitor/connect_nty.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/monitor/monitor_client_cmds.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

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
    "<Edit name=\"monitor_search_edit\" height=\"22\" textpadding=\"4,0,4,0\" textcolor=\"#FF1E2630\" "
    "bkcolor=\"#FFFFFFFF\""
    " bordercolor=\"#FFB8C4D2\" bordersize=\"1\" tooltip=\"StrNum='90'\" />"
    "<Button name=\"monitor_search_btn\" width=\"72\" height=\"22\" text=\"StrNum='10069'\" textcolor=\"#FF1E2630\""
    " bkcolor=\"#FFE3EEFA\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\" />"
    "</HorizontalLayout>"
    "<MonitorList name=\"MonitorDeviceTree\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\""
    " itemhotbkcolor=\"#FFE3EEFA\" itemselectedbkcolor=\"#FFCFE2F7\" />"
    "</VerticalLayout>"
    "<MonitorBody name=\"MonitorBody\" bkcolor=\"#FF1E2630\" />"
    "</HorizontalLayout>"
    "</VerticalLayout></Window>";

}  // namespace

// Sets the default callbacks. They are members rather than direct calls, and the handlers test
// them before use, so an empty one only switches its feature off.
CMonitorWndBase::CMonitorWndBase(int kind, TMonitorWndRegistry* registry) : m_nKind(kind), m_pRegistry(registry) {
    // The queued browses and the arrow keys go to the panes of this window's container.
    m_fnBrowsePane = [](const TDelayBrowse& req) {
        auto* pane = static_cast<CMonitorBodyPaneUI*>(req.pane);
        // The low byte of flags is the major-stream switch and the next byte a second switch. For
        // example 0x0100 passes false, true and 0x0001 passes true, false. The result comes back
        // as an int, and OnTimer takes anything but 0 as a failure.
        return int(pane->BrowseEncoder(uint16_t(req.insId), uint16_t(req.devId), uint16_t(req.chn),
                                       (req.flags & 0xFF) != 0, (req.flags >> 8 & 0xFF) != 0, false, false, false));
    };
    m_fnStopRendering = [](void* pane) { static_cast<CMonitorBodyPaneUI*>(pane)->StopRendering(); };
    // The return value and the pane say different things: false means that there is no visible
    // body, and the key handlers then do nothing. True with a null or hidden pane makes them show
    // a message box.
    m_fnFocusPane = [this](TKeyPane* out) {
        CMonitorBodyUI* body = GetMonitorBody();
        if (!body || !body->IsVisible()) return false;
        CMonitorBodyPaneUI* pane = body->GetFocusPane();
        out->pane = pane;
        out->visible = pane && pane->IsVisible();
        out->hasPlayWnd = pane && pane->PlayWnd();
        return true;
    };
    // The pane steers its camera through its play window's PTZ sender.
    m_fnKeyboardPtz = [](void* pane, UINT msg, WPARAM key) {
        auto* p = static_cast<CMonitorBodyPaneUI*>(pane);
        // The play window may be missing or of another class. The cast then gives null and the
        // pane is called with a null sender.
        auto* play = dynamic_cast<CMonitorWndPanePlay*>(p->PlayWnd());
        p->KeyboardPtzCtrl(msg, key, play ? play->PtzSender() : nullptr);
    };
}

// Runs in a fixed order: full-screen windows, tool windows, registry, play windows, panes, and the
// native window last. Destroying a native window also destroys its children, so every play window
// that is to live on must have another parent, or none, by then.
CMonitorWndBase::~CMonitorWndBase() {
    // Open full-screen windows give their play windows back as they close.
    if (m_pMulFullScr && IsWindow(m_pMulFullScr->GetHWND())) DestroyWindow(m_pMulFullScr->GetHWND());
    if (m_pSingleFullScr && IsWindow(m_pSingleFullScr->GetHWND())) DestroyWindow(m_pSingleFullScr->GetHWND());
    delete m_pMulFullScr;  // only objects whose native window never came or is gone are left
    delete m_pSingleFullScr;
    // Tool windows go before the window that owns them.
    DestroyToolWnds(this, false);
    TMonitorWndRegistry* reg = m_pRegistry;
    // The services may have ended with the derived window (the main window holds its own).
    m_pServices = nullptr;
    // Leaving the registry comes before the choice of the heir below, so that the front window
    // found there is not the one being destroyed.
    if (reg) MonitorWndsRemove(reg, this);
    // The play windows belong to the pool, not to this window: hand them to the main
    // window (or to no parent) so that destroying this window leaves them alive.
    HWND heir = nullptr;
    // Stays null when there is no registry or no other window is left. The play windows then end
    // up without a parent.
    if (reg && !reg->monitorWnds.empty()) heir = reg->monitorWnds.front()->GetHWND();
    // Only play windows that are still children of this window are moved. One that has since been
    // given to another parent stays where it is.
    for (HWND play : m_vecHostedPlayWnds)
        if (IsWindow(play) && GetParent(play) == m_hWnd) SetParent(play, heir);
    // The panes let go of the pool's play objects, which outlive this window.
    ReleasePanePlayWnds(reg);
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

// Turns the class names used in skin XML into controls. Null goes to the base class before the
// comparisons, as strcmp must not be given null, and unknown names end there too. A new custom tag
// needs a line here before a skin can use it.
CControlUI* CMonitorWndBase::CreateControl(const char* pstrClass) {
    if (!pstrClass) return CWndBase::CreateControl(pstrClass);
    if (std::strcmp(pstrClass, "MonitorList") == 0) return new CMonitorListUI();
    // The body gets the address of a member of this window, and PaneEnv() is evaluated when the
    // skin is built, so whatever it draws on has to be set before then.
    if (std::strcmp(pstrClass, "MonitorBody") == 0) return new CMonitorBodyUI(&m_bodyOwner, PaneEnv());
    if (std::strcmp(pstrClass, "MonitorListAreaItem") == 0) return new CMonitorListAreaItemUI();
    if (std::strcmp(pstrClass, "MonitorListNvrItem") == 0) return new CMonitorListNvrItemUI();
    if (std::strcmp(pstrClass, "MonitorListEncItem") == 0) return new CMonitorListEncItemUI();
    if (std::strcmp(pstrClass, "MonitorListEncToolItem") == 0) return NewEncToolItem();
    if (std::strcmp(pstrClass, "MonitorListNvrToolItem") == 0) return NewNvrToolItem();
    if (std::strcmp(pstrClass, "MultiItemTypeList") == 0) return new CMultiItemTypeListUI();
    return CWndBase::CreateControl(pstrClass);
}

// Looks the tree up on each call. The class name is compared before the cast, so a control of
// another type under the same name gives null, as does a skin that is not loaded or has no tree.
// Callers have to expect null.
CMonitorListUI* CMonitorWndBase::GetDevTree() {
    CControlUI* c = m_PaintManager.FindControl("MonitorDeviceTree");
    return c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
}

// Built afresh for each call, so it follows the current services. Without services only the owner
// window is set and the other fields keep their defaults.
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

// The lookups are wired before the rows are built. The leading :: on the build call is needed,
// because the member of the same name hides the free function.
void CMonitorWndBase::BuildDevTree() {
    WireDevTreeLookups(GetDevTree(), m_pServices ? m_pServices->center : nullptr);
    ::BuildDevTree(GetDevTree(), TreeEnv(), &m_vecNvrNodes);
}

bool CMonitorWndBase::DeleteArea(TDevTreeNode* areaNode) {
    const TMonitorConnectEnv services = MonitorWndsConnectEnv(this);
    TMonitorWndRegistry* reg = m_pRegistry;
    // True only if the registry finds this very object under its window handle. Merely having a
    // registry pointer is not enough.
    const bool registered = reg && FindMonitorWndByHwnd(m_hWnd, reg) == this;
    CMonitorListUI* tree = GetDevTree();
    return ::DeleteArea(
        tree, TreeEnv(), areaNode,
        [reg, registered, tree](const std::string& area) {
            // A registered window has the area's row removed through the registry, while an
            // unregistered one removes it from its own tree only.
            if (registered)
                MonitorWndsRemoveAreaItem(reg, area);
            else
                RemoveAreaItem(tree, area);
        },
        [main = services.main](CNcNvrData* nvr) {
            // Only an NVR whose watch flag is 1 is taken off the default-password check. Without
            // main window hooks this step is left out.
            if (main && main->DefaultPwdWatchFlag(nvr) == 1) main->RemoveDefaultPwdCheck(nvr);
        });
}

void CMonitorWndBase::DeviceTreeGetNvrAllChildNodeData(uint16_t insId, std::vector<uint32_t>* keys) {
    ::DeviceTreeGetNvrAllChildNodeData(GetDevTree(), insId, keys);
}

// Same lookup as GetDevTree. The skin in this file has no control of this name, so the result is
// null unless another skin supplies one.
CMonitorListUI* CMonitorWndBase::GetGroupTree() {
    CControlUI* c = m_PaintManager.FindControl("DeviceGroupTree");
    return c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
}

void CMonitorWndBase::BuildGroupTree() {
    WireDevTreeLookups(GetGroupTree(), m_pServices ? m_pServices->center : nullptr);
    ::BuildGroupTree(GetGroupTree(), m_pServices ? m_pServices->center : nullptr);
}

// Page 0 is the device tree and page 1 the group tree. Each control is optional, so a skin without
// the tabs is simply left as it is.
void CMonitorWndBase::ShowTreeTabPage(int page) {
    if (CControlUI* c = m_PaintManager.FindControl("nvr_tree_pane")) c->SetVisible(page == 0);
    if (CControlUI* c = m_PaintManager.FindControl("nvr_group_pane")) c->SetVisible(page == 1);
    CControlUI* option = m_PaintManager.FindControl(page == 0 ? "monitor_nvr_device_tree" : "monitor_nc_group_tree");
    if (auto* o = option ? static_cast<COptionUI*>(option->GetInterface("Option")) : nullptr) o->Selected(true);
}

// Only the main window reacts. It turns to the group page even when nothing was saved, but
// rebuilds the tree only after a save.
void CMonitorWndBase::OnGroupSettingClosed(bool saved) {
    if (m_nKind == MONITOR_WND_MAIN) {
        ShowTreeTabPage(1);
        if (saved) BuildGroupTree();
    }
}

void CMonitorWndBase::RefreshPaneMargins(uint32_t wParam) {
    if (CMonitorBodyUI* body = GetMonitorBody()) body->RefreshShowMargins(wParam);
}

void CMonitorWndBase::RefreshGroupTreeNvr(uint16_t insId) {
    ::RefreshGroupTreeNvr(GetGroupTree(), m_pServices ? m_pServices->center : nullptr, insId);
}

// The search button, Enter in the search box and the search timer all end here. An empty text is
// passed on like any other.
void CMonitorWndBase::DoDevTreeSearch() {
    CControlUI* edit = m_PaintManager.FindControl("monitor_search_edit");
    if (!edit) return;
    ::DoDevTreeSearch(GetDevTree(), edit->GetText().GetData(), m_hWnd, TreeEnv());
}

// Returns 1 for a key that is used up here and 0 for one that goes on to the default handling.
LRESULT CMonitorWndBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) return 1;  // swallowed: a monitor window does not close on Escape
    CControlUI* focus = m_PaintManager.GetFocus();
    // Enter counts only while the search box has the focus. Elsewhere it keeps its default
    // meaning.
    if (wParam == VK_RETURN && focus && focus->GetName() == "monitor_search_edit") {
        DoDevTreeSearch();
        return 1;
    }
    return 0;
}

namespace {

// Works as a range because the key codes follow each other: left 0x25, up 0x26, right 0x27, down
// 0x28.
bool IsArrowKey(WPARAM key) { return key >= VK_LEFT && key <= VK_DOWN; }

}  // namespace

// The main window offers each key to m_fnTrackingKey and passes it on when that is unset or
// refuses it. The other windows steer the camera of the focus pane with the arrow keys and always
// leave the key unhandled, so other controls still receive it.
LRESULT CMonitorWndBase::OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    NcLogInfo("CMonitorWndBase OnKeyDown\n");
    if (m_nKind == MONITOR_WND_MAIN) {
        if (!(m_fnTrackingKey && m_fnTrackingKey(wParam))) bHandled = FALSE;
        return 0;
    }
    bHandled = FALSE;
    TKeyPane focus;
    if (!IsArrowKey(wParam) || !m_fnFocusPane || !m_fnFocusPane(&focus)) return 0;
    NcLogDebug("PTZ pMonitorBody != NULL\n");
    if (!focus.pane || !focus.visible) {
        MonitorBox(TreeEnv(), TextNo(321), TextNo(168), MB_OK | MB_TASKMODAL);
        return 0;
    }
    NcLogDebug("PTZ pFocusPane != NULL\n");
    NcLogDebug("PTZ pFocusPane 可见, m_bKeyMove=%d\n", int(m_bKeyMove));
    // Windows repeats the key-down message while a key is held. The flag lets only the first one
    // through, and OnKeyUp clears it.
    if (m_bKeyMove) return 0;
    NcLogDebug("PTZ pFocusPane->KeyboardPtzCtrl\n");
    if (focus.hasPlayWnd && m_fnKeyboardPtz) m_fnKeyboardPtz(focus.pane, uMsg, wParam);
    // Set even if the pane has no play window, so the repeats of that press are dropped as well.
    m_bKeyMove = true;
    return 0;
}

// Sends the release to the same pane callback as the press, and uMsg tells the two apart. The
// focus pane is looked up again, so the release goes to the pane that has the focus now.
LRESULT CMonitorWndBase::OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    TKeyPane focus;
    if (IsArrowKey(wParam) && m_fnFocusPane && m_fnFocusPane(&focus)) {
        if (!focus.pane || !focus.visible)
            MonitorBox(TreeEnv(), TextNo(321), TextNo(168), MB_OK | MB_TASKMODAL);
        else if (focus.hasPlayWnd && m_fnKeyboardPtz)
            m_fnKeyboardPtz(focus.pane, uMsg, wParam);
    }
    // The release of any key clears the flag, not just that of an arrow key, so the next arrow
    // press is sent again.
    m_bKeyMove = false;
    return 0;
}

void CMonitorWndBase::StartDelayBrowseTimer() {
    // Setting a running timer again would restart its interval, so requests queued in quick
    // succession would keep pushing the first browse back.
    if (m_bDelayBrowseTimer) return;
    m_bDelayBrowseTimer = true;
    SetTimer(m_hWnd, TIMER_ID_MONITOR_DELAY_BROWSE, DELAY_BROWSE_MS, nullptr);
}

// Called from OnTimer at the first tick that finds the queue empty. With three queued requests,
// ticks one to three each take one and the fourth stops the timer.
void CMonitorWndBase::StopDelayBrowseTimer() {
    if (!m_bDelayBrowseTimer) return;
    m_bDelayBrowseTimer = false;
    KillTimer(m_hWnd, TIMER_ID_MONITOR_DELAY_BROWSE);
}

// Takes all requests for one NVR out of the queue and hands each to its pane to keep. The requests
// of other NVRs stay in their order.
void CMonitorWndBase::KeepQueuedBrowsesOf(uint16_t insId) {
    // The predicate does the hand-over itself, which works because erase_if applies it exactly
    // once to each element.
    std::erase_if(m_vecDelayBrowse, [insId](const TDelayBrowse& req) {
        if (req.insId != insId) return false;
        if (auto* pane = static_cast<CMonitorBodyPaneUI*>(req.pane))
            pane->KeepQueuedView(uint16_t(req.insId), uint8_t(req.devId), uint8_t(req.chn), (req.flags & 0xFF) != 0);
        // A request without a pane is removed too, with nothing kept.
        return true;
    });
}

LRESULT CMonitorWndBase::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam == TIMER_ID_TREE_SEARCH) {
        // Windows timers repeat until killed, so stopping it first makes this a single search per
        // arming.
        KillTimer(m_hWnd, TIMER_ID_TREE_SEARCH);
        DoDevTreeSearch();
        return 0;
    }
    if (wParam == TIMER_ID_MONITOR_DRAG_ANIMATE) {
        DragAnimateStep();
        return 0;
    }
    if (wParam == TIMER_ID_MONITOR_DELAY_BROWSE) {
        if (m_vecDelayBrowse.empty()) {
            StopDelayBrowseTimer();
            return 0;
        }
        // Copied and taken out of the queue before the browse runs. A reference would dangle after
        // the erase, and the callback may now change the queue freely. A request that fails is not
        // queued again.
        const TDelayBrowse req = m_vecDelayBrowse.front();
        m_vecDelayBrowse.erase(m_vecDelayBrowse.begin());
        if (req.pane && m_fnBrowsePane) {
            const int rc = m_fnBrowsePane(req);
            if (rc != 0) {
                NcLogInfo(
                    "TIMER_ID_MONITOR_DELAY_BROWSE NVR BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, "
                    "bMajor = %d\n",
                    rc, int(req.insId), int(req.devId), int(req.chn), int(req.flags & 0xFF));
                // After results 24 and 26 the pane is left as it is. Any other failure stops its
                // rendering.
                if (rc != 24 && rc != 26 && m_fnStopRendering) m_fnStopRendering(req.pane);
            }
        }
        return 0;
    }
    // A timer id not known here is passed on to the other handlers.
    bHandled = FALSE;
    return 0;
}

LRESULT CMonitorWndBase::OnMenuCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    // The message carries a heap object that this handler owns and deletes on every return path.
    // The sender must allocate it with new and not touch it after sending.
    std::unique_ptr<ContextMenuParam> param(reinterpret_cast<ContextMenuParam*>(wParam));
    if (!param) return 0;
    const std::string name = param->szItemName;
    CNcGlobal* global = m_pServices ? m_pServices->global : nullptr;
    // A negative result means that the name is no sort entry, while 0 is a valid sort type. The
    // setting is stored before the windows re-sort, and without a global object only the windows
    // change.
    if (int sort = SortTypeOfMenuElement(name); sort >= 0) {
        if (global) global->SetDevSortType(sort);
        MonitorWndsApplyDevSortType(this, sort);
    } else if (FindMenuLanguage(name)) {
        ApplyMenuLanguage(name, global ? global->Profile() : nullptr);
    } else if (name == "Help") {
        OpenHelp(TreeEnv(), m_pServices ? m_pServices->programDir : "", m_pServices ? m_pServices->systemDir : "",
                 CPaintManagerUI::GetLanguage());
    } else if (name == "SystemSetting") {
        if (IMonitorMainHooks* main = MonitorWndsConnectEnv(this).main) main->OpenSystemSetting();
    } else if (name == "ExternalProgram") {
        RunExternalProgram(TreeEnv(), global ? global->Profile() : nullptr);
    } else if (name == "monitor_list_nvr_broadcast" || name == "monitor_list_nvr_broadcast_ctrl_stop") {
        const TMonitorConnectEnv env = MonitorWndsConnectEnv(this);
        const auto insId = uint16_t(lParam & 0xFFFF);
        // NVR ids run from 1 to 128. With 0 or 129 the data centre is not asked, the pointer stays
        // null and neither broadcast command does anything.
        CNcNvrData* nvr = env.center && insId >= 1 && insId <= 128 ? env.center->GetNvrData(insId) : nullptr;
        if (nvr && name == "monitor_list_nvr_broadcast_ctrl_stop") {
            // A stop request is sent only in call state 2. In other states the command has no
            // effect.
            if (nvr->m_byCallState == 2) StopNvrBroadcastReq(env, insId);
        } else if (nvr) {
            IMonitorMainHooks* main = env.main;
            // The callbacks hold the main window hooks by value of the pointer, which may be null:
            // nothing then counts as pending and nothing is added.
            StartNvrBroadcast(
                env, nvr, this, [main] { return main && main->HasPendingBroadcast(); },
                [main, this](CNcNvrData* n) {
                    if (main) main->AddPendingBroadcast(this, n);
                });
        }
    } else if (name == "monitor_list_nvr_broadcast_ctrl_volume") {
        MonitorWndsShowBroadcastVolume(this, uint16_t(lParam & 0xFFFF));
    } else if (name.rfind("monitor_list_enc_", 0) == 0 && FindToolCommand(name)) {
        const auto insId = uint16_t(lParam >> 16 & 0xFF);
        CNcLocalDataCenter* center = m_pServices ? m_pServices->center : nullptr;
        CNcNvrData* nvr = center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
        // An id out of range still runs the command, with a null NVR pointer and the id as
        // received.
        RunToolCommand(this, name, {nvr, insId, uint8_t(lParam >> 8 & 0xFF), uint8_t(lParam & 0xFF)});
    } else if (FindToolCommand(name)) {
        // NVR commands carry only the NVR id, in the low word, so device and channel are passed as
        // 0.
        const auto insId = uint16_t(lParam & 0xFFFF);
        CNcLocalDataCenter* center = m_pServices ? m_pServices->center : nullptr;
        CNcNvrData* nvr = center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
        RunToolCommand(this, name, {nvr, insId, 0, 0});
    } else if (name == "monitor_list_enc_ipcproxy") {
        StartIpcProxy(TreeEnv(), uint16_t(lParam >> 16 & 0xFF), uint8_t(lParam >> 8 & 0xFF));
    } else if (name == "monitor_list_enc_website") {
        OpenDeviceWebPage(TreeEnv(), uint16_t(lParam >> 16 & 0xFF), uint8_t(lParam >> 8 & 0xFF));
    }
    return 0;
}

LRESULT CMonitorWndBase::OnMenuNotify(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    // Owned and deleted here as in OnMenuCommand, so each of the two messages needs a parameter
    // object of its own.
    std::unique_ptr<ContextMenuParam> param(reinterpret_cast<ContextMenuParam*>(wParam));
    // Broadcasting to an NVR needs the sound switched on.
    if (param && param->pSender && std::strcmp(param->szItemName, "monitor_list_nvr_broadcast") == 0) {
        CNcGlobal* global = m_pServices ? m_pServices->global : nullptr;
        // Without a global object the entry is disabled as well.
        param->pSender->SetEnabled(global && !global->GetAudioClose());
    }
    return 0;
}

// Returns true when the notification was used up here, and false to let the caller go on with it.
// The result of the context menu, icon and double-click handlers is passed through unchanged.
bool CMonitorWndBase::HandleTreeNotify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kBnClick && msg.pSender && msg.pSender->GetName() == "monitor_search_btn") {
        DoDevTreeSearch();
        return true;
    }
    if (msg.sType == uinotify::kMonitorNvrItemContextmenu) return OnNvrItemContextMenu(this, msg);
    if (msg.sType == uinotify::kMonitorEncItemContextmenu) return OnEncItemContextMenu(this, msg);
    if (msg.sType == uinotify::kMonitorEncItemClick) return OnEncItemIconClick(this, msg);
    if (msg.sType == uinotify::kMonitorEncItemDoubleClick) return OnNtyMonitorListEncItemDbClick(msg);
    // Everything below deals with clicks on an NVR row's items. The type has to be checked first,
    // since the cast that follows is not verified at run time.
    if (msg.sType != uinotify::kMonitorNvrItemClick) return false;
    auto* item = static_cast<CMonitorListItemUI*>(msg.pSender);
    if (item->GetCommand() == "nvr_item_connect_or_disconnect") {
        ConnectOrDisconnectNvr(this, msg);
        return true;
    }
    if (FindToolCommand(item->GetCommand())) {
        // The clicked item sits two levels below its row. A missing parent gives a null row, and
        // the test that follows then ends in false.
        CControlUI* row = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return false;
        // The key of an NVR node is the address of its data object, so the node type and a
        // non-zero key are checked before the cast.
        auto* nvr = reinterpret_cast<CNcNvrData*>(node->key);
        return RunToolCommand(this, item->GetCommand(), {nvr, nvr->m_byInsId, 0, 0});
    }
    if (item->GetCommand() == "nvr_item_delete") {
        CControlUI* row = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return false;
        DeleteNvr(m_pRegistry, MonitorWndsConnectEnv(this), reinterpret_cast<CNcNvrData*>(node->key));
        return true;
    }
    return false;
}

LPCSTR CMonitorWndBase::GetSkinFile() { return kMonitorSkin; }

LRESULT CMonitorWndBase::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    if (CControlUI* edit = m_PaintManager.FindControl("monitor_search_edit")) {
        // The same string number as the tooltip of the search box in the skin.
        const char* tip = LangStr(90);
        edit->SetToolTip(tip ? tip : "");
        // A search box that shows its word as a hint shows it in the new language.
        if (auto* box = dynamic_cast<CEditUI*>(edit); box && !box->GetTipValue().IsEmpty()) box->SetTipValue(tip);
    }
    bHandled = TRUE;
    return 0;
}

LRESULT CMonitorWndBase::OnSkinChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ApplySkinBackground();
    bHandled = TRUE;
    return 0;
}

namespace {

// Re-sorts the device rows of every ready NVR in the window's tree, then arms its re-sort timer.
void ApplyDevSortType(CMonitorWndBase* wnd, int sortType) {
    // The timer step comes first and decides: if it returns false, no row is re-sorted.
    if (!ApplyDevSortTypeTimers(wnd->GetHWND(), sortType)) return;
    CMonitorListUI* tree = wnd->GetDevTree();
    CNcLocalDataCenter* center = wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    if (!tree || !center) return;
    // The ids are gathered before any sorting, because a re-sort may change the rows that this
    // loop walks by index.
    std::vector<uint16_t> ready;
    for (int i = 0; i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        auto* nvr = node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
        // Only NVRs in connection state 4 count as ready. The others are skipped.
        if (nvr && NvrConnState(nvr) == 4) ready.push_back(nvr->m_byInsId);
    }
    // Each ready NVR is re-sorted in every registered window (the window alone when it is
    // not registered), and the panes that show its cameras browse them again.
    const EEncOrder order = EncOrderFromSortType(sortType);
    using TResort = void (*)(const TMonitorWndRegistry*, CNcLocalDataCenter*, uint16_t, bool);
    // Any order other than by name or by device id falls back to sorting by id. The three
    // functions must share one signature to fit the pointer.
    const TResort resort = order == EEncOrder::Name    ? MonitorWndsSortEncByName
                           : order == EEncOrder::DevId ? MonitorWndsSortEncByDevId
                                                       : MonitorWndsSortEncById;
    const bool registered = wnd->m_pRegistry && FindMonitorWndByHwnd(wnd->GetHWND(), wnd->m_pRegistry) == wnd;
    constexpr bool kRefresh = true;
    for (uint16_t ins : ready) {
        if (registered)
            resort(wnd->m_pRegistry, center, ins, kRefresh);
        else
            MonitorWndSortEnc(wnd, center, ins, order, kRefresh);
    }
}

}  // namespace

// Applies the sort type to every registered window, or to the asking window alone when there is no
// registry or it is empty. A null window is ignored.
void MonitorWndsApplyDevSortType(CMonitorWndBase* asking, int sortType) {
    if (!asking) return;
    if (!asking->m_pRegistry || asking->m_pRegistry->monitorWnds.empty()) {
        ApplyDevSortType(asking, sortType);
        return;
    }
    // The list is walked directly, so nothing called from here may add or remove a monitor window.
    for (CMonitorWndBase* w : asking->m_pRegistry->monitorWnds) ApplyDevSortType(w, sortType);
}

// Fills the chosen screen with the window, or centres it on the primary one if the index is
// unknown. Returns false only for a null window or when no screen is found.
bool PlaceMonitorWndOnMonitor(CMonitorWndBase* wnd, int monitorIndex) {
    if (!wnd) return false;
    // Screen 0 is the primary display, screen k the k-th of the others from left to right.
    CMonitorRects monitors;
    monitors.InitMonitorRects();
    if (monitors.MonitorCount() < 1) return false;
    // Index 0 needs no lookup, since at least one screen is known to exist by now.
    if (monitorIndex == 0 || monitors.HasMonitor(monitorIndex)) {
        const RECT rc = monitors.GetMonitorRect(monitorIndex);
        SetWindowPos(wnd->GetHWND(), nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
        return true;
    }
    const RECT& rc = monitors.PrimaryMonitor();
    RECT own{};
    GetWindowRect(wnd->GetHWND(), &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // Keeps the size and splits the spare room evenly. A window of 1024 by 768 on a primary screen
    // of 1920 by 1080 at 0,0 goes to 448,156. One 2000 wide gets a left edge of -40 and sticks out
    // equally on both sides.
    SetWindowPos(wnd->GetHWND(), nullptr, rc.left + (rc.right - rc.left - w) / 2, rc.top + (rc.bottom - rc.top - h) / 2,
                 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    return true;
}
