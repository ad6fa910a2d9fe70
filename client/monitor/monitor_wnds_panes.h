// Pane look-ups and pane fan-outs over the registered monitor windows: which window (or
// full-screen window) shows a global pane, and the steps every window's pane container
// takes together.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class CMonitorBodyPaneUI;
class CMonitorWndBase;
class CMonitorWndPanePlay;
struct TMonitorWndRegistry;

// The full-screen window (single first, then multi, window by window) with this handle.
CMonitorWndBase* MonitorWndsFindFullScrByHwnd(HWND hwnd, const TMonitorWndRegistry* reg);
// The pane of global pane n in the first registered window whose range holds it.
CMonitorBodyPaneUI* MonitorWndsGetPaneByIndex(const TMonitorWndRegistry* reg, int n);

// The pool's play window that shows the NVR instance's device and channel; with `inCall`, the
// first one in a voice call with that instance and device (any channel). Null for instance 0
// or 255 or when none matches.
CMonitorWndPanePlay* MonitorWndsFindPanePlayWnd(uint16_t insId, const TMonitorWndRegistry* reg, uint8_t dev,
                                                uint8_t chn, bool inCall);
// A pane's stream information: the window that shows the pane (the asking one when none is
// registered for it, as a full-screen window) opens it for the pane's play window, every
// other registered window closes its own.
void MonitorWndsShowStreamInfo(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane);
// An NVR's data was synchronised: the panes of every window that show its cameras browse
// them again.
void MonitorWndsRebrowseNvrPanes(const TMonitorWndRegistry* reg, uint16_t insId);
// The NVR's connection is lost: every monitor window (and its full-screen windows) drops the
// NVR's queued browses and gives their panes their views back for the next synchronisation.
void MonitorWndsKeepQueuedBrowses(const TMonitorWndRegistry* reg, uint16_t insId);
// Every split window is pre-closed and told to close.
void MonitorWndsCloseSplitWnds(const TMonitorWndRegistry* reg);

// Picture style of every window (kept as the registry's style for windows opened later).
void MonitorWndsSetPaneLayoutStyle(TMonitorWndRegistry* reg, int style);
void MonitorWndsBuildDevTrees(const TMonitorWndRegistry* reg);
void MonitorWndsClearDevTrees(const TMonitorWndRegistry* reg);
void MonitorWndsStopAllChnRolls(const TMonitorWndRegistry* reg);
void MonitorWndsStopAllBrowse(const TMonitorWndRegistry* reg);
// The stream choice of the settings reaches the playing panes of every monitor window.
void MonitorWndsApplyStreamSelect(const TMonitorWndRegistry* reg);
// Panes over all windows whose play window records locally.
int GetCurLocalRecordCount(const TMonitorWndRegistry* reg);
void MonitorWndsStopAllPanes(const TMonitorWndRegistry* reg);
// Alarm red for viewing panes of devices in the alarm list while `alarm`, else focus and
// normal borders.
void MonitorWndsUpdatePaneBorders(const TMonitorWndRegistry* reg, bool alarm);
// Every shown pane chooses its stream again (when `on`).
void MonitorWndsRefreshPaneStreams(const TMonitorWndRegistry* reg, bool on);
void MonitorWndsOnUserRightsChanged(const TMonitorWndRegistry* reg, uint32_t value);
void MonitorWndsOnDvsReplaced(const TMonitorWndRegistry* reg, uint32_t value, uint8_t dev);
// Message 5221, the NVR's new display margins: every window's viewing panes of that NVR.
void MonitorWndsRefreshPaneMargins(const TMonitorWndRegistry* reg, uint32_t wParam);
