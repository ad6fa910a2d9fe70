#include "client/app/dev_tree_queues.h"

#include <algorithm>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr UINT kQueueTickMs = 50;

uint16_t InsOf(WPARAM wParam) { return uint16_t((wParam >> 16) & 0xFF); }

}  // namespace

CDevTreeQueues::CDevTreeQueues(std::function<HWND()> wnd, std::function<void(uint16_t, int)> resort,
                               std::function<void(uint16_t)> decGroupRefresh)
    : m_wnd(std::move(wnd)), m_resort(std::move(resort)), m_decGroupRefresh(std::move(decGroupRefresh)) {}

void CDevTreeQueues::QueueDevTreeResort(UINT msg, WPARAM wParam) {
    const int flag =
        msg == WM_NCLIB_DEV_PAR_ENC_NTY || msg == WM_NCLIB_GET_WOR_ENC_LIS_NTY || msg == WM_NCLIB_ENC_CHA_PAR_CHA_NTY
            ? 1
            : 0;
    const std::pair<uint16_t, int> request{InsOf(wParam), flag};
    if (std::find(m_vecSortRequests.begin(), m_vecSortRequests.end(), request) == m_vecSortRequests.end())
        m_vecSortRequests.push_back(request);
    if (UINT timer = ResortTimerOfSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0))
        SetTimer(m_wnd(), timer, kQueueTickMs, nullptr);
}

void CDevTreeQueues::QueueDevTreeRefresh(WPARAM wParam) {
    const uint16_t ins = InsOf(wParam);
    auto known = [&](const std::pair<uint16_t, int>& r) { return r.first == ins; };
    if (std::none_of(m_vecDecGroupRequests.begin(), m_vecDecGroupRequests.end(), known))
        m_vecDecGroupRequests.push_back({ins, 0});
    SetTimer(m_wnd(), TIMER_DEC_GROUP_REFRESH, kQueueTickMs, nullptr);
}

void CDevTreeQueues::OnResortTick(UINT timer) {
    if (m_vecSortRequests.empty()) {
        KillTimer(m_wnd(), timer);
        return;
    }
    const std::pair<uint16_t, int> request = m_vecSortRequests.front();
    m_resort(request.first, request.second);
    m_vecSortRequests.erase(m_vecSortRequests.begin());
}

void CDevTreeQueues::OnDecGroupRefreshTick() {
    if (m_vecDecGroupRequests.empty()) {
        KillTimer(m_wnd(), TIMER_DEC_GROUP_REFRESH);
        return;
    }
    m_decGroupRefresh(m_vecDecGroupRequests.front().first);
    m_vecDecGroupRequests.erase(m_vecDecGroupRequests.begin());
}
