// The virtual channel and picture-in-picture settings as tools of the monitor windows.
#pragma once

void RegisterVirtualChannelTools();
