// The main window's message handler and timer dispatcher.
#include "client/app/main_frame.h"

#include "client/app/lock_pane.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_msg_handle.h"
#include "client/core/nc_page_msgs.h"
#include "client/emap/emap_messages.h"
#include "client/emap/emap_pane_encoder.h"
#include "nvrlink/core/nclib_wm.h"

static_assert(TIMER_EMAP_SEARCH == CEMapPaneEncoderUI::kSearchTimer);
static_assert(TIMER_FACE_AUTO_START == CFacePage::kAutoStartTimer);

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CLOSE:
            // The client's modal windows end first, and their loops return, before anything
            // they run in goes.
            if (HoldClose(wParam)) return 0;
            if (!IsZoomed(m_hWnd)) ::SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            m_pAlarmSign->StopSound();
            OnCloseMainFrame();
            break;
        case WM_DESTROY:
            // The split windows work on this window's services and registry entry: a window
            // destroyed without its close sequence takes those still open along first.
            m_pSplitWnds->CloseAllSplitWnds();
            break;
        case WM_TIMER: {
            // The start-up tick runs the login window's loop, in which a close request may
            // end the main window and its object: nothing of it may be touched then.
            const HWND self = m_hWnd;
            OnTimerEx(wParam, lParam);
            if (!IsWindow(self)) return 0;
            // The pages' own timers were handed out there: the window base has the rest.
            return CWndBase::HandleMessage(uMsg, wParam, lParam);
        }
        case WM_MOUSEMOVE:
            m_pPlaybackPage->OnPlaybackMouseMove(lParam);
            m_pScreenLock->RestartScreenLock();
            break;
        case WM_LBUTTONDOWN:
            m_pScreenLock->RestartScreenLock();
            if (EmulateDoubleClick(uMsg, wParam, lParam)) return 0;
            ToggleDeviceList(true, lParam);
            break;
        case WM_LBUTTONDBLCLK: ToggleDeviceList(false, lParam); break;
        case WM_NC_QUIT_REQ: SetTimer(m_hWnd, TIMER_CLOSE_REPEAT, 100, nullptr); return 1;
        case WM_NC_FREE_MSG_BUF: NcFreeMsgBuf(lParam); return 0;
        case WM_NC_PTZ_REFRESH: MonitorPtzStartRefresh(&m_PaintManager, m_ptz.Panel()); return 0;
        case WM_NC_EMAP_PAGE_STATE:
            // The main window's tabs first; the e-map's views have the message next.
            OnEMapPlacement(wParam);
            break;
        case WM_NCLIB_CONNECTNVR_NTY:
            // Every monitor window's tree shows the result; then the window base.
            OnConnectNvrNty(wParam, lParam);
            return CWndBase::HandleMessage(uMsg, wParam, lParam);
        default: break;
    }
    // The messages a page or part of the window registered for itself.
    if (CNcPageMsgs::Route(uMsg, wParam, lParam)) return 0;
    int slot = NclibHandlerSlotOf(uMsg);
    if (!m_bQuitting && PagesTakeRecordResult(slot, uMsg, wParam, lParam)) return 0;
    if (slot >= 0 && !m_bQuitting && m_apHandlers[slot])
        return m_apHandlers[slot]->Handle(m_hWnd, uMsg, wParam, lParam);
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CMainFrame::OnTimerEx(UINT_PTR id, LPARAM lParam) {
    // The timers a page set on this window for itself.
    if (CNcPageMsgs::Route(WM_TIMER, WPARAM(id), lParam)) return;
    UINT low = UINT(id & 0xFFFF);
    // One-shot timers are killed first thing.
    auto once = [&] { KillTimer(m_hWnd, id); };
    switch (low) {
        case TIMER_STARTUP:
            once();
            // The displays the split windows go to are read once, before the first login.
            if (!m_bStartupDone) m_pSplitWnds->InitMonitorRects();
            OnStartupTick();
            return;
        case TIMER_ALARM_BLINK: m_pAlarmSign->OnAlarmBlinkTick(); return;
        case TIMER_ALARM_WATCH: m_pAlarmSign->OnAlarmWatchTick(); return;
        case TIMER_AUTO_CONNECT: m_pAutoConnect->OnAutoConnectTick(); return;
        case TIMER_LOGIN_ENABLE:
            once();
            EnableControl("nvrloginoutbtn", true);
            if (!m_tWebTarget.bWebMode && g_pNcGlobal && g_pNcGlobal->Profile() &&
                g_pNcGlobal->Profile()->GetLockScreen())
                SetTimer(m_hWnd, TIMER_SCREEN_LOCK, UINT(g_pNcGlobal->Profile()->GetLockTime()) * 60000u, nullptr);
            return;
        case TIMER_SCREEN_LOCK: m_pScreenLock->OnScreenLockTick(); return;
        case TIMER_KEYBOARDS:
            once();
            m_pKeyboards->StartKeyboardThreads();
            return;
        case TIMER_RESORT_BY_NAME:
        case TIMER_RESORT_BY_ID:
        case TIMER_RESORT_BY_DEVID: m_pTreeQueues->OnResortTick(low); return;
        case TIMER_DEC_GROUP_REFRESH: m_pTreeQueues->OnDecGroupRefreshTick(); return;
        case TIMER_CLOSE_REPEAT: OnCloseRepeatTick(); return;
        case TIMER_AUTO_DOWNLOAD: m_pAutoDownload->AutoDownloadRecords(); return;
        case TIMER_EXIT_QUESTION:
            once();
            RequestExit(true);
            return;
        default:
            if (low > TIMER_KEYBOARD_REOPEN_BASE && low <= TIMER_KEYBOARD_REOPEN_BASE + 255)
                m_pKeyboards->OnKeyboardReopenTick(uint8_t(low - TIMER_KEYBOARD_REOPEN_BASE));
            else if (m_pEMapAlarmDamping->OwnsTimer(low))
                m_pEMapAlarmDamping->OnTick(uint16_t(low - TIMER_EMAP_ALARM_DAMPING_BASE));
            else if (low > TIMER_ALARM_DAMPING_BASE && low <= TIMER_ALARM_DAMPING_BASE + CNoticeDamping::kMaxIns)
                m_pAlarmData->OnAlarmDampingTick(uint16_t(low - TIMER_ALARM_DAMPING_BASE));
            return;
    }
}

void CMainFrame::ToggleDeviceList(bool, LPARAM lParam) {
    CControlUI* show = m_PaintManager.FindControl("MonitorListShow");
    CControlUI* hide = m_PaintManager.FindControl("MonitorListHide");
    if (!show || !hide) return;
    CControlUI* visible = show->IsVisible() ? show : hide;
    RECT rc = visible->GetPos();
    rc.right -= 80;
    rc.bottom = std::min<LONG>(rc.bottom, rc.top + 22);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&rc, pt)) return;
    visible->SetVisible(false);
    (visible == show ? hide : show)->SetVisible(true);
}
