// Dropped files: WM_DROPFILES carries an HDROP that DragQueryFile reads and DragFinish frees.
#include <cstring>
#include <map>
#include <mutex>

#include "compat/win32/core.h"
#include "compat/win32/drop.h"

namespace corvane::win32::detail {
namespace {

struct Drop {
    std::vector<std::string> files;
    POINT point;
};
// Guards both the table and the handle counter.
std::mutex g_dropMutex;
std::map<HDROP, std::unique_ptr<Drop>> g_drops;
// Handles are counted up and are not addresses, so one already finished is simply not found in the
// table.
uintptr_t g_nextDrop = 0x2000;

}  // namespace

// The record lives until DragFinish is called with the returned handle.
HDROP NewDrop(const std::vector<std::string>& files, POINT client) {
    std::lock_guard<std::mutex> lock(g_dropMutex);
    HDROP h = HDROP(g_nextDrop);
    g_nextDrop += 4;
    g_drops[h] = std::make_unique<Drop>(Drop{files, client});
    return h;
}

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    // Held exclusively because a field of the window is written.
    std::lock_guard<std::shared_mutex> lock(TableLock());
    if (auto w = FindLocked(hwnd)) w->acceptFiles = accept != FALSE;
}

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for the length of a name
// without its closing zero. An unknown handle or index gives 0.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
    std::lock_guard<std::mutex> lock(g_dropMutex);
    auto it = g_drops.find(drop);
    if (it == g_drops.end()) return 0;
    auto& files = it->second->files;
    if (index == 0xFFFFFFFFu) return UINT(files.size());
    if (index >= files.size()) return 0;
    const std::string& f = files[index];
    if (!file) return UINT(f.size());
    if (size == 0) return 0;
    // One byte is kept for the closing zero: a 10-byte name in an 8-byte buffer gives 7 bytes, and
    // 7 is returned.
    UINT n = UINT(std::min<size_t>(f.size(), size - 1));
    memcpy(file, f.data(), n);
    file[n] = 0;
    return n;
}

void DragFinish(HDROP drop) {
    std::lock_guard<std::mutex> lock(g_dropMutex);
    g_drops.erase(drop);
}
