/*
 * Drives toolkit windows by injecting mouse, wheel and key input and then running this thread's
 * message queue, so handlers react before a call returns. Named controls are looked up through the
 * paint manager of their window, laid out by a paint, and turned into a screen point that the
 * input is aimed at. State is read from the controls directly, without input. The functions keep
 * no state of their own, so what a call does depends on the focus, layout and queue that earlier
 * calls left.
 */
#include "compat/uitk/uitk_automation.h"

#include <cstdlib>
#include <cstring>

#include "compat/win32/win32_automation.h"

namespace corvane::uitk {

void PumpMessages() {
    MSG msg{};
    // The bound stops a window that keeps posting to itself from holding the caller here for good.
    for (int guard = 0; guard < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has taken the quit out of the queue, so it is posted again with the same
            // code for an enclosing loop, such as a running ShowModal, to end on.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

HWND FindWindowByClassOrTitle(const char* className, const char* title) { return FindWindowA(className, title); }

CPaintManagerUI* ManagerOf(HWND hwnd) { return CPaintManagerUI::FromWindow(hwnd); }

CControlUI* FindControl(HWND hwnd, const char* name) {
    CPaintManagerUI* pm = ManagerOf(hwnd);
    return pm ? pm->FindControl(name) : nullptr;
}

// With a null control it returns false and leaves `screen` untouched, which lets callers pass a
// FindControl result unchecked.
bool ControlCenter(HWND hwnd, CControlUI* control, POINT* screen) {
    if (!control) return false;
    CPaintManagerUI* pm = ManagerOf(hwnd);
    if (pm) pm->PaintNow();  // lays the window out if it has not been yet
    RECT rc = control->GetPos();
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(hwnd, &pt);
    *screen = pt;
    return true;
}

namespace {

bool ClickWith(HWND hwnd, CControlUI* control, int button, bool dbl) {
    POINT pt{};
    if (!ControlCenter(hwnd, control, &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    // The move is handled before the press is queued, so the control has seen the pointer arrive
    // by then.
    PumpMessages();
    corvane::win32::InjectMouseButton(pt.x, pt.y, button, true);
    corvane::win32::InjectMouseButton(pt.x, pt.y, button, false);
    if (dbl) {
        // The last argument marks this press as the second of a double click; a full single click
        // has gone before it.
        corvane::win32::InjectMouseButton(pt.x, pt.y, button, true, true);
        corvane::win32::InjectMouseButton(pt.x, pt.y, button, false);
    }
    PumpMessages();
    return true;
}

}  // namespace

bool Click(HWND hwnd, const char* name) { return ClickWith(hwnd, FindControl(hwnd, name), 0, false); }
bool DoubleClick(HWND hwnd, const char* name) { return ClickWith(hwnd, FindControl(hwnd, name), 0, true); }
bool RightClick(HWND hwnd, const char* name) { return ClickWith(hwnd, FindControl(hwnd, name), 1, false); }
bool Click(HWND hwnd, CControlUI* control) { return ClickWith(hwnd, control, 0, false); }
bool DoubleClick(HWND hwnd, CControlUI* control) { return ClickWith(hwnd, control, 0, true); }

// The result is true whatever lies under the point, so it does not show that a control was hit.
bool ClickAt(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    corvane::win32::InjectMouseMove(client.x, client.y);
    corvane::win32::InjectMouseButton(client.x, client.y, 0, true);
    corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
    PumpMessages();
    return true;
}

bool DoubleClickAt(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    corvane::win32::InjectMouseMove(client.x, client.y);
    PumpMessages();
    corvane::win32::InjectMouseButton(client.x, client.y, 0, true);
    corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
    corvane::win32::InjectMouseButton(client.x, client.y, 0, true, true);
    corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
    PumpMessages();
    return true;
}

int SlideTo(HWND hwnd, const char* name, int value) {
    CControlUI* control = FindControl(hwnd, name);
    auto* slider = control ? static_cast<CSliderUI*>(control->GetInterface("Slider")) : nullptr;
    if (!slider) return -1;
    ManagerOf(hwnd)->PaintNow();  // lays the window out
    const RECT rc = slider->GetPos();
    const bool horizontal = slider->IsHorizontal();
    const int from = horizontal ? rc.left : rc.top, to = horizontal ? rc.right : rc.bottom;
    POINT best{};
    int bestValue = -1;
    // Tries each pixel along the slider's middle line, the far edge left out. An empty rectangle
    // gives no point, and the result is -1.
    for (int at = from; at < to; ++at) {
        const POINT pt = horizontal ? POINT{at, (rc.top + rc.bottom) / 2} : POINT{(rc.left + rc.right) / 2, at};
        const int v = slider->ValueAt(pt);
        // Only a strictly nearer value replaces the best one: for a wanted 50, a point giving 48
        // is kept when a later one gives 52.
        if (bestValue < 0 || std::abs(v - value) < std::abs(bestValue - value)) best = pt, bestValue = v;
    }
    if (bestValue < 0) return -1;
    ClickAt(hwnd, best);
    // This is the value worked out for the point before the click, not one read back from the
    // slider.
    return bestValue;
}

bool Wheel(HWND hwnd, const char* name, int delta) {
    POINT pt{};
    if (!ControlCenter(hwnd, FindControl(hwnd, name), &pt)) return false;
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectWheel(pt.x, pt.y, delta);
    PumpMessages();
    return true;
}

bool Drag(HWND hwnd, POINT from, POINT to) {
    ClientToScreen(hwnd, &from);
    ClientToScreen(hwnd, &to);
    corvane::win32::InjectMouseMove(from.x, from.y);
    corvane::win32::InjectMouseButton(from.x, from.y, 0, true);
    // Messages run after every step here, so a handler that loops on the press until the release
    // would wait for moves not yet queued; DragBetween suits that case.
    PumpMessages();
    for (int i = 1; i <= 4; ++i) {
        corvane::win32::InjectMouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        PumpMessages();
    }
    corvane::win32::InjectMouseButton(to.x, to.y, 0, false);
    PumpMessages();
    return true;
}

bool DragBetween(HWND fromWnd, POINT from, HWND toWnd, POINT to, bool escape) {
    if (!IsWindow(fromWnd) || !IsWindow(toWnd)) return false;
    ClientToScreen(fromWnd, &from);
    ClientToScreen(toWnd, &to);
    corvane::win32::InjectMouseMove(from.x, from.y);
    corvane::win32::InjectMouseButton(from.x, from.y, 0, true);
    // Whole-number quarters, with the last exactly on the target: from x 100 to 110 the moves go
    // to 102, 105, 107 and 110.
    for (int i = 1; i <= 4; ++i)
        corvane::win32::InjectMouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    if (escape) {
        corvane::win32::InjectKey(VK_ESCAPE, true);
        corvane::win32::InjectKey(VK_ESCAPE, false);
    }
    corvane::win32::InjectMouseButton(to.x, to.y, 0, false);
    PumpMessages();
    return true;
}

void TypeText(const std::string& acpText) {
    corvane::win32::InjectText(acpText);
    PumpMessages();
}

void PressKey(int vk) {
    corvane::win32::InjectKey(vk, true);
    corvane::win32::InjectKey(vk, false);
    PumpMessages();
}

// The keys are sent without a window, so the named edit must already have the focus. For an
// unknown name the text is empty and only End is pressed.
void EraseText(HWND hwnd, const char* name) {
    PressKey(VK_END);
    // One press for each byte: a double-byte character gets a spare one, which the emptied
    // edit ignores.
    for (size_t n = GetText(hwnd, name).size(); n > 0; --n) PressKey(VK_BACK);
}

std::string GetText(HWND hwnd, const char* name) {
    CControlUI* c = FindControl(hwnd, name);
    return c ? c->GetText().Str() : std::string();
}

// False for a missing control as well as a hidden one.
bool IsVisible(HWND hwnd, const char* name) {
    CControlUI* c = FindControl(hwnd, name);
    return c && c->IsVisible();
}

bool IsEnabled(HWND hwnd, const char* name) {
    CControlUI* c = FindControl(hwnd, name);
    return c && c->IsEnabled();
}

bool IsSelected(HWND hwnd, const char* name) {
    CControlUI* c = FindControl(hwnd, name);
    if (!c) return false;
    // The first interface the control answers to decides, so a check button is asked only when it
    // is neither an option nor a list item.
    if (auto* o = static_cast<COptionUI*>(c->GetInterface("Option"))) return o->IsSelected();
    if (auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM))) return item->IsSelected();
    if (auto* box = static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton"))) return box->GetCheck();
    return false;
}

void AdvanceClock(uint64_t ms) {
    corvane::win32::AdvanceTestClock(ms);
    // Lets timers that the new time has made due run before the caller looks at the result.
    PumpMessages();
}

bool Capture(HWND hwnd, corvane::win32::Image* out) {
    // A window without a paint manager skips this paint but is still captured.
    if (CPaintManagerUI* pm = ManagerOf(hwnd)) pm->PaintNow();
    PumpMessages();
    return corvane::win32::CaptureWindow(hwnd, out);
}

bool Snapshot(HWND hwnd, const std::string& pngPath) {
    corvane::win32::Image img;
    // No file is written when the capture fails.
    return Capture(hwnd, &img) && corvane::win32::WritePng(img, pngPath);
}

}  // namespace corvane::uitk
