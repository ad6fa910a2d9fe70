// The video synopsis page: construction, routing of the notifications, the NVRs that come
// and go, the running page's refresh and the answers the client core hands over.
#include "client/summary/video_summary_ui.h"

#include "client/summary/summary_play_controls.h"
#include "compat/uitk/progress.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "client/summary/summary_export_wnd.h"
#include "client/summary/summary_loader.h"
#include "client/summary/summary_task_element.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "client/summary/summary_rec_pane.h"
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_rec_tag_wnd.h"
#include "client/summary/summary_show_pane.h"
#include "client/summary/summary_rec_scale_ui.h"
#include "client/uikit/client_notify.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kViewSkinRes = 526;
constexpr char kNvrLogo[] = "res='588' restype='png'";
// Highest NVR number the page accepts. Valid numbers run from 1 to 128 inclusive, and 0 stands for
// no NVR, which is why the range checks below start at 1.
constexpr int kMaxIns = 128;

struct TBuilderCallback : IDialogBuilderCallback {
    CPaintManagerUI* manager = nullptr;
    // Matches the class name against the page's own controls in turn. Null means the name is none
    // of these. The manager has to be set before building starts, because the summary list is
    // constructed with it.
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, CVideoSummaryList::kTag) == 0) return new CVideoSummaryList(manager);
        if (std::strcmp(cls, CRecordSummaryShowPane::kTag) == 0) return new CRecordSummaryShowPane;
        if (CControlUI* c = CreateSummaryRecScaleControl(cls)) return c;
        if (std::strcmp(cls, CSummaryRecPlayPaneUI::kTag) == 0) return new CSummaryRecPlayPaneUI;
        return nullptr;
    }
};

// The filter and play controls, in the order they are enabled.
const char* const kFilterControls[] = {
    "filter_red_btn",
    "filter_yellow_btn",
    "filter_cyan_btn",
    "filter_magenta_btn",
    "filter_white_btn",
    "filter_orange_btn",
    "filter_green_btn",
    "filter_blue_btn",
    "filter_black_btn",
    "filter_gray_btn",
    "filter_people_btn",
    "filter_car_btn",
    "filter_object_btn",
    "filter_smallTarget_btn",
    "filter_up_btn",
    "filter_left_btn",
    "filter_bigTarget_btn",
    "filter_down_btn",
    "filter_right_btn",
    "video_summary_videozip_radio",
    "video_summary_picshow_radio",
    "filter_ROI_btn",
    "filter_crossline_btn",
    "filter_confirm_btn",
    "filter_clear_btn",
    "summary_player_play_btn",
    "summary_player_pause_btn",
    "summary_player_stop_btn",
    "summary_player_fullscreen_btn",
    "summary_localplay_btn",
    "summary_download_btn",
    "summary_play_slider",
    "summary_player_density_slider",
};

// The images of the search area's button: expanded, then collapsed.
struct TButtonImages {
    const char* normal;
    const char* hot;
    const char* pushed;
    const char* disabled;
};
constexpr TButtonImages kAreaImages[2] = {
    {"file='summary_pane_collapse_nor.png'", "summary_pane_collapse_hover.png", "summary_pane_collapse_push.png",
     "summary_pane_collapse_nor.png"},
    {"file='summary_pane_expand_nor.png'", "summary_pane_expand_hover.png", "summary_pane_expand_push.png",
     "summary_pane_expand_nor.png"},
};

// The export button's images: idle, then while an export runs.
constexpr TButtonImages kExportImages[2] = {
    {"summary_playback_down_nor.png", "summary_playback_down_hover.png", "summary_playback_down_push.png", ""},
    {"summary_playback_downloading.png", "summary_playback_downloading_hover.png",
     "summary_playback_downloading_push.png", ""},
};

// Notification types are compared without regard to case, while control names elsewhere on the
// page are compared exactly.
bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

// Takes today's local date and replaces only the time of day, so TodayAt(23, 59, 59) gives the
// last second of the current day in local time.
int64_t TodayAt(int hour, int minute, int second) {
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value has mktime work out whether daylight saving applies at the new hour.
    // Keeping the flag of the present moment could shift the result by an hour on a day when the
    // clocks change.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

}  // namespace

// The environment is moved into the member, so the body must read m_env and not the emptied
// argument. The task lists get a lookup for their texts instead of depending on the language table
// themselves.
CVideoSummaryUI::CVideoSummaryUI(TSummaryViewEnv env, CPaintManagerUI* manager)
    : m_env(std::move(env)), m_pManager(manager), m_lists([](CTextNo n) { return std::string(LangStrOf(n)); }) {
    // The export button shows while an export runs; the dialog tells the view.
    auto outer = m_env.exportEnv.downloading;
    // The earlier callback is copied before the member is overwritten and is captured by value.
    // Calling through m_env.exportEnv.downloading from inside the lambda would make it call
    // itself.
    m_env.exportEnv.downloading = [this, outer](bool running) {
        ShowExporting(running);
        if (outer) outer(running);
    };
    // The builder and its callback live on the stack, so they serve only this one build. The
    // finished root becomes a child of the view, and if the build fails the view is left without
    // children.
    CDialogBuilder builder;
    TBuilderCallback callback;
    callback.manager = manager;
    if (CControlUI* root = builder.Create(MAKEINTRESOURCEA(kViewSkinRes), "XML", &callback, manager))
        Add(root);
    else
        RemoveAll();
}

