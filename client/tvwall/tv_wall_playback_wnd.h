// The TV-wall playback window: plays a recording of one of the wall NVR's cameras on a decoder
// output. It lists the NVR's cameras, shows a month calendar coloured by the days that hold
// recordings, the record time scale of the shown day and the play bar; the NVR decodes and
// shows the recording, the window only sends requests and shows progress. The state of a
// playback lives in the main window's record-play task; the window shows one task at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_play_ctrl.h"
#include "client/uikit/dialog_base.h"

class CTvWallRecScaleUI;
class CPlaybackListUI;

struct TTvWallCamera {
    uint8_t byNo = 0, byDev = 0, byChn = 0;
    bool bOnline = false;
    std::string strName;
};

class CNCLibData;
// The NVR's encoder channels in channel-number order, up to its model's capacity: each with
// its number within the NVR (the list's "%.2d" label), its device and its index in the device.
std::vector<TTvWallCamera> TvWallCamerasOf(const CNCLibData& lib);

// What the window reads of the main window besides the play environment.
struct TTvWallPlaybackEnv {
    TTvWallPlayEnv play;
    std::function<std::string(uint8_t nvr)> fnNvrName;
    // The NVR's encoder channels by channel number, up to its model's capacity; empty when the
    // NVR is not present.
    std::function<std::vector<TTvWallCamera>(uint8_t nvr)> fnCameras;
    // The playback setting "PlaybackEventShow": the event kinds the scale marks.
    std::function<uint32_t()> fnEventShow;
    // A wheel zoom of the window's scale: the playback tab's scale of the task's number follows.
    std::function<void(int task, int zoom, uint32_t start)> fnScaleView;
};

class CTvWallPlaybackWnd : public CDialogBase, public ITvWallPlayView {
public:
    static constexpr UINT kErrorTipTimer = 66;

    CTvWallPlaybackWnd(TTvWallPlaybackEnv env, uint8_t nvr, int task, std::function<void()> closed);
    const char* GetWindowClassName() const override { return "TvWallPlaybackWnd"; }
    LPCSTR GetSkinFile() override { return "TvWallPlaybackWnd.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Re-targets the open window to another task (its output written into the task).
    void ShowForTask(uint8_t nvr, int task, uint8_t decDev, uint8_t decChn);
    void ShowErrorTip(uint8_t nvr, int task, const std::string& text, bool show);
    CTvWallPlayCtrl& Ctrl() { return m_ctrl; }

    // ITvWallPlayView
    void UpdateDateIndex() override;
    void ResetScale() override;
    void SetScaleStart(uint32_t t) override;
    void SetScaleCurTime(uint32_t t, bool force) override;
    uint32_t ScaleProgressTime() override;
    void UpdateCameraListIcons(uint8_t nvr) override;
    void ShowPlayControls(int state) override;
    void SetCameraText(const std::string& text) override;
    void SetDateText(const std::string& text) override;
    void SetTimeText(const std::string& text) override;

private:
    void OnFirstShow();
    void FillCameraList();
    void InitCalendar();
    void OnCameraActivated(CControlUI* row);
    void OnCameraClicked(TNotifyUI& msg);
    void OnClick(const std::string& name, CControlUI* sender);
    void OnScaleNotify(TNotifyUI& msg);
    void ShowTimeTip(uint32_t t, int x, int top);
    CControlUI* Find(const char* name) const;
    CTvWallRecScaleUI* Scale() const;
    CPlaybackListUI* CameraList() const;
    TRecPlayTaskInfo* CurTask() const { return m_ctrl.TaskInfo(m_ctrl.Task()); }
    void SetShown(const char* name, bool shown);

    TTvWallPlaybackEnv m_tEnv;
    CTvWallPlayCtrl m_ctrl;
    std::function<void()> m_fnClosed;
};
