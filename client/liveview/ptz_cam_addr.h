// The camera address the PTZ requests carry for one channel of a device.
#pragma once

#include <cstdint>

#include "nvrlink/core/msg/disp_records.h"

inline TNcCamAddr PtzCamAddr(uint8_t dev, uint8_t chn) {
    TNcCamAddr cam;
    cam.abyData[0] = dev;
    cam.abyData[1] = 2;
    cam.abyData[4] = 1;
    cam.abyData[5] = chn;
    return cam;
}
