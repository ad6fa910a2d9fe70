// The video synopsis page of the main window: the finished tasks of the last search as a
// tree, the running tasks of one NVR as a table with their operations, and the opening of a
// finished synopsis from the NVR's share. The client core hands it the NVR's answers
// through INcSummaryView.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nclib_msg_record.h"
#include "client/core/nvr_asker.h"
#include "client/summary/summary_player.h"
#include "client/summary/summary_task_lists.h"
#include "client/summary/summary_view_env.h"
#include "client/summary/video_summary_list.h"
#include "compat/uitk/container.h"
#include "client/uikit/sub_control.h"

class CSummaryLoader;
class CSummaryPlayInfoRelay;
class CWndVideoSummaryShow;
struct TSummaryPlayInfo;

class CDlgSummaryExport;
class CListUI;
class CSummaryRecPlayScaleUI;
class CSummaryRecPlay;
class CSummaryRecTagWnd;

class CVideoSummaryUI : public CContainerUI, public INcSummaryView, public IListCallbackUI {
public:
    static constexpr char kTag[] = "VideoSummary";
    // Control timers of the view.
    static constexpr UINT kTimerScreenTip = 2025;
    static constexpr UINT kTimerPlugOutWait = 291;
    static constexpr UINT kTimerSearch = 1110;
    static constexpr UINT kTimerLoading = 1929;
    static constexpr UINT kSearchMs = 30000;
    static constexpr UINT kAnimMs = 100;
    // Message box styles and the answer "yes".
    static constexpr uint32_t kQuestion = 36;
    static constexpr uint32_t kMessage = 32;
    static constexpr int kYes = 6;

    CVideoSummaryUI(TSummaryViewEnv env, CPaintManagerUI* manager);
    ~CVideoSummaryUI() override;
    const char* GetClass() const override { return "VideoSummaryUI"; }
    LPVOID GetInterface(const char* name) override;

    void InitView();
    // Notifications of the view's controls; false for those it does not handle.
    bool Notify(TNotifyUI& msg);
    void OnSyncEnd(uint16_t ins);
    void OnNvrDisconnect(uint8_t ins);
    // The NVR's rows (running list, NVR choice, the found tasks' top row) show its new name.
    void OnNvrRenamed(uint16_t ins, const std::string& name);
    // The synopsis NVRs the running page lists.
    int ListedNvrs() const;
    void RefreshRunningTasks();
    void ShowFinishedPage();
    void FillCameraCombo(int ins);
    // A new language: the texts the page set itself (the skin's own follow by themselves).
    void RefreshLanguage();
    void ShowTaskCount();
    bool IsCurrentNvr(uint16_t ins, bool fromCombo);
    void EnableFilterControls(bool enable);
    // The export button while an export runs, and after.
    void ShowExporting(bool running);
    void UpdateTaskProgress(uint32_t taskId, uint8_t percent) override;

    // IListCallbackUI: the cells of "SummaryDownloadingList".
    const char* GetItemText(CControlUI* row, int item, int column) override;

    // INcSummaryView.
    bool SelectCurrentNvr(uint16_t ins, int list) override { return IsCurrentNvr(ins, list == synview::kFinishedList); }
    void SetMorePages(int list, bool more) override;
    void ShowListEnd(bool end) override;
    void ClearTaskList(int list) override;
    void AppendTask(int list, const uint8_t* rec) override;
    void FillTaskList(int list) override;
    void SaveCheckedTasks() override;
    void SortTasks() override { m_lists.SortRunningTasks(); }
    void RemoveTask(uint32_t taskId, int list) override { m_lists.RemoveTask(taskId, list); }
    void UpdateTask(const uint8_t* rec) override { m_lists.UpdateTask(rec); }
    void ShowSpaceInfo(uint32_t total, uint32_t left, uint32_t expected) override;
    bool PlugOutVisible() override;
    void BeginPlugOut() override { ShowPlugOutWait(); }
    void HidePlugOut() override;

