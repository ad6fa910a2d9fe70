/*
 * Decides which event types count as forwarded for a wall pane, and creates the pane's decoration
 * controls from their tag names. Both are stateless lookups in constant tables.
 */
#include "client/tvwall/tv_wall_pane_decor.h"

#include <cstring>

bool IsTvWallPaneForwardedEvent(int type) {
    static const int kForwarded[] = {UIEVENT_MOUSEMOVE,   UIEVENT_MOUSELEAVE, UIEVENT_MOUSEENTER, UIEVENT_MOUSEHOVER,
                                     UIEVENT_BUTTONDOWN,  UIEVENT_BUTTONUP,   UIEVENT_DBLCLICK,   UIEVENT_CONTEXTMENU,
                                     UIEVENT_SCROLLWHEEL, UIEVENT_SETCURSOR};
    for (int t : kForwarded)
        if (t == type) return true;
    return false;
}

// The control is made with new and handed to the caller. Tags are compared exactly, with case; a
// null or unknown tag gives null.
CControlUI* CreateTvWallPaneDecor(const char* tag) {
    struct Entry {
        const char* tag;
        CControlUI* (*make)();
    };
    static const Entry kDecor[] = {
        {"TVWallPaneBk1", [] { return static_cast<CControlUI*>(new CTVWallPaneBk1UI); }},
        {"TVWallPaneBk2", [] { return static_cast<CControlUI*>(new CTVWallPaneBk2UI); }},
        {"TVWallPaneToolbar", [] { return static_cast<CControlUI*>(new CTVWallPaneToolbar); }},
        {"TVWallPaneChnRgn", [] { return static_cast<CControlUI*>(new CTVWallPaneChnRgnUI); }},
        {"TVWallPaneToolBarExtent", [] { return static_cast<CControlUI*>(new CTVWallPaneToolBarExtentUI); }},
    };
    // A further decoration control needs just a new table row.
    for (const Entry& e : kDecor)
        if (tag && std::strcmp(tag, e.tag) == 0) return e.make();
    return nullptr;
}
