// The PTZ sender of a monitor window: turns one operator action into one camera-control
// request for the camera of the window's focus pane, sent through the camera dispatcher
// of the NVR that serves it, and shows refusals to the operator.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/uikit/lang_str.h"
#include "nvrlink/core/msg/disp_records.h"

// The focus pane's camera.
struct TPtzFocus {
    uint16_t wIns = 0;
    uint8_t byDev = 0;
    uint8_t byChn = 0;
};

// What the sender needs of its window and the client around it.
class IPtzEnv {
public:
    virtual ~IPtzEnv() = default;
    virtual bool GetFocusPanePlayInfo(TPtzFocus* focus) = 0;
    // False when there is no data centre or no NVR object for the instance.
    virtual bool GetNvrVersion(uint16_t ins, uint16_t* version) = 0;
    // Right 272 of the local table (old NVRs) or right 1 of the NVR's; `show` lets the
    // check show its own message.
    virtual bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool show) = 0;
    // The device-type text of the device's base record.
    virtual std::string DeviceTypeText(uint16_t ins, uint8_t dev) = 0;
    virtual uint8_t PtzSpeed() = 0;
    virtual int PanelValidTime() = 0;
    // ICameraDisp::CamCtrl of the NVR; `registerWnd` registers the panel's window first.
    virtual int CamCtrl(uint16_t ins, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool registerWnd) = 0;
    virtual void ShowBox(const std::string& caption, const std::string& text, uint32_t style) = 0;
    virtual void ShowInfoTip(const std::string& text, int seconds) = 0;
    virtual void HideInfoTip() = 0;
    virtual std::string LangText(CTextNo text) = 0;
    virtual std::string ErrorText(uint32_t code) = 0;
};

// The 7-byte command record: code, then six parameter bytes.
using TPtzCmdBytes = std::array<uint8_t, 7>;

class CPTZCtrl {
public:
    explicit CPTZCtrl(IPtzEnv* env) : m_pEnv(env) {}
    virtual ~CPTZCtrl() = default;

    void SendPtzCmd(uint8_t code, const int32_t* params);
    void SendPtzStop(uint8_t code);
    void SetPreset(int n);
    void DeletePreset(const uint8_t* first, const uint8_t* second);

    // The text of a range message: "%d" markers replaced in order by the values.
    static std::string FormatInts(const std::string& pattern, std::initializer_list<int> values);

private:
    enum ESender { S_CMD, S_STOP, S_SET_PRESET, S_DELETE };
    bool Focus(TPtzFocus* focus, uint16_t* version);
    void Send(ESender sender, const TPtzFocus& focus, uint16_t version, const TPtzCmdBytes& cmd);

    IPtzEnv* m_pEnv;
};

// The reaction to a camera command's result message (the NVR's error code, 0 on success).
void OnCamComResult(IPtzEnv* env, uint32_t error);
