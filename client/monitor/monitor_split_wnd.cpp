/*
 * Runs an additional monitor window with its own device tree, PTZ pane and pane body, laid out by
 * the skin text below. Loading the skin reaches CreateControl for the PTZ controls; later, control
 * events arrive in Notify, which offers them to the PTZ panel, then to the panes, and last to the
 * click, tree and drag handlers. HandleMessage sees the raw messages and restarts the screen-lock
 * countdown on mouse activity. The close button, WM_DESTROY and the destructor all lead to
 * TearDown, whose body runs once and has to hand the play windows back before this window is
 * destroyed.
 */
#include "client/monitor/monitor_split_wnd.h"
#include "client/monitor/tool_launchers.h"

#include <cstring>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/ptz_bar.h"
#include "client/liveview/ptz_camera_models.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_client_cmds.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_list_items.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_connect_item.h"
#include "compat/com/drag_drop.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/edit.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

// The split window: caption, tool bar, the device tree (folding to its header) with the
// PTZ pane below it, and the pane body.
const char kSplitSkin[] =
    "<Window size=\"960,640\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\" roundcorner=\"4,4\">"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" bold=\"true\" />"
    "<Font name=\"Noto Sans CJK SC\" size=\"14\" bold=\"true\" />"
    "<Default name=\"Button\" value=\"height=&quot;24&quot; textpadding=&quot;4,0,4,0&quot; "
    "textcolor=&quot;#FF1E2630&quot; disabledtextcolor=&quot;#FFA0A8B2&quot; "
    "normalimage=&quot;file='button_normal.png' "
    "corner='4,4,4,4'&quot; hotimage=&quot;file='button_hot.png' corner='4,4,4,4'&quot; "
    "pushedimage=&quot;file='button_pushed.png' corner='4,4,4,4'&quot; disabledimage=&quot;file='button_disabled.png' "
    "corner='4,4,4,4'&quot;\" />"
    "<VerticalLayout name=\"_Skin_Bk_Control_\" bkcolor=\"#FFF3F5F8\" bordersize=\"1\" bordercolor=\"#FF1B4876\">"
    // caption
    "<HorizontalLayout name=\"monitor_caption\" height=\"30\" bkcolor=\"#FF1B4876\" bkimage=\"file='caption_bar.png'\" "
    "inset=\"8,0,8,0\""
    " childpadding=\"6\">"
    "<Label name=\"label_title\" font=\"2\" textcolor=\"#FFFFFFFF\" text=\"Corvane Desk\" />"
    "<Button name=\"minbtn\" keyboard=\"false\" width=\"16\" height=\"16\" padding=\"0,7,0,0\" "
    "normalimage=\"file='caption_min.png'\""
    " hotimage=\"file='caption_min_hot.png'\" pushedimage=\"\" disabledimage=\"\" />"
    "<Button name=\"maxbtn\" keyboard=\"false\" width=\"16\" height=\"16\" padding=\"0,7,0,0\" "
    "normalimage=\"file='caption_max.png'\""
    " hotimage=\"file='caption_max_hot.png'\" pushedimage=\"\" disabledimage=\"\" />"
    "<Button name=\"restorebtn\" keyboard=\"false\" width=\"16\" height=\"16\" padding=\"0,7,0,0\" visible=\"false\""
    " normalimage=\"file='caption_restore.png'\" hotimage=\"file='caption_restore_hot.png'\" pushedimage=\"\""
    " disabledimage=\"\" />"
    "<Button name=\"closebtn\" keyboard=\"false\" width=\"16\" height=\"16\" padding=\"0,7,0,0\" "
    "normalimage=\"file='caption_close.png'\""
    " hotimage=\"file='caption_close_hot.png'\" pushedimage=\"\" disabledimage=\"\" />"
    "</HorizontalLayout>"
    // tool bar
    "<HorizontalLayout name=\"monitor_toolbar\" height=\"36\" inset=\"8,6,8,6\" childpadding=\"6\">"
    "<Button name=\"monitor_btn_mpu_style_1\" width=\"90\" text=\"StrNum='12'\" />"
    "<Button name=\"monitor_btn_mpu_style_4\" width=\"90\" text=\"StrNum='13'\" />"
    "<Button name=\"monitor_btn_mpu_style_9_avr\" width=\"90\" text=\"StrNum='50005'\" />"
    "<Button name=\"monitor_btn_mpu_style_16_avr\" width=\"90\" text=\"StrNum='50006'\" />"
    "<Button name=\"monitor_btn_mpu_style_modify\" width=\"100\" text=\"StrNum='167'\" />"
    "<Button name=\"monitor_btn_single_full_scr\" width=\"24\" foreimage=\"file='split_single_full_scr.png' "
    "dest='4,4,20,20'\" />"
    "<Button name=\"monitor_btn_mul_full_scr\" width=\"24\" foreimage=\"file='split_mul_full_scr.png' "
    "dest='4,4,20,20'\" />"
    "<Button name=\"MonitorPaneLayoutStyleFill\" width=\"24\" tooltip=\"StrNum='14'\" "
    "foreimage=\"file='split_style_fill.png' "
    "dest='4,4,20,20'\" />"
    "<Button name=\"MonitorPaneLayoutStyleOriginRate\" width=\"24\" tooltip=\"StrNum='15'\" "
    "foreimage=\"file='split_style_rate.png' "
    "dest='4,4,20,20'\" />"
    "<Button name=\"MonitorPaneLayoutStyleOriginSize\" width=\"24\" tooltip=\"StrNum='16'\""
    " foreimage=\"file='split_style_size.png' dest='4,4,20,20'\" />"
    "<Button name=\"toolbar_fix\" width=\"24\" visible=\"false\" foreimage=\"file='split_toolbar_fix.png' "
    "dest='4,4,20,20'\" />"
    "<Button name=\"toolbar_float\" width=\"24\" foreimage=\"file='split_toolbar_float.png' "
    "dest='4,4,20,20'\" />"
    "<Control />"
    "<Button name=\"MonitorStopAllBrowse\" width=\"90\" text=\"StrNum='60115'\" />"
    "<Button name=\"MonitorPtzBtn\" width=\"24\" tooltip=\"StrNum='41600'\" normalimage=\"\" hotimage=\"\" "
    "pushedimage=\"\" bkimage=\"res='602' restype='png'\" />"
    "</HorizontalLayout>"
    // tree and panes
    "<HorizontalLayout inset=\"8,0,8,8\" childpadding=\"6\">"
    "<VerticalLayout name=\"LeftListShow\" width=\"240\" childpadding=\"6\">"
    "<VerticalLayout name=\"MonitorListShow\" childpadding=\"4\">"
    "<HorizontalLayout height=\"22\" bkcolor=\"#FFE3EEFA\" inset=\"6,3,4,3\" childpadding=\"4\">"
    "<Label font=\"1\" text=\"StrNum='137'\" textcolor=\"#FF1E2630\" />"
    "<Button name=\"monitor_list_user_mgr\" width=\"16\" height=\"16\" normalimage=\"file='split_user_mgr.png'\""
    " tooltip=\"StrNum='19'\" />"
    "<Button name=\"monitor_list_user_mgr_hide\" width=\"16\" height=\"16\" visible=\"false\" enabled=\"false\""
    " normalimage=\"file='split_user_mgr.png' fade='80'\" />"
    "<Button name=\"monitor_list_add_area\" width=\"16\" height=\"16\" normalimage=\"file='split_add_area.png'\" />"
    "<Button name=\"monitor_list_add_area_hide\" width=\"16\" height=\"16\" visible=\"false\" enabled=\"false\""
    " normalimage=\"file='split_add_area.png' fade='80'\" />"
    "<Button name=\"monitor_list_add_nvr\" width=\"16\" height=\"16\" normalimage=\"file='monitor_list_add_nvr.png'\" "
    "/>"
    "<Button name=\"monitor_list_add_nvr_hide\" width=\"16\" height=\"16\" visible=\"false\" enabled=\"false\""
    " normalimage=\"file='monitor_list_add_nvr.png' fade='80'\" />"
    "<Button name=\"LeftListHideCtl\" width=\"16\" height=\"16\" normalimage=\"file='split_list_hide.png'\" />"
    "</HorizontalLayout>"
    "<HorizontalLayout height=\"22\" childpadding=\"6\">"
    "<Edit name=\"monitor_search_edit\" height=\"22\" textpadding=\"4,0,4,0\" textcolor=\"#FF1E2630\""
    " bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\" />"
    "<Button name=\"monitor_search_tip_btn\" float=\"true\" pos=\"0,0,0,0\" visible=\"false\" />"
    "<Button name=\"monitor_search_btn\" width=\"72\" height=\"22\" text=\"StrNum='10069'\" />"
    "</HorizontalLayout>"
    "<MonitorList name=\"MonitorDeviceTree\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB8C4D2\" bordersize=\"1\""
    " itemhotbkcolor=\"#FFE3EEFA\" itemselectedbkcolor=\"#FFCFE2F7\" />"
    "</VerticalLayout>"
    "<HorizontalLayout name=\"MonitorListHide\" height=\"22\" visible=\"false\" bkcolor=\"#FFE3EEFA\""
    " inset=\"6,3,4,3\">"
    "<Label font=\"1\" text=\"StrNum='137'\" textcolor=\"#FF1E2630\" mouse=\"false\" />"
    "</HorizontalLayout>"
    "<MonitorPtzBar name=\"MonitorPtzBar\" height=\"22\" text=\"StrNum='41600'\" textcolor=\"#FFFFFFFF\""
    " bkcolor=\"#FF3A4A5E\" textpadding=\"6,0,4,0\" />"
    "<VerticalLayout name=\"MonitorPtzPane\" height=\"220\" visible=\"false\" bkcolor=\"#FFFFFFFF\""
    " bordercolor=\"#FFB8C4D2\" bordersize=\"1\">"
    "<MonitorPtz name=\"MonitorPtz\" />"
    "</VerticalLayout>"
    "</VerticalLayout>"
    "<VerticalLayout name=\"LeftListHide\" width=\"16\" visible=\"false\">"
    "<Button name=\"LeftListShowCtl\" width=\"16\" height=\"16\" normalimage=\"file='split_list_show.png'\" />"
    "</VerticalLayout>"
    "<MonitorBody name=\"MonitorBody\" bkcolor=\"#FF1E2630\" />"
    "</HorizontalLayout>"
    "</VerticalLayout></Window>";

