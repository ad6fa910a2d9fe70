// The model codes that NVRs report for their devices: the model index and the channel
// count a device number (TDevNo) keeps for each.
#pragma once

#include <cstdint>

#include "nvrlink/core/msg/dev_records.h"

// Fills the model index and channel count of `no` from a model code; a code outside the
// table gives index 9 and 64 channels, and the few codes without a channel count of their
// own leave it as it was. The device id and type stay.
TDevNo& SetDevNoByModelCode(TDevNo& no, uint16_t code);
