/*
 * Couples a timing thread to the UI thread by a handshake: the thread posts a tick and sleeps
 * until MessageHandler clears tickPending, then waits out the rest of the period. Start, Stop and
 * MessageHandler belong on the UI thread; only TShared, guarded by its lock, is used from both
 * sides.
 */
#include "client/emap/emap_frame_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::atomic<uint32_t> g_dwNextSerial{1};

}  // namespace

// Held by shared pointer from both the clock and the thread, so a detached thread can outlive the
// clock.
struct CEMapFrameClock::TShared {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool tickPending = false;
    bool ended = false;
};

CEMapFrameClock::CEMapFrameClock() : m_pShared(std::make_shared<TShared>()) {}

CEMapFrameClock::~CEMapFrameClock() { Stop(); }

bool CEMapFrameClock::Start(CPaintManagerUI* manager, DWORD periodMs, std::function<bool(DWORD)> tick) {
    if (IsRunning() || !manager || !manager->GetPaintWindow()) return false;
    // Each run gets a fresh state, since a thread detached by an earlier Stop may still be using
    // the old one.
    m_pShared = std::make_shared<TShared>();
    m_pManager = manager;
    m_fnTick = std::move(tick);
    // The counter is shared by all clocks, so clocks on the same window can tell their ticks
    // apart.
    m_dwSerial = g_dwNextSerial++;
    manager->AddMessageFilter(this);
    const HWND wnd = manager->GetPaintWindow();
    try {
        m_thread = std::thread([shared = m_pShared, wnd, periodMs, serial = m_dwSerial] {
            using clock = std::chrono::steady_clock;
            auto last = clock::now();
            DWORD elapsed = 0;
            std::unique_lock<std::mutex> hold(shared->lock);
            while (!shared->stop) {
                shared->tickPending = true;
                if (!::PostMessageA(wnd, WM_EMAP_ANIMATION_TICK, serial, LPARAM(elapsed))) break;
                shared->wake.wait(hold, [&] { return shared->stop || !shared->tickPending; });
                if (shared->stop) break;
                // The deadline counts from the previous tick, so the UI's own time is part of the
                // period: with 10 ms and a UI that took 25, there is no further wait and `elapsed`
                // is at least 25.
                shared->wake.wait_until(hold, last + std::chrono::milliseconds(periodMs), [&] { return shared->stop; });
                const auto now = clock::now();
                elapsed = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
                last = now;
            }
            shared->ended = true;
            shared->wake.notify_all();
        });
    } catch (const std::system_error&) {
        NcLogError("CEMapFrameClock: no animation thread could be made");
        manager->RemoveMessageFilter(this);
        m_pManager = nullptr;
        return false;
    }
    return true;
}

bool CEMapFrameClock::Stop(DWORD boundMs) {
    if (m_pManager) m_pManager->RemoveMessageFilter(this);
    m_pManager = nullptr;
    if (!m_thread.joinable()) return true;
    std::unique_lock<std::mutex> hold(m_pShared->lock);
    m_pShared->stop = true;
    m_pShared->wake.notify_all();
    const bool ended =
        m_pShared->wake.wait_for(hold, std::chrono::milliseconds(boundMs), [&] { return m_pShared->ended; });
    hold.unlock();
    if (ended) {
        m_thread.join();
    } else {
        NcLogError("CEMapFrameClock: the animation thread did not end within %u ms", unsigned(boundMs));
        m_thread.detach();
    }
    return ended;
}

LRESULT CEMapFrameClock::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Ticks of an earlier run may still be queued after a restart; their serial no longer matches.
    if (msg != WM_EMAP_ANIMATION_TICK || uint32_t(wParam) != m_dwSerial) return 0;
    handled = true;
    const bool more = m_fnTick && m_fnTick(DWORD(lParam));
    if (!more) {
        // The tick handler may already have stopped or restarted the clock.
        if (uint32_t(wParam) == m_dwSerial) Stop();
        return 0;
    }
    // Clearing the flag only after the tick handler has run keeps ticks from piling up behind a
    // slow UI.
    std::lock_guard<std::mutex> hold(m_pShared->lock);
    m_pShared->tickPending = false;
    m_pShared->wake.notify_all();
    return 0;
}
