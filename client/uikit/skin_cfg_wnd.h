// CWndSkinCfg: the pop-up from which the operator picks the background picture of every
// window among six; the choice re-skins all open windows and is kept in the profile.
#pragma once

#include "client/uikit/wnd_base.h"

class CWndSkinCfg : public CWndBase {
public:
    // Creates and shows the pop-up at a screen position; it deletes itself when its window
    // is gone.
    CWndSkinCfg(int x, int y);
    const char* GetWindowClassName() const override { return "WndSkinCfg"; }
    LPCSTR GetSkinFile() override { return "WndSkinCfg.xml"; }
    void Notify(TNotifyUI& msg) override;
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    int m_nPosX, m_nPosY;
};
