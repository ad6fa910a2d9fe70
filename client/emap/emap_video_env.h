// What the e-map's video windows ask of the client around them: the NVRs (data caches,
// video dispatchers, rights) through the live view's world, the registration of a window
// for an NVR's live-view replies, the PTZ control and the message box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compat/win32/win32_types.h"

class IPaneEnv;

struct TEMapVideoEnv {
    IPaneEnv* nvr = nullptr;
    // The window takes (on) or no longer takes the NVR's live-view replies and device notices.
    std::function<void(uint16_t ins, HWND wnd, bool on)> registerWnd;
    // One PTZ command for a camera (NVR instance, device, channel) with its 32-bit parameters.
    std::function<void(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t cmd, const int32_t* params, int count)> ptz;
    std::function<void(const std::string& text, const std::string& caption)> message;
};
