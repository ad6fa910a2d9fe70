// Hover tracking for TrackMouseEvent: WM_MOUSEHOVER once the pointer has rested on the
// window for the hover time.
#pragma once

#include "compat/win32/win32.h"

namespace corvane::win32::detail {

// Starts (or restarts, from the pointer's position now) or cancels hover tracking of a
// window that exists.
BOOL TrackHover(HWND hwnd, bool cancel, DWORD hoverTime);

}  // namespace corvane::win32::detail
