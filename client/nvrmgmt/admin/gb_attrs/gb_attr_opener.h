// Who opens the GB/T 28181 camera attribute window: the main window registers its opener,
// and the GB/T 28181 settings page asks it for its NVR through the page's expand button,
// which the page offers only when the opener was registered as offered.
#pragma once

#include <cstdint>
#include <functional>

using TGbAttrOpener = std::function<void(uint8_t insId)>;

// Replaces the opener (empty: none); `offered` tells the settings page whether to show its
// button (unset: not shown).
void SetGbAttrOpener(TGbAttrOpener opener, std::function<bool()> offered);
bool GbAttrOpenerOffered();
// Asks the opener for the NVR's window; false when there is none.
bool OpenGbAttrWindow(uint8_t insId);
