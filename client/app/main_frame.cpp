#include "client/app/main_frame.h"
#include "client/playback/rec_media_wnd.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/shared_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "client/uikit/alarm_info_wnd.h"
#include "client/emap/emap_alarm_notice.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"

#include <cstring>

#include "client/app/cpu_sampler.h"
#include "client/app/desk_uikit_host.h"
#include "client/app/http_request.h"
#include "client/app/lock_pane.h"
#include "client/monitor/main_live_page.h"
#include "client/app/tool_factories.h"
#include "client/settings/virtual/drag_mosaic_env.h"
#include "client/playback/playback_dc_env.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/app/p2p_startup.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_msg_handle.h"
#include "client/intelligent/facecmp/facecmp_client.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/wait_windows.h"
#include "media/recorder/rp_api.h"
#include "media/transport/medianet.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

CMainFrame* g_pMainFrame = nullptr;
// The libraries the main window started; they outlive the window until UninitLibs.
std::unique_ptr<CNcResultPath> g_pResultPath;
bool g_bLibsStarted = false;

// A start-up failure line in "share.log": a line break and the text.
void LogInitFailure(const char* text) { ShareLog("\n%s", text); }

// The recorder library serves local recording and record downloads of every window: 128
// recorders, the first disk-space alarm level at 64, and a quarter of the default record
// buffer. Its result is not checked: a client without a recorder still shows live video.
void StartRecorderLib() {
    TRPInitParam init{};
    init.m_dwInitRecNum = 128;
    init.m_dwAlrmSpaceLev1 = 64;
    init.m_dwAlrmSpaceLev2 = 0;
    init.m_dwContext = 0;
    TRPSysParam sys;
    sys.m_dwBuffSize = 262144;
    RPInit(&init, &sys);
}

}  // namespace