CVideoSummaryUI::~CVideoSummaryUI() {
    // Answers of queries still out are dropped.
    m_askers.clear();
    // The loader and the export worker end before the state they hand back to goes.
    m_pLoader.reset();
    // The player reports no more once it stopped.
    if (m_pPlayer) m_pPlayer->Stop(), m_pPlayer->SetPlayInfoSink(nullptr);
    // Goes only after the sink has been taken off the player above, so that the player holds no
    // pointer to a destroyed object.
    m_pPlayInfo.reset();
    m_pExportWorker.reset();
    // The native window is destroyed before the object that serves it. The IsWindow test covers a
    // dialog whose window is already gone.
    if (m_pExportDlg && ::IsWindow(m_pExportDlg->GetHWND())) ::DestroyWindow(m_pExportDlg->GetHWND());
    m_pExportDlg.reset();
    // The list is a child control and is still there while this body runs, so it has to give up
    // its pointer to this view first.
    if (m_pRunningList) m_pRunningList->SetTextCallback(nullptr);
    if (m_pTagWnd && ::IsWindow(m_pTagWnd->GetHWND())) ::DestroyWindow(m_pTagWnd->GetHWND());
    m_pTagWnd.reset();
}

LPVOID CVideoSummaryUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

// Needs the built controls, since it finds them by name. It caches the running list, makes this
// view the source of its cell texts, and sets the download period to the whole of today, from
// 00:00:00 to 23:59:59.
void CVideoSummaryUI::InitView() {
    RefreshRecPlayCtrls();
    m_pRunningList = SubCtl<CListUI>(this, "SummaryDownloadingList");
    if (m_pRunningList) m_pRunningList->SetTextCallback(this);
    if (auto* t = SubCtl<CDuiTimeCtrl>(this, "SummaryDownStartTime")) t->SetTime(TodayAt(0, 0, 0));
    if (auto* t = SubCtl<CDuiTimeCtrl>(this, "SummaryDownendTime")) t->SetTime(TodayAt(23, 59, 59));
    // The loader is created once, so a second call resets the time fields but keeps the existing
    // thread.
    if (!m_pLoader) {
        // The environment may supply its own folder test. Without one the loader's own
        // FolderHasFile is used.
        CSummaryLoader::LookFn look = m_env.folderHasFile;
        if (!look) look = &CSummaryLoader::FolderHasFile;
        m_pLoader = std::make_unique<CSummaryLoader>(
            look, [this](const std::string& folder, bool found) { OnLoaded(folder, found); });
        // A failed start is only logged and the object stays. Later code therefore asks Started()
        // before it hands over work.
        if (!m_pLoader->Start()) NcLogError("synopsis view: the loader thread did not start");
    }
}

// Walks up the parent chain until it meets this view. The view counts as its own, and a null
// control gives false, which lets Notify use the sender without a further check.
bool CVideoSummaryUI::Owns(CControlUI* c) const {
    for (; c; c = c->GetParent())
        if (c == this) return true;
    return false;
}

// Takes only notifications whose sender lies inside this view, and returns true when the type was
// one it deals with. Slider, combo and edit notifications must also come from the named control,
// otherwise they are reported as not handled.
bool CVideoSummaryUI::Notify(TNotifyUI& msg) {
    if (!Owns(msg.pSender)) return false;
    const std::string sender = msg.pSender->GetName().GetData();
    // This type is handled ahead of the chain and matches none of its branches. The last branch
    // names it again so that it still returns true.
    if (Is(msg, uinotify::kLcenItemclick)) OnListItemClick(msg);
    if (Is(msg, uinotify::kLlenItemclick)) {
        OnRunningTaskIconClick(msg);
    } else if (Is(msg, uinotify::kLcenItemactivate)) {
        OnListItemActivate(msg);
    } else if (Is(msg, uinotify::kBnClick)) {
        OnClick(msg);
    } else if (Is(msg, uinotify::kCbnItemselect) && sender == "SummaryNVRCombox") {
        // Each item's user data holds the NVR number as decimal text, so an item with \"12\" fills
        // the cameras of NVR 12. With nothing selected there is no item and the camera combo stays
        // as it is.
        auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox");
        if (CControlUI* item = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr)
            FillCameraCombo(std::atoi(item->GetUserData().GetData()));
    } else if (Is(msg, uinotify::kSnValuechanging) && sender == "summary_play_slider") {
        // The drag flag is raised only while m_fnOpenAndPlay is set. The final position arrives
        // separately as a value-changed notification.
        if (m_fnOpenAndPlay) m_bDragging = true;
    } else if (Is(msg, uinotify::kSnValuechanged) && sender == "summary_play_slider") {
        if (auto* slider = dynamic_cast<CSliderUI*>(msg.pSender)) OnPlaySliderChanged(slider->GetValue());
    } else if (Is(msg, uinotify::kSnValuechanged) && sender == "video_summary_rec_voice_slider") {
        if (auto* slider = dynamic_cast<CSliderUI*>(msg.pSender); slider && m_pRecPlay)
            m_pRecPlay->SetSummaryRecVolume(slider->GetValue());
    } else if (Is(msg, uinotify::kSnValuechanged) && sender == "summary_player_density_slider") {
        if (auto* slider = dynamic_cast<CSliderUI*>(msg.pSender)) OnDensityChanged(slider->GetValue());
    } else if (Is(msg, uinotify::kCtrlnTimer)) {
        OnTimer(msg);
    } else if (Is(msg, uinotify::kRecscaleRecSummarybarchanged) ||
               Is(msg, uinotify::kRecscaleRecSummaryscaleTimechangedfinish)) {
        OnRecordScaleChanged();
    } else if (Is(msg, uinotify::kEnTextchanged) && sender == "DeviceNameEdit") {
        OnAliasTextChanged(msg);
    } else if (!Is(msg, uinotify::kLcenItemclick)) {
        return false;
    }
    return true;
}

