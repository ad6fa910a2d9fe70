// The upgrade window's hooks over one NVR of the data centre: its dispatchers and library
// data looked up at each use (the NVR object outlives its windows, its dispatchers may not),
// the client's error texts and edition. The opener adds the main window and the disconnect.
#pragma once

#include "client/nvrmgmt/upgrade/nc_nvr_upgrade.h"

class CNcNvrData;

TNvrUpgradeEnv NvrUpgradeEnvOf(CNcNvrData* nvr);
