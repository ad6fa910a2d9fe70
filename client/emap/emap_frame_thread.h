// The clock of an e-map animation. Its thread only keeps time: every tick is posted to the
// window that owns the animated controls, and the animation moves them there, on the UI
// thread. The next tick is not posted before the UI has taken the previous one. Stopping is
// cooperative: the thread wakes at once, and the wait for it is bounded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "compat/uitk/ui_base.h"
#include "compat/win32/win32_types.h"

class CPaintManagerUI;

// The message that carries a tick: wParam is the clock's serial, lParam the milliseconds
// since the previous tick (0 for the first one).
constexpr UINT WM_EMAP_ANIMATION_TICK = WM_APP + 0x3E1;

class CEMapFrameClock : public IMessageFilterUI {
public:
    // The wait of `Stop` for a thread that does not end.
    static constexpr DWORD kStopBoundMs = 20000;

    CEMapFrameClock();
    ~CEMapFrameClock() override;
    CEMapFrameClock(const CEMapFrameClock&) = delete;
    CEMapFrameClock& operator=(const CEMapFrameClock&) = delete;

    // Starts ticking every `periodMs` into the window of `manager`; `tick` runs on the UI
    // thread with the elapsed milliseconds and returns false when the animation is done.
    // False when a clock runs already or no thread could be made.
    bool Start(CPaintManagerUI* manager, DWORD periodMs, std::function<bool(DWORD elapsedMs)> tick);
    // Ends the thread: true when it ended within the bound (it is left to end by itself
    // otherwise, touching nothing but its own state).
    bool Stop(DWORD boundMs = kStopBoundMs);
    bool IsRunning() const { return m_thread.joinable(); }

    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    struct TShared;
    std::shared_ptr<TShared> m_pShared;
    std::thread m_thread;
    CPaintManagerUI* m_pManager = nullptr;
    std::function<bool(DWORD)> m_fnTick;
    uint32_t m_dwSerial = 0;
};
