// Deferred device-tree work of the main window: result handlers queue an NVR for a re-sort
// or a decoder-group refresh of the TV-wall tree, and a 50 ms timer takes one request per tick.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "compat/win32/win32_types.h"

class CDevTreeQueues {
public:
    // The window carrying the timers, the re-sort of an NVR's rows (with the request's flag:
    // 1 when the panes showing the NVR's cameras browse again) and the refresh of its decoder
    // group.
    CDevTreeQueues(std::function<HWND()> wnd, std::function<void(uint16_t, int)> resort,
                   std::function<void(uint16_t)> decGroupRefresh);

    // One queued request per tick of the re-sort timer chosen by the profile's sort type
    // (1018, 1022, 1024) or of the decoder-group timer 1019.
    void QueueDevTreeResort(UINT msg, WPARAM wParam);
    void QueueDevTreeRefresh(WPARAM wParam);
    void OnResortTick(UINT timer);
    void OnDecGroupRefreshTick();
    const std::vector<std::pair<uint16_t, int>>& SortRequests() const { return m_vecSortRequests; }

private:
    std::function<HWND()> m_wnd;
    std::function<void(uint16_t, int)> m_resort;
    std::function<void(uint16_t)> m_decGroupRefresh;
    std::vector<std::pair<uint16_t, int>> m_vecSortRequests;
    std::vector<std::pair<uint16_t, int>> m_vecDecGroupRequests;
};
