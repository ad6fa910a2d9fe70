// The SDL2 back end: a native window for every shown top-level window, input and window
// events turned into window messages, the desktop's clipboard and SDL's message box.
// SDL's video calls run on the thread that chose this back end (the UI thread); the other
// calls either come from there or read state cached under a lock.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"
#include "compat/win32/window_shape.h"
#include "compat/win32/x11_button_release.h"
#include "compat/win32/x11_click_pairing.h"
#include "compat/win32/x11_display_loss.h"
#include "compat/win32/x11_event_wake.h"
#include "compat/win32/x11_window_map.h"

namespace corvane::win32::detail {
namespace {

struct KeyMap {
    SDL_Keycode key;
    int vk;
};
const KeyMap kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},      {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, VK_SPACE},  {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},        {SDLK_HOME, VK_HOME},    {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},    {SDLK_DOWN, VK_DOWN},    {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},      {SDLK_RALT, VK_MENU},    {SDLK_PAUSE, VK_PAUSE},   {SDLK_CAPSLOCK, VK_CAPITAL},
};

int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + int(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + int(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + int(key - SDLK_F1);
    for (const auto& k : kKeys)
        if (k.key == key) return k.vk;
    return 0;
}

SDL_HitTestResult HitTestResult(LRESULT ht) {
    switch (ht) {
        case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
        case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
        case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
        case HTTOP: return SDL_HITTEST_RESIZE_TOP;
        case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
        case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
        case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        default: return SDL_HITTEST_NORMAL;
    }
}

SDL_HitTestResult SDLCALL HitTest(SDL_Window* win, const SDL_Point* area, void* data) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(win, &x, &y);
    return HitTestResult(NonClientHitTest(HWND(data), POINT{x + area->x, y + area->y}));
}

constexpr int kVideoStartAttempts = 3, kVideoStartRetryMs = 200;
// A waiting UI thread that no connection watcher wakes looks for events this often.
constexpr int kEventPollMs = 10;
// Text of an input method can reach SDL through another connection than the X server's
// (D-Bus) a moment after the key that made it: for that long after a key the wait polls.
constexpr Uint64 kInputMethodFollowMs = 250;

