#include "client/nvrmgmt/admin/manager_wnd.h"

#include <cstdint>

#include "nvrlink/core/dispatch/disp_event.h"

void SetManagerWnd(IDispEvent* manager, HWND wnd, bool on, HWND* registered) {
    if (on && manager) {
        manager->SetWnd(reinterpret_cast<uintptr_t>(wnd));
        *registered = wnd;
    } else if (!on && *registered) {
        if (manager) manager->UnSetWnd(reinterpret_cast<uintptr_t>(*registered));
        *registered = nullptr;
    }
}
