// Global memory blocks and clipboard text. CF_TEXT holds ANSI code-page bytes; the SDL2
// back end exchanges the text with the desktop's clipboard in UTF-8.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace {

struct Block {
    // The size is set once at allocation and not changed afterwards: the buffer's address is the
    // handle itself, so a reallocation would break both the map key and the pointers callers hold.
    std::vector<char> bytes;
    int locks = 0;
};
std::mutex g_memMutex;
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;

// Where both mutexes are held, this one is taken first, as at the end of GetClipboardData; the
// opposite order elsewhere could deadlock.
std::mutex g_clipMutex;
bool g_open = false;
DWORD g_openThread = 0;
std::string g_text;  // ANSI bytes without the final zero
bool g_hasText = false;
HGLOBAL g_handed = nullptr;  // the block GetClipboardData handed out, owned by the clipboard

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    auto b = std::make_unique<Block>();
    // Zero bytes become one, so data() is a real address that can serve as a distinct key;
    // GlobalSize then reports 1.
    b->bytes.assign(bytes ? bytes : 1, 0);
    HGLOBAL h = b->bytes.data();
    std::lock_guard<std::mutex> lock(g_memMutex);
    g_blocks[h] = std::move(b);
    return h;
}

LPVOID GlobalLock(HGLOBAL mem) {
    std::lock_guard<std::mutex> lock(g_memMutex);
    auto it = g_blocks.find(mem);
    if (it == g_blocks.end()) return nullptr;
    ++it->second->locks;
    return it->second->bytes.data();
}

// The result tells whether locks remain: after two GlobalLock calls the first unlock returns TRUE
// and the second FALSE. FALSE also covers an unknown or unlocked block.
BOOL GlobalUnlock(HGLOBAL mem) {
    std::lock_guard<std::mutex> lock(g_memMutex);
    auto it = g_blocks.find(mem);
    if (it == g_blocks.end() || it->second->locks == 0) return FALSE;
    return --it->second->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    std::lock_guard<std::mutex> lock(g_memMutex);
    return g_blocks.erase(mem) ? nullptr : mem;
}

size_t GlobalSize(HGLOBAL mem) {
    std::lock_guard<std::mutex> lock(g_memMutex);
    auto it = g_blocks.find(mem);
    return it == g_blocks.end() ? 0 : it->second->bytes.size();
}

// The opening belongs to a thread, not a window. The same thread may open again, but openings are
// not counted: one CloseClipboard ends them all.
BOOL OpenClipboard(HWND) {
    std::lock_guard<std::mutex> lock(g_clipMutex);
    if (g_open && g_openThread != GetCurrentThreadId()) return FALSE;
    g_open = true;
    g_openThread = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard<std::mutex> lock(g_clipMutex);
    if (!g_open || g_openThread != GetCurrentThreadId()) return FALSE;
    g_open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard<std::mutex> lock(g_clipMutex);
    if (!g_open || g_openThread != GetCurrentThreadId()) return FALSE;
    g_text.clear();
    g_hasText = false;
    return TRUE;
}

// Ownership of the block passes only on success; after a null return the caller still has to free
// it.
HANDLE SetClipboardData(UINT format, HANDLE mem) {
    if (format != CF_TEXT) return nullptr;  // only text travels through this clipboard
    std::string text;
    {
        std::lock_guard<std::mutex> lock(g_memMutex);
        auto it = g_blocks.find(mem);
        if (it == g_blocks.end()) return nullptr;
        auto& b = it->second->bytes;
        // The text ends at the first zero byte, or at the end of the block if it holds none.
        text.assign(b.data(), strnlen(b.data(), b.size()));
    }
    {
        std::lock_guard<std::mutex> lock(g_clipMutex);
        if (!g_open || g_openThread != GetCurrentThreadId()) return nullptr;
        g_text = text;
        g_hasText = true;
    }
    corvane::win32::detail::ActiveBackend().SetClipboardText(corvane::win32::detail::AcpToUtf8(text));
    GlobalFree(mem);  // the clipboard owns the data now
    return mem;
}

// Text from the back end wins over g_text, which is used only when the back end supplies none. The
// caller gets a fresh block but must not free it.
HANDLE GetClipboardData(UINT format) {
    if (format != CF_TEXT) return nullptr;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(g_clipMutex);
        if (!g_open || g_openThread != GetCurrentThreadId()) return nullptr;
        text = g_text;
        if (!g_hasText) text.clear();
    }
    std::string utf8;
    bool desktop = corvane::win32::detail::ActiveBackend().GetClipboardText(&utf8);
    if (desktop)
        text = corvane::win32::detail::Utf8ToAcp(utf8);
    else if (!g_hasText)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    std::lock_guard<std::mutex> lock(g_clipMutex);
    // Each successful call frees the block handed out before, so an earlier pointer is dead from
    // here on.
    if (g_handed) GlobalFree(g_handed);
    g_handed = h;
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT) return FALSE;
    std::string utf8;
    // An empty desktop text counts as no text. The clipboard need not be open for this query.
    if (corvane::win32::detail::ActiveBackend().GetClipboardText(&utf8)) return !utf8.empty();
    std::lock_guard<std::mutex> lock(g_clipMutex);
    return g_hasText;
}
