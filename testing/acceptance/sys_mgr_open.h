// Opening an NVR's system management from the device tree, as the operator does: the NVR's
// context menu, its system management entry, and the dialog centred over the main window.
#pragma once

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {

// The NVR menu's entry, beside the point of the right click, and the dialog's caption.
inline constexpr int kMenuSysMgrDx = 85, kMenuSysMgrY = 465;
inline const TRect kDialogCaption{610, 225, 700, 20};

// True when the dialog opened; `why` names the step that failed.
inline bool OpenSystemManagement(CDeskSession& s, std::string* why) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 10000, 50)) {
        *why = "the NVR's menu does not open";
        return false;
    }
    s.Screen().Click(kTreeX + kMenuSysMgrDx, kMenuSysMgrY);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; }, 10000, 50)) {
        *why = "the system management dialog does not open";
        return false;
    }
    return true;
}

}  // namespace acceptance