// The four helpers are asked in order and the first that returns true ends the handling. The names
// below are reached only if none of them claimed the button.
void CVideoSummaryUI::OnClick(TNotifyUI& msg) {
    const std::string name = msg.pSender->GetName().GetData();
    if (OnPlayControlClick(name) || OnFilterClick(name, msg.pSender) || OnShowModeClick(name) ||
        OnRecControlClick(name))
        return;
    if (name == "VideoSummaryRunning") {
        // The two pages are siblings in one layout, and switching means showing one and hiding the
        // other. The environment's hook is called after the switch: hide for the running page,
        // show for the finished one.
        if (CControlUI* c = SubCtl(this, "MissionRunning")) c->SetVisible(true);
        if (CControlUI* c = SubCtl(this, "MissionDone")) c->SetVisible(false);
        if (m_env.hideNativeWnds) m_env.hideNativeWnds();
    } else if (name == "VideoSummaryDone") {
        if (CControlUI* c = SubCtl(this, "MissionRunning")) c->SetVisible(false);
        if (CControlUI* c = SubCtl(this, "MissionDone")) c->SetVisible(true);
        if (m_env.showNativeWnds) m_env.showNativeWnds();
    } else if (name == "player_list_expand_btn") {
        ToggleSearchArea();
    } else if (name == "summary_download_btn") {
        ShowExportDialog(true);
    } else if (name == "summary_localplay_btn") {
        PlayLocalFolder();
    } else if (name == "SearchBtn") {
        Search(msg.pSender);
    } else if (name == "summary_select_btn" || name == "summary_selectbatch_btn" || name == "summary_delete_btn" ||
               name == "summary_deletebatch_btn" || name == "Alias_change_btn" || name == "Edit_confirm_btn") {
        OnFinishedRowButton(name, msg.pSender);
    } else if (name == "RestartAllTask") {
        BatchOperateTasks(LangStr(60092), synview::kBatchRestart);
    } else if (name == "StopAllTask") {
        BatchOperateTasks(LangStr(60088), synview::kBatchStop);
    } else if (name == "DeleteAllTask") {
        BatchOperateTasks(LangStr(60067), synview::kBatchDelete);
    } else if (name == "ApplyPriority") {
        // The selection is -1 when no row is chosen, and row 0 is refused along with it. At least
        // two tasks are needed for a change of order to mean anything.
        const int row = m_pRunningList ? m_pRunningList->GetCurSel() : -1;
        if (row <= 0 || m_lists.RunningTasks().size() < 2) return;
        // Must come before the refill: FillTaskList throws the rows away and restores their check
        // marks from the ids saved here.
        SaveCheckedTasks();
        if (m_lists.ApplyPriority(Record(RunningNvr()), size_t(row)) == synview::kSummaryOk)
            FillTaskList(synview::kRunningList);
    } else if (name == "SummaryCheckAllUnfinish") {
        // The state of the check-all box is copied to the rows. Rows already in that state are
        // left alone, which avoids needless changes.
        auto* all = dynamic_cast<COptionUI*>(msg.pSender);
        const bool on = all && all->IsSelected();
        for (int i = 0; m_pRunningList && i < m_pRunningList->GetCount(); ++i)
            if (auto* row = dynamic_cast<CListTextElementUI*>(m_pRunningList->GetItemAt(i));
                row && row->IsChecked() != on)
                row->SetChecked(on);
    }
}

void CVideoSummaryUI::ToggleSearchArea() {
    // The flag is flipped first, so the images and the visibility below both describe the new
    // state. Index 0 of the table belongs to the expanded area.
    m_bAreaExpanded = !m_bAreaExpanded;
    const TButtonImages& images = kAreaImages[m_bAreaExpanded ? 0 : 1];
    if (auto* button = SubCtl<CButtonUI>(this, "player_list_expand_btn")) {
        button->SetNormalImage(images.normal);
        button->SetHotImage(images.hot);
        button->SetPushedImage(images.pushed);
        button->SetDisabledImage(images.disabled);
    }
    if (CControlUI* area = SubCtl(this, "localplayer_list_areactrl"); area && area->IsVisible() != m_bAreaExpanded)
        area->SetVisible(m_bAreaExpanded);
}

