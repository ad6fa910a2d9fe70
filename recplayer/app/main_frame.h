// CMainFrame: the player's top-level window: the media area, the play list, the play and
// speed buttons, sound, the progress slider, snapshots, the played file's name and the
// elapsed time.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"
#include "compat/uitk/tree.h"
#include "recplayer/app/backup_rec_scale.h"
#include "recplayer/app/fullscreen_wnd.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/app/nc_data_profile.h"
#include "recplayer/app/player_pane.h"
#include "recplayer/app/rec_media_wnd.h"
#include "recplayer/app/rec_scale_tip_wnd.h"

// The first visible top-level window whose title names the snapshot folder, or none.
HWND FindSnapFolderWindow(const std::string& dir);
// Opens the folder in the desktop's file manager, minimised.
void ShowSnapFolder(const std::string& dir);

class CMainFrame : public CDialogBase {
public:
    explicit CMainFrame(const CNcDataProfile* profile);
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return "NVRPlayerMainFrame"; }
    LPCSTR GetSkinFile() override { return "MainFrame.xml"; }
    // The skin folder the start-up chose for the toolkit.
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // The menus' item notices: the window owns and frees each copy it is sent.
    LRESULT OnMenuNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // The play list (main_frame_list.cpp).
    void OpenPath(const std::string& path);
    void OpenLocalFile();
    void PlayFileItem(TLocalPlayFile* file);
    void OnPrevFile();
    void OnNextFile();
    void OnRemoveFile();
    void OnClearFiles();
    void OnListItemActivate(TNotifyUI& msg);
    void OnDropFiles(HDROP drop);
    // The add menu's items: files chosen in the chooser join the list without playing; a
    // chosen backup folder joins it, or is opened and played.
    void AddLocalFiles();
    void AddBackupFolder();
    void OpenBackupFolder();

    // The pop-ups (main_frame_menus.cpp).
    void ShowLanguageMenu(TNotifyUI& msg);
    void ShowAddFileMenu(TNotifyUI& msg);
    void ShowSkinPopup(TNotifyUI& msg);

    // The play controls.
    void OnPlayButton();
    void OnStop();
    void ShowPlayingFileName();
    void OnFaster();
    void OnSlower();
    void OnVoice();
    void OnSliderChanged(TNotifyUI& msg);
    void OnPlayTime(unsigned seconds);
    void OnRecTime(LPARAM time);
    void OnScaleTimeChanged();
    // The time tip over the backup scale: at the mouse, or over the dragged bar.
    void OnTimeTipShow(TNotifyUI& msg);
    void OnTimeTipHide();
    void OnProgressBarMove(TNotifyUI& msg);
    void OnProgressBarChanged();
    HWND TimeTipWnd() const { return m_pTimeTip ? m_pTimeTip->GetHWND() : nullptr; }
    CBakcupRecScaleUI* BackupScale();
    void ToggleFileList();
    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return m_pFullScreen != nullptr; }
    HWND FullScreenWnd() const { return m_pFullScreen ? m_pFullScreen->GetHWND() : nullptr; }

    // Snapshots (main_frame_snap.cpp): a JPEG of the shown picture in the snapshot folder.
    void TakeSnapshot();
    const std::string& SnapDir() const { return m_strSnapDir; }

    const TLocalPlayContext& Context() const { return m_tContext; }
    HWND MediaWnd() const { return m_hMedia; }
    localplayer::CRecMediaWnd* MediaWindow() const { return m_pMediaWnd; }
    // Lays the media window out again in its pane (the picture's size or the play state
    // changed).
    void RelayoutMedia();
    CPaintManagerUI* PaintManager() { return &m_PaintManager; }
    std::string m_strStartPath;
    // The path a later start handed over ("" when none waits).
    std::function<std::string()> m_fnTakeHandoff;
    // Opens the snapshot folder for the user when no window shows it (ShowSnapFolder).
    std::function<void(const std::string&)> m_fnShowFolder;
    // The folder snapshots go to: "LocalplayerSnap/" below the user's pictures folder.
    std::string m_strSnapDir;
    // The program's "cfg.ini", whose edition switches leave English the only language.
    std::string m_strCfgIni;

private:
    void TakeHandoff();
    void RefreshPlayControls();
    void RefreshFileIcons();
    void SetSpeedText(int code);
    void ShowSpeedText();
    void PlaceMediaWnd() { RelayoutMedia(); }
    CPlayerPaneUI* MediaPane();
    TPaneView PaneView() const;
    void SaveWindowRect();
    // The window's rectangle when it was last neither maximised nor minimised.
    RECT m_rcNormal{};
    // Stops what plays before another entry becomes current.
    void StopBeforeSwitching();
    void FillFileList();
    void AddRow(const TLocalPlayFile& file);
    void SelectListRow(u32 id);
    CPlaybackListUI::Node* RowOf(u32 id) const;
    void OnPlayFailed(TLocalPlayFile* file, int rc);
    // The folder picked in the folder chooser, kept in the profile ("" on cancel).
    std::string ChooseBackupFolder();
    void OnFileEnd();
    // Play mode 2 tells its played time only when asked: a timer asks twice a second.
    void StartPlayedTimeTimer();
    void OnPlayedTimeTimer();
    void StartRedrawTimer();
    void KillTimeShowTimers();
    void OnTimeShowTimer(UINT id);
    void OnStartPathTimer(UINT id);
    void RedrawLastFrame();
    void RefreshTimeShow(int state);

    const CNcDataProfile* m_pProfile;
    TLocalPlayContext m_tContext;
    CPlaybackListUI* m_pList = nullptr;
    localplayer::CRecMediaWnd* m_pMediaWnd = nullptr;
    localplayer::CRecScaleTimeTipWnd* m_pTimeTip = nullptr;
    HWND m_hMedia = nullptr;
    localplayer::CPlaybackFullScreenWnd* m_pFullScreen = nullptr;
    bool m_bProgressDragging = false;
    bool m_bListExpanded = true;
    // A play error (the string number of its text, 0 none) shows in the file name and over
    // the picture; it is written again in the language chosen while it shows.
    int m_nShownError = 0;
    void ShowOpenError(int text);
    // A seek past the data of a file cut short: the reader has stopped there, so play ends.
    void EndAtDataEnd();
};

// "hh:mm:ss" of a played time; the hours go on past 23.
std::string FormatPlayedTime(unsigned seconds);
// The speed code after a press of fast or slow; past either end normal speed comes back.
int FasterSpeed(int code);
int SlowerSpeed(int code);
// The string number of a speed code's label.
int SpeedLabel(int code);
// The file dialogs' filter: record files.
std::string PlayerFileFilter();
// A folder whose name is a backup folder's.
bool IsBackupFolder(const std::string& path);