// Buttons that are swapped for their disabled twins when webMode is set. Notify finds the twin by
// adding "_hide", as in "monitor_list_add_nvr_hide", so a new entry needs both buttons in the
// skin.
constexpr const char* kWebHidden[] = {"monitor_list_user_mgr", "monitor_list_add_area", "monitor_list_add_nvr"};

// Ties a tool-bar button to the pane count that OnClick passes to ChangeLayout.
struct TSplitLayoutButton {
    const char* name;
    int panes;
};
// The names must equal those in the skin letter for letter. A click on
// "monitor_btn_mpu_style_9_avr" ends in ChangeLayout(9, 1).
constexpr TSplitLayoutButton kLayoutButtons[] = {{"monitor_btn_mpu_style_1", 1},
                                                 {"monitor_btn_mpu_style_4", 4},
                                                 {"monitor_btn_mpu_style_9_avr", 9},
                                                 {"monitor_btn_mpu_style_16_avr", 16}};

// Ties a tool-bar button to a picture style; the style is set through the registry and not on this
// window's body.
struct TSplitStyleButton {
    const char* name;
    int style;
};
constexpr TSplitStyleButton kStyleButtons[] = {{"MonitorPaneLayoutStyleFill", PANE_PICTURE_FILL},
                                               {"MonitorPaneLayoutStyleOriginRate", PANE_PICTURE_ASPECT},
                                               {"MonitorPaneLayoutStyleOriginSize", PANE_PICTURE_NATIVE}};

