// The control port of the NVR's FTP server as the administration windows reach it: the
// standard port, 2221 on the HiSilicon NVRs that switch their FTP service, and the port the
// NVR maps when it is reached through NAT.
#pragma once

#include <cstdint>

class CNCLibData;
class INVRDisp;

// HiSilicon NVRs above version 12838 turn their FTP service on and off on request.
bool IsFtpSwitchNvr(CNCLibData* lib);
// Sets *port; 0, or the code of the failed request for the mapped port (*port standard then).
int NvrFtpControlPort(CNCLibData* lib, INVRDisp* nvr, uint16_t standard, uint16_t* port);
