#include "client/app/tool_factories.h"

#include "client/monitor/tool_launchers.h"

// Each tool window registers its factory here with SetMonitorToolFactory (kind, factory):
// the factory creates the window's object and its native window owned by the monitor
// window and returns it. Kinds without one open nothing.
void InstallToolFactories() {}
