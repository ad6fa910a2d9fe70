#include "client/uikit/wnd_base.h"

#include <strings.h>

#include "client/uikit/uikit_controls.h"
#include "client/uikit/uikit_host.h"

CWndBase::CWndBase() { UikitRegisterControls(); }

CWndBase::~CWndBase() = default;

void CWndBase::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, !bShow ? SW_HIDE : bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
}

namespace {

// Moves and sizes a window to the work area of a monitor, repainting.
void FillWorkArea(HWND hwnd, HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(monitor, &mi)) return;
    MoveWindow(hwnd, mi.rcWork.left, mi.rcWork.top, mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top,
               TRUE);
}

bool IsPrimary(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    return GetMonitorInfoA(monitor, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}

}  // namespace

LRESULT CWndBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    BOOL bHandled = TRUE;
    LRESULT lRes = 0;
    switch (uMsg) {
        case WM_CREATE:
            lRes = OnCreate(uMsg, wParam, lParam, bHandled);
            if (m_hWnd) {
                CPaintManagerUI::AddLangWindow(m_hWnd);
                CPaintManagerUI::AddSkinWindow(m_hWnd);
            }
            break;
        case WM_DESTROY:
            if (m_hWnd) {
                CPaintManagerUI::RemoveLangWindow(m_hWnd);
                CPaintManagerUI::RemoveSkinWindow(m_hWnd);
            }
            lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SYSCOMMAND: {
            lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
            HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
            if ((wParam & 0xFFF0) == SC_MAXIMIZE && IsWindow(m_hWnd) && IsPrimary(monitor))
                FillWorkArea(m_hWnd, monitor);
            break;
        }
        case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
        case WM_ACTIVATE: lRes = OnActivate(uMsg, wParam, lParam, bHandled); break;
        case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
        case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
        case WM_CLOSE:
            if (!HoldClose(wParam)) lRes = OnClose(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SHOWWINDOW: lRes = OnShowWindow(uMsg, wParam, lParam, bHandled); break;
        case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
        case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
        case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
        case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
        case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
        case WM_NCLBUTTONDBLCLK: lRes = OnNcLButtonDblClk(uMsg, wParam, lParam, bHandled); break;
        case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
        case WM_KEYUP: lRes = OnKeyUp(uMsg, wParam, lParam, bHandled); break;
        case WM_TIMER: lRes = OnTimer(uMsg, wParam, lParam, bHandled); break;
        case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
        case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
        case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
        case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
        case UIMSG_MENU_COMMAND: lRes = OnMenuCommand(uMsg, wParam, lParam, bHandled); break;
        case UIMSG_LANGUAGE_CHANGED: lRes = OnLanguageChanged(uMsg, wParam, lParam, bHandled); break;
        case UIMSG_SKIN_CHANGED: lRes = OnSkinChanged(uMsg, wParam, lParam, bHandled); break;
        case UIMSG_MENU_NOTIFY: lRes = OnMenuNotify(uMsg, wParam, lParam, bHandled); break;
        default: bHandled = FALSE; break;
    }
    if (bHandled) return lRes;
    bHandled = FALSE;
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Inside another of this window's handlers (this WM_CLOSE is the innermost), or while a modal
// window runs over it or over a window it holds (a page's box, a tool window's dialog), the
// close is kept until those handlers have returned and those loops have ended: the modal
// windows are asked to end first, the innermost first, each with its result for a closing
// owner.
bool CWndBase::HoldClose(WPARAM result) {
    const std::vector<CWindowWnd*> modals = ModalsBeforeClose();
    if (HandlerDepth() <= 1 && modals.empty()) return false;
    m_bCloseDue = true;
    m_wCloseDue = result;
    if (!modals.empty()) AwaitModalsBeforeClose();
    for (auto it = modals.rbegin(); it != modals.rend(); ++it) {
        auto* wnd = dynamic_cast<CWndBase*>(*it);
        if (wnd)
            wnd->Close(UINT(wnd->OwnerClosingResult()));
        else
            ::PostMessageA((*it)->GetHWND(), WM_CLOSE, IDCANCEL, 0);
    }
    return true;
}

void CWndBase::PostDueClose() {
    if (!m_bCloseDue || HandlerDepth() > 0 || !ModalsBeforeClose().empty()) return;
    m_bCloseDue = false;
    ::PostMessageA(m_hWnd, WM_CLOSE, m_wCloseDue, 0);
}

void CWndBase::OnHandlersReturned() { PostDueClose(); }

void CWndBase::OnModalsBeforeCloseEnded() { PostDueClose(); }

void CWndBase::OnFinalMessage(HWND) {
    m_PaintManager.RemovePreMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
    m_PaintManager.ReapObjects(m_PaintManager.GetRoot());
}

#define CWNDBASE_NOT_HANDLED(name)                                 \
    LRESULT CWndBase::name(UINT, WPARAM, LPARAM, BOOL& bHandled) { \
        bHandled = FALSE;                                          \
        return 0;                                                  \
    }
CWNDBASE_NOT_HANDLED(OnClose)
CWNDBASE_NOT_HANDLED(OnDestroy)
CWNDBASE_NOT_HANDLED(OnActivate)
CWNDBASE_NOT_HANDLED(OnMouseWheel)
CWNDBASE_NOT_HANDLED(OnKeyDown)
CWNDBASE_NOT_HANDLED(OnKeyUp)
CWNDBASE_NOT_HANDLED(OnKillFocus)
CWNDBASE_NOT_HANDLED(OnSetFocus)
CWNDBASE_NOT_HANDLED(OnLButtonDown)
CWNDBASE_NOT_HANDLED(OnLButtonUp)
CWNDBASE_NOT_HANDLED(OnMouseMove)
CWNDBASE_NOT_HANDLED(OnTimer)
CWNDBASE_NOT_HANDLED(HandleCustomMessage)
CWNDBASE_NOT_HANDLED(OnShowWindow)
CWNDBASE_NOT_HANDLED(OnMenuCommand)
CWNDBASE_NOT_HANDLED(OnMenuNotify)
#undef CWNDBASE_NOT_HANDLED

LRESULT CWndBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (IsIconic(m_hWnd)) bHandled = FALSE;
    return wParam == 0 ? 1 : 0;
}

