// The two animations of the playback controls, played by the window's toolkit: the fly-in
// (a bar or button that appears, a row the device-list search found, the snapshot flash)
// and the tip animation (the task tip line and the main window's short notice); and the
// main window's short notice itself, which the playback code and other windows show.
#pragma once

#include <string>

#include "compat/uitk/uitk.h"

// 300 ms from 40 pixels to the right, depth 4, turned by 0.3, cosine; false without a window.
bool PlayPlaybackFlyIn(CPaintManagerUI* pm, RECT rc);
// 500 ms from 4 right and 40 down, depth 4, turned by 0.1, cosine.
bool PlayPlaybackTipAnimation(CPaintManagerUI* pm, RECT rc);
// The fly-in over a control of the window: its own rectangle, or `fallback` while it has
// not been laid out (an all-zero rectangle); nothing without the control.
void FlyInControl(CPaintManagerUI* pm, const char* name, RECT fallback);

// The main window's notice ("mainframe_info_tips" with its icon "mainframe_info_icon"):
// shown in red with its tooltip, the tip animation over "mainframe_info_area", for 8 s or,
// long, 10 min (timer 2014 on the label, whose expiry the window answers with a hide);
// hidden: empty, black, no icon. Nothing without the label.
void ShowInfoTips(CPaintManagerUI* pm, const std::string& text, bool show, bool longTip = false);
constexpr UINT kInfoTipTimer = 2014, kInfoTipMs = 8000, kInfoTipLongMs = 600000;
