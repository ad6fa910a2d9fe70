// What the result handlers hand to the tracking page: a device change of the NVR it shows.
// (Its query results come to it with the main window's messages, their records with them.)
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class INcTrackingSink {
public:
    virtual ~INcTrackingSink() = default;
    virtual void RefreshTrackingIfCurrentNvr(uint16_t insId) = 0;
    // The NVR's data synchronisation finished: its model, version and cameras are known now.
    virtual void TrackingOnSyncEnd(uint16_t insId) = 0;
};
