// The small floating window of a map camera: its caption names the NVR and the channel, its
// body plays the camera's live video. It follows the data manager: it closes when the map is
// left, the camera removed or its device gone, and restarts the video of a replaced device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/emap/emap_video_env.h"
#include "client/uikit/subject.h"
#include "client/uikit/dialog_base.h"

class CEMapVideoPlayerUI;
class CLabelUI;
class CNCDataEMapManagerEx;

class CEMapCameraInfoUI : public CDialogBase, public CObserver {
public:
    static constexpr UINT kTimerFlash = 2, kTimerDeviceGone = 3;
    static constexpr UINT kFlashMs = 100, kDeviceGoneMs = 1000;
    static constexpr int kWidth = 400, kHeight = 330;
    // NVRs from this version up to 12812 take every map video as view 3.
    static constexpr uint16_t kSharedViewFrom = 5120, kSharedViewTo = 12812, kSharedView = 3;

    // `closed` is called with the camera key and the window when the window is gone (the map
    // body forgets it).
    using TClosed = std::function<void(uint32_t key, CEMapCameraInfoUI* wnd)>;
    CEMapCameraInfoUI(CNCDataEMapManagerEx* manager, TEMapVideoEnv env, TClosed closed);
    // The opener goes first: nobody is told of the close.
    void ForgetCreator() { m_fnClosed = nullptr; }
    ~CEMapCameraInfoUI() override;
    const char* GetWindowClassName() const override { return "EmapPlayWnd"; }
    LPCSTR GetSkinFile() override { return "EMapCameraInfo.xml"; }
    CControlUI* CreateControl(const char* cls) override;
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t value2) override;

    // Opens the window for a camera as a pop-up of `owner` at a screen point.
    bool Open(HWND owner, uint32_t cameraKey, int playWndId, POINT anchor);
    void Close();
    // The attention shake of a window asked for again.
    void Flash();

    bool FindControls();
    void ShowCamera();
    void FillTexts();
    void StartVideo();
    void SetCaption();
    void OnTimer(UINT id);

    int PlayWndId() const { return m_nPlayWndId; }
    uint32_t CameraKey() const { return m_dwCameraKey; }
    CEMapVideoPlayerUI* Player() const { return m_pPlayer; }
    const std::string& Caption() const { return m_sCaption; }

private:
    uint8_t Local() const { return uint8_t(m_dwCameraKey >> 16); }
    uint8_t Dev() const { return uint8_t(m_dwCameraKey >> 8); }
    uint8_t Chn() const { return uint8_t(m_dwCameraKey); }
    int Ins() const;
    void SetSelected(bool on);
    // The top-most rule of the client's screens, and the window kept inside the work area
    // of its nearest monitor.
    void KeepOnScreen();

    CNCDataEMapManagerEx* m_pData;
    TEMapVideoEnv m_env;
    TClosed m_fnClosed;
    CEMapVideoPlayerUI* m_pPlayer = nullptr;
    CLabelUI* m_pCaption = nullptr;
    bool m_bFound = false;
    int m_nPlayWndId = -1;
    uint32_t m_dwCameraKey = 0, m_dwClosedKey = 0;
    POINT m_ptAnchor{};
    std::string m_sNvrName, m_sChnName, m_sCaption;
    int m_nFlash = 0;
    bool m_bAttached = false;
};
