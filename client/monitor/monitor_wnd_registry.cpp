/*
 * Keeps the list of open monitor windows and the set of play windows that their panes draw on.
 * Adding or removing a window renumbers screens, moves the saved style bytes and updates the main
 * window's split buttons, which works only while the main window is first in the list. The play
 * windows, their objects and the browse records are owned by the registry, and are created and
 * destroyed together. Before they are destroyed, every registered window and its full-screen
 * windows must let go of them.
 */
#include "client/monitor/monitor_wnd_registry.h"

#include <algorithm>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_browse_info.h"

#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_wnd_base.h"

namespace {

constexpr char kPanePlayClass[] = "MonitorWndPanePlay";

void RegisterPanePlayClass() {
    // One registration serves the whole process, so later calls return at once.
    static bool done = false;
    if (done) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kPanePlayClass;
    RegisterClassExA(&wc);
    done = true;
}

}  // namespace

int MonitorWndsAssignScreenIndex(int kind, const TMonitorWndRegistry* reg) {
    std::vector<int> taken;
    // Starts at 1 because the first window's index is not counted as taken.
    for (size_t i = 1; i < reg->monitorWnds.size(); ++i) taken.push_back(reg->monitorWnds[i]->m_nScreenIndex);
    return AssignScreenIndex(kind, taken);
}

namespace {

// The services of the registered main window (the first window), null without one.
const TMonitorConnectEnv* MainServices(const TMonitorWndRegistry* reg) {
    if (reg->monitorWnds.empty() || reg->monitorWnds.front()->m_nKind != MONITOR_WND_MAIN) return nullptr;
    return reg->monitorWnds.front()->m_pServices;
}

// The main window's split buttons follow the number of windows (no main window, no buttons).
void UpdateSplitButtons(const TMonitorWndRegistry* reg) {
    const TMonitorConnectEnv* env = MainServices(reg);
    if (env && env->main) env->main->UpdateSplitWndButtons(static_cast<int>(reg->monitorWnds.size()));
}

}  // namespace

void MonitorWndsAdd(TMonitorWndRegistry* reg, CMonitorWndBase* wnd) {
    if (!wnd) return;
    auto& list = reg->monitorWnds;
    if (std::find(list.begin(), list.end(), wnd) == list.end()) {
        // Assigned before the push, so the new window's own index is not among those taken. A
        // window already in the list keeps its index, and only the buttons are updated.
        wnd->m_nScreenIndex = MonitorWndsAssignScreenIndex(wnd->m_nKind, reg);
        wnd->m_pRegistry = reg;
        list.push_back(wnd);
    }
    UpdateSplitButtons(reg);
}

// With screenStyles given, the caller's array is shifted and the data center is not written. With
// null, the styles are read from the center, shifted and written back.
void MonitorWndsRemove(TMonitorWndRegistry* reg, CMonitorWndBase* wnd, uint8_t* screenStyles) {
    if (!wnd) return;
    auto& list = reg->monitorWnds;
    auto it = std::find(list.begin(), list.end(), wnd);
    if (it != list.end()) {
        const int screen = wnd->m_nScreenIndex;
        list.erase(it);
        wnd->m_pRegistry = nullptr;
        // Closes the gap in the numbering: when screen 1 of 1, 2 and 3 goes, the former 2 and 3
        // become 1 and 2.
        for (size_t i = 1; i < list.size(); ++i) list[i]->m_nScreenIndex = static_cast<int>(i);
        // A window without a screen (-1) has no style bytes to move.
        const TMonitorConnectEnv* env = MainServices(reg);
        // The list no longer holds wnd here, so when the main window itself is removed its own
        // services are used.
        if (!env) env = wnd->m_pServices;
        CNcLocalDataCenter* center = env ? env->center : nullptr;
        uint8_t styles[5] = {};
        if (screenStyles)
            ShiftScreenStyles(screenStyles, screen);
        else if (MonitorWndsGetScreenStyles(center, styles)) {
            ShiftScreenStyles(styles, screen);
            MonitorWndsSetScreenStyles(center, styles);
        }
    }
    UpdateSplitButtons(reg);
}