// Gives the overlay the same rectangle as the control beneath it. If either of them is not found,
// nothing moves.
void CVideoSummaryUI::PlaceOver(const char* overlay, const char* under) {
    CControlUI* top = SubCtl(this, overlay);
    CControlUI* below = SubCtl(this, under);
    if (top && below) top->SetPos(below->GetPos());
}

// One tick of a waiting animation, shared by the loading overlay and the plug-out overlay. Both
// advance the same counter, and the timer id decides which control the overlay is laid over.
void CVideoSummaryUI::Animate(const char* overlay, const char* picture, UINT timer, CControlUI* owner) {
    ++m_nAnim;
    char image[48];
    // The remainder plus one keeps the picture number between 1 and 8: counter 7 gives picture 8,
    // counter 8 gives picture 1 and counter 9 gives picture 2.
    std::snprintf(image, sizeof image, "corvanedesk_wait%d.png", m_nAnim % 8 + 1);
    CControlUI* top = SubCtl(this, overlay);
    if (top && top->IsVisible()) {
        // The position is taken anew on each tick, so the overlay follows when the control beneath
        // is moved or resized.
        PlaceOver(overlay, timer == kTimerLoading ? "summary_show_pane" : "IDC_STATIC_LIST");
        if (CControlUI* pic = SubCtl(this, picture)) pic->SetBkImage(image);
    } else if (timer == kTimerPlugOutWait) {
        // Once the plug-out overlay is hidden, its own next tick stops the timer and restarts the
        // counter. Hiding the overlay is therefore enough to end the animation.
        m_nAnim = 1;
        if (m_pManager) m_pManager->KillTimer(owner, timer);
    }
}

void CVideoSummaryUI::OnTimer(TNotifyUI& msg) {
    switch (UINT(msg.wParam)) {
        case kTimerScreenTip:
            // Timers repeat until they are killed, so a tip that should vanish once has to stop
            // its timer itself.
            if (m_pManager) m_pManager->KillTimer(msg.pSender, kTimerScreenTip);
            ShowScreenTip(std::string(), false);
            break;
        case kTimerPlugOutWait:
            Animate("IDC_STATIC_WAIT", "IDC_SHOW_SEARCH_STATE", kTimerPlugOutWait, msg.pSender);
            break;
        case kTimerSearch:
            // The time limit of a search: the page stops waiting and the button can be used again
            // even if the end of the list was not reported. ShowListEnd does the same earlier and
            // cancels this timer.
            m_lists.SetQueryWaiting(false);
            if (m_pSearchBtn) m_pSearchBtn->SetEnabled(true);
            if (m_pManager) m_pManager->KillTimer(msg.pSender, kTimerSearch);
            break;
        case kTimerLoading: Animate("SummaryLoading", "SummaryShowState", kTimerLoading, msg.pSender); break;
        case CSummaryRecPlay::kTimerQueryWait:
            if (m_pRecPlay) m_pRecPlay->OnQueryWaitTimer();
            break;
        default: break;
    }
}

// Switches three of the button's images and leaves the disabled one alone, as the table holds only
// empty entries for it. It returns quietly if the button is not in the layout.
void CVideoSummaryUI::ShowExporting(bool running) {
    auto* button = SubCtl<CButtonUI>(this, "summary_download_btn");
    if (!button) return;
    const TButtonImages& images = kExportImages[running ? 1 : 0];
    button->SetNormalImage(images.normal);
    button->SetHotImage(images.hot);
    button->SetPushedImage(images.pushed);
}

void CVideoSummaryUI::EnableFilterControls(bool enable) {
    for (const char* name : kFilterControls)
        if (CControlUI* c = SubCtl(this, name)) c->SetEnabled(enable);
}

// Adds an NVR to the running page's list and to the search combo. An NVR gets in only when its
// object exists and the environment confirms it for synopsis; a missing hook counts as a no.
void CVideoSummaryUI::OnSyncEnd(uint16_t ins) {
    if (ins < 1 || ins > kMaxIns || !m_env.nvrObject) return;
    void* nvr = m_env.nvrObject(ins);
    if (!nvr || !m_env.synopsisNvr || !m_env.synopsisNvr(ins)) return;
    const std::string name = m_env.nvrName ? m_env.nvrName(ins) : std::string();
    if (auto* list = SubCtl<CVideoSummaryList>(this, "WorkInProgress_List")) {
        TSummaryNodeInfo info;
        info.logo = kNvrLogo;
        info.text = name;
        info.tooltip = LangStr(60094);
        // The node carries the NVR's object and not its number. Later lookups turn it back into a
        // number through nvrOfObject.
        info.user = nvr;
        list->AddNode(info, nullptr);
    }
    auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox");
    if (!combo) return;
    // An older entry with the same number is taken out first, so the combo holds each NVR once.
    // Counting down keeps the remaining indexes valid after a removal.
    for (int i = combo->GetCount() - 1; i >= 0; --i)
        if (std::atoi(combo->GetItemAt(i)->GetUserData().GetData()) == ins) combo->RemoveAt(i);
    auto* item = new CListLabelElementUI;
    item->SetText(name.c_str());
    item->SetUserData(std::to_string(ins).c_str());
    combo->Add(item);
    // With no selection yet, the first entry is chosen and its cameras are loaded, so the search
    // form is usable without a click. An existing choice is not disturbed.
    if (combo->GetCurSel() < 0 && combo->GetCount() > 0) {
        FillCameraCombo(std::atoi(combo->GetItemAt(0)->GetUserData().GetData()));
        combo->SelectItem(0);
    }
}

