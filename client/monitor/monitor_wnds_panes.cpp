/*
 * Finds the window, pane or play window behind a global pane number, a window handle or a camera,
 * and carries pane and tree commands to the registered monitor windows. Commands for single panes
 * go through ForEachPane, the others straight to the window or its body. A window's full-screen
 * windows are not in the registry list and are reached through its two pointers, so only the
 * functions that ask for them see them.
 */
#include "client/monitor/monitor_wnds_panes.h"

#include <functional>

#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/monitor/monitor_full_scr.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_registry.h"

namespace {

// Both ends belong to the range: with 16..31, panes 16 and 31 are in and 32 is not. A negative
// first pane means no range. Null is allowed, so callers can pass a full-screen pointer untested.
bool InRange(const CMonitorWndBase* w, int n) {
    return w && w->m_nFirstPane >= 0 && n >= w->m_nFirstPane && n <= w->m_nLastPane;
}

// Each pane of each window's container range.
void ForEachPane(const TMonitorWndRegistry* reg, const std::function<void(CMonitorBodyUI*, CMonitorBodyPaneUI*)>& fn) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) {
        CMonitorBodyUI* body = w->GetMonitorBody();
        // The index counts within the window's own container from 0 and is not the global pane
        // number. A window without a body ends the loop before its size is asked.
        for (int i = 0; body && i < body->RangeSize(); ++i)
            if (CMonitorBodyPaneUI* pane = body->Pane(i)) fn(body, pane);
    }
}

}  // namespace

CMonitorWndBase* MonitorWndsFindByPaneIndex(int n, const TMonitorWndRegistry* reg) {
    if (!reg) return nullptr;
    for (CMonitorWndBase* w : reg->monitorWnds) {
        // The full-screen windows are asked before their owner, whose range can contain the same
        // pane number; the other way round the owner would hide the window that borrows the pane.
        if (InRange(w->m_pSingleFullScr, n)) return w->m_pSingleFullScr;
        if (InRange(w->m_pMulFullScr, n)) return w->m_pMulFullScr;
        if (InRange(w, n)) return w;
    }
    return nullptr;
}

void MonitorWndsKeepQueuedBrowses(const TMonitorWndRegistry* reg, uint16_t insId) {
    if (!reg) return;
    // The casts give the three pointers one type, which the braced list needs. Either full-screen
    // pointer may be null.
    for (CMonitorWndBase* w : reg->monitorWnds)
        for (CMonitorWndBase* shower :
             {w, static_cast<CMonitorWndBase*>(w->m_pSingleFullScr), static_cast<CMonitorWndBase*>(w->m_pMulFullScr)})
            if (shower) shower->KeepQueuedBrowsesOf(insId);
}

CMonitorWndBase* MonitorWndsFindFullScrByHwnd(HWND hwnd, const TMonitorWndRegistry* reg) {
    // A null handle is refused first, as it could otherwise match a full-screen object that has no
    // native window.
    if (!reg || !hwnd) return nullptr;
    for (CMonitorWndBase* w : reg->monitorWnds) {
        if (w->m_pSingleFullScr && w->m_pSingleFullScr->GetHWND() == hwnd) return w->m_pSingleFullScr;
        if (w->m_pMulFullScr && w->m_pMulFullScr->GetHWND() == hwnd) return w->m_pMulFullScr;
    }
    return nullptr;
}

CMonitorBodyPaneUI* MonitorWndsGetPaneByIndex(const TMonitorWndRegistry* reg, int n) {
    if (!reg) return nullptr;
    // Takes a global pane number and asks only the registered windows, so a pane lent to a
    // full-screen window is still answered with its owner's pane.
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (InRange(w, n) && w->GetMonitorBody()) return w->GetPaneByIndex(n);
    return nullptr;
}

void MonitorWndsSetPaneLayoutStyle(TMonitorWndRegistry* reg, int style) {
    if (!reg) return;
    // The registry keeps the style as well, since the loop reaches only the windows registered
    // now.
    reg->paneLayoutStyle = style;
    for (CMonitorWndBase* w : reg->monitorWnds) w->SetPaneLayoutStyle(style);
}

void MonitorWndsBuildDevTrees(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) w->BuildDevTree();
}

void MonitorWndsClearDevTrees(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (CMonitorListUI* tree = w->GetDevTree(); tree && tree->GetCount() > 0) tree->RemoveAll();
}

