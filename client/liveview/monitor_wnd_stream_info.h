// CMonitroWndStreamInfo: frame rate, decode rates, resolution and received and lost frame
// counts of the stream one pane plays, refreshed every 500 ms (timer 1004). Counts are
// relative to the play window's baseline, taken when the pane started playing.
#pragma once

#include "client/uikit/dialog_base.h"
#include "client/uikit/skin_files.h"

class CMonitorWndPanePlay;

constexpr UINT TIMER_ID_STREAM_INFO = 1004;

class CMonitroWndStreamInfo : public CDialogBase {
public:
    // `ownerPointer`, when given, is the monitor window's pointer to this window, cleared
    // when the window is gone.
    CMonitroWndStreamInfo(CMonitorWndPanePlay* play, CMonitroWndStreamInfo** ownerPointer)
        : m_pPlay(play), m_ppOwner(ownerPointer) {}
    const char* GetWindowClassName() const override { return "MonitroWndStreamInfo"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinStreamInfo>(); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;

    void SetPlayWnd(CMonitorWndPanePlay* play) { m_pPlay = play; }
    void Refresh();

private:
    void SetLabel(const char* name, const std::string& text);

    CMonitorWndPanePlay* m_pPlay;
    CMonitroWndStreamInfo** m_ppOwner;
};
