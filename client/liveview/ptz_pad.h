// The direction pad's press and release reports, and the PTZ panel's handling of them:
// a move press sends its command and its release one stop; a zoom press sends its command
// and the panel's 50-ms zoom timer sends one zoom stop after the release.
#pragma once

#include <cstdint>
#include <functional>

#include "client/liveview/ptz_ctrl.h"

constexpr int PTZ_PAD_NONE = 6;
constexpr int PTZ_PAD_CENTRE = 5;

// Press state of the pad control: "lbutton_down" on a press (never for the centre),
// "bn_click" on the release, once per press.
class CMonitorPtzZoomCtrlUI {
public:
    using Notify = std::function<void(const char* type, int area)>;
    explicit CMonitorPtzZoomCtrlUI(Notify notify) : m_fnNotify(std::move(notify)) {}

    // A button press on `area` (PTZ_PAD_NONE when the point hits no area).
    void ButtonDown(int area);
    void ButtonUp(bool inside);
    void MouseLeave();
    // Reports the release of the running press; false when the pad cannot act.
    bool Activate();

    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    int PressedArea() const { return m_nPressed; }

private:
    Notify m_fnNotify;
    bool m_bEnabled = true;
    bool m_bCaptured = false;
    bool m_bReleased = false;  // the running press was already reported as released
    int m_nCurrent = PTZ_PAD_NONE;
    int m_nPressed = PTZ_PAD_NONE;
};

// The panel's timers, as the pad handling needs them.
class IPtzTimers {
public:
    virtual ~IPtzTimers() = default;
    virtual void SetTimer(int id, int ms) = 0;
    virtual void KillTimer(int id) = 0;
};

// The PTZ panel's pad handlers over its sender.
class CMonitorPtzPad {
public:
    CMonitorPtzPad(CPTZCtrl* sender, IPtzTimers* timers) : m_pSender(sender), m_pTimers(timers) {}

    void OnPadPress(int code);
    void OnPadRelease(int code);
    // The centre area: command 5 (the sender checks camera and right).
    void OnPadCentre() { m_pSender->SendPtzCmd(PTZ_PAD_CENTRE, nullptr); }
    void OnTimer(int id);
    int LastPadArea() const { return m_nLastArea; }

private:
    CPTZCtrl* m_pSender;
    IPtzTimers* m_pTimers;
    int m_nLastArea = PTZ_PAD_NONE;
    int m_bPadReleased = 1;
};
