// The video synopsis page: made by the control factory, given what it asks of the data
// centre, told of NVR logins and losses, and handed to the playback tab so that the client
// core's task answers reach it.
#include "client/summary/summary_page.h"

#include <cstring>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/playback/playback_tab.h"
#include "client/summary/summary_play_controls.h"
#include "client/summary/summary_player.h"
#include "client/summary/summary_rec_play.h"
#include "client/summary/summary_rec_scale_ui.h"
#include "client/summary/summary_show_pane.h"
#include "client/summary/video_summary_ui.h"
#include "compat/uitk/button.h"
#include "compat/win32/core.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr uint16_t kSynopsisRight = 16;
constexpr char kSynopsisOption[] = "VideoSummary";
// The models that make synopses.
constexpr int kSynopsisNvrTypes[] = {115, 116, 117};

}  // namespace

CSummaryPage::CSummaryPage(TSummaryPageHost host) : m_host(std::move(host)) {}

CSummaryPage::~CSummaryPage() = default;

CControlUI* CSummaryPage::CreateSynopsisControl(const char* cls) {
    if (std::strcmp(cls, CVideoSummaryUI::kTag) != 0 || m_pSynopsis) return nullptr;
    return m_pSynopsis = new CVideoSummaryUI(SynopsisViewEnv(), m_host.paintManager);
}

// The remote address of an NVR, or its address when no remote one is stored (an NVR on the LAN).
std::function<std::string(int)> CSummaryPage::SynopsisViewEnvAddress() {
    return [this](int ins) {
        CNcLocalDataCenter* center = m_host.dataCenter();
        CNcNvrData* data = center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
        if (!data) return std::string();
        std::string remote(data->NvrAddrRemote, strnlen(data->NvrAddrRemote, sizeof data->NvrAddrRemote));
        return remote.empty() ? std::string(data->NvrAddr, strnlen(data->NvrAddr, sizeof data->NvrAddr)) : remote;
    };
}

TSummaryViewEnv CSummaryPage::SynopsisViewEnv() {
    auto nvr = [this](int ins) -> CNcNvrData* {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
    };
    TSummaryViewEnv env;
    env.nvrObject = [nvr](int ins) -> void* { return nvr(ins); };
    env.nvrOfObject = [](void* p) { return p ? int(static_cast<CNcNvrData*>(p)->m_byInsId) : 0; };
    env.synopsisNvr = [nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        if (!lib) return false;
        for (int t : kSynopsisNvrTypes)
            if (lib->GetNvrType() == t) return true;
        return false;
    };
    env.nvrName = [nvr](int ins) {
        CNcNvrData* data = nvr(ins);
        return data ? std::string(data->NvrName, strnlen(data->NvrName, sizeof data->NvrName)) : std::string();
    };
    env.nvrAddress = SynopsisViewEnvAddress();
    env.record = [nvr](int ins) -> INVRRecord* {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* manager = data ? data->GetManagerDisp() : nullptr;
        return manager ? manager->GetNVRRecord() : nullptr;
    };
    env.synopsisRight = [this](int ins) {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && center->CheckNvrPri(true, uint16_t(ins), kSynopsisRight);
    };
    env.cameras = [nvr](int ins) {
        std::vector<std::pair<std::string, uint32_t>> out;
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        for (uint16_t i = 0; lib && i < lib->GetEncChnCount(); ++i) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (lib->GetEncChnInfoByIndex(i, rec) != 1) continue;
            out.push_back({CNcGlobal::GetChnDisplayName(rec), (uint32_t(rec[0]) << 16) + rec[5]});
        }
        return out;
    };
    env.messageBox = [this](const std::string& text, const std::string& caption, uint32_t style) {
        return m_host.messageBox(text, caption, style);
    };
    env.chooseFolder = SynopsisFolderChooser(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
    env.exportEnv = SynopsisExportEnv();
    env.hideNativeWnds = [this] { ShowSynopsisPlayer(false); };
    env.showNativeWnds = [this] { ShowSynopsisPlayer(true); };
    return env;
}

// The system's folder browser over the main window, titled with text 10206.
std::function<std::string()> CSummaryPage::SynopsisFolderChooser(UINT flags) {
    return [this, flags] {
        BROWSEINFOA bi{};
        bi.hwndOwner = m_host.wnd();
        const std::string title = CPaintManagerUI::GetLangString(10206);
        bi.lpszTitle = title.c_str();
        bi.ulFlags = flags;
        LPITEMIDLIST item = SHBrowseForFolderA(&bi);
        if (!item) return std::string();
        char path[MAX_PATH] = {};
        const bool ok = SHGetPathFromIDListA(item, path);
        CoTaskMemFree(item);
        return ok ? std::string(path) : std::string();
    };
}

