// Which output style rows the layout window offers for an NVR: by its type code, channel
// count, software version, its web-service switch and its virtual-channel mode.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct TMpuRowInputs {
    int32_t type = 0;          // device-type code
    int channels = 0;          // channel count of the type
    uint16_t version = 0;      // software version
    bool webService = false;   // the switch read from versions 12813 on
    uint32_t virtualMode = 0;  // mode of the virtual channels (135 generation from 12836)
};

// The type groups the rules name.
bool MpuIs95Family(int32_t t);
bool MpuIs103Family(int32_t t);
bool MpuIs135Generation(int32_t t);
// A 16-channel NVR of the 95 or 103 family before the 135 generation: its output has no
// panes 17 and 18 on the second screen of style 30.
bool MpuLacksPanes17And18(int32_t t, int channels);
// Whether the NVR's version asks for the switch and the mode.
inline bool MpuAsksWebService(uint16_t v) { return v >= 12813; }
inline bool MpuAsksVirtualMode(int32_t t, uint16_t v) { return MpuIs135Generation(t) && v >= 12836; }

// The rows (by button suffix) whose visibility the rules set, with the visibility they end
// with; rows not in the map keep what the window layout gives them.
std::map<std::string, bool> MpuStyleRowVisibility(const TMpuRowInputs& in);
