// CToolTipWnd: the paint manager's tooltip, a pop-up window of class "tooltips_class32"
// (styles WS_POPUP, TTS_NOPREFIX, TTS_ALWAYSTIP) owned by the manager's window. It holds one
// tool: the rectangle of the control it explains and a UTF-16 text, shown on one line with
// '&' drawn as it is. Tracking on shows it below the mouse pointer when the pointer rests in
// the tool's rectangle, otherwise below the rectangle, kept inside the monitor's work area.
// It never takes the focus, and mouse input that reaches it hides it and goes on to the window
// beneath.
#pragma once

#include <string>

#include "compat/uitk/render_engine.h"

#ifndef TTS_ALWAYSTIP
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#endif

class CToolTipWnd {
public:
    CToolTipWnd() = default;
    ~CToolTipWnd();
    CToolTipWnd(const CToolTipWnd&) = delete;
    CToolTipWnd& operator=(const CToolTipWnd&) = delete;

    // Creates the window once; false when it cannot be made.
    bool Create(HWND owner);
    // The tool: its text (the window keeps its own copy) and its rectangle in the owner's
    // client coordinates.
    void SetToolInfo(const std::u16string& text, const RECT& rc);
    // On: shows the text with the font; pointer (owner client coordinates) may be null.
    // Off: hides the window. Showing an empty text or without a font hides it.
    void TrackActivate(bool on, HFONT font = nullptr, const POINT* pointer = nullptr);
    bool IsShown() const;
    HWND GetHWND() const { return m_hWnd; }
    const std::u16string& GetText() const { return m_text; }

    // Space between the pointer's hot spot and the tip below it (the arrow cursor's height).
    static constexpr int kPointerDrop = 20;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND m_hWnd = nullptr;
    HWND m_hOwner = nullptr;
    HFONT m_font = nullptr;
    std::u16string m_text;
    RECT m_rcTool{0, 0, 0, 0};
};
