// OSP instance of one NVR: every message of the NVR, its node's disconnect and the
// library's internal events and timers arrive here, one at a time, in the library's task.
#ifndef NVRLINK_CORE_NC_INS_H
#define NVRLINK_CORE_NC_INS_H

#include "nvrlink/core/msg/nvr_msg.h"
#include "platform/osp/osp.h"

class CNCInsCfg;

class CNCIns : public CInstance {
public:
    void InstanceEntry(CMessage* msg) override;
    void DaemonInstanceEntry(CMessage* msg, CApp* app) override {
        (void)msg;
        (void)app;
    }

private:
    void Entry(CMessage* msg, CNCInsCfg* cfg);
    void OnConnectTimer(CNCInsCfg* cfg);
    void OnConnectResult(CMessage* msg, CNCInsCfg* cfg);
    void OnCheckTimer(CMessage* msg);
    void OnDisconnect(CNCInsCfg* cfg);
    void ProcIdleStateMessage(CMessage* msg, CNCInsCfg* cfg);
    void ProcNormalStateMessage(CMessage* msg, CNCInsCfg* cfg);
    void ProcSyncStateMessage(CMessage* msg, CNCInsCfg* cfg);
    // Stops the response timer and frees the wait slot when `event` is awaited.
    bool MatchAwaited(uint16_t event, CNCInsCfg* cfg);
    // Handles the response time-out; returns the synthesized message's key (0 none).
    uint16_t TimeoutMessage(CNCInsCfg* cfg, CNvrMsg* out, int marker);
};

void DispatchEvent(CNCInsCfg* cfg, CNvrMsg* msg, uint16_t key);
void DispatchEventEx(CNCInsCfg* cfg, CNvrMsgExt* msg, uint16_t key);
void* NclibConnectNVR(void* param);

#endif
