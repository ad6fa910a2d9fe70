// The system management dialog's settings in the client's configuration file, section
// "sysmgr": "StandbyUser", the user a working NVR logs in to its hot-standby NVR with, and
// "SslMailDomains", the mail providers ("@" and the domain, separated by commas) whose
// senders always use SSL. A key that is missing or empty keeps the built-in default.
#pragma once

#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr.h"

TSysMgrEnv SysMgrEnvFromIni(const std::string& cfgIni);
