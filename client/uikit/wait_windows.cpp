#include "client/uikit/wait_windows.h"

#include <cstdio>

#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

namespace {
CWaitInfoWnd* g_pWaitInfoWnd = nullptr;
}

int g_nFloatWaitFrame = 0;

CWaitInfoWnd* CurrentWaitInfo() { return g_pWaitInfoWnd; }

LRESULT CWaitInfoWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_TIMER && wParam == kCloseTimer) {
        ::KillTimer(m_hWnd, kCloseTimer);
        CloseWaitInfo();
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

int ShowWaitInfo() {
    if (g_pWaitInfoWnd && IsWindow(g_pWaitInfoWnd->GetHWND())) return 0;
    delete g_pWaitInfoWnd;
    g_pWaitInfoWnd = new CWaitInfoWnd;
    HWND main = UikitMainWindow();
    CWaitInfoWnd* wnd = g_pWaitInfoWnd;
    if (!wnd->Create(main, "", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0,
                     0, 0))
        return 0;
    if (main) {
        // Centred in the main window and kept inside it.
        RECT o{}, s{};
        GetWindowRect(main, &o);
        GetWindowRect(*wnd, &s);
        int w = s.right - s.left, h = s.bottom - s.top;
        int x = std::max<int>(o.left, std::min<int>((o.left + o.right - w) / 2, o.right - w));
        int y = std::max<int>(o.top, std::min<int>((o.top + o.bottom - h) / 2, o.bottom - h));
        SetWindowPos(*wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetTimer(*wnd, CWaitInfoWnd::kCloseTimer, CWaitInfoWnd::kCloseAfterMs, nullptr);
    wnd->ShowModal();
    return 1;
}

void CloseWaitInfo() {
    if (!g_pWaitInfoWnd || !IsWindow(g_pWaitInfoWnd->GetHWND())) return;
    ::KillTimer(*g_pWaitInfoWnd, CWaitInfoWnd::kCloseTimer);
    ::PostMessageA(*g_pWaitInfoWnd, WM_CLOSE, 0, 0);
}

void MakeWindowTranslucent(HWND hwnd, BYTE alpha) {
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd, 0, alpha, LWA_ALPHA);
}

void CWndFloatWait::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        MakeWindowTranslucent(m_hWnd, 180);
        m_pAnimation = m_PaintManager.FindControl("label_animation_wait");
    }
}

LRESULT CWndFloatWait::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_TIMER && wParam == kFrameTimer) {
        if (m_pAnimation) {
            char image[64];
            snprintf(image, sizeof image, "res='%d' restype='png'", 637 + g_nFloatWaitFrame);
            m_pAnimation->SetAttribute("bkimage", image);
        }
        g_nFloatWaitFrame = g_nFloatWaitFrame >= 7 ? 0 : g_nFloatWaitFrame + 1;
    } else if (uMsg == WM_TIMER && wParam == kHideTimer) {
        if (m_nMode == 1 || m_nMode == 2) {
            if (HWND main = UikitMainWindow()) EnableWindow(main, TRUE);
            Hide();
        } else if (m_nMode != 3) {
            Hide();
        }
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CWndFloatWait::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}

void CWndFloatWait::Hide() {
    if (!m_bShowing) return;
    ::KillTimer(m_hWnd, kHideTimer);
    ::KillTimer(m_hWnd, kFrameTimer);
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_bShowing = FALSE;
}

int PlaceFloatWait(int mode, CWndFloatWait* wnd) {
    HWND main = UikitMainWindow();
    if (!main || !IsWindow(main) || !wnd || !IsWindow(wnd->GetHWND())) return 0;
    CPaintManagerUI* pm = CPaintManagerUI::FromWindow(main);
    if (!pm) return 0;
    if (mode == 3) {
        if (CControlUI* bk = wnd->m_PaintManager.FindControl("wait_bk")) {
            bk->SetBkColor(0);
            bk->Invalidate();
        }
    }
    CControlUI* target = pm->FindControl(mode == 3 ? "content_area" : "MonitorBody");
    if (!target) return 0;
    RECT rc = target->GetPos();
    POINT tl{rc.left, rc.top};
    ClientToScreen(main, &tl);
    SetWindowPos(*wnd, nullptr, tl.x, tl.y, rc.right - rc.left, rc.bottom - rc.top, SWP_NOACTIVATE | SWP_NOZORDER);
    if (!IsWindowVisible(*wnd)) {
        BringWindowToTop(*wnd);
        ::ShowWindow(*wnd, SW_SHOWNOACTIVATE);
        UpdateWindow(*wnd);
    }
    wnd->m_nMode = mode;
    ::SetTimer(*wnd, CWndFloatWait::kHideTimer, 2000, nullptr);
    ::SetTimer(*wnd, CWndFloatWait::kFrameTimer, 50, nullptr);
    wnd->m_bShowing = TRUE;
    return 1;
}
