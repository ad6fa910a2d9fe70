// What the result handlers hand to the live page: the panes of the monitor windows and their
// decoder-output notices, and the voice calls and broadcasts of the pool's play windows.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class INcCallWnd;
class INcLivePane;

class INcLiveSink {
public:
    virtual ~INcLiveSink() = default;
    // The live-view pane of a global pane index (0-63) in the monitor windows, and the
    // decoder-output notices for all monitor windows.
    virtual INcLivePane* MonitorWndsFindPane(int index) = 0;
    virtual void MonitorWndsOnViewSchemeRes(WPARAM, LPARAM) {}
    virtual void MonitorWndsRefreshMpuStyle(WPARAM) {}
    virtual void MonitorWndsOnViewUpdateState(WPARAM, LPARAM) {}
    // The monitor windows' broadcast, the play window of a call reply (inCall: the one whose
    // call the NVR ended), the pending-call queue, and an NVR's broadcast that ended.
    virtual void OnStartBroadcastRes(WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnStopBroadcastRes(LPARAM lParam, int result) = 0;
    virtual INcCallWnd* MonitorWndsFindPlayWnd(uint16_t insId, uint8_t dev, uint8_t chn, bool inCall) = 0;
    virtual void PopPendingCall(bool start) = 0;
    virtual void MonitorWndsOnBroadcastEnd(uint16_t insId) = 0;
    // An NVR's display margins (message 5221) for the panes of every monitor window.
    virtual void MonitorWndsOnCutLineNty(WPARAM wParam) = 0;
    // The logged-in user's rights on an NVR changed (message 5728): the panes of every
    // monitor window showing that NVR check their channel's right again.
    virtual void MonitorWndsOnUserRightsChanged(WPARAM) {}
};
