// The firmware upgrade dialog over one NVR of the data centre.
#pragma once

#include "client/devicecfg/dvs_upgrade_dlg.h"

class CNcNvrData;

TDvsUpgradeEnv DvsUpgradeEnvOf(CNcNvrData* nvr);
