// Model classes of an NVR by its model code, which decide how the system settings are laid
// out on it (network ports, serial ports), and the NVR's dispatchers for the settings tasks.
#pragma once

#include <cstdint>

class INVRDisp;

namespace recsdk {

class CNvrData;

enum class ENvrClass : uint8_t { A, B, C, D, E, F, G, H, I, J, K, L };

bool InNvrClass(ENvrClass cls, int modelCode);

// The NVR's entry and its settings dispatcher, null when either is missing.
CNvrData* SettingsNvr(int nvrId);
INVRDisp* SettingsDisp(int nvrId);

}  // namespace recsdk