// Returns 1 to 4 and may fill in screenStyles. With only style 1 set, three windows open and
// keepOpen true, screen 2 gets fourPaneStyle and the result is 3; with keepOpen false it is 2.
int MonitorWndsCountWanted(uint8_t screenStyles[5], int openWnds, bool keepOpen, uint8_t fourPaneStyle) {
    int wanted = 1;
    for (int k = 1; k <= 3; ++k) {
        if (screenStyles[k]) {
            ++wanted;
        } else if (openWnds > k && keepOpen) {
            screenStyles[k] = fourPaneStyle;
            ++wanted;
        }
    }
    return wanted;
}

bool MonitorWndsDividePanes(TMonitorWndRegistry* reg, int wanted, int refresh) {
    const int n = static_cast<int>(reg->monitorWnds.size());
    // Ranges are dealt out only when the number of open windows matches; otherwise no window is
    // touched.
    if (n != wanted) return false;
    for (int i = 0; i < n; ++i) {
        TPaneRange r = MonitorPaneRange(n, i);
        reg->monitorWnds[i]->ResetPaneRange(r.first, r.last, refresh, 1);
    }
    return true;
}

void MonitorWndsCreatePanePlayWnds(TMonitorWndRegistry* reg, HWND owner) {
    RegisterPanePlayClass();
    // Drops any earlier set first, so a repeated call does not leak it.
    MonitorWndsDestroyPanePlayWnds(reg);
    reg->paneInfos = new TPaneBrowseInfo[MONITOR_PANE_NUM];
    for (int n = 0; n < MONITOR_PANE_NUM; ++n) {
        HWND h = CreateWindowExA(0, kPanePlayClass, kPanePlayClass,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, owner, nullptr,
                                 nullptr, nullptr);
        if (!h) continue;
        // The index is the place in the list, not n: if the window for n = 2 fails, the one for n
        // = 3 gets index 2.
        const int index = static_cast<int>(reg->panePlayWnds.size());
        reg->panePlayWnds.push_back(h);
        reg->panePlays.push_back(new CMonitorWndPanePlay(index, h));
        reg->panePlayIf[index] = reg->panePlays.back();
    }
}

// Full-screen windows release first, then the windows themselves, and only then are the objects
// deleted. The lists and pointers end up empty, so a second call has nothing to free.
void MonitorWndsDestroyPanePlayWnds(TMonitorWndRegistry* reg) {
    for (CMonitorWndBase* w : reg->monitorWnds) {
        if (w->m_pSingleFullScr) w->m_pSingleFullScr->ReleasePanePlayWnds();
        if (w->m_pMulFullScr) w->m_pMulFullScr->ReleasePanePlayWnds();
    }
    for (CMonitorWndBase* w : reg->monitorWnds) w->ReleasePanePlayWnds();
    reg->panePlayIf.fill(nullptr);
    for (CMonitorWndPanePlay* play : reg->panePlays) delete play;
    reg->panePlays.clear();
    delete[] reg->paneInfos;
    reg->paneInfos = nullptr;
    // A play window is a child of its owner and may already have been destroyed with it.
    for (HWND h : reg->panePlayWnds)
        if (IsWindow(h)) DestroyWindow(h);
    reg->panePlayWnds.clear();
}

CMonitorWndBase* FindMonitorWndByHwnd(HWND hwnd, const TMonitorWndRegistry* reg) {
    for (auto* w : reg->monitorWnds)
        if (w->GetHWND() == hwnd) return w;
    return nullptr;
}

bool MonitorWndsGetPaneBrowseInfo(int n, const TMonitorWndRegistry* reg, TPaneBrowseInfo* out) {
    // There are no records before the play windows are created or after they are destroyed. On
    // false, *out is left unchanged.
    if (!reg || !out || !reg->paneInfos || n < 0 || n >= MONITOR_PANE_NUM) return false;
    *out = reg->paneInfos[n];
    return true;
}
