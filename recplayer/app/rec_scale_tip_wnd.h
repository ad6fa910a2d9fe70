// The small window over the backup scale that shows the time under the mouse, or under the
// bar while it is dragged ("hh:mm:ss" in local time).
#pragma once

#include <cstdint>

#include "client/uikit/wnd_base.h"

namespace localplayer {

class CRecScaleTimeTipWnd : public CWndBase {
public:
    static constexpr int kWidth = 66, kHeight = 20;
    const char* GetWindowClassName() const override { return "RecScaleTipWnd"; }
    LPCSTR GetSkinFile() override { return "RecScaleTipWnd.xml"; }
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    void Notify(TNotifyUI&) override {}
    void OnFinalMessage(HWND hWnd) override;

    // Shows `time` centred over x with its bottom at y (the frame's client coordinates).
    void ShowTime(uint32_t time, int x, int y);
    void Hide();
};

}  // namespace localplayer
