// The NVR rows of a device tree as the connection code sees them: finding an NVR's row,
// its label and icon, showing it disconnected, and starting a connect.
#pragma once

#include <cstdint>
#include <vector>

#include "client/monitor/monitor_list.h"
#include "compat/win32/win32_window.h"

class CNcNvrData;
class CNcLocalDataCenter;

// The row of the NVR with library instance `insId` (an NVR node whose object has it).
bool FindNvrTreeItem(CMonitorListUI* tree, uint16_t insId, CNcNvrData** nvrOut, CControlUI** rowOut);
// The NVR of a tree row, null for a row of another kind.
CNcNvrData* NvrOfTreeRow(CControlUI* row);

// The label: the NVR's name, followed by `suffix` unless `nameOnly`. Instances 1..254.
void SetNvrItemText(CMonitorListUI* tree, const char* suffix, uint16_t insId, bool nameOnly);

// The label after the NVR's entry was renamed: the new name, keeping the logging-in or
// connected suffix the label had. Instances 1..254.
void RenameNvrItem(CMonitorListUI* tree, uint16_t insId);

// The picture by login mode and broadcast state. Instances 1..254.
void UpdateNvrItemIcon(CMonitorListUI* tree, uint16_t insId);

// Shows the NVR as disconnected: no device rows, the disconnected picture and tool icons.
void ClearNvrItem(CMonitorListUI* tree, uint16_t insId, int flag);

// The NVR's row as after a disconnect: no device rows, the disconnected picture and tools.
void ResetNvrItem(CMonitorListUI* tree, uint16_t insId);

// The tree side of a lost NVR connection in every window (instances 1..254).
void MonitorWndsOnNvrConnectLost(const std::vector<CMonitorListUI*>& trees, uint16_t insId);

// Starts connecting the NVR; all library results of the NVR go to `mainWnd`. False when no
// connect was started (already connecting, no name, no user or password, the call failed);
// after a failed call every tree shows the NVR's bare name.
bool ConnectNvrFromTree(CNcLocalDataCenter* center, CNcNvrData* nvr, HWND mainWnd,
                        const std::vector<CMonitorListUI*>& trees);

// The NVR node's description in the disconnected form.
TDevTreeNodeDesc DisconnectedNvrDesc(const CNcNvrData* nvr);