void MonitorWndsStopAllChnRolls(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (CMonitorBodyUI* body = w->GetMonitorBody()) {
            // The roll tool window goes before the rolls it belongs to are stopped. A window
            // without a body keeps its tool slot untouched.
            MonitorToolDestroy(w, EMonitorTool::RollVisit);
            body->StopAllChnRoll();
        }
}

void MonitorWndsStopAllBrowse(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) w->StopAllBrowse();
}

void MonitorWndsApplyStreamSelect(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (CMonitorBodyUI* body = w->GetMonitorBody()) body->ApplyStreamSelect();
}

int GetCurLocalRecordCount(const TMonitorWndRegistry* reg) {
    int n = 0;
    ForEachPane(reg,
                [&n](CMonitorBodyUI*, CMonitorBodyPaneUI* pane) { n += pane->PlayWnd() && pane->IsLocalRecording(); });
    return n;
}

void MonitorWndsStopAllPanes(const TMonitorWndRegistry* reg) {
    ForEachPane(reg, [](CMonitorBodyUI*, CMonitorBodyPaneUI* pane) {
        pane->StopBrowse(false, true);
        pane->ClearBrowse();
    });
}

void MonitorWndsUpdatePaneBorders(const TMonitorWndRegistry* reg, bool alarm) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds)
        if (CMonitorBodyUI* body = w->GetMonitorBody()) body->SetAlarmBorders(alarm);
}

void MonitorWndsRefreshPaneStreams(const TMonitorWndRegistry* reg, bool on) {
    if (!on) return;
    ForEachPane(reg, [](CMonitorBodyUI*, CMonitorBodyPaneUI* pane) {
        if (!pane->IsVisible()) return;
        // Starts from the stream the pane shows now: byMinor 0 is the major one, and a pane
        // without a browse record starts as minor. SelectStreamMode gets the address and can
        // change the choice, so the switch must come after it.
        bool major = pane->BrowseInfo() && pane->BrowseInfo()->byMinor == 0;
        pane->SelectStreamMode(&major);
        pane->ResumeBrowse();
        pane->SwitchStreamType(major, false, true);
    });
}

void MonitorWndsOnUserRightsChanged(const TMonitorWndRegistry* reg, uint32_t value) {
    ForEachPane(reg, [value](CMonitorBodyUI*, CMonitorBodyPaneUI* pane) { pane->OnUserBaseInfoChangedNotify(value); });
}

void MonitorWndsOnDvsReplaced(const TMonitorWndRegistry* reg, uint32_t value, uint8_t dev) {
    ForEachPane(reg, [value, dev](CMonitorBodyUI*, CMonitorBodyPaneUI* pane) { pane->OnNtyDvsReplaced(value, dev); });
}

void MonitorWndsRefreshPaneMargins(const TMonitorWndRegistry* reg, uint32_t wParam) {
    if (!reg) return;
    for (CMonitorWndBase* w : reg->monitorWnds) w->RefreshPaneMargins(wParam);
}

// Searches the play window pool itself, whichever monitor window shows the pane, and returns the
// first match. With `inCall` the channel is not compared: any play window of that device with a
// running call matches.
CMonitorWndPanePlay* MonitorWndsFindPanePlayWnd(uint16_t insId, const TMonitorWndRegistry* reg, uint8_t dev,
                                                uint8_t chn, bool inCall) {
    if (!reg || insId == 0 || insId == 255) return nullptr;
    for (CMonitorWndPanePlay* play : reg->panePlays) {
        if (!play || play->m_wNvrInsId != insId || play->m_byDevId != dev) continue;
        if (inCall ? play->IsCalling() : play->m_byChnId == chn) return play;
    }
    return nullptr;
}

void MonitorWndsCloseSplitWnds(const TMonitorWndRegistry* reg) {
    if (!reg) return;
    // A copy: a window that closes at once leaves the list.
    const std::vector<CMonitorWndBase*> wnds = reg->monitorWnds;
    for (CMonitorWndBase* w : wnds) {
        if (w->m_nKind == MONITOR_WND_MAIN) continue;
        w->OnPreClose();
        // Posted and not sent, so this function returns without waiting for the close. The handle
        // is tested after OnPreClose, and a window that no longer has one gets no message.
        if (IsWindow(w->GetHWND())) ::PostMessageA(w->GetHWND(), WM_CLOSE, 1, 0);
    }
}