class SdlBackend : public Backend {
public:
    bool Start() {
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Window surfaces go to the X server as shared-memory images. Through a GL texture
        // instead, a server without a GPU (Xvfb) renders every presented picture in software
        // with a thread per core.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // A double click is two clicks within 4 pixels and half a second of each other, as on
        // Windows (the rows of a list are closer than the library's own radius). On X the two
        // are paired by the server's times of the presses (x11_click_pairing.h).
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, std::to_string(kDoubleClickRadius).c_str());
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, std::to_string(kDoubleClickMs).c_str());
        // With an X display SDL is asked for X11 first: another video driver it may prefer
        // (a Wayland socket of the session) shows nothing on the display the program was
        // given. SDL_VIDEODRIVER of the environment still decides when it is set.
        const char* driver = getenv("SDL_VIDEODRIVER");
        if ((!driver || !*driver) && getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
        // Now and then SDL's start finds no video driver on a display that takes connections;
        // it is tried up to three times, each failure reported with what the program's own
        // connection does at that moment, the last one as the start's failure.
        for (int attempt = 1;; attempt++) {
            if (SDL_Init(SDL_INIT_VIDEO) == 0) break;
            const std::string error = SDL_GetError();
            const std::string probe = detail::ProbeDisplayOpen();
            if (attempt == kVideoStartAttempts) {
                fprintf(stderr, "win32: SDL video start failed: %s (%s)\n", error.c_str(), probe.c_str());
                return false;
            }
            fprintf(stderr, "win32: SDL video start, attempt %d of %d, failed: %s (%s)\n", attempt, kVideoStartAttempts,
                    error.c_str(), probe.c_str());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Delay(kVideoStartRetryMs);
        }
        const char* display = getenv("DISPLAY");
        fprintf(stderr, "win32: SDL video driver \"%s\" (DISPLAY \"%s\")\n", SDL_GetCurrentVideoDriver(),
                display ? display : "");
        thread_ = GetCurrentThreadId();
        PairClicksByServerTime();
        SDL_StartTextInput();
        RefreshMonitors();
        return true;
    }

    const char* Name() const override { return "sdl"; }
    // The window system is called from the UI thread only, and not at all once its display
    // is gone.
    bool OnUiThread() const { return GetCurrentThreadId() == thread_ && !DisplayLost(); }
    int PollIntervalMs() const override {
        if (!OnUiThread()) return -1;
        if (!wake_.Watching()) return kEventPollMs;
        // Events read but not handled yet: the loop comes back at once.
        if (wake_.PrepareSleep() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return 0;
        if (SDL_GetTicks64() < inputMethodPollUntil_) return kEventPollMs;
        // The watcher wakes the wait when the X server sends something; posts, timers and
        // window changes made by other threads wake it themselves.
        return -1;
    }

    void Sync(HWND top, const NativeState& s) override {
        if (!OnUiThread()) return;  // windows of other threads stay in memory only
        SDL_Window* win = Native(top);
        int w = std::max(1, int(s.rect.right - s.rect.left)), h = std::max(1, int(s.rect.bottom - s.rect.top));
        if (!win) {
            if (!s.visible) return;
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (s.framed)
                flags |= SDL_WINDOW_RESIZABLE;
            else
                flags |= SDL_WINDOW_BORDERLESS;
            // A frameless pop-up is a pop-up menu to SDL even when it is also a tool window:
            // with both flags SDL's X11 window never appears.
            if (s.popup && !s.framed)
                flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
            else if (s.toolWindow)
                flags |= SDL_WINDOW_UTILITY;
            if (s.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
            win = SDL_CreateWindow(s.title.c_str(), s.rect.left, s.rect.top, w, h, flags);
            if (!win) {
                fprintf(stderr, "win32: no native window for \"%s\": %s\n", s.title.c_str(), SDL_GetError());
                return;
            }
            WatchDisplayLoss(win);
            wake_.Watch(win, thread_);
            if (!s.framed) SDL_SetWindowHitTest(win, HitTest, top);
            std::lock_guard<std::mutex> lock(mutex_);
            windows_[top] = win;
            ids_[SDL_GetWindowID(win)] = top;
        }
        SDL_SetWindowTitle(win, s.title.c_str());
        int cx = 0, cy = 0, cw = 0, ch = 0;
        SDL_GetWindowPosition(win, &cx, &cy);
        SDL_GetWindowSize(win, &cw, &ch);
        if (cx != s.rect.left || cy != s.rect.top) SDL_SetWindowPosition(win, s.rect.left, s.rect.top);
        if (cw != w || ch != h) SDL_SetWindowSize(win, w, h);
        SDL_SetWindowOpacity(win, s.layered ? float(s.alpha) / 255.0f : 1.0f);
        KeyShape& shape = shapes_[top];
        shape.keyed = s.colorKey;
        if (!shape.keyed && shape.applied) {
            SetNativeShape(win, nullptr);
            shape = KeyShape{};
        }
        // SDL's own map and unmap wait without an end for the server's answer: the window
        // is mapped or unmapped first by a wait that ends when the display goes.
        Uint32 f = SDL_GetWindowFlags(win);
        if (s.visible && (f & SDL_WINDOW_HIDDEN)) {
            if (!X11MapWindow(win)) return;
            // Without a window manager SDL gives each window it shows the X focus; a tool
            // window shown without activation (a tooltip, a menu) hands it straight back, so
            // that the keys stay with the window that had them. Other windows keep it: a
            // dialog is shown before it is made active.
            SDL_Window* keys = s.active || !s.toolWindow ? nullptr : SDL_GetKeyboardFocus();
            SDL_ShowWindow(win);
            if (keys && keys != win) SDL_SetWindowInputFocus(keys);
        }
        if (!s.visible && !(f & SDL_WINDOW_HIDDEN)) {
            if (!X11UnmapWindow(win)) return;
            SDL_HideWindow(win);
        }
        if (s.visible && s.minimized && !(f & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(win);
        // A window manager keeps an iconified window so until it is asked to give it back.
        if (s.visible && !s.minimized && (f & SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(win);
        // The window brought to the front is raised by SDL (which tells a window manager); the
        // windows that stay above it follow in order without asking for the focus.
        if (s.raise && s.visible && !s.minimized) {
            if (s.active)
                SDL_RaiseWindow(win);
            else
                X11RaiseWindow(win);
        }
        // Without a window manager nobody else hands the keyboard over: when a window closes
        // the X focus goes nowhere, so the window made active asks for it itself.
        if (s.visible && s.active && !s.minimized && !(SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS))
            SDL_SetWindowInputFocus(win);
    }

    void Destroy(HWND top) override {
        if (!OnUiThread()) return;
        SDL_Window* win = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = windows_.find(top);
            if (it == windows_.end()) return;
            win = it->second;
            ids_.erase(SDL_GetWindowID(win));
            windows_.erase(it);
        }
        shapes_.erase(top);
        presented_.erase(top);
        // A window that closes while a button pressed in it is held (a menu closing on the
        // press) gets the release after it is gone: SDL drops that release, and then the next
        // press of the button as no change. SDL lets the button go while it still knows the
        // window; the release reaches the program where the pointer is.
        const Uint32 held = SDL_GetMouseFocus() == win ? SDL_GetMouseState(nullptr, nullptr) : 0;
        if (held) LetGo(win, held);
        // SDL hides a shown window before it destroys it.
        if ((SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) && !X11UnmapWindow(win)) return;
        SDL_DestroyWindow(win);
    }

    void Present(HWND top, const Image& image, const std::vector<RECT>& rects) override {
        if (!OnUiThread() || image.pixels.empty()) return;
        SDL_Window* win = Native(top);
        if (!win) return;
        SDL_Surface* dst = SDL_GetWindowSurface(win);
        if (!dst) return;
        // A window surface without alpha (the usual 24-bit X visual) takes the picture as its
        // own format: the alpha byte is dropped either way, and the blit is a plain copy
        // instead of a conversion of every pixel.
        const Uint32 format =
            dst->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                              image.height, 32, image.width * 4, format);
        if (!src) return;
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        ApplyKeyShape(top, win, image);
        // A new native surface (after a resize) holds nothing yet: it gets the whole picture.
        Presented& last = presented_[top];
        const bool whole = rects.empty() || last.surface != dst || last.width != dst->w || last.height != dst->h;
        last = Presented{dst, dst->w, dst->h};
        if (whole) {
            SDL_BlitSurface(src, nullptr, dst, nullptr);
            SDL_UpdateWindowSurface(win);
        } else {
            std::vector<SDL_Rect> parts;
            parts.reserve(rects.size());
            for (const RECT& r : rects) {
                SDL_Rect a{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
                SDL_Rect bounds{0, 0, std::min(image.width, dst->w), std::min(image.height, dst->h)};
                SDL_Rect c;
                if (!SDL_IntersectRect(&a, &bounds, &c)) continue;
                SDL_Rect to = c;
                SDL_BlitSurface(src, &c, dst, &to);
                parts.push_back(c);
            }
            if (!parts.empty()) SDL_UpdateWindowSurfaceRects(win, parts.data(), int(parts.size()));
        }
        SDL_FreeSurface(src);
    }

    void PumpEvents() override {
        if (!OnUiThread()) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
        wake_.Pumped();
    }

    int MessageBox(const std::string& text, const std::string& caption, UINT type) override {
        static const int kIds[6][3] = {
            {IDOK},        {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
            {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
        static const char* const kNames[8] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
        UINT kind = type & MB_TYPEMASK;
        if (kind > 5) kind = 0;
        SDL_MessageBoxButtonData buttons[3];
        int count = 0;
        for (int i = 0; i < 3 && kIds[kind][i]; ++i) {
            int id = kIds[kind][i];
            Uint32 flags = 0;
            if (i == int((type >> 8) & 0xF)) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (id == IDCANCEL || id == IDNO) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons[count++] = SDL_MessageBoxButtonData{flags, id, kNames[id]};
        }
        Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
        if ((type & MB_ICONMASK) == MB_ICONERROR) icon = SDL_MESSAGEBOX_ERROR;
        if ((type & MB_ICONMASK) == MB_ICONWARNING) icon = SDL_MESSAGEBOX_WARNING;
        SDL_MessageBoxData data{icon, nullptr, caption.c_str(), text.c_str(), count, buttons, nullptr};
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return 0;
        return pressed > 0 ? pressed : IDCANCEL;
    }

    std::vector<MonitorDesc> Monitors() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return monitors_;
    }

    POINT CursorPos() override {
        // Over a window of ours the motion events give the pointer exactly; SDL's global
        // query may answer from a cache that only a button press refreshes (X servers
        // without raw motion events), which would leave hover waits at the last click.
        if (!OnUiThread() || SDL_GetMouseFocus()) return LastCursor();
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        return POINT{x, y};
    }

    void SetCursorPos(POINT pt) override {
        if (OnUiThread()) SDL_WarpMouseGlobal(pt.x, pt.y);
    }

    void ShowCursorShape(int shape) override {
        if (!OnUiThread()) return;  // SDL's cursor belongs to the thread that runs its events
        if (shape == 0) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_Cursor*& cursor = cursors_[shape];
        if (!cursor) cursor = SDL_CreateSystemCursor(SystemCursor(shape));
        if (cursor) SDL_SetCursor(cursor);
        SDL_ShowCursor(SDL_ENABLE);
    }

    bool SetClipboardText(const std::string& utf8) override {
        return OnUiThread() && SDL_SetClipboardText(utf8.c_str()) == 0;
    }

    bool GetClipboardText(std::string* utf8) override {
        if (!OnUiThread() || !SDL_HasClipboardText()) return false;
        char* text = SDL_GetClipboardText();
        if (!text) return false;
        *utf8 = text;
        SDL_free(text);
        return true;
    }

private:
    static SDL_SystemCursor SystemCursor(int shape) {
        switch (shape) {
            case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
            case 32514: return SDL_SYSTEM_CURSOR_WAIT;
            case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
            case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
            case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
            case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
            case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
            case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
            case 32648: return SDL_SYSTEM_CURSOR_NO;
            case 32649: return SDL_SYSTEM_CURSOR_HAND;
            case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
            default: return SDL_SYSTEM_CURSOR_ARROW;
        }
    }

    // A colour-keyed window shows what lies behind the pixels of its key: its native window
    // takes the shape of the picture's other pixels, recomputed whenever the picture changes.
    void ApplyKeyShape(HWND top, SDL_Window* win, const Image& image) {
        auto it = shapes_.find(top);
        if (it == shapes_.end() || !it->second.keyed || it->second.unsupported) return;
        KeyShape& shape = it->second;
        std::vector<ShapeRect> rects = VisibleShape(image);
        if (shape.applied && rects == shape.rects) return;
        if (!SetNativeShape(win, &rects)) {
            shape.unsupported = true;  // no shaped windows here: the key's pixels stay on screen
            return;
        }
        shape.applied = true;
        shape.rects = std::move(rects);
    }

    // Releases of the buttons in `held` over `win`, read by SDL at once; the real releases that
    // follow are no change to SDL.
    void LetGo(SDL_Window* win, Uint32 held) {
        bool any = false;
        for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
            if (held & SDL_BUTTON(button)) any |= X11PutBackRelease(win, button);
        if (any) SDL_PumpEvents();
    }

    SDL_Window* Native(HWND top) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(top);
        return it == windows_.end() ? nullptr : it->second;
    }

    HWND Owner(Uint32 windowId) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = ids_.find(windowId);
        return it == ids_.end() ? nullptr : it->second;
    }

    POINT ScreenPoint(Uint32 windowId, int x, int y) {
        RECT rc{};
        // An event of a window closed meanwhile happens where the pointer was last seen.
        if (!GetWindowRect(Owner(windowId), &rc)) return LastCursor();
        return POINT{rc.left + x, rc.top + y};
    }

    void RefreshMonitors() {
        std::vector<MonitorDesc> m;
        int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            SDL_Rect b{}, u{};
            if (SDL_GetDisplayBounds(i, &b) != 0) continue;
            if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
            m.push_back(MonitorDesc{RECT{b.x, b.y, b.x + b.w, b.y + b.h}, RECT{u.x, u.y, u.x + u.w, u.y + u.h}});
        }
        if (m.empty()) m.push_back(MonitorDesc{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}});
        std::lock_guard<std::mutex> lock(mutex_);
        monitors_ = m;
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION: DeliverMouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                DeliverMouseButton(ScreenPoint(e.button.windowID, e.button.x, e.button.y), button,
                                   e.type == SDL_MOUSEBUTTONDOWN,
                                   // After a double click the next click starts a new pair.
                                   e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks >= 2 && e.button.clicks % 2 == 0);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                DeliverWheel(CursorPos(), y * WHEEL_DELTA);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                inputMethodPollUntil_ = SDL_GetTicks64() + kInputMethodFollowMs;
                if (int vk = VirtualKey(e.key.keysym.sym)) DeliverKey(vk, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT: DeliverChars(Utf8ToAcp(e.text.text)); break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    dropped_.push_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_DROPCOMPLETE: {
                POINT pt = CursorPos();
                HWND target = WindowFromPoint(pt);
                if (!target) target = Owner(e.drop.windowID);
                DeliverDrop(target, dropped_, pt);
                dropped_.clear();
                break;
            }
            case SDL_DISPLAYEVENT: RefreshMonitors(); break;
            case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
            default: break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& e) {
        HWND top = Owner(e.windowID);
        if (!top) return;
        SDL_Window* win = Native(top);
        switch (e.event) {
            case SDL_WINDOWEVENT_CLOSE: DeliverNativeClose(top); break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int x = 0, y = 0, w = 0, h = 0;
                SDL_GetWindowPosition(win, &x, &y);
                SDL_GetWindowSize(win, &w, &h);
                DeliverNativeMove(top, RECT{x, y, x + w, y + h});
                MarkPresentDue(top);
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED: MarkPresentDue(top); break;
            case SDL_WINDOWEVENT_LEAVE: DeliverMouseLeave(); break;
            // A focus change that a later one already undid (a tooltip's window took the X
            // focus and gave it back) changes no activation.
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (SDL_GetKeyboardFocus() == win) DeliverActivate(top, true);
                break;
            // A press on the caption or a border moves or sizes the window and never reaches
            // it as a click: it activates and focuses the window all the same, and the second press of a
            // double click on the caption is the window's double click there.
            case SDL_WINDOWEVENT_HIT_TEST: {
                DeliverNonClientPress(top);
                if (e.data1 >= 2 && e.data1 % 2 == 0) {
                    POINT at{};
                    int x = 0, y = 0;
                    HitTestPressPoint(e.data2, &x, &y);
                    at.x = x, at.y = y;
                    DeliverCaptionDoubleClick(at);
                }
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (SDL_GetKeyboardFocus() != win) DeliverActivate(top, false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED: DeliverNativeShown(top, true, false); break;
            case SDL_WINDOWEVENT_MAXIMIZED: DeliverNativeShown(top, false, true); break;
            case SDL_WINDOWEVENT_RESTORED: DeliverNativeShown(top, false, false); break;
            default: break;
        }
    }

    DWORD thread_ = 0;
    X11EventWake wake_;
    Uint64 inputMethodPollUntil_ = 0;  // UI thread only
    std::mutex mutex_;
    std::map<HWND, SDL_Window*> windows_;
    std::map<Uint32, HWND> ids_;
    std::vector<MonitorDesc> monitors_;
    std::vector<std::string> dropped_;
    std::map<int, SDL_Cursor*> cursors_;  // created on first use, kept with the process
    struct KeyShape {
        bool keyed = false;        // layered with a colour key
        bool applied = false;      // the native window carries rects as its shape
        bool unsupported = false;  // the window system offers no shapes
        std::vector<ShapeRect> rects;
    };
    std::map<HWND, KeyShape> shapes_;  // UI thread only
    // The native surface each window's last picture went to (UI thread only).
    struct Presented {
        SDL_Surface* surface = nullptr;
        int width = 0;
        int height = 0;
    };
    std::map<HWND, Presented> presented_;
};

}  // namespace

Backend* MakeSdlBackend() {
    static std::mutex mutex;
    static SdlBackend* instance = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (instance) return instance;
    auto* b = new SdlBackend;  // lives to the end of the process, as SDL does
    if (!b->Start()) {
        delete b;
        return nullptr;
    }
    instance = b;
    return instance;
}

}  // namespace corvane::win32::detail
