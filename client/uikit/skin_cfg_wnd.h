// CWndSkinCfg: the pop-up from which the operator picks the background picture of every
// window among six; the choice re-skins all open windows and is kept in the profile.
#pragma once

#include "client/uikit/dialog_base.h"

// How a program's chooser stretches its pictures and where its profile keeps the choice.
struct TSkinCfgStyle {
    const char* corner = "1920,1200,1,1";
    const char* section = "dirirer";
};

class CWndSkinCfg : public CDialogBase {
public:
    // Creates and shows the pop-up at a screen position; it deletes itself when its window
    // is gone.
    CWndSkinCfg(int x, int y, TSkinCfgStyle style = {});
    const char* GetWindowClassName() const override { return "WndSkinCfg"; }
    LPCSTR GetSkinFile() override { return "WndSkinCfg.xml"; }
    void Notify(TNotifyUI& msg) override;
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    int m_nPosX, m_nPosY;
    TSkinCfgStyle m_tStyle;
};