// A clickable item lies two levels below its row: the item, the container around it, the row. If
// the row's nesting changes, this climb has to change with it, or OnTreeItemClick no longer finds
// the node.
TDevTreeNode* NodeOfItem(CControlUI* item) {
    CControlUI* row = item && item->GetParent() ? item->GetParent()->GetParent() : nullptr;
    return CMonitorListUI::NodeOfRow(row);
}

// Right and bottom edges are outside, as is usual for a RECT: with left 0 and right 240, x = 239
// hits and x = 240 misses. Neighbouring areas therefore never both claim a point.
bool PointIn(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

}  // namespace

// Tells what a drag from this row carries: 0 for no drag, 1 for a connected NVR, 2 for a device as
// a whole, 3 and 4 for a device taken by its first or second icon. The number travels in the data
// object, so the drop side must know the same values.
int SplitTreeDragKind(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node || !node->key) return 0;
    if (node->type == DEVTREE_NODE_NVR) {
        if (CMonitorListUI::IsCursorOnNvrItemIcon(row)) return 0;
        // An NVR node keeps its CNcNvrData pointer in key, which is why the type is tested before
        // the cast. Any connection state but 4 answers 0.
        return NvrConnState(reinterpret_cast<CNcNvrData*>(node->key)) == 4 ? 1 : 0;
    }
    if (node->type != DEVTREE_NODE_ENC || CMonitorListUI::IsCursorOnEncItemIcon(row)) return 0;
    // The two icons are asked before the general answer; with the 2 returned first, 3 and 4 would
    // never be reached.
    if (CMonitorListUI::IsCursorOnEncFirstIcon(row)) return 3;
    if (CMonitorListUI::IsCursorOnEncSecondIcon(row)) return 4;
    return 2;
}

