// What the result handlers hand to the synopsis page: an NVR that logged in, which the page
// lists when it makes synopses.
#pragma once

#include <cstdint>

class INcSummarySink {
public:
    virtual ~INcSummarySink() = default;
    virtual void OnSynopsisNvrLogin(uint16_t insId) = 0;
};
