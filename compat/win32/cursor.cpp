// Cursor shapes and cursor confinement.
#include <algorithm>
#include <mutex>

#include "compat/win32/backend.h"
#include "compat/win32/core.h"

namespace corvane::win32::detail {
namespace {

// The standard cursors; a cursor handle points at one of these.
struct StandardCursor {
    // LoadCursorA matches this number, and SetCursor hands the same number to the back end as the
    // shape to show.
    int id;
};
// A handle is the address of an element, so the table must keep static storage. The first element
// is also the cursor in force at start-up, so reordering the table changes that default.
const StandardCursor kCursors[] = {{32512}, {32513}, {32514}, {32515}, {32642}, {32643},
                                   {32644}, {32645}, {32646}, {32648}, {32649}, {32650}};

// Guards g_current, g_clipped and g_clip. It is not recursive, and back-end calls are made without
// it.
std::mutex g_cursorMutex;
HCURSOR g_current = HCURSOR(&kCursors[0]);
bool g_clipped = false;
RECT g_clip{};

// Compares addresses only and never dereferences the handle, so a foreign value or null simply
// gives null.
const StandardCursor* FindCursor(HCURSOR h) {
    for (const auto& c : kCursors)
        if (HCURSOR(&c) == h) return &c;
    return nullptr;
}

// UnionRect ignores an empty rectangle, so the empty start adds nothing. Monitors spanning 0 to
// 1920 and 1920 to 3200 give 0 to 3200.
RECT VirtualScreen() {
    RECT all{};
    for (const auto& m : ActiveBackend().Monitors()) UnionRect(&all, &all, &m.bounds);
    return all;
}

}  // namespace

bool ClampToCursorClip(POINT* screen) {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    if (!g_clipped) return false;
    // Right and bottom are exclusive: with a clip from 100 to 200, x = 250 becomes 199. std::clamp
    // needs its low bound not above its high one, which holds because ClipCursor stores no
    // rectangle less than a pixel wide or high.
    POINT p{std::clamp<LONG>(screen->x, g_clip.left, g_clip.right - 1),
            std::clamp<LONG>(screen->y, g_clip.top, g_clip.bottom - 1)};
    bool moved = p.x != screen->x || p.y != screen->y;
    *screen = p;
    return moved;
}

}  // namespace corvane::win32::detail

using namespace corvane::win32::detail;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // A standard cursor is asked for by a small number carried in the pointer itself, so the name
    // is not read as text.
    if (!instance && IS_INTRESOURCE(name)) {
        int id = int(ULONG_PTR(name));
        for (const auto& c : kCursors)
            if (c.id == id) return HCURSOR(&c);
    }
    SetLastErrorCode(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const StandardCursor* c = FindCursor(cursor);
    // Null is a valid argument meaning no cursor, and reaches the back end as shape 0. An unknown
    // handle leaves the current cursor as it was.
    if (cursor && !c) {
        SetLastErrorCode(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HCURSOR previous;
    {
        std::lock_guard<std::mutex> lock(g_cursorMutex);
        previous = g_current;
        g_current = cursor;
    }
    if (previous != cursor) ActiveBackend().ShowCursorShape(c ? c->id : 0);
    return previous;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    return g_current;
}

BOOL ClipCursor(const RECT* rect) {
    RECT screen = VirtualScreen();
    {
        std::lock_guard<std::mutex> lock(g_cursorMutex);
        if (!rect) {
            g_clipped = false;
            return TRUE;
        }
        // As on Windows, the rectangle is cut to the screen; one that lies off the screen
        // (or is empty) is kept as given, at least one pixel wide and high.
        RECT r{};
        // IntersectRect also fails for an empty rectangle: one from 50 to 50 is stored as 50 to
        // 51.
        if (!IntersectRect(&r, rect, &screen)) {
            r = RECT{rect->left, rect->top, std::max(rect->right, rect->left + 1),
                     std::max(rect->bottom, rect->top + 1)};
        }
        g_clip = r;
        g_clipped = true;
    }
    // A pointer already outside the new clip is moved in at once. This runs after the lock is
    // released because ClampToCursorClip takes the same mutex.
    POINT now = LastCursor();
    if (ClampToCursorClip(&now)) SetCursorPos(now.x, now.y);
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) {
        SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_cursorMutex);
        if (g_clipped) {
            *rect = g_clip;
            return TRUE;
        }
    }
    *rect = VirtualScreen();
    return TRUE;
}
