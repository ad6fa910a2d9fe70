// The exit question, the close sequence, the loss of an NVR and the data centre's events.
#include <algorithm>

#include "client/app/cpu_sampler.h"
#include "client/app/lock_pane.h"
#include "client/app/main_frame.h"
#include "client/app/main_split_wnds.h"
#include "client/intelligent/face_recognition.h"
#include "client/monitor/dev_tree_nvr_items.h"
#include "client/monitor/main_live_page.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_msg_handle.h"
#include "client/core/nc_nvr_gone.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/com/drag_drop.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_app.h"
#include "client/uikit/lang_str.h"

void CMainFrame::Update(CObserver*, uint32_t event, uint32_t value1, uint32_t) {
    CNcNvrData* nvr = m_pDataCenter && value1 ? m_pDataCenter->GetNvrData(uint16_t(value1)) : nullptr;
    if (event == 8) {
        // Connecting: the NVR's items show the logged-in suffix.
        if (nvr)
            MonitorWndsSetNvrItemText(uint16_t(value1), std::string(nvr->NvrName) + NcFormatLangText(TextNo(169), {}));
    } else if (event == 9) {
        if (m_pDataCenter && !m_pDataCenter->GetConnectFailText().empty())
            NcLogInfo("%s", m_pDataCenter->GetConnectFailText().c_str());
        if (nvr) MonitorWndsSetNvrItemText(uint16_t(value1), nvr->NvrName);
        // A connect that failed leaves the auto-connect entry to be tried again.
        m_pAutoConnect->SetAutoConnectState(uint16_t(value1), 0);
    } else if (event == NCDC_EVT_NVR_REMOVING) {
        OnNvrRemoving(uint16_t(value1));
    } else if (event == NCDC_EVT_NVR_RENAMED) {
        for (CMonitorListUI* tree : MonitorTrees()) RenameNvrItem(tree, uint16_t(value1));
        if (nvr)
            FollowNvrRename(uint16_t(value1), std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName)));
    }
}

void CMainFrame::FollowNvrRename(uint16_t insId, const std::string& name) {
    if (m_pTvWallPage) m_pTvWallPage->RenameTvWallNvr(insId, name);
    if (m_pPlaybackPage) m_pPlaybackPage->RenamePlaybackNvr(insId, name);
    if (m_pEMap) m_pEMap->RenameEMapListNvr(insId, name);
    if (m_pSynopsis) m_pSynopsis->OnSynopsisNvrRenamed(insId, name);
    if (m_pTracking) m_pTracking->OnTrackingNvrRenamed(insId);
}

// Whichever path deletes the NVR (removal from the tree, closing all, logging out, a group
// import), and whether or not its disconnect was handled before.
void CMainFrame::OnNvrRemoving(uint16_t insId) {
    CNcNvrData* nvr = m_pDataCenter ? m_pDataCenter->GetNvrData(insId) : nullptr;
    if (!nvr) return;
    // The tool windows made for this NVR and the windows that close when its connection ends
    // keep its object: they close first, while it is still there for their last calls.
    if (TMonitorWndRegistry* reg = Registry(); reg && !reg->monitorWnds.empty())
        for (CMonitorWndBase* w : std::vector<CMonitorWndBase*>(reg->monitorWnds)) CloseNvrToolWndsOf(w, insId);
    else
        CloseNvrToolWndsOf(this, insId);
    CNcNvrGoneHooks::Run(insId);
    if (m_pTvWallPage) m_pTvWallPage->RemoveTvWallNvr(insId);
    // The synopsis page's NVR rows keep the object.
    m_pSynopsis->OnSynopsisNvrLost(insId);
    if (m_pLivePage) m_pLivePage->ForgetBroadcastNvr(nvr);
    // The device trees' rows hold the object: a disconnect notice that comes after the
    // deletion would look for the NVR through them.
    std::vector<CMonitorListUI*> trees = MonitorTrees();
    if (CMonitorListUI* own = GetDevTree(); own && std::find(trees.begin(), trees.end(), own) == trees.end())
        trees.push_back(own);
    for (CMonitorListUI* tree : trees) RemoveNvrItem(tree, insId);
}

