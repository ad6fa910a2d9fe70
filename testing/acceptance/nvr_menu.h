// The steps that lead a scenario to an NVR's own windows: the client against a simulator
// that logs the requests it gets, logged in with the NVR's cameras in the tree, and a window
// opened from the NVR's context menu in the device tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {

// The X server, the simulator with `sim` and its requests logged to `log`, the client
// against it, logged in, its tree showing the NVR's cameras.
inline ::testing::AssertionResult StartLoggedIn(CDeskSession& s, const std::string& log, TSimSpec sim = {}) {
    sim.args.insert(sim.args.begin(), {"--request-log", log});
    if (!s.Start(sim)) return ::testing::AssertionFailure() << "the client or the simulator does not start";
    if (!s.LogIn()) return ::testing::AssertionFailure() << "the login does not end connected";
    if (!s.WaitTreeFilled()) return ::testing::AssertionFailure() << "the device tree shows no cameras";
    return ::testing::AssertionSuccess();
}

// The NVR's row right-clicked until its menu shows, then the menu's entry at (x, y) clicked,
// until a window whose name holds `window` shows (it goes to `wnd`).
inline ::testing::AssertionResult OpenFromNvrMenu(CDeskSession& s, int x, int y, const std::string& window,
                                                  TWindow* wnd) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50))
        return ::testing::AssertionFailure() << "the NVR's menu does not open";
    s.Screen().Click(x, y);
    if (!s.Screen().WaitWindow(window, 30000, wnd))
        return ::testing::AssertionFailure() << "the NVR's menu opens no " << window;
    return ::testing::AssertionSuccess();
}

}  // namespace acceptance
