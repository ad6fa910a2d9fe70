// Opening an NVR's system management from the device tree, as the operator does: the NVR's
// context menu, its system management entry, and the dialog centred over the main window.
#pragma once

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {

// The NVR menu's entry, beside the point of the right click, and the dialog's caption.
inline constexpr int kMenuSysMgrDx = 85, kMenuSysMgrY = 465;
inline const TRect kDialogCaption{610, 225, 700, 20};
// The sign that the page in view is still being read from the NVR: the dialog's, left of
// its buttons, for every page.
inline const TRect kPageReadingSign{762, 828, 240, 22};

// True once `sign` shows no text. A page's sign shows in the same paint as the page, so a
// page on screen without it has taken the NVR's answer and takes edits.
inline bool WaitPageRead(CDeskSession& s, const TRect& sign = kPageReadingSign) {
    return corvane_test::WaitUntil([&] { return DarkTextWidth(s.Screen().Shot(), sign, 0x808080) == 0; }, 90000, 50);
}

// True when the dialog opened with its base page read; `why` names the step that failed.
inline bool OpenSystemManagement(CDeskSession& s, std::string* why) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50)) {
        *why = "the NVR's menu does not open";
        return false;
    }
    s.Screen().Click(kTreeX + kMenuSysMgrDx, kMenuSysMgrY);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kDialogCaption) > 0.5; }, 30000, 50)) {
        *why = "the system management dialog does not open";
        return false;
    }
    if (!WaitPageRead(s)) {
        *why = "the base page is not read";
        return false;
    }
    return true;
}

}  // namespace acceptance