LRESULT CWndBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
LRESULT CWndBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CWndBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ScreenToClient(m_hWnd, &pt);
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    const RECT& box = m_PaintManager.GetSizeBox();
    if (!IsZoomed(m_hWnd)) {
        if (pt.y < rc.top + box.top) {
            if (!m_bSizable) return HTCLIENT;
            if (pt.x < rc.left + box.left) return HTTOPLEFT;
            if (pt.x > rc.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rc.bottom - box.bottom) {
            if (!m_bSizable) return HTCLIENT;
            if (pt.x < rc.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rc.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rc.left + box.left) return m_bSizable ? HTLEFT : HTCLIENT;
        if (pt.x > rc.right - box.right) return m_bSizable ? HTRIGHT : HTCLIENT;
    }
    const RECT& cap = m_PaintManager.GetCaptionRect();
    if (pt.x >= rc.left + cap.left && pt.x < rc.right - cap.right && pt.y >= cap.top && pt.y < cap.bottom) {
        CControlUI* control = m_PaintManager.FindControl(pt);
        if (control && strcasecmp(control->GetClass(), "ButtonUI") != 0 &&
            strcasecmp(control->GetClass(), "OptionUI") != 0)
            return m_bCaptionDrag ? HTCAPTION : HTCLIENT;
    }
    return HTCLIENT;
}

LRESULT CWndBase::OnNcLButtonDblClk(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    LRESULT r = CallWindowProcA(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
    if (wParam == HTCAPTION && IsZoomed(m_hWnd))
        FillWorkArea(m_hWnd, MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST));
    return r;
}

LRESULT CWndBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    POINT origin{0, 0};
    GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& w = mi.rcWork;
    RECT t{0, 0, 0, 0};
    if (HWND tray = FindWindowA("Shell_TrayWnd", nullptr)) GetWindowRect(tray, &t);
    if (info) {
        if (t.top > 0 || t.left > 0)
            info->ptMaxPosition = POINT{0, 0};
        else if (w.top > 0)
            info->ptMaxPosition = POINT{0, w.top};
        else
            info->ptMaxPosition = POINT{w.left, 0};
        info->ptMaxSize = POINT{w.right - w.left, w.bottom - w.top};
    }
    bHandled = FALSE;
    return 0;
}

