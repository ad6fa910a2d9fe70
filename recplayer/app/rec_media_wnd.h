// The player's picture window: the decoder draws the played file into it; it tells the
// picture's size when the decoder reports a new one, shows the open error with its icon,
// and a double click or Escape enters or leaves full screen.
#pragma once

#include <functional>

#include "client/uikit/wnd_base.h"

namespace localplayer {

class CRecMediaWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "PlayerMediaWnd"; }
    LPCSTR GetSkinFile() override { return "PlayerMediaWnd.xml"; }
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return FALSE; }

    void ShowErrorText(const char* text);
    void ResetTips();
    void ShowBackground(bool show);
    bool IsTipShown();

    // The picture's size from the decoder (352 x 288 when it tells none).
    std::function<void(int width, int height)> m_fnPictureSize;
    // The other vendor's player library tells a new picture size (it is asked for it).
    std::function<void()> m_fnEncChange;
    std::function<void()> m_fnDoubleClick;
    // The window painted its background: a picture that is not drawn again by itself (a
    // paused one) is put back over it.
    std::function<void()> m_fnPainted;
    std::function<void()> m_fnEscape;

private:
    void Show(const char* name, bool show);
};

}  // namespace localplayer