void CVideoSummaryUI::OnNvrRenamed(uint16_t ins, const std::string& name) {
    if (ins < 1 || ins > kMaxIns || name.empty() || !m_env.nvrOfObject) return;
    // Only top-level nodes are compared, by NVR number. Passing null for the tooltip marks the
    // list whose rows have a tooltip that is not the NVR's name.
    auto renameRows = [&](const char* listName, bool tooltip) {
        auto* list = SubCtl<CVideoSummaryList>(this, listName);
        if (!list) return;
        for (const auto& node : list->Root()->children)
            if (node->user && m_env.nvrOfObject(node->user) == ins)
                list->SetNodeText(node.get(), name, tooltip ? name.c_str() : nullptr);
    };
    renameRows("WorkInProgress_List", false);
    // The finished tree belongs to the NVR that was searched, so it is touched only for that one.
    // The stored name is updated as well, because FillTaskList uses it for the top node on the
    // next fill.
    if (m_nSearchIns == ins) {
        m_strSearchNvrName = name;
        renameRows("Video_Summary_List", true);
    }
    if (auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox")) {
        for (int i = 0; i < combo->GetCount(); ++i) {
            CControlUI* item = combo->GetItemAt(i);
            if (std::atoi(item->GetUserData().GetData()) == ins) item->SetText(name.c_str());
        }
        // The closed combo draws the chosen item's text: draw it again.
        combo->Invalidate();
    }
}

