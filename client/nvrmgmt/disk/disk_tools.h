// The tools of this folder as tools of the monitor windows: the disk manager, the output
// layout, the device reboot, the connection property (editing, adding, adding into an area),
// the record modes and the custom channel order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CMonitorWndBase;

// What the program adds for the connection property window: the owner's other pages that
// name an NVR take its new name, and the dynamic-address service host (null: none set).
struct TConnectPropertyHooks {
    std::function<void(CMonitorWndBase* owner, uint16_t insId, const std::string& from, const std::string& to)> renamed;
    std::function<const char*()> serviceHost;
};

void RegisterDiskTools(TConnectPropertyHooks hooks);
