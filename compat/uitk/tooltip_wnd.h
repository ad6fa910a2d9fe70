// CToolTipWnd: the paint manager's tooltip, a small pop-up window of class
// "tooltips_class32" owned by the manager's window, showing one line of text below the
// control it belongs to. It never takes the focus, and mouse input that reaches it hides it
// and goes on to the window beneath.
#pragma once

#include <string>

#include "compat/uitk/render_engine.h"

class CToolTipWnd {
public:
    CToolTipWnd() = default;
    ~CToolTipWnd();
    CToolTipWnd(const CToolTipWnd&) = delete;
    CToolTipWnd& operator=(const CToolTipWnd&) = delete;

    // Shows UTF-32 text under rc (client coordinates of owner); false when there is nothing
    // to show (no text, no font, no window).
    bool Show(HWND owner, HFONT font, const std::u32string& text, const RECT& rc);
    void Hide();
    bool IsShown() const;
    HWND GetHWND() const { return m_hWnd; }
    const std::u32string& GetText() const { return m_text; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND m_hWnd = nullptr;
    HFONT m_font = nullptr;
    std::u32string m_text;
};
