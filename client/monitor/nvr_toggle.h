// What the connect/disconnect button of an NVR item does, by the NVR's connection state
// (0 not connected, 1 connecting, 2 logging in, 3 synchronising, 4 ready) and its login
// fields.
#pragma once

#include "client/core/nc_data.h"

enum class ENvrToggle { None, Connect, ShowLogin, Disconnect };

ENvrToggle NvrToggleAction(int state, const TNvrInfo& nvr);
