// The front-end device windows as tools of the monitor windows: the device configuration
// and the firmware upgrade; and the change-address dialog that the add-device window opens.
#pragma once

#include <cstdint>
#include <functional>

#include "compat/win32/win32_types.h"

class CMonitorPtz;
class CMonitorWndBase;
class CNcNvrData;

// `ptzOf` gives the owner's PTZ panel (null when it has none): it takes the image values
// while the focus pane plays the configured device.
void RegisterDeviceCfgTools(std::function<CMonitorPtz*(CMonitorWndBase* owner)> ptzOf);

// The change-address dialog for the device at `ip` (network order), modal over `parent`.
void RunDvsModifyIp(HWND parent, CNcNvrData* nvr, uint8_t insId, uint32_t ip);