TSummaryExportEnv CSummaryPage::SynopsisExportEnv() {
    auto nvr = [this](int ins) -> CNcNvrData* {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
    };
    TSummaryExportEnv env;
    env.recordPath = [this] {
        char path[MAX_PATH] = {};
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && center->GetRecPath(path) ? std::string(path) : std::string();
    };
    // The FTP account as the NVR sends it (user and password, 33 bytes each), and the port
    // an NVR behind NAT maps its service to.
    env.ftpAccount = [nvr](int ins, std::string* user, std::string* password, uint16_t* port) {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* manager = data ? data->GetManagerDisp() : nullptr;
        IPicDisp* pic = manager ? manager->GetPicDisp() : nullptr;
        // An NVR that has gone gives no account: the export does not start.
        if (!pic) return TSummaryExportEnv::kNoNvr;
        uint8_t account[66] = {};
        pic->GetFtpInfoSyn(account);
        *user = std::string(reinterpret_cast<char*>(account), strnlen(reinterpret_cast<char*>(account), 33));
        *password =
            std::string(reinterpret_cast<char*>(account + 33), strnlen(reinterpret_cast<char*>(account + 33), 33));
        CNCLibData* lib = data->GetLibData();
        INVRDisp* disp = manager->GetNVRDisp();
        if (lib && disp && lib->GetThroughNat()) {
            uint8_t rec[2] = {};
            if (disp->GetFtpPort(rec) != 0) return -1;
            *port = LoadLe16(rec);
        }
        return 0;
    };
    env.nvrAddress = SynopsisViewEnvAddress();
    env.chooseFolder = SynopsisFolderChooser(BIF_RETURNONLYFSDIRS);
    env.messageBox = [this](const std::string& text, const std::string& caption, uint32_t style) {
        return m_host.messageBox(text, caption, style);
    };
    return env;
}

void CSummaryPage::InitSynopsisView() {
    if (!m_pSynopsis) return;
    InitSynopsisRecPlay();
    m_pSynopsis->InitView();
    m_pSynopsis->m_fnOpenAndPlay = [this](const std::string& folder) { return PlaySynopsisFolder(folder); };
    if (CPlaybackTab* tab = m_host.playbackTab()) {
        tab->m_pSummaryView = m_pSynopsis;
        tab->m_fnOpenSummaryView = m_host.showFromPlayback;
        // The record scale draws the synopsis pane's days, filed by the calendar of the NVR
        // that answered the pane's record query.
        if (CSummaryRecPlayScaleUI* scale = m_pSynopsis->RecScale()) {
            TSummaryRecScaleSource src{&tab->Records().m_tSummaryPane, nullptr};
            src.dateOf = [tab](uint32_t t, int* y, int* m, int* d) {
                tab->SplitNvrTime(t, uint8_t(tab->Context().tSummary.wInsId), y, m, d, nullptr, nullptr, nullptr);
            };
            src.dayStart = [tab](int y, int m, int d) {
                return tab->MakeNvrTime(y, m, d, 0, 0, 0, uint8_t(tab->Context().tSummary.wInsId));
            };
            scale->SetSource(std::move(src));
            m_pSynopsis->BindRecScale();
        }
    }
}

// The record area of the page plays the opened task's recording through the playback tab's
// synopsis pane; its media window is made once, over the main window.
void CSummaryPage::InitSynopsisRecPlay() {
    if (m_pSummaryRec) return;
    TSummaryRecPlayEnv env;
    env.tab = m_host.playbackTab;
    env.nvrPresent = [this](int ins) {
        CNcLocalDataCenter* center = m_host.dataCenter();
        return center && ins >= 1 && ins <= 128 && center->GetNvrData(uint16_t(ins));
    };
    env.record = [this](int ins) -> INVRRecord* {
        CNcLocalDataCenter* center = m_host.dataCenter();
        CNcNvrData* data = center && ins >= 1 && ins <= 128 ? center->GetNvrData(uint16_t(ins)) : nullptr;
        IManagerDisp* manager = data && data->GetLibData() ? data->GetManagerDisp() : nullptr;
        return manager ? manager->GetNVRRecord() : nullptr;
    };
    m_pSummaryRec = std::make_unique<CSummaryRecPlay>(std::move(env), m_host.paintManager);
    m_pSummaryRec->SetView(m_pSynopsis);
    m_pSynopsis->SetRecPlay(m_pSummaryRec.get());
    m_pSummaryRec->Range().hParent = m_host.wnd();
    if (CPlaybackTab* tab = m_host.playbackTab()) BindSynopsisRecHooks(tab);
    m_pSummaryRec->CreateSummaryRecMediaWnd();
}

void CSummaryPage::BindSynopsisRecHooks(CPlaybackTab* tab) {
    CSummaryRecPlay* rec = m_pSummaryRec.get();
    tab->m_fnRefreshSummaryView = [this] {
        if (m_pSynopsis) m_pSynopsis->RefreshRecPlayCtrls();
    };
    tab->m_fnPlaybackWaitWnd = [rec](int show) { return rec->ShowWaitWnd(show); };
    tab->m_fnSummaryRecStart = [rec](uint16_t nvr, uint8_t dev, uint8_t chn, uint32_t start, uint32_t end) {
        rec->StartSummaryRecPlay(uint8_t(nvr), dev, chn, start, end);
    };
    tab->m_fnSummaryRecQuery = [rec] { rec->OnStopForNewRange(); };
    tab->m_fnSummaryRecEnd = [rec] { rec->UpdateSummaryRecPlayView(); };
    tab->m_fnSummaryScaleCache = [rec] {
        if (rec->Scale().resetCache) rec->Scale().resetCache();
    };
    tab->m_fnSummaryPlayTime = [this](uint32_t now) {
        if (m_pSynopsis) m_pSynopsis->UpdateRecPlayTime(now);
    };
    tab->m_fnSummaryScreenTip = [this](const std::string& text, int error) {
        if (m_pSynopsis) m_pSynopsis->ShowScreenTip(text, error != 0);
    };
    tab->m_fnSummarySpan = [rec](uint32_t* start, uint32_t* end) { return rec->Span(start, end); };
}

