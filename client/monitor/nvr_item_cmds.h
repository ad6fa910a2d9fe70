// Commands of NVR and device rows that act directly: deleting an NVR, starting a broadcast from
// the NVR menu, and handing a camera to the camera plug-in.
#pragma once

#include <cstdint>
#include <functional>

#include "client/monitor/connect_nty.h"

struct TMonitorWndRegistry;

// "nvr_item_delete": asks first; a connected NVR is kept (text 38241); otherwise the NVR leaves
// the table and every window's tree. True when it was deleted.
bool DeleteNvr(TMonitorWndRegistry* reg, const TMonitorConnectEnv& env, CNcNvrData* nvr);

// "monitor_list_nvr_broadcast": nothing while another broadcast waits; during a voice call the
// call is ended first after asking (the broadcast then starts once the call has ended, through
// `queue`); otherwise the broadcast starts at once.
using TBroadcastQueue = std::function<bool()>;  // true while broadcasts wait for a call's end
using TBroadcastDefer = std::function<void(CNcNvrData* nvr)>;
void StartNvrBroadcast(const TMonitorConnectEnv& env, CNcNvrData* nvr, void* owner, const TBroadcastQueue& waiting,
                       const TBroadcastDefer& defer);

// "monitor_list_enc_ipcproxy": the camera plug-in's own control of an online device (right 2).
// CAMPLUGIN_OK when a plug-in took it.
int StartIpcProxy(const TDevTreeEnv& env, uint16_t insId, uint8_t devId);
