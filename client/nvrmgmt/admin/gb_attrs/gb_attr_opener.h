// Who opens the GB/T 28181 camera attribute window: the main window registers its opener,
// and the GB/T 28181 settings page asks it for its NVR through the page's expand button,
// which the page offers only when the opener was registered as offered.
#pragma once

#include <cstdint>
#include <functional>

#include "compat/win32/win32.h"

using TGbAttrOpener = std::function<void(uint8_t insId)>;

// Replaces the opener (empty: none); `offered` tells the settings page whether to show its
// button (unset: not shown).
void SetGbAttrOpener(TGbAttrOpener opener, std::function<bool()> offered);
bool GbAttrOpenerOffered();
// Asks the opener for the NVR's window; false when there is none.
bool OpenGbAttrWindow(uint8_t insId);

// The attribute windows open now, each with its NVR: a window notes itself while it lives,
// and the windows of an NVR close when the NVR's system management dialog is closed.
void NoteGbAttrWindow(HWND wnd, uint8_t insId, bool open);
void CloseGbAttrWindowsOf(uint8_t insId);
