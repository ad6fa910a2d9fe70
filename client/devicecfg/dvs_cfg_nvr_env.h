// The configuration dialog's hooks over one NVR of the data centre: its dispatcher for the
// parameter blocks and its cache for the channels and devices.
#pragma once

#include "client/devicecfg/dvs_cfg_env.h"
#include "client/devicecfg/dvs_modify_ip_dlg.h"

class CNcNvrData;
class IPUDisp;

// The NVR's device dispatcher; null while the NVR or its manager dispatcher is not there.
IPUDisp* DvsPuDispOf(CNcNvrData* nvr);

// The device type texts the dialog is never opened for.
bool IsDvsCfgRefusedType(const char* typeText);

TDvsCfgEnv DvsCfgEnvOf(CNcNvrData* nvr);

TDvsModifyIpEnv DvsModifyIpEnvOf(CNcNvrData* nvr);
