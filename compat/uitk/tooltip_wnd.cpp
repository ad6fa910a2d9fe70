#include "compat/uitk/tooltip_wnd.h"

#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_automation.h"

namespace {

const char kClassName[] = "tooltips_class32";
const DWORD kBack = 0xFFFFFFE1, kFrame = 0xFF767676, kTextColor = 0xFF000000;
const int kPadX = 4, kPadY = 2;

}  // namespace

CToolTipWnd::~CToolTipWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CToolTipWnd::Show(HWND owner, HFONT font, const std::u32string& text, const RECT& rc) {
    if (text.empty() || !font || !owner) {
        Hide();
        return false;
    }
    if (!m_hWnd || !IsWindow(m_hWnd)) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = WndProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = kClassName;
            registered = RegisterClassA(&wc) != 0;
        }
        m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, 1, 1, owner, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        if (!m_hWnd) return false;
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, LONG_PTR(this));
    }
    m_font = font;
    m_text = text;
    POINT at{rc.left, rc.bottom + 2};
    ClientToScreen(owner, &at);
    int w = font->Measure(text) + 2 * kPadX + 2, h = font->Height() + 2 * kPadY + 2;
    SetWindowPos(m_hWnd, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    Paint();
    return true;
}

void CToolTipWnd::Hide() {
    if (m_hWnd && IsWindow(m_hWnd) && IsWindowVisible(m_hWnd)) ShowWindow(m_hWnd, SW_HIDE);
}

bool CToolTipWnd::IsShown() const { return m_hWnd && IsWindow(m_hWnd) && IsWindowVisible(m_hWnd); }

void CToolTipWnd::Paint() {
    corvane::win32::SurfaceLock lock;
    if (!m_hWnd || !corvane::win32::LockWindowSurface(m_hWnd, &lock)) return;
    CUiCanvas canvas{lock.pixels, lock.width, lock.height, lock.pitch, RECT{0, 0, lock.width, lock.height}};
    RECT all{0, 0, lock.width, lock.height};
    CRenderEngine::DrawColor(&canvas, all, kBack);
    CRenderEngine::DrawRect(&canvas, all, 1, kFrame);
    RECT text{kPadX + 1, kPadY + 1, lock.width - kPadX - 1, lock.height - kPadY - 1};
    if (m_font) CRenderEngine::DrawText32(&canvas, m_font, text, m_text, kTextColor, DT_SINGLELINE | DT_NOPREFIX);
    corvane::win32::UnlockWindowSurface(m_hWnd, true);
}

LRESULT CALLBACK CToolTipWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CToolTipWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_PAINT) {
        if (self) self->Paint();
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
        // The tooltip is not a place to click: it gets out of the way and the input goes to
        // the window beneath it.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        ShowWindow(hwnd, SW_HIDE);
        if (HWND below = WindowFromPoint(pt); below && below != hwnd) {
            ScreenToClient(below, &pt);
            PostMessageA(below, msg, wParam, MAKELPARAM(pt.x, pt.y));
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
