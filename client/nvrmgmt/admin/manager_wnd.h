// A dialog's registration with its NVR's manager dispatcher (or another of its dispatchers),
// which tells the window the NVR's notices (its loss among them).
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"
#include "nvrlink/core/dispatch/disp_event.h"

// On: `wnd` is registered and `*registered` takes it. Off: the window `*registered` holds is
// taken back and `*registered` cleared. Without a dispatcher nothing is registered.
void SetManagerWnd(IDispEvent* manager, HWND wnd, bool on, HWND* registered);

// On: `wnd` is registered with each of the dispatchers given; off: taken back from each. A
// dispatcher that gives no notices (or none at all) is passed over.
template <class... Dispatchers>
void SetDispatchersWnd(HWND wnd, bool on, Dispatchers*... dispatchers) {
    for (IDispEvent* ev : {dynamic_cast<IDispEvent*>(dispatchers)...})
        if (ev) on ? ev->SetWnd(uintptr_t(wnd)) : ev->UnSetWnd(uintptr_t(wnd));
}