LRESULT CWndBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // The toolkit cuts the round corners out of the window's picture when it paints (the
    // window layer has no regions); the manager then lays the controls out for the new size.
    bHandled = FALSE;
    return 0;
}

bool CWndBase::OnCaptionButton(const char* name, ECaptionSwap swap) {
    if (!name) return false;
    if (strcasecmp(name, "minbtn") == 0) {
        ::SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    }
    const bool max = strcasecmp(name, "maxbtn") == 0;
    if (!max && strcasecmp(name, "restorebtn") != 0) return false;
    ::SendMessageA(m_hWnd, WM_SYSCOMMAND, max ? SC_MAXIMIZE : SC_RESTORE, 0);
    if (swap == ECaptionSwap::kBoth)
        if (CControlUI* c = m_PaintManager.FindControl("maxbtn")) c->SetVisible(!max);
    if (swap != ECaptionSwap::kNone)
        if (CControlUI* c = m_PaintManager.FindControl("restorebtn")) c->SetVisible(max);
    return true;
}

LRESULT CWndBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
    LRESULT r = CallWindowProcA(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
    if ((wParam & 0xFFF0) == SC_MAXIMIZE && IsWindow(m_hWnd)) {
        HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
        if (!IsPrimary(monitor)) FillWorkArea(m_hWnd, monitor);
    }
    return r;
}

LRESULT CWndBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_FRAMECHANGED);
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    CPaintManagerUI::SetResourcePath(GetSkinFolder());
    CDialogBuilder builder;
    CControlUI* root = nullptr;
    LPCSTR skin = GetSkinFile();
    if (!skin || IS_INTRESOURCE(skin))
        UikitLogError("%s: skin %u is a number, not a file of the skin folder (see skin_files.h)\n",
                      GetWindowClassName(), unsigned(ULONG_PTR(skin)));
    else
        root = builder.Create(skin, "XML", this, &m_PaintManager);
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    ApplySkinBackground();
    InitWindow();
    return 0;
}

LRESULT CWndBase::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    bHandled = FALSE;
    return 0;
}

LRESULT CWndBase::OnSkinChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ApplySkinBackground();
    bHandled = FALSE;
    return 0;
}

CDuiString CWndBase::GetSkinFolder() { return CPaintManagerUI::GetInstancePath() + "skin/"; }

LRESULT CWndBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        // A child window is a part of the window it sits in (a page of the main window, a
        // pane's body): Escape is taken and leaves it standing.
        if (!m_hWnd || !(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_CHILD)) Close(IDOK);
        return 1;
    }
    return 0;
}

LRESULT CWndBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return ResponseDefaultKeyEvent(wParam);
    return 0;
}

CControlUI* CWndBase::CreateControl(const char*) { return nullptr; }

void CWndBase::ApplySkinBackground() {
    CControlUI* bk = m_PaintManager.FindControl("_Skin_Bk_Control_");
    const char* image = CPaintManagerUI::GetSkinImage();
    if (!bk || !image || !*image || strcmp(image, bk->GetBkImage()) == 0) return;
    bk->SetBkImage(image);
    bk->Invalidate();
}

bool CWndBase::EmulateDoubleClick(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg != WM_LBUTTONDOWN || !UikitHost().embeddedRun || !UikitHost().embeddedRun()) return false;
    DWORD now = GetTickCount();
    if (!m_bClickPending) {
        m_bClickPending = true;
        m_dwFirstClickTick = now;
        UikitLogInfo("CheckClick = %d, tick = %ld\n", 1, long(now));
        return false;
    }
    m_bClickPending = false;
    DWORD elapsed = now - m_dwFirstClickTick;
    m_dwFirstClickTick = 0;
    UikitLogInfo("CheckClick = %d, tick = %ld\n", 0, 0L);
    if (elapsed >= 1 && elapsed <= 499) {
        UikitLogInfo("OCX DBClick tick = %ld, Elapse = %d\n", long(now), int(elapsed));
        ::PostMessageA(m_hWnd, WM_LBUTTONDBLCLK, wParam, lParam);
        return true;
    }
    return false;
}
