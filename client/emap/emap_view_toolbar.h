// The tool bar under a map camera's live video: click-to-zoom, the voice call with its
// volume, and the sound with the playing volume; it drives the camera's play window.
#pragma once

#include <cstdint>

#include "client/uikit/wnd_base.h"

class CButtonUI;
class CSliderUI;
class CEMapMediaCtrlUI;
class CEMapVideoPlayerUI;
class CNCDataEMapManagerEx;

class CEMapViewToolbarUI : public CWndBase {
public:
    static constexpr int kHeight = 20;

    CEMapViewToolbarUI(CEMapVideoPlayerUI* owner, CNCDataEMapManagerEx* manager)
        : m_pOwner(owner), m_pManager(manager) {}
    const char* GetWindowClassName() const override { return "VideoToolbar"; }
    LPCSTR GetSkinFile() override { return "EMapViewToolbar.xml"; }
    // The owner frees the object.
    void OnFinalMessage(HWND) override {}
    void InitWindow() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    void Notify(TNotifyUI& msg) override;

    int BindControls();
    void InitButtons();
    void AttachMediaWindow(CEMapMediaCtrlUI* play);
    void UpdateButtons();

    bool ShowsMute() const { return m_bMute != 0; }
    bool ShowsClickZoom() const { return m_bClickZoom != 0; }
    int PlayVolume() const { return m_nPlayVolume; }
    int TalkVolume() const { return m_nTalkVolume; }

private:
    void MakeActive();
    void OnSlider(CControlUI* sender);
    void OnStretchClick();
    void OnCallClick();
    void OnSoundClick();

    CButtonUI *m_pStretch = nullptr, *m_pCall = nullptr, *m_pSound = nullptr;
    CSliderUI *m_pTalkSlider = nullptr, *m_pPlaySlider = nullptr;
    int m_nTalkVolume = 0, m_nPlayVolume = 0;
    uint32_t m_bMute = 0, m_bClickZoom = 0, m_bCalling = 0;
    CEMapMediaCtrlUI* m_pPlay = nullptr;
    CEMapVideoPlayerUI* m_pOwner;
    CNCDataEMapManagerEx* m_pManager;
    uint32_t m_bBound = 0;
};
