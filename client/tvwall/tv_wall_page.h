// The TV-wall page of the main window: the wall NVR and its sixteen schemes in the scheme
// list, the body that shows and edits one of them, its sixteen record-play tasks, the
// playback window it opens for a pane's task, the NVR's record replies of those tasks, the
// scheme and channel roll windows of the wall NVR, and its device tree. The page reaches the
// window that holds it only through ITvWallPageFrame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_sink_slot.h"
#include "client/core/nc_tvwall_sink.h"
#include "client/core/nvr_asker.h"
#include "compat/win32/win32_types.h"

class CControlUI;
class CListContainerElementUI;
class CMultiItemTypeListUI;
class CPaintManagerUI;
class IDialogBuilderCallback;
class ITvWallBodyEnv;
class CTvWallSchemeLayoutStyleWnd;
class CTvWallSchemeRenameWnd;
struct TNcTvWallTables;
class CMonitorListUI;
class CNcLocalDataCenter;
class CNcNvrData;
class CPlaybackTab;
class CTVWallBodyUI;
class CTvWallChnRollWnd;
class CTvWallPlaybackWnd;
class CTvWallRecReplies;
class CTvWallSchemeRollWnd;
class ITVDisp;
namespace deskrec {
struct TTvWallState;
}
class TRecPlayTaskInfo;
struct TDevTreeNode;
struct TNotifyUI;
struct TSchemeRollNvr;
struct TTvWallPlaybackEnv;

// What the page asks of the main window.
class ITvWallPageFrame {
public:
    virtual ~ITvWallPageFrame() = default;
    // The cache of NVR `nvr` (1-128), or null.
    virtual CNcNvrData* TvWallNvrData(uint8_t nvr) = 0;
    // The window the page's tool windows are owned by.
    virtual HWND TvWallHostWnd() = 0;
    // The playback page's record tab (its NVR time rule and auto-play flag), or null.
    virtual CPlaybackTab* TvWallPlaybackTab() = 0;
    // The window's paint manager, and what makes the skin's controls (for the scheme rows).
    virtual CPaintManagerUI* TvWallPaintManager() = 0;
    virtual IDialogBuilderCallback* TvWallBuilderCallback() = 0;
    // The window's controls, its data centre and web mode.
    virtual CControlUI* TvWallFindControl(const char* name) = 0;
    virtual CNcLocalDataCenter* TvWallDataCenter() = 0;
    virtual bool TvWallWebMode() = 0;
};

class CTvWallPage : public INcTvWallSink {
public:
    explicit CTvWallPage(ITvWallPageFrame* frame);
    ~CTvWallPage() override;
    CTvWallPage(const CTvWallPage&) = delete;
    CTvWallPage& operator=(const CTvWallPage&) = delete;

    // The page's own controls of the skin: the body and its panes, the auto-size label and
    // the scheme rows' item; null for any other class.
    CControlUI* CreateTvWallControl(const char* cls);
    // The TV-wall body ("TvwallBody"), owned by the page's controls; null before the skin.
    CTVWallBodyUI* TvWallBody() const { return m_pTvWallBody; }
    bool HasTvWallBody() override { return m_pTvWallBody != nullptr; }
    void TvWallOnSaveSchemeRes(WPARAM wParam, LPARAM lParam) override;
    void TvWallOnLoginAuthorizedNty(WPARAM wParam, LPARAM lParam) override;

