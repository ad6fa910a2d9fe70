// The download window's frame: its four panes, the task lists with their texts, icons,
// progress and wait icon, the error tip, the drop target and closing. The batch pane's
// operations are in rec_download_mgr_batch.cpp.
#include "client/playback/rec_download_mgr_wnd.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "compat/com/drag_drop.h"
#include "compat/win32/process_args.h"
#include "compat/win32/win32_constants.h"
#include "compat/win32/win32_shell.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/list.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

// The wait timer is set on the all-tasks or loading pane and redraws the moving wait icon of the
// running download every 50 ms.
constexpr UINT kWaitTimer = 2002, kWaitMs = 50;
// Runs on the tip control itself and clears the tip after four seconds.
constexpr UINT kErrTipTimer = 90, kErrTipMs = 4000;
// The wait images are numbered from 1, so the frame steps as frame % 8 + 1: 7 gives 8, and 8 gives
// 1.
constexpr int kWaitFrames = 8;
// The status of a failed task ("Failed"); its reason is the row's tooltip.
constexpr int kFailedText = 50223;

// Ties a pane to the button that opens it and to the list inside it, all by control name. A null
// iconStem means that the list has no header icons to test clicks against; batch rows have their
// own click handler.
struct TTaskPane {
    const char* button;
    const char* pane;
    const char* list;
    const char* iconStem;  // the header items "<stem>play", "<stem>folder", "<stem>close"
};
// The order is fixed by the index constants below, and GetItemText takes entry 0 as the batch
// list.
const TTaskPane kPanes[] = {
    {"playbackdownloadfuncbatch", "playbackpanebatch", "playbackbatchdownloadlist", nullptr},
    {"playbackdownloadfuncalltask", "playbackpanealltask", "playbackalltaskdownloadlist", "playbackdownloadalltask"},
    {"playbackdownloadfuncloading", "playbackpaneloading", "playbackdownloadloadinglist", "playbackdownloadloading"},
    {"playbackdownloadfuncfinish", "playbackpanefinish", "playbackdownloadfinishlist", "playbackdownloadfinish"},
};
// Indexes into kPanes. They must stay consecutive, because RemoveTask walks from kAllTasks to
// kFinished.
constexpr int kAllTasks = 1, kLoading = 2, kFinished = 3;

// State 0 is a task still in the batch, which the batch list shows instead; state 4 appears in
// none of the three task lists.
bool InAllTasks(int s) { return s != 0 && s != 4; }
// State 2 is the running download. A finished task (3) or a failed one (5) drops out of this list
// at the next rebuild.
bool InLoading(int s) { return s == 1 || s == 2; }
bool InFinished(int s) { return s == 3; }

// The state icon and the status text's language number of a task state (0: none).
struct TStateLook {
    // A null icon leaves the state column empty.
    const char* icon;
    // summaryText replaces text for tasks that carry m_nSummaryMark.
    CTextNo text, summaryText;
};
// The table is indexed by the state number, so an entry must keep its position. State 5 has an
// icon but no text, since GetItemText writes the failure status itself; a state outside 0 to 5
// gives null.
const TStateLook* LookOf(int state) {
    static const TStateLook kLooks[] = {
        {nullptr, {}, {}},
        {" <i playback_playtime_tip.png>", TextNo(50220), TextNo(50220)},
        {" <i playback_download_flag_loading.png>", TextNo(50221), TextNo(9349)},
        {" <i playback_download_flag_finish.png>", TextNo(50225), TextNo(9350)},
        {nullptr, {}, {}},
        {" <i playback_download_flag_fail.png>", {}, {}},
    };
    return state >= 0 && state <= 5 ? &kLooks[state] : nullptr;
}

// Writes a time in this computer's time zone, whereas the batch list uses NvrDate, which goes by
// the clock of the task's NVR.
std::string LocalText(uint32_t t) {
    std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char b[40];
    std::snprintf(b, sizeof b, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return b;
}

// Takes megabytes and changes unit at 1024: 1023 gives " 1023MB" and 1536 gives " 1.50GB".
std::string SizeText(uint64_t mb) {
    char b[40];
    if (mb >= 1024)
        std::snprintf(b, sizeof b, " %.2fGB", static_cast<double>(mb) / 1024);
    else
        std::snprintf(b, sizeof b, " %dMB", static_cast<int>(mb));
    return b;
}

}  // namespace

