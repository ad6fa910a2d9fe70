#include "client/uikit/skin_cfg_wnd.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

CWndSkinCfg::CWndSkinCfg(int x, int y, TSkinCfgStyle style) : m_nPosX(x), m_nPosY(y), m_tStyle(style) {
    Create(nullptr, "", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
    if (IsWindow(m_hWnd)) ShowWindow(true, true);
}

void CWndSkinCfg::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        SIZE sz = m_PaintManager.GetInitSize();
        // Opened beside a button near the screen's edge (a maximised window), the pop-up is
        // moved back inside the work area of the screen it opens on.
        int x = m_nPosX, y = m_nPosY;
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoA(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi)) {
            const RECT& work = mi.rcWork;
            if (x + sz.cx > work.right) x = work.right - sz.cx;
            if (y + sz.cy > work.bottom) y = work.bottom - sz.cy;
            if (x < work.left) x = work.left;
            if (y < work.top) y = work.top;
        }
        SetWindowPos(m_hWnd, nullptr, x, y, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOREDRAW);
        // The pop-up shown takes the keyboard focus, so that a press on any other window
        // (its caption included) takes it away and closes the pop-up.
        ::SetFocus(m_hWnd);
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    CDuiString name = msg.pSender->GetName();
    if (strcasecmp(name, "closebtn") == 0 || strcasecmp(name, "Cancel") == 0) {
        CloseWith(2);
        return;
    }
    static const char* const kChoices[] = {"bg0", "bg1", "bg2", "bg3", "bg4", "bg5"};
    for (const char* choice : kChoices) {
        if (strcasecmp(name, choice) != 0) continue;
        const char* current = CPaintManagerUI::GetSkinImage();
        if (current && strstr(current, choice)) return;
        char image[96];
        snprintf(image, sizeof image, "file='%s.jpg' corner='%s'", choice, m_tStyle.corner);
        CPaintManagerUI::SetSkinImage(image);
        if (UikitHost().writeProfile) UikitHost().writeProfile(m_tStyle.section, "bkimage", image);
        return;
    }
}

LRESULT CWndSkinCfg::OnKillFocus(UINT, WPARAM, LPARAM, BOOL&) {
    CloseWith(1);
    return 0;
}

void CWndSkinCfg::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}
