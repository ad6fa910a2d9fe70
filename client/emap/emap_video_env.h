// What the e-map's video windows ask of the client around them: the NVRs (data caches,
// video dispatchers, rights) through the live view's world, the registration of a window
// for an NVR's live-view replies, the PTZ control and the message box.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compat/win32/win32_types.h"

class IPaneEnv;
class ICallEnv;
class CEMapMediaCtrlUI;

struct TEMapVideoEnv {
    IPaneEnv* nvr = nullptr;
    // The window takes (on) or no longer takes the NVR's live-view replies and device notices.
    std::function<void(uint16_t ins, HWND wnd, bool on)> registerWnd;
    // One PTZ command for a camera (NVR instance, device, channel) with its 32-bit parameters.
    std::function<void(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t cmd, const int32_t* params, int count)> ptz;
    std::function<void(const std::string& text, const std::string& caption)> message;
    // An OK/Cancel question; true for OK.
    std::function<bool(const std::string& text, const std::string& caption)> confirm;
    // The voice-call world of one play window (the NVR's call state, the audio requests, the
    // talk-back encoder); without it the windows make no calls.
    std::function<std::unique_ptr<ICallEnv>(CEMapMediaCtrlUI* play)> callEnv;
    // The number of the window that holds the NVR's call or broadcast (0 when none).
    std::function<int(uint16_t ins)> callWindow;
};