// A stored reason that starts with "strnum=", in either letter case, refers to a language string
// and is looked up at each call, so it follows the current language. Other text is returned as
// stored.
std::string FailureText(const std::string& stored) {
    if (stored.size() < 7 || strncasecmp(stored.c_str(), "strnum=", 7) != 0) return stored;
    return LangStrOfStored(stored.c_str());
}

bool SpawnWithArguments(const std::string& program, const std::vector<std::string>& args) {
    // Through the process layer: the program starts with no signal held back and is reaped there.
    const std::string line = corvane::win32::JoinCommandLine(args);
    // ShellExecuteA reports success as a value above 32; smaller values are error codes.
    return reinterpret_cast<uintptr_t>(
               ShellExecuteA(nullptr, "open", program.c_str(), line.c_str(), nullptr, SW_SHOWNORMAL)) > 32;
}

// The dropped text is a decimal number that packs NVR, channel type and channel into one byte
// each: 66051 is 0x010203, so NVR 1, type 2, channel 3. AddDroppedCamera unpacks it and checks the
// ranges.
HRESULT CPlaybackDownloadDropTarget::OnDrop(const char* text, IDataObject*, POINTL) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // When strtoll reads no digits it leaves end at the start of the text, and such a drop is
    // ignored.
    if (end != text && m_fnDrop) m_fnDrop(static_cast<uint32_t>(v));
    return S_OK;
}

CRecPlaybackDownloadMgrWnd::~CRecPlaybackDownloadMgrWnd() {
    // Another window may have registered with the tab in the meantime; its registration is left
    // alone.
    if (m_pTab->BatchWnd() == this) m_pTab->SetBatchWnd(nullptr);
    // The callback holds a pointer to this window and would be called on a destroyed object if it
    // stayed set.
    m_pTab->m_fnDownloadProgress = nullptr;
}

// Reached from the close button and again from OnDestroy; the null check turns the second call
// into a no-op. The registration is revoked before the window gives up its own reference.
void CRecPlaybackDownloadMgrWnd::ReleaseDropTarget() {
    if (!m_pDropTarget) return;
    RevokeDragDrop(m_hWnd);
    m_pDropTarget->Release();
    m_pDropTarget = nullptr;
}

LRESULT CRecPlaybackDownloadMgrWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ReleaseDropTarget();
    // Left unhandled so that the normal destroy processing still runs.
    bHandled = FALSE;
    return 0;
}

LRESULT CRecPlaybackDownloadMgrWnd::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // wParam is nonzero when the window is being shown, not hidden.
    if (wParam) ::SetFocus(m_hWnd);
    bHandled = FALSE;
    return 0;
}

// Connects the window to the tab, the scale and the lists once the controls exist. The player
// directory and the folder opener get defaults only if they were not set beforehand.
void CRecPlaybackDownloadMgrWnd::InitWindow() {
    if (m_strPlayerDir.empty()) m_strPlayerDir = CPaintManagerUI::GetInstancePath().GetData();
    if (!m_fnOpenFolder) m_fnOpenFolder = [](const std::string& f) { return SpawnWithArguments("xdg-open", {f}); };
    // From here on the tab passes the replies to the batch tasks' queries to this window.
    m_pTab->SetBatchWnd(this);
    if (CControlUI* c = m_PaintManager.FindControl("playbackdownloadtimescale"))
        m_pScale = static_cast<CPlaybackDownloadScaleUI*>(c->GetInterface("PlaybackDownloadScale"));
    // The scale works on the same task records as the lists, so both see a changed range without
    // passing it around.
    if (m_pScale) m_pScale->SetContext(&m_pTab->Records());
    m_pTab->m_fnDownloadProgress = [this](uint32_t id) { OnDownloadProgress(id); };
    SelectPane("playbackdownloadfuncbatch");
    m_pDropTarget = new CPlaybackDownloadDropTarget([this](uint32_t packed) { AddDroppedCamera(packed); });
    RegisterDragDrop(m_hWnd, m_pDropTarget);
    // Rows hold just a task id as their tag; their cell texts are asked for through GetItemText.
    for (const TTaskPane& p : kPanes)
        if (CListUI* l = List(p.list)) l->SetTextCallback(this);
    // Tasks queued earlier and not yet looked at in the loading pane are still counted when the
    // window opens again.
    const int count = m_pTab->Records().m_nNewTaskCount;
    if (count > 0)
        UpdateTaskCount(count);
    else if (CControlUI* badge = m_PaintManager.FindControl("playbackdownloataskcount"))
        badge->SetVisible(false);
    RefreshLabels();
}

