#include "client/app/notice_damping.h"

#include <utility>

#include "compat/win32/win32.h"

CNoticeDamping::CNoticeDamping(UINT timerBase, bool restampOnTick, std::function<HWND()> wnd,
                               std::function<void(uint16_t, WPARAM)> act)
    : m_nTimerBase(timerBase), m_bRestampOnTick(restampOnTick), m_fnWnd(std::move(wnd)), m_fnAct(std::move(act)) {}

void CNoticeDamping::OnNotice(WPARAM wParam) {
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    if (ins < 1 || ins > kMaxIns) return;
    const DWORD now = GetTickCount();
    auto it = m_mapEntries.find(ins);
    if (it != m_mapEntries.end() && now - it->second.dwTick < kDampingMs + 1) {
        // Too close to the last accepted notice: the timer takes the latest one.
        it->second.wParam = wParam;
        SetTimer(m_fnWnd(), m_nTimerBase + ins, kDampingMs, nullptr);
        return;
    }
    if (it != m_mapEntries.end()) KillTimer(m_fnWnd(), m_nTimerBase + ins);
    m_mapEntries[ins] = TEntry{now, wParam};
    m_fnAct(ins, wParam);
}

bool CNoticeDamping::OnTick(uint16_t insId) {
    KillTimer(m_fnWnd(), m_nTimerBase + insId);
    auto it = m_mapEntries.find(insId);
    if (it == m_mapEntries.end()) return false;
    m_fnAct(insId, it->second.wParam);
    if (m_bRestampOnTick) it->second.dwTick = GetTickCount();
    return true;
}
