// What the result handlers hand to the synopsis page: an NVR whose data synchronisation has
// ended, which the page lists when it makes synopses.
#pragma once

#include <cstdint>

class INcSummarySink {
public:
    virtual ~INcSummarySink() = default;
    virtual void OnSynopsisSyncEnd(uint16_t insId) = 0;
};
