// The messages between the e-map's views and the window that shows them.
#pragma once

#include "compat/win32/win32_types.h"

// Registration of an e-map view with the window that shows it (wParam the kind, lParam the
// view or 0), and the e-map's move into (wParam 0) and out of (wParam 5) a window of its own.
constexpr UINT WM_NC_EMAP_VIEW_REG = 6125;
constexpr UINT WM_NC_EMAP_PAGE_STATE = 6126;
// A map shown by an area pane changed (wParam the map ID, lParam the kind of change).
constexpr UINT WM_NC_EMAP_MAP_CHANGED = 6112;
// A map pane's picture load ended on its thread (wParam the load's number).
constexpr UINT WM_NC_EMAP_PIC_LOADED = 6113;
enum EEMapViewReg : int {
    EMAP_REG_ALARM_LIST = 0,
    EMAP_REG_TREE = 1,
    EMAP_REG_BODY = 2,
    EMAP_REG_AREA = 3,
    EMAP_REG_DEVICE_LIST = 4,
    EMAP_REG_SINGLE = 5,
    EMAP_REG_KINDS = 6
};
constexpr WPARAM EMAP_PAGE_TO_WINDOW = 0, EMAP_PAGE_BACK = 5;
