// The system management dialog as a tool of the monitor windows.
#pragma once

void RegisterSysMgrTools();
