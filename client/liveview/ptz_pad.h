// The direction pad's press and release reports, and the PTZ panel's handling of them:
// a move press sends its command and its release one stop; a zoom press sends its command
// and the panel's 50-ms zoom timer sends one zoom stop after the release.
#pragma once

#include <cstdint>
#include <functional>

#include <vector>

#include "client/liveview/ptz_ctrl.h"
#include "compat/uitk/button.h"

constexpr int PTZ_PAD_NONE = 6;
constexpr int PTZ_PAD_CENTRE = 5;

// Press state of the pad control: "lbutton_down" on a press (never for the centre),
// "bn_click" on the release, once per press.
class CPtzPadPress {
public:
    using Notify = std::function<void(const char* type, int area)>;
    explicit CPtzPadPress(Notify notify = nullptr) : m_fnNotify(std::move(notify)) {}

    // A button press on `area` (PTZ_PAD_NONE when the point hits no area).
    void ButtonDown(int area);
    void ButtonUp(bool inside);
    void MouseLeave();
    // Reports the release of the running press; false when the pad cannot act.
    bool Activate();

    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    void SetNotify(Notify notify) { m_fnNotify = std::move(notify); }
    int PressedArea() const { return m_nPressed; }

private:
    Notify m_fnNotify;
    bool m_bEnabled = true;
    bool m_bCaptured = false;
    bool m_bReleased = false;  // the running press was already reported as released
    int m_nCurrent = PTZ_PAD_NONE;
    int m_nPressed = PTZ_PAD_NONE;
};

// The direction pad "monitor_ptz_zoomctrl_bk": one button whose press areas are the pixels
// of one key colour each in the skin bitmap "monitor_ptz_ctrl.bmp"; the area under the mouse
// is found pixel by pixel, and presses and releases are reported with the area's code.
class CMonitorPtzZoomCtrlUI : public CButtonUI {
public:
    CMonitorPtzZoomCtrlUI();
    const char* GetClass() const override { return "MonitorPtzZoomCtrlUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    bool Activate() override;
    void PaintStatusImage(CUiCanvas* dc) override;

    // The code of the area at a point relative to the pad's top-left, PTZ_PAD_NONE when none.
    int HitTest(POINT pt) const;
    bool IsBuilt() const { return m_bBuilt; }
    int CurrentArea() const { return m_nCurrent; }
    int PressedArea() const { return m_press.PressedArea(); }

    // One area: its code, key colour, tooltip text, box in the bitmap and its pixels.
    struct TArea {
        int code;
        uint32_t key;
        const char* tooltip;
        RECT box;
        std::vector<POINT> points;
    };

private:
    bool BuildAreas();

    std::vector<TArea> m_vecAreas;
    CPtzPadPress m_press;
    int m_nCurrent = PTZ_PAD_NONE;
    bool m_bBuilt = false;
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