// The drop source is made once and serves every drag of this window; the reference from new is
// held until TearDown releases it.
CWndSplitMonitor::CWndSplitMonitor() : CMonitorWndBase(MONITOR_WND_SPLIT, nullptr), m_pDropSource(new CDropSource()) {}

CWndSplitMonitor::~CWndSplitMonitor() {
    // Does nothing if the window was already torn down by its close button or WM_DESTROY. It
    // covers an object deleted without either.
    TearDown();
    if (IsWindow(m_hWnd)) KillTimer(m_hWnd, TIMER_ID_SPLIT_LOCK_SCREEN);
}

LPCSTR CWndSplitMonitor::GetSkinFile() { return kSplitSkin; }

// True only with services, outside web mode, with a profile and with the lock switched on.
// RearmScreenLock uses the profile without testing it again because this answer has proved the
// whole chain.
bool CWndSplitMonitor::LockSettingOn() const {
    if (!m_pServices || m_pServices->webMode) return false;
    CNcDataProfile* profile = m_pServices->global ? m_pServices->global->Profile() : nullptr;
    return profile && profile->GetLockScreen() != 0;
}

void CWndSplitMonitor::RearmScreenLock() {
    if (!LockSettingOn() || !IsWindow(m_hWnd)) return;
    const int minutes = m_pServices->global->Profile()->GetLockTime();
    // Setting a timer with an id already in use on the window restarts it, so each call begins the
    // full wait anew. A lock time of 5 gives 5 * 60000 = 300000 ms.
    SetTimer(m_hWnd, TIMER_ID_SPLIT_LOCK_SCREEN, UINT(minutes) * 60000u, nullptr);
}

void CWndSplitMonitor::InitWindow() {
    CMonitorWndBase::InitWindow();
    RearmScreenLock();
}

void CWndSplitMonitor::ShowControl(const char* name, bool show) {
    if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(show);
}

// Folds the device tree to its header line and back. The two layouts are shown in turn, so exactly
// one is changed to visible per click; the PTZ bar and pane below them are not touched.
void CWndSplitMonitor::TreeHeaderClick(POINT pt) {
    CControlUI* shown = m_PaintManager.FindControl("MonitorListShow");
    CControlUI* folded = m_PaintManager.FindControl("MonitorListHide");
    if (!shown || !folded) return;
    if (shown->IsVisible()) {
        // Only the header strip reacts: the list's rectangle is cut to the header's height, and
        // its right part is left out because the header's buttons sit there. A click on one of
        // them must not fold the tree as well.
        RECT strip = shown->GetPos();
        strip.right -= SPLIT_TREE_HEADER_RIGHT;
        strip.bottom = strip.top + SPLIT_TREE_HEADER_HEIGHT;
        if (!PointIn(strip, pt)) return;
        shown->SetVisible(false);
        folded->SetVisible(true);
    } else if (folded->IsVisible() && PointIn(folded->GetPos(), pt)) {
        folded->SetVisible(false);
        shown->SetVisible(true);
    }
}

