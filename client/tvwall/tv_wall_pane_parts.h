// The named parts of a TV-wall pane (its labels and buttons), looked up inside the pane.
#pragma once

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "compat/uitk/paint_manager.h"

inline CControlUI* TvWallPanePart(CControlUI* pane, const char* name) {
    CPaintManagerUI* m = pane ? pane->GetManager() : nullptr;
    return m ? m->FindSubControlByName(pane, name) : nullptr;
}

inline CTVWallAutoSizeLabelUI* TvWallPaneLabel(CControlUI* pane, const char* name) {
    CControlUI* c = TvWallPanePart(pane, name);
    return c ? static_cast<CTVWallAutoSizeLabelUI*>(c->GetInterface("TVWallAutoSizeLabel")) : nullptr;
}
