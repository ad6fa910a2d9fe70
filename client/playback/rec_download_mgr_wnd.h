// The download manager window: every record download of the client with its camera,
// range, state, progress bar and the buttons to open the finished file in the local player
// or remove the task. It keeps no task data of its own; its rows are views of the tab's
// download list, bound by task id, and it is refreshed whenever a task moves.
#pragma once

#include <string>

#include "client/playback/playback_tab.h"
#include "client/uikit/wnd_base.h"

class CRecPlaybackDownloadMgrWnd : public CWndBase {
public:
    explicit CRecPlaybackDownloadMgrWnd(CPlaybackTab* tab) : m_pTab(tab) {}
    ~CRecPlaybackDownloadMgrWnd() override;
    const char* GetWindowClassName() const override { return "PlaybackDownloadMgrWnd"; }
    LPCSTR GetSkinFile() override { return "PlaybackDownloadMgrWnd.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;

    // Rebuilds the task rows from the tab's download list.
    void OnDownloadProgress(uint32_t taskId);
    // Opens a finished task's file in the local player beside the program; false when the
    // task is not finished or the player could not be started.
    bool OpenTaskFile(uint32_t taskId);
    void RemoveTask(uint32_t taskId);
    // The folder of the local player (the program's own folder by default).
    std::string m_strPlayerDir;
    bool m_bEmbeddedRun = false;

private:
    CPlaybackTab* m_pTab;
};

// Starts `program` with exactly the given arguments (no shell, no splitting); false when it
// could not be started.
bool SpawnWithArguments(const std::string& program, const std::vector<std::string>& args);
