// CMonitorWndNvrBroadcast: the volume of the audio the client broadcasts to one NVR. The
// slider is enabled only while audio is sent to that NVR; moving it sets the NVR's
// broadcast volume and the running encoder's.
#pragma once

#include <cstdint>

#include "client/uikit/dialog_base.h"
#include "client/uikit/skin_files.h"

class IBroadcastEnv {
public:
    virtual ~IBroadcastEnv() = default;
    // The NVR's talk state (2 while audio is sent to it), -1 without NVR object.
    virtual int TalkState(uint16_t ins) = 0;
    // The running broadcast encoder's volume; false without an active encoder.
    virtual bool EncoderVolume(uint16_t ins, int* volume) = 0;
    // SetNvrBroadcastVolume of the owning monitor window.
    virtual void SetBroadcastVolume(uint16_t ins, int volume) = 0;
    // The window is gone: the owner forgets its pointer.
    virtual void OnBroadcastWndClosed() = 0;
};

class CMonitorWndNvrBroadcast : public CDialogBase {
public:
    CMonitorWndNvrBroadcast(uint16_t ins, IBroadcastEnv* owner) : m_wIns(ins), m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "MonitorWndNvrBroadcast"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinNvrBroadcast>(); }
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    // Enabled exactly when `disable` is false; enabling takes the encoder's volume.
    void EnableVolume(bool disable);

private:
    void OnWindowInit();
    void ShowValue();

    uint16_t m_wIns;
    IBroadcastEnv* m_pOwner;
    CSliderUI* m_pSlider = nullptr;
    CControlUI* m_pValue = nullptr;
};