CMainFrame* NcMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame() : CMonitorWndBase(MONITOR_WND_MAIN, NcMonitorWnds()) {
    m_pDataCenter = new CNcLocalDataCenter(g_pNcGlobal);
    m_pDataCenter->Attach(this);
    m_pEMap = std::make_unique<CEMapPage>(
        TEMapPageHost{[this] { return m_hWnd; }, [this] { return m_pDataCenter; },
                      [this]() -> IPaneEnv* { return m_pLivePage ? &m_pLivePage->Env() : nullptr; }, m_ptz.Ptz(),
                      [this]() -> const TMonitorConnectEnv* { return ServicesEnv(); }, [this] { SwitchToEMapPage(); },
                      NvrAlarmKey, [this] { return m_bQuitting; }});
    m_pEMap->CreateEMapManager();
    auto center = [this] { return m_pDataCenter; };
    auto wnd = [this] { return m_hWnd; };
    auto cfgIni = [] { return DeskCfgIniPath(); };
    auto playbackTab = [this] { return m_pPlaybackPage ? m_pPlaybackPage->Tab() : nullptr; };
    m_pTracking = std::make_unique<CITTrackingPage>(
        TITPageHost{wnd, &m_PaintManager, center, cfgIni,
                    [this] { return static_cast<CWndFloatWait*>(MonitorToolSlot(this, EMonitorTool::WaitWnd)); },
                    [this] { HideWaitWnd(); }, playbackTab});
    this->m_fnTrackingKey = [this](WPARAM key) { return m_pTracking->OnTrackingKey(key); };
    m_pFace = std::make_unique<CFacePage>(TFacePageHost{wnd, &m_PaintManager, center, cfgIni, m_pTracking.get()});
    m_pSynopsis = std::make_unique<CSummaryPage>(
        TSummaryPageHost{wnd, &m_PaintManager, center, playbackTab,
                         [this](const std::string& text, const std::string& caption, uint32_t style) {
                             return NvrMessageBox(text, caption, style, false, false);
                         },
                         [this] { ShowSynopsisFromPlayback(); }});
    BindCoreHooks();
    m_tWebTarget = TWebTarget{};
    m_pLivePage = std::make_unique<CMainLivePage>(
        this, TMainLivePageHost{center, [this](uintptr_t nvr) { return NvrTreeChannels(nvr); },
                                [this] { return BroadcastServices(); }});
    m_pPageFrames = std::make_unique<CMainPageFrames>(this);
    m_pDrop = std::make_unique<CMainDropTarget>(this);
    m_pTreeCmds = std::make_unique<CMainTreeCommands>(this);
    m_pAlarmSign = std::make_unique<CMainAlarmSign>(this);
    m_pScreenLock = std::make_unique<CMainScreenLock>(this);
    m_pDeviceFiles = std::make_unique<CMainDeviceFiles>(this);
    m_pSplitWnds = std::make_unique<CMainSplitWnds>(this);
    m_pTvWallPage = std::make_unique<CTvWallPage>(m_pPageFrames.get());
    m_pPlaybackPage = std::make_unique<CPlaybackPage>(m_pPageFrames.get());
    m_pAutoDownload = std::make_unique<CPlaybackAutoDownload>(m_pPlaybackPage.get(), center);
    m_pKeyboards = std::make_unique<CMainKeyboards>([this] { return m_hWnd; }, [this] { return m_pDataCenter; });
    m_pGroups = std::make_unique<CMainGroupTree>(this);
    m_pAlarmData = std::make_unique<CNvrAlarmData>(
        TNvrAlarmDataEnv{[this] { return m_hWnd; }, [this] { return m_pDataCenter; },
                         [this](const TNvrAlarmInfo&, CNcNvrData*, CNCLibData*) { m_pAlarmSign->RefreshInfoList(); }});
    // The e-map follows the alarms of its cameras from the NVR's alarm block.
    m_pEMapAlarmDamping = std::make_unique<CNoticeDamping>(
        TIMER_EMAP_ALARM_DAMPING_BASE, true, [this] { return m_hWnd; },
        [this](uint16_t ins, WPARAM) { ShowNvrAlarmOnEMap(ins); });
    m_pAutoConnect = std::make_unique<CAutoConnectList>(TAutoConnectEnv{
        [this] { return m_hWnd; }, [this] { return m_pDataCenter; },
        [this](uint16_t ins, const std::string& text) { MonitorWndsSetNvrItemText(ins, text); },
        [this](CNcNvrData* nvr) { return ConnectNvrFromTree(m_pDataCenter, nvr, m_hWnd, MonitorTrees()); }});
    m_pTreeQueues = std::make_unique<CDevTreeQueues>(
        [this] { return m_hWnd; }, [this](uint16_t ins, int refresh) { ResortQueuedNvr(ins, refresh); },
        [this](uint16_t ins) { m_pTvWallPage->RefreshTvWallDecGroup(ins); });
    INcMainFrame* self = this;
    m_pMgmtWnds = std::make_unique<CNcMgmtWndSlots>();
    m_apHandlers[NCH_AUDIO] = std::make_unique<CNclibMsgAudioHandle>(self);
    m_apHandlers[NCH_BASE] = std::make_unique<CNclibMsgBaseHandle>(self);
    m_apHandlers[NCH_CAMERA] = std::make_unique<CNclibMsgCameraHandle>(self);
    m_apHandlers[NCH_DEVICE] = std::make_unique<CNclibMsgDeviceHandle>(self);
    m_apHandlers[NCH_LOG] = std::make_unique<CNclibMsgLogHandle>(this);
    m_apHandlers[NCH_NCVIEW] = std::make_unique<CNclibMsgNCViewHandle>(this);
    m_apHandlers[NCH_NVR] = std::make_unique<CNclibMsgNVRHandle>(self, m_pMgmtWnds.get());
    m_apHandlers[NCH_PICTURE] = std::make_unique<CNclibMsgPictureHandle>(self, m_pMgmtWnds.get());
    m_apHandlers[NCH_PUIRECORD] = std::make_unique<CNclibMsgPUIRecordHandle>(this);
    m_apHandlers[NCH_TV] = std::make_unique<CNclibMsgTVHandle>(self);
    m_apHandlers[NCH_USER] = std::make_unique<CNclibMsgUserHandle>(self);
    m_apHandlers[NCH_NVRRECORD] = std::make_unique<CNclibMsgNVRRecordHandle>(self);
    m_apHandlers[NCH_VIEW] = std::make_unique<CNclibMsgViewHandle>(self);
    g_pMainFrame = this;
    m_pUikitHost = std::make_unique<CDeskUikitHost>(this);
    m_pGbAttr = std::make_unique<CGbAttrOwner>(this);
    m_pGbAttr->RegisterGbAttrOpener(true);
}

