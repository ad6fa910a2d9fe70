// CWindowWnd: a native window owned by a C++ object, with modal and modeless showing.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/ui_base.h"

#ifndef CS_VREDRAW
#define CS_VREDRAW 0x0001
#endif
#ifndef CS_HREDRAW
#define CS_HREDRAW 0x0002
#endif
#ifndef CS_DBLCLKS
#define CS_DBLCLKS 0x0008
#endif
#ifndef CS_SAVEBITS
#define CS_SAVEBITS 0x0800
#endif
#ifndef WS_EX_DLGMODALFRAME
#define WS_EX_DLGMODALFRAME 0x00000001L
#endif

#define UI_WNDSTYLE_CONTAINER (0)
#define UI_WNDSTYLE_FRAME (WS_VISIBLE | WS_OVERLAPPEDWINDOW)
#define UI_WNDSTYLE_CHILD (WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
#define UI_WNDSTYLE_DIALOG (WS_VISIBLE | WS_POPUPWINDOW | WS_CAPTION | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
#define UI_WNDSTYLE_EX_FRAME (WS_EX_WINDOWEDGE)
#define UI_WNDSTYLE_EX_DIALOG (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME)
#define UI_CLASSSTYLE_CONTAINER (0)
#define UI_CLASSSTYLE_FRAME (CS_VREDRAW | CS_HREDRAW)
#define UI_CLASSSTYLE_CHILD (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS)
#define UI_CLASSSTYLE_DIALOG (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS)

class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();
    HWND Create(HWND parent, const char* name, DWORD style, DWORD exStyle, const RECT rc, HMENU menu = nullptr);
    HWND Create(HWND parent, const char* name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
    HWND CreateDuiWindow(HWND parent, const char* name, DWORD style = 0, DWORD exStyle = 0);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    virtual void ShowWindow(bool show = true, bool takeFocus = true);
    // A member's call ShowWindow(hwnd, SW_HIDE) would bind to the one above (hwnd and 0 read
    // as true and false, so it shows) instead of the window layer's: refused at compile time;
    // call ::ShowWindow for a window handle.
    void ShowWindow(HWND, int) = delete;
    // Runs the window modally over its owner until it is gone; the closing WM_CLOSE's wParam.
    UINT ShowModal();
    // The windows whose ShowModal runs on this thread over `wnd` or over a window it holds
    // (a child of it, or a window it owns, at any depth), the innermost last.
    static std::vector<CWindowWnd*> ModalsWithin(HWND wnd);
    // The number the next modal run on this thread gets (they count up), and the windows whose
    // run on this thread has that number or a later one, whatever they run over.
    static uint64_t NextModalRun();
    static std::vector<CWindowWnd*> ModalsSince(uint64_t run);
    // The modal windows that end before this window closes: those run within it by default.
    virtual std::vector<CWindowWnd*> ModalsBeforeClose() const { return ModalsWithin(m_hWnd); }
    // Asks the window to close: OnPreClose, then WM_CLOSE posted with wParam = ret.
    void Close(UINT ret = IDOK);
    void CenterWindow();
    void SetIcon(UINT res) { (void)res; }
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void ResizeClient(int cx = -1, int cy = -1);

protected:
    virtual const char* GetWindowClassName() const = 0;
    virtual const char* GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual bool OnPreClose() { return true; }
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The window is gone. A window destroyed from inside one of its own handlers (a modal
    // loop run there included) gets this once the outermost of them has returned, so that
    // an object that deletes itself here is never deleted under a running handler.
    virtual void OnFinalMessage(HWND hWnd) { (void)hWnd; }
    // The native window has just been destroyed, also inside one of its own handlers: what
    // must not wait for them (an opener forgetting the window) goes here; the object stays.
    virtual void OnWindowDestroyed(HWND hWnd) { (void)hWnd; }
    // How many of this window's message handlers are on the stack (this one included).
    int HandlerDepth() const { return m_nHandlerDepth; }
    // The outermost of the window's handlers has returned and the window is still there.
    virtual void OnHandlersReturned() {}
    // Asks for OnModalsBeforeCloseEnded once ModalsBeforeClose has none left.
    void AwaitModalsBeforeClose();
    // The last of the modal windows this window awaited has ended.
    virtual void OnModalsBeforeCloseEnded() {}

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // What both procedures do; Slot says where the window keeps its object.
    template <class Slot>
    static LRESULT Route(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = DefWindowProcA;
    bool m_bSubclassed = false;

private:
    void HandlersReturned();
    int m_nHandlerDepth = 0;
    HWND m_hFinalPending = nullptr;  // destroyed while its handlers ran: the end is due
};