// Removes what the page shows of a lost NVR, one place after another: the running list, the
// running tasks, the combos, the finished tree and the opened synopsis. Each part first checks
// that it concerns this NVR. The numbers 0 and 255 are ignored.
void CVideoSummaryUI::OnNvrDisconnect(uint8_t ins) {
    if (ins == 0 || ins == 255) return;
    if (auto* list = SubCtl<CVideoSummaryList>(this, "WorkInProgress_List")) {
        for (int i = 0; i < list->GetCount(); ++i) {
            CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(list->GetItemAt(i));
            if (node && node->user && m_env.nvrOfObject && m_env.nvrOfObject(node->user) == ins) {
                // The hot logo may point into the row that is about to go, so the pointer is
                // cleared before RemoveNode.
                if (m_pHotLogo && m_pHotLogo == node->item->FindSubControl("DeviceLogo")) m_pHotLogo = nullptr;
                list->RemoveNode(node);
                // Removal shifts the rows behind it, so the loop ends at the first match.
                break;
            }
        }
    }
    CLabelUI* current = SubCtl<CLabelUI>(this, "CurrentNVRID");
    if (m_pRunningList && current && std::atoi(current->GetText().GetData()) == ins && !current->GetText().IsEmpty()) {
        if (m_pRunningList->GetCount() > 0) ClearRunningTasks();
        m_pHotLogo = nullptr;
        // An empty label means that no NVR is shown on the running page; RunningNvr then gives 0
        // and Record gives null.
        current->SetText("");
        ShowSpaceInfo(0, 0, 0);
    }
    if (auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox")) {
        for (int i = combo->GetCount() - 1; i >= 0; --i) {
            if (std::atoi(combo->GetItemAt(i)->GetUserData().GetData()) != ins) continue;
            // Read before RemoveAt, which can change the selection. Only when the removed NVR was
            // the chosen one do its cameras have to go too.
            const bool selected = combo->GetCurSel() == i;
            combo->RemoveAt(i);
            if (selected)
                if (auto* cameras = SubCtl<CComboUI>(this, "SummaryCameraCombox")) cameras->RemoveAll();
        }
    }
    // The first row of the finished tree tells whose tasks are listed. The tasks of another NVR
    // stay.
    CVideoSummaryList::Node* nvrNode = FirstNvrNode();
    if (nvrNode && m_env.nvrOfObject && m_env.nvrOfObject(nvrNode->user) == ins) {
        m_lists.ClearTaskList(synview::kFinishedList);
        ShowTaskCount();
        if (auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List")) tree->RemoveAll();
    }
    if (ins == m_nOpenedNvr) {
        m_strTaskFile.clear();
        m_strSharePath.clear();
        // Set before either branch below, because without a running loader OnLoaded is called
        // right here with the same empty folder.
        m_bLoading = true;
        m_bReportMissing = false;
        if (m_pLoader && m_pLoader->Started())
            m_pLoader->Load({});
        else
            OnLoaded({}, false);
        // The player that showed the synopsis empties its picture panes (none was ever set:
        // nothing was shown).
        if (m_pPlayer && ::IsWindow(m_pPlayer->GetHWND())) m_pPlayer->ClearPanes();
    }
}

int CVideoSummaryUI::ListedNvrs() const {
    auto* list = SubCtl<CVideoSummaryList>(this, "WorkInProgress_List");
    return list ? int(list->Root()->children.size()) : 0;
}

// Gives the tree's first row only if it carries an NVR object, so callers can use node->user
// without testing it again.
CVideoSummaryList::Node* CVideoSummaryUI::FirstNvrNode() const {
    auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List");
    CVideoSummaryList::Node* node = tree ? CVideoSummaryList::NodeOf(tree->GetItemAt(0)) : nullptr;
    return node && node->user ? node : nullptr;
}

// Out-of-range numbers give null, so the 0 that RunningNvr returns for no NVR can be passed in
// directly.
INVRRecord* CVideoSummaryUI::Record(int ins) const {
    return ins >= 1 && ins <= kMaxIns && m_env.record ? m_env.record(ins) : nullptr;
}

int CVideoSummaryUI::RunningNvr() const {
    const CLabelUI* current = SubCtl<CLabelUI>(this, "CurrentNVRID");
    return current && !current->GetText().IsEmpty() ? std::atoi(current->GetText().GetData()) : 0;
}

// If no row is selected, or the row carries no object, m_nRunningNvr keeps its earlier value.
void CVideoSummaryUI::ReadRunningListNvr() {
    auto* list = SubCtl<CVideoSummaryList>(this, "WorkInProgress_List");
    CVideoSummaryList::Node* node = list ? CVideoSummaryList::NodeOf(list->GetItemAt(list->GetCurSel())) : nullptr;
    if (node && node->user && m_env.nvrOfObject) m_nRunningNvr = m_env.nvrOfObject(node->user);
}

// Clears the stored tasks and their rows together, because a row finds its text by its index in
// the task list. Without a list control the loop starts at -1 and does nothing.
void CVideoSummaryUI::ClearRunningTasks() {
    m_lists.ClearTaskList(synview::kRunningList);
    for (int i = m_pRunningList ? m_pRunningList->GetCount() - 1 : -1; i >= 0; --i) m_pRunningList->RemoveAt(i);
}

void CVideoSummaryUI::RefreshRunningTasks() {
    // While further pages of the current listing are expected, a refresh is refused. It would
    // otherwise clear tasks that are still arriving.
    if (!m_pRunningList || m_lists.MorePages(synview::kRunningList)) return;
    m_checkedIds.clear();
    ClearRunningTasks();
    ReadRunningListNvr();
    // The old tasks are already cleared at this point, so an NVR without the right shows an empty
    // list. A missing hook counts as permission.
    if (m_env.synopsisRight && !m_env.synopsisRight(m_nRunningNvr)) return;
    if (auto* all = SubCtl<COptionUI>(this, "SummaryCheckAllUnfinish"); all && all->IsSelected()) all->Selected(false);
    if (CControlUI* current = SubCtl(this, "CurrentNVRID")) current->SetText(std::to_string(m_nRunningNvr).c_str());
    INVRRecord* record = Record(m_nRunningNvr);
    std::vector<uint8_t> query;
    // BeginRunningRefresh prepares the request in the buffer, which is then moved into the asker's
    // job. The callback captures just the number, so it does not depend on this view.
    if (!record || m_lists.BeginRunningRefresh(record, &query) != synview::kSummaryOk) return;
    const int ins = m_nRunningNvr;
    AskQuery(ins, record, std::move(query), [ins](int rc) {
        if (rc != 0) NcLogError("synopsis view: the unfinished tasks of NVR %d are not asked for (%d)", ins, rc);
    });
}

// Sends a query through the asker of this NVR, which is created on first use and kept in m_askers.
// The job makes the call and returns a closure that hands the result code to taken. The record
// must stay valid until the job has run.
bool CVideoSummaryUI::AskQuery(int ins, INVRRecord* record, std::vector<uint8_t> query,
                               std::function<void(int)> taken) {
    std::unique_ptr<CNvrAsker>& asker = m_askers[ins];
    if (!asker) asker = std::make_unique<CNvrAsker>(ins);
    // The query is moved into the job, but taken is copied, because it is still needed below when
    // the asker refuses.
    const bool asked = asker->Ask([record, query = std::move(query), taken]() -> CNvrAsker::Answer {
        const int rc = record->QueryExtractTask(query.data());
        return [taken, rc]() { taken(rc); };
    });
    // A refusal is reported at once with -1, before this function returns, so the caller's
    // callback must cope with being called directly.
    if (!asked) taken(-1);
    return asked;
}

int CVideoSummaryUI::QueriesOut() const {
    int out = 0;
    for (const auto& [ins, asker] : m_askers) out += asker ? asker->Outstanding() : 0;
    return out;
}

const char* CVideoSummaryUI::GetItemText(CControlUI* row, int item, int column) {
    // Only rows of the running list are served. A negative index is refused before the cast to
    // size_t, which would turn it into a huge number.
    if (!row || !m_pRunningList || row->GetParent() != m_pRunningList->GetList() || item < 0) return "";
    std::string text = m_lists.GetItemText(size_t(item), column);
    if (text.size() > 259) text.resize(259);
    // The text is parked in the row's user data, so the returned pointer outlives the local
    // string. It holds only until the user data is set again, which the next call for the same row
    // does.
    row->SetUserData(text.c_str());
    return row->GetUserData().GetData();
}

// Compares with the NVR chosen in the search combo or with the one shown on the running page. Only
// the low byte counts, so 0x0105 matches NVR 5. With nothing chosen or shown the answer is false.
bool CVideoSummaryUI::IsCurrentNvr(uint16_t ins, bool fromCombo) {
    if (fromCombo) {
        auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox");
        CControlUI* item = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
        return item && (std::atoi(item->GetUserData().GetData()) & 0xFF) == (ins & 0xFF);
    }
    const CLabelUI* current = SubCtl<CLabelUI>(this, "CurrentNVRID");
    return current && !current->GetText().IsEmpty() && (std::atoi(current->GetText().GetData()) & 0xFF) == (ins & 0xFF);
}

void CVideoSummaryUI::SetMorePages(int list, bool more) {
    m_lists.SetMorePages(list, more);
    // For the finished list, further pages also mean that the search is still waiting. The running
    // list has no such state.
    if (list == synview::kFinishedList) m_lists.SetQueryWaiting(more);
}

// Ends the wait for a search and gives the button back. The pending timeout is cancelled, or it
// could fire later and cut short the wait of a newer search.
void CVideoSummaryUI::ShowListEnd(bool end) {
    if (!end) return;
    m_lists.SetQueryWaiting(false);
    if (m_pSearchBtn) {
        m_pSearchBtn->SetEnabled(true);
        if (m_pManager) m_pManager->KillTimer(m_pSearchBtn, kTimerSearch);
    }
}

void CVideoSummaryUI::ClearTaskList(int list) {
    // The running list has to drop its rows as well as its data. For other lists just the stored
    // tasks go, and the tree is rebuilt by FillTaskList.
    if (list == synview::kRunningList)
        ClearRunningTasks();
    else
        m_lists.ClearTaskList(list);
}

// Only stores the record; nothing appears on the page until FillTaskList runs.
void CVideoSummaryUI::AppendTask(int list, const uint8_t* rec) { m_lists.AppendTask(list, rec); }

// Rebuilds the rows of one list from the stored tasks. Running rows hold no text, since
// GetItemText supplies it by index; the finished tasks become a tree with the NVR on top and its
// tasks below.
void CVideoSummaryUI::FillTaskList(int list) {
    if (list == synview::kRunningList) {
        if (!m_pRunningList) return;
        m_pRunningList->RemoveAll();
        const auto& tasks = m_lists.RunningTasks();
        for (size_t i = 0; i < tasks.size(); ++i) {
            auto* row = new CSummaryTaskListElementUI;
            row->SetTag(i);
            row->SetFixedHeight(35);
            const uint32_t id = tasks[i].dwTaskId;
            // Check marks are restored by task id and not by position, so they stay with their
            // tasks when the order has changed.
            if (std::find(m_checkedIds.begin(), m_checkedIds.end(), id) != m_checkedIds.end()) row->SetChecked(true);
            m_pRunningList->Add(row);
        }
        return;
    }
    ShowTaskCount();
    if (!list || list != synview::kFinishedList) return;
    if (!m_lists.FinishedTasks().empty() && !m_lists.QueryWaiting()) ShowListEnd(true);
    auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List");
    if (!tree) return;
    // Cleared before the tests that may return early, so a search without results leaves an empty
    // tree and not the old one.
    if (tree->GetCount() > 0) tree->RemoveAll();
    auto* combo = SubCtl<CComboUI>(this, "SummaryNVRCombox");
    CControlUI* selected = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (!selected) return;
    const int ins = std::atoi(selected->GetUserData().GetData());
    void* nvr = ins >= 1 && ins <= kMaxIns && m_env.nvrObject ? m_env.nvrObject(ins) : nullptr;
    if (m_lists.FinishedTasks().empty()) return;
    TSummaryNodeInfo top;
    top.id = "0";
    top.folder = true;
    top.expandable = true;
    top.user = nvr;
    top.logo = kNvrLogo;
    top.text = top.tooltip = m_strSearchNvrName;
    CVideoSummaryList::Node* nvrNode = tree->AddNode(top, nullptr);
    if (!nvrNode) return;
    for (const TSummaryTaskInfo& task : m_lists.FinishedTasks()) {
        TSummaryNodeInfo info;
        info.id = std::to_string(task.dwTaskId);
        info.logo =
            synview::TaskByte(task, synview::kTaskReady) ? "res='589' restype='png'" : "res='606' restype='png'";
        info.text = info.tooltip = synview::TaskAlias(task);
        info.details = true;
        info.persons = int(synview::TaskWord(task, 705));
        info.vehicles = int(synview::TaskWord(task, 709));
        info.objects = int(synview::TaskWord(task, 713));
        info.events = int(synview::TaskWord(task, 717));
        tree->AddNode(info, nvrNode);
    }
    // Comes after all the tasks were added, so that opening the NVR's node shows them without a
    // click.
    if (CVideoSummaryList::Node* first = CVideoSummaryList::NodeOf(tree->GetItemAt(0)); first && first->expandable)
        tree->SetChildVisible(first, true);
}

// Rows and tasks are matched by index, so both counts must agree. If they differ, or the list is
// empty, the ids saved earlier are kept unchanged.
void CVideoSummaryUI::SaveCheckedTasks() {
    if (!m_pRunningList || m_pRunningList->GetCount() == 0 ||
        size_t(m_pRunningList->GetCount()) != m_lists.RunningTasks().size())
        return;
    m_checkedIds.clear();
    for (int i = 0; i < m_pRunningList->GetCount(); ++i) {
        auto* row = dynamic_cast<CListTextElementUI*>(m_pRunningList->GetItemAt(i));
        if (!row || !row->IsChecked()) continue;
        const uint32_t id = m_lists.RunningTasks()[size_t(i)].dwTaskId;  // a packed field, read by value
        m_checkedIds.push_back(id);
        NcLogInfo("synopsis view: keeps the check of task %u", m_checkedIds.back());
    }
}

void CVideoSummaryUI::UpdateTaskProgress(uint32_t taskId, uint8_t percent) {
    auto& tasks = m_lists.RunningTasks();
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].dwTaskId != taskId) continue;
        // An unchanged percentage causes no repaint. For a new one, redrawing the row is enough,
        // because its text is fetched again from the stored task; a rebuild would lose selection
        // and scrolling.
        if (synview::TaskByte(tasks[i], synview::kTaskProgress) == percent) return;
        m_lists.UpdateProgress(taskId, percent);
        if (CControlUI* row = m_pRunningList ? m_pRunningList->GetItemAt(int(i)) : nullptr) row->Invalidate();
        return;
    }
}

