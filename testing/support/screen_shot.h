// What a window test under Xvfb shares: waiting until the X screen shows what a window drew,
// and taking that part of the screen as a picture.
#pragma once

#include <string>

#include "compat/uitk/uitk_automation.h"

namespace corvane_test {

// The part `rc` (screen coordinates) of the X screen of $DISPLAY as opaque pixels, read
// through a grab file in the folder `temp`; the screen is `screenW` × `screenH`. False when
// the part lies off the screen or the screen cannot be read.
bool ScreenPart(const RECT& rc, corvane::win32::Image* shot, const std::string& temp, int screenW = 1280,
                int screenH = 800);

// Pumps the window's messages until the screen's pixels under the window equal every opaque
// pixel the window drew (at most thirty seconds), and gives the screen's part of the window in
// `shot`. `temp` is a folder for the screen grab; the screen is `screenW` × `screenH`.
// False when the window lies off the screen, the screen cannot be read, or it never matches.
bool WindowOnScreen(HWND hwnd, corvane::win32::Image* shot, const std::string& temp, int screenW = 1280,
                    int screenH = 800);

}  // namespace corvane_test
