// The broadcast volume window of a monitor window: opened from the menu of a broadcasting
// NVR beside the tree's selected row, at most one in all monitor windows; its slider follows
// the NVR's broadcast.
#pragma once

#include <cstdint>

class CMonitorWndBase;

// Opens the window for the NVR in the asking window and destroys the one of every other
// monitor window.
void MonitorWndsShowBroadcastVolume(CMonitorWndBase* asking, uint16_t insId);
// The NVR's broadcast started (`on`) or ended: the open volume window of that NVR enables or
// disables its slider.
void EnableBroadcastVolumeWnds(uint16_t insId, bool on);
// The volume windows of the NVR close (its connection is lost).
void CloseBroadcastVolumeWndsOf(uint16_t insId);
