// The batch download window. Its batch pane collects cameras dropped from the device tree
// (or the cameras of a tracking hit) as download tasks, lets the operator choose each
// task's range with date and time fields or one range for all, and queues the batch; its
// three task panes list every record download of the client with state, status, progress
// and the icons to play the file, open its folder or remove the task. It keeps no task data
// of its own: every row is a view of the tab's download list, bound by the task id in its
// tag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/playback/playback_download_scale.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/drop_target.h"
#include "compat/uitk/list.h"

class CListUI;

// Drops on the window: the dragged device-tree row's packed camera (NVR instance in bits
// 16-23, channel type in bits 8-15, channel in bits 0-7) as decimal text.
class CPlaybackDownloadDropTarget : public CDropTarget {
public:
    explicit CPlaybackDownloadDropTarget(std::function<void(uint32_t)> drop) : m_fnDrop(std::move(drop)) {}

protected:
    HRESULT OnDrop(const char* text, IDataObject* data, POINTL pt) override;

private:
    std::function<void(uint32_t)> m_fnDrop;
};

class CRecPlaybackDownloadMgrWnd : public CDialogBase, public IListCallbackUI, public IPlaybackBatchWnd {
public:
    explicit CRecPlaybackDownloadMgrWnd(CPlaybackTab* tab) : m_pTab(tab) {}
    ~CRecPlaybackDownloadMgrWnd() override;
    const char* GetWindowClassName() const override { return "PlaybackDownloadMgrWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackDownloadMgrWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* row, int item, int column) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The window takes the keyboard each time it shows, so that Escape reaches it at once.
    LRESULT OnShowWindow(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The batch: a dropped camera, the cameras of a tracking hit at time t (range t - 120
    // to t + 120), and the start of every batch task.
    void AddDroppedCamera(uint32_t packed);
    void AddTrackingCameras(uint8_t nvr, const uint8_t chnTypes[4], uint32_t t);
    void StartBatch();
    // The typed range of the date and time fields for the shown task.
    void ApplyTypedRange();
    void RefreshTaskTimeBars(uint32_t taskId);
    uint32_t ShownTask() const { return m_dwShownTask; }

    // IPlaybackBatchWnd.
    uint32_t GetScaleBarMargin() override { return m_pScale ? m_pScale->GetSecondsPer20Px() : 0; }
    void ShowBatchTaskRow(uint32_t taskId) override;
    // The record replies of a task: its row dropped with the task while it waits in the
    // batch; the scale repainted while it shows the task (a query of the scale's movement
    // found nothing new); the one-range check cleared; the task shown on the scale; its row
    // put in place of the row of its id (the task takes the row's range) and selected; and
    // the seconds one pixel of the scale spans.
    void OnTaskRemoved(uint32_t taskId) override;
    void RedrawTimeScale(uint32_t taskId) override;
    void ClearUnifiedTime() override;
    void RefreshTaskTimeBars(const TNcRecDownloadTask& task) override { RefreshTaskTimeBars(task.dwTaskId); }
    void ShowTaskRow(const TNcRecDownloadTask& task) override;
    uint32_t SecondsPerPixel() override { return m_pScale ? m_pScale->GetSecondsPer20Px() / 20 : 0; }

    // The task lists.
    void RefreshAllTaskList();
    void RefreshLoadingList();
    void RefreshFinishedList();
    void OnDownloadProgress(uint32_t taskId);
    void UpdateTaskCount(int count);
    int WaitFrame() const { return m_nWaitFrame; }
    // Opens a finished task's file in the local player beside the program; false when the
    // task is not finished, the client runs embedded or the player could not be started.
    bool OpenTaskFile(uint32_t taskId);
    void OpenTaskFolder(uint32_t taskId);
    void OpenDownloadFolder();
    void RemoveTask(uint32_t taskId);
    // Shows the pane of a tab button ("playbackdownloadfunc...").
    void SelectPane(const std::string& button);
    void ShowErrorTip(const std::string& text, bool show);

    // The folder of the local player (the program's own folder by default), the embedded
    // run flag, and what opens a folder (the desktop's file manager by default).
    std::string m_strPlayerDir;
    bool m_bEmbeddedRun = false;
    std::function<bool(const std::string& folder)> m_fnOpenFolder;

private:
    CListUI* List(const char* name);
    CListUI* BatchList() { return List("playbackbatchdownloadlist"); }
    int RowOfTask(CListUI* list, uint32_t taskId);
    // Puts the task's row in place of the row of its id (appended when none); its index.
    int PutBatchRow(uint32_t taskId);
    void RefreshTaskList(const char* name, bool (*member)(int state));
    void RefreshLabels();
    void RewriteBatchRow(uint32_t taskId);
    void ApplyRangeToAll(uint32_t start, uint32_t end);
    void QueryTaskDay(TRecDownloadTask& task, uint32_t dayTime);
    void TakeCamera(uint8_t nvr, uint8_t chnType, uint8_t chn, int y, int mo, int d, const uint32_t* range);
    void OnBatchItemClick(TNotifyUI& msg);
    void OnTaskItemClick(TNotifyUI& msg, CListUI* list);
    void OnTimer(TNotifyUI& msg);
    // The bars or the view moved: the shown task takes the bars' range.
    void OnBarsMoved(CControlUI* draggedBar);
    void QueryViewRecords();
    void ClearShownTask();
    void OnCloseBtn();
    void ReleaseDropTarget();
    std::string NvrDate(const TRecDownloadTask& t, uint32_t v);

    CPlaybackTab* m_pTab;
    CPlaybackDownloadDropTarget* m_pDropTarget = nullptr;
    CPlaybackDownloadScaleUI* m_pScale = nullptr;
    int m_nWaitFrame = 1;
    int m_bUnifiedTime = 0;
    uint32_t m_dwShownTask = 0;
    std::string m_strText;
};

// Starts `program` with exactly the given arguments (no shell, no splitting; a program
// without a slash is looked up in PATH); false when it could not be started.
bool SpawnWithArguments(const std::string& program, const std::vector<std::string>& args);
// The text of a stored "StrNum='N'" failure text, or the text itself.
std::string FailureText(const std::string& stored);
