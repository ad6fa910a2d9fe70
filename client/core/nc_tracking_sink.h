// What the result handlers hand to the tracking page: a device change of the NVR it shows,
// and the NVR's tracking query results.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class INcTrackingSink {
public:
    virtual ~INcTrackingSink() = default;
    virtual void RefreshTrackingIfCurrentNvr(uint16_t insId) = 0;
    virtual void TrackingOnQueryNty(UINT msg, WPARAM wParam) = 0;
};