LRESULT CWndSplitMonitor::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Unpacked for every message but used only in the mouse cases; for other messages the numbers
    // mean nothing.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (uMsg) {
        case WM_DESTROY: TearDown(); break;
        case WM_MOUSEMOVE: RearmScreenLock(); break;
        case WM_LBUTTONDOWN:
            RearmScreenLock();
            // A press taken as a double click ends here, so it neither toggles the tree header nor
            // reaches the base class.
            if (EmulateDoubleClick(uMsg, wParam, lParam)) return 0;
            TreeHeaderClick(pt);
            break;
        // The second press of a quick pair can arrive as this message instead of WM_LBUTTONDOWN;
        // handling it too makes two fast clicks fold and unfold the tree.
        case WM_LBUTTONDBLCLK: TreeHeaderClick(pt); break;
        case WM_MONITOR_PTZ_REFRESH: MonitorPtzStartRefresh(&m_PaintManager, m_pPtz); return 0;
        default: break;
    }
    return CMonitorWndBase::HandleMessage(uMsg, wParam, lParam);
}

// The object frees itself with its window, so it must be created with new, and nobody may use the
// pointer after the window is gone. The base class runs first because no member may be touched
// after the delete.
void CWndSplitMonitor::OnFinalMessage(HWND hWnd) {
    KillTimer(hWnd, TIMER_ID_SPLIT_LOCK_SCREEN);
    CMonitorWndBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CWndSplitMonitor::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CMonitorWndBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    // The low four bits of a system command belong to the system and are masked before comparing:
    // 0xF122 becomes 0xF120, SC_RESTORE. After a close command nothing more is done with the
    // window.
    if ((wParam & 0xFFF0) == SC_CLOSE || !IsWindow(m_hWnd)) return r;
    SwapMaxRestoreButtons();
    // The lock came due while the window was minimised and was put off. On restore a short timer
    // takes the place of the full countdown, so the window doesn't come back open for another
    // whole lock time.
    if ((wParam & 0xFFF0) == SC_RESTORE && m_bIconicAtLock && LockSettingOn())
        SetTimer(m_hWnd, TIMER_ID_SPLIT_LOCK_SCREEN, SPLIT_LOCK_AFTER_RESTORE_MS, nullptr);
    return r;
}

LRESULT CWndSplitMonitor::OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (wParam == TIMER_ID_SORT_BY_ID || wParam == TIMER_ID_SORT_BY_NAME || wParam == TIMER_ID_SORT_BY_DEVID) {
        // A picked sort order arms these in every monitor window once its re-sort has run; the
        // re-sorts queued later are served by the main window's own timer, so here the first
        // tick ends the timer.
        KillTimer(m_hWnd, wParam);
        return 0;
    }
    // Timers other than the sort and lock ones go to the base class, which needs its own ticks;
    // taking them here would stop its work.
    if (wParam != TIMER_ID_SPLIT_LOCK_SCREEN) return CMonitorWndBase::OnTimer(uMsg, wParam, lParam, bHandled);
    OnLockTimer();
    return 0;
}

void CWndSplitMonitor::OnLockTimer() {
    // Win32 timers repeat. Ending this one first keeps a second tick from arriving while the lock
    // window below is still running.
    KillTimer(m_hWnd, TIMER_ID_SPLIT_LOCK_SCREEN);
    m_bIconicAtLock = false;
    // No lock window is raised over a minimised window. The flag remembers that the lock is due,
    // and OnSysCommand acts on it at the restore.
    if (IsIconic(m_hWnd)) {
        m_bIconicAtLock = true;
        return;
    }
    IMonitorMainHooks* main = m_pServices ? m_pServices->main : nullptr;
    if (!main) return;
    // Unlocked, the window is enabled and counts down again at once, not when the modal run
    // returns: a lock of the main window shown meanwhile holds that run until it is unlocked.
    main->RunScreenLock(m_hWnd, [this] {
        EnableWindow(m_hWnd, TRUE);
        RearmScreenLock();
    });
}

