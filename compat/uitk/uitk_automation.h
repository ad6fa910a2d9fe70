// Automation of toolkit windows for tests: find windows and controls, click, type, read
// states and take pictures, all through the real message path.
#pragma once

#include <string>

#include "compat/uitk/uitk.h"
#include "compat/win32/win32_automation.h"

namespace corvane::uitk {

// Runs every pending message of this thread (posted, input, timers that are due, paints).
void PumpMessages();
// A top-level window by class name and/or title (either may be null).
HWND FindWindowByClassOrTitle(const char* className, const char* title);
CPaintManagerUI* ManagerOf(HWND hwnd);
CControlUI* FindControl(HWND hwnd, const char* name);
// Mouse at the centre of a control, in screen coordinates.
bool ControlCenter(HWND hwnd, CControlUI* control, POINT* screen);
bool Click(HWND hwnd, const char* name);
bool DoubleClick(HWND hwnd, const char* name);
bool RightClick(HWND hwnd, const char* name);
// The same on a control found otherwise (a list row, a tree node), at its centre.
bool Click(HWND hwnd, CControlUI* control);
bool DoubleClick(HWND hwnd, CControlUI* control);
bool ClickAt(HWND hwnd, POINT client);
bool DoubleClickAt(HWND hwnd, POINT client);
bool Wheel(HWND hwnd, const char* name, int delta);
// Clicks a slider at the point whose value is nearest to `value` (the release reports the
// change); returns the value clicked, or -1 when there is no such slider.
int SlideTo(HWND hwnd, const char* name, int value);
bool Drag(HWND hwnd, POINT fromClient, POINT toClient);
// A drag from one window to another (or the same): the whole gesture is queued before the
// messages run, as a user's input would be, so a drag loop that the source starts (an OLE
// drag) receives the rest of it. With escape, Escape is pressed before the button is let go.
bool DragBetween(HWND from, POINT fromClient, HWND to, POINT toClient, bool escape = false);
// Text in the ANSI code page, to the focused window.
void TypeText(const std::string& acpText);
void PressKey(int vk);
// Empties the named edit as an operator does: End, then Backspace once for each character it
// holds (as many presses as it needs, not a blanket number of them).
void EraseText(HWND hwnd, const char* name);
std::string GetText(HWND hwnd, const char* name);
bool IsVisible(HWND hwnd, const char* name);
bool IsEnabled(HWND hwnd, const char* name);
// Selected: options, list and combo items; checked is the same state for check boxes.
bool IsSelected(HWND hwnd, const char* name);
void AdvanceClock(uint64_t ms);
// Paints the window now and writes what the screen would show.
bool Snapshot(HWND hwnd, const std::string& pngPath);
bool Capture(HWND hwnd, corvane::win32::Image* out);

}  // namespace corvane::uitk
