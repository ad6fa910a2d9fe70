// The PTZ of a play window: its own command sender (rights, preset range, the 200 ms limit
// of move commands) and mouse PTZ (mouse mode 2): pressing on an edge zone moves the camera
// until the button is released, a rectangle drawn in the centre zooms into (or out of) that
// part, a double click centres the camera on the point, and the wheel zooms with one stop
// 400 ms after the last notch (timer 1003).
#pragma once

#include <cstdint>
#include <functional>

#include "client/liveview/pane_play_overlay.h"
#include "client/liveview/ptz_ctrl.h"

constexpr UINT TIMER_ID_WHEEL_STOP = 1003;

class CPanePtzSender {
public:
    // `env` answers for the play window's own camera (GetFocusPanePlayInfo gives its target).
    CPanePtzSender(IPtzEnv* env, std::function<uint32_t()> tick) : m_pEnv(env), m_fnTick(std::move(tick)) {}
    // Command 15: params[0] the preset; 45: x, y; 46 and 47: left, top, right, bottom.
    bool PtzControl(bool playing, uint8_t code, const int32_t* params);

    uint32_t m_dwPtzLastMoveTick = 0;

private:
    IPtzEnv* m_pEnv;
    std::function<uint32_t()> m_fnTick;
};

enum EPtzZone { ZONE_NONE = 0, ZONE_LEFT, ZONE_RIGHT, ZONE_TOP, ZONE_BOTTOM, ZONE_CENTRE };

class CPaneMousePtz {
public:
    // `timer` arms (ms > 0) or kills (0) the wheel-stop timer of the window; `capture`
    // takes or releases the mouse.
    CPaneMousePtz(CPanePtzSender* sender, CPaneOverlay* overlay, std::function<void(UINT ms)> timer,
                  std::function<void(bool)> capture)
        : m_pSender(sender), m_pOverlay(overlay), m_fnTimer(std::move(timer)), m_fnCapture(std::move(capture)) {}
    void SetClientRect(const RECT& rc);
    EPtzZone ZoneOf(POINT pt) const;

    void ButtonDown(POINT pt, bool playing);
    void MouseMove(POINT pt);
    void ButtonUp(POINT pt, bool playing);
    void DoubleClick(POINT pt, bool playing);
    void Wheel(int delta, bool playing);
    // Timer 1003 fired.
    void WheelStop(bool playing);
    bool Moving() const { return m_bMoving; }
    // A running move and rectangle end without a command (a new video size).
    void Reset();

private:
    CPanePtzSender* m_pSender;
    CPaneOverlay* m_pOverlay;
    std::function<void(UINT)> m_fnTimer;
    std::function<void(bool)> m_fnCapture;
    RECT m_rcClient{};
    RECT m_rcZone[4]{};  // left, right, top, bottom
    bool m_bMoving = false;
};
