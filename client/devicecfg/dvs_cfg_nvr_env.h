// The configuration dialog's hooks over one NVR of the data centre: its dispatcher for the
// parameter blocks and its cache for the channels and devices.
#pragma once

#include "client/devicecfg/dvs_cfg_env.h"
#include "client/devicecfg/dvs_modify_ip_dlg.h"

class CNcNvrData;

// The device type texts the dialog is never opened for.
bool IsDvsCfgRefusedType(const char* typeText);

TDvsCfgEnv DvsCfgEnvOf(CNcNvrData* nvr);

TDvsModifyIpEnv DvsModifyIpEnvOf(CNcNvrData* nvr);

// The add-device search list's way in: the change-address dialog over `owner` for the found
// device at `dvsIp` (first octet in the most significant byte), modal and centred; its result
// (1 sent, 2 cancelled).
UINT ShowDvsModifyIpDlg(HWND owner, CNcNvrData* nvr, uint8_t insId, uint32_t dvsIp);