// Status texts are looked up when a cell is drawn, so building the three task lists again is
// enough to show them in the new language.
LRESULT CRecPlaybackDownloadMgrWnd::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    bHandled = FALSE;
    if (m_pScale) m_pScale->Redraw();
    RefreshAllTaskList();
    RefreshLoadingList();
    RefreshFinishedList();
    return 0;
}

// Creates the two custom controls named in the window's layout; null means that the class is not
// one of this window's own.
CControlUI* CRecPlaybackDownloadMgrWnd::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "PlaybackDownloadScale") == 0) return new CPlaybackDownloadScaleUI;
    if (std::strcmp(pstrClass, "PlaybackDownloadBar") == 0) return new CPlaybackDownloadBarUI;
    return nullptr;
}

// Gives null when no control has this name, so callers must check the result or pass it to
// something that accepts null, as RowOfTask does.
CListUI* CRecPlaybackDownloadMgrWnd::List(const char* name) {
    CControlUI* c = m_PaintManager.FindControl(name);
    return c ? static_cast<CListUI*>(c->GetInterface("List")) : nullptr;
}

// Finds a row by the task id in its tag. A missing list and a missing task both give -1, so
// callers need one test for either case.
int CRecPlaybackDownloadMgrWnd::RowOfTask(CListUI* list, uint32_t taskId) {
    if (!list) return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->GetTag() == taskId) return i;
    return -1;
}

// Rebuilds a list from the task records, in their order, with the rows whose state the given test
// accepts. This is also how rows hidden by RemoveTask finally disappear.
void CRecPlaybackDownloadMgrWnd::RefreshTaskList(const char* name, bool (*member)(int state)) {
    CListUI* list = List(name);
    if (!list) return;
    // Removing from the end keeps the remaining indexes valid.
    for (int i = list->GetCount() - 1; i >= 0; --i) list->RemoveAt(i);
    for (const TRecDownloadTask& t : m_pTab->Records().m_vecDownloadTask) {
        if (!member(t.m_nState)) continue;
        auto* row = new CListTextElementUI;
        row->SetTag(t.m_dwTaskId);
        list->Add(row);
    }
}

void CRecPlaybackDownloadMgrWnd::RefreshAllTaskList() { RefreshTaskList(kPanes[kAllTasks].list, InAllTasks); }
void CRecPlaybackDownloadMgrWnd::RefreshLoadingList() { RefreshTaskList(kPanes[kLoading].list, InLoading); }
void CRecPlaybackDownloadMgrWnd::RefreshFinishedList() { RefreshTaskList(kPanes[kFinished].list, InFinished); }

// A task moved on: its row of the all-tasks list is redrawn with the next wait frame, and
// the other two lists are built again.
void CRecPlaybackDownloadMgrWnd::OnDownloadProgress(uint32_t taskId) {
    CListUI* all = List(kPanes[kAllTasks].list);
    const int row = RowOfTask(all, taskId);
    // A removed task can still have a hidden row here until the next rebuild, so the task is
    // looked up as well as the row.
    if (m_pTab->Records().FindDownloadTask(taskId) && row >= 0) {
        m_nWaitFrame = m_nWaitFrame % kWaitFrames + 1;
        all->GetItemAt(row)->Invalidate();
    }
    RefreshLoadingList();
    RefreshFinishedList();
}