void CVideoSummaryUI::ShowTaskCount() {
    if (CControlUI* c = SubCtl(this, "summary_task_count"))
        c->SetText(std::to_string(m_lists.FinishedTasks().size()).c_str());
}

void CVideoSummaryUI::ShowFinishedPage() {
    auto* done = SubCtl<COptionUI>(this, "VideoSummaryDone");
    // If the finished page's option is already selected, the page is taken to be showing and
    // nothing is touched.
    if (done && done->IsSelected()) return;
    if (CControlUI* c = SubCtl(this, "MissionRunning")) c->SetVisible(false);
    if (CControlUI* c = SubCtl(this, "MissionDone")) c->SetVisible(true);
    if (done) done->Selected(true);
}

void CVideoSummaryUI::ShowSpaceInfo(uint32_t total, uint32_t left, uint32_t expected) {
    const std::pair<const char*, uint32_t> labels[] = {
        {"SummaryTotalSpace", total}, {"SummaryLeftSpace", left}, {"SummaryExpectSpace", expected}};
    // The values are printed as signed numbers, so 4294967295 appears as \"-1 MB\".
    for (const auto& [name, value] : labels)
        if (CControlUI* c = SubCtl(this, name)) c->SetText((std::to_string(int32_t(value)) + " MB").c_str());
}