    // The wall NVR (whose outputs the page shows) and its sixteen schemes, the selected and
    // the running one, apply, stop, save and rename, and the NVR's notifications about them.
    // A pick reads the NVR away from the window thread: the NVR becomes the wall NVR when
    // its schemes came, and until then the page shows its reading sign and takes no input.
    void SetTvWallNvr(CNcNvrData* nvr);
    CNcNvrData* TvWallNvr() const { return m_pTvWallNvr; }
    bool TvWallPicking() const;
    // The wall NVR leaves (instance, 0 for any): the list empties, the buttons go off; a
    // pick of it still out is dropped.
    void ClearTvWallNvr(uint16_t insId);
    // Checks the NVR's cache and asks for its schemes; false when refused (told by a box).
    bool LoadTvWallSchemes(CNcNvrData* nvr);
    // Sends the scheme to the wall away from the window thread (a modified one is saved
    // first); `done` runs with the NVR's answer, true when it runs the scheme. False when
    // nothing was sent.
    bool ApplyTvWallScheme(int index, std::function<void(bool taken)> done = {});
    void OnTvWallSchemeApply();
    void StopTvWallScheme();
    bool SaveTvWallScheme(int index);
    void SetTvWallSchemeSaved(bool modified, int index);
    bool HasDuplicateTvWallChannel(int index, int paneCount);
    bool RenameTvWallScheme(int index, const char* name);
    // The box text of a wall that is busy with another operator: with the wall's state read
    // now (waits for the NVR), or with a state read before (null: none came).
    std::string TvWallBusyText();
    std::string TvWallBusyTextOf(const deskrec::TTvWallState* state);
    // Commands of the wall NVR under way away from the window thread.
    bool TvWallCommandsOut() const { return m_nTvWallCmdsOut > 0; }
    // The wall NVR's commands: `command` runs in the NVR's lane away from the window thread,
    // `take` with its result on it (and the busy box's text for a wall in use); false when
    // nothing was asked. Dropped with the wall NVR.
    bool AskTvWall(std::function<int(ITVDisp*)> command, std::function<void(int rc, const std::string& busyText)> take);
    void OnTvWallSchemeSavedNty(LPARAM lParam) override;
    int CurrentTvWallScheme() override { return m_nTvWallRunScheme; }
    void OnTvWallSchemeStopNtf() override;
    void OnTvWallSchemeLoadNtf() override;
    int SelectedTvWallScheme() const { return m_nTvWallSelScheme; }
    bool IsTvWallSchemeModified(int index) const { return index >= 0 && index < 16 && m_abTvWallModified[index]; }
    CMultiItemTypeListUI* TvWallSchemeList();
    // A row of the scheme list made from the row template (null for other kinds of row).
    CListContainerElementUI* BuildTvWallSchemeRow(int kind);
    static constexpr int kTvWallSchemeRowRes = 423;
    // A list row made from a row template resource; null when it cannot be loaded.
    CListContainerElementUI* BuildTvWallRowFromRes(int res);
    // The scheme list's selection ("ln_itemselect") shows the chosen scheme in the body.
    void OnTvWallSchemeSelect(TNotifyUI& msg);
    // The save button of a scheme row: the scheme goes to the NVR and is no longer modified.
    void OnTvWallSchemeItemSave(CControlUI* sender);
    void ShowTvWallBodyScheme(bool again);
    bool IsCurTvWallScheme(int index) const;
    int GetRunningTvWallSchemeNo() const;
    // Sends the running scheme again after a pane of it changed in the body.
    bool UpdateRunningTvWallScheme(int index);
    // The key of the running scheme, 0 when none runs.
    uint32_t GetCurTvWallSchemeKey();
    // The page's tool windows: the square layouts, a scheme's new name (its row's rename
    // button); page switching and the close sequence close them with the roll windows.
    void ShowTvWallLayoutStyleWnd();
    void OnTvWallSchemeItemRename(CControlUI* sender);
    void CloseTvWallToolWindows();

    TRecPlayTaskInfo* TvWallPlayTask(int task);
    int FreeRecPlayTask();
    TTvWallPlaybackEnv TvWallPlaybackEnv();
    void ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev);
    void StopTvWallPlayback(int task);
    CTvWallPlaybackWnd* PlaybackWnd() const { return m_pTvWallPlaybackWnd; }
    // True when the record reply belonged to a play task of the wall.
    bool OnTvWallRecordMsg(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void UpdateTvWallPlayTitle(int task);
    bool TvWallCameraName(uint8_t nvr, uint8_t dev, uint8_t chn, std::string* name);

    // The scheme roll window is made once and shown again when hidden; the channel roll
    // window of an output is made anew each time.
    void ShowTvWallSchemeRollWnd();
    TSchemeRollNvr TvWallRollNvr();
    void ShowTvWallChnRollWnd(int pane);
    // Asks both roll windows to close.
    void CloseRollWnds();

    // The device tree "TvwallDeviceTree": one subtree per logged-in NVR with its decoder
    // group (the wall's outputs) and its encoder group (the cameras).
    CMonitorListUI* TvWallTree();
    // The tree's device and channel rows, made from their row templates (null for the NVR
    // rows, which the tree makes itself).
    CListContainerElementUI* BuildTvWallTreeRow(int type);
    static constexpr int kTvWallDevRowRes = 424, kTvWallChnRowRes = 425;
    void RebuildTvWallNvrTree(uint16_t insId) override;
    // The NVR's row of the page's tree takes the name the operator gave the NVR; false when
    // the tree has no row of that NVR or the row already reads the name.
    bool RenameTvWallNvr(uint16_t insId, const std::string& name);
    void RebuildNvrDevTree(uint16_t insId) override;
    void BuildTvWallDecSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded);
    void BuildTvWallEncSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded);
    bool FindTvWallNvrItem(uint16_t insId, CNcNvrData** nvr, TDevTreeNode** node);
    // The NVR left the client (disconnected, restarting or removed): its wall, its tree item
    // and a playback window of its records go.
    void RemoveTvWallNvr(uint16_t insId);
    void RefreshTvWallDecGroup(uint16_t insId);
    void RefreshTvWallEncGroup(uint16_t insId);
    void OnTvWallDevItemExpand(TNotifyUI& msg);