// Shows the number of newly queued tasks on the badge; opening the loading pane hides it again and
// sets the count to zero.
void CRecPlaybackDownloadMgrWnd::UpdateTaskCount(int count) {
    CControlUI* badge = m_PaintManager.FindControl("playbackdownloataskcount");
    if (!badge) return;
    badge->SetVisible(true);
    badge->SetText(std::to_string(count).c_str());
    badge->Invalidate();
}

// Produces one cell's text, with image and spacing tags, for all four lists. The returned pointer
// belongs to the row's user data, which the next cell of the same row overwrites, so it must be
// used before that call.
const char* CRecPlaybackDownloadMgrWnd::GetItemText(CControlUI* row, int, int column) {
    m_strText.clear();
    const TRecDownloadTask* t =
        row ? m_pTab->Records().FindDownloadTask(static_cast<uint32_t>(row->GetTag())) : nullptr;
    // The same column number means different things in different lists, so the owning list is
    // found by climbing the parents.
    CControlUI* owner = row ? row->GetParent() : nullptr;
    while (owner && !owner->GetInterface("List")) owner = owner->GetParent();
    const std::string list = owner ? owner->GetName().GetData() : "";
    IPlaybackTabEnv* env = m_pTab->Env();
    char b[200];
    auto nvrName = [&] {
        if (t->m_byNvrId >= 1 && t->m_byNvrId <= 254) m_strText = " " + env->NvrName(t->m_byNvrId);
    };
    // Covers just the task's chosen range, so the size shown changes as the bars are moved.
    const uint64_t size = t ? t->GetTotalSize(t->m_dwStartTime, t->m_dwEndTime) : 0;
    if (!t) {
    } else if (list == kPanes[0].list) {
        switch (column) {
            case 0: m_strText = " <i RecPlayerClose.png>"; break;
            case 1: m_strText = "<i playback_download_file.png>"; break;
            case 2: {
                const std::string name =
                    t->m_byChnType ? env->CameraName(t->m_byNvrId, t->m_byChnType, t->m_byChnId) : std::string();
                if (name.empty()) break;
                // The name is kept in the task because the other three lists print the stored one.
                // An empty name leaves the stored one untouched.
                m_pTab->Records().FindDownloadTask(t->m_dwTaskId)->m_strCameraName = name;
                m_strText = " {x 0}{i playback_camera_online.png}{x 0} " + name;
                break;
            }
            case 3: nvrName(); break;
            case 4: m_strText = " " + NvrDate(*t, t->m_dwStartTime); break;
            case 5: m_strText = " " + NvrDate(*t, t->m_dwEndTime); break;
            case 6: m_strText = SizeText(size); break;
        }
    } else if (list == kPanes[1].list || list == kPanes[2].list || list == kPanes[3].list) {
        const TStateLook* look = LookOf(t->m_nState);
        switch (column) {
            case 0:
                if (look && look->icon) m_strText = look->icon;
                break;
            case 1: m_strText = " {x 0}{i playback_camera_online.png}{x 0} " + t->m_strCameraName; break;
            case 2: nvrName(); break;
            case 3: m_strText = " " + LocalText(t->m_dwStartTime) + " - " + LocalText(t->m_dwEndTime); break;
            case 4: m_strText = SizeText(size); break;
            case 5:
                // A failure's reason is a sentence that no language fits into the column: the
                // column says that the task failed, the row's tooltip gives the reason whole.
                if (row) row->SetToolTip(t->m_nState == 5 ? FailureText(t->m_strFailText).c_str() : "");
                if (t->m_nState == 5) {
                    m_strText = std::string(" ") + LangStr(kFailedText);
                } else if (look && look->text) {
                    m_strText = std::string(" ") + LangStrOf(t->m_nSummaryMark ? look->summaryText : look->text);
                }
                break;
            case 6:
                std::snprintf(b, sizeof b, "  %d%%", t->m_nProgress);
                m_strText = b;
                break;
            case 7:
                std::snprintf(b, sizeof b, " <i playback_download_flag_wait%d.png>", m_nWaitFrame);
                // The moving icon is for the running task; other rows get a blank.
                m_strText = t->m_nState == 2 ? b : " ";
                break;
            case 8:
                // Shown just for finished tasks, matching the state that OpenTaskFile demands.
                m_strText = t->m_nState != 3    ? " "
                            : t->m_nSummaryMark ? "  <i playback_summary_flag_play.png>"
                                                : "  <i playback_download_flag_play.png>";
                break;
            case 9: m_strText = "  <i playback_download_flag_folder.png>"; break;
            case 10: m_strText = "  <i RecPlayerClose.png>"; break;
        }
    }
    if (!row) return "";
    // The text is returned from the row because m_strText is shared by all cells and cleared at
    // the start of each call.
    row->SetUserData(m_strText.c_str());
    return row->GetUserData().GetData();
}

