// Controls of the mosaic host windows: CPlayControlUI keeps a native child window fitted to
// its own rectangle, CShowDevNameControl is the device-name strip that draws its text top
// to bottom when it stands left or right of the video.
#pragma once

#include "compat/uitk/container.h"
#include "compat/uitk/label.h"

class CUiFont;

class CPlayControlUI : public CContainerUI {
public:
    const char* GetClass() const override { return "PlayControlUI"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetHostedWnd(HWND wnd) { m_hHosted = wnd; }
    HWND HostedWnd() const { return m_hHosted; }

private:
    HWND m_hHosted = nullptr;
};

enum EDevNameSide : int { DEVNAME_LEFT = 0, DEVNAME_RIGHT = 1, DEVNAME_ABOVE = 2, DEVNAME_BELOW = 3 };

class CShowDevNameControl : public CLabelUI {
public:
    const char* GetClass() const override { return "ShowDevNameUI"; }
    // "showpos": "left", "right", "above" or "down".
    void SetAttribute(const char* name, const char* value) override;
    // Always the parent's whole rectangle.
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoInit() override;
    void PaintText(CUiCanvas* dc) override;
    int Side() const { return m_nSide; }

    // The vertical font all name strips share: made by the first strip that initialises,
    // freed when a play-info container window is destroyed.
    static CUiFont* SharedVerticalFont();
    static void FreeSharedVerticalFont();

private:
    int m_nSide = DEVNAME_LEFT;
};
