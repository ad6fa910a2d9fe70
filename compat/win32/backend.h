// The interface between the window layer and what shows its windows: the headless back end
// (windows in memory) and the SDL2 back end (real windows). Every call except the message
// box comes from the thread that owns the window concerned.
#pragma once

#include <string>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"

namespace corvane::win32::detail {

// What a back end needs to know of a top-level window to show it.
struct NativeState {
    std::string title;
    RECT rect{};  // on the screen
    bool visible = false;
    bool popup = false;   // WS_POPUP: menus, drop-downs, frameless windows
    bool framed = false;  // WS_CAPTION: the window manager draws a frame
    bool topmost = false;
    bool toolWindow = false;
    bool maximized = false;
    bool minimized = false;
    bool active = false;  // the active window: it gets the keyboard
    bool raise = false;   // to be raised over the other native windows, in the order of the calls
    BYTE alpha = 255;
    bool layered = false;
    bool colorKey = false;  // layered with a colour key: the picture's transparent pixels are cut out
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Creates, moves, shows or hides the native window of a top-level window.
    virtual void Sync(HWND top, const NativeState& state) = 0;
    virtual void Destroy(HWND top) = 0;
    // Whether presented pictures reach a screen (a back end without one is spared them).
    virtual bool Shows() const { return true; }
    // Shows a freshly composited picture of a top-level window: the parts in `rects` of it
    // changed, or all of it when `rects` is empty.
    virtual void Present(HWND top, const Image& image, const std::vector<RECT>& rects) = 0;
    // Turns pending native events into window messages; runs on the UI thread.
    virtual void PumpEvents() {}
    // How often a waiting message loop must come back for PumpEvents (-1: never).
    virtual int PollIntervalMs() const { return -1; }
    // Message box without a toolkit: returns the button id, or 0 when the back end has none
    // (the box then waits for AnswerMessageBox). Called on a helper thread while the owning
    // thread runs the box's modal loop.
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
    virtual std::vector<MonitorDesc> Monitors() = 0;
    virtual POINT CursorPos() = 0;
    virtual void SetCursorPos(POINT pt) = 0;
    // Shows a standard cursor (its IDC_ number), or hides the cursor (0).
    virtual void ShowCursorShape(int shape) { (void)shape; }
    virtual bool SetClipboardText(const std::string& utf8) = 0;
    virtual bool GetClipboardText(std::string* utf8) = 0;
};

Backend& ActiveBackend();
Backend* MakeHeadlessBackend();
Backend* MakeSdlBackend();  // null when SDL cannot open a display

// Input delivery shared by the back ends and the automation interface.
void DeliverMouseMove(POINT screen);
// The pointer has left every window of the process (to the desktop or another program).
void DeliverMouseLeave();
void DeliverMouseButton(POINT screen, int button, bool down, bool doubleClick);
// A double click at a point the window there calls its caption: WM_NCLBUTTONDBLCLK to that
// window (true), else nothing (false).
bool DeliverCaptionDoubleClick(POINT screen);
void DeliverWheel(POINT screen, int delta);
void DeliverKey(int vk, bool down);
void DeliverChars(const std::string& acpBytes);
void DeliverDrop(HWND hwnd, const std::vector<std::string>& files, POINT pt);
void DeliverNativeMove(HWND top, const RECT& rect);
void DeliverNativeClose(HWND top);
void DeliverActivate(HWND top, bool active);
// A press on a window's caption or border that the native window keeps for moving or sizing:
// the window is activated and takes the keyboard focus, as a press in its client area does.
void DeliverNonClientPress(HWND top);
// Activates the top-level window a press came to and brings it to the front.
void ActivateByClick(HWND top);
void DeliverNativeShown(HWND top, bool minimized, bool maximized);
// Sends WM_NCHITTEST to the deepest window at a screen point (for frameless windows).
LRESULT NonClientHitTest(HWND top, POINT screen);
// Keeps a screen point inside the cursor confinement; true when it had to move.
bool ClampToCursorClip(POINT* screen);

}  // namespace corvane::win32::detail
