// The monitor window's side of a pane's channel-roll window: the NVRs and their caches from
// the data centre, the panes of every monitor window, the client's message box, and the
// launcher that opens the window for a pane.
#pragma once

#include "client/liveview/monitor_wnd_chn_roll_visit.h"
#include "client/liveview/wnd_nvr_group_setting.h"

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

// The monitor window's side of the channel-group window: the NVR questions as above, the
// boxes of "Save" over the window with caption 37999, and the end of the window.
class CMonitorGroupSettingHost : public IGroupSettingHost {
public:
    explicit CMonitorGroupSettingHost(CMonitorWndBase* owner) : m_pOwner(owner), m_nvrs(owner) {}
    bool NvrByLocalId(uint8_t id, std::string* name, int* state, uint16_t* ins) override {
        return m_nvrs.NvrByLocalId(id, name, state, ins);
    }
    bool LocalIdOfIns(uint16_t ins, uint8_t* id) override { return m_nvrs.LocalIdOfIns(ins, id); }
    bool ChannelName(uint16_t ins, uint8_t dev, uint8_t chn, std::string* name) override {
        return m_nvrs.ChannelName(ins, dev, chn, name);
    }
    bool DeviceOnline(uint16_t ins, uint8_t dev) override { return m_nvrs.DeviceOnline(ins, dev); }
    bool FirstEncChn(uint16_t ins, uint8_t dev, uint8_t* chn, bool* minor) override {
        return m_nvrs.FirstEncChn(ins, dev, chn, minor);
    }
    bool NvrDevices(uintptr_t nvr, uint8_t* id, std::vector<TRollDevice>* out) override {
        return m_nvrs.NvrDevices(nvr, id, out);
    }
    int MessageBox(HWND over, const std::string& text, UINT style) override {
        return m_nvrs.MessageBox(over, text, style);
    }
    int SaveBox(const std::string& text, UINT style) override;
    // A member's rename icon opens the camera's channel-rename window over the owner.
    void ShowChnRename(uint16_t ins, uint8_t dev, uint8_t chn) override;
    // The window is gone: the monitor window hears of it and the host ends.
    void OnGroupSettingClosed(CWndNvrGroupSetting* wnd, bool saved) override;

private:
    CMonitorWndBase* m_pOwner;
    CMonitorChnRollHost m_nvrs;
};

// Opens the channel-group window for `owner` (an earlier one is destroyed first) and shows
// the device page of its tree tab, so that devices can be dragged.
void MonitorWndShowGroupSetting(CMonitorWndBase* owner);
