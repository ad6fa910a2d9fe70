// Voice broadcast to an NVR from its row: the start and stop requests, the volume, the NVR
// row's broadcast picture in every tree, and the replies that follow.
#pragma once

#include <cstdint>

#include "client/monitor/connect_nty.h"

// Who started the running broadcast (the value given to the starter); null when none runs.
extern void* g_pBroadcastOwner;

// 1 when the NVR took the start request (call state 0 only; the volume becomes 255).
int StartBroadcastReq(const TMonitorConnectEnv& env, uint16_t insId, void* owner);
// 1 when the NVR took the stop request (call state 2 only).
int StopNvrBroadcastReq(const TMonitorConnectEnv& env, uint16_t insId);
int SetNvrBroadcastVolume(CNcLocalDataCenter* center, uint16_t insId, uint8_t volume);
// The NVR row's picture by login mode, with or without the broadcast mark.
void SetNvrBroadcastIcon(CMonitorListUI* tree, uint16_t insId, bool on);

// Broadcast replies: result 0 acknowledged (`record` is the reply, its second byte the
// instance), 1 time-out, 51 refused (instance in bits 16..23 of `wParam`, the NVR's error in
// bits 16..31 of `lParam`).
void OnStartBroadcastRes(const TMonitorConnectEnv& env, uint32_t wParam, uintptr_t lParam);
void OnStopBroadcastRes(const TMonitorConnectEnv& env, uintptr_t lParam, int result);
// A voice call or broadcast of the NVR ended.
void MonitorWndsEndNvrCall(const TMonitorConnectEnv& env, uint16_t insId);
