// CWndMonitorCallVolume: the small capture-volume slider of a voice call, shown above the
// calling pane's call button. One per monitor window, created hidden with it; it belongs to
// the call of one play window at a time.
#pragma once

#include "client/uikit/wnd_base.h"
#include "client/uikit/skin_files.h"

class CPaneVoiceCall;

class CWndMonitorCallVolume : public CWndBase {
public:
    ~CWndMonitorCallVolume() override;
    const char* GetWindowClassName() const override { return "WndMonitorCallVolume"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinCallVolume>(); }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    // A hidden child of the monitor window.
    HWND Create(HWND monitor);

    void SetOwner(CPaneVoiceCall* call) { m_pOwner = call; }
    CPaneVoiceCall* Owner() const { return m_pOwner; }
    // Shows a value without changing the call.
    void SetVolume(int value);
    // Over the pane (client coordinates of the monitor window): 200 from its left, 51 above
    // its bottom, 120 x 20, without activation.
    void PlaceOverPane(const RECT& pane);

private:
    void ShowValue(int value);

    CPaneVoiceCall* m_pOwner = nullptr;
    class CSliderUI* m_pSlider = nullptr;
    CControlUI* m_pValue = nullptr;
};
