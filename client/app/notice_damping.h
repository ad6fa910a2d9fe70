// The damping of an NVR's notices on the main window: one notice per NVR and 100 ms is acted
// on at once; one that comes sooner is kept (the latest wins) and acted on by the window's
// timer `base` + instance once the 100 ms have passed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "compat/win32/win32_types.h"

class CNoticeDamping {
public:
    // `restampOnTick`: an act of the timer counts as the instance's last accepted notice.
    CNoticeDamping(UINT timerBase, bool restampOnTick, std::function<HWND()> wnd,
                   std::function<void(uint16_t insId, WPARAM wParam)> act);
    // A notice of the library (the NVR instance in bits 16 to 23 of wParam).
    void OnNotice(WPARAM wParam);
    // The window's timer `base` + insId; false when the instance has no notice kept.
    bool OnTick(uint16_t insId);
    bool OwnsTimer(UINT id) const { return id > m_nTimerBase && id <= m_nTimerBase + kMaxIns; }
    UINT TimerBase() const { return m_nTimerBase; }

    static constexpr DWORD kDampingMs = 100;
    static constexpr uint16_t kMaxIns = 254;

private:
    struct TEntry {
        DWORD dwTick = 0;  // the last accepted notice
        WPARAM wParam = 0;
    };
    UINT m_nTimerBase;
    bool m_bRestampOnTick;
    std::function<HWND()> m_fnWnd;
    std::function<void(uint16_t, WPARAM)> m_fnAct;
    std::map<uint16_t, TEntry> m_mapEntries;
};
