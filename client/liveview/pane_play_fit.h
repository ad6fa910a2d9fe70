// Where a pane's play window stands inside the pane's play region, by display mode: 1 fill
// the region, 2 keep the picture's aspect ratio, 3 native size (fit or fill when larger).
#pragma once

#include "compat/win32/win32_types.h"

enum EPaneDisplayMode { PANE_DISPLAY_FILL = 1, PANE_DISPLAY_ASPECT = 2, PANE_DISPLAY_NATIVE = 3 };

RECT FitPlayRect(const RECT& region, int mode, int videoW, int videoH, bool fourPanes);
