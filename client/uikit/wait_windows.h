// Small wait windows: the modal "please wait" dialog that closes itself after 30 seconds,
// and the semi-transparent floating wait animation laid over an area of the main window.
#pragma once

#include "client/uikit/wnd_base.h"
#include "client/uikit/skin_files.h"

class CWaitInfoWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "CWaitInfoWnd"; }
    LPCSTR GetSkinFile() override { return "waitinfo.xml"; }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    static constexpr UINT kCloseTimer = 100;
    static constexpr UINT kCloseAfterMs = 30000;
};

// 1 when the wait dialog ran and closed; 0 at once when one is already open.
int ShowWaitInfo();
void CloseWaitInfo();
CWaitInfoWnd* CurrentWaitInfo();

class CWndFloatWait : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "WndFloatWait"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinFloatWait>(); }
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return wParam == VK_ESCAPE ? 1 : 0; }
    void OnFinalMessage(HWND hWnd) override;
    void Hide();

    BOOL m_bShowing = FALSE;
    int m_nMode = 0;
    CControlUI* m_pAnimation = nullptr;

    static constexpr UINT kHideTimer = 1, kFrameTimer = 2;
};

// The animation's frame, shared by every floating wait window.
extern int g_nFloatWaitFrame;

// Shows the window over the main window's "content_area" (mode 3) or "MonitorBody".
int PlaceFloatWait(int mode, CWndFloatWait* wnd);

// Makes a window layered with a constant alpha.
void MakeWindowTranslucent(HWND hwnd, BYTE alpha);