LRESULT CWndSplitMonitor::ResponseDefaultKeyEvent(WPARAM wParam) {
    // Escape is answered as handled, so it does nothing further in this window.
    if (wParam == VK_ESCAPE) return 1;
    CControlUI* focus = m_PaintManager.GetFocus();
    if (wParam == VK_RETURN && focus && focus->GetName() == "monitor_search_edit") {
        DoDevTreeSearch();
        // The whole search text is selected after the search, so the next typing replaces it.
        if (auto* edit = static_cast<CEditUI*>(focus->GetInterface("Edit"))) edit->SetSel(0, -1);
        return 1;
    }
    return 0;
}

// Builds the two PTZ controls the skin names and leaves the other classes to the base. Only the
// first "MonitorPtz" is made here, since m_pPtz and the owner can serve a single panel.
CControlUI* CWndSplitMonitor::CreateControl(const char* pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, "MonitorPtz") == 0 && !m_pPtz) {
        // The camera models are loaded before the panel is constructed, so they are there when it
        // starts; without a global or a profile the panel is still made.
        if (g_pNcGlobal && g_pNcGlobal->Profile()) LoadPtzCameraModels(*g_pNcGlobal->Profile());
        m_pPtz = new CMonitorPtz(&m_ptzOwner, &m_PaintManager);
        // The owner was needed to build the panel, so it learns of the panel only now. Without
        // this step it would report a valid time of 0 with every command.
        m_ptzOwner.SetPanel(m_pPtz);
        return m_pPtz;
    }
    if (pstrClass && std::strcmp(pstrClass, "MonitorPtzBar") == 0) return new CMonitorPtzBar();
    return CMonitorWndBase::CreateControl(pstrClass);
}

void CWndSplitMonitor::Notify(TNotifyUI& msg) {
    // The panel comes first because its controls send the same kinds of notification as the rest
    // of the window; what it consumes must not be handled a second time below.
    if (MonitorPtzTakeNotify(m_pPtz, msg)) return;
    if (msg.sType == uinotify::kPnWindowinit) {
        // The test keeps a repeated window-init notification from registering a second drop target
        // on the same window and losing the first.
        if (!m_pDropTarget) {
            m_pDropTarget = new CMDLDropTarget();
            RegisterDragDrop(m_hWnd, m_pDropTarget);
        }
        if (CMonitorListUI* tree = GetDevTree()) tree->NeedUpdate();
        if (m_pServices && m_pServices->webMode) {
            for (const char* name : kWebHidden) {
                // Live button and disabled twin change places in the same pass, so the header
                // keeps its width and no gap opens.
                ShowControl(name, false);
                ShowControl((std::string(name) + "_hide").c_str(), true);
            }
        }
        if (CControlUI* edit = m_PaintManager.FindControl("monitor_search_edit")) {
            const char* tip = LangStr(90);
            edit->SetToolTip(tip ? tip : "");
        }
        // Brings both buttons in line with m_bFloatingBars: the one shown stands for the current
        // state, whatever the skin's own visible settings say.
        ShowControl("toolbar_fix", !m_bFloatingBars);
        ShowControl("toolbar_float", m_bFloatingBars);
        return;
    }
    // Pane events are taken out before the type chain, so the branches below see just the window's
    // own buttons and the tree.
    if (HandlePaneNotify(msg)) return;
    if (msg.sType == uinotify::kBnClick) {
        OnClick(msg);
    } else if (msg.sType == uinotify::kMonitorAreaItemClick) {
        OnTreeItemClick(msg, true);
    } else if (msg.sType == uinotify::kMonitorNvrItemClick) {
        OnTreeItemClick(msg, false);
    } else if (msg.sType == uinotify::kLcenItemclick) {
        OnTreeDragStart(msg);
    } else if (msg.sType == uinotify::kMonitorNvrItemContextmenu || msg.sType == uinotify::kMonitorEncItemClick ||
               msg.sType == uinotify::kMonitorEncItemDoubleClick || msg.sType == uinotify::kMonitorEncItemContextmenu) {
        HandleTreeNotify(msg);
    }
}