// Returns true only when the player was started: the task must be finished, and an embedded run
// shows a message instead.
bool CRecPlaybackDownloadMgrWnd::OpenTaskFile(uint32_t taskId) {
    const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (!t || t->m_nState != 3) return false;
    if (m_bEmbeddedRun) {
        MessageBoxA(m_hWnd, LangStr(50226), "Corvane Desk", MB_TASKMODAL | MB_OK);
        return false;
    }
    // The file name is one argument of the player however it is spelt.
    std::string dir = m_strPlayerDir;
    // Adds the separator when the directory lacks one: "/opt/app" becomes "/opt/app/recplayer".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return SpawnWithArguments(dir + "recplayer", {t->m_strFilePath});
}

void CRecPlaybackDownloadMgrWnd::OpenTaskFolder(uint32_t taskId) {
    const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (!t || !m_fnOpenFolder) return;
    // Accepts both kinds of slash and cuts at the last one: "/rec/cam/a.mp4" opens "/rec/cam". A
    // bare file name passes an empty folder.
    const size_t slash = t->m_strFilePath.find_last_of("/\\");
    m_fnOpenFolder(slash == std::string::npos ? std::string() : t->m_strFilePath.substr(0, slash));
}

void CRecPlaybackDownloadMgrWnd::OpenDownloadFolder() {
    if (m_fnOpenFolder) m_fnOpenFolder(m_pTab->Env()->RecPath());
}

// A task list's remove icon: a running task stops every running download first; the row is
// hidden until the next rebuild.
void CRecPlaybackDownloadMgrWnd::RemoveTask(uint32_t taskId) {
    TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(taskId);
    if (!t) return;
    for (int i = kAllTasks; i <= kFinished; ++i) {
        CListUI* list = List(kPanes[i].list);
        const int row = RowOfTask(list, taskId);
        if (row >= 0) list->GetItemAt(row)->SetVisible(false);
    }
    // Read before the removal, after which t must no longer be used.
    const bool running = t->m_nState == 2;
    if (running) {
        // The task leaves the running state before the stop, so code reached from the stop does
        // not find it in state 2.
        t->m_nState = 5;
        m_pTab->DownloadTool().StopFtpUdpDownload();
    }
    m_pTab->Records().RemoveDownloadTask(taskId);
    // The queue goes on with the next waiting task instead of staying blocked.
    if (running) m_pTab->StartNextRecDownload(0);
}

// Shows the pane of the given button and hides the others. A name that matches no button changes
// nothing. The batch pane needs no rebuild here, as its rows are kept up to date one by one.
void CRecPlaybackDownloadMgrWnd::SelectPane(const std::string& button) {
    const TTaskPane* chosen = nullptr;
    for (const TTaskPane& p : kPanes)
        if (button == p.button) chosen = &p;
    if (!chosen) return;
    for (const TTaskPane& p : kPanes) {
        CControlUI* pane = m_PaintManager.FindControl(p.pane);
        if (!pane) continue;
        pane->SetVisible(&p == chosen);
        // A hidden pane has no wait icon to move, so its timer stops.
        if (&p != chosen) m_PaintManager.KillTimer(pane);
    }
    CControlUI* pane = m_PaintManager.FindControl(chosen->pane);
    if (chosen == &kPanes[kAllTasks]) {
        if (pane) m_PaintManager.SetTimer(pane, kWaitTimer, kWaitMs);
        RefreshAllTaskList();
    } else if (chosen == &kPanes[kLoading]) {
        if (pane) m_PaintManager.SetTimer(pane, kWaitTimer, kWaitMs);
        CControlUI* badge = m_PaintManager.FindControl("playbackdownloataskcount");
        if (badge && badge->IsVisible()) badge->SetVisible(false);
        // Opening this pane counts as having seen the new tasks, so the count is reset here and
        // the tab's own display of it is hidden too.
        m_pTab->Records().m_nNewTaskCount = 0;
        m_pTab->HideRecDownloadCount();
        RefreshLoadingList();
    } else if (chosen == &kPanes[kFinished]) {
        RefreshFinishedList();
    }
}

