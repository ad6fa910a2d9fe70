// A dialog's registration with its NVR's manager dispatcher (or another of its dispatchers),
// which tells the window the NVR's notices (its loss among them).
#pragma once

#include "compat/win32/win32_types.h"

class IDispEvent;

// On: `wnd` is registered and `*registered` takes it. Off: the window `*registered` holds is
// taken back and `*registered` cleared. Without a dispatcher nothing is registered.
void SetManagerWnd(IDispEvent* manager, HWND wnd, bool on, HWND* registered);
