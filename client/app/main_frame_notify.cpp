// The main window's notification dispatch: every notification restarts the screen-lock
// timer, then goes to the handler of its type; clicks go on to the handler of the sender's
// name. Types and names compare without regard to case, except the "contains" rows.
#include <strings.h>

#include <cstring>
#include <string>

#include "client/app/download_links.h"
#include "client/app/main_frame.h"
#include "client/summary/video_summary_ui.h"
#include "client/intelligent/tracking/it_tracking.h"
#include "client/monitor/main_live_page.h"
#include "client/emap/emap_ui.h"
#include "client/intelligent/face_recognition.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/tool_launchers.h"
#include "client/monitor/tree_menus.h"
#include "client/uikit/client_notify.h"

namespace {

bool SameText(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

struct TNotifyRow {
    const char* type;
    void (*run)(CMainFrame*, TNotifyUI&);
};

// The notification types the main window acts on, in the order they are compared; a type
// not in the table is ignored.
const TNotifyRow kNotifyTypes[] = {
    {uinotify::kPnWindowinit,
     [](CMainFrame* f, TNotifyUI&) {
         f->Face()->ApplyFaceRecognitionLayout();
         f->Tracking()->StartTrackingLoader();
         f->Synopsis()->InitSynopsisView();
     }},
    {uinotify::kCbnItemselect, [](CMainFrame* f, TNotifyUI& m) { f->Ptz().ToPtzPanel(m); }},
    {uinotify::kSnValuechanged, [](CMainFrame* f, TNotifyUI& m) { f->Ptz().OnSliderChanged(m); }},
    {uinotify::kSetfocus, [](CMainFrame* f, TNotifyUI& m) { f->OnPaneSetFocus(m); }},
    {uinotify::kBnClick, [](CMainFrame* f, TNotifyUI& m) { f->OnClickNotify(m); }},
    {uinotify::kTvwallListDevItemClick, [](CMainFrame* f, TNotifyUI& m) { f->TvWallPage()->OnTvWallDevItemExpand(m); }},
    {uinotify::kOpnSelectchanged, [](CMainFrame* f, TNotifyUI& m) { f->SwitchPage(m); }},
    {uinotify::kCtrlnTimer, [](CMainFrame* f, TNotifyUI& m) { f->OnControlTimer(m); }},
    {uinotify::kMonitorAreaItemClick, [](CMainFrame* f, TNotifyUI& m) { f->TreeCommands()->OnAreaItemNotify(m); }},
    {uinotify::kMonitorNvrItemClick, [](CMainFrame* f, TNotifyUI& m) { f->TreeCommands()->OnNvrItemNotify(m); }},
    {uinotify::kMonitorNvrItemContextmenu, [](CMainFrame* f, TNotifyUI& m) { OnNvrItemContextMenu(f, m); }},
    {uinotify::kMonitorNvrItemDoubleClick,
     [](CMainFrame* f, TNotifyUI& m) { f->TreeCommands()->OnNvrItemDblClick(m); }},
    {uinotify::kMonitorEncItemClick, [](CMainFrame* f, TNotifyUI& m) { f->TreeCommands()->OnEncItemIconClick(m); }},
    {uinotify::kMonitorEncItemContextmenu, [](CMainFrame* f, TNotifyUI& m) { OnEncItemContextMenu(f, m); }},
    {uinotify::kLcenItemclick, [](CMainFrame* f, TNotifyUI& m) { f->TreeCommands()->OnTreeItemDragStart(m); }},
    {uinotify::kTvwallSchemeListItemDoubleClick,
     [](CMainFrame* f, TNotifyUI&) { f->TvWallPage()->OnTvWallSchemeApply(); }},
    {uinotify::kLnItemselect, [](CMainFrame* f, TNotifyUI& m) { f->TvWallPage()->OnTvWallSchemeSelect(m); }},
    // A camera's double click comes as its row's activation too, which plays it.
    {uinotify::kMonitorEncItemDoubleClick, [](CMainFrame*, TNotifyUI&) {}},
    // The rows of the device tree report a double click as the activation of their row.
    {uinotify::kLcenItemactivate, [](CMainFrame* f, TNotifyUI& m) { f->OnDevTreeItemActivate(m.pSender); }},
    // Rows of the playback page's device list.
    {uinotify::kLenItemactivate, [](CMainFrame* f, TNotifyUI& m) { f->PlaybackPage()->OnPlaybackListItemActivate(m); }},
    {uinotify::kLlenItemclick, [](CMainFrame* f, TNotifyUI& m) { f->PlaybackPage()->OnPlaybackListItemClick(m); }},
    {uinotify::kLlenItemrclick, [](CMainFrame* f, TNotifyUI& m) { f->PlaybackPage()->OnPlaybackListItemRClick(m); }},
};

struct TClickRow {
    const char* name;
    bool contains;
    void (*run)(CMainFrame*, TNotifyUI&);
    // The row compares the sender's class name instead of its name.
    bool byClass = false;
};

void SysCommand(CMainFrame* f, WPARAM cmd) { ::SendMessageA(f->GetHWND(), WM_SYSCOMMAND, cmd, 0); }

// Shows `show` and hides `hide` when both exist.
void SwapShown(CMainFrame* f, const char* show, const char* hide) {
    CControlUI* a = f->m_PaintManager.FindControl(show);
    CControlUI* b = f->m_PaintManager.FindControl(hide);
    if (!a || !b) return;
    a->SetVisible(true);
    b->SetVisible(false);
}

void SetShown(CMainFrame* f, const char* name, bool show) {
    if (CControlUI* c = f->m_PaintManager.FindControl(name)) c->SetVisible(show);
}

void GroupTreeShown(CMainFrame* f, bool shown) {
    SetShown(f, "group_tree_fold", shown);
    SetShown(f, "group_tree_expand", !shown);
    SetShown(f, "group_edit_btn", shown);
    SetShown(f, "Grouplist", shown);
}

// A button of a TV-wall pane: the body acts on the pane that holds it.
void TvWallPaneButton(CMainFrame* f, TNotifyUI& m) {
    if (CTVWallBodyUI* body = f->TvWallPage()->TvWallBody(); body && body->PaneIndexOf(m.pSender) >= 0)
        body->OnPaneButtonClick(m.pSender);
}

// The search tip over the edit shows the last search text: a click hands the text to the edit.
void SearchTipToEdit(CMainFrame* f, CControlUI* tip) {
    CControlUI* edit = f->m_PaintManager.FindControl("monitor_search_edit");
    if (!tip || !edit) return;
    tip->SetVisible(false);
    edit->SetText(tip->GetText());
    edit->SetVisible(true);
    edit->SetFocus();
}

void SetLivePanes(CMainFrame* f, int panes) {
    if (f->LivePage()) f->LivePage()->SetPaneCount(panes);
}

// A button of a live pane's tool bar acts for the pane that holds it.
void LivePaneButton(CMainFrame* f, TNotifyUI& m) {
    if (f->GetMonitorBody()) f->HandlePaneNotify(m);
}

// The click rows, in the order they are compared.
const TClickRow kClicks[] = {
    {"closebtn", false, [](CMainFrame* f, TNotifyUI&) { f->RequestExit(true); }},
    {"minbtn", false, [](CMainFrame* f, TNotifyUI&) { SysCommand(f, SC_MINIMIZE); }},
    {"maxbtn", false, [](CMainFrame* f, TNotifyUI&) { SysCommand(f, SC_MAXIMIZE); }},
    {"restorebtn", false, [](CMainFrame* f, TNotifyUI&) { SysCommand(f, SC_RESTORE); }},
    {"nvrlanguagebtn", false, [](CMainFrame* f, TNotifyUI& m) { ShowLanguageMenu(f->GetHWND(), m); }},
    {"nvrexpandbtn", false, [](CMainFrame* f, TNotifyUI&) { ShowSystemMenu(f->GetHWND(), f->m_tWebTarget.bWebMode); }},
    {"nvrloginoutbtn", false, [](CMainFrame* f, TNotifyUI&) { f->OnLocalUserSignOut(); }},
    {"nvrskinbtn", false, [](CMainFrame* f, TNotifyUI& m) { f->ShowSkinWnd(m.pSender); }},
    {"nvrsettingbtn", false, [](CMainFrame* f, TNotifyUI&) { f->OpenSystemSetting(); }},
    {"monitor_btn_mpu_style_1", false, [](CMainFrame* f, TNotifyUI&) { SetLivePanes(f, 1); }},
    {"monitor_btn_mpu_style_4", false, [](CMainFrame* f, TNotifyUI&) { SetLivePanes(f, 4); }},
    {"monitor_btn_mpu_style_9_avr", false, [](CMainFrame* f, TNotifyUI&) { SetLivePanes(f, 9); }},
    {"monitor_btn_mpu_style_16_avr", false, [](CMainFrame* f, TNotifyUI&) { SetLivePanes(f, 16); }},
    {"monitor_btn_mpu_style_modify", false, [](CMainFrame* f, TNotifyUI&) { f->ShowLayoutStyleWnd(); }},
    {"monitor_btn_stop_browser", false, [](CMainFrame*, TNotifyUI&) {}},
    {"monitor_btn_start_record", false, [](CMainFrame*, TNotifyUI&) {}},
    {"MonitorPriorPage", false,
     [](CMainFrame* f, TNotifyUI&) {
         if (f->LivePage()) f->LivePage()->OnPriorPage();
     }},
    {"MonitorNextPage", false,
     [](CMainFrame* f, TNotifyUI&) {
         if (f->LivePage()) f->LivePage()->OnNextPage();
     }},
    {"MonitorStopAllBrowse", false,
     [](CMainFrame* f, TNotifyUI&) {
         if (f->LivePage()) f->LivePage()->StopAll();
     }},
    {"tvwall_btn_scheme_apply", false, [](CMainFrame* f, TNotifyUI&) { f->TvWallPage()->OnTvWallSchemeApply(); }},
    {"tvwall_btn_scheme_stop", false, [](CMainFrame* f, TNotifyUI&) { f->TvWallPage()->StopTvWallScheme(); }},
    {"list_item_save", false, [](CMainFrame* f, TNotifyUI& m) { f->TvWallPage()->OnTvWallSchemeItemSave(m.pSender); }},
    {"list_item_rename", false,
     [](CMainFrame* f, TNotifyUI& m) { f->TvWallPage()->OnTvWallSchemeItemRename(m.pSender); }},
    {"tvwall_btn_layout_style", false, [](CMainFrame* f, TNotifyUI&) { f->TvWallPage()->ShowTvWallLayoutStyleWnd(); }},
    {"tvwall_btn_scheme_roll", false, [](CMainFrame* f, TNotifyUI&) { f->TvWallPage()->ShowTvWallSchemeRollWnd(); }},
    {"EncClose", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"DecClose", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"TvChnRoll", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"TvChnPlayback", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"StopPlay", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"TvPaneClose", false, [](CMainFrame* f, TNotifyUI& m) { TvWallPaneButton(f, m); }},
    {"tvwall_btn_add_pane", false,
     [](CMainFrame* f, TNotifyUI&) {
         if (f->TvWallPage()->TvWallBody()) f->TvWallPage()->TvWallBody()->AddPane();
     }},
    // The live panes' tool bars.
    {"monitor_pane_eptz_stretch", false, LivePaneButton},
    {"monitor_pane_eptz_drag", false, LivePaneButton},
    {"monitor_pane_chn_roll_stop", false, LivePaneButton},
    {"monitor_pane_chn_roll_suspend", false, LivePaneButton},
    {"monitor_pane_chn_roll_resume", false, LivePaneButton},
    {"monitor_pane_stop_browser", false, LivePaneButton},
    {"monitor_pane_tool_setting", false, LivePaneButton},
    {"monitor_pane_tool_sharpness", false, LivePaneButton},
    {"monitor_pane_tool_click_stretch", false, LivePaneButton},
    {"monitor_pane_tool_local_grab", false, LivePaneButton},
    {"monitor_pane_tool_info", false, LivePaneButton},
    {"monitor_pane_tool_roll", false, LivePaneButton},
    {"monitor_pane_tool_call", false, LivePaneButton},
    {"monitor_pane_tool_local_record", false, LivePaneButton},
    {"monitor_pane_tool_intelligent_alarm", false, LivePaneButton},
    {"monitor_pane_tool_volumn", false, LivePaneButton},
    {"monitor_pane_tool_eptz", false, LivePaneButton},
    {"monitor_pane_tool_Chart", false, LivePaneButton},
    {"monitor_btn_scheme_style", false, [](CMainFrame* f, TNotifyUI&) { f->LivePage()->ShowDesktopSchemeWnd(); }},
    {"monitor_list_user_mgr", false, [](CMainFrame* f, TNotifyUI&) { RunToolCommand(f, "monitor_list_user_mgr", {}); }},
    {"monitor_list_add_area", false, [](CMainFrame* f, TNotifyUI&) { RunToolCommand(f, "monitor_list_add_area", {}); }},
    {"monitor_list_add_nvr", false, [](CMainFrame* f, TNotifyUI&) { RunToolCommand(f, "monitor_list_add_nvr", {}); }},
    {"monitor_search_btn", false, [](CMainFrame* f, TNotifyUI&) { f->DoDevTreeSearch(); }},
    {"monitor_search_tip_btn", false, [](CMainFrame* f, TNotifyUI& m) { SearchTipToEdit(f, m.pSender); }},
    {"MonitorSplitWnd", false, [](CMainFrame* f, TNotifyUI&) { f->SplitWnds()->OpenSplitMonitorWnd(); }},
    {"monitor_btn_single_full_scr", false, [](CMainFrame* f, TNotifyUI&) { f->LivePage()->OnSingleFullScreenBtn(); }},
    {"monitor_btn_mul_full_scr", false, [](CMainFrame* f, TNotifyUI&) { f->ShowMulMonitorFullScr(); }},
    {"MonitorPaneLayoutStyleFill", false,
     [](CMainFrame* f, TNotifyUI&) { MonitorWndsSetPaneLayoutStyle(f->Registry(), PANE_PICTURE_FILL); }},
    {"MonitorPaneLayoutStyleOriginRate", false,
     [](CMainFrame* f, TNotifyUI&) { MonitorWndsSetPaneLayoutStyle(f->Registry(), PANE_PICTURE_ASPECT); }},
    {"MonitorPaneLayoutStyleOriginSize", false,
     [](CMainFrame* f, TNotifyUI&) { MonitorWndsSetPaneLayoutStyle(f->Registry(), PANE_PICTURE_NATIVE); }},
    {"toolbar_fix", false, [](CMainFrame* f, TNotifyUI&) { f->LivePage()->ToggleToolbarFloat(); }},
    {"toolbar_float", false, [](CMainFrame* f, TNotifyUI&) { f->LivePage()->ToggleToolbarFloat(); }},
    {"group_list_group_set", false, [](CMainFrame* f, TNotifyUI&) { f->Groups()->ShowGroupSetting(); }},
    {"group_list_group_add", false, [](CMainFrame* f, TNotifyUI&) { f->Groups()->ShowNvrAddGroupWnd(); }},
    {"playbacktoolbarbtndonwload", false,
     [](CMainFrame* f, TNotifyUI&) { f->PlaybackPage()->ShowPlaybackDownloadMgr(); }},
    {"playback_searchbtn", false, [](CMainFrame* f, TNotifyUI&) { f->PlaybackPage()->OnPlaybackSearchEdit(); }},
    {"Corvane_desk_down", false, [](CMainFrame* f, TNotifyUI&) { OpenSetupDownload(f->m_tWebTarget); }},
    {"Android_down", false, [](CMainFrame* f, TNotifyUI&) { OpenMobileClientDownload(f->m_tWebTarget); }},
    {"MonitorPtzZoomCtrlUI", false, [](CMainFrame* f, TNotifyUI& m) { f->Ptz().ToPtzPanel(m); }, true},
    {"LeftListShowCtl", false, [](CMainFrame* f, TNotifyUI&) { SwapShown(f, "LeftListShow", "LeftListHide"); }},
    {"LeftListHideCtl", false, [](CMainFrame* f, TNotifyUI&) { SwapShown(f, "LeftListHide", "LeftListShow"); }},
    {"group_tree_fold", false, [](CMainFrame* f, TNotifyUI&) { GroupTreeShown(f, false); }},
    {"group_tree_expand", false, [](CMainFrame* f, TNotifyUI&) { GroupTreeShown(f, true); }},
    {"MonitorPtzBtn", false,
     [](CMainFrame* f, TNotifyUI&) {
         CControlUI* pane = f->m_PaintManager.FindControl("MonitorPtzPane");
         CControlUI* btn = f->m_PaintManager.FindControl("MonitorPtzBtn");
         if (!pane || !btn) return;
         bool shown = pane->IsVisible();
         pane->SetVisible(!shown);
         btn->SetBkImage(shown ? "res='602' restype='png'" : "res='603' restype='png'");
     }},
};

}  // namespace

void CMainFrame::Notify(TNotifyUI& msg) {
    // What the operator does restarts the screen lock's wait; a control's own timer does not.
    if (msg.sType != uinotify::kCtrlnTimer) m_pScreenLock->RestartScreenLock();
    if (m_ptz.PtzTakesNotify(msg)) return;
    if (m_pFace->View() && m_pFace->View()->Notify(msg)) return;
    if (m_pTracking->View() && m_pTracking->View()->Notify(msg)) return;
    if (m_pSynopsis->View() && m_pSynopsis->View()->Notify(msg)) return;
    if (m_pEMap->EMapPage() && m_pEMap->EMapPage()->RouteNotify(msg)) return;
    const char* type = msg.sType.GetData();
    for (const TNotifyRow& row : kNotifyTypes)
        if (SameText(type, row.type)) {
            row.run(this, msg);
            return;
        }
}

void CMainFrame::OnPaneSetFocus(TNotifyUI& msg) {
    // A live pane's part that counts (its title, its number, the picture or the tool bar): the
    // pane becomes the focus pane. The TV-wall panes select themselves on their own click.
    if (msg.pSender && GetMonitorBody()) HandlePaneNotify(msg);
}

void CMainFrame::OnClickNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    // The name is a copy: the toolkit hands it out by value.
    const std::string sender = msg.pSender->GetName().GetData();
    const char* name = sender.c_str();
    const char* cls = msg.pSender->GetClass();
    for (const TClickRow& row : kClicks)
        if (row.byClass    ? (cls && SameText(cls, row.name))
            : row.contains ? std::strstr(name, row.name) != nullptr
                           : SameText(name, row.name)) {
            row.run(this, msg);
            return;
        }
}