void CWndSplitMonitor::OnClick(TNotifyUI& msg) {
    if (!msg.pSender) return;
    // The name is copied into a string of its own, so the comparisons below don't depend on the
    // control.
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "closebtn") {
        // Order matters: the tear-down takes this window out of the registry before the main
        // window hears that it closed. WM_CLOSE is posted, so the window is not destroyed while
        // this notification is still being handled by one of its controls.
        TearDown();
        if (m_pServices && m_pServices->main) m_pServices->main->OnSplitWndClosed();
        OnPreClose();
        ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
        return;
    }
    // Minimise, maximise and restore are tried here, after the close button, which needs the
    // tear-down above and must not be taken by the common handling.
    if (OnCaptionButton(name.c_str())) return;
    for (const TSplitLayoutButton& b : kLayoutButtons)
        if (name == b.name) return ChangeLayout(b.panes, 1);
    for (const TSplitStyleButton& b : kStyleButtons)
        if (name == b.name) return MonitorWndsSetPaneLayoutStyle(m_pRegistry, b.style);
    if (name == "monitor_btn_mpu_style_modify") {
        ShowLayoutStyleWnd();
    } else if (name == "monitor_btn_single_full_scr") {
        ShowSingleMonitorFullScr();
    } else if (name == "monitor_btn_mul_full_scr") {
        ShowMulMonitorFullScr();
    } else if (name == "toolbar_fix" || name == "toolbar_float") {
        // Both buttons flip the same flag, since only one of them is visible at a time. The pane
        // title bars are then refreshed to follow the new setting.
        m_bFloatingBars = !m_bFloatingBars;
        ShowControl("toolbar_fix", !m_bFloatingBars);
        ShowControl("toolbar_float", m_bFloatingBars);
        if (CMonitorBodyUI* body = GetMonitorBody()) body->Owner()->ShowPaneTitleBars();
    } else if (name == "MonitorStopAllBrowse") {
        StopAllBrowse();
    } else if (name == "monitor_search_tip_btn") {
        // The tip button lies over the search box; hiding it and moving the focus lets the user
        // type with the same click.
        msg.pSender->SetVisible(false);
        if (CControlUI* edit = m_PaintManager.FindControl("monitor_search_edit")) edit->SetFocus();
    } else if (name == "monitor_search_btn") {
        DoDevTreeSearch();
    } else if (name == "LeftListShowCtl" || name == "LeftListHideCtl") {
        // The names read crosswise: "LeftListShow" is the full column and "LeftListHide" the
        // narrow strip that holds the button to bring the column back. One of the two must stay
        // visible, or there is nothing left to click.
        const bool show = name == "LeftListShowCtl";
        ShowControl("LeftListShow", show);
        ShowControl("LeftListHide", !show);
    } else if (name == "MonitorPtzBtn") {
        ToggleMonitorPtzPane(&m_PaintManager);
    } else if (name == "monitor_list_add_nvr" || name == "monitor_list_user_mgr" || name == "monitor_list_add_area") {
        // These three commands act on no particular row, so the target is empty.
        RunToolCommand(this, name, {});
    }
}

// Serves area rows and NVR rows, which send different expand commands; areaItem tells which
// notification came. A sender that is not a tree item, or whose row has no node, is ignored.
void CWndSplitMonitor::OnTreeItemClick(TNotifyUI& msg, bool areaItem) {
    auto* item = dynamic_cast<CMonitorListItemUI*>(msg.pSender);
    CMonitorListUI* tree = GetDevTree();
    TDevTreeNode* node = NodeOfItem(msg.pSender);
    if (!item || !tree || !node) return;
    const std::string cmd = item->GetCommand();
    if (cmd == (areaItem ? "item_expand" : "nvr_item_expand")) {
        // The root stays unfolded, as folding it would hide the entire tree; nodes that can't be
        // expanded are skipped too.
        if (node != tree->GetRoot() && tree->IsNodeExpandable(node)) tree->SetItemExpanded(node, !node->expanded);
    } else if (areaItem && cmd == "area_del" && node->type == DEVTREE_NODE_AREA) {
        // The type is tested as well as the command, so the delete can't run on a node that is not
        // an area.
        DeleteArea(node);
    } else if (areaItem && (cmd == "area_add_nvr" || cmd == "area_rename")) {
        TToolTarget target;
        target.tree = tree;
        // The tool window gets the clicked row and the tree it belongs to, because the same
        // commands can come from the trees of several windows.
        target.row = node->row;
        RunToolCommand(this, cmd, target);
    } else if (!areaItem) {
        // Connect or disconnect, and delete; the property, device and system windows of an
        // NVR are not part of this client.
        HandleTreeNotify(msg);
    }
}

