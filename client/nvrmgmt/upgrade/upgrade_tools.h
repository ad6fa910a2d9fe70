// The NVR firmware upgrade as a tool of the monitor windows.
#pragma once

void RegisterNvrUpgradeTools();
