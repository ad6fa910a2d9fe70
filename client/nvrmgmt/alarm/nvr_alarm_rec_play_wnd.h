// CNVRAlarmRecPlayWnd: the recordings of one history alarm. It lists the alarm's known
// cameras, plays the first one around the alarm's time in the playback tab's alarm pane and
// mirrors that pane: play buttons, progress, volume and a tip line. The pane's state, its
// requests and its decoding belong to the playback tab; the window reaches them through its
// opener. CNvrAlarmPlayPaneUI places the pane's media window over its rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/nvrmgmt/alarm/nvr_alarm_env.h"
#include "client/nvrmgmt/alarm/nvr_alarm_rec_play.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/container.h"
#include "compat/uitk/list.h"

class CNVRAlarmRecPlayWnd;

// What the alarm pane shows now.
struct TAlarmRecPaneView {
    uint8_t byState = kPaneEmpty;
    int nPlayType = 0;
    int nStep = 50;
    bool bMute = false;
    uint8_t byVolume = 0;
    bool bSharpen = false;
    int nVideoW = 0, nVideoH = 0;
    // The pane's records inside the alarm's window: recorded and played seconds.
    bool bInWindow = false;
    uint32_t dwTotal = 0, dwPosition = 0;
};

enum class EAlarmPaneCmd { Play, Stop, Slower, Faster, Snapshot, Sharpen, Mute };

// What the play window asks of its opener.
struct TNvrAlarmRecPlayEnv {
    std::function<std::vector<TAlarmChannel>(uint8_t insId)> channels;
    std::function<TAlarmRecPaneView()> pane;
    // Plays a camera of the alarm in the alarm pane (its records around the alarm's time).
    std::function<void(uint8_t insId, uint8_t devId, uint8_t chnId, const uint8_t* alarm)> playCamera;
    std::function<void(EAlarmPaneCmd)> command;
    std::function<void(uint32_t seconds)> seek;
    std::function<void(uint8_t volume)> setVolume;
    // The pane's media window, made a child of the play window and bound to the alarm pane;
    // `relayout` places it again when the video's size changes.
    std::function<HWND(HWND parent, std::function<void()> relayout)> attachMedia;
    std::function<void(CNVRAlarmRecPlayWnd*)> closed;
};

class CNvrAlarmPlayPaneUI : public CHorizontalLayoutUI {
public:
    using PaneFn = std::function<TAlarmRecPaneView()>;
    const char* GetClass() const override { return "NvrAlarmPlayPaneUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void UpdateMediaWndPos();

    HWND m_pMediaWnd = nullptr;  // not owned
    PaneFn m_fnPane;
};

class CNVRAlarmRecPlayWnd : public CDialogBase, public IListCallbackUI {
public:
    static constexpr UINT kTimerTip = 24, kTipMs = 5000;
    static constexpr size_t kAlarmLen = 797;

    explicit CNVRAlarmRecPlayWnd(TNvrAlarmRecPlayEnv env);

    const char* GetWindowClassName() const override { return "NVRAlarmRecPlayWnd"; }
    LPCSTR GetSkinFile() override { return "NVRAlarmRecPlayWnd.xml"; }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;

    void UpdateControls();
    void UpdateProgress();
    void ShowTip(uint8_t insId, const std::string& text, bool show);
    void CloseWindow();
    void SwitchCamera(uint32_t tag);
    void FillCameraList();
    void PlayFirstCamera();

    uint8_t m_byNvrInsId = 0;
    uint8_t m_tAlarm[kAlarmLen] = {};
    BOOL m_bSliderDragging = 0;

private:
    const TAlarmChannel* ChannelOf(uint32_t tag);
    void PlaceMediaWnd();
    std::string SpeedText(const TAlarmRecPaneView& v) const;
    void ShowCameraName(const std::string& speed);
    void OnProgressChanged();
    void OnVolumeChanged();

    TNvrAlarmRecPlayEnv m_env;
    std::vector<TAlarmRecCamera> m_vCameras;
    std::vector<TAlarmChannel> m_vChannels;
    uint32_t m_dwPlayingTag = 0;
    std::string m_strItemText;
};
