// The TV-wall page of the main window: its sixteen record-play tasks, the playback window it
// opens for a pane's task, the NVR's record replies of those tasks, and the scheme and
// channel roll windows of the wall NVR. The page reaches the
// window that holds it only through ITvWallPageFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

class CControlUI;
class CMonitorListUI;
class CNcLocalDataCenter;
class CNcNvrData;
class CPlaybackTab;
class CTVWallBodyUI;
class CTvWallChnRollWnd;
class CTvWallPlaybackWnd;
class CTvWallRecReplies;
class CTvWallSchemeRollWnd;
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
    // The page's body, or null before the skin made it.
    virtual CTVWallBodyUI* TvWallBodyUI() = 0;
    // The wall NVR (the one the page's tree chose), or null.
    virtual CNcNvrData* TvWallNvr() const = 0;
    // The box text of a wall that is busy with another operator.
    virtual std::string TvWallBusyText() = 0;
    // The key of the running scheme, 0 when none runs.
    virtual uint32_t GetCurTvWallSchemeKey() = 0;
    // The wall NVR's schemes changed: the scheme list loads them again.
    virtual void OnTvWallSchemeLoadNtf() = 0;
    // The page's tree: the window's controls, its data centre and web mode, and the wall NVR
    // given up when its subtree goes.
    virtual CControlUI* TvWallFindControl(const char* name) = 0;
    virtual CNcLocalDataCenter* TvWallDataCenter() = 0;
    virtual bool TvWallWebMode() = 0;
    virtual void ClearTvWallNvr(uint16_t insId) = 0;
};

class CTvWallPage {
public:
    explicit CTvWallPage(ITvWallPageFrame* frame) : m_pFrame(frame) {}
    CTvWallPage(const CTvWallPage&) = delete;
    CTvWallPage& operator=(const CTvWallPage&) = delete;

    TRecPlayTaskInfo* TvWallPlayTask(int task);
    int FreeRecPlayTask();
    TTvWallPlaybackEnv TvWallPlaybackEnv();
    void ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev);
    void StopTvWallPlayback(int task);
    CTvWallPlaybackWnd* PlaybackWnd() const { return m_pTvWallPlaybackWnd; }
    // True when the record reply belonged to a play task of the wall.
    bool OnTvWallRecordMsg(UINT msg, WPARAM wParam, LPARAM lParam);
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
    void RebuildTvWallNvrTree(uint16_t insId);
    void RebuildNvrDevTree(uint16_t insId);
    void BuildTvWallDecSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded);
    void BuildTvWallEncSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded);
    bool FindTvWallNvrItem(uint16_t insId, CNcNvrData** nvr, TDevTreeNode** node);
    void RemoveTvWallNvr(uint16_t insId);
    void RefreshTvWallDecGroup(uint16_t insId);
    void RefreshTvWallEncGroup(uint16_t insId);
    void OnTvWallDevItemExpand(TNotifyUI& msg);

private:
    void RefreshTvWallGroup(uint16_t insId, bool decoders);

    ITvWallPageFrame* m_pFrame;
    std::shared_ptr<std::vector<TRecPlayTaskInfo>> m_pTvWallPlayTasks;
    CTvWallPlaybackWnd* m_pTvWallPlaybackWnd = nullptr;
    std::shared_ptr<CTvWallRecReplies> m_pTvWallReplies;
    CTvWallSchemeRollWnd* m_pTvWallSchemeRollWnd = nullptr;
    CTvWallChnRollWnd* m_pTvWallChnRollWnd = nullptr;
};

// The icon number of a camera channel in the TV-wall tree.
int TvWallEncIcon(bool online, bool right, bool recording, bool virtualCam);
