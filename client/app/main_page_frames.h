// What the TV-wall and playback pages ask of the main window, answered from its window,
// paint manager, data centre and playback tab.
#pragma once

#include <string>

#include "client/playback/playback_main_page.h"
#include "client/tvwall/tv_wall_page.h"

class CMainFrame;

class CMainPageFrames : public ITvWallPageFrame, public IPlaybackPageFrame {
public:
    explicit CMainPageFrames(CMainFrame* frame) : m_pFrame(frame) {}

    CNcNvrData* TvWallNvrData(uint8_t nvr) override;
    HWND TvWallHostWnd() override;
    CPlaybackTab* TvWallPlaybackTab() override;
    CPaintManagerUI* TvWallPaintManager() override;
    IDialogBuilderCallback* TvWallBuilderCallback() override;
    CControlUI* TvWallFindControl(const char* name) override;
    CNcLocalDataCenter* TvWallDataCenter() override;
    bool TvWallWebMode() override;

    HWND PlaybackHostWnd() override { return TvWallHostWnd(); }
    CPaintManagerUI* PlaybackPaintManager() override { return TvWallPaintManager(); }
    CNcLocalDataCenter* PlaybackDataCenter() override { return TvWallDataCenter(); }
    void PlaybackSwitchToLive() override;

private:
    CMainFrame* m_pFrame;
};