// Shows or clears the tip; with show false the text is ignored.
void CRecPlaybackDownloadMgrWnd::ShowErrorTip(const std::string& text, bool show) {
    CControlUI* tip = m_PaintManager.FindControl("batchdownload_errtips");
    if (!tip) return;
    // The old timer is stopped first, so a second error shown after three seconds still stays for
    // its full four.
    m_PaintManager.KillTimer(tip);
    CControlUI* icon = m_PaintManager.FindControl("batchdownload_erroricon");
    tip->SetText(show ? text.c_str() : "");
    // The cast is unchecked: the layout must keep this control a label.
    static_cast<CLabelUI*>(tip)->SetTextColor(show ? 0xFFFF0000 : 0xFF000000);
    if (icon) icon->SetBkImage(show ? "nvr_mpu_style_alarminfo_tip.png" : "");
    if (show) m_PaintManager.SetTimer(tip, kErrTipTimer, kErrTipMs);
}

void CRecPlaybackDownloadMgrWnd::OnTimer(TNotifyUI& msg) {
    const std::string name = msg.pSender->GetName().GetData();
    if (msg.wParam == kErrTipTimer && name == "batchdownload_errtips") return ShowErrorTip("", false);
    if (msg.wParam != kWaitTimer) return;
    // The timer's sender is the pane, so its name tells which list to redraw.
    const char* listName = name == kPanes[kAllTasks].pane  ? kPanes[kAllTasks].list
                           : name == kPanes[kLoading].pane ? kPanes[kLoading].list
                                                           : nullptr;
    if (!listName) return;
    // With no running download, or no row for it in this list, the frame stays where it is.
    TRecDownloadTask* t = m_pTab->Records().FindDownloadingTask();
    CListUI* list = List(listName);
    const int row = t ? RowOfTask(list, t->m_dwTaskId) : -1;
    if (row < 0) return;
    // At 50 ms a step, the timer alone takes 400 ms to go through the eight images.
    m_nWaitFrame = m_nWaitFrame % kWaitFrames + 1;
    list->GetItemAt(row)->Invalidate();
}

// A click on a task row: the play, folder and remove icons lie 12 to 28 pixels right of
// their header items' left edges, over the row's height.
void CRecPlaybackDownloadMgrWnd::OnTaskItemClick(TNotifyUI& msg, CListUI* list) {
    // The list is matched by name to find its icon stem; the batch list has none and is left out.
    const TTaskPane* pane = nullptr;
    for (const TTaskPane& p : kPanes)
        if (list->GetName() == p.list) pane = &p;
    if (!pane || !pane->iconStem) return;
    const uint32_t id = static_cast<uint32_t>(msg.pSender->GetTag());
    const RECT row = msg.pSender->GetPos();
    POINT pt = msg.ptMouse;
    auto hit = [&](const char* what) {
        CControlUI* head = m_PaintManager.FindControl((std::string(pane->iconStem) + what).c_str());
        if (!head) return false;
        // The x range follows the header item, so the icons are still hit after a column moves.
        // PtInRect leaves out the right edge: a header at 300 accepts x from 312 to 327.
        const RECT r{head->GetPos().left + 12, row.top, head->GetPos().left + 28, row.bottom};
        return PtInRect(&r, pt) != FALSE;
    };
    if (hit("play")) {
        OpenTaskFile(id);
    } else if (hit("folder")) {
        // In the all-tasks list the folder icon opens the folder of that task's file; in the other
        // two it opens the general recording folder.
        if (pane == &kPanes[kAllTasks])
            OpenTaskFolder(id);
        else
            OpenDownloadFolder();
    } else if (hit("close")) {
        RemoveTask(id);
    }
}

