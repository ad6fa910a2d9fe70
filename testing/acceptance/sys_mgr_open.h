// Opening an NVR's system management from the device tree, as the operator does: the NVR's
// context menu, its system management entry, and the dialog centred over the main window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {

// The NVR menu's entry, beside the point of the right click, and the dialog's caption.
inline constexpr int kMenuSysMgrDx = 85, kMenuSysMgrY = 465;
inline const TRect kDialogCaption{610, 225, 700, 20};
// The sign that the page in view is still being read from the NVR: the dialog's, left of
// its buttons, for every page.
inline const TRect kPageReadingSign{762, 828, 240, 22};
// The area right of the page list where the chosen page shows.
inline const TRect kPageArea{780, 260, 500, 200};

// The simulator's items of the desk's NVR (its settings records).
inline std::string DeskItems() {
    return std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/testing/nvrsim/items/desk.ini";
}

// The simulator of the settings scenarios: the desk's items, every request logged to `log`,
// then `more` options.
inline TSimSpec SettingsSim(const std::string& log, const std::vector<std::string>& more = {}) {
    TSimSpec sim;
    sim.args = {"--items", DeskItems(), "--request-log", log};
    sim.args.insert(sim.args.end(), more.begin(), more.end());
    return sim;
}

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

// The same, failing with the step that failed.
inline testing::AssertionResult OpenSystemManagement(CDeskSession& s) {
    std::string why;
    if (!OpenSystemManagement(s, &why)) return testing::AssertionFailure() << why;
    return testing::AssertionSuccess();
}

// The client started against `sim`, logged in, and its system management dialog opened.
inline testing::AssertionResult StartInSystemManagement(CDeskSession& s, const TSimSpec& sim) {
    if (!s.Start(sim)) return testing::AssertionFailure() << "the session does not start";
    if (testing::AssertionResult in = LogInWithTree(s); !in) return in;
    return OpenSystemManagement(s);
}

// The page list's entry at (x, y) clicked until `page` (its name in the messages) shows.
inline testing::AssertionResult ShowSettingsPage(CDeskSession& s, int x, int y, const std::string& page) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(x, y);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kPageArea) > 0.02; }, 30000, 20))
        return testing::AssertionFailure() << page << " does not show";
    return testing::AssertionSuccess();
}

// The same, and the page read from the NVR.
inline testing::AssertionResult OpenSettingsPage(CDeskSession& s, int x, int y, const std::string& page) {
    if (testing::AssertionResult shown = ShowSettingsPage(s, x, y, page); !shown) return shown;
    if (!WaitPageRead(s)) return testing::AssertionFailure() << page << " is not read";
    return testing::AssertionSuccess();
}

}  // namespace acceptance
