#include "compat/uitk/tooltip_wnd.h"

#include <algorithm>

#include "compat/uitk/text_engine.h"
#include "compat/win32/win32_automation.h"

namespace {

const char kClassName[] = "tooltips_class32";
const DWORD kBack = 0xFFFFFFE1, kFrame = 0xFF767676, kTextColor = 0xFF000000;
const int kPadX = 4, kPadY = 2;

// One line of UTF-16 as UTF-32 for the text engine; a line break shows as a blank, as a
// tooltip without a maximum width shows it.
std::u32string LineOf(const std::u16string& w) {
    std::u32string out;
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(w[i + 1]) - 0xDC00);
            ++i;
        }
        if (c == U'\r') continue;
        out += c == U'\n' ? U' ' : c;
    }
    return out;
}

}  // namespace

CToolTipWnd::~CToolTipWnd() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CToolTipWnd::Create(HWND owner) {
    if (m_hWnd && IsWindow(m_hWnd)) return true;
    if (!owner) return false;
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        registered = RegisterClassA(&wc) != 0;
    }
    m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             0, 0, 1, 1, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!m_hWnd) return false;
    m_hOwner = owner;
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, LONG_PTR(this));
    return true;
}

void CToolTipWnd::SetToolInfo(const std::u16string& text, const RECT& rc) {
    m_text = text;
    m_rcTool = rc;
}

void CToolTipWnd::TrackActivate(bool on, HFONT font, const POINT* pointer) {
    if (!m_hWnd || !IsWindow(m_hWnd)) return;
    std::u32string line = LineOf(m_text);
    if (!on || line.empty() || !font) {
        if (IsWindowVisible(m_hWnd)) ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    m_font = font;
    int w = font->Measure(line) + 2 * kPadX + 2, h = font->Height() + 2 * kPadY + 2;
    bool atPointer = pointer && PtInRect(&m_rcTool, *pointer);
    // Below the pointer or the tool; above it when there is no room below.
    POINT below = atPointer ? POINT{pointer->x, pointer->y + kPointerDrop} : POINT{m_rcTool.left, m_rcTool.bottom + 2};
    POINT above = atPointer ? POINT{pointer->x, pointer->y - 2} : POINT{m_rcTool.left, m_rcTool.top - 2};
    ClientToScreen(m_hOwner, &below);
    ClientToScreen(m_hOwner, &above);
    POINT at = below;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoA(MonitorFromPoint(below, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& work = mi.rcWork;
        if (at.y + h > work.bottom) at.y = above.y - h;
        if (at.x + w > work.right) at.x = work.right - w;
        at.x = std::max(at.x, work.left);
        at.y = std::max(at.y, work.top);
    }
    SetWindowPos(m_hWnd, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    Paint();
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
    if (m_font)
        CRenderEngine::DrawText32(&canvas, m_font, text, LineOf(m_text), kTextColor, DT_SINGLELINE | DT_NOPREFIX);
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
