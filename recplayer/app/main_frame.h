// CMainFrame: the player's top-level window: the media area, the play buttons, the played
// file's name and the elapsed time.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/app/nc_data_profile.h"

class CMainFrame : public CDialogBase {
public:
    explicit CMainFrame(const CNcDataProfile* profile);
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return "NVRPlayerMainFrame"; }
    LPCSTR GetSkinFile() override { return "MainFrame.xml"; }
    // The skin folder the start-up chose for the toolkit.
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    void OpenPath(const std::string& path);
    void OpenLocalFile();
    void OnPlayButton();
    void OnStop();
    void OnPlayTime(unsigned seconds);

    const TLocalPlayContext& Context() const { return m_tContext; }
    HWND MediaWnd() const { return m_hMedia; }
    CPaintManagerUI* PaintManager() { return &m_PaintManager; }
    std::string m_strStartPath;
    // The path a later start handed over ("" when none waits).
    std::function<std::string()> m_fnTakeHandoff;

private:
    void PlayCurrent();
    void RefreshPlayControls();
    void PlaceMediaWnd();
    void SaveWindowRect();

    const CNcDataProfile* m_pProfile;
    TLocalPlayContext m_tContext;
    std::string m_strCurrent;
    HWND m_hMedia = nullptr;
    RECT m_rcMedia{};
};

// "hh:mm:ss" of a played time; the hours go on past 23.
std::string FormatPlayedTime(unsigned seconds);