private:
    struct TTvWallSchemeRead;
    void OnTvWallSchemesRead(CNcNvrData* nvr, const TTvWallSchemeRead& read);
    void TakeTvWallNvr(CNcNvrData* nvr);
    void DropTvWallPick();
    void ShowTvWallReading(bool reading);
    void RemoveTvWallNvrTree(uint16_t insId);
    void RefreshTvWallGroup(uint16_t insId, bool decoders);
    TNcTvWallTables* TvWallTables(int index);
    // The pane count of the body; -1 while the window has no body.
    int TvWallBodyPaneCount() const;
    void SetTvWallSchemeIcon(int index, bool running);
    void UpdateTvWallButtons();
    void EnableControl(const char* name, bool enable);
    void ShowTvWallBox(const std::string& text);
    // The box of a refused command: the NVR's error text, or for a wall in use `busyText`.
    void ReportTvWallResult(int rc, const std::string& busyText);
    // Marks the scheme the wall state of the cache names as running.
    void MarkRunningTvWallScheme();

    ITvWallPageFrame* m_pFrame;
    CNcNvrData* m_pTvWallNvr = nullptr;
    int m_nTvWallSelScheme = 0;
    int m_nTvWallRunScheme = -1;
    int m_nTvWallRenameScheme = -1;
    bool m_abTvWallModified[16] = {};
    bool m_bTvWallPending = false;
    CTVWallBodyUI* m_pTvWallBody = nullptr;  // owned by the page's controls
    std::unique_ptr<ITvWallBodyEnv> m_pTvWallEnv;
    CTvWallSchemeLayoutStyleWnd* m_pTvWallLayoutWnd = nullptr;
    CTvWallSchemeRenameWnd* m_pTvWallRenameWnd = nullptr;
    std::shared_ptr<std::vector<TRecPlayTaskInfo>> m_pTvWallPlayTasks;
    CTvWallPlaybackWnd* m_pTvWallPlaybackWnd = nullptr;
    std::shared_ptr<CTvWallRecReplies> m_pTvWallReplies;
    CTvWallSchemeRollWnd* m_pTvWallSchemeRollWnd = nullptr;
    CTvWallChnRollWnd* m_pTvWallChnRollWnd = nullptr;
    // The NVR whose schemes are being read, and the asker of that read (last, so that it
    // goes first and drops its answer before the rest of the page).
    CNcNvrData* m_pTvWallPick = nullptr;
    std::unique_ptr<CNvrAsker> m_pTvWallAsker;
    struct TTvWallCmdAnswer;
    void DropTvWallCommands();
    int m_nTvWallCmdsOut = 0;
    std::unique_ptr<CNvrAsker> m_pTvWallCmdAsker;
    // The handlers find the page here while it lives.
    CNcSinkSlot<INcTvWallSink>::Registration m_sinkReg{this};
};

// The icon number of a camera channel in the TV-wall tree.
int TvWallEncIcon(bool online, bool right, bool recording, bool virtualCam);

// A scheme made ready for sending with `paneCount` panes: used panes among them get state 3,
// the panes past them are emptied with their table entries, and the head takes the pane
// count and the scheme number index + 1.
void PrepareTvWallScheme(TNcTvWallTables* tables, int index, int paneCount);
