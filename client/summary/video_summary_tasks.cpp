// The synopsis page's task operations: the search for finished tasks, their selection,
// deletion and new names, the icons and batch buttons of the running page, and opening a
// finished synopsis from the NVR's share.
#include <cstring>
#include <ctime>

#include "client/summary/summary_export_wnd.h"
#include "client/summary/summary_loader.h"
#include "client/summary/summary_task_element.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/calendar.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"
#include "compat/uitk/button.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/date_time_ctrl.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Carries the operator's actions from the two task lists to the NVR and back into the rows. Search
// empties the finished list and sends a query off the window thread. Opening a finished task runs
// from OpenFinishedTask through LoadShareFolder to the loader, whose answer reaches OnLoaded.
// m_bLoading refuses another opening until then, and m_strSharePath decides whether the answer
// still counts. The batch deletion works on m_selectedIds, which the row buttons keep up to date.
// Running tasks are addressed by row number, so rows and m_lists.RunningTasks() must keep the same
// order.
constexpr int kCaption = 10732;
constexpr char kRowClass[] = "ListContainerElementUI";
// The export dialog: a visible pop-up with caption and system menu, clipping its children.
constexpr DWORD kExportStyle = 0x96C80000;

// The tree row that holds a control of its template.
CControlUI* RowOf(CControlUI* c) {
    // The climb starts at the control itself, so a row passed in is its own answer. The class name
    // alone is not enough: the row must also have a tree node.
    for (; c; c = c->GetParent())
        if (std::strcmp(c->GetClass(), kRowClass) == 0 && CVideoSummaryList::NodeOf(c)) return c;
    return nullptr;
}

template <class T>
T* Sibling(CControlUI* of, const char* name) {
    // Looks inside `of`, so callers pass the container that holds the wanted control. Null comes
    // back for a missing container, an unknown name or a control of another type.
    auto* box = of ? dynamic_cast<CContainerUI*>(of) : nullptr;
    return box ? dynamic_cast<T*>(box->FindSubControl(name)) : nullptr;
}

// The name editor of the row of `button` shown (`editing`) or put away: `button` gives way to
// its partner `other`, the name label to the edit or back. False when the row lacks a part.
bool SwapAliasRow(CControlUI* button, const char* other, bool editing, CEditUI** edit, CLabelUI** label) {
    // The edit and the label are looked for two levels above the button, the partner button in the
    // direct parent.
    CControlUI* grand = button->GetParent() ? button->GetParent()->GetParent() : nullptr;
    *edit = Sibling<CEditUI>(grand, "DeviceNameEdit");
    *label = Sibling<CLabelUI>(grand, "DeviceName");
    auto* partner = Sibling<CButtonUI>(button->GetParent(), other);
    // All three parts are checked before anything changes, so a row that lacks one is never left
    // half switched.
    if (!*edit || !*label || !partner) return false;
    partner->SetVisible(true);
    button->SetVisible(false);
    (*edit)->SetVisible(editing);
    (*label)->SetVisible(!editing);
    return true;
}

}  // namespace

bool CVideoSummaryUI::Ask(const char* text) {
    const std::string question = text, caption = LangStr(kCaption);
    // A question that cannot be put counts as a no, so callers do nothing when the text, the
    // caption or the message box is missing.
    if (question.empty() || caption.empty() || !m_env.messageBox) return false;
    return m_env.messageBox(question, caption, kQuestion) == kYes;
}

void CVideoSummaryUI::Tell(const char* text) {
    const std::string message = text, caption = LangStr(kCaption);
    // With a text or the message box missing the message is dropped silently; callers get no sign
    // of it.
    if (!message.empty() && !caption.empty() && m_env.messageBox) m_env.messageBox(message, caption, kMessage);
}