void CMainFrame::RequestExit(bool ask) {
    const char* text = LangStr(50059);
    const char* caption = LangStr(10732);
    if (ask && text && *text && caption && *caption) {
        if (ShowNvrMessageBox(m_hWnd, 255, text, caption, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            m_bQuitting = false;
            return;
        }
        m_pScreenLock->CloseLockPane();
    }
    RequestQuit();
}

LRESULT CMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bool wasZoomed = IsZoomed(m_hWnd);
    if (wParam == SC_CLOSE) {
        bHandled = TRUE;
        if (IsIconic(m_hWnd)) {
            ::SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            SetTimer(m_hWnd, TIMER_EXIT_QUESTION, 50, nullptr);
        } else {
            RequestExit(true);
        }
        return 0;
    }
    CWndBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    bool zoomed = IsZoomed(m_hWnd);
    if (zoomed != wasZoomed && !m_tWebTarget.bWebMode) {
        ShowControl("maxbtn", !zoomed);
        ShowControl("restorebtn", zoomed);
    }
    if (wParam == SC_RESTORE && !m_tWebTarget.bWebMode && m_pScreenLock->LockPending() && g_pNcGlobal &&
        g_pNcGlobal->Profile() && g_pNcGlobal->Profile()->GetLockScreen())
        SetTimer(m_hWnd, TIMER_SCREEN_LOCK, 5, nullptr);
    return 0;
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

void CMainFrame::OnCloseRepeatTick() {
    KillTimer(m_hWnd, TIMER_CLOSE_REPEAT);
    if (!IsWindow(m_hWnd)) return;
    m_bQuitting = true;
    OnPreClose();
    ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
    SetTimer(m_hWnd, TIMER_CLOSE_REPEAT, 100, nullptr);
}

void CMainFrame::OnCloseMainFrame() {
    // Nothing below waits for an NVR from here on: the panes' stop requests and any request
    // of the close go out without waiting for a wait slot held by a read under way, or for
    // long for their answers, so the close (the user's data saved at its end) cannot stall
    // behind an NVR that does not answer.
    NcLibSetLeaving(true);
    // The unfolded areas of the tree come back at the next start; after a log-out they were
    // kept before the NVRs went, and the emptied tree would overwrite them.
    if (!m_tWebTarget.bWebMode && m_pDataCenter && !m_bTreeExpandSaved) SaveTreeExpandStatus();
    // The split windows and their tool windows use the data centre and this window's
    // services: they go first, and their panes come back to this window to be stopped.
    m_pSplitWnds->CloseAllSplitWnds();
    if (m_pLivePage) m_pLivePage->StopAll();
    DisconnectAllNvrs();
    // The library threads: the result pump stops when the result path goes (in
    // UninitLibs); the processor sampler is stopped here and waited for.
    m_bThreadQuit = true;
    m_pCpuSampler.reset();
    m_pKeyboards->StopKeyboardThreads();
    m_pAutoConnect->ClearAutoConnect();
    m_pAlarmSign->StopAlarmWatch();
    m_pTvWallPage->CloseTvWallToolWindows();
    m_pTvWallPage->ClearTvWallNvr(0);
    m_pPlaybackPage->ReleasePlaybackTab();
    // The e-map's views observe the data centre (its device list among them): they give it
    // back before it goes.
    m_pEMap->ReleaseEMapManager();
    if (m_pDataCenter) {
        m_pDataCenter->UDFuncSaveCurUserData();
        m_pDataCenter->QuitDB();
        m_pDataCenter->RemoveAllNvr();
        m_pDataCenter->Detach(this);
        if (m_pLivePage) m_pLivePage->Env().SetDataCenter(nullptr);
        if (m_pServicesEnv) m_pServicesEnv->center = nullptr;
        delete m_pDataCenter;
        m_pDataCenter = nullptr;
    }
}

void CMainFrame::DisconnectAllNvrs() {
    if (!m_pDataCenter) return;
    CNcNvrData* nvrs[NC_NVR_TABLE_SIZE]{};
    int count = NC_NVR_TABLE_SIZE;
    m_pDataCenter->GetAllNvrData(nvrs, &count);
    for (int i = 0; i < count; ++i) {
        CNcNvrData* nvr = nvrs[i];
        if (!nvr || nvr->m_byInsId == NC_INVALID_INS) continue;
        CNCLibData* lib = nvr->GetLibData();
        if (!lib) continue;
        lib->SetLoginFlag(0);
        if (lib->GetConnState() != 0) OnNvrDisconnect(nvr->m_byInsId);
    }
}

void CMainFrame::OnNvrDisconnect(uint16_t insId) {
    if (insId < 1 || insId > 128 || !m_pDataCenter) return;
    CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    if (!nvr) return;
    nvr->StopPaneCall();
    CloseDefaultPwdWnds(insId);
    if (m_pLivePage) m_pLivePage->StopOnNvrDisconnect(insId);
    ::MonitorWndsKeepQueuedBrowses(m_pRegistry, insId);
    MonitorWndsOnNvrConnectLost(MonitorTrees(), insId);
    MonitorWndsCloseLostNvrTools(m_pRegistry, insId);
    m_pTvWallPage->RemoveTvWallNvr(insId);
    if (m_pFace->View()) m_pFace->View()->Reset(insId);
    m_pTracking->OnTrackingNvrLost(insId);
    m_pSynopsis->OnSynopsisNvrLost(insId);
    if (CPlaybackTab* tab = m_pPlaybackPage->Tab()) tab->OnPlaybackNvrDisconnect(uint8_t(insId));
    m_pEMap->RemoveEMapListNvr(insId);
    m_pKeyboards->StopMonitorKeyboardOfNvr(insId);
    // A hosting page offers the client's download only while its NVR is there.
    UpdateDeskDownButton(insId, false);
    // The alarm, channel status, output layout and picture windows of this NVR, in whichever
    // monitor window, close.
    CNcNvrGoneHooks::Run(insId);
    m_pGbAttr->CloseGbAttrWindowOf(insId);
    if (nvr->IsAutoConnect)
        m_pAutoConnect->AddAutoConnect(insId);
    else
        m_pAutoConnect->RemoveAutoConnect(insId);
}

void CMainFrame::OnFinalMessage(HWND hWnd) {
    // The image-load thread works on the tracking view's panes: it ends before they go.
    m_pTracking->StopTrackingLoader();
    // The synopsis player (its window is gone, its frame loop ended) outlives the page's
    // controls: the two part before the controls go.
    m_pSynopsis->DetachSynopsisPlayer();
    // The window's drop target and table entry hold this object: they go with the window.
    m_pDrop->Revoke();
    // What was posted to the window with a record it owns and never reached it.
    NcFreePostedMsgBufs();
    MSG msg;
    while (PeekMessageA(&msg, hWnd, WM_NC_RECORDER_STATE, WM_NC_RECORDER_STATE, PM_REMOVE))
        delete reinterpret_cast<TPaneRecorderState*>(msg.lParam);
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}
