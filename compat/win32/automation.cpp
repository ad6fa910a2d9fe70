// Input injection and window lookup for tests.
#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32 {

// Positions are screen co-ordinates. The injections enter the delivery functions that the back
// ends use, so injected input takes their path from there on.
void InjectMouseMove(int x, int y) { detail::DeliverMouseMove(POINT{x, y}); }
void InjectMouseButton(int x, int y, int button, bool down, bool doubleClick) {
    detail::DeliverMouseButton(POINT{x, y}, button, down, doubleClick);
}
void InjectWheel(int x, int y, int delta) { detail::DeliverWheel(POINT{x, y}, delta); }
void InjectKey(int vk, bool down) { detail::DeliverKey(vk, down); }
void InjectText(const std::string& acpBytes) { detail::DeliverChars(acpBytes); }
void InjectDroppedFiles(HWND hwnd, const std::vector<std::string>& files, POINT pt) {
    detail::DeliverDrop(hwnd, files, pt);
}

std::vector<HWND> TopLevelWindows() {
    // TopLevelsLocked needs the table lock held by its caller. The list is a snapshot: a window in
    // it may be gone once the lock is released.
    std::lock_guard<std::shared_mutex> lock(detail::TableLock());
    return detail::TopLevelsLocked();
}

}  // namespace corvane::win32
