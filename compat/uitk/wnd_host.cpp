/*
 * Re-parents a native window into the paint window and keeps it there until Detach hands it back.
 * The overrides for position and visibility let the base class update its state first, then call
 * Place, which derives the native window's rectangle and show state from it.
 */
#include "compat/uitk/wnd_host.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"

CWndHostUI::~CWndHostUI() { Detach(); }

LPVOID CWndHostUI::GetInterface(const char* name) {
    if (name && strcmp(name, "WndHost") == 0) return this;
    return CControlUI::GetInterface(name);
}

bool CWndHostUI::Attach(HWND hwnd) {
    if (!IsWindow(hwnd) || !m_pManager || !m_pManager->GetPaintWindow()) return false;
    if (m_hHosted && m_hHosted != hwnd) Detach();
    // Attaching the same window again only places it; a second GetParent would record the paint
    // window as the old parent.
    if (m_hHosted != hwnd) {
        m_hOldParent = ::GetParent(hwnd);
        LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        // SetParent leaves the style bits alone, so a popup is made a child here first.
        SetWindowLongA(hwnd, GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD);
        SetParent(hwnd, m_pManager->GetPaintWindow());
        m_hHosted = hwnd;
    }
    Place();
    return true;
}

HWND CWndHostUI::Detach() {
    HWND h = m_hHosted;
    // Cleared first, so a Place reached during the calls below does nothing.
    m_hHosted = nullptr;
    if (h && IsWindow(h)) {
        ::ShowWindow(h, SW_HIDE);
        // If the old parent has died, null makes the desktop the parent.
        SetParent(h, m_hOldParent && IsWindow(m_hOldParent) ? m_hOldParent : nullptr);
    }
    m_hOldParent = nullptr;
    return h;
}

void CWndHostUI::Place() {
    if (!m_hHosted || !IsWindow(m_hHosted)) return;
    const RECT& rc = m_rcItem;
    SetWindowPos(m_hHosted, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hHosted, IsVisible() && !IsRectEmpty(&rc) ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CWndHostUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    Place();
}

void CWndHostUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    Place();
}

void CWndHostUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    Place();
}

void CWndHostUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // Leaving its window (the control moves to another one or is removed) lets the hosted
    // window go with it.
    if (m_hHosted && manager != m_pManager) Detach();
    CControlUI::SetManager(manager, parent, init);
}
