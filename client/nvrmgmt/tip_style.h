// The tip line of the NVR windows: red text beside the alarm icon for an error, black text
// beside the information icon otherwise.
#pragma once

#include "compat/win32/win32_types.h"

namespace nvrtip {

constexpr DWORD kErrorColour = 0xFFFF0000, kInfoColour = 0xFF000000;
constexpr char kErrorIcon[] = "nvr_mpu_style_alarminfo_tip.png";
constexpr char kInfoIcon[] = "nvr_mpu_style_commoninfo_tip.png";

}  // namespace nvrtip
