// The control lookup the e-map's dialogs and views share.
#pragma once

#include "compat/uitk/paint_manager.h"

// The control of that name below `parent`, or below the paint manager's root when no parent
// is given; *out is null when the paint manager is missing or nothing matches.
void FindSubControlByNameStr(CPaintManagerUI* manager, const char* name, CControlUI* parent, CControlUI** out);