bool CVideoSummaryUI::PlugOutVisible() {
    CControlUI* list = SubCtl(this, "IDC_STATIC_LIST");
    return list && list->IsVisible();
}

// Shows the waiting overlay only while the plug-out list is visible. It is placed before it is
// shown, so it does not flash at an old position, and it owns the timer that drives Animate.
void CVideoSummaryUI::ShowPlugOutWait() {
    CControlUI* wait = SubCtl(this, "IDC_STATIC_WAIT");
    if (!wait || !PlugOutVisible()) return;
    PlaceOver("IDC_STATIC_WAIT", "IDC_STATIC_LIST");
    wait->SetVisible(true);
    if (m_pManager) m_pManager->SetTimer(wait, kTimerPlugOutWait, kAnimMs);
}

void CVideoSummaryUI::HidePlugOut() {
    // The timer is not stopped here; the next tick finds the overlay hidden and ends it.
    if (CControlUI* wait = SubCtl(this, "IDC_STATIC_WAIT")) wait->SetVisible(false);
}

void CVideoSummaryUI::FillCameraCombo(int ins) {
    // An invalid or unknown NVR leaves the combo as it is, including the cameras listed before.
    if (ins < 1 || ins > kMaxIns || !m_env.nvrObject || !m_env.nvrObject(ins)) return;
    auto* combo = SubCtl<CComboUI>(this, "SummaryCameraCombox");
    if (!combo) return;
    combo->RemoveAll();
    if (m_env.cameras)
        for (const auto& [name, tag] : m_env.cameras(ins)) {
            auto* item = new CListLabelElementUI;
            item->SetText(name.c_str());
            item->SetUserData(std::to_string(tag).c_str());
            combo->Add(item);
        }
    // Added after the cameras and without user data, which tells it apart from a single camera.
    // RefreshLanguage relies on it being last.
    auto* every = new CListLabelElementUI;
    every->SetText(LangStr(60068));
    combo->Add(every);
    combo->SelectItem(combo->GetCount() - 1);
}

void CVideoSummaryUI::RefreshLanguage() {
    // The camera combo's last item stands for every camera.
    auto* combo = SubCtl<CComboUI>(this, "SummaryCameraCombox");
    if (CControlUI* every = combo && combo->GetCount() > 0 ? combo->GetItemAt(combo->GetCount() - 1) : nullptr) {
        every->SetText(LangStr(60068));
        // Selecting the same item again makes the closed combo take over the new text. This is
        // done only if it was already chosen, so a camera picked by the user stays selected.
        if (combo->GetCurSel() == combo->GetCount() - 1) combo->SelectItem(combo->GetCount() - 1);
    }
}
