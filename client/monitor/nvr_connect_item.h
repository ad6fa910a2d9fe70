// Connecting and disconnecting an NVR from the connect button of its row in any monitor
// window, the delayed connect of web mode and dynamic-DNS NVRs, and the log-out that
// disconnects every NVR at once.
#pragma once

#include <cstdint>

#include "client/monitor/connect_nty.h"
#include "compat/uitk/uitk.h"

class CMonitorWndBase;
struct TMonitorWndRegistry;

// Timer of the delayed connect: id base + NVR instance, once after 1000 ms.
constexpr UINT_PTR TIMER_ID_CONNECT_DELAY_BASE = 10000;
constexpr UINT CONNECT_DELAY_MS = 1000;

// The services of the window with the device trees of every registered monitor window (the
// main window's first), or the window's own tree when it is not registered.
TMonitorConnectEnv MonitorWndsConnectEnv(CMonitorWndBase* wnd);

// The "nvr_item_connect_or_disconnect" command of an NVR row of the window's tree.
void ConnectOrDisconnectNvr(CMonitorWndBase* wnd, const TNotifyUI& msg);
void CALLBACK ConnectDelayTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

// Connects without the toggle (the property window in log-in mode, after the user and
// password were entered).
void MonitorWndsConnectNvr(const TMonitorConnectEnv& env, CNcNvrData* nvr);

// Log-out of the local user: the channel rolls of every registered window stopped (their
// visit windows closed), every NVR disconnected, the NVR table saved and emptied, every tree
// emptied; the main window does the rest (IMonitorMainHooks::OnAllNvrsClosed).
void CloseAllNvrs(const TMonitorWndRegistry* reg, const TMonitorConnectEnv& env);