void CVideoSummaryUI::Search(CControlUI* button) {
    // Only one query may be under way. The test comes before the clearing, so a second click
    // leaves the current search alone.
    if (m_lists.QueryWaiting()) return;
    // List, selection, count and tree are emptied together, as ids left in the selection would
    // refer to rows that are gone. This happens before the terms are checked, so a search that
    // ends early below leaves an empty list.
    m_lists.ClearTaskList(synview::kFinishedList);
    m_selectedIds.clear();
    ShowTaskCount();
    if (auto* all = SubCtl<COptionUI>(this, "summary_selectbatch_btn")) all->Selected(false);
    if (auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List")) tree->RemoveAll();
    auto* startDate = SubCtl<CCMonthUI>(this, "SummaryDownStartDate");
    auto* endDate = SubCtl<CCMonthUI>(this, "SummaryDownEndDate");
    auto* startTime = SubCtl<CDuiTimeCtrl>(this, "SummaryDownStartTime");
    auto* endTime = SubCtl<CDuiTimeCtrl>(this, "SummaryDownendTime");
    if (!startDate || !endDate || !startTime || !endTime) return;
    const uint32_t start = JoinDateTime(startDate->GetTime(), startTime->GetTime());
    const uint32_t end = JoinDateTime(endDate->GetTime(), endTime->GetTime());
    auto* nvrs = SubCtl<CComboUI>(this, "SummaryNVRCombox");
    auto* cameras = SubCtl<CComboUI>(this, "SummaryCameraCombox");
    CControlUI* item = nvrs ? nvrs->GetItemAt(nvrs->GetCurSel()) : nullptr;
    if (!cameras || !item) return;
    // The combo entry carries the NVR number as decimal text; numbers outside 1 to 128 end the
    // search.
    const int ins = std::atoi(item->GetUserData().GetData());
    if (ins < 1 || ins > 128 || !m_env.nvrObject || !m_env.nvrObject(ins)) return;
    if (m_env.synopsisRight && !m_env.synopsisRight(ins)) return;
    m_strSearchNvrName = m_env.nvrName ? m_env.nvrName(ins) : std::string();
    m_nSearchIns = ins;
    INVRRecord* record = Record(ins);
    if (!record) return;
    synview::TSummaryQueryTerms camera;
    const int sel = cameras->GetCurSel();
    // The last entry of the camera box stands for no camera filter. With five entries, index 3
    // picks a camera (4 < 5), while index 4 does not (5 < 5 is false) and a null term is passed.
    const bool oneCamera = sel >= 0 && sel + 1 < cameras->GetCount();
    if (oneCamera) {
        // The entry holds device and channel in one number, the device from bit 16 and the channel
        // in the low byte: 131075 is device 2, channel 3.
        const uint32_t tag = uint32_t(std::strtoul(cameras->GetItemAt(sel)->GetUserData().GetData(), nullptr, 10));
        camera.byDevice = uint8_t(tag >> 16);
        camera.byChannel = uint8_t(tag);
    }
    std::vector<uint8_t> query;
    if (m_lists.BeginFinishedSearch(record, start, end, oneCamera ? &camera : nullptr, &query) != synview::kSummaryOk)
        return;
    // The query is sent away from the window thread; the button waits for the list's end or
    // the time-out, and comes back at once when the query cannot be sent.
    m_pSearchBtn = button;
    button->SetEnabled(false);
    if (m_pManager) m_pManager->SetTimer(button, kTimerSearch, kSearchMs);
    AskQuery(ins, record, std::move(query), [this, button](int rc) {
        // Success leaves the button disabled, as the list itself is still to come. A button that
        // is no longer the waiting one is not touched either.
        if (m_lists.EndFinishedSearch(rc) == synview::kSummaryOk || m_pSearchBtn != button) return;
        NcLogError("synopsis view: the finished tasks are not asked for (%d)", rc);
        button->SetEnabled(true);
        if (m_pManager) m_pManager->KillTimer(button, kTimerSearch);
    });
}

void CVideoSummaryUI::OnListItemClick(TNotifyUI& msg) {
    auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List");
    // The parent test picks out rows of this tree; clicks from other lists arrive here too and are
    // ignored.
    if (!tree || msg.pSender->GetParent() != tree->GetList()) return;
    CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(msg.pSender);
    // Only expandable nodes fold, and the root is left out since it is no visible row. Passing the
    // opposite of `expanded` makes each click a toggle.
    if (node && node != tree->Root() && node->expandable) tree->SetChildVisible(node, !node->expanded);
}

void CVideoSummaryUI::OnListItemActivate(TNotifyUI& msg) {
    auto* nvrList = SubCtl<CVideoSummaryList>(this, "WorkInProgress_List");
    if (nvrList && msg.pSender->GetParent() == nvrList->GetList()) {
        auto* logo = Sibling<CButtonUI>(msg.pSender, "DeviceLogo");
        // Image 605 marks the activated NVR and 588 is the plain logo. The previous logo is reset
        // only if it is another button; otherwise activating the same row twice would wipe its
        // mark.
        if (logo) logo->SetNormalImage("res='605' restype='png'");
        if (auto* old = dynamic_cast<CButtonUI*>(m_pHotLogo);
            old && old != logo && nvrList->GetItemIndex(RowOf(old)) >= 0)
            old->SetNormalImage("res='588' restype='png'");
        m_pHotLogo = logo;
        RefreshRunningTasks();
        return;
    }
    auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List");
    if (tree && msg.pSender->GetParent() == tree->GetList()) OpenFinishedTask(msg.pSender);
}

void CVideoSummaryUI::OpenFinishedTask(CControlUI* row) {
    // Refused while another folder loads, because the paths and times set below belong to the task
    // whose answer is awaited.
    if (m_bLoading) {
        Tell(LangStr(60086));
        return;
    }
    CVideoSummaryList::Node* nvrNode = FirstNvrNode();
    if (!nvrNode || !m_env.nvrOfObject) return;
    const int ins = m_env.nvrOfObject(nvrNode->user);
    m_nOpenedNvr = ins;
    const std::string address = m_env.nvrAddress ? m_env.nvrAddress(ins) : std::string();
    std::string share = "\\\\" + address;
    const TSummaryTaskInfo* task = nullptr;
    CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(row);
    // The NVR's own row has no task, so it skips the search; there and for an id not in the list,
    // `task` stays null and the task fields keep their values.
    if (node && node != nvrNode) {
        const uint32_t id = uint32_t(std::strtoul(node->id.c_str(), nullptr, 10));
        for (const TSummaryTaskInfo& t : m_lists.FinishedTasks())
            if (t.dwTaskId == id) task = &t;
    }
    if (task) {
        const std::string folder = synview::TaskText(*task, synview::kTaskFolder, synview::kTaskFolderField);
        const std::string file = synview::TaskText(*task, synview::kTaskFile, synview::kTaskFileField);
        // Tested before the paths and times are taken over, so a task that is not ready leaves
        // those of the opened one in place.
        if (!synview::TaskByte(*task, synview::kTaskReady)) {
            Tell(LangStr(60093));
            return;
        }
        // A folder or name that would leave the share opens nothing.
        share = synview::SummaryShareFolder(address, folder, file);
        // The empty path still goes on to LoadShareFolder: OnLoaded never plays an empty folder,
        // and the controls are restored the usual way.
        if (share.empty()) NcLogError("synopsis view: task %u names a folder outside the share", task->dwTaskId);
        m_strTaskFile = folder + file;
        m_strFileName = file;
        // OnLoaded plays a folder only if it equals this path, so it has to be set before the load
        // starts.
        m_strSharePath = share;
        m_dwStart = synview::TaskWord(*task, synview::kTaskStart);
        m_dwEnd = synview::TaskWord(*task, synview::kTaskEnd);
        m_byDevice = synview::TaskByte(*task, synview::kTaskDevice);
        m_byChannel = synview::TaskByte(*task, synview::kTaskChannel);
        // The task's camera plays its recording of the stretch beside the synopsis.
        SetRecordPaneTask(m_dwEnd, m_dwStart, m_byChannel, uint8_t(ins), m_byDevice);
        // Takes the start before the end, the reverse of the call above.
        ShowTaskInfo(ins, m_byDevice, m_byChannel, m_dwStart, m_dwEnd);
    }
    ResetExportDialog();
    LoadShareFolder(share);
}

void CVideoSummaryUI::ResetExportDialog() {
    // Only a dialog whose window exists is updated; a new one gets the same values in
    // ShowExportDialog.
    if (!m_pExportDlg || !::IsWindow(m_pExportDlg->GetHWND())) return;
    m_pExportDlg->SetTask(m_nOpenedNvr, m_strSharePath, m_strTaskFile, m_strFileName);
    m_pExportDlg->ResetNames();
    m_pExportDlg->ShowResult("", CDlgSummaryExport::kRed);
}

void CVideoSummaryUI::PlayLocalFolder() {
    const std::string folder = m_env.chooseFolder ? m_env.chooseFolder() : std::string();
    // An empty name means that no folder was chosen, and the current synopsis stays.
    if (folder.empty()) return;
    if (!OpenAndPlayFolder(folder)) NcLogError("synopsis view: the local folder %s does not play", folder.c_str());
}

bool CVideoSummaryUI::OpenAndPlayFolder(const std::string& folder) {
    // The filter is reset before the folder opens, so terms chosen for the previous synopsis are
    // not carried over. The page info is refreshed afterwards even if opening failed.
    ResetFilterTerms();
    const bool playing = m_fnOpenAndPlay && m_fnOpenAndPlay(folder);
    UpdatePicturePageInfo();
    return playing;
}

// A finished task the NVR handed over (opened from a task mark of the playback scales): its
// folder on the NVR's disk and its synopsis in the NVR's share.
void CVideoSummaryUI::SetTaskPaths(const std::string& taskPath, const std::string& path) {
    // Both kinds of slash end the folder part. With path "a\b/c.dat" the name is "c.dat", and with
    // taskPath "/t/" the task file becomes "/t/c.dat". taskPath must bring its own closing slash,
    // as none is added; a path without any slash is taken as the name.
    const size_t cut = path.find_last_of("/\\");
    m_strFileName = cut == std::string::npos ? path : path.substr(cut + 1);
    m_strTaskFile = taskPath + m_strFileName;
}

void CVideoSummaryUI::OpenSynopsisFile(const std::string& path) {
    if (m_bLoading) {
        Tell(LangStr(60086));
        return;
    }
    // Stored as well as passed on, since OnLoaded compares the answer with it.
    m_strSharePath = path;
    LoadShareFolder(path);
}

void CVideoSummaryUI::LoadShareFolder(const std::string& share) {
    // The share is looked into on the loader thread; its answer opens the folder or says
    // that it cannot be reached.
    m_bLoading = true;
    // Set for each opening and cleared in OnLoaded, so a folder that is not found is reported
    // once.
    m_bReportMissing = true;
    EnableFilterControls(false);
    if (CControlUI* loading = SubCtl(this, "SummaryLoading")) {
        PlaceOver("SummaryLoading", "summary_show_pane");
        loading->SetVisible(true);
        if (m_pManager) m_pManager->SetTimer(loading, kTimerLoading, kAnimMs);
    }
    // Without a running loader no answer would ever come, so the failure is handed to OnLoaded
    // directly. That ends the loading state and reports the folder as missing.
    if (m_pLoader && m_pLoader->Started())
        m_pLoader->Load(share);
    else
        OnLoaded(share, false);
}

void CVideoSummaryUI::OnLoaded(const std::string& folder, bool found) {
    // Only the folder of the task still opened plays: a disconnection may have emptied it
    // while the loader looked.
    if (found && !folder.empty() && folder == m_strSharePath) OpenAndPlayFolder(folder);
    // The animation, its timer, the flag and the filter controls are reset on every path, found or
    // not; otherwise the page would go on refusing to open anything.
    if (CControlUI* loading = SubCtl(this, "SummaryLoading")) {
        loading->SetVisible(false);
        if (m_pManager) m_pManager->KillTimer(loading, kTimerLoading);
    }
    m_bLoading = false;
    EnableFilterControls(true);
    // An opened task whose folder the share does not show (or that has none) opens the
    // export dialog, which says so; the load that only restores the controls after a
    // disconnection says nothing.
    if (!found && m_bReportMissing) {
        // False skips the NVR check, so the dialog can tell of the missing folder even when the
        // NVR is not there any more.
        ShowExportDialog(false);
        if (m_pExportDlg && ::IsWindow(m_pExportDlg->GetHWND())) m_pExportDlg->ShowUnreachable();
    }
    m_bReportMissing = false;
}

void CVideoSummaryUI::OnRunningTaskIconClick(TNotifyUI& msg) {
    if (!m_pRunningList || msg.pSender->GetParent() != m_pRunningList->GetList()) return;
    CControlUI* header = SubCtl(this, CSummaryTaskListElementUI::kOperationHeader);
    if (!header || !m_pManager) return;
    ::ReleaseCapture();
    const POINT pt = m_pManager->GetMousePos();
    const RECT row = msg.pSender->GetPos();
    // The icons are not controls of their own. Their rectangles are worked out from the left edge
    // of the operation header and the height of the clicked row, then tested against the mouse
    // position.
    const auto icons = CSummaryTaskListElementUI::IconRects(header->GetPos().left, row.top, row.bottom);
    const int index = m_pRunningList->GetItemIndex(msg.pSender);
    auto& tasks = m_lists.RunningTasks();
    // The row number is used directly as the index into the running tasks, so it is checked
    // against their count first.
    if (index < 0 || size_t(index) >= tasks.size()) return;
    // Right and bottom edges do not belong to the rectangle: with left 10 and right 30, x = 29
    // hits and x = 30 does not, so icons that touch never both match.
    auto inside = [&pt](const RECT& r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
    if (inside(icons[0])) {
        // The first icon stops a running task and restarts any other; the question follows the
        // same state.
        const bool running = synview::TaskState(tasks[size_t(index)]) == synview::kStateRunning;
        if (Ask(running ? LangStr(60064) : LangStr(60065)))
            m_lists.StopOrRestartTask(Record(m_nRunningNvr), size_t(index));
    } else if (inside(icons[1])) {
        // A running task is not deleted; the operator is told so, and no question is put.
        if (synview::TaskState(tasks[size_t(index)]) == synview::kStateRunning) {
            Tell(LangStr(60066));
        } else if (Ask(LangStr(60067)) &&
                   m_lists.DeleteRunningTask(Record(m_nRunningNvr), size_t(index)) == synview::kSummaryOk) {
            FillTaskList(synview::kRunningList);
        }
    } else if (inside(icons[2]) || inside(icons[3])) {
        const bool up = inside(icons[2]);
        // Index 0 moved up gives -1, and index 2 of three tasks moved down gives 3; both fall
        // outside the list and end the call.
        const int other = up ? index - 1 : index + 1;
        if (tasks.size() < 2 || other < 0 || size_t(other) >= tasks.size()) return;
        auto* a = dynamic_cast<CListTextElementUI*>(m_pRunningList->GetItemAt(index));
        auto* b = dynamic_cast<CListTextElementUI*>(m_pRunningList->GetItemAt(other));
        if (a && b && a->IsChecked() != b->IsChecked()) {
            const bool checked = a->IsChecked();
            a->SetChecked(b->IsChecked());
            b->SetChecked(checked);
        }
        if (m_lists.MoveRunningTask(Record(RunningNvr()), size_t(index), up) == synview::kSummaryOk)
            m_pRunningList->Invalidate();
    }
}

void CVideoSummaryUI::BatchOperateTasks(const char* question, uint16_t oper) {
    if (!m_pRunningList) return;
    std::vector<int> checked;
    m_pRunningList->GetCheckedItems(checked);
    const int ins = RunningNvr();
    // The question comes last, so the operator is asked only when rows are ticked and an NVR is
    // known.
    if (checked.empty() || ins == 0 || !Ask(question)) return;
    INVRRecord* record = Record(ins);
    const auto& running = m_lists.RunningTasks();
    // Ticked row numbers index the running tasks below. If the counts differ, say four rows
    // against five tasks, a number could name the wrong task, so nothing is sent.
    if (!record || running.size() != size_t(m_pRunningList->GetCount())) return;
    std::vector<TSummaryTaskInfo> tasks;
    for (int row : checked) tasks.push_back(running[size_t(row)]);
    // This result has a message of its own, the one about running tasks; other results pass
    // without one.
    if (m_lists.BatchOperateTasks(record, oper, tasks) == synview::kSummaryRunning) Tell(LangStr(60066));
}

bool CVideoSummaryUI::DeleteFinishedTasks(const char* question) {
    // The question is put before the selection and the NVR are checked, so false can mean a
    // refusal, a missing precondition or a failed request.
    if (!SubCtl(this, "Video_Summary_List") || !Ask(question)) return false;
    CVideoSummaryList::Node* nvrNode = FirstNvrNode();
    if (!nvrNode || !m_env.nvrOfObject || m_selectedIds.empty()) return false;
    INVRRecord* record = Record(m_env.nvrOfObject(nvrNode->user));
    if (!record) return false;
    // All ids go out in a single request. The lists and the selection are left alone here; the
    // caller takes the tasks out once this returns true.
    const std::vector<uint8_t> body = synview::BuildBatchOper(synview::kBatchDelete, m_selectedIds);
    for (uint32_t id : m_selectedIds) NcLogInfo("synopsis view: deletes task %u", id);
    return record->BatOperExtRaTask(body.data(), uint32_t(body.size())) == 0;
}

void CVideoSummaryUI::OnFinishedRowButton(const std::string& name, CControlUI* button) {
    CControlUI* row = RowOf(button);
    CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(row);
    // The node's id is the task number as decimal text; 0 stands for a button without a node.
    const uint32_t id = node ? uint32_t(std::strtoul(node->id.c_str(), nullptr, 10)) : 0;
    auto* tree = SubCtl<CVideoSummaryList>(this, "Video_Summary_List");
    if (name == "summary_select_btn" && node) {
        // Derived from what the option reads now: if it reads selected, wasSelected is false and
        // the id is added.
        const bool wasSelected = !static_cast<COptionUI*>(button)->IsSelected();
        if (!wasSelected) {
            m_selectedIds.push_back(id);
        } else if (!m_lists.FinishedTasks().empty()) {
            auto it = std::find(m_selectedIds.begin(), m_selectedIds.end(), id);
            if (it != m_selectedIds.end()) m_selectedIds.erase(it);
        }
    } else if (name == "summary_selectbatch_btn") {
        const bool wasSelected = !static_cast<COptionUI*>(button)->IsSelected();
        // Row 0 is the NVR's own, so the picks of the tasks start at row 1.
        for (int i = 1; tree && i < tree->GetCount(); ++i)
            if (auto* pick = Sibling<COptionUI>(tree->GetItemAt(i), "summary_select_btn")) pick->Selected(!wasSelected);
        // Cleared before the fill, so ids that were picked one by one are not entered twice.
        m_selectedIds.clear();
        if (!wasSelected)
            for (const TSummaryTaskInfo& t : m_lists.FinishedTasks()) m_selectedIds.push_back(uint32_t(t.dwTaskId));
    } else if (name == "summary_delete_btn" && node) {
        if (m_lists.QueryWaiting() || !Ask(LangStr(60067))) return;
        CVideoSummaryList::Node* nvrNode = FirstNvrNode();
        INVRRecord* record = nvrNode && m_env.nvrOfObject ? Record(m_env.nvrOfObject(nvrNode->user)) : nullptr;
        // The rows are rebuilt only after the deletion went through; on any other result the list
        // stays as it is.
        if (m_lists.DeleteFinishedTask(record, id) == synview::kSummaryOk) FillTaskList(synview::kFinishedList);
    } else if (name == "summary_deletebatch_btn") {
        // DeleteFinishedTasks stands last because it asks and sends: the cheaper tests stop the
        // chain before the operator sees a question.
        if (!tree || tree->GetCount() == 0 || m_selectedIds.empty() || !DeleteFinishedTasks(LangStr(60067))) return;
        // The loop needs the ids, so the selection is cleared only after it, and the rows are
        // filled from the shortened list at the end.
        for (uint32_t selected : m_selectedIds) m_lists.RemoveTask(selected, synview::kFinishedList);
        m_selectedIds.clear();
        FillTaskList(synview::kFinishedList);
    } else if (name == "Alias_change_btn") {
        BeginAliasEdit(button);
    } else if (name == "Edit_confirm_btn") {
        ConfirmAlias(button);
    }
}

void CVideoSummaryUI::BeginAliasEdit(CControlUI* button) {
    // No renaming starts while a query is waiting, since its answer can replace the rows.
    if (m_lists.QueryWaiting()) return;
    CEditUI* edit = nullptr;
    CLabelUI* label = nullptr;
    if (!SwapAliasRow(button, "Edit_confirm_btn", true, &edit, &label)) return;
    CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(RowOf(button));
    // Editing starts from the name kept in the node; the label's text serves only when the row has
    // no node.
    edit->SetText(node ? node->text.c_str() : label->GetText().GetData());
    edit->SetFocus();
}

void CVideoSummaryUI::OnAliasTextChanged(TNotifyUI& msg) {
    // Warns from a length of 64 on, so 63 passes silently. The text is not cut; ConfirmAlias
    // decides with AliasFits whether the name is taken.
    if (msg.pSender->GetText().GetLength() >= 64) Tell(LangStr(60085));
}

void CVideoSummaryUI::ConfirmAlias(CControlUI* button) {
    CEditUI* edit = nullptr;
    CLabelUI* label = nullptr;
    // The editor is put away before the name is checked, so a refused name also ends the editing
    // and the label shows the old one again.
    if (!SwapAliasRow(button, "Alias_change_btn", false, &edit, &label)) return;
    CVideoSummaryList::Node* node = CVideoSummaryList::NodeOf(RowOf(button));
    if (!node) return;
    const std::string oldName = node->text;
    const std::string newName = edit->GetText().GetData();
    if (!synview::AliasFits(newName)) {
        Tell(LangStr(60085));
        return;
    }
    if (newName.empty()) {
        Tell(LangStr(60087));
        return;
    }
    // An unchanged name needs no request to the NVR.
    if (newName == oldName) return;
    CVideoSummaryList::Node* nvrNode = FirstNvrNode();
    INVRRecord* record = nvrNode && m_env.nvrOfObject ? Record(m_env.nvrOfObject(nvrNode->user)) : nullptr;
    const uint32_t id = uint32_t(std::strtoul(node->id.c_str(), nullptr, 10));
    if (m_lists.RenameTask(record, id, oldName, newName) == synview::kSummaryOk) {
        // Node, label and tool tip change together and only after the rename succeeded, so the row
        // does not show a name that was refused.
        node->text = newName;
        label->SetText(newName.c_str());
        label->SetToolTip(newName.c_str());
    } else {
        // Puts the old name back into the hidden edit, so the refused one does not linger there.
        edit->SetText(oldName.c_str());
        Tell(LangStr(60084));
    }
}

void CVideoSummaryUI::ShowExportDialog(bool checkNvr) {
    if (checkNvr && (!m_env.nvrObject || !m_env.nvrObject(m_nOpenedNvr))) return;
    HWND main = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // An existing window is used again and always gets the current task. Its names are reset only
    // if it was hidden, so what the operator typed in an open dialog stays.
    if (m_pExportDlg && ::IsWindow(m_pExportDlg->GetHWND())) {
        m_pExportDlg->SetTask(m_nOpenedNvr, m_strSharePath, m_strTaskFile, m_strFileName);
        if (!::IsWindowVisible(m_pExportDlg->GetHWND())) {
            m_pExportDlg->ResetNames();
            CenterWindowOnOwner(m_pExportDlg.get(), main);
            ::ShowWindow(m_pExportDlg->GetHWND(), SW_SHOW);
        }
        return;
    }
    // Made once and kept by the page, so the worker serves each later dialog too.
    if (!m_pExportWorker) {
        m_pExportWorker = std::make_unique<synview::CSummaryExportWorker>(
            [this](int outcome) {
                // The outcome is posted, not sent, so the worker does not wait for the dialog.
                // With no window handle set it is dropped.
                if (HWND dlg = m_hExportDlg.load())
                    ::PostMessage(dlg, CDlgSummaryExport::kExportedMsg, WPARAM(outcome), 0);
            },
            m_env.exportEnv.ftp, m_env.exportEnv.ftpPauseMs);
    }
    // Cleared before the old dialog object is replaced and set again once the new window exists,
    // so an outcome in between is not posted to a stale handle.
    m_hExportDlg = nullptr;
    m_pExportDlg = std::make_unique<CDlgSummaryExport>(m_env.exportEnv);
    m_pExportDlg->SetTask(m_nOpenedNvr, m_strSharePath, m_strTaskFile, m_strFileName);
    // The dialog gets a plain pointer; the page remains the owner of the worker.
    m_pExportDlg->SetWorker(m_pExportWorker.get());
    if (!m_pExportDlg->Create(main, "DlgSummaryExport", kExportStyle, 0, 0, 0, 0, 0)) {
        m_pExportDlg.reset();
        return;
    }
    m_hExportDlg = m_pExportDlg->GetHWND();
    CenterWindowOnOwner(m_pExportDlg.get(), main);
    ::ShowWindow(m_pExportDlg->GetHWND(), SW_SHOW);
}