    synview::CSummaryTaskLists& Lists() { return m_lists; }
    bool Loading() const { return m_bLoading; }
    bool QueryWaiting() const { return m_lists.QueryWaiting(); }
    // Task list queries sent whose sending has not been answered yet.
    int QueriesOut() const;
    const std::string& SharePath() const { return m_strSharePath; }
    int OpenedNvr() const { return m_nOpenedNvr; }
    CDlgSummaryExport* ExportDialog() const { return m_pExportDlg.get(); }
    synview::CSummaryExportWorker* ExportWorker() const { return m_pExportWorker.get(); }
    // Shows the export dialog for the opened task (made on first use; "summary_download_btn").
    void ShowExportDialog(bool checkNvr);
    // Hook of the player, set by the main window once the player exists: opening and playing
    // a synopsis folder (false when it cannot be played).
    std::function<bool(const std::string& folder)> m_fnOpenAndPlay;
    // Opens and plays a synopsis folder from the whole synopsis (filters cleared); false when
    // it cannot be played.
    bool OpenAndPlayFolder(const std::string& folder);
    // The one player window of the program (the main window's), which the play controls drive.
    void SetPlayer(CWndVideoSummaryShow* player);
    CSummaryPlayInfoRelay* PlayInfoSink() { return m_pPlayInfo.get(); }
    void ShowPlayInfo(const TSummaryPlayInfo& info);
    void ShowPlayStarted(bool playing);
    // The outcome of opening and playing a folder: the play row follows it, and a synopsis
    // that plays takes the "show rectangles" box.
    void ShowFolderPlayStarted(bool playing);
    void ShowPlayStopped();
    // The time scale under the record pane ("video_summary_recscale_ctrl"); null without it.
    CSummaryRecPlayScaleUI* RecScale() const;
    // The record playback moves this page's scale: its range, left end, band and marker.
    void BindRecScale();

    // The record area: the recording of the opened task's camera, played by the main
    // window's synopsis record playback (set by the main window).
    void SetRecPlay(CSummaryRecPlay* play) { m_pRecPlay = play; }
    CSummaryRecPlay* RecPlay() const { return m_pRecPlay; }
    // The record area's buttons and texts for the play state of the record pane.
    void RefreshRecPlayCtrls();
    // The play position of the record pane moved (NVR seconds).
    void UpdateRecPlayTime(uint32_t now);
    void ToggleRecPlay();
    void SetRecordPaneTask(uint32_t end, uint32_t start, uint8_t channel, uint8_t nvr, uint8_t device);
    // The opened task's stretch and camera (a channel of a device) in the labels and the player.
    void ShowTaskInfo(int nvr, uint8_t device, uint8_t channel, uint32_t start, uint32_t end);
    // The synopsis player paused (or not) by the operator.
    void SetUserPaused(bool paused);
    // A record error over the record picture (shown 5 s), or the play button back.
    void ShowScreenTip(const std::string& text, bool isError);
    // The record tag window at a time of the opened task's camera; mode 1: the synopsis
    // plays on when it closes.
    void OpenTagWindow(uint32_t time, int mode);
    CSummaryRecTagWnd* TagWindow() const { return m_pTagWnd.get(); }
    uint32_t TaskStart() const { return m_dwStart; }
    uint32_t TaskEnd() const { return m_dwEnd; }
    static CTextNo RecSpeedText(int playType, int step);
    // INcSummaryView: a finished task the NVR handed over (its NVR, then its stretch).
    void SetCurrentNvr(uint16_t ins) override { m_nOpenedNvr = ins; }
    void ShowSnapshotInfo(uint32_t start, uint32_t end, uint8_t device, uint8_t channel) override {
        ShowTaskInfo(m_nOpenedNvr, device, channel, start, end);
    }
    void SetTaskPaths(const std::string& taskPath, const std::string& path) override;
    void OpenSynopsisFile(const std::string& path) override;

private:
    bool Owns(CControlUI* c) const;
    bool Ask(const char* text);
    void Tell(const char* text);
    INVRRecord* Record(int ins) const;
    // The task list queries of an NVR go to it away from the window thread, one at a time.
    bool AskQuery(int ins, INVRRecord* record, std::vector<uint8_t> query, std::function<void(int)> taken);
    int RunningNvr() const;
    void ReadRunningListNvr();
    void ClearRunningTasks();
    void ShowPlugOutWait();
    void PlaceOver(const char* overlay, const char* under);
    void Animate(const char* overlay, const char* picture, UINT timer, CControlUI* owner);