void CWndSplitMonitor::OnTreeDragStart(TNotifyUI& msg) {
    CControlUI* row = msg.pSender;
    CControlUI* tree = row && row->GetParent() ? row->GetParent()->GetParent() : nullptr;
    // A row lies two levels below its list. The notification is a general list event, so a row of
    // some other list in the window is turned away here.
    if (!tree || tree != GetDevTree()) return;
    const int kind = SplitTreeDragKind(row);
    if (!kind) return;
    auto* data = new CMDLDragDataObject(MDL_DRAG_TAG);
    // Kind and pointer belong together: 1 means that m_pData points to an NVR, while 2 to 4 mean a
    // device. The object doesn't say more, so a receiver must look at the kind before it casts.
    data->m_nKind = kind;
    data->m_pData = reinterpret_cast<void*>(CMonitorListUI::NodeOfRow(row)->key);
    DWORD effect = 0;
    // Returns only when the drag has ended by a drop or a cancel; the data object has to live that
    // long.
    DoDragDrop(data, m_pDropSource, DROPEFFECT_COPY, &effect);
    // Gives up the reference from new. A receiver that still needs the object must have taken its
    // own.
    data->Release();
}

void CWndSplitMonitor::TearDown() {
    // Set before any work, because destroying the full-screen windows below can bring further
    // messages and the close path comes through here more than once.
    if (m_bTornDown) return;
    m_bTornDown = true;
    TMonitorWndRegistry* reg = m_pRegistry;
    if (m_pSingleFullScr) {
        CWndSingleMonitorFullScr* single = m_pSingleFullScr;
        // The borrowed play window goes back to its pane first. Left inside the full-screen
        // window, it would be destroyed along with it as its child.
        AttachPanePlayWnd(single->m_pBorrowedPane);
        if (IsWindow(single->GetHWND())) DestroyWindow(single->GetHWND());
    }
    if (m_pMulFullScr && IsWindow(m_pMulFullScr->GetHWND())) DestroyWindow(m_pMulFullScr->GetHWND());
    // Channel rolling is stopped while the panes are still whole, before their play windows are
    // taken away.
    if (CMonitorBodyUI* body = GetMonitorBody()) body->StopAllChnRoll();
    // The play windows go back to the main window; this window's panes let go of them.
    HWND heir = reg && !reg->monitorWnds.empty() && reg->monitorWnds.front() != this
                    ? reg->monitorWnds.front()->GetHWND()
                    : nullptr;
    for (HWND play : m_vecHostedPlayWnds)
        if (IsWindow(play) && GetParent(play) == m_hWnd) SetParent(play, heir);
    // Their keys go to the main window too, never to this closing one.
    for (CMonitorWndPanePlay* play : reg ? reg->panePlays : std::vector<CMonitorWndPanePlay*>())
        if (play && play->KeyTarget() == this) play->SetKeyTarget(heir ? reg->monitorWnds.front() : nullptr);
    // Comes after the play windows have a new parent and key target, and while this window is
    // still in the registry.
    ReleasePanePlayWnds(reg);
    // The tool windows opened for this window go before it leaves the registry.
    DestroyToolWnds(this, m_pServices && m_pServices->webMode);
    if (reg) {
        // Removal comes before the new division, so the remaining windows are divided without this
        // one. In the other order it would still be given a share of the panes.
        MonitorWndsRemove(reg, this);
        MonitorWndsSplitPanes(reg, 1, 0);
    }
    if (m_pDropSource) {
        m_pDropSource->Release();
        m_pDropSource = nullptr;
    }
    if (m_pDropTarget) {
        // The registration is taken back before the target is released, so the window never has a
        // registered target whose last reference this object has already dropped.
        RevokeDragDrop(m_hWnd);
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
}
