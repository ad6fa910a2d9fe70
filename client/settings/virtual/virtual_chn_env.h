// The owner interface of the virtual channel window bound to one NVR of the client: its
// data cache, its dispatchers and the client's message box and error texts.
#pragma once

#include "client/settings/virtual/virtual_channel_setting.h"

class CNcNvrData;
class CNcLocalDataCenter;

TVirtualChnEnv VirtualChnEnvOf(CNcNvrData* nvr, uint8_t insId, CNcLocalDataCenter* center = nullptr);
