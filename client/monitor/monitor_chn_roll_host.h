// The monitor window's side of a pane's channel-roll window: the NVRs and their caches from
// the data centre, the panes of every monitor window, the client's message box, and the
// launcher that opens the window for a pane.
#pragma once

#include "client/liveview/monitor_wnd_chn_roll_visit.h"

class CMonitorWndBase;

class CMonitorChnRollHost : public IChnRollHost {
public:
    explicit CMonitorChnRollHost(CMonitorWndBase* owner) : m_pOwner(owner) {}
    bool NvrByLocalId(uint8_t localId, std::string* name, int* state, uint16_t* ins) override;
    bool LocalIdOfIns(uint16_t ins, uint8_t* localId) override;
    bool ChannelName(uint16_t ins, uint8_t dev, uint8_t chn, std::string* name) override;
    bool DeviceOnline(uint16_t ins, uint8_t dev) override;
    bool FirstEncChn(uint16_t ins, uint8_t dev, uint8_t* chn, bool* minor) override;
    bool NvrDevices(uintptr_t nvr, uint8_t* localId, std::vector<TRollDevice>* out) override;
    uint8_t PaneCycle(int pane) override;
    CMonitorBodyPaneUI* PaneOfGlobalIndex(int pane) override;
    int MessageBox(HWND over, const std::string& text, UINT style) override;
    // The window is gone: its member is cleared in every monitor window and the host ends.
    void OnChnRollWndGone(CMonitorWndEncChnRollVisit* wnd) override;
    CNcLocalDataCenter* CenterOf() const { return Center(); }

private:
    CNcLocalDataCenter* Center() const;
    CMonitorWndBase* m_pOwner;
};

// Opens the channel-roll window of `pane` in the monitor window that shows it and closes
// the channel-roll windows of the other monitor windows.
void MonitorWndsShowChnRollVisit(CMonitorWndBase* asking, CMonitorBodyPaneUI* pane);