CMainFrame::~CMainFrame() {
    m_pGbAttr->RegisterGbAttrOpener(false);
    m_pUikitHost.reset();
    UnbindCoreHooks();
    m_pEMap->ReleaseEMapManager();
    m_pLivePage.reset();
    m_pPlaybackPage->ReleasePlaybackTab();
    m_pKeyboards->Clear();
    for (auto& h : m_apHandlers) h.reset();
    m_pScreenLock.reset();
    PostQuitMessage(0);
    // The close sequence normally destroyed the data centre; a window that never ran it
    // (a failed start) gives it up here.
    if (m_pDataCenter) {
        m_pDataCenter->Detach(this);
        if (m_pLivePage) m_pLivePage->Env().SetDataCenter(nullptr);
        if (m_pServicesEnv) m_pServicesEnv->center = nullptr;
        delete m_pDataCenter;
        m_pDataCenter = nullptr;
    }
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::SetMsgHandler(int slot, CNclibMsgHandleBase* handler) {
    if (slot >= 0 && slot < NCH_COUNT) m_apHandlers[slot].reset(handler);
}

std::string DeskCfgIniPath() { return std::string(CPaintManagerUI::GetInstancePath().GetData()) + "cfg.ini"; }

bool CMainFrame::InitLibs() {
    // The data centre's receive port is the claimed range's first port, or 21000 when no
    // range could be claimed; the library and the panes both count from it.
    uint16_t base = 21000;
    if (m_pDataCenter) {
        m_pDataCenter->InitRcvPort();
        base = m_pDataCenter->RcvPort();
    }
    InstallNcHttpClient();
    VxvSocketStartup();
    StartRecorderLib();
    g_bLibsStarted = true;
    char module[1024] = {};
    GetModuleFileNameA(GetOwnModuleHandle(), module, sizeof module - 1);
    // The request dispatchers of every NVR domain plug into the library before any NVR
    // instance exists.
    NcDispInstall();
    InstallToolFactories();
    // The live pictures of the virtual channel's editor and preview.
    InstallMosaicPanes([this] { return m_pDataCenter; });
    NcLibInit(base);
    OspRegistModule(module);
    // The face-comparison client, when cfg.ini offers face recognition; its result is not
    // needed here (the face page reports what fails).
    if (m_pFace->FaceRecognitionOffered()) NvrFacematchInit();
    // Only errors reach the screen and the log files from here on; the shell's log commands
    // open them again at the library's level and trace mask.
    g_bNcLogScreen = g_bNcLogFile = 0;
    OspPrintf(1, 0, "printing control is closed\n");
    if (g_pNcGlobal) g_pNcGlobal->SetRcvPortRange(base);

    if (!g_pResultPath) g_pResultPath = std::make_unique<CNcResultPath>(m_hWnd);
    if (!g_pResultPath->IsValid()) {
        LogInitFailure("CMainFrame::InitLibs failed, at 2\n");
        g_pResultPath.reset();
        return false;
    }
    m_pCpuSampler = std::make_unique<CCpuSampler>();
    if (!m_pCpuSampler->IsRunning()) {
        LogInitFailure("CMainFrame::InitLibs failed, at 5\n");
        return false;
    }
    if (m_tWebTarget.bWebMode) m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 0});
    if (!StartP2pModule()) {
        // The client runs on without P2P; NVRs addressed through it cannot connect.
        LogInitFailure("NvrP2PInit failed\n");
    }
    NcLogError("CorvaneDesk Screen-X = %d Screen-Y = %d\n", GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN));
    return true;
}

bool CMainFrame::PostInitWindow() {
    if (!SetTimer(m_hWnd, TIMER_STARTUP, 200, nullptr)) return false;
    SetTimer(m_hWnd, TIMER_AUTO_DOWNLOAD, 60000, nullptr);
    CControlUI* icon = m_PaintManager.FindControl("Corvane_desk_Icon");
    if (icon && GetPrivateProfileIntA("stream", "ProductIcon", 0, DeskCfgIniPath().c_str()) == 1) {
        icon->SetVisible(true);
        icon->SetBkImage(m_tWebTarget.bWebMode ? "res='691' restype='png'" : "res='690' restype='png'");
    }
    return true;
}

bool CMainFrame::UninitLibs() {
    // The result path takes the library's sink away, stops the pump and leaves the queue.
    g_pResultPath.reset();
    OspPrintf(1, 0, "P2PModuleUninit\n");
    StopP2pModule();
    NvrFacematchCleanUp();  // nothing when the face-comparison client was not started
    if (g_bLibsStarted) {
        CMsgQueue::Destroy();
        NcLibQuit();
        RPRelease();
        VxvSocketCleanup();
        g_bLibsStarted = false;
    }
    return true;
}