void CSummaryPage::DetachSynopsisPlayer() {
    if (m_pSummaryShow) m_pSummaryShow->SetPlayInfoSink(nullptr);
    if (m_pSynopsis) m_pSynopsis->SetPlayer(nullptr);
    if (m_pSummaryRec) m_pSummaryRec->Detach();
}

void CSummaryPage::ShowSynopsisPlayer(bool on) {
    CControlUI* done = m_host.paintManager->FindControl("MissionDone");
    const bool shown = on && done && done->IsVisible();
    if (m_pSummaryRec) m_pSummaryRec->ShowSummaryRecPlayCtrl(shown);
    if (!m_pSummaryShow || !::IsWindow(m_pSummaryShow->GetHWND())) return;
    ::ShowWindow(m_pSummaryShow->GetHWND(), shown ? SW_SHOW : SW_HIDE);
}

// The one player window lies over the page's display and plays the opened task's folder.
bool CSummaryPage::PlaySynopsisFolder(const std::string& folder) {
    CControlUI* pane = m_host.paintManager->FindControl("summary_show_pane");
    if (!pane) return false;
    if (!m_pSummaryShow) {
        m_pSummaryShow = std::make_shared<CWndVideoSummaryShow>();
        if (!m_pSummaryShow->Create(m_host.wnd(), "WndVideoSummaryShow",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0)) {
            m_pSummaryShow.reset();
            return false;
        }
    }
    const RECT rc = pane->GetPos();
    ::MoveWindow(m_pSummaryShow->GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    // Opened while the finished tasks are out of sight (the running page or another page
    // came up during the load), the player stays hidden until they come back.
    auto* showPane = dynamic_cast<CRecordSummaryShowPane*>(pane);
    ::ShowWindow(m_pSummaryShow->GetHWND(), !showPane || showPane->ShownInPage() ? SW_SHOW : SW_HIDE);
    const std::string local = corvane::win32::detail::NativePath(folder.c_str());
    if (local.empty()) return false;
    m_pSynopsis->SetPlayer(m_pSummaryShow.get());
    m_pSummaryShow->SetPlayInfoSink(m_pSynopsis->PlayInfoSink());
    // The pass over the folder runs off the UI thread; the play row follows its outcome.
    const bool begun = m_pSummaryShow->OpenAndPlay(local, [this](bool playing) {
        if (m_pSynopsis) m_pSynopsis->ShowFolderPlayStarted(playing);
    });
    if (!begun) m_pSynopsis->ShowPlayStarted(false);
    return begun;
}

// The page's option shows while a synopsis NVR is connected and synchronised (the caption bar
// has no room for a page no NVR serves).
void CSummaryPage::OnSynopsisSyncEnd(uint16_t insId) {
    if (!m_pSynopsis) return;
    m_pSynopsis->OnSyncEnd(insId);
    ShowSynopsisOption();
}

void CSummaryPage::OnSynopsisNvrRenamed(uint16_t insId, const std::string& name) {
    if (m_pSynopsis) m_pSynopsis->OnNvrRenamed(insId, name);
}

void CSummaryPage::OnSynopsisNvrLost(uint16_t insId) {
    if (!m_pSynopsis) return;
    // The record playback of that NVR ends: nothing can be asked of it any more.
    if (m_pSummaryRec && m_pSummaryRec->Range().byNvr == insId) {
        if (TNcRecPlayView* pane = m_pSummaryRec->Pane()) pane->byState = 1;
        m_pSummaryRec->ShowWaitWnd(0);
        m_pSummaryRec->UpdateSummaryRecPlayView();
    }
    m_pSynopsis->OnNvrDisconnect(uint8_t(insId));
    ShowSynopsisOption();
}

void CSummaryPage::ShowSynopsisOption() {
    // The page shares the option's name: the option is looked for in the caption bar.
    auto* caption = dynamic_cast<CContainerUI*>(m_host.paintManager->FindControl("caption"));
    COptionUI* option = nullptr;
    for (int i = 0; caption && i < caption->GetCount() && !option; ++i)
        if (auto* o = dynamic_cast<COptionUI*>(caption->GetItemAt(i)); o && o->GetName() == kSynopsisOption) option = o;
    if (!option) return;
    // The page stays reachable while it is shown.
    const bool shown = m_pSynopsis->ListedNvrs() > 0 || option->IsSelected();
    if (option->IsVisible() != shown) option->SetVisible(shown);
}