    void OnClick(TNotifyUI& msg);
    void OnTimer(TNotifyUI& msg);
    // The marker released or the record scale let go: the record pane seeks to the marker.
    void OnRecordScaleChanged();
    void OnListItemClick(TNotifyUI& msg);
    void OnListItemActivate(TNotifyUI& msg);
    void OnRunningTaskIconClick(TNotifyUI& msg);
    void OnAliasTextChanged(TNotifyUI& msg);
    void ToggleSearchArea();
    void Search(CControlUI* button);
    void BatchOperateTasks(const char* question, uint16_t oper);
    bool DeleteFinishedTasks(const char* question);
    void OnFinishedRowButton(const std::string& name, CControlUI* button);
    void BeginAliasEdit(CControlUI* button);
    void ConfirmAlias(CControlUI* button);
    void OpenFinishedTask(CControlUI* row);
    // "summary_localplay_btn": a synopsis folder of the local disk, chosen by the operator.
    void PlayLocalFolder();
    // The existing export dialog takes the opened task afresh, its result text emptied.
    void ResetExportDialog();
    void LoadShareFolder(const std::string& share);
    void OnLoaded(const std::string& folder, bool found);
    CVideoSummaryList::Node* FirstNvrNode() const;

    TSummaryViewEnv m_env;
    CPaintManagerUI* m_pManager;
    synview::CSummaryTaskLists m_lists;
    CListUI* m_pRunningList = nullptr;
    CControlUI* m_pSearchBtn = nullptr;
    CControlUI* m_pHotLogo = nullptr;
    bool m_bAreaExpanded = true;
    bool m_bDragging = false;
    bool m_bLoading = false;
    bool m_bReportMissing = false;
    int m_nRunningNvr = 0;
    std::string m_strSearchNvrName;
    int m_nSearchIns = 0;
    std::vector<uint32_t> m_checkedIds;
    std::vector<uint32_t> m_selectedIds;
    // The opened task.
    int m_nOpenedNvr = 0;
    CWndVideoSummaryShow* m_pPlayer = nullptr;
    std::unique_ptr<CSummaryPlayInfoRelay> m_pPlayInfo;
    bool OnPlayControlClick(const std::string& name);
    void OnPlaySliderChanged(int value);
    // The density slider runs from sparse (1, level 5) to dense (5, level 1).
    void OnDensityChanged(int value);
    // The filter column's terms (every option off: the whole synopsis).
    std::unique_ptr<TOAFilterTerms> m_pTerms;
    void ResetFilterTerms();
    void PlayWithFilter();
    void ResetRegionButtons();
    void SetButtonImage(const char* name, const char* image);
    bool OnRegionClick(const std::string& name);
    void ApplyShowBoxes();
    void UpdatePicturePageInfo();
    bool OnShowModeClick(const std::string& name);
    bool OnFilterClick(const std::string& name, CControlUI* sender);
    uint8_t m_byDevice = 0, m_byChannel = 0;
    uint32_t m_dwStart = 0, m_dwEnd = 0;
    std::string m_strTaskFile, m_strFileName, m_strSharePath;
    std::unique_ptr<CSummaryLoader> m_pLoader;
    std::map<int, std::unique_ptr<CNvrAsker>> m_askers;
    std::unique_ptr<CDlgSummaryExport> m_pExportDlg;
    // The view's export worker, made with its first dialog; it reports to the dialog shown.
    std::atomic<HWND> m_hExportDlg{nullptr};
    std::unique_ptr<synview::CSummaryExportWorker> m_pExportWorker;
    CSummaryRecPlay* m_pRecPlay = nullptr;
    std::unique_ptr<CSummaryRecTagWnd> m_pTagWnd;
    bool OnRecControlClick(const std::string& name);
    void BindPlayerMouse();
    void SetRecButtonImages(const char* name, const char* const images[4]);
    void ShowRecTimes(uint32_t now);
    int m_nAnim = 1;
    std::string m_strCellText;
};
