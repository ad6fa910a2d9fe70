// CMonitorPtzOwner: what the PTZ panel of a monitor window needs of the window and the client
// around it. The camera is the one the window's focus pane shows; NVR, device and channel
// records come from the data centre and the NVR's cache, commands go through the NVR's camera
// and front-end dispatchers.
#pragma once

#include "client/liveview/ptz_panel.h"

class CMonitorWndBase;
class CNcLocalDataCenter;
class CNcNvrData;
class CNCLibData;
class CPaintManagerUI;

class CMonitorPtzOwner : public IMonitorPtzOwner, public IPtzEnv {
public:
    explicit CMonitorPtzOwner(CMonitorWndBase* wnd) : m_pWnd(wnd) {}

    // The panel this owner serves (its valid time is sent with the commands).
    void SetPanel(CMonitorPtz* panel) { m_pPanel = panel; }
    CMonitorPtz* Panel() const { return m_pPanel; }

    // The preset window.
    CPTZCtrl* PtzCtrl() override { return &m_ctrl; }
    IPtzEnv* PtzEnv() override { return this; }
    bool PaneFocusCamera(TPtzFocus* focus) override;
    std::string CameraCaption(const TPtzFocus& focus) override;
    std::string PresetFolder() override;
    bool SnapshotFocus(std::string* folder) override;

    // The panel.
    CMonitorBodyUI* MonitorBody() override;
    int ProfileInt(const char* key, int def) override;
    void SetProfileInt(const char* key, int value) override;
    bool GetPtzSpeed(uint8_t* speed) override;
    void SetPtzSpeed(uint8_t speed) override;
    int CameraUsable(uint16_t ins, uint8_t dev) override;
    bool DeviceReachable(uint16_t ins, uint8_t dev) override;
    bool DeviceHasCruise(uint16_t ins, uint8_t dev) override;
    int GetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint8_t* buf, uint16_t len) override;
    int SetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, const uint8_t* data,
                            uint16_t len) override;
    bool GetDvsParam(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report) override;
    bool SetDvsParam(const TPtzFocus& cam, uint8_t type, const uint8_t* buf, uint16_t len) override;
    bool GetDvsInfo(uint16_t ins, uint8_t dev, uint8_t* rec888) override;
    int NvrTypeCode(uint16_t ins) override;
    TNvrReads NvrReads() override;

    // The sender.
    bool GetFocusPanePlayInfo(TPtzFocus* focus) override;
    bool GetNvrVersion(uint16_t ins, uint16_t* version) override;
    bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool show) override;
    std::string DeviceTypeText(uint16_t ins, uint8_t dev) override;
    uint8_t PtzSpeed() override;
    int PanelValidTime() override;
    int CamCtrl(uint16_t ins, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool registerWnd) override;
    void ShowBox(const std::string& caption, const std::string& text, uint32_t style) override;
    // The main window's information tip (it stays its own 8 seconds).
    void ShowInfoTip(const std::string& text, int seconds) override;
    void HideInfoTip() override;
    std::string LangText(CTextNo text) override;
    std::string ErrorText(uint32_t code) override;

private:
    CNcLocalDataCenter* Center() const;
    CNcNvrData* Nvr(uint16_t ins) const;
    CNCLibData* Lib(uint16_t ins) const;
    static TNcCamAddr ParamAddr(const TPtzFocus& cam);
    static bool ReadDvsParam(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report);

    CMonitorWndBase* m_pWnd;
    CMonitorPtz* m_pPanel = nullptr;
    CPTZCtrl m_ctrl{this};
};

// Message 6127 of a monitor window: the panel's timer 100 runs once 10 ms later and the panel
// follows the new focus pane. Nothing without a panel.
constexpr UINT PTZ_REFRESH_DELAY_MS = 10;
void MonitorPtzStartRefresh(CPaintManagerUI* manager, CMonitorPtz* panel);
// A notification of the window that the panel takes first: any notification from a control of
// class "MonitorPtzZoomCtrlUI", and one from a control of the visible panel (wherever the
// pointer is) that the panel handles. True when the panel consumed it.
bool MonitorPtzTakeNotify(CMonitorPtz* panel, TNotifyUI& msg);