void CRecPlaybackDownloadMgrWnd::OnCloseBtn() {
    ShowErrorTip("", false);
    if (CControlUI* p = m_PaintManager.FindControl(kPanes[kAllTasks].pane)) m_PaintManager.KillTimer(p);
    // Done while the window still exists; OnDestroy then finds nothing left to release.
    ReleaseDropTarget();
    // The batch tasks that were never started go with the window.
    if (CListUI* batch = BatchList())
        for (int i = 0; i < batch->GetCount(); ++i) {
            const uint32_t id = static_cast<uint32_t>(batch->GetItemAt(i)->GetTag());
            const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(id);
            // Queued, running and finished tasks have another state and outlive the window. The
            // rows themselves are not removed, so the loop's indexes hold.
            if (t && t->m_nState == 0) m_pTab->Records().RemoveDownloadTask(id);
        }
    CloseWith(1);
}

// Sends each notification to its handler. Timer, scale and row events are sorted out first; what
// gets past them must be a button click, told apart by the sender's name.
void CRecPlaybackDownloadMgrWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (msg.sType == uinotify::kCtrlnTimer) return OnTimer(msg);
    // Passing the bar makes OnBarsMoved show the time tip above it; a move of the whole scale
    // passes null and shows no tip.
    if (msg.sType == uinotify::kRecscaleRecdownloadbarmove) return OnBarsMoved(msg.pSender);
    if (msg.sType == uinotify::kRecscaleRecdownloadscalemove || msg.sType == uinotify::kRecscaleRecdownloadscalewheel)
        return OnBarsMoved(nullptr);
    // The drag is over, so the time tip is hidden. The range was already stored while the bar
    // moved.
    if (msg.sType == uinotify::kRecscaleRecdownloadbarchanged) {
        if (CControlUI* tip = m_PaintManager.FindControl("playbackdownloadtimetip"); tip && tip->IsVisible())
            tip->SetVisible(false);
        return;
    }
    if (msg.sType == uinotify::kRecscaleRecdownloadscaleTimechangedquery) return QueryViewRecords();
    if (msg.sType == uinotify::kLlenItemclick) {
        CControlUI* owner = msg.pSender->GetParent();
        while (owner && !owner->GetInterface("List")) owner = owner->GetParent();
        CListUI* list = owner ? static_cast<CListUI*>(owner->GetInterface("List")) : nullptr;
        if (!list) return;
        // Batch rows have a different column layout and remove icon, so they are told apart before
        // the general handler.
        if (list == BatchList()) return OnBatchItemClick(msg);
        return OnTaskItemClick(msg, list);
    }
    if (msg.sType != uinotify::kBnClick) return;
    // Matches the four pane buttons by their common prefix; SelectPane then looks for the exact
    // name.
    if (name.rfind("playbackdownloadfunc", 0) == 0) return SelectPane(name);
    if (name == "playbackdownloadclosebtn") return OnCloseBtn();
    if (name == "playbackdownloadbtn") return StartBatch();
    if (name == "playback_download_goto") return ApplyTypedRange();
    if (name == "recdownloadunifiedtime") {
        auto* c = static_cast<CCheckButtonUI*>(msg.pSender->GetInterface("CheckButton"));
        m_bUnifiedTime = c && c->GetCheck() ? 1 : 0;
        // Switching it on copies the shown task's range to the whole batch at once, and later
        // range changes follow through m_bUnifiedTime. Switching it off leaves the ranges as they
        // are.
        if (m_bUnifiedTime) {
            if (const TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(m_dwShownTask))
                ApplyRangeToAll(t->m_dwStartTime, t->m_dwEndTime);
        }
    }
}
