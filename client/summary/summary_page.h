// The video synopsis page of the main window: made by the control factory, given what it
// asks of the data centre, told of NVR logins and losses, handed to the playback tab so that
// the client core's task answers reach it, its player window over the finished page and its
// record playback. The page reaches the window that holds it only through TSummaryPageHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_sink_slot.h"
#include "client/core/nc_summary_sink.h"
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_view_env.h"
#include "compat/win32/win32_types.h"

class CControlUI;
class CNcLocalDataCenter;
class CPaintManagerUI;
class CPlaybackTab;
class CVideoSummaryUI;
class CWndVideoSummaryShow;

// What the page asks of the main window.
struct TSummaryPageHost {
    std::function<HWND()> wnd;
    CPaintManagerUI* paintManager = nullptr;
    std::function<CNcLocalDataCenter*()> dataCenter;
    // The playback page's record tab, or null.
    std::function<CPlaybackTab*()> playbackTab;
    // The client's message box over the main window.
    std::function<int(const std::string& text, const std::string& caption, uint32_t style)> messageBox;
    // The playback tab's task button: the page comes up on its finished tasks.
    std::function<void()> showFromPlayback;
};

class CSummaryPage : public INcSummarySink {
public:
    explicit CSummaryPage(TSummaryPageHost host);
    ~CSummaryPage() override;
    CSummaryPage(const CSummaryPage&) = delete;
    CSummaryPage& operator=(const CSummaryPage&) = delete;

    // The page's view (its tag in the skin), made once; null for other classes.
    CControlUI* CreateSynopsisControl(const char* cls);
    CVideoSummaryUI* View() const { return m_pSynopsis; }
    TSummaryViewEnv SynopsisViewEnv();
    TSummaryExportEnv SynopsisExportEnv();
    std::function<std::string()> SynopsisFolderChooser(UINT flags);
    std::function<std::string(int)> SynopsisViewEnvAddress();
    // After the skin's first "windowinit": the view, its record playback and the playback tab.
    void InitSynopsisView();
    // The page's option in the caption shows while a synopsis NVR is logged in.
    void OnSynopsisSyncEnd(uint16_t insId) override;
    void OnSynopsisNvrLost(uint16_t insId);
    void OnSynopsisNvrRenamed(uint16_t insId, const std::string& name);
    void ShowSynopsisOption();
    bool PlaySynopsisFolder(const std::string& folder);
    // The player window shows only over the finished page of the synopsis page.
    void ShowSynopsisPlayer(bool on);
    void DetachSynopsisPlayer();
    // The synopsis record playback: its range, its media window and the record area.
    void InitSynopsisRecPlay();
    void BindSynopsisRecHooks(CPlaybackTab* tab);
    CSummaryRecPlay* SynopsisRecPlay() const { return m_pSummaryRec.get(); }

private:
    TSummaryPageHost m_host;
    CVideoSummaryUI* m_pSynopsis = nullptr;  // owned by the main window's controls
    std::shared_ptr<CWndVideoSummaryShow> m_pSummaryShow;
    std::unique_ptr<CSummaryRecPlay> m_pSummaryRec;
    // The handlers find the page here while it lives.
    CNcSinkSlot<INcSummarySink>::Registration m_sinkReg{this};
};
