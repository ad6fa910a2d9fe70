/*
 * Answers the TV-wall and playback pages from the main window's own parts, fetched afresh on each
 * call, so nothing is cached here. The frame pointer is used unchecked and must outlive this
 * object.
 */
#include "client/app/main_page_frames.h"

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"

CNcNvrData* CMainPageFrames::TvWallNvrData(uint8_t nvr) {
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    // Only 1 to 128 reach the data centre; 0 or 129 gives null.
    return center && nvr >= 1 && nvr <= 128 ? center->GetNvrData(nvr) : nullptr;
}

HWND CMainPageFrames::TvWallHostWnd() { return m_pFrame->GetHWND(); }

CPlaybackTab* CMainPageFrames::TvWallPlaybackTab() { return m_pFrame->PlaybackPage()->Tab(); }

CPaintManagerUI* CMainPageFrames::TvWallPaintManager() { return &m_pFrame->m_PaintManager; }

IDialogBuilderCallback* CMainPageFrames::TvWallBuilderCallback() { return m_pFrame; }

CControlUI* CMainPageFrames::TvWallFindControl(const char* name) { return m_pFrame->m_PaintManager.FindControl(name); }

CNcLocalDataCenter* CMainPageFrames::TvWallDataCenter() { return m_pFrame->DataCenter(); }

bool CMainPageFrames::TvWallWebMode() { return m_pFrame->m_tWebTarget.bWebMode; }

void CMainPageFrames::PlaybackSwitchToLive() { m_pFrame->SwitchToLivePage(); }
