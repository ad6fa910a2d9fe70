// The connection record the connection property window edits: one copy for the process,
// filled by the launcher before the window opens and read by the window when it starts.
#pragma once

#include <cstdint>

#include "client/core/nc_data.h"

void SetConnectPropertyParam(TNvrInfo record, uint16_t insId);
// The record and its instance as last set (a zeroed record and 0 before the first).
TNvrInfo GetConnectPropertyParam(uint16_t* insId = nullptr);
